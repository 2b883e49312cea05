// A billing run as the window and turfwise-cli bill make it: the plan read from the store,
// one invoice per account written in one transaction, then the statements of every new
// invoice rendered to one PDF, beside the account list of the same accounts rendered to
// PDF for the cost per page. Peak resident memory at the end.
//
//   bench_billingrun            10,000 accounts
//   bench_billingrun N          N accounts

#include "ledger/BillingPlan.h"
#include "reports/DataReport.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportPainter.h"
#include "reports/Reports.h"
#include "store/Database.h"
#include "store/RecordStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

namespace {

// Processor seconds of this process: on a shared machine the wall clock also counts
// other programs' turns.
double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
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

    // The run: every account the window lists (so that any version writes the same
    // invoices), then one transaction.
    const QDate date = QDate::currentDate();
    auto store = RecordStore::Open(database);
    QElapsedTimer timer;
    timer.start();
    double start = CpuSeconds();
    const std::vector<BillingPlan::Line> lines =
        BillingPlan::Make(store->ListCustomersForInvoice(), store->ListInvoiceMonths(), date);
    std::vector<RecordStore::NewInvoice> invoices;
    for (const BillingPlan::Line &line : lines)
        invoices.push_back(BillingPlan::Invoice(line, line.fee, date));
    const double planSeconds = timer.nsecsElapsed() / 1e9;
    RecordStore::RunOutcome run;
    const QStringList &ids = run.issued;
    if (const StoreResult written = store->AddInvoices(invoices, {}, &run); !written) {
        std::fprintf(stderr, "the run failed: %s\n", qPrintable(written.Message()));
        return 1;
    }
    const double runSeconds = timer.nsecsElapsed() / 1e9;
    const double runCpu = CpuSeconds() - start;

    int statementPages = 0, listPages = 0;
    double statementCpu = 0, statementWall = 0, listCpu = 0, listWall = 0;
    if (!Render(ReportId::Statements, QStringLiteral("cmdStatements"), ids.join(QLatin1Char(',')),
                QStringLiteral("statements.pdf"), &statementPages, &statementCpu, &statementWall)
        || !Render(ReportId::Accounts, QStringLiteral("cmdAccounts"), QString(), QStringLiteral("accounts.pdf"),
                   &listPages, &listCpu, &listWall))
        return 1;

    std::printf("accounts %d, invoices written %d\n", accounts, int(ids.size()));
    std::printf("billing run: %.3f s (plan %.3f s), cpu %.3f s\n", runSeconds, planSeconds, runCpu);
    std::printf("statements PDF: %d pages, %.3f s, cpu %.3f s, %.3f cpu ms/page, %lld KiB\n", statementPages,
                statementWall, statementCpu, statementPages ? statementCpu * 1000 / statementPages : 0.0,
                QFileInfo(QStringLiteral("statements.pdf")).size() / 1024);
    std::printf("account list PDF: %d pages, %.3f s, cpu %.3f s, %.3f cpu ms/page\n", listPages, listWall, listCpu,
                listPages ? listCpu * 1000 / listPages : 0.0);
    std::printf("peak memory: %.1f MiB\n", PeakKiB() / 1024.0);
    return 0;
}
