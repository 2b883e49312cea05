/*
 * Runs the command-line program as a child process and checks its exit code, its output and the
 * payments it leaves behind. Each test makes its own TestInstall, fills it through Seed, hands its
 * folder to the child with --home, and then counts payments through the parent's own store object.
 * In the cases here the child ends with 0 when it accepts the work, 1 when it refuses the data and
 * 2 when the command line itself is malformed. Dates that must be accepted are worked out from
 * today, so the cases don't go stale as the calendar moves.
 */
#include "support/StoreChecks.h"
#include "store/RecordStore.h"
#include "support/TestInstall.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run {
    // Stays -1 when the child did not start, ran out of time or crashed, so such a run can't match
    // an expected 0, 1 or 2.
    int exitCode = -1;
    QString out;
    QString err;
};

// Blocks until the child ends and collects both streams afterwards. On failure it returns the
// default Run, with empty texts.
Run runCli(const QStringList &args)
{
#ifdef TURFWISE_CLI_PROGRAM
    // The child gets a copy of the environment without these two variables, so values set in the
    // shell that runs the tests can't reach it. The parent's environment is unchanged.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("TURFWISE_HOME");
    env.remove("TURFWISE_KILL_AT");
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TURFWISE_CLI_PROGRAM), args);
    Run run;
    // waitForFinished is also false when the program can't be started. After the two minutes are
    // up, the destructor of p kills a child that is still running.
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = p.exitCode();
    run.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
#else
    // Without the program there is nothing to start; initTestCase skips the tests before they
    // could get here.
    Q_UNUSED(args);
    return {};
#endif
}

// Read once at start, so seeded data, arguments and expected texts share one date. kFirstInvoice
// is computed from it and must stay below it, because constants in one source file are initialised
// in order.
const QDate kToday = QDate::currentDate();
const QDate kFirstInvoice = kToday.addDays(-60);

// Gives YYYY-MM-DD, the only form the --date cases expect to be accepted.
QString Day(const QDate &date)
{
    return date.toString(Qt::ISODate);
}

// C-1 "Greenway" owes 100 from an invoice of kFirstInvoice; C-2 and C-3 are both
// "Twin Oaks" and owe nothing.
void Seed(RecordStore &store)
{
    // One array is refilled for the three customers, so Company carries over from C-2 to C-3. That
    // is what gives two accounts the same name.
    AccountFields a{};
    a[Acct::LawnID] = "C-1";
    a[Acct::Company] = "Greenway";
    // A failed QVERIFY returns from Seed alone; the calling test is marked failed but runs on.
    QVERIFY(store.AddCustomer(a, 30, kFirstInvoice));
    a[Acct::Company] = "Twin Oaks";
    a[Acct::LawnID] = "C-2";
    QVERIFY(store.AddCustomer(a, 30, kFirstInvoice));
    a[Acct::LawnID] = "C-3";
    QVERIFY(store.AddCustomer(a, 30, kFirstInvoice));
    InvoiceFields inv{};
    inv[Inv::InvoiceID] = "I-1";
    inv[Inv::LawnID] = "C-1";
    QVERIFY_STORED(store.AddInvoice(inv, {100, 0, 100, 0, 0}, kFirstInvoice));
}

// Counts over the three seeded accounts only. An account added to Seed has to be added here too,
// or its payments go unnoticed.
int Payments(RecordStore &store)
{
    int n = 0;
    for (const char *id : {"C-1", "C-2", "C-3"})
        n += store.ListPayments(QLatin1String(id)).RowCount();
    return n;
}

// Compares bytes, not characters, so a short write is caught. The file is closed when f goes out
// of scope, so the child finds it complete.
bool Write(const QString &file, const QString &text)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(text.toUtf8()) == text.toUtf8().size();
}

} // namespace

// Qt Test runs the private slots in the order declared, and calls each test once per row of the
// _data slot that shares its name.
class TestPaymentsCli : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void payChecksAsTheWindowChecks_data();
    void payChecksAsTheWindowChecks();
    void importRefusesTheWholeFile_data();
    void importRefusesTheWholeFile();
    void importDryRunThenDeposit();
};

void TestPaymentsCli::initTestCase()
{
#ifndef TURFWISE_CLI_PROGRAM
    // A skip in initTestCase skips every test of the class.
    QSKIP("turfwise-cli is not built in this tree");
#endif
}

void TestPaymentsCli::payChecksAsTheWindowChecks_data()
{
    // args is what follows "pay"; said is a fragment looked for in the output stream on exit code
    // 0 and in the error stream otherwise.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("said");
    // 100.00 owed less 55.00 leaves the 45.00 in the expected text.
    QTest::newRow("a cheque received last week")
        << QStringList{"C-1", "55.00", "--date", Day(kToday.addDays(-7)), "--ref", "1043", "--memo", "for May"} << 0
        << QStringLiteral("Recorded 55.00 from C-1 (Check 1043) received %1: past due 45.00, balance 45.00").arg(Day(kToday.addDays(-7)));
    // The name must resolve to C-1, and without --date the payment counts as received today.
    QTest::newRow("cash today, by name") << QStringList{"Greenway", "20", "--method", "cash"} << 0
                                         << QStringLiteral("Recorded 20.00 from C-1 (Cash) received %1").arg(Day(kToday));
    // Paying more than is owed is accepted: the program remarks on the credit, and the payment is
    // still recorded.
    QTest::newRow("more than is owed leaves a credit") << QStringList{"C-1", "150"} << 0
                                                        << QStringLiteral("C-1 owes 100.00; the payment of 150.00 leaves a credit");
    QTest::newRow("received tomorrow") << QStringList{"C-1", "55", "--date", Day(kToday.addDays(1))} << 1
                                       << QStringLiteral("The date received is after today");
    QTest::newRow("before the first invoice") << QStringList{"C-1", "55", "--date", Day(kFirstInvoice.addDays(-1))} << 1
                                              << QStringLiteral("The date received is before the account's first invoice");
    QTest::newRow("a method not on the list") << QStringList{"C-1", "55", "--method", "IOU"} << 1
                                              << QStringLiteral("The method 'IOU' is not one of");
    // 31 characters, one more than the limit.
    QTest::newRow("a reference too long") << QStringList{"C-1", "55", "--ref", QString(31, u'9')} << 1
                                          << QStringLiteral("longer than 30 characters");
    QTest::newRow("no such account") << QStringList{"C-9", "55"} << 1 << QStringLiteral("No account C-9");
    // C-2 and C-3 share this name, so the program must refuse rather than pick one.
    QTest::newRow("a name two accounts have") << QStringList{"Twin Oaks", "55"} << 1
                                              << QStringLiteral("More than one account is named Twin Oaks");
    QTest::newRow("nothing received") << QStringList{"C-1", "0"} << 1 << QStringLiteral("Incorrect amount 0");
    // From here on the command line itself is wrong, so the exit code is 2 instead of 1.
    QTest::newRow("no amount") << QStringList{"C-1"} << 2 << QStringLiteral("pay takes ACCOUNT and AMOUNT");
    QTest::newRow("a date as the locale writes it") << QStringList{"C-1", "5", "--date", "12/1/2026"} << 2
                                                    << QStringLiteral("--date takes a date as YYYY-MM-DD");
    QTest::newRow("an option of another command") << QStringList{"C-1", "5", "--dry-run"} << 2
                                                  << QStringLiteral("unknown option --dry-run");
}

void TestPaymentsCli::payChecksAsTheWindowChecks()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, said);
    TestInstall install;
    Seed(install.Store());
    const Run run = runCli(QStringList{"--home", install.Folder(), "pay"} + args);
    QCOMPARE(run.exitCode, exitCode);
    QVERIFY2((exitCode == 0 ? run.out : run.err).contains(said), qPrintable(run.out + run.err));
    // An exit code alone doesn't prove what was stored: an accepted payment must leave one record
    // and a refused one none.
    QCOMPARE(Payments(install.Store()), exitCode == 0 ? 1 : 0);
}

void TestPaymentsCli::importRefusesTheWholeFile_data()
{
    QTest::addColumn<QString>("badRow");    // the third row of the file
    // Row numbers in the messages count the heading line as row 1, so the third payment is row 4.
    QTest::addColumn<QString>("said");
    const QString today = Day(kToday);
    QTest::newRow("no such account") << "C-9,10.00," + today + ",Check,1" << "row 4: No account C-9";
    QTest::newRow("a name two accounts have") << "Twin Oaks,10.00," + today + ",Check,1"
                                              << "row 4: More than one account is named Twin Oaks";
    QTest::newRow("no amount") << "C-2,," + today + ",Check,1" << "row 4: Amount is missing";
    QTest::newRow("a negative amount") << "C-2,-10.00," + today + ",Check,1" << "row 4: Incorrect amount -10.00";
    QTest::newRow("no date") << "C-2,10.00,,Check,1" << "row 4: Date is missing";
    QTest::newRow("not a date") << "C-2,10.00,31/31/2026,Check,1" << "row 4: Incorrect date 31/31/2026";
    QTest::newRow("received tomorrow") << "C-2,10.00," + Day(kToday.addDays(1)) + ",Check,1"
                                       << "row 4: The date received is after today";
    // Uses C-1 because it is the only seeded account with an invoice to be earlier than.
    QTest::newRow("before the first invoice") << "C-1,10.00," + Day(kFirstInvoice.addDays(-1)) + ",Check,1"
                                              << "row 4: The date received is before the account's first invoice";
    QTest::newRow("a method not on the list") << "C-2,10.00," + today + ",Wampum,1" << "row 4: The method 'Wampum'";
    QTest::newRow("a reference too long") << "C-2,10.00," + today + ",Check," + QString(31, u'1')
                                          << "row 4: The reference is longer than 30 characters";
}

void TestPaymentsCli::importRefusesTheWholeFile()
{
    QFETCH(QString, badRow);
    QFETCH(QString, said);
    TestInstall install;
    Seed(install.Store());
    QTemporaryDir dir;
    const QString file = dir.filePath("bank.csv");
    const QString today = Day(kToday);
    // The first two payments are valid on purpose: they show that one bad row keeps the good ones
    // out as well.
    QVERIFY(Write(file, "Account,Amount,Date,Method,Reference\n"
                        "C-1,40.00," + today + ",Check,1043\n"
                        "C-2,15.50," + today + ",Bank Transfer,TRF-9\n" + badRow + "\n"));
    // The dry run and the real run must refuse alike. Both can use one install because neither may
    // record anything.
    for (const QStringList &extra : {QStringList{"--dry-run"}, QStringList{}}) {
        const Run run = runCli(QStringList{"--home", install.Folder(), "import", "payments", file} + extra);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(said), qPrintable(run.err));
        QVERIFY2(run.err.contains("1 of the 3 rows are refused; nothing was recorded"), qPrintable(run.err));
        QCOMPARE(Payments(install.Store()), 0);
    }
}

void TestPaymentsCli::importDryRunThenDeposit()
{
    TestInstall install;
    Seed(install.Store());
    QTemporaryDir dir;
    const QString file = dir.filePath("bank.csv");
    const QString lastWeek = Day(kToday.addDays(-7));
    // Columns in any order and case; one the program does not know.
    QVERIFY(Write(file, "date,ACCOUNT,Amount,Method,Reference,Memo,Branch\n" + lastWeek + ",C-1,40.00,Check,1043,May,Main\n"
                        + lastWeek + ",C-1,70.00,Check,1044,,Main\n" + Day(kToday) + ",C-2,15.50,Bank Transfer,TRF-9,,North\n"));
    Run run = runCli({"--home", install.Folder(), "import", "payments", file, "--dry-run"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.err.contains("column 'Branch' is not known; skipped"), qPrintable(run.err));
    // The second cheque is more than the first leaves owing.
    QVERIFY2(run.out.contains("C-1 owes 60.00; the payment of 70.00 leaves a credit"), qPrintable(run.out));
    // The cheques add up to 40.00 + 70.00 = 110.00, and the transfer of 15.50 brings the total to
    // 125.50.
    QVERIFY2(run.out.contains("Nothing was written (--dry-run): 3 payments, 125.50 (Check 2: 110.00; Bank Transfer 1: 15.50)"),
             qPrintable(run.out));
    // The dry run must leave the store untouched, or the real run below would not record deposit 1
    // with three payments.
    QCOMPARE(Payments(install.Store()), 0);

    run = runCli({"--home", install.Folder(), "import", "payments", file});
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.out.contains("Recorded deposit 1: 3 payments, 125.50"), qPrintable(run.out));
    QCOMPARE(Payments(install.Store()), 3);
    RecordSet c1 = install.Store().ListPayments("C-1");
    // Reads the row the set stands on when returned, which must be the cheque 1043, the first C-1
    // row of the file.
    QCOMPARE(c1.Field("ReceivedDate").toDate(), kToday.addDays(-7));
    QCOMPARE(c1.Text("Reference"), QStringLiteral("1043"));
    QCOMPARE(c1.Text("Memo"), QStringLiteral("May"));
    QCOMPARE(c1.Field("DepositID").toLongLong(), qint64(1));
    // 100 owed less 40 and 70 gives -10: a credit is a negative balance.
    QCOMPARE(install.Store().GetAccountBalance("C-1").Field("AcctBalance").toDouble(), -10.0);

    // The deposit's slip and the payments received, as every report: a PDF and a CSV.
    run = runCli({"--home", install.Folder(), "report", "deposit", "--id", "1", "--pdf", dir.filePath("slip.pdf")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY(QFileInfo(dir.filePath("slip.pdf")).size() > 0);
    // The payments lie on the first and last day of the range, so all 3 rows appear only if both
    // ends are included.
    run = runCli({"--home", install.Folder(), "export", "received", "--date", lastWeek + ".." + Day(kToday), "--csv",
                  dir.filePath("received.csv")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.startsWith("Exported 3 rows of the received report"), qPrintable(run.out));
    // A range that can't be read is a usage error, 2; the well-formed request below for a deposit
    // that doesn't exist is a refusal, 1.
    run = runCli({"--home", install.Folder(), "export", "received", "--date", "last week", "--csv", dir.filePath("x.csv")});
    QCOMPARE(run.exitCode, 2);
    run = runCli({"--home", install.Folder(), "report", "deposit", "--id", "7", "--pdf", dir.filePath("none.pdf")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("There is no deposit 7."), qPrintable(run.err));
}

// The class is declared in a .cpp, so moc's output has to be included after it.
TURFWISE_TEST_MAIN(TestPaymentsCli)
#include "tst_payments_cli.moc"
