// Renders the account list (rptAccounts) to a PDF file for 1,000, 10,000 and 50,000
// accounts, each size in a fresh process so that its peak memory (VmHWM) is its own,
// and prints the seconds, the pages, the cost per page and the peak resident memory.
//
//   bench_reports                 the three sizes
//   bench_reports 1000 5000 ...   the sizes given
//   bench_reports --one N         one size in this process, one line of figures
//   bench_reports --keep DIR N    one size, keeping the database and the PDF in DIR
//   bench_reports --csv FILE N    the same rows as the account list prints them, as CSV
//                                 (what compare_libreoffice.sh hands to LibreOffice)
//   bench_reports --day [N]       the work for a day over the 30 days of June 2026 for N
//                                 accounts (10,000), beside the account list (three runs)
//                                 in the same process: processor milliseconds per page
//   bench_reports --cli [N] --server DIR
//                                 turfwise-cli's exports, reports, history and check on
//                                 an installation's file of N accounts (10,000) with an
//                                 invoice each, and on the same records on the empty
//                                 PostgreSQL database DIR/lawn/turfwise.server names, read
//                                 directly: median seconds of seven runs in turns, and
//                                 server / file
//                                 (bash bench/store/with-server.sh BUILD/bench/reports/bench_reports --cli)

#include "reports/ReportBuilder.h"
#include "reports/ReportFormat.h"
#include "reports/ReportLayouts.h"
#include "reports/ReportPainter.h"
#include "reports/Reports.h"
#include "store/Database.h"
#include "store/StoreCopy.h"
#include "store/StoreLocation.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Processor seconds of this process: on a shared machine the wall clock also counts
// other programs' turns.
double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

bool Seed(const QString &file, int accounts)
{
    const QStringList schedules = {"Weekly", "Bi-Weekly", "Monthly", "As Needed"};
    const QStringList streets = {"Elm Street", "Maple Avenue", "Oak Lane", "Birch Road", "Cedar Court"};
    const QStringList cities = {"Springfield", "Riverton", "Lakeside", "Fairview"};
    const QStringList crews = {"Sam Smith", "Rita Reyes", "Dan Doe", "Ann Lee", "Tom Hart", "Eva Cruz"};
    const QStringList times = {"8:00 AM", "9:30 AM", "11:00", "1:15 PM", "3:00 PM", "morning"};
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("benchSeed"));
        db.setDatabaseName(file);
        ok = db.open() && db.transaction();
        QSqlQuery q(db);
        ok = ok && q.prepare(QStringLiteral(
            "INSERT INTO tblMain (LawnID, LawnName, LName, FName, Company, Address, City, State, Zip, Fee, "
            "Schedule, AcctBalance, PastDueAmount, Phone1, StartDate, StartTime, AssignedTo, Mow, Edge, Blow, "
            "Notes) VALUES (?, ?, ?, ?, ?, ?, ?, 'OH', '44102', ?, ?, ?, 0, '555-0101', ?, ?, ?, 'YES', ?, 'YES', ?)"));
        for (int i = 1; ok && i <= accounts; ++i) {
            const QString first = QStringLiteral("First%1").arg(i);
            const QString last = QStringLiteral("Last%1").arg(i);
            q.addBindValue(QStringLiteral("C-%1").arg(i));
            q.addBindValue(first + QLatin1Char(' ') + last);
            q.addBindValue(last);
            q.addBindValue(first);
            q.addBindValue(i % 3 ? first + QLatin1Char(' ') + last : QStringLiteral("Company %1 Ltd").arg(i));
            q.addBindValue(QStringLiteral("%1 %2").arg(i % 900 + 1).arg(streets[i % streets.size()]));
            q.addBindValue(cities[i % cities.size()]);
            q.addBindValue(double(20 + i % 80));
            q.addBindValue(schedules[i % schedules.size()]);
            q.addBindValue(double((i % 7) * 12.5 - 25));
            // The work for a day reads these: starts spread over the first half of 2026.
            q.addBindValue(QDate(2026, 1, 1).addDays(i % 180).toString(Qt::ISODate));
            q.addBindValue(times[i % times.size()]);
            q.addBindValue(crews[i % crews.size()]);
            q.addBindValue(i % 2 ? QStringLiteral("YES") : QStringLiteral("NO"));
            q.addBindValue(i % 5 ? QString() : QStringLiteral("Gate code %1; the dog stays inside").arg(i));
            ok = q.exec();
        }
        if (!ok)
            std::fprintf(stderr, "seeding failed: %s\n", qPrintable(q.lastError().text()));
        ok = ok && db.commit();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("benchSeed"));
    return ok;
}

// The peak resident memory of this process so far, in KiB.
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

// A database of the given size in folder/lawn, the store the reports read.
bool Prepare(const QString &folder, int accounts)
{
    QDir().mkpath(QDir(folder).filePath(QStringLiteral("lawn")));
    const QString database = QDir(folder).filePath(QStringLiteral("lawn/turfwise.twd"));
    QFile::remove(database);
    QString error;
    if (!Database::Create(database, &error) || !Seed(database, accounts)) {
        std::fprintf(stderr, "cannot prepare the database: %s\n", qPrintable(error));
        return false;
    }
    Reports::SetReportStore(StoreLocation::OfFile(database));
    return true;
}

// The account list's columns as it prints them, one line per account, for a program
// that turns a spreadsheet into a PDF.
int WriteCsv(const QString &file, int accounts)
{
    QTemporaryDir temporary;
    if (!Prepare(temporary.path(), accounts))
        return 1;
    Reports::DataReport data(QStringLiteral("benchCsv"));
    QString error;
    if (!data.Run(QStringLiteral("cmdAccounts"), QString(), &error)) {
        std::fprintf(stderr, "cannot read the accounts: %s\n", qPrintable(error));
        return 1;
    }
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
        return 1;
    }
    QTextStream stream(&out);
    const auto quoted = [](QString text) {
        if (text.contains(QLatin1Char(',')) || text.contains(QLatin1Char('"')))
            text = QLatin1Char('"') + text.replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
        return text;
    };
    const QStringList fields = {"LawnID", "Company", "Address", "City", "AcctBalance", "Fee", "Schedule"};
    const QStringList formats = {"", "", "", "", "0.00;(0.00)", "0.00;(0.00)", ""};
    stream << "Acct ID,Customer / Company,Address,City,Acct Balance,Fee,Schedule\n";
    const Reports::ReportRecordSet *rows = data.RecordSet(QStringLiteral("cmdAccounts"));
    QVector<int> columns;
    for (const QString &field : fields)
        columns << rows->Column(field);
    for (int row = 0; row < rows->RowCount(); ++row) {
        for (int i = 0; i < columns.size(); ++i) {
            if (i > 0)
                stream << ',';
            stream << quoted(Reports::FormatValue(rows->rows.At(row, columns[i]), formats[i]));
        }
        stream << '\n';
    }
    return 0;
}

// One size, in this process, as Save as PDF writes it: prints "accounts pages seconds
// cpu-seconds query-seconds peak-KiB pdf-bytes".
int RunOne(int accounts, const QString &keepFolder)
{
    QTemporaryDir temporary;
    const QString folder = keepFolder.isEmpty() ? temporary.path() : keepFolder;
    if (!Prepare(folder, accounts))
        return 1;
    QString error;
    Reports::Environment environment;
    environment.title = [] { return QStringLiteral("Greenway Lawn Care"); };
    Reports::SetEnvironment(environment);
    const QString pdf = QDir(folder).filePath(QStringLiteral("accounts.pdf"));

    QElapsedTimer timer;
    timer.start();
    const double cpuStart = CpuSeconds();
    int pages = 0;
    double querySeconds = 0;
    {
        Reports::DataReport data(QStringLiteral("benchRows"));
        if (!data.Run(QStringLiteral("cmdAccounts"), QString(), &error)) {
            std::fprintf(stderr, "cannot read the accounts: %s\n", qPrintable(error));
            return 1;
        }
        querySeconds = timer.nsecsElapsed() / 1e9;
        const Reports::PagedReport report =
            Reports::PageReport(ReportId::Accounts, data.SharedRecordSet(QStringLiteral("cmdAccounts")));
        pages = report.PageCount();
        if (!Reports::WritePdf(report, pdf, &error)) {
            std::fprintf(stderr, "cannot render: %s\n", qPrintable(error));
            return 1;
        }
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    const double cpuSeconds = CpuSeconds() - cpuStart;

    std::printf("%d %d %.3f %.3f %.3f %ld %lld\n", accounts, pages, seconds, cpuSeconds, querySeconds, PeakKiB(),
                QFileInfo(pdf).size());
    return 0;
}

// One report's PDF from rows already read: its pages, added to *pages.
bool Render(ReportId id, Reports::DataReport &data, const QString &parameter, const QString &pdf, int *pages)
{
    QString error;
    const QString command = QString::fromLatin1(Reports::SetupOf(id).command);
    if (!data.Run(command, parameter, &error)) {
        std::fprintf(stderr, "cannot read the rows: %s\n", qPrintable(error));
        return false;
    }
    const Reports::PagedReport report = Reports::PageReport(id, data.SharedRecordSet(command));
    *pages += report.PageCount();
    if (!Reports::WritePdf(report, pdf, &error)) {
        std::fprintf(stderr, "cannot render: %s\n", qPrintable(error));
        return false;
    }
    data.Close(command);
    return true;
}

// The work for a day on each day of June 2026 beside the account list, in one process
// over one database, as Save as PDF writes them.
int RunDay(int accounts)
{
    QTemporaryDir temporary;
    if (!Prepare(temporary.path(), accounts))
        return 1;
    Reports::Environment environment;
    environment.title = [] { return QStringLiteral("Greenway Lawn Care"); };
    Reports::SetEnvironment(environment);
    const QString pdf = QDir(temporary.path()).filePath(QStringLiteral("report.pdf"));
    Reports::DataReport data(QStringLiteral("benchDay"));

    // The account list three times, so that one slow turn of a shared machine weighs less.
    int listPages = 0;
    double start = CpuSeconds();
    for (int i = 0; i < 3; ++i) {
        if (!Render(ReportId::Accounts, data, QString(), pdf, &listPages))
            return 1;
    }
    const double listCpu = CpuSeconds() - start;

    int dayPages = 0;
    double slowest = 0;
    start = CpuSeconds();
    const QDate first(2026, 6, 1);
    for (int d = 0; d < 30; ++d) {
        const double before = CpuSeconds();
        if (!Render(ReportId::Day, data, first.addDays(d).toString(Qt::ISODate), pdf, &dayPages))
            return 1;
        slowest = qMax(slowest, CpuSeconds() - before);
    }
    const double dayCpu = CpuSeconds() - start;

    std::printf("%d accounts, peak %.1f MiB\n", accounts, PeakKiB() / 1024.0);
    std::printf("%-34s %7s %9s %12s\n", "report", "pages", "cpu s", "cpu ms/page");
    std::printf("%-34s %7d %9.3f %12.2f\n", "account list (3 runs)", listPages, listCpu,
                listCpu * 1000 / qMax(1, listPages));
    std::printf("%-34s %7d %9.3f %12.2f\n", "work for a day, June 1-30 (30 runs)", dayPages, dayCpu,
                dayCpu * 1000 / qMax(1, dayPages));
    std::printf("work for a day: %.3f cpu s per run on average, %.3f the slowest\n", dayCpu / 30, slowest);
    return 0;
}

// One run of turfwise-cli on an installation folder: its wall seconds, -1 when it failed.
double CliOnce(const QString &home, const QStringList &args)
{
    QProcess cli;
    cli.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    cli.start(QStringLiteral(TW_CLI), QStringList{QStringLiteral("--home"), home} + args);
    if (!cli.waitForFinished(-1) || cli.exitCode() != 0) {
        std::fprintf(stderr, "turfwise-cli %s failed on %s\n", qPrintable(args.join(QLatin1Char(' '))), qPrintable(home));
        return -1;
    }
    return timer.nsecsElapsed() / 1e9;
}

double Median(std::vector<double> runs)
{
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

int RunCli(int accounts, const QString &serverHome)
{
    constexpr int kCliRuns = 7;
    QTemporaryDir fileHome;
    QTemporaryDir output;
    if (!Prepare(fileHome.path(), accounts))
        return 1;
    const QString database = StoreLocation::FileIn(fileHome.path());
    {
        // One invoice per account, so that the aging and the statements have rows to read.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("benchInvoices"));
        db.setDatabaseName(database);
        QSqlQuery q(db);
        if (!db.open()
            || !q.exec(QStringLiteral("INSERT INTO tblInvoice (InvoiceID, LawnID, Company, Address, City, State, Zip, "
                                      "CurrentCharge, PastDueAmount, InvoiceAmount, InvoiceDate) "
                                      "SELECT 'I-' || substr(LawnID, 3), LawnID, Company, Address, City, State, Zip, "
                                      "Fee, 0, Fee, '2026-06-01' FROM tblMain"))) {
            std::fprintf(stderr, "cannot add the invoices: %s\n", qPrintable(q.lastError().text()));
            return 1;
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("benchInvoices"));
    const StoreLocation server = StoreLocation::ForInstallFolder(serverHome);
    if (!server.IsServer()) {
        std::fprintf(stderr, "%s names no server\n", qPrintable(serverHome));
        return 1;
    }
    QString error;
    QElapsedTimer copy;
    copy.start();
    if (!StoreCopy::Copy(StoreLocation::OfFile(database), server, &error)) {
        std::fprintf(stderr, "cannot copy to the server: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("%d accounts with an invoice each; copied to %s in %.1f s\n", accounts, qPrintable(server.Describe()),
                copy.nsecsElapsed() / 1e9);
    const auto out = [&](const QString &name) { return QDir(output.path()).filePath(name); };
    const QList<std::pair<const char *, QStringList>> commands = {
        {"export customers", {"export", "customers", "--csv", out("customers.csv")}},
        {"export invoices", {"export", "invoices", "--csv", out("invoices.csv")}},
        {"export accounts (report rows)", {"export", "accounts", "--csv", out("accounts.csv")}},
        {"export aging (report rows)", {"export", "aging", "--csv", out("aging.csv")}},
        {"report accounts --pdf", {"report", "accounts", "--pdf", out("accounts.pdf")}},
        {"report statement --id C-7 --pdf", {"report", "statement", "--id", "C-7", "--pdf", out("statement.pdf")}},
        {"history C-7", {"history", "C-7"}},
        {"check", {"check"}},
    };
    std::printf("\n%-34s %10s %10s %9s\n", "turfwise-cli command", "file s", "server s", "server/file");
    double worst = 0;
    for (const auto &[name, args] : commands) {
        // Taken in turns, so that a busy moment of a shared machine falls on both alike.
        std::vector<double> file;
        std::vector<double> server;
        for (int run = 0; run < kCliRuns; ++run) {
            file.push_back(CliOnce(fileHome.path(), args));
            server.push_back(CliOnce(serverHome, args));
            if (file.back() < 0 || server.back() < 0)
                return 1;
        }
        const double onFile = Median(file);
        const double onServer = Median(server);
        worst = qMax(worst, onServer / onFile);
        std::printf("%-34s %10.3f %10.3f %8.2f x\n", name, onFile, onServer, onServer / onFile);
    }
    std::printf("\nGoal server within 1.5 x the file: %s (worst %.2f x)\n", worst <= 1.5 ? "met" : "NOT met", worst);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);

    if (args.value(0) == QLatin1String("--one"))
        return RunOne(args.value(1).toInt(), QString());
    if (args.value(0) == QLatin1String("--keep"))
        return RunOne(args.value(2).toInt(), args.value(1));
    if (args.value(0) == QLatin1String("--day"))
        return RunDay(args.size() > 1 ? args.value(1).toInt() : 10000);
    if (args.value(0) == QLatin1String("--cli")) {
        const int server = int(args.indexOf(QStringLiteral("--server")));
        if (server < 0)
            return std::fprintf(stderr, "--cli needs --server DIR\n"), 2;
        const int accounts = server > 1 ? args.value(1).toInt() : 10000;
        return RunCli(accounts, QDir(args.value(server + 1)).absolutePath());
    }
    if (args.value(0) == QLatin1String("--csv"))
        return WriteCsv(QFileInfo(args.value(1)).absoluteFilePath(), args.value(2).toInt());

    QList<int> sizes;
    for (const QString &arg : args)
        sizes << arg.toInt();
    if (sizes.isEmpty())
        sizes = {1000, 10000, 50000};

    std::printf("%10s %7s %9s %9s %9s %12s %10s %10s\n", "accounts", "pages", "seconds", "cpu s", "query s",
                "cpu ms/page", "peak MiB", "PDF KiB");
    for (int size : sizes) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(app.applicationFilePath(), {QStringLiteral("--one"), QString::number(size)});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            std::fprintf(stderr, "the run for %d accounts failed\n", size);
            return 1;
        }
        const QStringList f = QString::fromLatin1(child.readAllStandardOutput()).split(QLatin1Char(' '));
        const int pages = f.value(1).toInt();
        const double seconds = f.value(2).toDouble();
        const double cpu = f.value(3).toDouble();
        std::printf("%10d %7d %9.3f %9.3f %9.3f %12.2f %10.1f %10.0f\n", size, pages, seconds, cpu,
                    f.value(4).toDouble(), pages ? cpu * 1000 / pages : 0.0, f.value(5).toDouble() / 1024,
                    f.value(6).toDouble() / 1024);
    }
    return 0;
}
