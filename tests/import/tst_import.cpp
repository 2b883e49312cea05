/*
 * Qt Test cases that drive the CSV import of customer accounts and employees from bytes to stored
 * records. The usual path is: write a file into a temporary folder, let PrepareImport turn it into
 * a plan whose rows carry a problem, a duplicate note or neither, hand the plan to RunImport, then
 * read the store back. Other cases reach the same import through ImportFile in one pass, through
 * the frmImport window and through the command line program. A TestInstall supplies the store and
 * stands for the program's one shared store, so two of them must not live at once. Employees have
 * to be stored before a plan is made, because the Assigned To cells are checked against them.
 */
#include "support/StoreChecks.h"
#include "app/conventions/TaskWindows.h"
#include "exchange/CsvImport.h"
#include "forms/utilities/frmImport.h"
#include "exchange/RecordExport.h"
#include "store/RecordRules.h"
#include "store/RecordStore.h"

#include "forms/customers/frmUpdateCustomer.h"
#include "forms/employees/frmUpdateEmployee.h"
#include "forms/equipment/frmUpdateEquipment.h"
#include "app/conventions/KeyedList.h"
#include "ledger/AccountHistory.h"
#include "ledger/Aging.h"

#include "support/TestInstall.h"
#include "support/TestServer.h"

#include <QFile>
#include <QCheckBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlError>
#include <QTemporaryDir>
#include <QTest>

using namespace Exchange;

namespace {

// Eleven headings, with Start Date last: a row that ends in a comma after the employee's name
// therefore has a blank start date. The line break is part of the constant, so rows can be
// appended directly, and twoImportsAtOnce has to trim it off before it can add a further column.
const QByteArray kAccountHeader =
    "Last Name,First Name,Address,City,State,Zip,Phone,Fee,Schedule,Assigned To,Start Date\r\n";

// Returns the path even when the file could not be opened, so such a failure shows up later as an
// import that cannot read its file. Opening for writing truncates, so a second file in the same
// folder needs its own name if the first is still wanted.
QString writeFile(const QTemporaryDir &dir, const QByteArray &bytes, const QString &name = QStringLiteral("in.csv"))
{
    // The QFile is a local, so it is closed and its bytes are flushed before the caller can use
    // the returned path.
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

// Counts through a connection of its own to the database file, so the result shows what really
// reached the file and not what the store object reports. It gives -1 when the file cannot be
// opened or the query fails, which no expected count equals. The table name goes into the SQL text
// because a table cannot be a bound value; callers pass literals.
int countRows(RecordStore &store, const char *table)
{
    // Qt keeps connections in a list by name. The name is given back at the end of the function so
    // that the next call can register it again.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("count"));
    db.setDatabaseName(store.DatabaseFile());
    int n = -1;
    if (db.open()) {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))) && q.next())
            n = q.value(0).toInt();
    }
    // The handle is cleared before the connection is removed, since Qt complains of a connection
    // still in use while a QSqlDatabase refers to it. The query has already gone with the block
    // above.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("count"));
    return n;
}

// An employee the accounts of a file can be assigned to.
void addEmployee(RecordStore &store, const QString &first, const QString &last)
{
    // The braces value-initialise the fields, so those not set below stay empty.
    EmployeeFields e{};
    e[Emp::EmpID] = QStringLiteral("E-1");
    e[Emp::FName] = first;
    e[Emp::LName] = last;
    e[Emp::FullName] = first + QLatin1Char(' ') + last;
    // The rate of 10 and the birth date 1980-01-01 are looked up again as "10.00" and "1980-01-01"
    // in the text that listExportsImportBack exports. Change them there too.
    QVERIFY_STORED(store.AddEmployee(e, 10, QDate(1980, 1, 1)));
}

// A customer account as the add window stores it.
void addAccount(RecordStore &store, const QString &first, const QString &last, const QString &address,
                double fee = 25, const QDate &start = QDate(), const QString &assigned = QStringLiteral("Bob Lee"))
{
    // The identifier is the same on every call. openingAmountsRoundTrip calls this thirty times on
    // one store and then addresses the accounts as C-1 to C-30, so it counts on the store giving
    // the next number when C-1 is taken.
    AccountFields a{};
    a[Acct::LawnID] = QStringLiteral("C-1");
    a[Acct::FName] = first;
    a[Acct::LName] = last;
    a[Acct::Company] = first + QLatin1Char(' ') + last;
    a[Acct::LawnName] = a[Acct::Company];
    a[Acct::Address] = address;
    a[Acct::City] = QStringLiteral("Springfield");
    a[Acct::State] = QStringLiteral("IL");
    a[Acct::Zip] = QStringLiteral("62701");
    a[Acct::Phone1] = QStringLiteral("555-0100");
    // Walks the service flags by their enum values, so it needs Mow to Other to stay an unbroken
    // run. Mow becomes YES and the rest NO.
    for (int s = Acct::Mow; s <= Acct::Other; ++s)
        a[s] = s == Acct::Mow ? QStringLiteral("YES") : QStringLiteral("NO");
    a[Acct::Schedule] = QStringLiteral("Weekly");
    a[Acct::AssignedTo] = assigned;
    // A default-constructed date stands for an account without a start date.
    QVERIFY_STORED(store.AddCustomer(a, fee, start));
}

// One statement on an installation's file behind the store's back.
void execOn(const QString &databaseFile, const QString &sql)
{
    {
        // The handle and the query live in an inner block so that both are destroyed before the
        // connection is removed below it. A failed check here returns from this helper and not
        // from the calling test, though QTest still records the failure.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        db.setDatabaseName(databaseFile);
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
}

// Reads one number from the first record. An empty set gives -1, a value that no expected amount
// in these tests has, so a missing record cannot pass for an account that owes nothing.
double amountOf(RecordSet rows, const char *field)
{
    rows.MoveFirst();
    return rows.IsEOF() ? -1 : rows.Field(QString::fromLatin1(field)).toDouble();
}

// Prepares with default options. No plan at all means that the file as a whole was refused, with
// the reason in error; a file with some bad rows still yields a plan, and those rows carry their
// problem.
std::optional<ImportPlan> prepare(RecordStore &store, RecordKind kind, const QString &file, QString *error = nullptr)
{
    return PrepareImport(store, kind, file, {}, error);
}

} // namespace

// QTest runs the private slots as tests, in the order declared. A slot whose name ends in _data is
// not a test itself: it fills the table for the slot of the same name, which then runs once for
// each row. Helpers therefore stay outside the class, as a further private slot without arguments
// would be run as a test.
class TestImport : public QObject
{
    Q_OBJECT
private slots:
    void accountRules_data();
    void accountRules();
    void employeeRules_data();
    void employeeRules();
    void refusedRowStopsImport();
    void validRowsOnly();
    void identifiersFollowOn();
    void columnsByCaption();
    void badFile_data();
    void badFile();
    void cancelWritesNothing();
    void roundTrip();
    void employeesRoundTrip();
    void windowPreviewAndValidRows();
    void windowImportsAll();
    void windowRefusesBadFile();
    void windowNotOpenedWithoutFile();
    void commandLine_data();
    void commandLine();
    void openingAmountsRoundTrip_data();
    void openingAmountsRoundTrip();
    void twoImportsAtOnce_data();
    void twoImportsAtOnce();
    void duplicatesShownNotMade();
    void duplicatesFromTheCommandLine_data();
    void duplicatesFromTheCommandLine();
    void dateColumns_data();
    void dateColumns();
    void amountColumns_data();
    void amountColumns();
    void blankNamesRefused();
    void assignedToMustBeAnEmployee_data();
    void assignedToMustBeAnEmployee();
    void everyHeadingTaken_data();
    void everyHeadingTaken();
    void listExportsImportBack();
    void windowTicksARepeatAndRereadsDates();
    void windowClosesWhole();
    void onePassAsPreviewThenStore();
};

// Answers the window's file question with a fixed file while it lives.
class ChosenFile
{
public:
    // Installing a chooser hands back the one it replaces, which is kept for the destructor. The
    // file name is captured by value, so the caller's string may go away. The object has to be
    // alive when the window asks for its file, so tests declare it before the window.
    explicit ChosenFile(const QString &file)
        : m_previous(frmImport::SetFileChooser([file](QWidget *, const QString &) { return file; }))
    {
    }
    // Puts the former chooser back, so a later test does not get this test's file. Nested objects
    // unwind correctly because locals are destroyed in reverse order.
    ~ChosenFile() { frmImport::SetFileChooser(m_previous); }

private:
    frmImport::FileChooser m_previous;
};

// One row per rule: the field to overwrite in an otherwise complete account, the value to put
// there, how the text is to be read, and the message expected.
void TestImport::accountRules_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("forms");
    QTest::addColumn<QString>("message");
    // The enum is carried as int, which spares registering it as a metatype for the test table. T
    // reads values as typed in a window and X as they stand in an exchanged file.
    const int T = int(RecordRules::Forms::Typed), X = int(RecordRules::Forms::Exchanged);
    QTest::newRow("complete") << "" << "" << T << "";
    // The rule's message ends in a blank so that several can be strung together. The plan's row
    // text is expected without the final blank, as refusedRowStopsImport shows.
    QTest::newRow("last name") << "lastName" << "" << T << "Last Name is missing! ";
    QTest::newRow("phone") << "phone" << "" << T << "Telephone is missing! ";
    QTest::newRow("fee missing") << "fee" << "" << T << "Fee amount is missing! ";
    QTest::newRow("fee word") << "fee" << "ten" << T << "Incorrect data in the Fee amount box! ";
    QTest::newRow("fee negative") << "fee" << "-1" << T << "Incorrect data in the Fee amount box! ";
    // The fee has an upper bound as well as a lower one: a thousand million is refused with the
    // same message as a word or a negative number.
    QTest::newRow("fee too large") << "fee" << "1000000000" << T << "Incorrect data in the Fee amount box! ";
    // A typed fee may group its thousands, so 1,234.50 passes in the Typed form. The next row
    // gives the same amount ungrouped in the Exchanged form.
    QTest::newRow("fee grouped") << "fee" << "1,234.50" << T << "";
    QTest::newRow("fee plain from a file") << "fee" << "1234.50" << X << "";
    QTest::newRow("schedule") << "schedule" << "" << T << "Schedule is missing! ";
    QTest::newRow("assigned to") << "assignedTo" << "" << T << "Assigned To is missing! ";
    QTest::newRow("start date ISO") << "startDate" << "2026-04-01" << X << "";
    QTest::newRow("start date locale") << "startDate" << "4/1/2026" << X << "";
    // There is no month 13. The start date may be left out, but a value that is present has to be
    // a real date.
    QTest::newRow("start date wrong") << "startDate" << "2026-13-01" << X << "Incorrect data in the Start Date box! ";
}

void TestImport::accountRules()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(int, forms);
    QFETCH(QString, message);
    // A complete account with a blank start date. It must pass by itself, as otherwise the rows
    // that change one field would not show which rule refused them.
    RecordRules::AccountInput in{"Smith", "Ann", "1 Oak", "Springfield", "IL", "62701", "555", "25.00",
                                 "Weekly", "Bob Lee", ""};
    // Maps the field name of the data row to the member it changes. An unlisted name gives a null
    // pointer and leaves the account complete, so a new data row for another field also needs a
    // branch here.
    QString *target = field == "lastName" ? &in.lastName : field == "phone" ? &in.phone
        : field == "fee" ? &in.fee : field == "schedule" ? &in.schedule
        : field == "assignedTo" ? &in.assignedTo : field == "startDate" ? &in.startDate : nullptr;
    if (target)
        *target = value;
    const auto refusal = RecordRules::CheckAccount(in, RecordRules::Forms(forms));
    // When nothing is refused, an empty text is compared, so accepted and refused rows share this
    // one check.
    QCOMPARE(refusal ? refusal->message : QString(), message);
}

// Same layout as the account table, without the column for the form, as CheckEmployee is called
// with the input alone.
void TestImport::employeeRules_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("complete") << "" << "" << "";
    QTest::newRow("first name") << "firstName" << "" << "Employee's First Name is missing! ";
    QTest::newRow("contact phone") << "contactPhone" << ""
                                   << "Employee's emergency Contact Phone number is missing! ";
    // A missing birth date and an invalid one share one message, unlike the account's start date,
    // which may be blank.
    QTest::newRow("date missing") << "dob" << ""
                                  << "Employee's Date Of Birth is missing or invalid!  Enter the date like 07/04/1974";
    QTest::newRow("date ISO") << "dob" << "1974-07-04" << "";
    // The pay rate is optional: blank passes, while a value that is there must be a number that is
    // not negative.
    QTest::newRow("rate empty") << "payRate" << "" << "";
    QTest::newRow("rate negative") << "payRate" << "-2"
                                   << "Employee's Pay Rate field must either be empty of contain numbers! For example 12.50";
}

void TestImport::employeeRules()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    RecordRules::EmployeeInput in{"Bob", "Lee", "2 Elm", "Springfield", "IL", "555", "Amy", "556", "07/04/1974", "12.50"};
    // As in accountRules, an unlisted field name leaves the input complete, so a new data row
    // needs its branch here.
    QString *target = field == "firstName" ? &in.firstName : field == "contactPhone" ? &in.contactPhone
        : field == "dob" ? &in.dateOfBirth : field == "payRate" ? &in.payRate : nullptr;
    if (target)
        *target = value;
    const auto refusal = RecordRules::CheckEmployee(in);
    QCOMPARE(refusal ? refusal->message : QString(), message);
}

// One bad row blocks the whole file unless valid rows alone were asked for, and the good row
// beside it is not stored either.
void TestImport::refusedRowStopsImport()
{
    TestInstall install;
    QTemporaryDir dir;
    addEmployee(install.Store(), "Bob", "Lee");
    // The first row is good, its lower-case state included. The second lacks the first name and is
    // the one refused.
    const QString file = writeFile(dir, kAccountHeader
        + "Smith,Ann,1 Oak,Springfield,il,62701,555,25,Weekly,Bob Lee,2026-04-01\r\n"
        + "Brown,,2 Elm,Springfield,IL,62701,555,30,Weekly,Bob Lee,\r\n");
    QString error;
    const auto plan = prepare(install.Store(), RecordKind::Customers, file, &error);
    QVERIFY2(plan, qPrintable(error));
    QCOMPARE(int(plan->rows.size()), 2);
    QCOMPARE(plan->RefusedCount(), 1);
    QCOMPARE(plan->rows[1].problem, QStringLiteral("First Name is missing!"));
    QCOMPARE(plan->rows[1].line, 3);
    // A row tells all its problems, in the window's order.
    const auto several = prepare(install.Store(), RecordKind::Customers, writeFile(dir, kAccountHeader
        + ",Ann,1 Oak,Springfield,IL,62701,,ten,Weekly,,someday\r\n", "several.csv"));
    QVERIFY(several);
    // Five faults in one row: last name, phone, fee, assigned to and start date. The expected text
    // fixes both their order and the single blank between them.
    QCOMPARE(several->rows[0].problem, QStringLiteral("Last Name is missing! Telephone is missing! "
                                                      "Incorrect data in the Fee amount box! Assigned To is missing! "
                                                      "Incorrect data in the Start Date box!"));
    // With false as the last argument the import is all or nothing; with true, as in
    // validRowsOnly, refused rows are left out and the rest is stored.
    const ImportOutcome outcome = RunImport(install.Store(), *plan, false);
    QVERIFY(!outcome.ok);
    QVERIFY(outcome.error.contains("nothing was imported"));
    // The count is taken from the file itself, to show that the good first row was not left
    // behind.
    QCOMPARE(countRows(install.Store(), "tblMain"), 0);
}

// With valid rows alone asked for, the negative fee drops the second row and the first is stored,
// tidied on the way in.
void TestImport::validRowsOnly()
{
    TestInstall install;
    QTemporaryDir dir;
    addEmployee(install.Store(), "Bob", "Lee");
    // The first row is untidy on purpose: a lower-case state, and an employee's name with odd
    // case, outer blanks and a double blank inside. All of these have to come out in the stored
    // form.
    const QString file = writeFile(dir, kAccountHeader
        + "Smith,Ann,1 Oak,Springfield,il,62701,555,25,Weekly, bob  LEE ,2026-04-01\r\n"
        + "Brown,Bea,2 Elm,Springfield,IL,62701,555,-3,Weekly,Bob Lee,\r\n");
    const auto plan = prepare(install.Store(), RecordKind::Customers, file);
    QVERIFY(plan);
    const ImportOutcome outcome = RunImport(install.Store(), *plan, true);
    QVERIFY2(outcome.ok, qPrintable(outcome.error));
    QCOMPARE(outcome.added, 1);
    RecordSet rows = install.Store().ListCustomers();
    QCOMPARE(rows.RowCount(), 1);
    rows.MoveFirst();
    // The refused row uses up no identifier; the one stored account is the first of the
    // installation.
    QCOMPARE(rows.Text("LawnID"), QStringLiteral("C-1"));
    QCOMPARE(rows.Text("State"), QStringLiteral("IL"));
    // The file has no Company column, so the company is made up from the first and the last name.
    QCOMPARE(rows.Text("Company"), QStringLiteral("Ann Smith"));
    // The employee's name as stored, whatever the file's case and blanks.
    QCOMPARE(rows.Text("AssignedTo"), QStringLiteral("Bob Lee"));
}

// New accounts are numbered after the highest identifier given out, even when that account is
// gone. C-7 is stored and deleted, so the two imported rows become C-8 and C-9.
void TestImport::identifiersFollowOn()
{
    TestInstall install;
    RecordStore &store = install.Store();
    AccountFields a{};
    a[Acct::LawnID] = "C-7";
    a[Acct::LName] = "Old";
    QVERIFY(store.AddCustomer(a, 1, QDate()));
    QVERIFY(store.DeleteCustomer("C-7"));
    addEmployee(store, "Bob", "Lee");
    QTemporaryDir dir;
    // The grouped fee is in quotes because its comma would otherwise end the cell. The dates cover
    // both a blank one and one in the month first form.
    const auto plan = prepare(store, RecordKind::Customers, writeFile(dir, kAccountHeader
        + "Smith,Ann,1 Oak,Springfield,IL,62701,555,25,Weekly,Bob Lee,\r\n"
        + "Brown,Bea,2 Elm,Springfield,IL,62701,555,\"1,234.50\",Weekly,Bob Lee,4/1/2026\r\n"));
    QVERIFY(plan);
    QVERIFY(RunImport(store, *plan, false).ok);
    // A raw connection shows the column values as they are in the file, which matters here because
    // the stored form of the date is being checked.
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "ids");
    db.setDatabaseName(store.DatabaseFile());
    QVERIFY(db.open());
    QSqlQuery q(db);
    // LawnID sorts as text. That puts C-8 before C-9, but a C-10 would come ahead of both, so keep
    // the numbers to one digit or change the ordering.
    QVERIFY(q.exec("SELECT LawnID, Fee, StartDate FROM tblMain ORDER BY LawnID"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("C-8"));
    // An account without a start date may hold either NULL or an empty text in that column.
    QVERIFY(q.value(2).isNull() || q.value(2).toString().isEmpty());
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("C-9"));
    QCOMPARE(q.value(1).toDouble(), 1234.5);
    QCOMPARE(q.value(2).toString(), QStringLiteral("2026-04-01"));
    // Both the query and the handle are reset before the connection is removed, because they are
    // still in scope at this point.
    q = QSqlQuery();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("ids");
}

// Columns are found by their heading and not by their place. Case, outer blanks and missing inner
// blanks do not matter, so "  PHONE " and "lastname" are both recognised, and the separator is a
// semicolon here instead of a comma.
void TestImport::columnsByCaption()
{
    TestInstall install;
    addEmployee(install.Store(), "Bob", "Lee");
    QTemporaryDir dir;
    const auto plan = prepare(install.Store(), RecordKind::Customers, writeFile(dir,
        "  PHONE ;lastname;First Name;Favourite Colour;Address;City;State;Zip;Fee;Schedule;ASSIGNED TO;\r\n"
        "555;Smith;Ann;blue;1 Oak;Springfield;IL;62701;25;Weekly;Bob Lee;\r\n"));
    QVERIFY(plan);
    // An unknown heading is reported and its cells are ignored. The nameless column made by the
    // semicolon at the end of the line is not reported.
    QCOMPARE(plan->skippedColumns, QStringList{"Favourite Colour"});
    QCOMPARE(plan->RefusedCount(), 0);
    QCOMPARE(plan->rows[0].account.fields[Acct::Phone1], QStringLiteral("555"));
    QCOMPARE(plan->rows[0].account.fields[Acct::LName], QStringLiteral("Smith"));
}

// Files that are refused as a whole, so that no plan comes back, each with a part of the reason to
// look for.
void TestImport::badFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty") << QByteArray() << "empty";
    QTest::newRow("no known column") << QByteArray("Colour,Size\r\nblue,3\r\n") << "none of the known columns";
    // A quote in the middle of an unquoted cell refuses the file, not just that row, since it
    // leaves unclear where cells end.
    QTest::newRow("stray quote") << (kAccountHeader + "Sm\"ith,Ann\r\n") << "quote";
    QTest::newRow("unreadable") << QByteArray() << "";
}

void TestImport::badFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString file = writeFile(dir, bytes);
    // This case swaps in a path at which nothing was written, so the bytes of its data row play no
    // part.
    if (QByteArray(QTest::currentDataTag()) == "unreadable")
        file = dir.filePath("missing.csv");
    TestInstall install;
    QString error;
    QVERIFY(!prepare(install.Store(), RecordKind::Customers, file, &error));
    QVERIFY(!error.isEmpty());
    // The search ignores case, so the wording may start a sentence with the word looked for.
    QVERIFY2(error.contains(reason, Qt::CaseInsensitive), qPrintable(error));
}

// Stopping part way must leave nothing behind, just as a refusal does.
void TestImport::cancelWritesNothing()
{
    TestInstall install;
    addEmployee(install.Store(), "Bob", "Lee");
    QTemporaryDir dir;
    // The fifty rows share one name but have different addresses. With equal addresses they would
    // count as repeats of the first row and be left out of the import.
    QByteArray bytes = kAccountHeader;
    for (int i = 0; i < 50; ++i)
        bytes += "Smith,Ann," + QByteArray::number(i) + " Oak,Springfield,IL,62701,555,25,Weekly,Bob Lee,\r\n";
    const auto plan = prepare(install.Store(), RecordKind::Customers, writeFile(dir, bytes));
    QVERIFY(plan);
    // The progress callback is given the number of rows done, and returning false stops the
    // import. Here it goes on up to 19 and stops once 20 is reported, well before the 50 rows are
    // through.
    const ImportOutcome outcome = RunImport(install.Store(), *plan, false, [](int done) { return done < 20; });
    QVERIFY(!outcome.ok);
    // The separate flag tells a stop that was asked for from a failure, as ok is false in both
    // cases.
    QVERIFY(outcome.cancelled);
    QCOMPARE(countRows(install.Store(), "tblMain"), 0);
}

// Exports accounts with awkward texts, imports them into an empty installation and exports again;
// the two sheets must be the same to the letter.
void TestImport::roundTrip()
{
    QTemporaryDir dir;
    QString exported;
    AccountFields a{};
    {
        // The inner block ends the source installation before the target one is created. What has
        // to outlive it is written to the temporary folder.
        TestInstall source;
        RecordStore &store = source.Store();
        addEmployee(store, "-Bob", "Lee");
        // Texts that are hard to carry through a CSV file: a start with =, - or @, which
        // spreadsheet programs take for a formula, a leading apostrophe, quotes, a comma, a
        // semicolon, a line break inside the cell and letters outside ASCII.
        const QStringList hostile = {QString::fromUtf8("=HYPERLINK(\"x\"), José 李\r\nline"), "-2", "@SUM(A1)",
                                     "'=quoted", "Plain; semi"};
        for (int i = 0; i < hostile.size(); ++i) {
            a = {};
            a[Acct::LawnID] = QStringLiteral("C-%1").arg(i + 1);
            a[Acct::LName] = hostile[i];
            a[Acct::FName] = "Ann";
            // Takes the next text in the list, wrapping round at the end, so that the last account
            // gets the first text. The company thus differs from the last name in each account.
            a[Acct::Company] = hostile[(i + 1) % hostile.size()];
            a[Acct::Address] = "1 Oak";
            a[Acct::City] = "Springfield";
            a[Acct::State] = "IL";
            a[Acct::Zip] = "62701";
            a[Acct::Phone1] = "+1 555";
            // Alternates the service flags and shifts the pattern by one from account to account,
            // so two neighbouring columns that got mixed up would show.
            for (int s = Acct::Mow; s <= Acct::Other; ++s)
                a[s] = (s + i) % 2 ? "YES" : "NO";
            a[Acct::LawnName] = "Ann " + hostile[i];
            a[Acct::Notes] = hostile[i] + "\nmore";
            a[Acct::Schedule] = "Weekly";
            a[Acct::AssignedTo] = "-Bob Lee";
            a[Acct::StartTime] = "2:30 PM";
            // Fees run from 25.50 to 29.50. The accounts with an even index get the start dates 1,
            // 3 and 5 April 2026 and the two others get none, so both kinds make the trip.
            QVERIFY_STORED(store.AddCustomer(a, 25.5 + i, i % 2 ? QDate() : QDate(2026, 4, i + 1)));
        }
        exported = dir.filePath("customers.csv");
        QString error;
        QVERIFY2(ExportRecords(store.DatabaseFile(), RecordKind::Customers, exported, &error), qPrintable(error));
        const auto sheet = RecordSheet(store.DatabaseFile(), RecordKind::Customers);
        QVERIFY(sheet);
        // The expected sheet is encoded from the source while that still exists and is kept on
        // disk for the comparison at the end.
        QFile keep(dir.filePath("expected.csv"));
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.write(EncodeCsv(*sheet));
    }
    TestInstall target;
    // The accounts are assigned to this employee, whose name starts with a minus sign. The name
    // has to be stored here before the plan is made, or the rows would be refused.
    addEmployee(target.Store(), "-Bob", "Lee");
    QString error;
    const auto plan = prepare(target.Store(), RecordKind::Customers, exported, &error);
    QVERIFY2(plan, qPrintable(error));
    QCOMPARE(plan->RefusedCount(), 0);
    const ImportOutcome outcome = RunImport(target.Store(), *plan, false);
    QVERIFY2(outcome.ok, qPrintable(outcome.error));
    QCOMPARE(outcome.added, 5);
    const auto again = RecordSheet(target.Store().DatabaseFile(), RecordKind::Customers);
    QVERIFY(again);
    QFile expectedFile(dir.filePath("expected.csv"));
    QVERIFY(expectedFile.open(QIODevice::ReadOnly));
    // The same file, identifiers included: an empty installation issues C-1 onwards.
    QCOMPARE(QString::fromUtf8(EncodeCsv(*again)), QString::fromUtf8(expectedFile.readAll()));
}

// The same trip for an employee record, with letters outside ASCII, a name starting with =, quotes
// and a comma in one cell and a line break in the notes.
void TestImport::employeesRoundTrip()
{
    QTemporaryDir dir;
    const QString exported = dir.filePath("employees.csv");
    QByteArray expected;
    {
        TestInstall source;
        EmployeeFields e{};
        e[Emp::EmpID] = "E-1";
        e[Emp::FName] = QString::fromUtf8("José");
        e[Emp::MName] = "Q";
        e[Emp::LName] = QString::fromUtf8("=李");
        e[Emp::Add1] = "2 Elm";
        e[Emp::City] = "Springfield";
        e[Emp::State] = "IL";
        e[Emp::Phone1] = "555";
        e[Emp::Contact] = "Amy, \"the boss\"";
        e[Emp::ContactPhone] = "556";
        e[Emp::PayType] = "Week";
        e[Emp::Notes] = "line\r\nbreak";
        e[Emp::FullName] = e[Emp::FName] + " " + e[Emp::LName];
        QVERIFY(source.Store().AddEmployee(e, 12.5, QDate(1974, 7, 4)));
        QVERIFY(ExportRecords(source.Store().DatabaseFile(), RecordKind::Employees, exported));
        // Kept in memory, because the source installation ends with this block.
        expected = EncodeCsv(*RecordSheet(source.Store().DatabaseFile(), RecordKind::Employees));
    }
    TestInstall target;
    const auto plan = prepare(target.Store(), RecordKind::Employees, exported);
    QVERIFY(plan);
    QCOMPARE(plan->RefusedCount(), 0);
    QVERIFY(RunImport(target.Store(), *plan, false).ok);
    // Encoding both sheets compares the columns in one step, the identifier E-1 included, which
    // the empty target gives out afresh.
    QCOMPARE(QString::fromUtf8(EncodeCsv(*RecordSheet(target.Store().DatabaseFile(), RecordKind::Employees))),
             QString::fromUtf8(expected));
}

// The preview lists the three rows, the second without a fee, and the button for valid rows then
// stores the other two.
void TestImport::windowPreviewAndValidRows()
{
    TestInstall install;
    addEmployee(install.Store(), "Bob", "Lee");
    // Collects the message boxes the window raises, so that their text and number can be checked
    // afterwards.
    ScriptedMessages messages;
    QTemporaryDir dir;
    ChosenFile chosen(writeFile(dir, "Last Name,First Name,Shoe Size,Address,City,State,Zip,Phone,Fee,Schedule,Assigned To\r\n"
                                     "Smith,Ann,9,1 Oak,Springfield,IL,62701,555,25,Weekly,Bob Lee\r\n"
                                     "Brown,Bea,7,2 Elm,Springfield,IL,62701,555,,Weekly,Bob Lee\r\n"
                                     "Green,Gil,8,3 Ash,Springfield,IL,62701,555,12.5,Weekly,Bob Lee\r\n"));
    frmImport window(frmImport::Mode::Customers);
    QVERIFY(window.Load());
    window.show();
    QCOMPARE(window.tblPreview->rowCount(), 3);
    // The first column holds the line in the file, so the second data row shows 3, and the column
    // after it holds the problem or OK.
    QCOMPARE(window.tblPreview->item(1, 0)->text(), QStringLiteral("3"));
    QCOMPARE(window.tblPreview->item(1, 1)->text(), QStringLiteral("Fee amount is missing!"));
    QCOMPARE(window.tblPreview->item(0, 1)->text(), QStringLiteral("OK"));
    // The column that no field takes is named to the user in the summary.
    QVERIFY(window.lblSummary->text().contains("Shoe Size"));
    // While a row is refused, the button for the whole file is off and the one for valid rows is
    // on. windowImportsAll checks the opposite state.
    QVERIFY(!window.cmdImport->isEnabled());
    QVERIFY(window.cmdImportValid->isEnabled());
    QTest::mouseClick(window.cmdImportValid, Qt::LeftButton);
    // The range is unbroken although the refused row lies between the two stored ones, as
    // identifiers go to stored rows alone.
    QCOMPARE(messages.Last().text, QStringLiteral("2 customer accounts were added, C-1 to C-2."));
    QCOMPARE(messages.Count(), 1);
    QCOMPARE(countRows(install.Store(), "tblMain"), 2);
}

// A file without faults in the employee mode. No employee is stored beforehand, so the imported
// one becomes E-1.
void TestImport::windowImportsAll()
{
    TestInstall install;
    ScriptedMessages messages;
    QTemporaryDir dir;
    ChosenFile chosen(writeFile(dir, "First Name;Last Name;Address;City;State;Phone;Emergency Contact;Contact Phone;"
                                     "Date Of Birth;Pay Rate\r\n"
                                     "Bob;Lee;2 Elm;Springfield;il;555;Amy;556;7/4/1974;12.50\r\n"));
    frmImport window(frmImport::Mode::Employees);
    QVERIFY(window.Load());
    window.show();
    // With nothing refused there is nothing to leave out, so the plain import button alone is on.
    QVERIFY(window.cmdImport->isEnabled());
    QVERIFY(!window.cmdImportValid->isEnabled());
    QTest::mouseClick(window.cmdImport, Qt::LeftButton);
    // One record has its own wording, with a single identifier in place of a range.
    QCOMPARE(messages.Last().text, QStringLiteral("1 employee was added as E-1."));
    RecordSet rows = install.Store().ListEmployees();
    QCOMPARE(rows.RowCount(), 1);
    rows.MoveFirst();
    QCOMPARE(rows.Text("EmpID"), QStringLiteral("E-1"));
    QCOMPARE(rows.Text("State"), QStringLiteral("IL"));
}

void TestImport::windowRefusesBadFile()
{
    TestInstall install;
    ScriptedMessages messages;
    QTemporaryDir dir;
    ChosenFile chosen(writeFile(dir, "Colour,Size\r\nblue,3\r\n"));
    frmImport window(frmImport::Mode::Customers);
    // Load itself reports the refusal in one message and returns false, which tells the caller not
    // to show the window.
    QVERIFY(!window.Load());
    QCOMPARE(messages.Count(), 1);
    QVERIFY(messages.Last().text.startsWith("Nothing was imported. The file has none of the known columns."));
    QCOMPARE(countRows(install.Store(), "tblMain"), 0);
}

// No file chosen counts as a change of mind: no window is made and no message appears.
void TestImport::windowNotOpenedWithoutFile()
{
    TestInstall install;
    ScriptedMessages messages;
    // Braces are needed here. With round brackets the line would declare a function that takes a
    // function, not an object.
    ChosenFile chosen{QString()};
    QCOMPARE(TaskWindows::CreateImportCustomers(), nullptr);
    QCOMPARE(messages.Count(), 0);
}

// Fixes the exit codes: 0 when the command did what was asked, 1 when the file is refused, 2 when
// the command itself is wrong, such as an unknown option or a kind that cannot be imported.
void TestImport::commandLine_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("stored");
    // One good row and one without a first name, so the options decide between nothing stored and
    // one account stored.
    const QByteArray mixed = kAccountHeader + "Smith,Ann,1 Oak,Springfield,IL,62701,555,25,Weekly,Bob Lee,\r\n"
        + "Brown,,2 Elm,Springfield,IL,62701,555,25,Weekly,Bob Lee,\r\n";
    QTest::newRow("refused row") << QStringList{} << "customers" << mixed << 1 << 0;
    QTest::newRow("valid only") << QStringList{"--valid-only"} << "customers" << mixed << 0 << 1;
    // A dry run checks the file and exits as the real run would, but stores nothing.
    QTest::newRow("dry run") << QStringList{"--valid-only", "--dry-run"} << "customers" << mixed << 0 << 0;
    QTest::newRow("empty file") << QStringList{} << "customers" << QByteArray() << 1 << 0;
    QTest::newRow("not importable") << QStringList{} << "invoices" << mixed << 2 << 0;
    QTest::newRow("unknown option") << QStringList{"--all"} << "customers" << mixed << 2 << 0;
}

// Runs the real program on an installation made for the test. Without the program in the build the
// test is skipped, and its data rows are not fetched.
void TestImport::commandLine()
{
#ifndef TURFWISE_CLI_PROGRAM
    QSKIP("turfwise-cli is not built in this tree");
#else
    QFETCH(QStringList, options);
    QFETCH(QString, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(int, exitCode);
    QFETCH(int, stored);
    TestInstall install;
    addEmployee(install.Store(), "Bob", "Lee");
    QTemporaryDir dir;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removed so that a home folder set on the machine running the tests has no say beside the
    // --home option.
    env.remove("TURFWISE_HOME");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TURFWISE_CLI_PROGRAM),
            QStringList{"--home", install.Folder(), "import", kind, writeFile(dir, bytes)} + options);
    QVERIFY(p.waitForFinished(120000));
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    // The error output is passed along as the failure text, because an exit code alone would not
    // tell what went wrong in the other process.
    QVERIFY2(p.exitCode() == exitCode, qPrintable(err));
    if (exitCode != 0)
        QVERIFY2(err.startsWith("turfwise-cli: "), qPrintable(err));
    // The test process counts in the installation's own file what the other process has stored
    // there.
    QCOMPARE(countRows(install.Store(), "tblMain"), stored);
#endif
}

// Runs the test once on the installation's database file and once on a database server.
// twoImportsAtOnce uses the same table.
void TestImport::openingAmountsRoundTrip_data()
{
    QTest::addColumn<bool>("server");
    QTest::newRow("file") << false;
    QTest::newRow("server") << true;
}

// A new owner's spreadsheet out of one installation and into an empty one: the same
// accounts owe the same, each history opens with what was brought forward on the day of
// the import, and the aging places it.
void TestImport::openingAmountsRoundTrip()
{
    QFETCH(bool, server);
    QTemporaryDir dir;
    const QString exported = dir.filePath("customers.csv");
    // Expected amounts by account: index i belongs to the identifier C-(i + 1). They are filled
    // while the source is built and read after it has gone.
    QList<double> pastDue, balance;
    {
        TestInstall source;
        addEmployee(source.Store(), "Kayla", "Brooks");
        for (int i = 0; i < 30; ++i) {
            // The day is 1 + i % 28, which stays within February 2027: index 27 gives the 28th and
            // index 28 starts again at the 1st. Each account has its own name and address, so none
            // counts as a repeat.
            addAccount(source.Store(), QStringLiteral("First%1").arg(i), QStringLiteral("Last%1").arg(i),
                       QStringLiteral("%1 Oak").arg(i), 25 + i, QDate(2027, 2, 1 + i % 28), QStringLiteral("Kayla Brooks"));
            // Owed as a bookkeeper would carry them over: some past due, one in credit, one
            // owing nothing.
            pastDue << (i % 3 == 0 ? 0.0 : 10.0 * i);
            // Index 0 owes nothing, index 1 has a credit of 15 beside 10 past due, and index 4 has
            // 40 past due in a balance of 65.50. Indexes divisible by three have nothing past due.
            balance << (i == 0 ? 0.0 : i == 1 ? -15.0 : 10.0 * i + 25.5);
            // AddCustomer is not given any amounts owed, so they are written into the table
            // directly before the export.
            execOn(source.Store().DatabaseFile(),
                   QStringLiteral("UPDATE tblMain SET PastDueAmount = %1, AcctBalance = %2 WHERE LawnID = 'C-%3'")
                       .arg(pastDue.last()).arg(balance.last()).arg(i + 1));
        }
        QString error;
        QVERIFY2(ExportRecords(source.Store().DatabaseFile(), RecordKind::Customers, exported, &error), qPrintable(error));
    }

    TestInstall target;
    // Declared before the store that uses it. Locals are destroyed in reverse order, so the store
    // is closed before the test database goes.
    TestServer::Database db;
    std::unique_ptr<RecordStore> serverStore;
    // The rest of the test works through this pointer and so is the same for a file and for a
    // server.
    RecordStore *store = &target.Store();
    if (server) {
        REQUIRE_TEST_SERVER(db);
        serverStore = RecordStore::Open(db.Location());
        QVERIFY(serverStore);
        store = serverStore.get();
    }
    addEmployee(*store, "Kayla", "Brooks");
    ImportOptions options;
    // Fixes the day of the import, so the opening date checked below does not depend on when the
    // test runs.
    options.today = QDate(2027, 3, 1);
    QString error;
    const auto plan = PrepareImport(*store, RecordKind::Customers, exported, options, &error);
    QVERIFY2(plan, qPrintable(error));
    QCOMPARE(plan->skippedColumns, QStringList());
    QCOMPARE(plan->RefusedCount(), 0);
    QCOMPARE(plan->ValidCount(), 30);
    // The file's identifiers beside the ones they will be given.
    QVERIFY(plan->hasOldIds);
    // The fifth row. The old and the new identifier agree because the target is empty and numbers
    // its accounts in the order of the file; with accounts already stored they would differ.
    QCOMPARE(plan->rows[4].oldId, QStringLiteral("C-5"));
    QCOMPARE(plan->rows[4].newId, QStringLiteral("C-5"));
    const ImportOutcome outcome = RunImport(*store, *plan, false);
    QVERIFY2(outcome.ok, qPrintable(outcome.error));
    QCOMPARE(outcome.added, 30);
    QCOMPARE(outcome.first, QStringLiteral("C-1"));
    QCOMPARE(outcome.last, QStringLiteral("C-30"));

    double owedBefore = 0, owedAfter = 0;
    for (int i = 0; i < 30; ++i) {
        const QString id = QStringLiteral("C-%1").arg(i + 1);
        QCOMPARE(amountOf(store->GetPastDue(id), "PastDueAmount"), pastDue[i]);
        QCOMPARE(amountOf(store->GetAccountBalance(id), "AcctBalance"), balance[i]);
        owedBefore += balance[i];
        owedAfter += amountOf(store->GetAccountBalance(id), "AcctBalance");

        // An account with nothing brought forward may have no opening record, in which case an
        // invalid date is handed on.
        RecordSet opening = store->GetOpening(id);
        const QDate opened = opening.IsEOF() ? QDate() : opening.Field("OpeningDate").toDate();
        const AccountHistory::Statement history =
            AccountHistory::FromRecords(store->ListInvoicesOf(id), store->ListPayments(id), pastDue[i], balance[i], opened);
        // True for the first account alone. The one in credit also has an amount past due, and the
        // others have a balance above zero. With nothing owed there is no opening line at all.
        if (balance[i] == 0 && pastDue[i] == 0) {
            QVERIFY(history.lines.empty());
            continue;
        }
        // There are no invoices and no payments, so the amount brought forward is the whole
        // history, and its running balance is already the final one.
        QCOMPARE(int(history.lines.size()), 1);
        QCOMPARE(history.lines[0].kind, AccountHistory::LineKind::BroughtForward);
        QCOMPARE(history.lines[0].description, QStringLiteral("Balance brought forward"));
        QCOMPARE(history.lines[0].date, QDate(2027, 3, 1));
        QCOMPARE(history.lines[0].balance, balance[i]);
        // No invoice explains it: the aging places it as it does any such balance.
        const Ledger::AgingRow aged = Ledger::AgeBalance(balance[i], {}, QDate(2027, 3, 15), 30);
        QCOMPARE(aged.total, balance[i]);
        // A credit is placed under Current, while a debt that no invoice explains goes to the
        // oldest bucket.
        QCOMPARE(aged[balance[i] < 0 ? Ledger::AgingBucket::Current : Ledger::AgingBucket::Over90], balance[i]);
    }
    // Comparing the sums exactly is sound here: the balances are multiples of one half, which a
    // double holds exactly, and both sums are added up in the same order.
    QCOMPARE(owedAfter, owedBefore);
}

void TestImport::twoImportsAtOnce_data()
{
    // Same two rows, file and server, so the table is filled by the other test's function.
    openingAmountsRoundTrip_data();
}

// Two computers importing at the same moment: every account stored once, under its own
// identifier, and every amount owed counted.
void TestImport::twoImportsAtOnce()
{
#ifndef TURFWISE_CLI_PROGRAM
    QSKIP("turfwise-cli is not built in this tree");
#else
    QFETCH(bool, server);
    TestInstall install;
    TestServer::Database db;
    std::unique_ptr<RecordStore> serverStore;
    RecordStore *store = &install.Store();
    if (server) {
        REQUIRE_TEST_SERVER(db);
        // Puts the server's location into the installation folder, so the programs started with
        // --home on that folder work on the same database as this process.
        QVERIFY(db.WriteInto(install.Folder()));
        serverStore = RecordStore::Open(db.Location());
        QVERIFY(serverStore);
        store = serverStore.get();
    }
    addEmployee(*store, "Bob", "Lee");
    QTemporaryDir dir;
    QStringList files;
    for (int f = 0; f < 2; ++f) {
        // The heading line loses its line break, gains a balance column and gets the break back.
        QByteArray bytes = kAccountHeader.trimmed() + ",Acct Balance\r\n";
        // The first name carries the file number and the last name the row, so no person occurs
        // twice within a file or across the two. The empty cell before the amount is the start
        // date. Row 199 of the second file, for example, owes 199 + 0.25 + 1 = 200.25.
        for (int i = 0; i < 200; ++i)
            bytes += QStringLiteral("Last%1,File%2,%1 Elm,Springfield,IL,62701,555,25,Weekly,Bob Lee,,%3\r\n")
                         .arg(i).arg(f).arg(i + 0.25 + f).toUtf8();
        files << writeFile(dir, bytes, QStringLiteral("file%1.csv").arg(f));
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("TURFWISE_HOME");
    // QProcess can be neither copied nor moved, so the vector holds pointers.
    std::vector<std::unique_ptr<QProcess>> runs;
    // Both processes are started before either is waited for; waiting inside this loop would run
    // them one after the other and test nothing.
    for (const QString &file : files) {
        runs.push_back(std::make_unique<QProcess>());
        runs.back()->setProcessEnvironment(env);
        runs.back()->start(QStringLiteral(TURFWISE_CLI_PROGRAM), {"--home", install.Folder(), "import", "customers", file});
    }
    for (auto &run : runs) {
        QVERIFY(run->waitForFinished(120000));
        QVERIFY2(run->exitCode() == 0, run->readAllStandardError().constData());
    }
    RecordSet rows = store->ListCustomers();
    QCOMPARE(rows.RowCount(), 400);
    // A set keeps one of each identifier, so its size falls below 400 if two accounts were given
    // the same one.
    QSet<QString> ids;
    double owed = 0;
    for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext()) {
        ids.insert(rows.Text("LawnID"));
        owed += amountOf(store->GetAccountBalance(rows.Text("LawnID")), "AcctBalance");
    }
    QCOMPARE(ids.size(), 400);
    // With 400 different identifiers stored, finding both ends of the range is a quick check that
    // the two runs shared one series.
    QVERIFY(ids.contains("C-1") && ids.contains("C-400"));
    // Adds up what both files say. That is 19,950 for the first and 20,150 for the second, 40,100
    // together.
    double expected = 0;
    for (int f = 0; f < 2; ++f)
        for (int i = 0; i < 200; ++i)
            expected += i + 0.25 + f;
    // Compared in whole cents, so small rounding differences in the long sums do not matter.
    QCOMPARE(qRound64(owed * 100), qRound64(expected * 100));
#endif
}

// The same person twice is shown, not made twice.
void TestImport::duplicatesShownNotMade()
{
    QTemporaryDir dir;
    const QString file = writeFile(dir, kAccountHeader
        + "SMITH,ann,1 oak  street,Springfield,IL,62701,555,25,Weekly,Bob Lee,\r\n"
        + "Brown,Bea,2 Elm,Springfield,IL,62701,555,25,Weekly,Bob Lee,\r\n"
        + "brown,BEA, 2 ELM ,Springfield,IL,62701,555,25,Weekly,Bob Lee,\r\n"
        + "Green,Gil,3 Ash,Springfield,IL,62701,555,25,Weekly,Bob Lee,\r\n");
    struct Case {
        const char *name;
        // In order: store valid rows alone, take every repeat, and the repeats ticked one by one,
        // named by their line in the file. The 4 below is therefore the second of the two equal
        // rows, not the fourth entry of the plan.
        ImportChoice choice;
        QStringList stored;   // last names stored after the first account
    };
    const Case cases[] = {
        {"left out", {}, {"Brown", "Green"}},
        {"one ticked", {false, false, {4}}, {"Brown", "brown", "Green"}},
        {"all taken", {false, true, {}}, {"SMITH", "Brown", "brown", "Green"}},
    };
    for (const Case &c : cases) {
        // A new installation for each case, so that what one case stores is not seen as a repeat
        // by the next.
        TestInstall install;
        addEmployee(install.Store(), "Bob", "Lee");
        addAccount(install.Store(), "Ann", "Smith", "1 Oak Street");
        const auto plan = prepare(install.Store(), RecordKind::Customers, file);
        QVERIFY(plan);
        QCOMPARE(plan->duplicates, 2);
        QCOMPARE(plan->ValidCount(), 2);
        QCOMPARE(plan->rows[0].duplicate, QStringLiteral("Already stored as C-1"));
        QCOMPARE(plan->rows[2].duplicate, QStringLiteral("Same as row 3"));
        // Repeats are given no identifier in the plan, so the two new rows get C-2 and C-3
        // although a repeat comes before each of them.
        QCOMPARE(plan->rows[1].newId, QStringLiteral("C-2"));
        QCOMPARE(plan->rows[3].newId, QStringLiteral("C-3"));
        // RunImport quietly leaves out repeats that were not chosen and still succeeds. ImportFile
        // refuses the file in that situation, as onePassAsPreviewThenStore shows.
        const ImportOutcome outcome = RunImport(install.Store(), *plan, c.choice);
        QVERIFY2(outcome.ok, qPrintable(outcome.error));
        RecordSet rows = install.Store().ListCustomers();
        QStringList names;
        for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext())
            names << rows.Text("LName");
        // The account stored beforehand comes first and the others follow in file order. The case
        // of each name tells which of the two equal rows was stored.
        QCOMPARE(names, QStringList{"Smith"} + c.stored);

        // The same file again: every row is now stored already.
        const auto again = prepare(install.Store(), RecordKind::Customers, file);
        QVERIFY(again);
        QCOMPARE(again->ValidCount(), 0);
        // On the second reading the stored accounts are looked at too, so even the row that was
        // once new now names a stored identifier.
        QCOMPARE(again->duplicates, 4);
        QVERIFY2(again->rows[1].duplicate.startsWith("Already stored as C-"), qPrintable(c.name));
    }
}

// Reading, checking and storing in one pass gives what a preview then a store gives, and
// a refusal met after rows were stored leaves nothing stored.
void TestImport::onePassAsPreviewThenStore()
{
    QTemporaryDir dir;
    // Two good rows. The bad or repeated row is appended after them, so in one pass the trouble is
    // met when rows have already been handled.
    const QByteArray good = "Green,Gil,3 Ash,Springfield,IL,62701,555,25,Weekly,Bob Lee,\r\n"
                            "Brown,Bea,2 Elm,Springfield,IL,62701,555,25,Weekly,Bob Lee,2026-04-01\r\n";
    // Equal to the second good row but for case and blanks, so it counts as a repeat of it.
    const QByteArray repeat = "brown,BEA, 2 ELM ,Springfield,IL,62701,555,25,Weekly,Bob Lee,\r\n";
    const QByteArray refused = "Gray,,4 Fir,Springfield,IL,62701,555,25,Weekly,Bob Lee,\r\n";
    struct Case {
        const char *name;
        QByteArray rows;
        ImportChoice choice;
        bool ok;
        int added;
    };
    // By default a refused row and a repeat each stop the whole file. Valid rows alone leaves both
    // out and keeps the two good ones, and allowing repeats stores all three.
    const Case cases[] = {
        {"all good", good, {}, true, 2},
        {"refused after stored rows", good + refused, {}, false, 0},
        {"refused, valid only", good + refused, {true, false, {}}, true, 2},
        {"repeat after stored rows", good + repeat, {}, false, 0},
        {"repeat allowed", good + repeat, {false, true, {}}, true, 3},
        {"repeat left out", good + repeat + refused, {true, false, {}}, true, 2},
    };
    for (const Case &c : cases) {
        const QString file = writeFile(dir, kAccountHeader + c.rows, QString::fromLatin1(c.name) + ".csv");
        // One installation at a time: the store is the program's one shared store.
        std::optional<ImportPlan> plan;
        // Stays as constructed when the preview refuses, and the comparison below expects it to
        // report nothing added in that case.
        ImportOutcome stored;
        int storedRows = 0;
        {
            TestInstall previewed;
            addEmployee(previewed.Store(), "Bob", "Lee");
            plan = prepare(previewed.Store(), RecordKind::Customers, file);
            QVERIFY(plan);
            // ImportFile decides this for itself, while with a preview the caller decides before
            // storing. The condition repeats that decision: unless valid rows alone are wanted, a
            // refused row, or a repeat that is not allowed, stops the import.
            const bool previewRefuses = !c.choice.validOnly
                && (plan->refused > 0 || (plan->duplicates > 0 && !c.choice.allowDuplicates));
            if (!previewRefuses)
                stored = RunImport(previewed.Store(), *plan, c.choice);
            storedRows = countRows(previewed.Store(), "tblMain");
        }
        TestInstall onePass;
        addEmployee(onePass.Store(), "Bob", "Lee");
        // Receives the plan that the single pass builds, so it can be held against the one from
        // the preview.
        ImportPlan seen;
        const ImportOutcome outcome = ImportFile(onePass.Store(), RecordKind::Customers, file, {}, c.choice, &seen);
        QVERIFY2(outcome.ok == c.ok, qPrintable(QString::fromLatin1(c.name) + ": " + outcome.error));
        // This flag marks a file turned down because of its rows. Checking it shows that the cases
        // meant to fail do so for that reason and not through a failure to store.
        QCOMPARE(outcome.refused, !c.ok);
        QCOMPARE(outcome.added, c.added);
        QCOMPARE(stored.added, c.added);
        QCOMPARE(storedRows, c.added);
        QCOMPARE(countRows(onePass.Store(), "tblMain"), c.added);
        QCOMPARE(seen.total, plan->total);
        QCOMPARE(seen.refused, plan->refused);
        QCOMPARE(seen.duplicates, plan->duplicates);
        QCOMPARE(seen.rows.size(), plan->rows.size());
        // Problem and repeat note are joined and compared as one text for each row, which checks
        // the verdict and its wording together.
        for (size_t i = 0; i < seen.rows.size(); ++i)
            QCOMPARE(seen.rows[i].problem + seen.rows[i].duplicate, plan->rows[i].problem + plan->rows[i].duplicate);
        if (c.ok && c.added > 0)
            QCOMPARE(outcome.first, QStringLiteral("C-1"));
    }
}

// One account is stored beforehand and counts in the last column: refusing leaves 1, leaving out
// the repeats adds two for 3, and allowing them adds all four rows for 5.
void TestImport::duplicatesFromTheCommandLine_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("stored");
    QTest::newRow("refused") << QStringList{} << 1 << 1;
    QTest::newRow("valid only leaves them out") << QStringList{"--valid-only"} << 0 << 3;
    QTest::newRow("allowed") << QStringList{"--allow-duplicates"} << 0 << 5;
}

void TestImport::duplicatesFromTheCommandLine()
{
#ifndef TURFWISE_CLI_PROGRAM
    QSKIP("turfwise-cli is not built in this tree");
#else
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(int, stored);
    TestInstall install;
    addEmployee(install.Store(), "Bob", "Lee");
    addAccount(install.Store(), "Ann", "Smith", "1 Oak");
    QTemporaryDir dir;
    const QString file = writeFile(dir, kAccountHeader
        + "Smith,Ann,1 Oak,Springfield,IL,62701,555,25,Weekly,Bob Lee,\r\n"
        + "Brown,Bea,2 Elm,Springfield,IL,62701,555,25,Weekly,Bob Lee,\r\n"
        + "Brown,Bea,2 Elm,Springfield,IL,62701,555,25,Weekly,Bob Lee,\r\n"
        + "Green,Gil,3 Ash,Springfield,IL,62701,555,25,Weekly,Bob Lee,\r\n");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("TURFWISE_HOME");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TURFWISE_CLI_PROGRAM), QStringList{"--home", install.Folder(), "import", "customers", file} + options);
    QVERIFY(p.waitForFinished(120000));
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    QVERIFY2(p.exitCode() == exitCode, qPrintable(err));
    // Both repeats are named in each of the three cases, even when the program succeeds, so the
    // user learns which rows were left out or doubled. The row numbers are lines in the file.
    QVERIFY2(err.contains("row 2: Already stored as C-1") && err.contains("row 4: Same as row 3"), qPrintable(err));
    QCOMPARE(countRows(install.Store(), "tblMain"), stored);
#endif
}

// A date such as 01/02/2027 is read by looking at the whole column: one cell that can be read one
// way only settles the order for the rest.
void TestImport::dateColumns_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<bool>("dayFirst");       // the owner's choice for undecided dates
    QTest::addColumn<QStringList>("stored");  // ISO dates, or empty when the file is refused
    QTest::addColumn<QString>("says");        // the note or the refusal, in part
    QTest::newRow("dotted") << QStringList{"01.02.2027", "08.02.2027", "15.02.2027"} << false
                            << QStringList{"2027-02-01", "2027-02-08", "2027-02-15"} << "";
    // 13/02 cannot be month first, so the whole column is day first and 3-4-2027 becomes 3 April.
    QTest::newRow("day first shown") << QStringList{"01/02/2027", "13/02/2027", "3-4-2027"} << false
                                     << QStringList{"2027-02-01", "2027-02-13", "2027-04-03"} << "";
    // 02/13 settles the column as month first, and the year 27 is taken as 2027.
    QTest::newRow("month first shown") << QStringList{"02/01/2027", "02/13/2027", "04/03/27"} << false
                                       << QStringList{"2027-02-01", "2027-02-13", "2027-04-03"} << "";
    // No slash date here has a part above 12, so nothing decides. The computer's own order is used
    // and a note says so; the ISO date has just one reading and does not help.
    QTest::newRow("undecided, this computer's order") << QStringList{"01/02/2027", "03/04/2027", "2027-05-06"} << false
                                                      << QStringList{"2027-01-02", "2027-03-04", "2027-05-06"}
                                                      << "read month first, as this computer writes dates";
    // The same cells with the user's choice: 03/04/2027 turns from 4 March into 3 April.
    QTest::newRow("undecided, day first chosen") << QStringList{"01/02/2027", "03/04/2027", "2027-05-06"} << true
                                                 << QStringList{"2027-02-01", "2027-04-03", "2027-05-06"}
                                                 << "read day first, as chosen";
    QTest::newRow("ISO only") << QStringList{"2027-01-02", "2027-03-04", ""} << false
                              << QStringList{"2027-01-02", "2027-03-04", ""} << "";
    // Rows 3 and 4 contradict each other, so the whole file is refused and both cells are quoted
    // with their line numbers.
    QTest::newRow("read two ways") << QStringList{"01/02/2027", "13/02/2027", "02/13/2027"} << false << QStringList{}
                                   << "The Start Date column holds dates written two ways: row 3 (13/02/2027) is day first, "
                                      "row 4 (02/13/2027) is month first.";
    // Dots by themselves mean day first, even in 01.02.2027, where both parts could be a month.
    // Together with 02/13/2027 that is a contradiction.
    QTest::newRow("dotted against month first") << QStringList{"01.02.2027", "02/13/2027", ""} << false << QStringList{}
                                                << "row 2 (01.02.2027) is day first, row 3 (02/13/2027) is month first";
}

void TestImport::dateColumns()
{
    QFETCH(QStringList, cells);
    QFETCH(bool, dayFirst);
    QFETCH(QStringList, stored);
    QFETCH(QString, says);
    TestInstall install;
    addEmployee(install.Store(), "Bob", "Lee");
    QByteArray bytes = "Last Name;First Name;Address;City;State;Zip;Phone;Fee;Schedule;Assigned To;Start Date\r\n";
    // The row number goes into the last name and the address, so the rows do not count as repeats
    // of one another.
    for (int i = 0; i < cells.size(); ++i)
        bytes += QStringLiteral("Last%1;Ann;%1 Oak;Springfield;IL;62701;555;25;Weekly;Bob Lee;%2\r\n").arg(i).arg(cells[i]).toUtf8();
    QTemporaryDir dir;
    ImportOptions options;
    options.dayFirst = dayFirst;
    QString error;
    const auto plan = PrepareImport(install.Store(), RecordKind::Customers, writeFile(dir, bytes), options, &error);
    // An empty list of dates marks the files that are refused; there is no plan to go on with, so
    // the test ends here.
    if (stored.isEmpty()) {
        QVERIFY(!plan);
        QVERIFY2(error.contains(says), qPrintable(error));
        return;
    }
    QVERIFY2(plan, qPrintable(error));
    QCOMPARE(plan->RefusedCount(), 0);
    if (says.isEmpty())
        QCOMPARE(plan->datesNote, QString());
    else
        QVERIFY2(plan->datesNote.contains(says), qPrintable(plan->datesNote));
    QVERIFY(RunImport(install.Store(), *plan, false).ok);
    RecordSet rows = install.Store().ListCustomers();
    QStringList dates;
    // A missing date is invalid and turns into an empty text, which matches the blank cell of the
    // ISO row.
    for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext())
        dates << rows.Field("StartDate").toDate().toString(Qt::ISODate);
    QCOMPARE(dates, stored);
}

// The meaning of point and comma is also settled by the whole column, in the same way as the order
// of dates.
void TestImport::amountColumns_data()
{
    QTest::addColumn<QStringList>("fees");
    QTest::addColumn<QStringList>("stored");  // each fee stored, "refused", or nothing when the file is refused
    QTest::addColumn<QString>("says");        // the note or the refusal, in part
    // In 12,50 the comma can only be the decimal mark, so 1.234,50 is 1234.50. The next row is the
    // mirror image.
    QTest::newRow("decimal comma") << QStringList{"12,50", "1.234,50", "25"} << QStringList{"12.50", "1234.50", "25.00"} << "";
    QTest::newRow("decimal point") << QStringList{"12.50", "1,234.50", "25"} << QStringList{"12.50", "1234.50", "25.00"} << "";
    // The cell 2,5 makes the comma the decimal mark, so the point in 1.234 groups thousands and
    // the fee is 1234. The third row is refused for having no fee.
    QTest::newRow("thousands in a comma column") << QStringList{"1.234", "2,5", ""} << QStringList{"1234.00", "2.50", "refused"}
                                                 << "";
    // Never 1.23: an amount with more decimals than cents is refused.
    QTest::newRow("undecided") << QStringList{"1.234", "25", "7"} << QStringList{"refused", "25.00", "7.00"}
                               << "Nothing in the Fee column shows which mark is for decimals: \".\" is taken";
    // One cell shows a decimal comma and the other a decimal point, so no single reading fits the
    // column and the file is refused.
    QTest::newRow("two ways") << QStringList{"12,50", "12.50", "3"} << QStringList{}
                              << "The Fee column holds amounts written two ways: row 2 (12,50) has a decimal comma, "
                                 "row 3 (12.50) a decimal point.";
}

void TestImport::amountColumns()
{
    QFETCH(QStringList, fees);
    QFETCH(QStringList, stored);
    QFETCH(QString, says);
    TestInstall install;
    addEmployee(install.Store(), "Bob", "Lee");
    // Semicolons separate the cells because some of the fees contain commas.
    QByteArray bytes = "Last Name;First Name;Address;City;State;Zip;Phone;Fee;Schedule;Assigned To\r\n";
    for (int i = 0; i < fees.size(); ++i)
        bytes += QStringLiteral("Last%1;Ann;%1 Oak;Springfield;IL;62701;555;%2;Weekly;Bob Lee\r\n").arg(i).arg(fees[i]).toUtf8();
    QTemporaryDir dir;
    QString error;
    const auto plan = prepare(install.Store(), RecordKind::Customers, writeFile(dir, bytes), &error);
    if (stored.isEmpty()) {
        QVERIFY(!plan);
        QVERIFY2(error.contains(says), qPrintable(error));
        return;
    }
    QVERIFY2(plan, qPrintable(error));
    QVERIFY2(plan->amountsNote.contains(says), qPrintable(plan->amountsNote));
    // The note has to be there exactly when one is expected; the check above it cannot fail on an
    // unexpected note when the text looked for is empty.
    QCOMPARE(plan->amountsNote.isEmpty(), says.isEmpty());
    // The fees are taken from the plan and nothing is stored, since reading the column is what is
    // tested.
    QStringList got;
    for (const ImportRow &row : plan->rows)
        got << (row.problem.isEmpty() ? QString::number(row.account.fee, 'f', 2) : QStringLiteral("refused"));
    QCOMPARE(got, stored);
}

// Names of blanks, tabs or no-break spaces are missing names, as in the add window.
void TestImport::blankNamesRefused()
{
    TestInstall install;
    addEmployee(install.Store(), "Bob", "Lee");
    QTemporaryDir dir;
    // The first name is a tab, a no-break space and a blank, which is a missing name. The second
    // row's last name has blanks around it and is kept without them.
    const auto plan = prepare(install.Store(), RecordKind::Customers, writeFile(dir, kAccountHeader
        + QString::fromUtf8("Smith,\t\u00A0 ,1 Oak,Springfield,IL,62701,555,25,Weekly,Bob Lee,\r\n"
                            " Brown ,Bea,2 Elm,Springfield,IL,62701,555,25,Weekly,Bob Lee,\r\n").toUtf8()));
    QVERIFY(plan);
    QCOMPARE(plan->rows[0].problem, QStringLiteral("First Name is missing!"));
    QCOMPARE(plan->rows[1].problem, QString());
    QCOMPARE(plan->rows[1].account.fields[Acct::LName], QStringLiteral("Brown"));
}

// Case and the number of blanks may differ from the stored name, but the name has to be whole. A
// first name alone is not matched, even with a single employee stored.
void TestImport::assignedToMustBeAnEmployee_data()
{
    QTest::addColumn<bool>("employee");
    QTest::addColumn<QString>("assigned");
    QTest::addColumn<QString>("stored");   // empty: refused
    QTest::newRow("the full name") << true << "Kayla Brooks" << "Kayla Brooks";
    QTest::newRow("case and blanks") << true << "  kayla   BROOKS " << "Kayla Brooks";
    QTest::newRow("the first name only") << true << "Kayla" << "";
    QTest::newRow("no employee at all") << false << "Kayla Brooks" << "";
}

void TestImport::assignedToMustBeAnEmployee()
{
    QFETCH(bool, employee);
    QFETCH(QString, assigned);
    QFETCH(QString, stored);
    TestInstall install;
    if (employee)
        addEmployee(install.Store(), "Kayla", "Brooks");
    QTemporaryDir dir;
    const auto plan = prepare(install.Store(), RecordKind::Customers, writeFile(dir, kAccountHeader
        + QStringLiteral("Smith,Ann,1 Oak,Springfield,IL,62701,555,25,Weekly,%1,\r\n").arg(assigned).toUtf8()));
    QVERIFY(plan);
    if (stored.isEmpty()) {
        // An unknown employee is a fault of the row and not of the file, so there is still a plan
        // and the row carries the problem.
        QCOMPARE(plan->rows[0].problem, QStringLiteral("Assigned To names no employee"));
        return;
    }
    QCOMPARE(plan->rows[0].problem, QString());
    QVERIFY(RunImport(install.Store(), *plan, false).ok);
    RecordSet rows = install.Store().ListCustomers();
    rows.MoveFirst();
    // What gets stored is the employee's name as the store has it, not the spelling used in the
    // file.
    QCOMPARE(rows.Text("AssignedTo"), stored);
}

// Three ways of naming the same nineteen columns, each with the same values beneath. "Blower",
// "Blow" and "BLOW" all lead to one field, and neither case, underscores nor hyphens matter.
void TestImport::everyHeadingTaken_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("row");
    // The add and update windows' captions, as the window shows them.
    QTest::newRow("window captions")
        << " Last Name; First Name; Company; Address; City; State/Prov; Postal Code; Telephone;Telephone 2;Fee ;"
           " Start Date; Schedule; Assigned To; StartTime;Notes;Customer ID;Past Due Amount;Acct Balance;Blower"
        << "Smith;Ann;Acme;1 Oak;Springfield;IL;62701;555;556;25;2027-02-03;Weekly;Bob Lee;8:00;gate;C-9;5;30;yes";
    // The export's own headings.
    QTest::newRow("export headings")
        << "Last Name,First Name,Company,Address,City,State,Zip,Phone,Phone 2,Fee,Start Date,Schedule,Assigned To,"
           "Start Time,Notes,Customer ID,Past Due,Acct Balance,Blow"
        << "Smith,Ann,Acme,1 Oak,Springfield,IL,62701,555,556,25,2027-02-03,Weekly,Bob Lee,8:00,gate,C-9,5,30,yes";
    // The stored column names, as a database tool writes them.
    QTest::newRow("stored columns")
        << "lname,FNAME,Company,ADDRESS,city,state,zip,phone1,phone2,fee,start_date,schedule,assigned_to,"
           "starttime,notes,LawnID,PastDueAmount,acct-balance,BLOW"
        << "Smith,Ann,Acme,1 Oak,Springfield,IL,62701,555,556,25,2027-02-03,Weekly,Bob Lee,8:00,gate,C-9,5,30,yes";
}

void TestImport::everyHeadingTaken()
{
    QFETCH(QString, header);
    QFETCH(QString, row);
    TestInstall install;
    addEmployee(install.Store(), "Bob", "Lee");
    QTemporaryDir dir;
    const auto plan = prepare(install.Store(), RecordKind::Customers, writeFile(dir, (header + "\r\n" + row + "\r\n").toUtf8()));
    QVERIFY(plan);
    // An empty list here shows that each of the headings was recognised.
    QCOMPARE(plan->skippedColumns, QStringList());
    QCOMPARE(plan->rows[0].problem, QString());
    // The identifier in the file is kept for display alone. The account is stored as C-1, under
    // which its amounts are looked up below.
    QCOMPARE(plan->rows[0].oldId, QStringLiteral("C-9"));
    QVERIFY(RunImport(install.Store(), *plan, false).ok);
    RecordSet rows = install.Store().ListCustomers();
    rows.MoveFirst();
    QCOMPARE(rows.Text("Company"), QStringLiteral("Acme"));
    QCOMPARE(rows.Text("Zip"), QStringLiteral("62701"));
    QCOMPARE(rows.Text("Phone1"), QStringLiteral("555"));
    QCOMPARE(rows.Text("Phone2"), QStringLiteral("556"));
    QCOMPARE(rows.Text("StartTime"), QStringLiteral("8:00"));
    QCOMPARE(rows.Text("Notes"), QStringLiteral("gate"));
    // The file's lower-case yes is stored as the upper-case word that the add window uses.
    QCOMPARE(rows.Text("Blow"), QStringLiteral("YES"));
    QCOMPARE(rows.Field("StartDate").toDate(), QDate(2027, 2, 3));
    QCOMPARE(amountOf(install.Store().GetPastDue("C-1"), "PastDueAmount"), 5.0);
    QCOMPARE(amountOf(install.Store().GetAccountBalance("C-1"), "AcctBalance"), 30.0);
}

// Right-click, Export to CSV... in the three update windows writes what every spreadsheet
// reads alike, and the account and employee lists import back as they were.
void TestImport::listExportsImportBack()
{
    QTemporaryDir dir;
    const QString customers = dir.filePath("customers.csv"), employees = dir.filePath("employees.csv"),
                  equipment = dir.filePath("equipment.csv");
    {
        // The three windows are created inside this block, while the source installation exists,
        // and the exported files are what remains after it.
        TestInstall source;
        ScriptedMessages messages;
        addEmployee(source.Store(), "Bob", "Lee");
        // A fee in whole units above a thousand shows both rules of the export: two decimals are
        // added and the thousands are not grouped.
        addAccount(source.Store(), "Ann", "Smith", "1 Oak", 3499, QDate(2027, 2, 3));
        addAccount(source.Store(), QString::fromUtf8("José"), "Brown", "2 Elm", 25.5, QDate());
        EquipmentFields q{};
        q[Equip::EquipID] = "EQ-1";
        q[Equip::EquipType] = "Mower";
        QVERIFY(source.Store().AddEquipment(q, {QDate(2026, 12, 5), QDate(2027, 3, 4), QDate()}, 1250.75));
        // The checks need a function that returns nothing, so the lambda gives back no result; a
        // failure ends the lambda and is recorded against the test.
        const auto write = [](KeyedList *list, const QString &file) {
            QString error;
            QVERIFY2(WriteCsv(file, list->Sheet(), &error), qPrintable(error));
        };
        frmUpdateCustomer accounts;
        QVERIFY(accounts.Load());
        write(accounts.lvLawns, customers);
        frmUpdateEmployee staff;
        QVERIFY(staff.Load());
        write(staff.lvEmployees, employees);
        frmUpdateEquipment tools;
        QVERIFY(tools.Load());
        write(tools.lvEquip, equipment);
    }
    // A file that cannot be read gives an empty text, which makes the searches below fail.
    const auto text = [](const QString &file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    // ISO dates and plain amounts, never the locale's forms.
    QVERIFY2(text(customers).contains(",3499.00,2027-02-03,"), qPrintable(text(customers)));
    QVERIFY2(text(employees).contains(",1980-01-01,") && text(employees).contains(",10.00,"), qPrintable(text(employees)));
    QVERIFY2(text(equipment).contains(",2026-12-05,2027-03-04,1250.75,"), qPrintable(text(equipment)));

    TestInstall target;
    // Prepared to see how the exported employee list is read; this plan is not stored.
    const auto staffPlan = prepare(target.Store(), RecordKind::Employees, employees);
    QVERIFY(staffPlan);
    QCOMPARE(staffPlan->skippedColumns, QStringList());
    // The list has no emergency contact, which the add window asks for.
    QVERIFY(staffPlan->rows[0].problem.contains("emergency Contact"));
    // The employee cannot come from the exported list, whose row is refused, so it is added
    // directly. The accounts' Assigned To cells need it before the next plan is made.
    addEmployee(target.Store(), "Bob", "Lee");
    const auto plan = prepare(target.Store(), RecordKind::Customers, customers);
    QVERIFY(plan);
    QCOMPARE(plan->skippedColumns, QStringList());
    QCOMPARE(plan->RefusedCount(), 0);
    QVERIFY(RunImport(target.Store(), *plan, false).ok);
    RecordSet rows = target.Store().ListCustomers();
    QCOMPARE(rows.RowCount(), 2);
    rows.MoveFirst();
    // The accounts come back in the order of the export, the one with the large fee first.
    QCOMPARE(rows.Text("LName"), QStringLiteral("Smith"));
    QCOMPARE(rows.Field("Fee").toDouble(), 3499.0);
    QCOMPARE(rows.Field("StartDate").toDate(), QDate(2027, 2, 3));
    QCOMPARE(rows.Text("AssignedTo"), QStringLiteral("Bob Lee"));
    rows.MoveNext();
    QCOMPARE(rows.Text("FName"), QString::fromUtf8("José"));
}

// Goes through the choices in the window: take one repeat after all, and change how undecided
// dates are read.
void TestImport::windowTicksARepeatAndRereadsDates()
{
    TestInstall install;
    ScriptedMessages messages;
    addEmployee(install.Store(), "Bob", "Lee");
    addAccount(install.Store(), "Ann", "Smith", "1 Oak");
    QTemporaryDir dir;
    ChosenFile chosen(writeFile(dir, "Customer ID;Last Name;First Name;Address;City;State;Postal Code;Telephone;Fee;Schedule;"
                                     "Assigned To;Start Date\r\n"
                                     "C-4;Smith;Ann;1 Oak;Springfield;IL;62701;555;25;Weekly;Bob Lee;01/02/2027\r\n"
                                     "C-5;Brown;Bea;2 Elm;Springfield;IL;62701;555;25;Weekly;Bob Lee;03/04/2027\r\n"));
    frmImport window(frmImport::Mode::Customers);
    QVERIFY(window.Load());
    window.show();
    // The two identifier columns stand after the line and the verdict. The Customer ID column in
    // the file supplies the old ones.
    QCOMPARE(window.tblPreview->horizontalHeaderItem(2)->text(), QStringLiteral("Old ID"));
    QCOMPARE(window.tblPreview->horizontalHeaderItem(3)->text(), QStringLiteral("New ID"));
    QCOMPARE(window.tblPreview->item(1, 2)->text(), QStringLiteral("C-5"));
    // The first row is a repeat and has no number reserved, so the second is shown as C-2. Once
    // the repeat is ticked it takes C-2 itself and the second row is stored as C-3.
    QCOMPARE(window.tblPreview->item(1, 3)->text(), QStringLiteral("C-2"));
    QCOMPARE(window.tblPreview->item(0, 1)->text(), QStringLiteral("Already stored as C-1"));
    QVERIFY(window.lblSummary->text().contains("read month first"));
    // The box for day first is offered because neither 01/02/2027 nor 03/04/2027 settles the
    // order.
    QVERIFY(window.chkDayFirst->isVisible());
    // Changing the box reads the dates again at once, as the new summary text shows, with no need
    // to choose the file again.
    window.chkDayFirst->setChecked(true);
    QVERIFY(window.lblSummary->text().contains("read day first, as chosen"));
    // The cell is fetched from the table again instead of reusing an earlier pointer, as the
    // preview has been redone since.
    window.tblPreview->item(0, 1)->setCheckState(Qt::Checked);
    QTest::mouseClick(window.cmdImport, Qt::LeftButton);
    QCOMPARE(messages.Last().text, QStringLiteral("2 customer accounts were added, C-2 to C-3."));
    RecordSet rows = install.Store().ListCustomers();
    QCOMPARE(rows.RowCount(), 3);
    rows.MoveFirst();
    rows.MoveNext();
    rows.MoveNext();
    QCOMPARE(rows.Text("LName"), QStringLiteral("Brown"));
    // Shows that the reading chosen in the window reached the store: 03/04/2027 is 3 April and not
    // 4 March.
    QCOMPARE(rows.Field("StartDate").toDate(), QDate(2027, 4, 3));
}

// Closing the import by its own button must take the surrounding frame with it, so that no empty
// frame stays in the main area.
void TestImport::windowClosesWhole()
{
    TestInstall install;
    ScriptedMessages messages;
    addEmployee(install.Store(), "Bob", "Lee");
    QTemporaryDir dir;
    ChosenFile chosen(writeFile(dir, kAccountHeader + "Smith,Ann,1 Oak,Springfield,IL,62701,555,25,Weekly,Bob Lee,\r\n"));
    QMdiArea area;
    area.show();
    // Created on the heap because the frame takes ownership when the window is added to the area,
    // and deletes it along with itself.
    auto *window = new frmImport(frmImport::Mode::Customers);
    QVERIFY(window->Load());
    // A QPointer turns null when its object is destroyed, so the check below can ask after a frame
    // that may be gone.
    QPointer<QMdiSubWindow> frame = area.addSubWindow(window);
    // Without this attribute, closing would merely hide the frame and the pointer would stay set.
    frame->setAttribute(Qt::WA_DeleteOnClose);
    frame->show();
    QTest::mouseClick(window->cmdClose, Qt::LeftButton);
    // Deletion on close is posted as an event and is carried out by an event loop. None is running
    // here, so the pending deletions are delivered by hand before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(frame.isNull());
    QVERIFY(area.subWindowList().isEmpty());
}

// Supplies the main function for the test class. The moc output is included after it because a
// class with Q_OBJECT declared in a source file needs its generated code in the same file.
TURFWISE_TEST_MAIN(TestImport)
#include "tst_import.moc"
