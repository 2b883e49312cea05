// CSV export and import of customer accounts, each beside sqlite3's own CSV output
// (`sqlite3 -csv`) and `.import` of the same rows, run in the same process; the peak
// memory of each step beside it. The account-list PDF and a bare SQLite insert are given
// too. Each step's processor seconds (this process's, or sqlite3's) beside its wall clock:
// on a shared machine the wall clock also counts other programs' turns.
//
//   bench_exchange [ACCOUNTS...]      (default 10000 100000)

#include "exchange/CsvImport.h"
#include "exchange/RecordExport.h"
#include "reports/ReportBuilder.h"
#include "store/Database.h"
#include "store/RecordStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <ctime>
#include <functional>

#include <sys/resource.h>

namespace {

// Buffered, and Run flushes it after each size, so the figures of a small size are out before a
// longer one starts.
QTextStream out(stdout);

// The temporary stream writes its text out at the end of its statement, before std::exit runs.
// Being noreturn, it can end a branch with no return after it.
[[noreturn]] void Die(const QString &what)
{
    QTextStream(stderr) << "bench_exchange: " << what << '\n';
    std::exit(1);
}

// Processor seconds of this process and of the children waited for (sqlite3).
double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    // Nanoseconds are divided by 1e9 and microseconds by 1e6, so 2 s and 500,000,000 ns give 2.5.
    // The kernel adds a child to RUSAGE_CHILDREN only once it has been waited for, which Sqlite3
    // does before it returns.
    return double(t.tv_sec) + t.tv_nsec / 1e9 + double(u.ru_utime.tv_sec + u.ru_stime.tv_sec)
        + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Each call of Seconds overwrites it, a nested one too, so Run copies it into a constant right
// after the step whose figure it prints.
double lastCpu = 0;   // the processor seconds of the last step Seconds timed

double Seconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    const double cpu = CpuSeconds();
    work();
    lastCpu = CpuSeconds() - cpu;
    return double(timer.nsecsElapsed()) / 1e9;
}

// The peak resident memory since the last reset, in MB (Linux keeps it per process).
double PeakMb()
{
    // A line such as "VmHWM:  204800 kB" is cut after its six-character name, trimmed and split at
    // the blank; 204800 / 1024 gives 200. A file that cannot be read, or one without the line,
    // gives -1.
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

// Writing 5 to clear_refs makes Linux lower the peak to the memory resident now, so the next
// PeakMb covers what is already held plus the step's growth. If the file cannot be opened, the
// peak keeps counting from the last reset, or from the start of the process.
void ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The accounts straight into the file, in one transaction: also the anchor's work.
void InsertAccounts(const QString &file, int count, const QString &connection)
{
    {
        // The connection and its query live in this inner block because removeDatabase, below,
        // wants no object still using the connection.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        if (!db.open() || !db.transaction())
            Die(db.lastError().text());
        QSqlQuery query(db);
        // Prepared once and run for each account. The values are bound by position, so the
        // addBindValue calls must keep the order of the eight question marks; after exec the
        // binding starts again at the first.
        query.prepare(QStringLiteral(
            "INSERT INTO tblMain (LawnID, LawnName, LName, FName, Company, Address, City, State, Zip, Phone1, Fee, "
            "StartDate, StartTime, Schedule, AssignedTo, Mow, Edge, Notes, PastDueAmount, AcctBalance) VALUES "
            "(?, ?, ?, 'Ann', ?, ?, 'Baton Rouge', 'LA', '70801', '(225) 555-0100', ?, '2024-03-01', '8:00 AM', "
            "'Weekly', 'Bob Jones', 'YES', 'NO', 'Gate code 1234', ?, ?)"));
        for (int i = 1; i <= count; ++i) {
            const QString name = QStringLiteral("Name%1").arg(i);
            query.addBindValue(QStringLiteral("C-%1").arg(i));
            query.addBindValue(QStringLiteral("Lawn ") + name);
            query.addBindValue(name);
            query.addBindValue(QStringLiteral("Company ") + name);
            query.addBindValue(QStringLiteral("%1 Elm St").arg(i));
            // Fees run from 20.5 to 2019.5 and repeat after 2,000 accounts: account 1 gets 33.5,
            // account 200 gets 20 + 2600 % 2000 + 0.5 = 620.5.
            query.addBindValue(20.0 + (i * 13) % 2000 + 0.5);
            // Every third account owes 12.5 from before, which its balance of 37.5 includes; the
            // others have 0 and 25. No balance is 0, so the opening amounts that Run has sqlite3
            // write cover every account.
            query.addBindValue(i % 3 ? 0.0 : 12.5);
            query.addBindValue(i % 3 ? 25.0 : 37.5);
            if (!query.exec())
                Die(query.lastError().text());
        }
        if (!db.commit())
            Die(db.lastError().text());
    }
    QSqlDatabase::removeDatabase(connection);
}

// Puts into an import target the employee whose full name InsertAccounts writes as AssignedTo in
// every account, so the name in the CSV exists there before the import begins.
void Employee(const QString &file)
{
    std::unique_ptr<RecordStore> store = RecordStore::Open(file);
    EmployeeFields e{};
    e[Emp::EmpID] = QStringLiteral("E-1");
    e[Emp::FName] = QStringLiteral("Bob");
    e[Emp::LName] = QStringLiteral("Jones");
    e[Emp::FullName] = QStringLiteral("Bob Jones");
    if (const StoreResult added = store->AddEmployee(e, 12, QDate(1980, 1, 1)); !added)
        Die(added.Message());
}

// sqlite3 itself, with the commands on its input.
void Sqlite3(const QStringList &arguments, const QByteArray &commands = {}, const QString &output = {})
{
    // Has to be told of the output file before it starts. With one, the rows go straight from
    // sqlite3 to disk and do not pass through this process's memory.
    QProcess p;
    if (!output.isEmpty())
        p.setStandardOutputFile(output);
    p.start(QStringLiteral("sqlite3"), arguments);
    if (!p.waitForStarted())
        Die(QStringLiteral("sqlite3 is not installed"));
    p.write(commands);
    // End of input is what tells sqlite3 that its commands are over; without it a run that reads
    // them from here would not end, and the wait below has no time limit.
    p.closeWriteChannel();
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        Die(QStringLiteral("sqlite3: ") + QString::fromLocal8Bit(p.readAllStandardError()));
}

// Measures one size in a fresh folder. The order matters: the CSV written by the first step is the
// input of all the imports, and the table sqlite3 imports into the anchor file is the source of
// its later writes.
void Run(int count)
{
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source.twd"));
    const QString anchor = dir.filePath(QStringLiteral("anchor.twd"));
    const QString target = dir.filePath(QStringLiteral("target.twd"));
    const QString previewTarget = dir.filePath(QStringLiteral("previewed.twd"));
    const QString csv = dir.filePath(QStringLiteral("customers.csv"));
    const QString sqliteCsv = dir.filePath(QStringLiteral("sqlite3.csv"));
    QString error;
    // All four files get the program's tables, the anchor too, because sqlite3 later writes into
    // its tblMain and twOpenings. Only the source is given accounts.
    for (const QString &file : {source, anchor, target, previewTarget}) {
        if (!Database::Create(file, &error))
            Die(error);
    }
    InsertAccounts(source, count, QStringLiteral("seed"));
    Employee(target);
    Employee(previewTarget);

    // Asked of the exporter's own column list, so that sqlite3 selects the same columns in the
    // same order.
    QStringList columns;
    for (const Exchange::RecordColumn &c : Exchange::ColumnsOf(Exchange::RecordKind::Customers))
        columns << QString::fromLatin1(c.column);
    // Sorts by the number after "C-", so that C-2 comes before C-10, which text order would put
    // first; the whole LawnID then settles ties.
    const QString select = QStringLiteral("SELECT %1 FROM tblMain ORDER BY CAST(substr(LawnID, 3) AS INTEGER), LawnID;")
                               .arg(columns.join(QLatin1String(", ")));

    ResetPeak();
    int rows = 0;
    const double exported = Seconds([&] {
        if (!Exchange::ExportRecords(source, Exchange::RecordKind::Customers, csv, &error, &rows))
            Die(error);
    });
    const double exportPeak = PeakMb();
    const double exportCpu = lastCpu;
    const double sqliteExport = Seconds([&] { Sqlite3({QStringLiteral("-csv"), QStringLiteral("-header"), source, select}, {}, sqliteCsv); });
    const double sqliteExportCpu = lastCpu;

    // As turfwise-cli imports: the columns decided, then each row checked and stored in
    // one pass.
    ResetPeak();
    int added = 0;
    // The store is opened and closed inside the timed work, so both count as part of the import.
    const double imported = Seconds([&] {
        std::unique_ptr<RecordStore> store = RecordStore::Open(target);
        Exchange::ImportPlan plan;
        const Exchange::ImportOutcome outcome =
            Exchange::ImportFile(*store, Exchange::RecordKind::Customers, csv, {}, {}, &plan);
        if (!outcome.ok)
            Die(outcome.error);
        added = outcome.added;
    });
    const double importPeak = PeakMb();
    const double importCpu = lastCpu;
    // As the window imports: a preview first, then the rows read, checked and stored again.
    double previewed = 0;
    // The inner call times the preview alone while the outer one goes on, so previewed is a part
    // of windowImported and the difference printed below is the rest.
    const double windowImported = Seconds([&] {
        std::unique_ptr<RecordStore> store = RecordStore::Open(previewTarget);
        std::optional<Exchange::ImportPlan> plan;
        previewed = Seconds([&] { plan = Exchange::PrepareImport(*store, Exchange::RecordKind::Customers, csv, {}, &error); });
        if (!plan)
            Die(error);
        const Exchange::ImportOutcome outcome = Exchange::RunImport(*store, *plan, false);
        // Both ways of importing have to add the same number of accounts, or their times would not
        // be for the same work.
        if (!outcome.ok || outcome.added != added)
            Die(outcome.error);
    });
    // sqlite3's own import of the same file into a table of the same columns.
    QStringList defined;
    for (const QString &c : columns)
        defined << c + QStringLiteral(" TEXT");
    // The table is made first, so sqlite3 would take the CSV's header line for a row; --skip 1
    // leaves it out.
    const QByteArray commands = QStringLiteral("CREATE TABLE imported (%1);\n.import --csv --skip 1 %2 imported\n")
                                    .arg(defined.join(QLatin1String(", ")), csv)
                                    .toUtf8();
    const double sqliteImport = Seconds([&] { Sqlite3({anchor}, commands); });
    const double sqliteImportCpu = lastCpu;
    // The store's own writes done by sqlite3 from those rows: the accounts into the
    // indexed accounts table and the opening amounts beside them, in one transaction.
    const QString listed = columns.join(QLatin1String(", "));
    // The columns of imported are TEXT, and adding 0 turns them into numbers: '0.0' + 0 equals 0,
    // while as text it would differ from it. One argument fills both places of %1.
    const QByteArray writes = QStringLiteral("BEGIN IMMEDIATE;\nINSERT INTO tblMain (%1) SELECT %1 FROM imported;\n"
                                             "INSERT INTO twOpenings (LawnID, OpeningDate, PastDueAmount, AcctBalance) "
                                             "SELECT LawnID, date('now'), PastDueAmount, AcctBalance FROM imported "
                                             "WHERE PastDueAmount + 0 <> 0 OR AcctBalance + 0 <> 0;\nCOMMIT;\n")
                                  .arg(listed)
                                  .toUtf8();
    const double sqliteWrites = Seconds([&] { Sqlite3({anchor}, writes); });

    // Made only up to 10,000 accounts; -1 stands for not made and keeps its line out of the
    // output. The time includes copying the source to the place the report reads from.
    const double pdf = count > 10000 ? -1 : Seconds([&] {
        QDir(dir.path()).mkpath(QStringLiteral("lawn"));
        QFile::copy(source, dir.filePath(QStringLiteral("lawn/turfwise.twd")));
        Reports::SetReportStore(StoreLocation::OfFile(dir.filePath(QStringLiteral("lawn/turfwise.twd"))));
        if (!Reports::ExportPdf(ReportId::Accounts, QString(), dir.filePath(QStringLiteral("accounts.pdf")), &error))
            Die(error);
    });

    out << QStringLiteral("%1 accounts (%2 MB of CSV)\n").arg(count).arg(double(QFile(csv).size()) / 1e6, 0, 'f', 1);
    // Each arg fills the lowest number still open, so the arguments follow the numbers and not
    // their places in the text: the processor seconds come last as %4 though they print second.
    out << QStringLiteral("  export to CSV            %1 s   cpu %4 s   peak %2 MB   (%3 rows)\n")
               .arg(exported, 0, 'f', 3).arg(exportPeak, 0, 'f', 0).arg(rows).arg(exportCpu, 0, 'f', 3);
    // Ratios are this program's time over sqlite3's, so 2.6 s against 2.0 s prints 1.30. The goal
    // is printed only; nothing here compares against it.
    out << QStringLiteral("  sqlite3 -csv             %1 s   cpu %3 s   ratio %2, cpu %4 (goal 1.3)\n")
               .arg(sqliteExport, 0, 'f', 3).arg(exported / sqliteExport, 0, 'f', 2).arg(sqliteExportCpu, 0, 'f', 3)
               .arg(exportCpu / sqliteExportCpu, 0, 'f', 2);
    out << QStringLiteral("  import from that CSV     %1 s   cpu %4 s   peak %2 MB   (%3 added, every row checked, as turfwise-cli does)\n")
               .arg(imported, 0, 'f', 3).arg(importPeak, 0, 'f', 0).arg(added).arg(importCpu, 0, 'f', 3);
    out << QStringLiteral("  the window's import      %1 s   (the preview %2 s, then storing %3 s)\n")
               .arg(windowImported, 0, 'f', 3).arg(previewed, 0, 'f', 3).arg(windowImported - previewed, 0, 'f', 3);
    out << QStringLiteral("  sqlite3 .import          %1 s   cpu %3 s   ratio %2, cpu %4 (goal 1.5)\n")
               .arg(sqliteImport, 0, 'f', 3).arg(imported / sqliteImport, 0, 'f', 2).arg(sqliteImportCpu, 0, 'f', 3)
               .arg(importCpu / sqliteImportCpu, 0, 'f', 2);
    out << QStringLiteral("  sqlite3, the same writes %1 s   (%2 of sqlite3 .import: the indexed accounts table and "
                          "opening amounts alone)\n")
               .arg(sqliteWrites, 0, 'f', 3).arg(sqliteWrites / sqliteImport, 0, 'f', 2);
    if (pdf >= 0)
        out << QStringLiteral("  account-list PDF         %1 s\n").arg(pdf, 0, 'f', 3);
    out.flush();
    // Checked after the flush, so the figures are seen even when a count is off and the program
    // ends with 1.
    if (added != count || rows != count)
        Die(QStringLiteral("%1 exported, %2 imported of %3").arg(rows).arg(added).arg(count));
}

} // namespace

int main(int argc, char *argv[])
{
    // Has to come before QApplication, which picks its platform when it is made. A display or a
    // platform already chosen is left alone.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> counts;
    // QApplication has by now taken its own options out of argc and argv, so what is left is read
    // as account counts.
    for (int i = 1; i < argc; ++i)
        counts << QString::fromLocal8Bit(argv[i]).toInt();
    if (counts.isEmpty())
        counts = {10000, 100000};
    for (int count : counts)
        Run(count);
    return 0;
}
