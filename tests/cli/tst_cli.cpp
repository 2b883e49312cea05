/*
 * Runs the built command line program as a separate process on temporary installations and checks
 * its exit code, its two output streams and the files it writes. In most tests a fresh TestInstall
 * is filled by seed(), runCli() starts the program with --home pointing at it, and the outcome is
 * read back through the CSV reader, pdftotext, the test's own store or plain SQL. The expected
 * names, counts and amounts all follow from the records in seed(), so a change there reaches into
 * nearly all the tables below. execRaw() goes around the store to put the database into states the
 * tests need. The last test calls the Installer directly and starts no process.
 */
#include "support/StoreChecks.h"
#include "install/Installer.h"
#include "exchange/Csv.h"
#include "exchange/RecordExport.h"
#include "store/RecordStore.h"
#include "support/TestInstall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// What one run left behind. The exit code stays -1 when the program did not start, ran out of time
// or crashed, so it can't match the 0, 1 or 2 that the tests expect.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the built command line with the arguments; the environment as given, without
// any installation folder of the machine's own.
Run runCli(const QStringList &args, const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    // The variable is dropped only when the caller passed the system's environment as it is. An
    // environment the caller has changed goes through untouched, which is how
    // homeFromEnvironment() gets its own TURFWISE_HOME to the program.
    QProcessEnvironment env = environment;
    if (env == QProcessEnvironment::systemEnvironment())
        env.remove("TURFWISE_HOME");
    QProcess p;
    p.setProcessEnvironment(env);
    // The arguments go over as a list with no shell in between, so spaces, quotes and braces in
    // them need no escaping.
    p.start(QStringLiteral(TURFWISE_CLI_PROGRAM), args);
    Run run;
    // waitForFinished() also returns false when the program could not be started. A run still
    // going after 120 seconds is given up, and the QProcess destructor ends it.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = p.exitCode();
    // Both streams are kept apart because the tests check which of the two a message went to.
    // QProcess has buffered them by the time the program has ended.
    run.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}

// Runs one SQL statement on the database file over a connection of its own, past all the rules of
// RecordStore. A QVERIFY that fails in here marks the test as failed but returns from this helper
// alone; the calling test goes on.
void execRaw(const QString &file, const QString &sql)
{
    {
        // The inner block makes the query and the connection object go out of scope before
        // removeDatabase(), which Qt requires: a connection still referenced is reported as in
        // use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "cli-raw");
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY2(q.exec(sql), qPrintable(sql));
    }
    QSqlDatabase::removeDatabase("cli-raw");
}

// A last name that is hard to export: the leading = would make a spreadsheet take it for a
// formula, the comma and the quotes need CSV quoting, and the accented and Chinese letters need
// the encoding to survive the round trip.
const QString kHostile = QString::fromUtf8("=SUM(1,2) \"José\" 李");

// Two accounts, an invoice and the rest, one of each.
void seed(RecordStore &store)
{
    ProfileAddFields profile{};
    profile[0] = "Moss";
    profile[1] = "Ida";
    // The accounts report is expected to show this name, see reportPdf_data().
    profile[2] = "Quillmoor Lawns";
    profile[7] = "Ida Moss";
    profile[8] = "TWF-1";
    QVERIFY_STORED(store.AddBusinessProfile(profile, 30));
    AccountFields a{};
    a[Acct::LawnID] = "C-1";
    a[Acct::LName] = kHostile;
    a[Acct::FName] = "Ann";
    a[Acct::Company] = "Greenway";
    a[Acct::Schedule] = "Weekly";
    a[Acct::AssignedTo] = "Bob";
    // The start date counts: March 1, 2026 is a Sunday, so this weekly account comes round on
    // Sundays, and the day report for March 8 has it.
    QVERIFY_STORED(store.AddCustomer(a, 30, QDate(2026, 3, 1)));
    // The same fields are used again with a new ID and last name, so C-2 shares the company, the
    // Weekly schedule and the employee Bob with C-1. Billing by schedule therefore picks both, and
    // both print as Greenway.
    a[Acct::LawnID] = "C-2";
    a[Acct::LName] = "Okafor";
    QVERIFY_STORED(store.AddCustomer(a, 45.5, QDate(2026, 3, 2)));
    InvoiceFields inv{};
    inv[Inv::InvoiceID] = "I-1";
    inv[Inv::LawnID] = "C-1";
    inv[Inv::Company] = "Greenway";
    QVERIFY_STORED(store.AddInvoice(inv, {30, 0, 30, 0, 0}, QDate(2026, 4, 1)));
    // 30 invoiced less 10 paid leaves C-1 owing 20, the figure behind the past due amounts and
    // balances expected further down. C-2 has no invoice and owes nothing.
    QVERIFY_STORED(store.AddPayment("C-1", 10, QDate(2026, 4, 8)));
    EmployeeFields e{};
    e[Emp::EmpID] = "E-1";
    e[Emp::FName] = "Bob";
    e[Emp::LName] = "Reyes";
    e[Emp::FullName] = "Bob Reyes";
    QVERIFY_STORED(store.AddEmployee(e, 15, QDate(1990, 5, 6)));
    EquipmentFields q{};
    q[Equip::EquipID] = "EQ-1";
    q[Equip::EquipType] = "Mower";
    // The first date comes back as the date acquired, the second as the day the equipment is due,
    // from which the day report counts days overdue. The invalid QDate() leaves the third one
    // unset.
    QVERIFY_STORED(store.AddEquipment(q, {QDate(2025, 2, 1), QDate(2026, 8, 1), QDate()}, 899));
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and runs a slot once for each row
// that the slot of the same name ending in _data has set up. Renaming one of such a pair without
// the other breaks the link.
class TestCli : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void exitCodes_data();
    void exitCodes();
    void homeFromEnvironment();
    void exportsReadBack_data();
    void exportsReadBack();
    void reportPdf_data();
    void reportPdf();
    void reportCsv_data();
    void reportCsv();
    void agingPdfAndCsv();
    void backupListAndRestore();
    void restoreRefusesWhatIsNotADatabase();
    void billDryRunThenReal();
    void checkFindsProblems();
    void historyLines();
    void olderFileReadForHistory();
    void checkRefusesAFileThatIsNotADatabase();
    void installerCopiesTheCommandLine();
};

void TestCli::initTestCase()
{
#ifndef TURFWISE_CLI_PROGRAM
    QSKIP("turfwise-cli is not built in this tree");
#endif
}

void TestCli::exitCodes_data()
{
    // The codes follow one rule: 2 for a command that is written wrongly, 1 for a well-formed
    // command that could not be carried out on the data or files at hand, 0 for success. {out} and
    // {future} are placeholders that exitCodes() fills in, since the temporary folder doesn't
    // exist yet when the rows are built.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");   // on standard error (on standard output for 0)
    QTest::newRow("nothing") << QStringList{} << 2 << "no command given";
    QTest::newRow("help") << QStringList{"--help"} << 0 << "usage: turfwise-cli [--home DIR] COMMAND";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "turfwise-cli 4.";
    QTest::newRow("unknown command") << QStringList{"frob"} << 2 << "unknown command 'frob'";
    QTest::newRow("unknown option") << QStringList{"check", "--fast"} << 2 << "unknown option --fast";
    // exitCodes() already puts a complete --home in front, so this is a second --home, at the end
    // of the line with nothing after it.
    QTest::newRow("home without folder") << QStringList{"check", "--home"} << 2 << "--home needs a value";
    QTest::newRow("check") << QStringList{"check"} << 0 << "is sound.";
    QTest::newRow("check with more") << QStringList{"check", "now"} << 2 << "check takes no arguments";
    QTest::newRow("export without name") << QStringList{"export", "--csv", "{out}/a.csv"} << 2 << "export takes one name";
    // Messages are looked for as a part of the output, so a row need not give the whole text. Here
    // more may follow the last name listed.
    QTest::newRow("export unknown") << QStringList{"export", "lawns", "--csv", "{out}/a.csv"} << 2
                                    << "cannot export 'lawns'; the names are customers, employees, equipment, invoices, payments";
    QTest::newRow("export without file") << QStringList{"export", "customers"} << 2 << "export needs --csv FILE";
    QTest::newRow("export with pdf") << QStringList{"export", "customers", "--csv", "{out}/a.csv", "--pdf", "{out}/a.pdf"}
                                     << 2 << "export takes only --csv FILE";
    // The folder "gone" is not created anywhere, so opening the file for writing fails. The
    // command itself is well formed, hence 1 and not 2.
    QTest::newRow("export to missing folder") << QStringList{"export", "customers", "--csv", "{out}/gone/a.csv"} << 1
                                              << "Cannot write ";
    QTest::newRow("export") << QStringList{"export", "customers", "--csv", "{out}/a.csv"} << 0 << "Exported 2 customers to ";
    QTest::newRow("export report") << QStringList{"export", "accounts", "--csv", "{out}/a.csv"} << 0
                                   << "Exported 2 rows of the accounts report to ";
    QTest::newRow("export report without id") << QStringList{"export", "invoice", "--csv", "{out}/a.csv"} << 2
                                              << "the invoice report needs --id ID";
    QTest::newRow("export report with needless id")
        << QStringList{"export", "schedules", "--id", "C-1", "--csv", "{out}/a.csv"} << 2
        << "the schedules report takes no --id";
    // The plural "customers" names a kind of record and takes no --id, while "customer" in the
    // next row names the report on one account and needs it.
    QTest::newRow("export records with id") << QStringList{"export", "customers", "--id", "C-1", "--csv", "{out}/a.csv"}
                                            << 2 << "export takes only --csv FILE";
    QTest::newRow("export report of missing record")
        << QStringList{"export", "customer", "--id", "C-9", "--csv", "{out}/a.csv"} << 1
        << "there is no customer account C-9";
    QTest::newRow("export report to missing folder")
        << QStringList{"export", "inventory", "--csv", "{out}/gone/a.csv"} << 1 << "Cannot write ";
    QTest::newRow("backup with more") << QStringList{"backup", "now"} << 2 << "backup takes no arguments";
    QTest::newRow("backups with more") << QStringList{"backups", "--csv", "{out}/a.csv"} << 2
                                       << "backups takes no arguments";
    QTest::newRow("restore without file") << QStringList{"restore"} << 2 << "restore takes one FILE";
    QTest::newRow("restore of missing file") << QStringList{"restore", "{out}/gone.twd"} << 1 << "there is no file ";
    QTest::newRow("backup") << QStringList{"backup"} << 0 << "Kept a dated copy as ";
    QTest::newRow("report unknown") << QStringList{"report", "lawns", "--pdf", "{out}/a.pdf"} << 2
                                    << "no report named 'lawns'; the names are invoice, accounts, schedules";
    QTest::newRow("report without file") << QStringList{"report", "accounts"} << 2 << "report needs --pdf FILE";
    // A missing --id is a mistake in the command and gives 2; an --id that no record has, as in
    // the rows for I-9 and C-9, gives 1.
    QTest::newRow("report without id") << QStringList{"report", "invoice", "--pdf", "{out}/a.pdf"} << 2
                                       << "the invoice report needs --id ID";
    QTest::newRow("report with needless id") << QStringList{"report", "accounts", "--id", "C-1", "--pdf", "{out}/a.pdf"}
                                             << 2 << "the accounts report takes no --id";
    QTest::newRow("report of missing record") << QStringList{"report", "invoice", "--id", "I-9", "--pdf", "{out}/a.pdf"}
                                              << 1 << "there is no invoice I-9";
    QTest::newRow("report of missing account") << QStringList{"report", "customer", "--id", "C-9", "--pdf", "{out}/a.pdf"}
                                               << 1 << "there is no customer account C-9";
    QTest::newRow("report") << QStringList{"report", "schedules", "--pdf", "{out}/a.pdf"} << 0 << "Wrote the schedules report";
    QTest::newRow("history without account") << QStringList{"history"} << 2 << "history takes one ACCOUNT";
    QTest::newRow("history with pdf") << QStringList{"history", "C-1", "--pdf", "{out}/a.pdf"} << 2
                                      << "history takes one ACCOUNT";
    QTest::newRow("history of missing account") << QStringList{"history", "C-9"} << 1
                                                << "there is no customer account C-9";
    // 30.00 invoiced less the payment of 10.00 is 20.00, all of it on the one invoice.
    QTest::newRow("history") << QStringList{"history", "C-1"} << 0 << "Account C-1: past due 20.00, balance 20.00";
    QTest::newRow("history to missing folder") << QStringList{"history", "C-1", "--csv", "{out}/gone/a.csv"} << 1
                                               << "Cannot write ";
    QTest::newRow("statement of missing account")
        << QStringList{"report", "statement", "--id", "C-9", "--pdf", "{out}/a.pdf"} << 1
        << "there is no customer account C-9";
    QTest::newRow("statement without id") << QStringList{"report", "statement", "--pdf", "{out}/a.pdf"} << 2
                                          << "the statement report needs --id ID";
    QTest::newRow("bill without date") << QStringList{"bill"} << 2 << "bill needs --date YYYY-MM-DD";
    // There is no month 13, so the text is refused as a date and counts as wrong usage. The next
    // row has a real date that merely lies in the past, which gives 1.
    QTest::newRow("bill with no date") << QStringList{"bill", "--date", "2026-13-01"} << 2
                                       << "--date takes a date as YYYY-MM-DD, not '2026-13-01'";
    QTest::newRow("bill back-dated") << QStringList{"bill", "--date", "2020-01-01"} << 1
                                     << "2020-01-01 is before today; invoices are not back-dated";
    QTest::newRow("bill with unknown option") << QStringList{"bill", "--date", "{future}", "--fast"} << 2
                                              << "unknown option --fast";
    // Both seeded accounts are on the Weekly schedule, so Monthly selects none. The date a month
    // ahead keeps the run from being refused as back-dated first.
    QTest::newRow("bill of a schedule without accounts")
        << QStringList{"bill", "--date", "{future}", "--schedule", "Monthly"} << 1 << "no account to invoice for ";
    QTest::newRow("statements of missing invoices") << QStringList{"report", "statements", "--pdf", "{out}/a.pdf"} << 2
                                                    << "the statements report needs --id ID";
    QTest::newRow("statements with a balance")
        << QStringList{"report", "statements", "--balance", "--over", "0", "--pdf", "{out}/a.pdf"} << 0
        << "Wrote the balances report";
    // The rows counted are statement lines, not accounts. C-1 owes 20.00, which is over 15, and
    // its invoice and its payment make two lines; C-2 owes nothing and adds none.
    QTest::newRow("statements with a balance as rows")
        << QStringList{"export", "statements", "--balance", "--min", "15", "--csv", "{out}/a.csv"} << 0
        << "Exported 2 rows of the balances report";
    // C-1 owes exactly 20.00, and a --min of 20 is expected to leave it out. No accounts left is
    // still a success, with 0 rows.
    QTest::newRow("statements with more than owed")
        << QStringList{"export", "statements", "--balance", "--min", "20", "--date", "2026-05-01", "--csv", "{out}/a.csv"}
        << 0 << "Exported 0 rows of the balances report";
    QTest::newRow("statements with a balance and a bad amount")
        << QStringList{"report", "statements", "--balance", "--min", "lots", "--pdf", "{out}/a.pdf"} << 2
        << "--min takes an amount such as 25.00, not 'lots'";
    // The -3 has to be taken as the value of --over, not as another option, for this message to
    // appear.
    QTest::newRow("statements with a balance and bad days")
        << QStringList{"report", "statements", "--balance", "--over", "-3", "--pdf", "{out}/a.pdf"} << 2
        << "--over takes a number of days, not '-3'";
    QTest::newRow("statements with a balance and an id")
        << QStringList{"report", "statements", "--balance", "--id", "C-1", "--pdf", "{out}/a.pdf"} << 2
        << "statements --balance takes --date, --min and --over, not --id";
    QTest::newRow("days past due for another report")
        << QStringList{"report", "accounts", "--over", "30", "--pdf", "{out}/a.pdf"} << 2
        << "--balance, --min and --over are for: report statements --balance";
    // The form is right but February has no 30th, so checking the pattern alone would let this
    // through. The rows with 03/08/2026 and 2026-3-8 cover the opposite case, real days in a form
    // that is not accepted.
    QTest::newRow("day report with a bad date")
        << QStringList{"report", "day", "--date", "2026-02-30", "--pdf", "{out}/a.pdf"} << 2
        << "'2026-02-30' is not a date; write it as YYYY-MM-DD";
    QTest::newRow("day report with a date in another form")
        << QStringList{"report", "day", "--date", "03/08/2026", "--pdf", "{out}/a.pdf"} << 2 << "is not a date";
    QTest::newRow("day report without a date's value") << QStringList{"report", "day", "--date"} << 2
                                                       << "--date needs a value";
    QTest::newRow("day report with id") << QStringList{"report", "day", "--id", "C-1", "--pdf", "{out}/a.pdf"} << 2
                                        << "the day report takes --date YYYY-MM-DD, not --id";
    QTest::newRow("report with needless date")
        << QStringList{"report", "accounts", "--date", "2026-03-08", "--pdf", "{out}/a.pdf"} << 2
        << "the accounts report takes no --date";
    // Without --date the day report is made for the current day, so the message is checked and not
    // the content.
    QTest::newRow("day report, today") << QStringList{"report", "day", "--pdf", "{out}/a.pdf"} << 0
                                       << "Wrote the day report";
    // March 1 plus seven days is March 8, so C-1 is due; C-2 started on March 2 and is next due on
    // March 9. That leaves one row, and the message has to use the singular.
    QTest::newRow("export day") << QStringList{"export", "day", "--date", "2026-03-08", "--csv", "{out}/a.csv"} << 0
                                << "Exported 1 row of the day report to ";
    QTest::newRow("export day with a bad date")
        << QStringList{"export", "day", "--date", "2026-3-8", "--csv", "{out}/a.csv"} << 2 << "is not a date";
    QTest::newRow("check with a date") << QStringList{"check", "--date", "2026-03-08"} << 2
                                       << "check takes no arguments";
    // This adds a second --home after the one exitCodes() puts in front. The later one has to win:
    // {out} is an empty folder, while the first --home would have found a sound database.
    QTest::newRow("no installation") << QStringList{"--home", "{out}", "check"} << 1
                                     << "no Turfwise database in";
    // With both a bad name and a folder without a database, the wrong name is reported. Usage is
    // checked before the installation is looked for, so the code is 2 and not 1.
    QTest::newRow("usage before installation") << QStringList{"--home", "{out}", "export", "lawns", "--csv", "{out}/a.csv"}
                                               << 2 << "cannot export 'lawns'";
}

void TestCli::exitCodes()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    // Each row gets an installation of its own, so a row that writes, such as the backup, can't
    // change what a later one finds.
    TestInstall install;
    seed(install.Store());
    QTemporaryDir out;
    QStringList resolved{"--home", install.Folder()};
    // A month ahead of the current day, so that the billing rows don't turn into back-dated ones
    // as time passes.
    const QString future = QDate::currentDate().addMonths(1).toString(Qt::ISODate);
    // The loop takes a copy of each argument because replace() changes the string in place.
    for (QString a : args)
        resolved << a.replace("{out}", out.path()).replace("{future}", future);
    const Run run = runCli(resolved);
    QCOMPARE(run.exitCode, exitCode);
    const QString &shown = exitCode == 0 ? run.out : run.err;
    QVERIFY2(shown.contains(message), qPrintable(shown));
    // A refusal here has to leave standard output empty, so that a caller who pipes it on gets
    // nothing. That holds for the rows of this table; billDryRunThenReal() has a run that ends
    // with 1 and still explains itself on standard output.
    if (exitCode != 0) {
        QVERIFY2(run.out.isEmpty(), qPrintable(run.out));
        QVERIFY2(run.err.startsWith("turfwise-cli: "), qPrintable(run.err));
        // Nothing half-written is left behind by a refusal.
        QCOMPARE(QDir(out.path()).entryList(QDir::Files), QStringList{});
    }
}

void TestCli::billDryRunThenReal()
{
    TestInstall install;
    seed(install.Store());
    // One date is used for the whole test, because the later steps depend on the month having been
    // billed by the earlier ones.
    const QString date = QDate::currentDate().addMonths(1).toString(Qt::ISODate);
    // Asks the test's own store each time, so it sees what the program has written from its own
    // process. The seed leaves one invoice, I-1.
    const auto invoices = [&install] { return install.Store().ListInvoices().RowCount(); };
    // C-1 owes 20 of its April invoice; C-2 owes nothing. One line an invoice, then the total.
    const QStringList lines = {"I-2 C-1 Greenway: 30.00 + 20.00 past due = 50.00",
                               "I-3 C-2 Greenway: 45.50 + 0.00 past due = 45.50"};

    Run run = runCli({"--home", install.Folder(), "bill", "--date", date, "--dry-run"});
    QCOMPARE(run.exitCode, 0);
    // New charges are 30.00 + 45.50 = 75.50, and the 20.00 that C-1 still owes brings the total to
    // 95.50.
    QCOMPARE(run.out.split('\n', Qt::SkipEmptyParts),
             lines + QStringList{"Nothing was written (--dry-run): 2 invoices, new charges 75.50; with amounts past due, "
                                 "95.50 (dated " + date + ")."});
    QCOMPARE(invoices(), 1);

    // Exactly the accounts named, or all but those left out.
    run = runCli({"--home", install.Folder(), "bill", "--date", date, "--dry-run", "--account", "C-2"});
    QCOMPARE(run.exitCode, 0);
    // A dry run reserves no numbers. C-2 gets I-2 here because it is the only account chosen,
    // though it gets I-3 when both are billed.
    QCOMPARE(run.out.split('\n', Qt::SkipEmptyParts).value(0), QStringLiteral("I-2 C-2 Greenway: 45.50 + 0.00 past due = 45.50"));
    run = runCli({"--home", install.Folder(), "bill", "--date", date, "--dry-run", "--exclude", "C-1"});
    QCOMPARE(run.exitCode, 0);
    // One line for C-2 and the closing total.
    QCOMPARE(run.out.split('\n', Qt::SkipEmptyParts).size(), 2);
    // This is a real run, not a dry one. The unknown C-9 has to stop it as a whole: C-1 is not
    // billed either, as the count of 1 below shows.
    run = runCli({"--home", install.Folder(), "bill", "--date", date, "--account", "C-1,C-9"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("no account C-9"), qPrintable(run.err));
    QCOMPARE(invoices(), 1);

    // The schedule is stored as "Weekly", so this also shows that case is ignored. The real run
    // has to print the very lines the first dry run announced.
    run = runCli({"--home", install.Folder(), "bill", "--date", date, "--schedule", "weekly"});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out.split('\n', Qt::SkipEmptyParts),
             lines + QStringList{"Written: 2 invoices, new charges 75.50; with amounts past due, 95.50 (dated " + date + ")."});
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    QCOMPARE(invoices(), 3);
    RecordSet balance = install.Store().GetAccountBalance("C-1");
    // The 20 still owed plus the new charge of 30. The past due amount printed on the new invoice
    // must not be added to the account a second time.
    QCOMPARE(balance.Field("AcctBalance").toDouble(), 50.0);

    // The month is billed: a second run finds nothing to bill and says so.
    run = runCli({"--home", install.Folder(), "bill", "--date", date});
    QCOMPARE(run.exitCode, 1);
    // The first seven characters of the ISO date are the year and month, as in 2026-05: an account
    // is billed by the month, not by the day.
    QVERIFY2(run.err.contains("no account to invoice for " + date.left(7)), qPrintable(run.err));
    QCOMPARE(invoices(), 3);
    // Named on purpose, a billed account is still not billed twice.
    run = runCli({"--home", install.Folder(), "bill", "--date", date, "--account", "C-1"});
    QCOMPARE(run.exitCode, 1);
    // The reason goes to standard output although the run ends with 1, so this looks at run.out
    // where the other refusals are looked up in run.err.
    QVERIFY2(run.out.contains("1 account was invoiced in this month already and was left out: C-1."), qPrintable(run.out));
    QCOMPARE(invoices(), 3);

    // The new statements, one per page, from the command line too: by their numbers, or
    // every invoice of the run's date.
    QTemporaryDir out;
    run = runCli({"--home", install.Folder(), "report", "statements", "--id", "I-2,I-3", "--pdf", out.filePath("s.pdf")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(QFileInfo(out.filePath("s.pdf")).size() > 0);
    run = runCli({"--home", install.Folder(), "export", "statements", "--date", date, "--csv", out.filePath("s.csv")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.startsWith("Exported 2 rows"), qPrintable(run.out));
    // Numbers and a date are two ways to choose the invoices. Given together they count as wrong
    // usage, even though I-2 does have this date.
    run = runCli({"--home", install.Folder(), "report", "statements", "--date", date, "--id", "I-2", "--pdf",
                  out.filePath("t.pdf")});
    QCOMPARE(run.exitCode, 2);
}

void TestCli::homeFromEnvironment()
{
    TestInstall install;
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With this entry the environment is normally no longer equal to the system's, so runCli()
    // passes it on as it stands.
    env.insert("TURFWISE_HOME", install.Folder());
    Run run = runCli({"check"}, env);
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains(QDir::toNativeSeparators(install.Folder())));

    // Without TURFWISE_HOME: ~/Turfwise.
    env.remove("TURFWISE_HOME");
    // HOME points to an empty folder, so the default place has no database. The run has to end
    // with 1, and the message shows which folder was tried, without reading the home of whoever
    // runs the test.
    env.insert("HOME", home.path());
    run = runCli({"check"}, env);
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QDir::toNativeSeparators(home.path() + "/Turfwise")), qPrintable(run.err));
}

void TestCli::exportsReadBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("firstValue");
    // The apostrophe in front is the guard the export adds to text that a spreadsheet would run as
    // a formula.
    QTest::newRow("customers") << "customers" << 2 << "Last Name" << "'" + kHostile;
    QTest::newRow("employees") << "employees" << 1 << "Date Of Birth" << "1990-05-06";
    QTest::newRow("equipment") << "equipment" << 1 << "Cost" << "899.00";
    QTest::newRow("invoices") << "invoices" << 1 << "Invoice Amount" << "30.00";
    // The balance after the payment, 30 less 10.
    QTest::newRow("payments") << "payments" << 1 << "Acct Balance" << "20.00";
}

void TestCli::exportsReadBack()
{
    QFETCH(QString, name);
    QFETCH(int, rows);
    QFETCH(QString, caption);
    QFETCH(QString, firstValue);
    TestInstall install;
    seed(install.Store());
    QTemporaryDir out;
    // A relative file name is taken from the folder the command was given in.
    QDir::setCurrent(out.path());
    const Run run = runCli({"--home", install.Folder(), "export", name, "--csv", name + ".csv"});
    QCOMPARE(run.exitCode, 0);
    QString error;
    const auto table = Exchange::ReadCsv(QDir(out.path()).filePath(name + ".csv"), &error);
    QVERIFY2(table, qPrintable(error));
    // Compares the whole header, so a column that is missing, added or moved fails here and not
    // just the one looked at below.
    QCOMPARE(table->header, Exchange::CaptionsOf(*Exchange::RecordKindNamed(name)));
    QCOMPARE(table->rows.size(), rows);
    QCOMPARE(table->rows.first().value(table->header.indexOf(caption)), firstValue);
    // Column 2 holds the last name. Taking the guard off must give back the exact text that was
    // stored, or a file exported and read in again would change the names.
    if (name == "customers")
        QCOMPARE(Exchange::UnguardText(table->rows.first().value(2)), kHostile);
}

void TestCli::reportPdf_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("text");   // found in the PDF's text
    QTest::newRow("accounts, titled by the business") << QStringList{"report", "accounts"} << "Quillmoor Lawns";
    QTest::newRow("accounts") << QStringList{"report", "accounts"} << "45.50";
    QTest::newRow("invoice") << QStringList{"report", "invoice", "--id", "I-1"} << "Greenway";
    // The start date of C-2 in the form this report prints it, which differs from the ISO dates of
    // the CSV files.
    QTest::newRow("customer") << QStringList{"report", "customer", "--id", "C-2"} << "March 02,2026";
    QTest::newRow("employee") << QStringList{"report", "employee", "--id", "E-1"} << "Reyes";
    QTest::newRow("equipment") << QStringList{"report", "equipment", "--id", "EQ-1"} << "Mower";
    // The report command also accepts this longer name.
    QTest::newRow("by report name") << QStringList{"report", "rptEquipInventory"} << "Mower";
    QTest::newRow("statement") << QStringList{"report", "statement", "--id", "C-1"} << "Statement of Account";
    QTest::newRow("statement's lines") << QStringList{"report", "statement", "--id", "C-1"} << "Payment received";
    // C-1 is weekly from Sunday, March 1st; C-2 weekly from the Monday after.
    QTest::newRow("day: the date") << QStringList{"report", "day", "--date", "2026-03-08"}
                                   << "Sunday, March 8, 2026";
    QTest::newRow("day: the account due") << QStringList{"report", "day", "--date", "2026-03-08"} << "C-1";
    // Both seeded accounts are weekly, so none is left for the group of other schedules.
    QTest::newRow("day: the other schedules") << QStringList{"report", "day", "--date", "2026-03-08"}
                                              << "0 accounts with other schedules";
    // The equipment is due on August 1, and the report is for August 3.
    QTest::newRow("day: the equipment due") << QStringList{"report", "day", "--date", "2026-08-03"}
                                            << "2 days overdue";
}

void TestCli::reportPdf()
{
    QFETCH(QStringList, args);
    QFETCH(QString, text);
    TestInstall install;
    seed(install.Store());
    QTemporaryDir out;
    const QString pdf = QDir(out.path()).filePath("report.pdf");
    // No display and no platform chosen: the command line draws offscreen by itself.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("QT_QPA_PLATFORM");
    env.remove("DISPLAY");
    env.remove("WAYLAND_DISPLAY");
    // Has to be removed here, because runCli() leaves an environment that differs from the
    // system's as it is.
    env.remove("TURFWISE_HOME");
    const Run run = runCli(QStringList{"--home", install.Folder()} + args + QStringList{"--pdf", pdf}, env);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // PDF files begin with these five characters. This check and the exit code need no outside
    // tool, so they come before the point where the test may be skipped.
    QVERIFY(file.read(5) == "%PDF-");
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        QSKIP("pdftotext is not installed");
    QProcess p;
    // The "-" makes pdftotext write the text to standard output instead of a file.
    p.start(pdftotext, {pdf, "-"});
    QVERIFY(p.waitForFinished(60000));
    const QString content = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(content.contains(text), qPrintable(content));
}

void TestCli::reportCsv_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("firstCaption");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("value");     // as written in the file
    // The row numbers count from 0 and leave out the header, so row 1 is C-2 with its fee of
    // 45.50.
    QTest::newRow("accounts: amounts as numbers") << QStringList{"accounts"} << "Acct ID" << 2 << "Fee" << 1 << "45.50";
    QTest::newRow("accounts: texts guarded") << QStringList{"accounts"} << "Acct ID" << 2 << "Customer / Company" << 0
                                             << "Greenway";
    // Both accounts fall in the same group. Looking at the second row shows that the group is
    // repeated on each row and not written just once above them.
    QTest::newRow("schedules: the group a column") << QStringList{"schedules"} << "Schedule" << 2 << "Schedule" << 1
                                                   << "Weekly";
    QTest::newRow("inventory") << QStringList{"inventory"} << "Equip ID" << 1 << "Cost" << 0 << "899.00";
    QTest::newRow("maintenance: the group a column") << QStringList{"maintenance"} << "Schedule" << 1 << "Cost" << 0
                                                     << "899.00";
    QTest::newRow("invoice: dates as ISO") << QStringList{"invoice", "--id", "I-1"} << "Invoice No." << 1
                                           << "Invoice Date" << 0 << "2026-04-01";
    QTest::newRow("invoice: amounts") << QStringList{"invoice", "--id", "I-1"} << "Invoice No." << 1 << "Invoice Amount"
                                      << 0 << "30.00";
    QTest::newRow("invoice: whole numbers as they are") << QStringList{"invoice", "--id", "I-1"} << "Invoice No." << 1
                                                        << "Terms (days)" << 0 << "30";
    QTest::newRow("customer: in the datasheet's order") << QStringList{"customer", "--id", "C-2"} << "Customer" << 1
                                                        << "Start Date" << 0 << "2026-03-02";
    // A caption that comes twice gets a number the second time, so that the columns can be told
    // apart by name. No telephone is seeded, so the value is empty.
    QTest::newRow("customer: a caption printed twice kept apart") << QStringList{"customer", "--id", "C-2"}
                                                                  << "Customer" << 1 << "Telephone 2" << 0 << "";
    // The null QString() means that the first caption is not checked, see reportCsv().
    QTest::newRow("employee") << QStringList{"employee", "--id", "E-1"} << QString() << 1 << "Birth Date" << 0
                              << "1990-05-06";
    QTest::newRow("equipment datasheet") << QStringList{"equipment", "--id", "EQ-1"} << QString() << 1
                                         << "Date Accquired" << 0 << "2025-02-01";
    // Row 0 is the invoice and row 1 the payment, where the running balance has gone from 30.00 to
    // 20.00. The records explain the whole balance here, so no line is brought forward.
    QTest::newRow("statement: one row a line") << QStringList{"statement", "--id", "C-1"} << "LawnID" << 2 << "Balance"
                                               << 1 << "20.00";
    QTest::newRow("day: the employee first") << QStringList{"day", "--date", "2026-03-08"} << "Assigned To" << 1
                                             << "Assigned To" << 0 << "Bob";
    QTest::newRow("day: the fee") << QStringList{"day", "--date", "2026-03-08"} << "Assigned To" << 1 << "Fee" << 0
                                  << "30.00";
}

void TestCli::reportCsv()
{
    QFETCH(QStringList, args);
    QFETCH(QString, firstCaption);
    QFETCH(int, rows);
    QFETCH(QString, caption);
    QFETCH(int, row);
    QFETCH(QString, value);
    TestInstall install;
    seed(install.Store());
    QTemporaryDir out;
    const QString csv = QDir(out.path()).filePath("report.csv");
    const Run run = runCli(QStringList{"--home", install.Folder(), "export"} + args + QStringList{"--csv", csv});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QString error;
    const auto table = Exchange::ReadCsv(csv, &error);
    QVERIFY2(table, qPrintable(error));
    if (!firstCaption.isEmpty())
        QCOMPARE(table->header.first(), firstCaption);
    // The rows of the data: no totals, no page furniture.
    QCOMPARE(table->rows.size(), rows);
    const int column = int(table->header.indexOf(caption));
    // indexOf() gives -1 for a caption that isn't there. Stopping here prints the captions that
    // are, where the comparison below would show just an empty value.
    QVERIFY2(column >= 0, qPrintable(table->header.join(" | ")));
    QCOMPARE(table->rows.at(row).value(column), value);
    // Guards against a column of totals in these reports. The aging report does have one and is
    // therefore tested on its own.
    QVERIFY(!table->header.contains("Total"));
}

// The aging is worked out as of the day the command runs.
void TestCli::agingPdfAndCsv()
{
    TestInstall install;
    seed(install.Store());
    const QDate today = QDate::currentDate();
    InvoiceFields inv{};
    inv[Inv::LawnID] = "C-2";
    inv[Inv::Company] = "Greenway";
    inv[Inv::InvoiceID] = "I-2";
    // With the 30 days' terms the seeded invoice shows, one dated 75 days ago is 45 days past due,
    // so its 60 belongs under 31-60. The invoice from 10 days ago is still within its terms, and
    // its 40 is current.
    QVERIFY_STORED(install.Store().AddInvoice(inv, {60, 0, 60, 0, 0}, today.addDays(-75)));
    inv[Inv::InvoiceID] = "I-3";
    // The 60 given here is the amount carried over from I-2, and 100 is the sum. The aging must
    // not count it again: the expected total is 100, not 160.
    QVERIFY_STORED(install.Store().AddInvoice(inv, {40, 60, 100, 0, 0}, today.addDays(-10)));
    const QString database = install.Path("lawn/turfwise.twd");
    // With nothing owed, C-1 has to drop out of the report altogether. The next line sets C-2 to
    // the amounts its two invoices add up to.
    execRaw(database, "UPDATE tblMain SET AcctBalance = 0 WHERE LawnID = 'C-1'");
    execRaw(database, "UPDATE tblMain SET PastDueAmount = 60, AcctBalance = 100 WHERE LawnID = 'C-2'");
    QTemporaryDir out;

    const QString csv = QDir(out.path()).filePath("aging.csv");
    Run run = runCli({"--home", install.Folder(), "export", "aging", "--csv", csv});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains("Exported 1 row of the aging report"), qPrintable(run.out));
    QString error;
    const auto table = Exchange::ReadCsv(csv, &error);
    QVERIFY2(table, qPrintable(error));
    QCOMPARE(table->header, (QStringList{"Acct ID", "Customer / Company", "Current", "1-30", "31-60", "61-90",
                                         "Over 90", "Total"}));
    QCOMPARE(table->rows.size(), 1);
    // The two ages of debt, 40.00 and 60.00, each sit in their own column and together make the
    // total.
    QCOMPARE(table->rows.at(0), (QStringList{"C-2", "Greenway", "40.00", "0.00", "60.00", "0.00", "0.00", "100.00"}));

    const QString pdf = QDir(out.path()).filePath("aging.pdf");
    run = runCli({"--home", install.Folder(), "report", "aging", "--pdf", pdf});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QFile file(pdf);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(5) == "%PDF-");
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (pdftotext.isEmpty())
        QSKIP("pdftotext is not installed");
    QProcess p;
    // The -layout option keeps the cells of a table row on one line. simplified() below then
    // shrinks the gaps between them to single spaces, so that the row can be looked for as one
    // string.
    p.start(pdftotext, {"-layout", pdf, "-"});
    QVERIFY(p.waitForFinished(60000));
    const QString content = QString::fromUtf8(p.readAllStandardOutput()).simplified();
    QVERIFY2(content.contains("Accounts Receivable Aging"), qPrintable(content));
    QVERIFY2(content.contains("C-2 Greenway 40.00 0.00 60.00 0.00 0.00 100.00"), qPrintable(content));
    QVERIFY2(!content.contains("C-1 "), qPrintable(content));

    // The aging takes no record.
    QCOMPARE(runCli({"--home", install.Folder(), "report", "aging", "--id", "C-2", "--pdf", pdf}).exitCode, 2);
}

void TestCli::backupListAndRestore()
{
    TestInstall install;
    seed(install.Store());
    const QString db = install.Path("lawn/turfwise.twd");
    Run run = runCli({"--home", install.Folder(), "backup"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QDir backups(install.Path("DataBackup"));
    // A backup leaves two files: a copy under the plain name and one with a date in its name. The
    // pattern below, with its hyphen, matches the dated one alone.
    QVERIFY(backups.exists("turfwise.twd"));
    const QStringList dated = backups.entryList({"turfwise-*.twd"}, QDir::Files);
    QCOMPARE(dated.size(), 1);

    run = runCli({"--home", install.Folder(), "backups"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains(dated.first()), qPrintable(run.out));
    // The counts are those of the seed, which shows that the listing opens the copy and reads it,
    // not just its file name.
    QVERIFY2(run.out.contains("2 accounts, 1 invoices, 1 payments, 1 equipment, 1 employees\tsound"), qPrintable(run.out));

    // A mistake after the backup, undone by restoring it.
    execRaw(db, "DELETE FROM tblMain WHERE LawnID = 'C-2'");
    // The test's own store stands for a running copy of the program, which a restore
    // waits for: it is closed first.
    modGlobal::ReleaseStore();
    run = runCli({"--home", install.Folder(), "restore", backups.filePath(dated.first())});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains("Restored "), qPrintable(run.out));
    {
        // The count is read over a fresh connection, since the store was released above. The block
        // closes it before removeDatabase(), as in execRaw().
        QSqlDatabase c = QSqlDatabase::addDatabase("QSQLITE", "cli-count");
        c.setDatabaseName(db);
        QVERIFY(c.open());
        QSqlQuery q("SELECT COUNT(*) FROM tblMain", c);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);
    }
    QSqlDatabase::removeDatabase("cli-count");
    // The database that was replaced was kept as a dated copy first.
    QCOMPARE(backups.entryList({"turfwise-*.twd"}, QDir::Files).size(), 2);
}

void TestCli::restoreRefusesWhatIsNotADatabase()
{
    TestInstall install;
    seed(install.Store());
    const QString db = install.Path("lawn/turfwise.twd");
    QFile before(db);
    // The bytes are kept and the file closed again, so that the same QFile can be opened once more
    // after the run and read from the start.
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    before.close();
    QTemporaryDir out;
    QFile junk(out.path() + "/junk.twd");
    QVERIFY(junk.open(QIODevice::WriteOnly));
    // A file of some size without the header that SQLite files start with, so it is the content
    // that gives it away and not an empty file.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    const Run run = runCli({"--home", install.Folder(), "restore", junk.fileName()});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.startsWith("turfwise-cli: ") && run.err.contains("was not restored: "), qPrintable(run.err));
    QVERIFY(before.open(QIODevice::ReadOnly));
    QCOMPARE(before.readAll(), bytes);
}

void TestCli::historyLines()
{
    TestInstall install;
    seed(install.Store());
    // A second payment posted by mistake and voided, and a balance raised by hand.
    QVERIFY(install.Store().AddPayment("C-1", 5, QDate(2026, 4, 9)));
    RecordSet payments = install.Store().ListPayments("C-1");
    // The list starts on the first payment, so one step leads to the second, the one to be voided.
    payments.MoveNext();
    // Voiding takes the 5 back out of the balance, which is then 20 again before the next line
    // raises it to 32.50.
    QVERIFY(install.Store().VoidPayment(payments.Field("PaymentID").toLongLong(), QDate(2026, 4, 10)));
    execRaw(install.Path("lawn/turfwise.twd"), "UPDATE tblMain SET AcctBalance = 32.5 WHERE LawnID = 'C-1'");

    Run run = runCli({"--home", install.Folder(), "history", "C-1"});
    QCOMPARE(run.exitCode, 0);
    // The records explain 30.00 less 10.00, so 32.50 - 20.00 = 12.50 has to be brought forward.
    // From there the balance runs 12.50, 42.50, 32.50, and the voided payment is listed without
    // changing it. The empty last entry comes from the line break at the end of the output, which
    // split() keeps here.
    QCOMPARE(run.out.split('\n'),
             (QStringList{"Account C-1: past due 20.00, balance 32.50",
                          "The invoices and payments on record do not account for the whole balance: 12.50 is "
                          "brought forward on the first line.",
                          "2026-04-01\t\tBalance brought forward\t\t\t12.50",
                          "2026-04-01\tI-1\tInvoice\t30.00\t\t42.50",
                          "2026-04-08\tPayment 1\tPayment received\t\t10.00\t32.50",
                          "2026-04-09\tPayment 2\tVOID: payment of 5.00, voided 4/10/2026\t\t\t32.50",
                          ""}));
    QVERIFY(run.err.isEmpty());

    QTemporaryDir out;
    const QString csv = QDir(out.path()).filePath("history.csv");
    run = runCli({"--home", install.Folder(), "history", "C-1", "--csv", csv});
    QCOMPARE(run.exitCode, 0);
    // The four lines are the amount brought forward, the invoice, the payment and the voided
    // payment. The two heading lines of the printed form are not part of the file.
    QVERIFY2(run.out.startsWith("Wrote 4 lines of the history of C-1 to "), qPrintable(run.out));
    QString error;
    const auto table = Exchange::ReadCsv(csv, &error);
    QVERIFY2(table, qPrintable(error));
    QCOMPARE(table->header, (QStringList{"Date", "Reference", "Description", "Charge", "Payment", "Balance"}));
    QCOMPARE(table->rows.size(), 4);
    QCOMPARE(table->rows.at(1), (QStringList{"2026-04-01", "I-1", "Invoice", "30.00", "", "42.50"}));
    QCOMPARE(table->rows.at(2).value(4), QStringLiteral("10.00"));
}

void TestCli::olderFileReadForHistory()
{
    // A file as the version before voided payments left it: no VoidDate, version 1.
    TestInstall install;
    seed(install.Store());
    const QString file = install.Path("lawn/turfwise.twd");
    QTemporaryDir out;
    const QStringList home{"--home", install.Folder()};
    for (const QStringList &args : {QStringList{"report", "statement", "--id", "C-1", "--pdf", out.filePath("s.pdf")},
                                    QStringList{"export", "payments", "--csv", out.filePath("p.csv")},
                                    QStringList{"export", "statement", "--id", "C-1", "--csv", out.filePath("s.csv")},
                                    QStringList{"history", "C-1"}}) {
        // The file is set back before each command, because the command before it has brought it
        // up to date. The steps rely on that: dropping VoidDate fails, and with it the test, if
        // the previous run did not put the column back.
        execRaw(file, "ALTER TABLE twPayments DROP COLUMN VoidDate");
        execRaw(file, "DROP INDEX IF EXISTS twMainByStart");
        // SQLite keeps user_version in the file for the program's own use. It has to be set back
        // along with the column, so that the number agrees with the columns the table has.
        execRaw(file, "PRAGMA user_version = 1");
        const Run run = runCli(home + args);
        QVERIFY2(run.exitCode == 0, qPrintable(args.join(' ') + ": " + run.err));
    }
    QString error;
    const auto payments = Exchange::ReadCsv(out.filePath("p.csv"), &error);
    QVERIFY2(payments, qPrintable(error));
    // Every column of every version since, in the order they came.
    QVERIFY(payments->header.contains(QStringLiteral("Void Date")));
    QCOMPARE(payments->header.last(), QStringLiteral("Deposit"));
}

void TestCli::checkFindsProblems()
{
    TestInstall install;
    seed(install.Store());
    const QString db = install.Path("lawn/turfwise.twd");
    // Leaves the invoice pointing to an account that isn't there.
    execRaw(db, "UPDATE tblInvoice SET LawnID = 'C-77' WHERE InvoiceID = 'I-1'");
    // SQLite stores text even in a column meant for numbers when it can't be converted, so a file
    // can really hold this.
    execRaw(db, "UPDATE tblMain SET AcctBalance = 'lots' WHERE LawnID = 'C-2'");
    // A balance never set counts as 0, not as a problem.
    execRaw(db, "UPDATE tblMain SET PastDueAmount = NULL WHERE LawnID = 'C-1'");
    const Run run = runCli({"--home", install.Folder(), "check"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("Invoice I-1 belongs to account C-77, which does not exist."), qPrintable(run.err));
    QVERIFY2(run.err.contains("Account C-2: AcctBalance is not a number (lots)."), qPrintable(run.err));
    // The exact count shows that the NULL amount was not reported, nor anything else the changes
    // above might have upset.
    QVERIFY2(run.err.contains("has 2 problems."), qPrintable(run.err));
}

void TestCli::checkRefusesAFileThatIsNotADatabase()
{
    QTemporaryDir other;
    // The junk is placed where the program looks for its database, so the run gets past the search
    // for an installation and has to fail on the content.
    QDir().mkpath(other.path() + "/lawn");
    QFile junk(other.path() + "/lawn/turfwise.twd");
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    const Run run = runCli({"--home", other.path(), "check"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("cannot"), qPrintable(run.err));
    // Nor is it changed.
    QVERIFY(junk.open(QIODevice::ReadOnly));
    // Opening a file that isn't a database must not replace it or start a new one in its place.
    QCOMPARE(junk.readAll(), QByteArray(4096, 'x'));
}

void TestCli::installerCopiesTheCommandLine()
{
    QTemporaryDir build;
    // Creates the folders on the way to the file as well. The small files stand for a build: their
    // content is what gets compared after the copy.
    auto writeFile = [](const QString &path, const QByteArray &content) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
    };
    const QString program = build.path() + "/turfwise";
    writeFile(program, "program");
    writeFile(build.path() + "/assets/images/turfwise.png", "icon");

    // Without a command line built, the setup installs the program alone.
    QTemporaryDir target;
    // The Installer gets the path of the program and of the assets, but none for the command line.
    // It has to find turfwise-cli beside the program.
    Installer installer(program, build.path() + "/assets");
    QVERIFY2(installer.Install(target.path()), qPrintable(installer.Error()));
    QVERIFY(!QFile::exists(target.path() + "/turfwise-cli"));

    // The same Installer object runs again into the same folder, so this also covers installing
    // over an earlier installation.
    writeFile(build.path() + "/turfwise-cli", "command line");
    QVERIFY2(installer.Install(target.path()), qPrintable(installer.Error()));
    QFile cli(target.path() + "/turfwise-cli");
    QVERIFY(cli.open(QIODevice::ReadOnly));
    QCOMPARE(cli.readAll(), QByteArray("command line"));
    // writeFile() creates an ordinary file without the right to execute, so the Installer has to
    // set it; copying the permissions would not be enough.
    QVERIFY(cli.permissions().testFlag(QFileDevice::ExeOwner));
    QVERIFY(installer.Log().join('\n').contains("Installed the command line"));
}

// The class with Q_OBJECT is declared in a source file and not in a header, which is why the
// output of moc for it has to be included at the end, after the class.
TURFWISE_TEST_MAIN(TestCli)
#include "tst_cli.moc"
