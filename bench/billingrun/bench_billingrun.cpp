// A billing run as the window and turfwise-cli bill make it: the plan read from the store,
// one invoice per account written in one transaction, then the statements of every new
// invoice rendered to one PDF, beside the account list of the same accounts rendered to
// PDF for the cost per page. Beside the run, sqlite3 itself doing the same writes (every
// invoice's insert and its account's new amounts, one statement each, in one transaction)
// on a copy of the database as it was before the run. Peak resident memory after the run
// and at the end.
//
//   bench_billingrun            10,000 accounts
//   bench_billingrun N          N accounts
//   bench_billingrun N --run    the run and its anchor only, without the PDFs

#include "ledger/BillingPlan.h"
#include "reports/DataReport.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportPainter.h"
#include "reports/Reports.h"
#include "store/Database.h"
#include "store/RecordStore.h"
#include "store/VisitBook.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

#include <sys/resource.h>

namespace {

// Processor seconds of this process: on a shared machine the wall clock also counts
// other programs' turns.
double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

// Processor seconds of the children waited for so far (sqlite3).
double ChildCpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long PeakKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

bool Seed(const QString &file, int accounts)
{
    const QStringList schedules = {"Weekly", "Bi-Weekly", "Monthly", "As Needed"};
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("benchSeed"));
        db.setDatabaseName(file);
        ok = db.open() && db.transaction();
        QSqlQuery q(db);
        ok = ok && q.exec(QStringLiteral("INSERT INTO tblConfig (ConfigID, LName, FName, Business, Address, City, "
                                         "State, Zip, Phone, Terms) VALUES ('TWF-1', 'Moss', 'Ida', "
                                         "'Greenway Lawn Care', '12 Mill Road', 'Springfield', 'OH', '44102', "
                                         "'555-0100', 30)"));
        ok = ok && q.prepare(QStringLiteral(
            "INSERT INTO tblMain (LawnID, LawnName, LName, FName, Company, Address, City, State, Zip, Fee, "
            "Schedule, AcctBalance, PastDueAmount, StartDate) "
            "VALUES (?, ?, ?, ?, ?, ?, 'Springfield', 'oh', '44102', ?, ?, ?, ?, '2025-01-06')"));
        for (int i = 1; ok && i <= accounts; ++i) {
            const double balance = (i % 7) * 12.5 - 25;
            q.addBindValue(QStringLiteral("C-%1").arg(i));
            q.addBindValue(QStringLiteral("Lawn %1").arg(i));
            q.addBindValue(QStringLiteral("Last%1").arg(i));
            q.addBindValue(QStringLiteral("First%1").arg(i));
            q.addBindValue(QStringLiteral("First%1 Last%1").arg(i));
            q.addBindValue(QStringLiteral("%1 Elm Street").arg(i % 900 + 1));
            q.addBindValue(double(20 + i % 80));
            q.addBindValue(schedules[i % schedules.size()]);
            q.addBindValue(balance);
            q.addBindValue(balance > 0 ? balance : 0.0);
            ok = q.exec();
        }
        // A year of earlier invoices, ten for each account: the month's check reads past them.
        ok = ok && q.prepare(QStringLiteral("INSERT INTO tblInvoice (InvoiceID, LawnID, Company, CurrentCharge, "
                                            "PastDueAmount, InvoiceAmount, InvoiceDate) VALUES (?, ?, 'x', 20, 0, 20, ?)"));
        int number = 0;
        for (int month = 1; ok && month <= 10; ++month) {
            const QString day = QDate::currentDate().addMonths(-11 + month - 1).toString(QStringLiteral("yyyy-MM-01"));
            for (int i = 1; ok && i <= accounts; ++i) {
                q.addBindValue(QStringLiteral("I-%1").arg(++number));
                q.addBindValue(QStringLiteral("C-%1").arg(i));
                q.addBindValue(day);
                ok = q.exec();
            }
        }
        ok = ok && q.exec(QStringLiteral("UPDATE twIdentifiers SET HighestNumber = %1 WHERE Kind = 'I-'").arg(number));
        if (!ok)
            std::fprintf(stderr, "seeding failed: %s\n", qPrintable(q.lastError().text()));
        ok = ok && db.commit();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("benchSeed"));
    return ok;
}

QString Literal(const QVariant &v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int)
        return v.toString();
    QString t = v.toString();
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// The run's writes as sqlite3 statements with their values written out, read back from
// the database the run wrote: each invoice's insert, then its account's new amounts.
bool WriteAnchorScript(const QString &database, const QDate &from, const QString &script)
{
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("benchAnchor"));
        db.setDatabaseName(database);
        ok = db.open();
        QSqlQuery q(db);
        q.setForwardOnly(true);
        ok = ok && q.exec(QStringLiteral("SELECT i.InvoiceID, i.Company, i.Address, i.City, i.State, i.Zip, i.LawnID, i.Notes, "
                                         "i.CurrentCharge, i.PastDueAmount, i.InvoiceAmount, i.InvoiceDate, m.PastDueAmount, "
                                         "m.AcctBalance FROM tblInvoice i JOIN tblMain m ON m.LawnID = i.LawnID "
                                         "WHERE i.InvoiceDate >= '%1' ORDER BY CAST(substr(i.InvoiceID, 3) AS INTEGER)")
                                          .arg(from.toString(Qt::ISODate)));
        QByteArray text = "BEGIN IMMEDIATE;\nINSERT INTO twWrites (RequestID, Written) VALUES ('anchor', '2026-01-01');\n";
        qint64 highest = 0;
        while (ok && q.next()) {
            QStringList values;
            for (int i = 0; i < 12; ++i)
                values << Literal(q.value(i));
            text += QStringLiteral("INSERT INTO tblInvoice (InvoiceID, Company, Address, City, State, Zip, LawnID, Notes, "
                                   "CurrentCharge, PastDueAmount, InvoiceAmount, InvoiceDate) VALUES (%1);\n"
                                   "UPDATE tblMain SET PastDueAmount = %2, AcctBalance = %3 WHERE LawnID = %4;\n")
                        .arg(values.join(QLatin1String(", ")), Literal(q.value(12)), Literal(q.value(13)), Literal(q.value(6)))
                        .toUtf8();
            highest = q.value(0).toString().mid(2).toLongLong();
            if (text.size() > (1 << 20)) {
                ok = file.write(text) == text.size();
                text.clear();
            }
        }
        text += QStringLiteral("UPDATE twIdentifiers SET HighestNumber = %1 WHERE Kind = 'I-';\nCOMMIT;\n").arg(highest).toUtf8();
        ok = ok && !q.lastError().isValid() && file.write(text) == text.size();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("benchAnchor"));
    return ok;
}

// Renders a report of the data source's command to a PDF: pages, processor seconds.
bool Render(ReportId id, const QString &command, const QString &parameter, const QString &pdf, int *pages,
            double *cpu, double *wall)
{
    QElapsedTimer timer;
    timer.start();
    const double start = CpuSeconds();
    Reports::DataReport data(QStringLiteral("bench") + command);
    QString error;
    if (!data.Run(command, parameter, &error)) {
        std::fprintf(stderr, "cannot read %s: %s\n", qPrintable(command), qPrintable(error));
        return false;
    }
    const Reports::PagedReport report = Reports::PageReport(id, data.SharedRecordSet(command));
    *pages = report.PageCount();
    if (!Reports::WritePdf(report, pdf, &error)) {
        std::fprintf(stderr, "cannot render: %s\n", qPrintable(error));
        return false;
    }
    *cpu = CpuSeconds() - start;
    *wall = timer.nsecsElapsed() / 1e9;
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int accounts = app.arguments().size() > 1 ? app.arguments().at(1).toInt() : 10000;
    const bool runOnly = app.arguments().contains(QStringLiteral("--run"));

    QTemporaryDir folder;
    QDir().mkpath(QDir(folder.path()).filePath(QStringLiteral("lawn")));
    const QString database = QDir(folder.path()).filePath(QStringLiteral("lawn/turfwise.twd"));
    QString error;
    if (!Database::Create(database, &error) || !Seed(database, accounts)) {
        std::fprintf(stderr, "cannot prepare the database: %s\n", qPrintable(error));
        return 1;
    }
    Reports::SetReportStore(StoreLocation::OfFile(database));
    Reports::Environment environment;
    environment.title = [] { return QStringLiteral("Greenway Lawn Care"); };
    Reports::SetEnvironment(environment);

    // The run as turfwise-cli bill makes it: the accounts the window checks by default,
    // in one transaction.
    const QDate date = QDate::currentDate();
    const QString anchor = QDir(folder.path()).filePath(QStringLiteral("anchor.twd"));
    if (!QFile::copy(database, anchor)) {
        std::fprintf(stderr, "cannot copy the database\n");
        return 1;
    }
    auto store = RecordStore::Open(database);
    QElapsedTimer timer;
    timer.start();
    double start = CpuSeconds();
    // As turfwise-cli bill: what the window checks by default, planned a batch at a time
    // as it is written.
    const RecordSet billing = VisitBook::ListBilling(*store);
    const RecordSet unbilled = VisitBook::ListUnbilled(*store, date.addMonths(1));
    BillingPlan::BatchRun planned(date, QString(), {}, false, {}, billing, unbilled);
    const double planSeconds = timer.nsecsElapsed() / 1e9;
    RecordStore::RunOutcome run;
    const QStringList &ids = run.issued;
    if (const StoreResult written = store->AddPlannedInvoices(date, planned.Plan(), {}, &run); !written) {
        std::fprintf(stderr, "the run failed: %s\n", qPrintable(written.Message()));
        return 1;
    }
    const double runSeconds = timer.nsecsElapsed() / 1e9;
    const double runCpu = CpuSeconds() - start;
    const long runPeak = PeakKiB();

    // sqlite3 doing the same writes on the database as it was before the run.
    const QString script = QDir(folder.path()).filePath(QStringLiteral("writes.sql"));
    if (!WriteAnchorScript(database, QDate(date.year(), date.month(), 1), script)) {
        std::fprintf(stderr, "cannot write the sqlite3 script\n");
        return 1;
    }
    QElapsedTimer anchorTimer;
    anchorTimer.start();
    const double anchorCpuStart = ChildCpuSeconds();
    QProcess sqlite3;
    sqlite3.start(QStringLiteral("sqlite3"), {anchor, QStringLiteral(".read ") + script});
    if (!sqlite3.waitForFinished(-1) || sqlite3.exitCode() != 0) {
        std::fprintf(stderr, "sqlite3 failed: %s\n", sqlite3.readAllStandardError().constData());
        return 1;
    }
    const double anchorSeconds = anchorTimer.nsecsElapsed() / 1e9;
    const double anchorCpu = ChildCpuSeconds() - anchorCpuStart;

    int statementPages = 0, listPages = 0;
    double statementCpu = 0, statementWall = 0, listCpu = 0, listWall = 0;
    if (!runOnly
        && (!Render(ReportId::Statements, QStringLiteral("cmdStatements"), ids.join(QLatin1Char(',')),
                    QStringLiteral("statements.pdf"), &statementPages, &statementCpu, &statementWall)
            || !Render(ReportId::Accounts, QStringLiteral("cmdAccounts"), QString(), QStringLiteral("accounts.pdf"),
                       &listPages, &listCpu, &listWall)))
        return 1;

    std::printf("accounts %d, invoices written %d\n", accounts, int(ids.size()));
    std::printf("billing run: %.3f s (visits read first %.3f s), cpu %.3f s, peak memory %.1f MiB\n", runSeconds, planSeconds, runCpu,
                runPeak / 1024.0);
    std::printf("sqlite3, the same writes: %.3f s, cpu %.3f s; ratio %.2f (cpu %.2f), goal 1.1\n", anchorSeconds,
                anchorCpu, runSeconds / anchorSeconds, runCpu / anchorCpu);
    if (runOnly)
        return 0;
    std::printf("statements PDF: %d pages, %.3f s, cpu %.3f s, %.3f cpu ms/page, %lld KiB\n", statementPages,
                statementWall, statementCpu, statementPages ? statementCpu * 1000 / statementPages : 0.0,
                QFileInfo(QStringLiteral("statements.pdf")).size() / 1024);
    std::printf("account list PDF: %d pages, %.3f s, cpu %.3f s, %.3f cpu ms/page\n", listPages, listWall, listCpu,
                listPages ? listCpu * 1000 / listPages : 0.0);
    std::printf("peak memory: %.1f MiB\n", PeakKiB() / 1024.0);
    return 0;
}
