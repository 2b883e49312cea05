/*
 * Runs the same work against a file database and a PostgreSQL database and requires the same
 * outcome from both. Named scripts of store operations are logged step by step, then the logs and
 * the resulting records are compared as text. Further tests copy records between the engines,
 * drive the command line program, cut connections, hold locks from a second connection and start
 * several processes at once. Tests make their own databases and folders, so they do not depend on
 * one another. Hooks and environment variables act on the whole process, which is why a test that
 * sets one also clears it.
 */
#include "support/StoreChecks.h"
#include "ServerKit.h"
#include "support/TestServer.h"

#include "reports/DataReport.h"
#include "reports/ReportLayouts.h"
#include "store/Database.h"
#include "store/ListPages.h"
#include "store/RecordStore.h"
#include "store/HoursBook.h"
#include "store/VisitBook.h"
#include "store/Dialect.h"
#include "exchange/StoreCheck.h"
#include "store/StoreConnection.h"
#include "store/StoreCopy.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <array>
#include <atomic>
#include <QTest>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSet>
#include <QThread>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <thread>

using namespace ServerKit;

namespace {

using Script = std::function<void(RecordStore &, QStringList &)>;

// A fixed day keeps the scripts' records the same on whatever day the tests run. Tests that
// compare with what the command line does today use the current date instead.
const QDate kDay(2026, 4, 15);

// Logs what an operation answered: done or the kind of failure, the identifier it used,
// whether it gave a reason. The engines' own words may differ; what kind of failure may not.
void note(QStringList &log, RecordStore &s, const char *what, const StoreResult &result)
{
    // Indexed by the number of the result's kind, so the texts must stand in the order of that
    // enumeration. A new kind needs its text here at the same position.
    static const char *const kinds[] = {"done", "refused", "not found", "busy", "connection lost", "unknown", "failed"};
    // Only the presence of a reason is logged, not its words, since SQLite and PostgreSQL word the
    // same refusal differently and the logs are compared literally.
    log << QStringLiteral("%1 -> %2 %3 %4")
               .arg(QLatin1String(what))
               .arg(QLatin1String(kinds[int(result.Kind())]))
               .arg(s.IssuedIdentifier())
               .arg(result.Reason().isEmpty() ? QStringLiteral("") : QStringLiteral("(reason given)"));
}
// Expects s and log in scope. The operation runs while note's arguments are evaluated, so the
// identifier note then asks the store for is the one this step used. The call's own source text
// heads the line, which lets a differing line name its step.
#define STEP(expr) note(log, s, #expr, (expr))

// The amount asked is derived and the rest given: amounts(20, 40, 40) asks for 60, made of a
// charge of 20 and 40 past due, and says that the window saw a balance of 40. Passing a seen value
// that no longer holds plays a window left open too long.
InvoiceAmounts amounts(double charge, double pastDue, double seen)
{
    InvoiceAmounts a{};
    a[Inv::CurrentCharge] = charge;
    a[Inv::PastDueAmount] = pastDue;
    a[Inv::InvoiceAmount] = charge + pastDue;
    a[Inv::AcctBalance] = seen;
    return a;
}

// A test that runs once on an installation's file and once on one that names the server.
void BothEngines()
{
    // Tests using these rows fetch onServer and ask for the test server only when it is true, so
    // the file row does not depend on one.
    QTest::addColumn<bool>("onServer");
    QTest::newRow("file") << false;
    QTest::newRow("server") << true;
}

// The update has nine fields where the add has ten. The first eight match by index, the add's
// field 8 ("TWF-1") has no place in an update, and field 9 ("555-0100") moves down to 8.
ProfileUpdateFields profileUpdate(const QString &business)
{
    ProfileUpdateFields f;
    const ProfileAddFields a = Profile(business);
    for (int i = 0; i < 8; ++i)
        f[size_t(i)] = a[size_t(i)];
    f[8] = a[9];
    return f;
}

// A fresh file database in a folder of its own.
struct FileStore {
    FileStore()
    {
        // This is the place where StoreLocation::ForInstallFolder looks for the database, so dir
        // can also serve as an installation folder. Tests rely on that when they pass dir.path()
        // to the command line program.
        file = QDir(dir.path()).filePath(QStringLiteral("lawn/turfwise.twd"));
        QString error;
        // If the database cannot be made, store stays null. Tests that use it directly check it
        // first.
        if (Database::Create(file, &error))
            store = RecordStore::Open(file);
    }
    // Declared first and so destroyed last: the store closes its file before the folder is
    // removed.
    QTemporaryDir dir;
    QString file;
    std::unique_ptr<RecordStore> store;
};

// The operations run on both engines, by name. The table is built at the first call and ordered by
// name. Tests fetch a script with at(), which throws on a name that is not there. A script may run
// on a store that already holds another script's records, so its steps need not all succeed; what
// counts is that both engines answer alike.
std::map<QString, Script> &scripts()
{
    static std::map<QString, Script> table = {
        {"accounts", [](RecordStore &s, QStringList &log) {
             // The names mix upper and lower case, so a list that orders by bytes on one engine
             // and ignores case on the other comes out differently.
             STEP(s.AddCustomer(Account("C-1", "Alpha"), 40, kDay));
             STEP(s.AddCustomer(Account("C-2", "beta"), 35.5, kDay));
             // C-10 beside C-2 separates number order from text order, where C-10 would come
             // first. The null date must come back as null and not as some earliest day.
             STEP(s.AddCustomer(Account("C-10", "Gamma"), 0, QDate()));
             STEP(s.AddCustomer(Account("C-3", "delta"), 12.25, kDay.addDays(-400)));
             // Three identifiers that are not C- followed by a plain number. The snapshot asks for
             // the last customer number afterwards, so both engines must take the same view of
             // what counts as a number.
             STEP(s.AddCustomer(Account("C-abc", "Odd"), 1, kDay));
             STEP(s.AddCustomer(Account("C-12x", "Odder"), 1, kDay));
             STEP(s.AddCustomer(Account("X-5", "Other prefix"), 1, kDay));
             AccountFields changed = Account("C-2", "Beta Renamed");
             changed[Acct::Notes] = QStringLiteral("moved");
             STEP(s.UpdateCustomer(changed, 99.99, kDay.addDays(3)));
             // No account C-99 exists. SQL itself reports no error for an update that matches no
             // row, so the store has to notice this on both engines.
             STEP(s.UpdateCustomer(Account("C-99", "Nobody"), 1, kDay));
             STEP(s.DeleteCustomer("C-3"));
             // The same delete again, now without a record to find: the answer must be of the same
             // kind on both engines.
             STEP(s.DeleteCustomer("C-3"));
         }},
        {"invoices and payments", [](RecordStore &s, QStringList &log) {
             STEP(s.AddBusinessProfile(Profile("Green Acres"), 30));
             STEP(s.AddCustomer(Account("C-1", "Alpha"), 40, kDay));
             STEP(s.AddCustomer(Account("C-2", "Beta"), 40, kDay));
             PaymentRule::Outcome saved;
             STEP(s.AddInvoice(Invoice("I-1", "C-1"), amounts(40, 0, 0), kDay, &saved));
             log << QStringLiteral("saved %1 %2").arg(saved.pastDue).arg(saved.balance);
             // Leaves 24.50 of the 40 charged. The next invoice still carries the 40 its window
             // saw, so the figures the store returns show how it settles the difference.
             STEP(s.AddPayment("C-1", 15.5, kDay, &saved));
             log << QStringLiteral("saved %1 %2").arg(saved.pastDue).arg(saved.balance);
             // A window that saw the balance before that payment.
             STEP(s.AddInvoice(Invoice("I-2", "C-1"), amounts(20, 40, 40), kDay.addDays(30), &saved));
             log << QStringLiteral("saved %1 %2").arg(saved.pastDue).arg(saved.balance);
             // Added as doubles, three times 0.1 is 0.30000000000000004. The snapshot prints
             // balances with 17 digits, so a drift on one engine alone would show.
             for (int i = 0; i < 3; ++i)
                 STEP(s.AddPayment("C-1", 0.1, kDay.addDays(31)));
             // More than the account owes, as C-2 has no invoice yet. After it come a payment of
             // nothing, a negative one and one for an unknown account, to compare how each is
             // answered.
             STEP(s.AddPayment("C-2", 100, kDay));
             STEP(s.AddPayment("C-2", 0, kDay));
             STEP(s.AddPayment("C-2", -5, kDay));
             STEP(s.AddPayment("C-404", 5, kDay));
             STEP(s.AddInvoice(Invoice("I-3", "C-404"), amounts(5, 0, 0), kDay));
             // I-3 is proposed three times: for an unknown account, with a charge of ten million
             // million, and with a third decimal place. The log shows which of them each engine
             // accepts and under what identifier.
             STEP(s.AddInvoice(Invoice("I-3", "C-2"), amounts(1e13, 0, 0), kDay));
             STEP(s.AddInvoice(Invoice("I-3", "C-2"), amounts(12.345, 0, -100), kDay));
             STEP(s.DeleteInvoice("I-1"));
             STEP(s.DeleteInvoice("I-1"));
             // The account goes before its invoice does, so the last step shows whether I-3 can
             // still be found once its account is deleted.
             STEP(s.DeleteCustomer("C-2"));
             STEP(s.DeleteInvoice("I-3"));
         }},
        {"employees", [](RecordStore &s, QStringList &log) {
             // The 29th of February exists only in leap years, 1980 among them, so a date that is
             // rebuilt wrongly on the way would change or become null.
             STEP(s.AddEmployee(Employee("E-1", "Jones"), 15.75, QDate(1980, 2, 29)));
             // The apostrophe would end a quoted SQL text if the name were pasted into a statement
             // instead of being passed as a value.
             STEP(s.AddEmployee(Employee("E-2", "O'Brien"), 0, QDate()));
             STEP(s.AddEmployees({{Employee("E-3", "Ng"), 20, kDay}, {Employee("E-4", "Quist"), 21, kDay}}));
             // The callback answers true after the first record and false after the second, which
             // stops the run at 2. The snapshot then shows whether both engines kept the same
             // employees from it.
             STEP(s.AddEmployees({{Employee("E-5", "Kept"), 20, kDay}, {Employee("E-6", "Back"), 21, kDay}},
                                 [](int done) { return done < 2; }));
             EmployeeFields changed = Employee("E-2", "O'Brien-Smith");
             changed[Emp::SSN] = QStringLiteral("123-45-6789");
             STEP(s.UpdateEmployee(changed, 18.5, QDate(1990, 1, 1)));
             STEP(s.UpdateEmployee(Employee("E-40", "Nobody"), 1, kDay));
             STEP(s.DeleteEmployee("E-1"));
             STEP(s.DeleteEmployee("E-1"));
         }},
        {"equipment", [](RecordStore &s, QStringList &log) {
             STEP(s.AddEquipment(Equipment("EQ-1", "Toro"), {kDay, kDay.addMonths(1), {}}, 2499.99));
             STEP(s.AddEquipment(Equipment("EQ-2", "Stihl"), {QDate(), QDate(), {}}, 0));
             // Dates on either side of the present century's start and far ahead, with the
             // smallest amount that two decimals can hold.
             STEP(s.AddEquipment(Equipment("EQ-10", "Honda"), {QDate(1999, 12, 31), QDate(2099, 1, 1), {}}, 0.01));
             STEP(s.UpdateEquipment(Equipment("EQ-2", "Echo"), {kDay, QDate(), {}}, 300));
             STEP(s.UpdateEquipment(Equipment("EQ-9", "None"), {kDay, QDate(), {}}, 300));
             STEP(s.DeleteMaintenanceRecord("EQ-1"));
             STEP(s.DeleteEquipment("EQ-10"));
             STEP(s.DeleteEquipment("EQ-10"));
             // Two difficulties in one step: an identifier already held and a price that is not a
             // number. Both engines must settle them the same way.
             STEP(s.AddEquipment(Equipment("EQ-2", "Taken"), {kDay, QDate(), {}}, std::nan("")));
         }},
        {"profile", [](RecordStore &s, QStringList &log) {
             // Runs before a profile exists, so the update has no row to change.
             STEP(s.UpdateBusinessProfile(profileUpdate("Nothing yet"), 10));
             // Quotes, a backslash, a percent sign, $1 and a question mark all mean something in
             // SQL or as placeholders. They have to arrive as plain text.
             STEP(s.AddBusinessProfile(Profile("Green \"Acres\" \\ 100% $1 ?"), 30));
             STEP(s.AddBusinessProfile(Profile("Second"), 15));
             // The last character lies outside the basic plane: two UTF-16 units in a QString,
             // four bytes in UTF-8.
             STEP(s.UpdateBusinessProfile(profileUpdate("Gr\u00fcne Wiesen \u2014 \U0001F331"), 45));
         }},
        {"identifiers", [](RecordStore &s, QStringList &log) {
             // After the two deletes the highest record is C-5, while C-7 has already been issued.
             // The next number taken therefore tells whether an engine counts from the records or
             // from what it has handed out.
             for (int i = 1; i <= 7; ++i)
                 STEP(s.AddCustomer(Account(QStringLiteral("C-%1").arg(i), "Numbered"), 1, kDay));
             STEP(s.DeleteCustomer("C-7"));
             STEP(s.DeleteCustomer("C-6"));
             // Proposed identifiers already held by a record: the next after the highest.
             STEP(s.AddCustomer(Account("C-3", "Late"), 1, kDay));
             // The same collision for the other three kinds of record, each of which has its own
             // prefix and numbering.
             STEP(s.AddInvoice(Invoice("I-1", "C-1"), amounts(5, 0, 0), kDay));
             STEP(s.AddInvoice(Invoice("I-1", "C-1"), amounts(5, 5, 5), kDay));
             STEP(s.AddEmployee(Employee("E-1", "One"), 1, kDay));
             STEP(s.AddEmployee(Employee("E-1", "Again"), 1, kDay));
             STEP(s.AddEquipment(Equipment("EQ-1", "One"), {kDay, kDay, {}}, 1));
             STEP(s.AddEquipment(Equipment("EQ-1", "Again"), {kDay, kDay, {}}, 1));
             // Both entries of one call propose C-20, so the second collides with a record added
             // in the same call and not with one stored earlier.
             STEP(s.AddCustomers({{Account("C-20", "Bulk"), 1, kDay}, {Account("C-20", "Bulk twin"), 1, kDay}}));
             // Not of the usual form: kept as given, so a second one is refused.
             STEP(s.AddCustomer(Account("LEGACY-1", "Legacy"), 1, kDay));
             STEP(s.AddCustomer(Account("LEGACY-1", "Legacy"), 1, kDay));
         }},
        {"billing run and voids", [](RecordStore &s, QStringList &log) {
             STEP(s.AddCustomer(Account("C-1", "Alpha"), 40, kDay));
             STEP(s.AddCustomer(Account("C-2", "Beta"), 55, kDay));
             STEP(s.AddInvoice(Invoice("I-1", "C-1"), amounts(40, 0, 0), kDay.addMonths(-1)));
             std::vector<RecordStore::NewInvoice> run;
             // An empty identifier proposes none and leaves the number to the store, while the
             // next entry proposes I-99. The lists of issued and skipped invoices are logged to
             // compare both cases.
             run.push_back({Invoice(QString(), "C-1"), amounts(40, 40, 40), kDay});
             run.push_back({Invoice("I-99", "C-2"), amounts(55, 0, 0), kDay});
             RecordStore::RunOutcome issued;
             STEP(s.AddInvoices(run, {}, &issued));
             log << issued.issued.join(QLatin1Char(',')) << issued.skipped.join(QLatin1Char(','));
             // C-404 does not exist, so the run now has an entry without an account. It is tried
             // once in full and once with a callback that stops after the first invoice.
             run.push_back({Invoice(QString(), "C-404"), amounts(1, 0, 0), kDay});
             STEP(s.AddInvoices(run));
             STEP(s.AddInvoices(run, [](int done) { return done < 1; }));
             STEP(s.AddPayment("C-1", 30, kDay.addDays(2)));
             STEP(s.AddPayment("C-2", 55, kDay.addDays(3)));
             // The payment's number is read back from the first column instead of being assumed.
             // Without payments it is -1, and the steps below then ask for a payment that cannot
             // be found.
             const RecordSet payments = s.ListPayments("C-1");
             const qint64 first = payments.RowCount() ? payments.Rows().first().first().toLongLong() : -1;
             PaymentRule::Outcome saved;
             STEP(s.VoidPayment(first, kDay.addDays(4), &saved));
             log << QStringLiteral("saved %1 %2").arg(saved.pastDue).arg(saved.balance);
             // The same payment again, then a number far beyond those issued, then the following
             // payment with a null date. Together with the first void these cover a good request
             // and three doubtful ones.
             STEP(s.VoidPayment(first, kDay.addDays(5)));
             STEP(s.VoidPayment(123456, kDay));
             STEP(s.VoidPayment(first + 1, QDate()));
         }},
        {"amounts and texts", [](RecordStore &s, QStringList &log) {
             // Written to break out of a quoted text. The snapshot must show it unchanged, with
             // the table still there. The fee has a third decimal, to compare the rounding.
             STEP(s.AddCustomer(Account("C-1", "O'Brien \"&\" Sons; DROP TABLE tblMain; --"), 1234567.891, kDay));
             // A null company instead of an empty one, a fee whose double is a hair above 0.3, and
             // an early date.
             STEP(s.AddCustomer(Account("C-2", QString()), 0.1 + 0.2, QDate(1900, 1, 1)));
             STEP(s.AddCustomer(Account("C-3", QStringLiteral("tab\there\nnew line")), -12.005, kDay));
             // A text of 300 characters together with a fee that is not a number. The next step
             // proposes C-4 again with an infinite fee; neither value has a cents form.
             STEP(s.AddCustomer(Account("C-4", QString(300, QLatin1Char('x'))), std::nan(""), kDay));
             STEP(s.AddCustomer(Account("C-4", "Infinite"), INFINITY, kDay));
             STEP(s.AddInvoice(Invoice("I-1", "C-2"), amounts(0.1, 0.2, 0), kDay));
             STEP(s.AddPayment("C-2", 0.3, kDay));
             // The second amount has two digits fewer before the point, so the pair compares how
             // large a payment each engine takes.
             STEP(s.AddPayment("C-1", 9999999999999.99, kDay));
             STEP(s.AddPayment("C-1", 99999999999.99, kDay));
         }},
    };
    return table;
}

// Sums of cents per account, for the writers' check.
qint64 cents(double amount)
{
    // Rounds, because a decimal amount times 100 may fall just short: 0.29 * 100 is
    // 28.999999999999996, which a plain cast would turn into 28. Adding whole cents afterwards is
    // exact, so totals can be compared with ==.
    return qint64(std::llround(amount * 100));
}

} // namespace

// Qt Test runs the private slots in the order declared here, and a slot ending in _data supplies
// the rows for the slot of the same name before it runs. Tests with an onServer column run once
// for each engine. A test leaves at its first failed check, so whatever must be undone in the
// process is undone before the checks or by a guard.
class TestServer_ : public QObject
{
    Q_OBJECT
private slots:
    void aWaitForAnotherIsShownAndCanBeStopped_data();
    void aWaitForAnotherIsShownAndCanBeStopped();
    void aLostAnswerIsSettled_data();
    void aLostAnswerIsSettled();
    void operationsGiveTheSameResultsOnBothEngines_data();
    void operationsGiveTheSameResultsOnBothEngines();
    void identifierProposedTwiceIsTakenOnce_data();
    void identifierProposedTwiceIsTakenOnce();
    void migrateBothWaysKeepsEveryRow();
    void migrateRefusesANonEmptyServerAndAnExistingFile();
    void migrateCopiesExactlyOrRefuses();
    void migrateFromTheCommandLine();
    void serverSettingsAreRead_data();
    void serverSettingsAreRead();
    void unreachableServerGivesItsReason();
    void aServiceNameIsEnough();
    void reportRowsAgreeOnBothEngines();
    void aPaymentBetweenTheStatementsQueriesIsNotSeen_data();
    void aPaymentBetweenTheStatementsQueriesIsNotSeen();
    void theCommandLineReadsTheServerDirectly();
    void aConnectionThatReadsCannotWrite_data();
    void aConnectionThatReadsCannotWrite();
    void aStoreOutlivesARestartedServer();
    void sessionsAreNamed();
    void rightsAreNamed();
    void twoStartsOnAnOldSchemaLiftItOnce();
    void aConnectionCutAtCommitIsFoundNotSaved();
    void anotherComputersLockIsWaitedFor_data();
    void anotherComputersLockIsWaitedFor();
    void fourWritersAtOnce_data();
    void fourWritersAtOnce();
    void depositsAtOnceCountEveryPayment_data();
    void depositsAtOnceCountEveryPayment();
    void billingRunsAtOnceBillEachAccountOnce_data();
    void billingRunsAtOnceBillEachAccountOnce();
    void perVisitRunsAtOnceBillEachVisitOnce_data();
    void perVisitRunsAtOnceBillEachVisitOnce();
};

// Takes the rows from the table itself, so a script added there is compared without a change here.
void TestServer_::operationsGiveTheSameResultsOnBothEngines_data()
{
    QTest::addColumn<QString>("script");
    for (const auto &[name, script] : scripts())
        QTest::newRow(qPrintable(name)) << name;
}

// Plays one script on a new database of either engine, then appends a snapshot of what each store
// holds. The log catches a step that answered differently, the snapshot one that answered alike
// but stored something else.
void TestServer_::operationsGiveTheSameResultsOnBothEngines()
{
    QFETCH(QString, script);
    TestServer::Database server;
    REQUIRE_TEST_SERVER(server);
    FileStore file;
    QVERIFY(file.store);
    RecordStore::OpenError error;
    std::unique_ptr<RecordStore> onServer = RecordStore::Open(server.Location(), &error);
    QVERIFY2(onServer, qPrintable(error.description));

    QStringList fileLog;
    QStringList serverLog;
    scripts().at(script)(*file.store, fileLog);
    scripts().at(script)(*onServer, serverLog);
    fileLog << Snapshot(*file.store);
    serverLog << Snapshot(*onServer);
    // The file's own results are those the store tests check; here they must agree.
    QVERIFY(fileLog.join(QLatin1Char('\n')).contains(QLatin1String("-> done")));
    // Goes only as far as the shorter list, so that the first differing line is reported with its
    // text. The sizes are compared last, where they catch lines that only one side has.
    for (int i = 0; i < std::min(fileLog.size(), serverLog.size()); ++i)
        QCOMPARE(serverLog.at(i), fileLog.at(i));
    QCOMPARE(serverLog.size(), fileLog.size());
}

void TestServer_::identifierProposedTwiceIsTakenOnce_data()
{
    QTest::addColumn<bool>("onServer");
    QTest::newRow("file") << false;
    QTest::newRow("server") << true;
}

void TestServer_::identifierProposedTwiceIsTakenOnce()
{
    // Two computers opened the add window at the same moment and both propose C-1 and I-1.
    QFETCH(bool, onServer);
    TestServer::Database server;
    FileStore file;
    // The file's location is the default and is replaced for the server row, so the rest of the
    // test is the same for both.
    StoreLocation where = StoreLocation::OfFile(file.file);
    if (onServer) {
        REQUIRE_TEST_SERVER(server);
        where = server.Location();
    }
    // Both stores are open before either adds anything, as with two computers. The second one
    // cannot have learnt of C-1 by opening later.
    std::unique_ptr<RecordStore> first = RecordStore::Open(where);
    std::unique_ptr<RecordStore> second = RecordStore::Open(where);
    QVERIFY(first && second);
    QVERIFY_STORED(first->AddCustomer(Account("C-1", "First"), 1, kDay));
    QCOMPARE(first->IssuedIdentifier(), QStringLiteral("C-1"));
    // The proposal is only a wish: with C-1 taken the store issues C-2, and IssuedIdentifier tells
    // the caller which number the record really got.
    QVERIFY_STORED(second->AddCustomer(Account("C-1", "Second"), 1, kDay));
    QCOMPARE(second->IssuedIdentifier(), QStringLiteral("C-2"));
    QVERIFY(first->AddInvoice(Invoice("I-1", "C-1"), amounts(10, 0, 0), kDay));
    // Here the account is C-2 while the proposed invoice number is taken. Only the invoice's
    // number may change, which the last check confirms by the LawnID of the second row.
    QVERIFY(second->AddInvoice(Invoice("I-1", "C-2"), amounts(20, 0, 0), kDay));
    QCOMPARE(second->IssuedIdentifier(), QStringLiteral("I-2"));

    const RecordSet accounts = first->ListCustomers();
    QCOMPARE(accounts.RowCount(), 2);
    QCOMPARE(accounts.Rows().at(1).at(accounts.ColumnIndex("Company")).toString(), QStringLiteral("Second"));
    const RecordSet invoices = first->ListInvoices();
    QCOMPARE(invoices.RowCount(), 2);
    QCOMPARE(invoices.Rows().at(1).at(invoices.ColumnIndex("LawnID")).toString(), QStringLiteral("C-2"));
}

// Lists the file's rows as text, copies the file to the server and the server to a new file, and
// expects the same list at each stop. Rows includes the store's own tables, so the issued numbers
// and the payments are compared along with the records.
void TestServer_::migrateBothWaysKeepsEveryRow()
{
    TestServer::Database server;
    REQUIRE_TEST_SERVER(server);
    FileStore file;
    QVERIFY(file.store);
    QStringList log;
    // The scripts run one after another on the same file, so later ones meet identifiers already
    // held. That gives the copy a mixed set of records to carry.
    for (const char *name : {"invoices and payments", "employees", "equipment", "identifiers"})
        scripts().at(QString::fromLatin1(name))(*file.store, log);
    QVERIFY(file.store->AddCustomer(Account("C-30", "Gone"), 1, kDay));
    QVERIFY(file.store->DeleteCustomer("C-30"));   // its number stays issued
    // Closes the file, so that the listing and the copy read it with no other connection open.
    file.store.reset();

    const StoreLocation fileAt = StoreLocation::OfFile(file.file);
    QString error;
    const QStringList before = Rows(fileAt, &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // Makes sure there is a payment history to carry; comparing two lists without one would say
    // little.
    QVERIFY(before.filter(QStringLiteral("twPayments:")).size() >= 5);
    // The number stays at 30 although C-30 was deleted. It can therefore not be worked out from
    // the accounts, and the copy has to carry it.
    QVERIFY(before.contains(QStringLiteral("twIdentifiers: Kind=C-, HighestNumber=30")));

    QVERIFY2(StoreCopy::Copy(fileAt, server.Location(), &error), qPrintable(error));
    QCOMPARE(Rows(server.Location()), before);

    const QString back = QDir(file.dir.path()).filePath(QStringLiteral("back.twd"));
    QVERIFY2(StoreCopy::Copy(server.Location(), StoreLocation::OfFile(back), &error), qPrintable(error));
    QCOMPARE(Rows(StoreLocation::OfFile(back)), before);
    // Takes away reading and writing for the owner, which Qt reports under both Owner and User.
    // Nothing may remain, so a copied file is closed to the group and to others.
    QCOMPARE(QFile::permissions(back) & ~(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::Permissions());

    // The server goes on where the file left off: numbers and the payment history.
    std::unique_ptr<RecordStore> onServer = RecordStore::Open(server.Location());
    QVERIFY(onServer);
    QCOMPARE(onServer->GetLastCustomerNumber().Field(0).toLongLong(), 30);
    QVERIFY_STORED(onServer->AddPayment("C-1", 1, kDay));
    const RecordSet payments = onServer->ListPayments("C-1");
    // The next line looks at the row before the last one, so there must be two.
    QVERIFY(payments.RowCount() >= 2);
    // The copied payments brought their numbers with them. The server has to continue above them,
    // or a new payment would get a number that is already used or sorts before older ones.
    QVERIFY(payments.Rows().last().at(0).toLongLong() > payments.Rows().at(payments.RowCount() - 2).at(0).toLongLong());
}

// Tries both directions onto a target that already holds something and compares the target before
// and after, since a refusal that had written part of the copy would be worse than none.
void TestServer_::migrateRefusesANonEmptyServerAndAnExistingFile()
{
    TestServer::Database server;
    REQUIRE_TEST_SERVER(server);
    FileStore file;
    QVERIFY(file.store->AddCustomer(Account("C-1", "One"), 1, kDay));
    file.store.reset();
    QString error;
    bool empty = false;
    QVERIFY2(StoreCopy::IsEmpty(server.Location(), &empty, &error), qPrintable(error));
    // A database without records counts as empty, even before a store has been opened on it here.
    QVERIFY(empty);
    {
        // The block closes this store before the copy is tried. One employee and no account is
        // enough to make the server not empty.
        std::unique_ptr<RecordStore> onServer = RecordStore::Open(server.Location());
        QVERIFY(onServer && onServer->AddEmployee(Employee("E-1", "Already"), 1, kDay));
    }
    QVERIFY(StoreCopy::IsEmpty(server.Location(), &empty, &error));
    QVERIFY(!empty);
    const QStringList serverBefore = Rows(server.Location());
    QVERIFY(!StoreCopy::Copy(StoreLocation::OfFile(file.file), server.Location(), &error));
    QVERIFY2(error.contains(QLatin1String("not empty")), qPrintable(error));
    QCOMPARE(Rows(server.Location()), serverBefore);

    // Compared byte by byte instead of row by row, so that even a rewrite leaving the same records
    // would show.
    const QByteArray fileBefore = [&] { QFile f(file.file); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    QVERIFY(!StoreCopy::Copy(server.Location(), StoreLocation::OfFile(file.file), &error));
    QVERIFY2(error.contains(QLatin1String("already exists")), qPrintable(error));
    QFile f(file.file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), fileBefore);
}

// Amounts a file edited elsewhere may hold, which the server would keep otherwise, are
// listed and refuse the copy; the check tells the same values.
void TestServer_::migrateCopiesExactlyOrRefuses()
{
    TestServer::Database server;
    REQUIRE_TEST_SERVER(server);
    FileStore file;
    for (const char *id : {"C-1", "C-2", "C-3", "C-4"})
        QVERIFY(file.store->AddCustomer(Account(id, "Edited"), 10, kDay));
    file.store.reset();
    {
        // Edits the file through a plain SQLite connection, past the store's own methods, to get
        // values into Fee that another program might have left there.
        QSqlDatabase raw = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw-edit"));
        raw.setDatabaseName(file.file);
        QVERIFY(raw.open());
        QSqlQuery q(raw);
        // C-1 gets a third decimal, C-2 half a cent and C-3 a text, which SQLite lets a number
        // column hold. C-4 gets 25.1, a valid amount that must pass.
        QVERIFY(q.exec(QStringLiteral("UPDATE tblMain SET Fee = 12.345 WHERE LawnID = 'C-1'")));
        QVERIFY(q.exec(QStringLiteral("UPDATE tblMain SET Fee = 0.005 WHERE LawnID = 'C-2'")));
        QVERIFY(q.exec(QStringLiteral("UPDATE tblMain SET Fee = 'abc' WHERE LawnID = 'C-3'")));
        QVERIFY(q.exec(QStringLiteral("UPDATE tblMain SET Fee = 25.1 WHERE LawnID = 'C-4'")));
        // The query and the connection have to be done with before removeDatabase, which is why
        // they live in a block of their own.
        q.finish();
        raw.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw-edit"));
    const QStringList expected = {QStringLiteral("Account C-3: Fee is not a number (abc)."),
                                  QStringLiteral("Account C-1: Fee has more than two decimals (12.345)."),
                                  QStringLiteral("Account C-2: Fee has more than two decimals (0.005).")};
    QString error;
    QVERIFY(!StoreCopy::Copy(StoreLocation::OfFile(file.file), server.Location(), &error));
    for (const QString &line : expected)
        QVERIFY2(error.contains(line), qPrintable(error));
    // 25.1 has no exact binary form, so a test for two decimals that was too strict would list it.
    // The message must leave C-4 out.
    QVERIFY2(!error.contains(QLatin1String("C-4")), qPrintable(error));
    bool empty = false;
    // All amounts are judged before anything is kept: after the refusal the server is as empty as
    // before, although C-4 could have been copied.
    QVERIFY(StoreCopy::IsEmpty(server.Location(), &empty, &error));
    QVERIFY(empty);

    const std::optional<QStringList> problems = Exchange::CheckStore(file.file, &error);
    QVERIFY2(problems, qPrintable(error));
    for (const QString &line : expected)
        QVERIFY2(problems->contains(line), qPrintable(problems->join(QLatin1Char('|'))));
}

// Follows an installation that moves from its file to a server, using the program as a user would:
// the move, the move back, then import, bill, export, report, history, check, backup and restore.
// Exit code 0 means done, 1 refused and 2 a command that says too little.
void TestServer_::migrateFromTheCommandLine()
{
    TestServer::Database server;
    REQUIRE_TEST_SERVER(server);
    FileStore file;
    QStringList log;
    scripts().at(QStringLiteral("invoices and payments"))(*file.store, log);
    file.store.reset();
    const QString home = file.dir.path();
    // The folder now holds both the database file and settings that name the server.
    // ForInstallFolder goes by the settings, so the file has to be addressed by its path from here
    // on.
    QVERIFY(server.WriteInto(home));
    const QStringList before = Rows(StoreLocation::OfFile(file.file));

    // Runs the program to its end, for at most two minutes, and returns its exit code. The working
    // folder is home, so a command without --home finds the installation there. Messages from both
    // output channels are joined in out, as the checks do not care which one carried them.
    auto cli = [&](const QStringList &args, QString *out) {
        QProcess p;
        p.setWorkingDirectory(home);
        p.start(QStringLiteral(TW_CLI), args);
        p.waitForFinished(120000);
        *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitCode();
    };
    QString out;
    // From the installation folder's file to the server its settings name.
    QCOMPARE(cli({QStringLiteral("--home"), home, QStringLiteral("migrate"), QStringLiteral("--to-server")}, &out), 0);
    QCOMPARE(Rows(server.Location()), before);
    // A second run finds the server in use and changes nothing.
    QCOMPARE(cli({QStringLiteral("--home"), home, QStringLiteral("migrate"), QStringLiteral("--to-server")}, &out), 1);
    QVERIFY2(out.contains(QLatin1String("not empty")), qPrintable(out));
    // Back to a new file, the installation folder taken from the current folder.
    const QString copy = QDir(home).filePath(QStringLiteral("copy.twd"));
    QCOMPARE(cli({QStringLiteral("migrate"), QStringLiteral("--to-file"), copy}, &out), 0);
    QCOMPARE(Rows(StoreLocation::OfFile(copy)), before);
    // The same target again: the file now exists, so the copy is refused. The next command names
    // no direction at all.
    QCOMPARE(cli({QStringLiteral("migrate"), QStringLiteral("--to-file"), copy}, &out), 1);
    QCOMPARE(cli({QStringLiteral("migrate")}, &out), 2);
    // An import goes to the server, its Assigned To checked against the server's employees.
    {
        std::unique_ptr<RecordStore> staff = RecordStore::Open(server.Location());
        // Employee makes the full name "Bo Jones", which the import line below names as Assigned
        // To. The file left in the folder has no such employee, so the import succeeds only if it
        // asks the server.
        QVERIFY(staff && staff->AddEmployee(Employee("E-1", "Jones"), 1, kDay));
        QFile csv(QDir(home).filePath(QStringLiteral("in.csv")));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write("Last Name,First Name,Address,City,State,Zip,Phone,Fee,Schedule,Assigned To,Start Date\r\n"
                  "Imported,Ivy,1 Oak,Springfield,IL,62701,555,25,Weekly,Bo Jones,2026-01-05\r\n");
    }
    QCOMPARE(cli({QStringLiteral("--home"), home, QStringLiteral("import"), QStringLiteral("customers"),
                  QDir(home).filePath(QStringLiteral("in.csv"))}, &out), 0);
    std::unique_ptr<RecordStore> onServer = RecordStore::Open(server.Location());
    QVERIFY(onServer);
    const RecordSet accounts = onServer->ListCustomers();
    QCOMPARE(accounts.RowCount(), 2);   // the one the file held, and the new one
    QCOMPARE(accounts.Rows().last().at(accounts.ColumnIndex("LName")).toString(), QStringLiteral("Imported"));
    // So does a billing run: one invoice for each account due with a fee, under the next numbers.
    const int invoicesBefore = onServer->ListInvoices().RowCount();
    // A day one month ahead, so that both accounts have come due whenever the test runs.
    const QString billDay = QDate::currentDate().addMonths(1).toString(Qt::ISODate);
    QCOMPARE(cli({QStringLiteral("--home"), home, QStringLiteral("bill"), QStringLiteral("--date"), billDay}, &out), 0);
    QCOMPARE(onServer->ListInvoices().RowCount(), invoicesBefore + 2);
    // The reading commands read the server's records (through a fresh copy), never the file
    // left beside the server's settings, which does not hold the imported account.
    const QString csvOut = QDir(home).filePath(QStringLiteral("out.csv"));
    QCOMPARE(cli({QStringLiteral("--home"), home, QStringLiteral("export"), QStringLiteral("customers"),
                  QStringLiteral("--csv"), csvOut}, &out), 0);
    {
        QFile csv(csvOut);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        // The imported account exists only on the server, so its name in the export shows where
        // the rows came from.
        QVERIFY(csv.readAll().contains("Imported"));
    }
    const QString pdfOut = QDir(home).filePath(QStringLiteral("accounts.pdf"));
    QCOMPARE(cli({QStringLiteral("--home"), home, QStringLiteral("report"), QStringLiteral("accounts"),
                  QStringLiteral("--pdf"), pdfOut}, &out), 0);
    QVERIFY(QFileInfo(pdfOut).size() > 0);
    const QString lastAccount = accounts.Rows().last().at(accounts.ColumnIndex("LawnID")).toString();
    QCOMPARE(cli({QStringLiteral("--home"), home, QStringLiteral("history"), lastAccount}, &out), 0);
    QVERIFY2(out.contains(QStringLiteral("Account %1:").arg(lastAccount)), qPrintable(out));
    QCOMPARE(cli({QStringLiteral("--home"), home, QStringLiteral("check")}, &out), 0);
    QVERIFY2(out.contains(server.Location().Describe() + QStringLiteral(" is sound")), qPrintable(out));
    QCOMPARE(cli({QStringLiteral("--home"), home, QStringLiteral("backup")}, &out), 0);
    // The backup of an installation on a server is a database file, and its rows must equal those
    // of the server at that moment.
    QCOMPARE(Rows(StoreLocation::OfFile(QDir(home).filePath(QStringLiteral("DataBackup/turfwise.twd")))),
             Rows(server.Location()));
    // Putting a file back over records other computers use is refused.
    QCOMPARE(cli({QStringLiteral("--home"), home, QStringLiteral("restore"), copy}, &out), 1);
    QVERIFY2(out.contains(QLatin1String("keeps its records on")), qPrintable(out));
}

// Each row gives the text of a settings file, whether it can be used, and how the location
// describes itself. The description is compared only for usable rows, so the others leave it
// empty.
void TestServer_::serverSettingsAreRead_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<QString>("described");
    QTest::newRow("every key") << QByteArray("host=db.office\nport=5433\ndbname=turfwise\nuser=olive\n") << true
                               << "the database turfwise on the server db.office:5433 as olive";
    // Keys count under a heading as well as without one. The port and the user are not given here,
    // and the description leaves them out instead of naming a default.
    QTest::newRow("under a heading") << QByteArray("[server]\nhost=10.0.0.5\ndbname=lawn\n") << true
                                     << "the database lawn on the server 10.0.0.5";
    // A service alone is enough, since libpq's service file supplies the rest. A host without a
    // database name, in the next row, is not.
    QTest::newRow("a service") << QByteArray("service=turfwise\n") << true
                               << "the database of the PostgreSQL service turfwise";
    QTest::newRow("no database") << QByteArray("host=db.office\n") << false << "";
    QTest::newRow("a bad port") << QByteArray("dbname=x\nport=http\n") << false << "";
    // A password in any spelling, anywhere, refuses the file, and is never shown.
    for (const char *ini : {"dbname=x\npassword=SECRET\n", "service=office password=SECRET\n",
                            "dbname=x\nPassword=SECRET\n", "dbname=x\nPASSWORD=SECRET\n",
                            "[Server]\ndbname=x\npassword=SECRET\n", "dbname=x\npwd=SECRET\n",
                            "dbname=x\npassfile=/tmp/SECRET\n", "dbname=x\nuser=olive\nPGPASSWORD = SECRET\n"})
        QTest::addRow("a password: %s", ini) << QByteArray(ini) << false << "";
}

// Writes the settings into an installation folder and reads them back through StoreLocation, the
// way the program finds its records. No server is contacted for the usable rows, so their hosts
// need not exist.
void TestServer_::serverSettingsAreRead()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, usable);
    QFETCH(QString, described);
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("lawn"))));
    QFile f(StoreLocation::ServerSettingsIn(dir.path()));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(ini);
    f.close();
    const StoreLocation where = StoreLocation::ForInstallFolder(dir.path());
    // Settings that cannot be used still mean a server. Falling back to the file would let one
    // computer quietly work on records of its own, so the location reports a problem and Open
    // gives no store.
    QVERIFY(where.IsServer());
    QCOMPARE(where.Problem().isEmpty(), usable);
    if (usable)
        QCOMPARE(where.Describe(), described);
    else
        QVERIFY(!RecordStore::Open(where));
    // The refusal says where passwords belong, but may not repeat the text it found: messages and
    // descriptions end up on screens and in logs.
    if (ini.contains("SECRET")) {
        QVERIFY2(where.Problem().contains(QLatin1String("Passwords go in ~/.pgpass or the libpq service file")),
                 qPrintable(where.Problem()));
        QVERIFY(!where.Problem().contains(QLatin1String("SECRET")));
        QVERIFY(!where.Describe().contains(QLatin1String("SECRET")));
    }
    // Without the settings file the installation uses its database file.
    QVERIFY(QFile::remove(f.fileName()));
    QCOMPARE(StoreLocation::ForInstallFolder(dir.path()).File(), dir.filePath(QStringLiteral("lawn/turfwise.twd")));
}

// Three ways for Open to fail, each with a message naming its cause: a server that is not there, a
// database that is not there, and a database that belongs to something else.
void TestServer_::unreachableServerGivesItsReason()
{
    TestServer::Database server;
    REQUIRE_TEST_SERVER(server);
    ServerSettings gone = server.Settings();
    // libpq takes a host that is an absolute path as the folder of a Unix socket. A folder that
    // does not exist fails at once, without waiting for a network.
    gone.host = QDir(QDir::tempPath()).filePath(QStringLiteral("no-such-turfwise-socket"));
    RecordStore::OpenError error;
    QVERIFY(!RecordStore::Open(StoreLocation::OfServer(gone), &error));
    QVERIFY2(error.description.contains(QLatin1String("no-such-turfwise-socket")), qPrintable(error.description));

    // Here the server answers and only the database name is wrong, so the message has to name the
    // database.
    ServerSettings missing = server.Settings();
    missing.dbname = QStringLiteral("no_such_turfwise_db");
    QVERIFY(!RecordStore::Open(StoreLocation::OfServer(missing), &error));
    QVERIFY2(error.description.contains(QLatin1String("no_such_turfwise_db")), qPrintable(error.description));

    // A database of something else is not taken for an empty one.
    QVERIFY(server.Exec(QStringLiteral("CREATE TABLE tblMain (Something TEXT)")));
    QVERIFY(!RecordStore::Open(server.Location(), &error));
    QVERIFY2(error.description.contains(QLatin1String("not a Turfwise database")), qPrintable(error.description));
}

void TestServer_::aServiceNameIsEnough()
{
    // The installation names a libpq service only; the service file holds the rest.
    TestServer::Database server;
    REQUIRE_TEST_SERVER(server);
    QTemporaryDir dir;
    const QString serviceFile = dir.filePath(QStringLiteral("pg_service.conf"));
    {
        QFile f(serviceFile);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[turfwise-test]\nhost=%1\nport=%2\ndbname=%3\nuser=%4\n")
                    .arg(server.Settings().host)
                    .arg(server.Settings().port)
                    .arg(server.Settings().dbname, server.Settings().user)
                    .toUtf8());
    }
    // libpq reads this variable when it connects. The former value is kept, since the change would
    // otherwise reach the tests that follow.
    const QByteArray before = qgetenv("PGSERVICEFILE");
    qputenv("PGSERVICEFILE", serviceFile.toUtf8());
    ServerSettings byService;
    byService.service = QStringLiteral("turfwise-test");
    QVERIFY(StoreLocation::WriteServerSettings(StoreLocation::ServerSettingsIn(dir.path()), byService));
    const StoreLocation where = StoreLocation::ForInstallFolder(dir.path());
    RecordStore::OpenError error;
    std::unique_ptr<RecordStore> store = RecordStore::Open(where, &error);
    // The outcome is only stored here and checked after the variable is restored, because a
    // failing check leaves the function at once.
    const bool added = store && store->AddCustomer(Account("C-1", "By service"), 1, kDay);
    store.reset();
    // qgetenv gives an empty text for a variable that is not set, so an empty value is put back by
    // unsetting it.
    if (before.isEmpty())
        qunsetenv("PGSERVICEFILE");
    else
        qputenv("PGSERVICEFILE", before);
    QVERIFY2(added, qPrintable(error.description));
    // Looks from the other side: the account must be in the test database itself, which shows that
    // the service led there.
    std::unique_ptr<RecordStore> direct = RecordStore::Open(server.Location());
    QCOMPARE(direct->ListCustomers().RowCount(), 1);
}

// Fills both stores with the same steps and then runs each report command on both, comparing
// columns, rows and groups as text.
void TestServer_::reportRowsAgreeOnBothEngines()
{
    // Two installation folders, one with its file, one naming a server, holding the same
    // records: every report command hands out the same rows, groups and columns.
    TestServer::Database server;
    REQUIRE_TEST_SERVER(server);
    FileStore file;
    QTemporaryDir serverHome;
    QVERIFY(server.WriteInto(serverHome.path()));
    std::unique_ptr<RecordStore> onServer = RecordStore::Open(StoreLocation::ForInstallFolder(serverHome.path()));
    QVERIFY(onServer);
    QStringList log;
    for (RecordStore *s : {file.store.get(), onServer.get()}) {
        // Both stores get the scripts in the same order, since later scripts meet the records of
        // earlier ones and their answers depend on that.
        for (const char *name : {"invoices and payments", "employees", "equipment", "accounts", "billing run and voids"})
            scripts().at(QString::fromLatin1(name))(*s, log);
        // Sorts next to "Alpha" where case is ignored and after "Zeta" where capitals come first,
        // so a difference in ordering between the engines would show.
        QVERIFY(s->AddCustomer(Account("C-40", "alpha lower"), 5, kDay));
        AccountFields monthly = Account("C-41", "Zeta");
        // The other accounts say "Weekly". Whatever matches or groups by schedule must treat the
        // two spellings alike on both engines.
        monthly[Acct::Schedule] = QStringLiteral("weekly");
        QVERIFY(s->AddCustomer(monthly, 5, kDay));
        // A deposit, for its slip and the payments received.
        QVERIFY_STORED(s->AddDeposit({{QStringLiteral("C-40"), 12.5, {kDay, QStringLiteral("Cash"), QStringLiteral("R1"), QString()}},
                                {QStringLiteral("C-41"), 7.25, {kDay, QStringLiteral("Check"), QStringLiteral("1043"), QStringLiteral("May")}}},
                               kDay));
        // A day's work and hours, for the day's sheet and the payroll.
        RecordSet staff = s->ListEmployees();
        VisitBook::Visit visit;
        visit.lawnId = QStringLiteral("C-40");
        visit.employee = staff.Text(QStringLiteral("FullName"));
        visit.minutes = 45;
        // Starts as a copy of the first visit, so employee and minutes agree. It differs in its
        // account and in being a one-off job with a charge of its own, 20.
        VisitBook::Visit job = visit;
        job.lawnId = QStringLiteral("C-41");
        job.oneOff = true;
        job.charge = 20;
        QVERIFY_STORED(VisitBook::RecordDay(*s, kDay, {visit, job}, {}));
        // From 8:00 AM to 4:00 PM is 480 minutes; less the 30 that leaves the 450 given as the
        // last value.
        QVERIFY_STORED(HoursBook::RecordDay(*s, kDay, {{staff.Text(QStringLiteral("EmpID")), QStringLiteral("8:00 AM"),
                                                  QStringLiteral("4:00 PM"), 30, 450}}));
    }
    // Returns the column names as the first line, then the rows, then the groups. On failure the
    // list is empty and the reason is in error. All of it is copied to text before the report is
    // released.
    auto rowsOf = [](const QString &home, const QString &command, QString *error) {
        Reports::DataReport report(QStringLiteral("conReportTest"), StoreLocation::ForInstallFolder(home));
        QStringList out;
        // Most parameters are identifiers that the scripts leave behind. The periods run from 60
        // days before kDay to 60 days after, 2026-02-14..2026-06-14. A command not named here gets
        // a null parameter, so a new one that needs a value must be added.
        const QString parameter = command == QLatin1String("cmdInvoice")       ? QStringLiteral("I-2")
                                  : command == QLatin1String("cmdProfile")     ? QStringLiteral("C-1")
                                  : command == QLatin1String("cmdEmpProfile")  ? QStringLiteral("E-2")
                                  : command == QLatin1String("cmdEquipment")   ? QStringLiteral("EQ-2")
                                  : command == QLatin1String("cmdStatement")   ? QStringLiteral("C-1")
                                  : command == QLatin1String("cmdStatements")  ? QStringLiteral("I-2, I-1")
                                  : command == QLatin1String("cmdDay")         ? kDay.addDays(7).toString(Qt::ISODate)
                                  : command == QLatin1String("cmdDepositSlip") ? QStringLiteral("1")
                                  : command == QLatin1String("cmdBalanceStatements")
                                      ? kDay.addDays(60).toString(Qt::ISODate) + QStringLiteral(" over=10")
                                  : command == QLatin1String("cmdPaymentsReceived") || command == QLatin1String("cmdPayroll")
                                      ? kDay.addDays(-60).toString(Qt::ISODate) + QStringLiteral("..") + kDay.addDays(60).toString(Qt::ISODate)
                                                                               : QString();
        if (!report.Run(command, parameter, error))
            return out;
        const Reports::ReportRecordSet *set = report.RecordSet(command);
        out << set->columns.join(QLatin1Char(','));
        auto rowText = [set](int r) {
            QStringList fields;
            for (const QString &c : set->columns) {
                const QVariant v = set->Value(r, c);
                // Whole numbers print alike whatever their width.
                const bool whole = v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong
                                   || v.typeId() == QMetaType::ULongLong;
                // Doubles are shown to the cent. Other types keep their type name, so a date and a
                // text that print alike still differ.
                fields << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 2)
                           : whole                         ? QStringLiteral("whole:") + v.toString()
                                                           : QStringLiteral("%1:%2").arg(QString::fromLatin1(v.typeName()), v.toString()));
            }
            return fields.join(QLatin1String(" | "));
        };
        // Rows a query does not order (or orders with ties) come in the engine's own order.
        QStringList rows;
        for (int r = 0; r < set->RowCount(); ++r)
            rows << rowText(r);
        // The report's own query text decides: without ORDER BY the order carries no meaning and
        // the rows are sorted. With it the order is part of the result and is compared.
        if (!QString::fromLatin1(Reports::FindReport(command)->query).contains(QLatin1String("ORDER BY")))
            rows.sort();
        out << rows;
        // Members are sorted within their group, but the groups stay in the order the report gives
        // them, so that order is compared too.
        for (const Reports::ReportGroup &g : set->groups) {
            QStringList members;
            for (int r : g.rows)
                members << rowText(r);
            members.sort();
            out << QStringLiteral("group %1: %2").arg(g.key.toString(), members.join(QLatin1String(" / ")));
        }
        report.Release();
        return out;
    };
    // Goes through the commands the report itself lists, so a new report is compared without being
    // named here.
    for (const QString &command : Reports::DataReport::CommandNames()) {
        QString fileError;
        QString serverError;
        const QStringList fromFile = rowsOf(file.dir.path(), command, &fileError);
        const QStringList fromServer = rowsOf(serverHome.path(), command, &serverError);
        QVERIFY2(fileError.isEmpty() && serverError.isEmpty(), qPrintable(command + ": " + fileError + serverError));
        // The column names are the first line, so more than one line means at least one row. A
        // report that is empty on both engines would agree without showing anything.
        QVERIFY2(fromFile.size() > 1, qPrintable(command));
        QCOMPARE(fromServer, fromFile);
    }
}

void TestServer_::aPaymentBetweenTheStatementsQueriesIsNotSeen_data()
{
    BothEngines();
}

// Puts a payment of 5 between two queries of one report run, then runs the report again. The first
// run must show the records as they were when it began, the second must include the payment.
void TestServer_::aPaymentBetweenTheStatementsQueriesIsNotSeen()
{
    // Another computer records a payment while a statement is being read, after its
    // account row and before its payments: the statement shows one state of the records,
    // never the payment without its effect on the balance ("brought forward").
    QFETCH(bool, onServer);
    TestServer::Database server;
    FileStore file;
    if (onServer) {
        REQUIRE_TEST_SERVER(server);
        QVERIFY(server.WriteInto(file.dir.path()));
    }
    const StoreLocation where = StoreLocation::ForInstallFolder(file.dir.path());
    {
        std::unique_ptr<RecordStore> store = RecordStore::Open(where);
        QVERIFY(store);
        const QDate day = QDate::currentDate().addDays(-10);
        QVERIFY(store->AddCustomer(Account("C-1", "Alpha"), 40, day));
        QVERIFY(store->AddInvoice(Invoice("I-1", "C-1"), amounts(40, 0, 0), day));
        QVERIFY(store->AddPayment("C-1", 10, day));
    }
    QProcess other;
    other.setProcessChannelMode(QProcess::MergedChannels);
    bool landed = false;
    // The report calls this between its queries, on the same thread, so the statement stands still
    // while the other process tries to pay.
    Reports::DataReport::SetBetweenQueries([&] {
        other.start(QStringLiteral(TW_CLI), {QStringLiteral("--home"), file.dir.path(), QStringLiteral("pay"),
                                             QStringLiteral("C-1"), QStringLiteral("5")});
        // On the server it is stored at once; in the file it waits for the statement's read
        // to end before it can commit.
        landed = other.waitForFinished(onServer ? 60000 : 1500);
    });
    // Clears the hook even if a check below leaves the function early. The hook refers to local
    // variables here and must not outlive them.
    struct Cleared {
        ~Cleared() { Reports::DataReport::SetBetweenQueries({}); }
    } cleared;
    Reports::DataReport report(QStringLiteral("conSnapshotTest"), where);
    QString error;
    QVERIFY2(report.Run(QStringLiteral("cmdStatement"), QStringLiteral("C-1"), &error), qPrintable(error));
    // Taken off before the report is run again, as the second run would otherwise start another
    // payment.
    Reports::DataReport::SetBetweenQueries({});
    // On the server the payment was finished while the statement was being read, in the file it
    // was not. This confirms that the two cases really took the different paths.
    QCOMPARE(landed, onServer);
    // In the file the payment could not commit until the read was over, so it is given time to
    // finish now.
    QVERIFY(other.state() == QProcess::NotRunning || other.waitForFinished(60000));
    QVERIFY2(other.exitCode() == 0, other.readAll().constData());

    // What the statement showed, and what it shows now that the payment is in.
    const auto shown = [](const Reports::ReportRecordSet &set) {
        // One line for each row with charge, payment and running balance, then a last line with
        // the present balance and the note. Both come from different queries, so comparing them
        // together shows whether they belong to one moment.
        QStringList lines;
        for (int r = 0; r < set.RowCount(); ++r)
            lines << QStringLiteral("%1 %2 %3").arg(set.Value(r, QStringLiteral("Charge")).toDouble(), 0, 'f', 2)
                         .arg(set.Value(r, QStringLiteral("Payment")).toDouble(), 0, 'f', 2)
                         .arg(set.Value(r, QStringLiteral("Balance")).toDouble(), 0, 'f', 2);
        lines << QStringLiteral("now %1, note '%2'")
                     .arg(set.Value(0, QStringLiteral("BalanceNow")).toDouble(), 0, 'f', 2)
                     .arg(set.Value(0, QStringLiteral("Note")).toString());
        return lines;
    };
    const QStringList during = shown(*report.RecordSet(QStringLiteral("cmdStatement")));
    // An invoice of 40 less the payment of 10 leaves 30. On the server the 5 was already stored by
    // then, and still neither the rows nor the present balance may show it.
    QCOMPARE(during, (QStringList{QStringLiteral("40.00 0.00 40.00"), QStringLiteral("0.00 10.00 30.00"),
                                  QStringLiteral("now 30.00, note ''")}));
    QVERIFY2(report.Run(QStringLiteral("cmdStatement"), QStringLiteral("C-1"), &error), qPrintable(error));
    const QStringList after = shown(*report.RecordSet(QStringLiteral("cmdStatement")));
    // The same report object reads again and now finds the third row: 30 less 5 is 25, in the
    // running balance as well as in the present one.
    QCOMPARE(after, (QStringList{QStringLiteral("40.00 0.00 40.00"), QStringLiteral("0.00 10.00 30.00"),
                                 QStringLiteral("0.00 5.00 25.00"), QStringLiteral("now 25.00, note ''")}));
}

// Fills a file and a server with the same records, runs each command against both and compares
// exit code, output and error text. The server is reached through an installation folder that
// holds only settings.
void TestServer_::theCommandLineReadsTheServerDirectly()
{
    // The same records in an installation's file and on a server: turfwise-cli's exports,
    // reports, history and check give the same on both, the server read directly (nothing
    // is copied into a temporary file first).
    TestServer::Database server;
    REQUIRE_TEST_SERVER(server);
    FileStore file;
    QTemporaryDir serverHome;
    QVERIFY(server.WriteInto(serverHome.path()));
    {
        std::unique_ptr<RecordStore> onServer = RecordStore::Open(StoreLocation::ForInstallFolder(serverHome.path()));
        QVERIFY(onServer);
        QStringList log;
        for (RecordStore *s : {file.store.get(), onServer.get()}) {
            for (const char *name : {"invoices and payments", "employees", "equipment", "billing run and voids"})
                scripts().at(QString::fromLatin1(name))(*s, log);
            QVERIFY(s->AddCustomer(Account("C-40", "alpha lower"), 5, kDay));
            // An identifier without a number, so that exports which order by number have to place
            // it the same way on both engines.
            QVERIFY(s->AddCustomer(Account("C-abc", "Not numbered"), 5, kDay));
        }
        // Closes the file before other processes read it. The server's store closes at the end of
        // this block.
        file.store.reset();
    }
    QTemporaryDir temporary;
    // The exit code becomes the first line of the result, so one comparison covers it along with
    // the output. TMPDIR points to a folder of this test, where a temporary copy made by the
    // program would be left to see or at least be created.
    const auto cli = [&](const QString &home, QStringList args, QString *errors = nullptr) {
        QProcess p;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), temporary.path());
        p.setProcessEnvironment(environment);
        p.start(QStringLiteral(TW_CLI), QStringList{QStringLiteral("--home"), home} + args);
        p.waitForFinished(120000);
        if (errors)
            *errors = QString::fromUtf8(p.readAllStandardError());
        return QStringLiteral("exit %1\n").arg(p.exitCode()) + QString::fromUtf8(p.readAllStandardOutput());
    };
    const QStringList csv = {QStringLiteral("--csv"), QStringLiteral("-")};
    // C-404 does not exist. Its statement and its history are asked for as well, so that the
    // answers for an unknown account are compared, with their error texts.
    const QList<QStringList> commands = {
        QStringList{QStringLiteral("export"), QStringLiteral("customers")} + csv,
        QStringList{QStringLiteral("export"), QStringLiteral("employees")} + csv,
        QStringList{QStringLiteral("export"), QStringLiteral("equipment")} + csv,
        QStringList{QStringLiteral("export"), QStringLiteral("invoices")} + csv,
        QStringList{QStringLiteral("export"), QStringLiteral("payments")} + csv,
        QStringList{QStringLiteral("export"), QStringLiteral("accounts")} + csv,
        QStringList{QStringLiteral("export"), QStringLiteral("aging")} + csv,
        QStringList{QStringLiteral("export"), QStringLiteral("statement"), QStringLiteral("--id"), QStringLiteral("C-1")} + csv,
        QStringList{QStringLiteral("export"), QStringLiteral("statement"), QStringLiteral("--id"), QStringLiteral("C-404")} + csv,
        QStringList{QStringLiteral("history"), QStringLiteral("C-1")},
        QStringList{QStringLiteral("history"), QStringLiteral("C-404")},
    };
    for (const QStringList &args : commands) {
        QString fileErrors;
        QString serverErrors;
        QString fromFile = cli(file.dir.path(), args, &fileErrors);
        QString fromServer = cli(serverHome.path(), args, &serverErrors);
        // The account list orders by name only: accounts of one name come in the engine's order.
        if (args.value(1) == QLatin1String("accounts")) {
            // The first two lines are the exit code and the column names. Sorting starts behind
            // them, so the heading stays in place and only the accounts are put in order.
            for (QString *text : {&fromFile, &fromServer}) {
                QStringList lines = text->split(QLatin1Char('\n'));
                std::sort(lines.begin() + 2, lines.end());
                *text = lines.join(QLatin1Char('\n'));
            }
        }
        // The exit line alone is seven characters. Asking for more than 20 makes sure there is an
        // answer, since two nearly empty ones would agree as well.
        QVERIFY2(fromFile.size() + fileErrors.size() > 20, qPrintable(args.join(QLatin1Char(' ')) + fromFile + fileErrors));
        QCOMPARE(fromServer, fromFile);
        QCOMPARE(serverErrors, fileErrors);
    }
    // A report as a PDF, and the check, each said of its own store.
    QTemporaryDir output;
    const QString pdf = QDir(output.path()).filePath(QStringLiteral("aging.pdf"));
    // Seven characters are just "exit 0" and its line end. Whatever else the command says about
    // the PDF is not compared.
    QCOMPARE(cli(serverHome.path(), {QStringLiteral("report"), QStringLiteral("aging"), QStringLiteral("--pdf"), pdf}).left(7),
             QStringLiteral("exit 0\n"));
    QVERIFY(QFileInfo(pdf).size() > 1000);
    QCOMPARE(cli(serverHome.path(), {QStringLiteral("check")}),
             QStringLiteral("exit 0\n%1 is sound.\n").arg(StoreLocation::ForInstallFolder(serverHome.path()).Describe()));
    // Nothing was copied aside to read it.
    // (Qt makes its runtime folder there when the session names none.)
    QStringList left = QDir(temporary.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
    left.removeIf([](const QString &name) { return name.startsWith(QLatin1String("runtime-")); });
    QCOMPARE(left, QStringList());
}

void TestServer_::aConnectionThatReadsCannotWrite_data()
{
    BothEngines();
}

// Shows first that a reading connection refuses a delete, then that readers inside a ReadSession
// use one connection and still see what was stored between them.
void TestServer_::aConnectionThatReadsCannotWrite()
{
    // A reader's connection refuses a write on either engine; inside a ReadSession the
    // readers share the session's one connection, and each still reads in its own snapshot.
    QFETCH(bool, onServer);
    TestServer::Database server;
    FileStore file;
    if (onServer) {
        REQUIRE_TEST_SERVER(server);
        QVERIFY(server.WriteInto(file.dir.path()));
    }
    const StoreLocation where = StoreLocation::ForInstallFolder(file.dir.path());
    {
        std::unique_ptr<RecordStore> store = RecordStore::Open(where);
        QVERIFY(store && store->AddCustomer(Account("C-1", "Alpha"), 40, kDay));
    }
    // Gives -1 when the query itself fails, which cannot be taken for an empty table.
    const auto customers = [](StoreConnection &c) {
        QSqlQuery q(c.Db());
        return q.exec(QStringLiteral("SELECT count(*) FROM tblMain")) && q.next() ? q.value(0).toInt() : -1;
    };
    {
        StoreConnection reader(where, StoreConnection::Access::Read);
        QVERIFY2(reader.IsOpen(), qPrintable(reader.Problem()));
        QSqlQuery q(reader.Db());
        // The refusal alone could come after damage, so the account is counted again on the same
        // connection.
        QVERIFY(!q.exec(QStringLiteral("DELETE FROM tblMain")));
        QCOMPARE(customers(reader), 1);
    }
    ReadSession session(where);
    QVERIFY(session.Connection().IsOpen());
    QString first;
    {
        StoreConnection a(where, StoreConnection::Access::Read);
        first = a.Name();
        QCOMPARE(first, session.Connection().Name());
        // Lasts until the end of this block. It has to end before the other writer's account can
        // be seen, because a snapshot keeps showing the records as they were when it began.
        ReadSnapshot snapshot(a.Db());
        QVERIFY(snapshot.IsOpen());
        QCOMPARE(customers(a), 1);
    }
    {
        // A writer elsewhere, then the next reader of the session sees it.
        std::unique_ptr<RecordStore> store = RecordStore::Open(where);
        QVERIFY(store && store->AddCustomer(Account("C-2", "Beta"), 40, kDay));
    }
    StoreConnection b(where, StoreConnection::Access::Read);
    QCOMPARE(b.Name(), first);
    QVERIFY(b.IsOpen());
    // The connection is the same as before but the snapshot is new, so it counts both accounts.
    ReadSnapshot snapshot(b.Db());
    QCOMPARE(customers(b), 2);
    // A writer's connection is always its own.
    StoreConnection writer(where, StoreConnection::Access::Write);
    QVERIFY(writer.Name() != first);
}

void TestServer_::aStoreOutlivesARestartedServer()
{
    // The server ends every connection (a restart): the open store reads on a new one, and
    // a write that failed with the old one leaves the next write a new one too.
    TestServer::Database server;
    REQUIRE_TEST_SERVER(server);
    std::unique_ptr<RecordStore> store = RecordStore::Open(server.Location());
    QVERIFY(store && store->AddCustomer(Account("C-1", "Before"), 1, kDay));
    // Ends all connections to this database except the one that sends the statement, which is what
    // the stores notice of a restart.
    const QString endAll = QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                          "WHERE datname = current_database() AND pid <> pg_backend_pid()");
    QVERIFY(server.Exec(endAll));
    // Reading needs no decision from the user: the list is simply read on a new connection, and
    // the caller does not see the break.
    QCOMPARE(store->ListCustomers().RowCount(), 1);
    // Cut a second time, because the read above has already given the store a working connection
    // and the write has to meet a broken one.
    QVERIFY(server.Exec(endAll));
    // The broken connection is found as the write begins, before anything was sent: the
    // write goes through on a new one, the first time.
    QVERIFY_STORED(store->AddCustomer(Account("C-2", "During"), 1, kDay));
    QVERIFY_STORED(store->AddCustomer(Account("C-3", "After"), 1, kDay));
    QCOMPARE(store->ListCustomers().RowCount(), 3);
}

// The server's list of sessions names each as "Turfwise <computer> <user>".
void TestServer_::sessionsAreNamed()
{
    TestServer::Database server;
    REQUIRE_TEST_SERVER(server);
    std::unique_ptr<RecordStore> store = RecordStore::Open(server.Location());
    // The store must stay open while the server is asked, since a session leaves the list when its
    // connection ends. Reading the accounts makes sure that it is connected.
    QVERIFY(store && store->ListCustomers().IsOpen());
    const QString name = Dialect::ApplicationName();
    QVERIFY(name.startsWith(QStringLiteral("Turfwise ")));
    QString why;
    // Exec reports only success or failure, so the block raises an exception when no session has
    // the name. Such a block takes no parameters, so the name is written into it, with apostrophes
    // doubled because a computer or user name may contain one.
    QVERIFY2(server.Exec(QStringLiteral("DO $$ BEGIN IF NOT EXISTS (SELECT 1 FROM pg_stat_activity WHERE application_name = %1) "
                                        "THEN RAISE EXCEPTION 'no session named so'; END IF; END $$")
                             .arg(QStringLiteral("'%1'").arg(QString(name).replace(QLatin1Char('\''), QStringLiteral("''")))),
                         &why),
             qPrintable(why));
}

// An account without the rights it needs is told which it lacks on which table, never
// that a table it cannot see must be made.
void TestServer_::rightsAreNamed()
{
    TestServer::Database server;
    REQUIRE_TEST_SERVER(server);
    {
        std::unique_ptr<RecordStore> owner = RecordStore::Open(server.Location());
        QVERIFY(owner && owner->AddCustomer(Account("C-1", "Owner"), 1, kDay));
    }
    // Roles belong to the whole server and not to one database. The process number keeps test runs
    // at the same time from using the same one.
    const QString role = QStringLiteral("tw_limited_%1").arg(QCoreApplication::applicationPid());
    QVERIFY(server.Exec(QStringLiteral("CREATE ROLE %1").arg(role)));
    // The store's sessions take that role as they start (libpq reads PGOPTIONS).
    const auto openAs = [&](RecordStore::OpenError *error) {
        qputenv("PGOPTIONS", QStringLiteral("-c role=%1").arg(role).toUtf8());
        std::unique_ptr<RecordStore> store = RecordStore::Open(server.Location(), error);
        qunsetenv("PGOPTIONS");
        return store;
    };
    RecordStore::OpenError error;
    // A new role has no rights on the tables. The message must name the role and what it lacks,
    // and must not speak of creating tables that are there but cannot be seen.
    QVERIFY(!openAs(&error));
    QVERIFY2(error.description.startsWith(QStringLiteral("The server account %1 lacks ").arg(role)), qPrintable(error.description));
    QVERIFY2(error.description.endsWith(QStringLiteral("; see Help, Several computers")), qPrintable(error.description));
    QVERIFY2(!error.description.contains(QLatin1String("CREATE")), qPrintable(error.description));

    // Reading only: the list reads, a save names the right it lacks.
    QVERIFY(server.Exec(QStringLiteral("GRANT SELECT ON ALL TABLES IN SCHEMA public TO %1").arg(role)));
    std::unique_ptr<RecordStore> reader = openAs(&error);
    QVERIFY2(reader, qPrintable(error.description));
    QCOMPARE(reader->ListCustomers().RowCount(), 1);
    // Set again around the save, so that a connection opened during it also takes the limited
    // role. Without that the save might run with the owner's rights and succeed.
    qputenv("PGOPTIONS", QStringLiteral("-c role=%1").arg(role).toUtf8());
    const StoreResult saved = reader->AddCustomer(Account("C-2", "Reader"), 1, kDay);
    qunsetenv("PGOPTIONS");
    QVERIFY(!saved);
    QVERIFY2(saved.Reason().contains(QStringLiteral("The server account %1 lacks the ").arg(role)), qPrintable(saved.Message()));
    QVERIFY2(saved.Reason().endsWith(QStringLiteral("; see Help, Several computers")), qPrintable(saved.Message()));
    reader.reset();
    // PostgreSQL does not drop a role that still holds rights, so the granted ones are taken back
    // first.
    QVERIFY(server.Exec(QStringLiteral("DROP OWNED BY %1").arg(role)));
    QVERIFY(server.Exec(QStringLiteral("DROP ROLE %1").arg(role)));
}

// Two computers starting at once on a database of the previous version: one lifts it,
// the other waits and finds it lifted; both open.
void TestServer_::twoStartsOnAnOldSchemaLiftItOnce()
{
    // Makes a current database, sets it back by one version and lets two threads open it together.
    // Both must get a store that lists the one account, and the schema must be lifted once.
    TestServer::Database server;
    REQUIRE_TEST_SERVER(server);
    {
        std::unique_ptr<RecordStore> made = RecordStore::Open(server.Location());
        QVERIFY(made && made->AddCustomer(Account("C-1", "Before"), 1, kDay));
    }
    // Who comes first depends on timing, so the start is repeated. Each round sets the schema back
    // again.
    for (int round = 0; round < 3; ++round) {
        // Back to the version before: the invoices' date indexes gone, the version lowered.
        QVERIFY(server.Exec(QStringLiteral("DROP INDEX twInvoiceByAccount, twInvoiceByDate")));
        QVERIFY(server.Exec(QStringLiteral("UPDATE twSchema SET Version = %1").arg(Database::SchemaVersion - 1)));
        // Each thread writes only its own element, and the elements are read after both have been
        // joined, so no lock is needed.
        std::array<QString, 2> errors;
        std::array<bool, 2> opened{};
        std::vector<std::thread> starts;
        for (int i = 0; i < 2; ++i)
            starts.emplace_back([&, i] {
                RecordStore::OpenError error;
                std::unique_ptr<RecordStore> store = RecordStore::Open(server.Location(), &error);
                opened[size_t(i)] = store && store->ListCustomers().RowCount() == 1;
                errors[size_t(i)] = error.description;
            });
        for (std::thread &t : starts)
            t.join();
        QVERIFY2(opened[0] && opened[1], qPrintable(errors[0] + QLatin1String(" | ") + errors[1]));
    }
    QString why;
    // Asks for exactly one version row holding the current version. A second lift that added a row
    // of its own would be caught here, even though both stores opened.
    QVERIFY2(server.Exec(QStringLiteral("DO $$ BEGIN IF (SELECT count(*) FROM twSchema) <> 1 OR (SELECT max(Version) FROM twSchema) <> %1 "
                                        "THEN RAISE EXCEPTION 'schema version rows wrong'; END IF; END $$")
                             .arg(Database::SchemaVersion),
                         &why),
             qPrintable(why));
}

// A connection that breaks just before a write is committed is looked up on a new one:
// not stored, and said so (not "unknown"), and the next operation works.
void TestServer_::aConnectionCutAtCommitIsFoundNotSaved()
{
    TestServer::Database server;
    REQUIRE_TEST_SERVER(server);
    std::unique_ptr<RecordStore> store = RecordStore::Open(server.Location());
    QVERIFY(store && store->AddCustomer(Account("C-1", "Before"), 1, kDay));
    const QString endOthers = QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                             "WHERE datname = current_database() AND pid <> pg_backend_pid()");
    // Called when the write has been sent but not committed. The helper's own connection ends the
    // store's, so the server rolls the write back.
    RecordStore::SetBeforeCommit([&] { server.Exec(endOthers); });
    const StoreResult saved = store->AddCustomer(Account("C-2", "Lost"), 1, kDay);
    // Removed before the list is read, so that no later commit in this process ends connections
    // again.
    RecordStore::SetBeforeCommit({});
    QVERIFY(!saved);
    // Looked up on a new connection: known not stored.
    QCOMPARE(saved.Kind(), StoreFault::ConnectionLost);
    // The next operation works on a new connection, and says nothing is wrong.
    const RecordSet after = store->ListCustomers();
    // Only C-1 is there, which agrees with what the failed save reported. The outcome of the read
    // is clean, so the earlier loss does not stick to the store.
    QCOMPARE(after.RowCount(), 1);
    QCOMPARE(after.Outcome().Kind(), StoreFault::None);
}

// The waiter a program shows: counts its calls, each on the caller's thread, and stops the
// wait when told.
class CountingWaiter final : public LockWaiter
{
public:
    // A negative number lets the wait go on for as long as it takes. With 40, the first 39 calls
    // answer true and the 40th answers false, which asks the store to give up.
    explicit CountingWaiter(int stopAfter) : m_stopAfter(stopAfter) {}
    bool Waiting(const QString &subject) override
    {
        ++calls;
        // Once false it stays false, so a single call from another thread is enough to fail the
        // test. The tests call the store from the application's thread, so that is the thread to
        // expect.
        onCallerThread = onCallerThread && QThread::currentThread() == QCoreApplication::instance()->thread();
        subjects.insert(subject);
        return m_stopAfter < 0 || calls < m_stopAfter;
    }
    void Done() override { ++done; }
    int calls = 0;
    int done = 0;
    bool onCallerThread = true;
    QSet<QString> subjects;

private:
    int m_stopAfter;
};

// Another writer holding what a payment changes, on either engine, until released or for
// a time.
class Holder
{
public:
    // Returns only when the other connection has its lock, so a payment started after this line is
    // certain to meet it. With holdMs at 0 the lock is kept until Release; otherwise it ends by
    // itself after that many milliseconds.
    Holder(bool onServer, const TestServer::Database &server, const QString &file, int holdMs)
    {
        // Started in the body, when the semaphores below are already made. The path and the flags
        // are copied, because the constructor's arguments are gone before the thread ends; server
        // is a reference and must outlive this object.
        m_thread = std::thread([=, this, &server] {
            const QString name = QStringLiteral("holder-%1").arg(quintptr(this));
            {
                // Made inside the thread, since Qt allows a connection to be used only by the
                // thread that created it. The object's address in the name keeps two holders
                // apart.
                QSqlDatabase db = QSqlDatabase::addDatabase(onServer ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), name);
                if (onServer) {
                    db.setHostName(server.Settings().host);
                    db.setPort(server.Settings().port);
                    db.setDatabaseName(server.Settings().dbname);
                    db.setUserName(server.Settings().user);
                } else {
                    db.setDatabaseName(file);
                }
                db.open();
                QSqlQuery q(db);
                // SQLite locks the whole database for writing, and IMMEDIATE takes that lock at
                // once instead of at the first change. PostgreSQL locks single rows, so there the
                // SELECT takes the account's row with FOR UPDATE.
                q.exec(onServer ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN IMMEDIATE"));
                q.exec(onServer ? QStringLiteral("SELECT AcctBalance FROM tblMain WHERE LawnID = 'C-1' FOR UPDATE")
                                : QStringLiteral("SELECT AcctBalance FROM tblMain WHERE LawnID = 'C-1'"));
                m_locked.release();
                if (holdMs > 0)
                    m_release.tryAcquire(1, holdMs);
                else
                    m_release.acquire();
                // Cleared before the change is written, so Holding() still being true means that
                // the other's change was not yet made.
                m_holding = false;
                // Sets the balance to a fixed 100. A payment of 30 that waited properly then
                // leaves 70, while one worked out from the old balance would leave something else.
                q.exec(QStringLiteral("UPDATE tblMain SET AcctBalance = 100 WHERE LawnID = 'C-1'"));
                q.exec(QStringLiteral("COMMIT"));
                db.close();
            }
            QSqlDatabase::removeDatabase(name);
        });
        m_locked.acquire();
    }
    ~Holder() { Finish(); }
    // Lets go and waits until the other's change is committed.
    void Finish()
    {
        // Can be called more than once: after the first call there is no thread left to join, so
        // the destructor may follow an explicit call.
        Release();
        if (m_thread.joinable())
            m_thread.join();
    }
    bool Holding() const { return m_holding; }
    void Release() { if (m_holding) m_release.release(); }

private:
    std::thread m_thread;
    QSemaphore m_locked, m_release;
    std::atomic<bool> m_holding{true};
};

void TestServer_::aWaitForAnotherIsShownAndCanBeStopped_data()
{
    QTest::addColumn<bool>("onServer");
    QTest::addColumn<bool>("stopped");
    QTest::newRow("file, let go after 3 s") << false << false;
    QTest::newRow("file, stopped while held") << false << true;
    QTest::newRow("server, let go after 3 s") << true << false;
    QTest::newRow("server, stopped while held") << true << true;
}

// Where the program shows waits, a payment kept out by another computer waits as long as it
// is held (longer than the engines' own waits), the wait shown from the caller's thread
// while the write waits on its own; stopped, it stores nothing and says Busy at once, the
// other still holding.
void TestServer_::aWaitForAnotherIsShownAndCanBeStopped()
{
    // Adds an account, lets a Holder take it and pays 30 while it is held. The same steps serve
    // all four rows; only the waiter's limit and the time the lock is held differ.
    QFETCH(bool, onServer);
    QFETCH(bool, stopped);
    TestServer::Database server;
    FileStore file;
    if (onServer) {
        REQUIRE_TEST_SERVER(server);
        QVERIFY(server.WriteInto(file.dir.path()));
    }
    CountingWaiter waiter(stopped ? 40 : -1);
    RecordStore::SetLockWaiter(&waiter);
    // The waiter is a local variable that the store knows by address, so it is unset however the
    // function is left. The guard is declared after the waiter and therefore runs before the
    // waiter is destroyed.
    auto unset = qScopeGuard([] { RecordStore::SetLockWaiter(nullptr); });
    std::unique_ptr<RecordStore> store = RecordStore::Open(StoreLocation::ForInstallFolder(file.dir.path()));
    QVERIFY(store && store->AddCustomer(Account("C-1", "Busy"), 1, kDay));

    // For the stopped rows the lock has no end of its own, so only the waiter's answer can bring
    // the payment back.
    Holder other(onServer, server, file.file, stopped ? 0 : 3000);
    const StoreResult paid = store->AddPayment("C-1", 30, kDay);
    // Asked before Finish, which lets go. For the stopped rows it shows that the payment returned
    // while the lock was still held.
    const bool stillHeld = other.Holding();
    // Waits for the other's commit, so that the balance read below is final in both cases.
    other.Finish();
    QVERIFY(waiter.calls > 0);
    QCOMPARE(waiter.done, 1);
    QVERIFY(waiter.onCallerThread);
    QCOMPARE(waiter.subjects, QSet<QString>{QStringLiteral("C-1")});
    if (stopped) {
        QVERIFY(!paid);
        QVERIFY(stillHeld);
        QCOMPARE(paid.Kind(), StoreFault::Busy);
        QVERIFY2(paid.Reason().contains(QLatin1String("stopped")), qPrintable(paid.Message()));
    } else {
        QVERIFY_STORED(paid);
    }
    // The holder's change counts either way, and the payment is there once or not at all.
    QCOMPARE(store->ListPayments("C-1").RowCount(), paid.Done() ? 1 : 0);
    // The holder writes 100 first. A payment that went through takes 30 from it and leaves 70, a
    // stopped one leaves the 100.
    QCOMPARE(store->GetAccountBalance("C-1").Field("AcctBalance").toDouble(), paid.Done() ? 70.0 : 100.0);
}

void TestServer_::aLostAnswerIsSettled_data()
{
    QTest::addColumn<bool>("onServer");
    QTest::addColumn<QString>("loss");
    QTest::newRow("file, answer lost after the commit") << false << "after";
    QTest::newRow("file, answer lost and the file gone") << false << "unreachable";
    QTest::newRow("server, answer lost after the commit") << true << "after";
    QTest::newRow("server, connection ended before the commit") << true << "before";
}

// A commit whose answer is lost is looked up by the write's request identifier on a new
// connection: stored is told as stored, not stored as not stored (nothing of it there), and
// only a database that cannot be reached at all leaves it unknown.
void TestServer_::aLostAnswerIsSettled()
{
    QFETCH(bool, onServer);
    QFETCH(QString, loss);
    TestServer::Database server;
    FileStore file;
    if (onServer) {
        REQUIRE_TEST_SERVER(server);
        QVERIFY(server.WriteInto(file.dir.path()));
    }
    std::unique_ptr<RecordStore> store = RecordStore::Open(StoreLocation::ForInstallFolder(file.dir.path()));
    QVERIFY(store && store->AddCustomer(Account("C-1", "Lost"), 1, kDay));
    const QString away = file.file + QStringLiteral(".away");
    // Clears both hooks if a check fails before the normal clearing below. The hooks refer to
    // local variables, so they may not stay set.
    auto unhook = qScopeGuard([] {
        RecordStore::SetAnswerLost({});
        RecordStore::SetBeforeCommit({});
    });
    if (loss == QLatin1String("before")) {
        const QString endOthers = QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                                 "WHERE datname = current_database() AND pid <> pg_backend_pid()");
        RecordStore::SetBeforeCommit([&] { server.Exec(endOthers); });
    } else {
        // Returning true makes the store treat the commit's answer as lost although the commit
        // went through. In the unreachable case the file is moved away first, so the search for
        // the write on a new connection has nothing to open.
        RecordStore::SetAnswerLost([&] {
            if (loss == QLatin1String("unreachable"))
                QFile::rename(file.file, away);
            return true;
        });
    }
    const StoreResult paid = store->AddPayment("C-1", 30, kDay);
    // The hooks are cleared by hand from here on, before the store is read again, so the guard has
    // nothing left to do.
    unhook.dismiss();
    RecordStore::SetAnswerLost({});
    RecordStore::SetBeforeCommit({});
    if (loss == QLatin1String("unreachable")) {
        QVERIFY(!paid);
        QCOMPARE(paid.Kind(), StoreFault::OutcomeUnknown);
        // The file is put back before the payments are counted, since the store could not find it
        // otherwise.
        QVERIFY(QFile::rename(away, file.file));
        // It was in fact stored: "not known" was the truth, not "failed".
        QCOMPARE(store->ListPayments("C-1").RowCount(), 1);
        return;
    }
    if (loss == QLatin1String("after")) {
        QVERIFY_STORED(paid);
        QCOMPARE(store->ListPayments("C-1").RowCount(), 1);
        // The account had no invoice, so its balance was 0 and the payment of 30 takes it to -30.
        // Counted twice it would be -60.
        QCOMPARE(store->GetAccountBalance("C-1").Field("AcctBalance").toDouble(), -30.0);
    } else {
        // The connection ended before the commit, so the server undid the write. Neither the
        // payment row nor its effect on the balance may be left.
        QVERIFY(!paid);
        QCOMPARE(paid.Kind(), StoreFault::ConnectionLost);
        QVERIFY2(paid.Reason().contains(QLatin1String("not saved")), qPrintable(paid.Message()));
        QCOMPARE(store->ListPayments("C-1").RowCount(), 0);
        QCOMPARE(store->GetAccountBalance("C-1").Field("AcctBalance").toDouble(), 0.0);
    }
}

void TestServer_::anotherComputersLockIsWaitedFor_data()
{
    QTest::addColumn<bool>("releasedSoon");
    QTest::newRow("released soon") << true;
    QTest::newRow("held past every try") << false;
}

// Unlike the test with a waiter, nothing is set here to show the wait, so the store goes by its
// own limited tries.
void TestServer_::anotherComputersLockIsWaitedFor()
{
    // Another computer holds the account's row: a payment waits for it and then counts;
    // held past the store's tries, the payment fails with the server's reason and changes
    // nothing.
    QFETCH(bool, releasedSoon);
    TestServer::Database server;
    REQUIRE_TEST_SERVER(server);
    std::unique_ptr<RecordStore> store = RecordStore::Open(server.Location());
    QVERIFY(store && store->AddCustomer(Account("C-1", "Busy"), 1, kDay));

    // The first tells that the row is locked, the second lets the holder go on, and the third
    // tells that its change is committed and its connection gone.
    QSemaphore locked, release, done;
    std::thread other([&] {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("holder"));
            db.setHostName(server.Settings().host);
            db.setPort(server.Settings().port);
            db.setDatabaseName(server.Settings().dbname);
            db.setUserName(server.Settings().user);
            db.open();
            QSqlQuery q(db);
            q.exec(QStringLiteral("BEGIN"));
            q.exec(QStringLiteral("SELECT AcctBalance FROM tblMain WHERE LawnID = 'C-1' FOR UPDATE"));
            locked.release();
            if (releasedSoon)
                std::this_thread::sleep_for(std::chrono::milliseconds(1500));
            else
                release.acquire();
            q.exec(QStringLiteral("UPDATE tblMain SET AcctBalance = 100 WHERE LawnID = 'C-1'"));
            q.exec(QStringLiteral("COMMIT"));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
        done.release();
    });
    locked.acquire();
    const StoreResult paid = store->AddPayment("C-1", 30, kDay);
    // Kept as text now. The checks wait until the thread has been joined, because leaving the
    // function with a running std::thread would end the whole program.
    const QString why = paid.Message();
    if (!releasedSoon)
        release.release();
    done.acquire();
    other.join();
    if (releasedSoon) {
        QVERIFY2(paid, qPrintable(why));
        // The holder committed a balance of 100 before the payment got the row, so 100 less 30 is
        // 70.
        QCOMPARE(store->GetAccountBalance("C-1").Field("AcctBalance").toDouble(), 70.0);
    } else {
        QVERIFY(!paid);
        // PostgreSQL's own words for a lock not granted in time, passed on in the message. The
        // balance is then the holder's 100, with no payment recorded.
        QVERIFY2(why.contains(QLatin1String("lock timeout")), qPrintable(why));
        QCOMPARE(store->GetAccountBalance("C-1").Field("AcctBalance").toDouble(), 100.0);
        QCOMPARE(store->ListPayments("C-1").RowCount(), 0);
    }
}

void TestServer_::fourWritersAtOnce_data()
{
    BothEngines();
}

void TestServer_::fourWritersAtOnce()
{
    // Four computers, each posting 500 invoices and 500 payments to the same 20 accounts.
    QFETCH(bool, onServer);
    // Four writers with 500 each make 2000 invoices and 2000 payments, about 100 of each kind for
    // an account, so they meet on the same rows again and again.
    constexpr int writers = 4;
    constexpr int perWriter = 500;
    constexpr int accounts = 20;
    TestServer::Database server;
    FileStore file;
    if (onServer) {
        REQUIRE_TEST_SERVER(server);
        QVERIFY(server.WriteInto(file.dir.path()));
    }
    const StoreLocation where = StoreLocation::ForInstallFolder(file.dir.path());
    QCOMPARE(where.IsServer(), onServer);
    std::unique_ptr<RecordStore> store = RecordStore::Open(where);
    QVERIFY(store);
    for (int i = 1; i <= accounts; ++i)
        QVERIFY(store->AddCustomer(Account(QStringLiteral("C-%1").arg(i), "Shared"), 10, kDay));

    // Separate processes instead of threads, so the writers share nothing but the database, as
    // separate computers do.
    std::vector<std::unique_ptr<QProcess>> running;
    for (int w = 0; w < writers; ++w) {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::MergedChannels);
        // The arguments are the installation folder, the writer's number, how many entries it
        // posts and how many accounts it spreads them over.
        p->start(QStringLiteral(TW_SERVER_WRITER), {file.dir.path(), QString::number(w), QString::number(perWriter),
                                                    QString::number(accounts)});
        running.push_back(std::move(p));
    }
    for (auto &p : running) {
        // Twenty minutes, given in milliseconds. A writer that hangs fails the test instead of
        // stopping it for good.
        QVERIFY(p->waitForFinished(20 * 60 * 1000));
        QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0, p->readAll().constData());
    }

    const RecordSet invoices = store->ListInvoices();
    QCOMPARE(invoices.RowCount(), writers * perWriter);
    std::set<QString> ids;
    std::map<QString, qint64> charged;
    for (const QVector<QVariant> &row : invoices.Rows()) {
        ids.insert(row.at(invoices.ColumnIndex("InvoiceID")).toString());
        charged[row.at(invoices.ColumnIndex("LawnID")).toString()] += cents(row.at(invoices.ColumnIndex("CurrentCharge")).toDouble());
    }
    // A set drops duplicates, so its size matches the number of invoices only if no identifier was
    // given out twice.
    QCOMPARE(int(ids.size()), writers * perWriter);
    // The highest number is 2000 for 2000 invoices. With all of them different, no number was
    // passed over by a write that had to be tried again.
    QCOMPARE(store->GetLastInvoiceNumber().Field(0).toLongLong(), qint64(writers * perWriter));

    int paymentCount = 0;
    const RecordSet list = store->ListCustomers();
    QCOMPARE(list.RowCount(), accounts);
    for (const QVector<QVariant> &row : list.Rows()) {
        const QString id = row.at(list.ColumnIndex("LawnID")).toString();
        const RecordSet payments = store->ListPayments(id);
        qint64 paid = 0;
        for (const QVector<QVariant> &p : payments.Rows())
            paid += cents(p.at(payments.ColumnIndex("AmountReceived")).toDouble());
        paymentCount += payments.RowCount();
        // The accounts started at zero, so each balance must be its charges less its payments, to
        // the cent. A payment or an invoice lost under another's update would leave the two sides
        // apart.
        QCOMPARE(cents(row.at(list.ColumnIndex("AcctBalance")).toDouble()), charged[id] - paid);
    }
    QCOMPARE(paymentCount, writers * perWriter);
}

void TestServer_::depositsAtOnceCountEveryPayment_data()
{
    BothEngines();
}

void TestServer_::depositsAtOnceCountEveryPayment()
{
    // Two computers record a deposit each at the same moment, their cheques from the same
    // accounts: every payment counts once, and each deposit keeps its own number.
    QFETCH(bool, onServer);
    constexpr int accounts = 20;
    // Each deposit has 300 payments over 20 accounts, so 15 for each account from either side.
    constexpr int perDeposit = 300;
    TestServer::Database server;
    FileStore file;
    if (onServer) {
        REQUIRE_TEST_SERVER(server);
        QVERIFY(server.WriteInto(file.dir.path()));
    }
    const StoreLocation where = StoreLocation::ForInstallFolder(file.dir.path());
    std::unique_ptr<RecordStore> store = RecordStore::Open(where);
    QVERIFY(store);
    for (int i = 1; i <= accounts; ++i)
        QVERIFY(store->AddCustomer(Account(QStringLiteral("C-%1").arg(i), "Shared"), 10, kDay));

    const QString today = QDate::currentDate().toString(Qt::ISODate);
    std::vector<std::unique_ptr<QProcess>> running;
    for (int w = 0; w < 2; ++w) {
        QString csv = QStringLiteral("Account,Amount,Date,Method,Reference\n");
        // The second file begins seven accounts further on: its first line is for C-8, the first
        // file's for C-1. The two imports thus reach the accounts in a different sequence, where
        // locks taken in that sequence could block each other. The amounts are 1.00 and 1.25, and
        // the references start at 0 and 10000.
        for (int i = 0; i < perDeposit; ++i)
            csv += QStringLiteral("C-%1,%2,%3,Check,%4\n").arg(1 + (i + w * 7) % accounts).arg(1 + w * 0.25, 0, 'f', 2)
                       .arg(today).arg(w * 10000 + i);
        const QString name = QDir(file.dir.path()).filePath(QStringLiteral("deposit%1.csv").arg(w));
        QFile f(name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(csv.toUtf8());
        f.close();
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QStringLiteral(TW_CLI), {QStringLiteral("--home"), file.dir.path(), QStringLiteral("import"),
                                          QStringLiteral("payments"), name});
        running.push_back(std::move(p));
    }
    for (auto &p : running) {
        QVERIFY(p->waitForFinished(10 * 60 * 1000));
        QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0, p->readAll().constData());
    }

    std::set<qint64> deposits;
    int payments = 0;
    qint64 paid = 0;
    const RecordSet list = store->ListCustomers();
    for (const QVector<QVariant> &row : list.Rows()) {
        const RecordSet history = store->ListPayments(row.at(list.ColumnIndex("LawnID")).toString());
        qint64 paidHere = 0;
        for (const QVector<QVariant> &p : history.Rows()) {
            paidHere += cents(p.at(history.ColumnIndex("AmountReceived")).toDouble());
            deposits.insert(p.at(history.ColumnIndex("DepositID")).toLongLong());
        }
        payments += history.RowCount();
        paid += paidHere;
        // There are no invoices, so the balance is exactly what was paid, with a minus sign.
        QCOMPARE(cents(row.at(list.ColumnIndex("AcctBalance")).toDouble()), -paidHere);
    }
    QCOMPARE(payments, 2 * perDeposit);
    // 300 times 100 cents and 300 times 125 cents, together 67500 cents or 675.00.
    QCOMPARE(paid, qint64(perDeposit * 100 + perDeposit * 125));
    // All payments fall under two deposit numbers, so neither import split its deposit or joined
    // the other's.
    QCOMPARE(deposits, (std::set<qint64>{1, 2}));
}

void TestServer_::billingRunsAtOnceBillEachAccountOnce_data()
{
    BothEngines();
}

void TestServer_::billingRunsAtOnceBillEachAccountOnce()
{
    // Two computers start the same month's billing run together, three months running:
    // each account is billed once a month, whichever run gets it.
    QFETCH(bool, onServer);
    // Many accounts make a run last long enough for the two to overlap.
    constexpr int accounts = 3000;
    TestServer::Database server;
    FileStore file;
    if (onServer) {
        REQUIRE_TEST_SERVER(server);
        QVERIFY(server.WriteInto(file.dir.path()));
    }
    const StoreLocation where = StoreLocation::ForInstallFolder(file.dir.path());
    std::unique_ptr<RecordStore> store = RecordStore::Open(where);
    QVERIFY(store);
    std::vector<RecordStore::NewAccount> all;
    for (int i = 1; i <= accounts; ++i)
        all.push_back({Account(QStringLiteral("C-%1").arg(i), "Shared"), 25, QDate::currentDate()});
    QVERIFY_STORED(store->AddCustomers(all));

    for (int month = 1; month <= 3; ++month) {
        // Counted from today, as are the accounts' start dates, so that each of the three runs
        // finds the accounts due.
        const QString day = QDate::currentDate().addMonths(month).toString(Qt::ISODate);
        std::vector<std::unique_ptr<QProcess>> running;
        for (int w = 0; w < 2; ++w) {
            auto p = std::make_unique<QProcess>();
            p->start(QStringLiteral(TW_CLI), {QStringLiteral("--home"), file.dir.path(), QStringLiteral("bill"),
                                              QStringLiteral("--date"), day});
            running.push_back(std::move(p));
        }
        QStringList said;
        for (auto &p : running) {
            QVERIFY(p->waitForFinished(10 * 60 * 1000));
            // Only the last 400 characters, to keep a failure readable. The exit codes are not
            // checked here; what counts is which invoices exist afterwards.
            said << QString::fromUtf8(p->readAllStandardOutput() + p->readAllStandardError()).right(400);
        }
        // Billed once each: the run that came second found the month billed.
        const RecordSet invoices = store->ListInvoices();
        std::map<QString, int> perAccount;
        for (const QVector<QVariant> &row : invoices.Rows()) {
            // Earlier months' invoices are in the list too, so only those dated on this run's day
            // are counted.
            if (row.at(invoices.ColumnIndex("InvoiceDate")).toDate().toString(Qt::ISODate) == day)
                ++perAccount[row.at(invoices.ColumnIndex("LawnID")).toString()];
        }
        int twice = 0;
        for (const auto &[account, count] : perAccount)
            twice += count > 1 ? 1 : 0;
        QVERIFY2(twice == 0, qPrintable(QStringLiteral("%1 accounts billed twice for %2: %3")
                                            .arg(twice).arg(day, said.join(QStringLiteral(" | ")))));
        // Together with the check above this means exactly one invoice each: none twice, and all
        // 3000 accounts there.
        QCOMPARE(int(perAccount.size()), accounts);
        // Each invoice asks for what the account owed before it: last month's invoice.
        const RecordSet first = store->ListInvoicesOf(QStringLiteral("C-1"));
        QCOMPARE(first.RowCount(), month);
        // Nothing is paid in between, so the amount asked grows by the fee: 25, then 50, then 75
        // in the third month. An invoice that missed the one before it would ask for less.
        QCOMPARE(first.Rows().last().at(first.ColumnIndex("InvoiceAmount")).toDouble(), 25.0 * month);
    }
}

void TestServer_::perVisitRunsAtOnceBillEachVisitOnce_data()
{
    BothEngines();
}

// Records two days of visits for 200 accounts, then lets two billing runs and the recording of a
// third day run together. Afterwards the visits marked as billed are compared with what the
// invoices charge.
void TestServer_::perVisitRunsAtOnceBillEachVisitOnce()
{
    // Two computers run the month's billing together while a third records a day's work:
    // every visit billed is on exactly one invoice and charged there, none twice.
    QFETCH(bool, onServer);
    constexpr int accounts = 200;
    constexpr double fee = 12.5;
    TestServer::Database server;
    FileStore file;
    if (onServer) {
        REQUIRE_TEST_SERVER(server);
        QVERIFY(server.WriteInto(file.dir.path()));
    }
    std::unique_ptr<RecordStore> store = RecordStore::Open(StoreLocation::ForInstallFolder(file.dir.path()));
    QVERIFY(store);
    const QDate today = QDate::currentDate();
    // The first of the current month. The three days of visits and the billing day are counted
    // from it, so they fall into one month.
    const QDate first(today.year(), today.month(), 1);
    std::vector<RecordStore::NewAccount> all;
    QStringList ids;
    for (int i = 1; i <= accounts; ++i) {
        AccountFields a = Account(QStringLiteral("C-%1").arg(i), "Per visit");
        a[Acct::Schedule] = QStringLiteral("Daily");
        all.push_back({a, fee, first});
        ids << QStringLiteral("C-%1").arg(i);
    }
    QVERIFY_STORED(store->AddCustomers(all));
    for (const QString &id : ids)
        QVERIFY_STORED(VisitBook::SetBilling(*store, id, VisitBook::PerVisit));
    // Records one day's visits for all accounts through the command line program and tells whether
    // it finished with exit code 0.
    const auto record = [&](const QDate &day) {
        QProcess p;
        p.start(QStringLiteral(TW_CLI), {QStringLiteral("--home"), file.dir.path(), QStringLiteral("visits"),
                                         QStringLiteral("--date"), day.toString(Qt::ISODate), QStringLiteral("--done"),
                                         ids.join(QLatin1Char(','))});
        return p.waitForFinished(5 * 60 * 1000) && p.exitCode() == 0;
    };
    QVERIFY(record(first));
    QVERIFY(record(first.addDays(1)));

    // The last day of the month, whatever its length: from 2026-02-01 one month on is 2026-03-01,
    // and one day back is 2026-02-28.
    const QString last = first.addMonths(1).addDays(-1).toString(Qt::ISODate);
    std::vector<std::unique_ptr<QProcess>> running;
    for (int w = 0; w < 3; ++w) {
        auto p = std::make_unique<QProcess>();
        // The first two processes bill the month, the third records its third day.
        const QStringList args = w < 2 ? QStringList{QStringLiteral("--home"), file.dir.path(), QStringLiteral("bill"),
                                                     QStringLiteral("--date"), last}
                                       : QStringList{QStringLiteral("--home"), file.dir.path(), QStringLiteral("visits"),
                                                     QStringLiteral("--date"), first.addDays(2).toString(Qt::ISODate),
                                                     QStringLiteral("--done"), ids.join(QLatin1Char(','))};
        p->start(QStringLiteral(TW_CLI), args);
        running.push_back(std::move(p));
    }
    for (auto &p : running)
        QVERIFY(p->waitForFinished(10 * 60 * 1000));

    double charged = 0;
    const RecordSet invoices = store->ListInvoices();
    // One invoice for each account: the run that came second may not add another, not even for
    // visits of the third day.
    QCOMPARE(invoices.RowCount(), accounts);
    for (const QVector<QVariant> &row : invoices.Rows())
        charged += row.at(invoices.ColumnIndex("CurrentCharge")).toDouble();
    int billed = 0;
    for (const QString &id : ids) {
        QSet<QString> days;
        // A visit without an invoice number has not been billed and is passed over. Each of the
        // others counts once, and a day seen twice for one account fails the test.
        for (const VisitBook::Visit &v : VisitBook::FromRecords(VisitBook::ListOf(*store, id))) {
            if (v.invoiceId.isEmpty())
                continue;
            ++billed;
            QVERIFY2(!days.contains(v.date.toString(Qt::ISODate)), qPrintable(id));
            days.insert(v.date.toString(Qt::ISODate));
        }
    }
    // Two days at least for each account, the third when its recording came first.
    QVERIFY2(billed >= 2 * accounts, qPrintable(QString::number(billed)));
    // The charges must match the visits marked, at 12.50 each: 400 visits make 5000. A visit
    // marked without being charged, or charged twice, would leave a difference.
    QCOMPARE(charged, billed * fee);
}

// Makes a QCoreApplication without a graphical interface and runs the slots. The moc file is
// included below because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestServer_)
#include "tst_server.moc"
