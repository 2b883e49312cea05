#include "app/conventions/TaskWindows.h"
#include "exchange/CsvImport.h"
#include "forms/utilities/frmImport.h"
#include "exchange/RecordExport.h"
#include "store/RecordRules.h"
#include "store/RecordStore.h"

#include "support/TestInstall.h"

#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Exchange;

namespace {

const QByteArray kAccountHeader =
    "Last Name,First Name,Address,City,State,Zip,Phone,Fee,Schedule,Assigned To,Start Date\r\n";

QString writeFile(const QTemporaryDir &dir, const QByteArray &bytes, const QString &name = QStringLiteral("in.csv"))
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return path;
}

int countRows(RecordStore &store, const char *table)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("count"));
    db.setDatabaseName(store.DatabaseFile());
    int n = -1;
    if (db.open()) {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))) && q.next())
            n = q.value(0).toInt();
    }
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("count"));
    return n;
}

} // namespace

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
};

// Answers the window's file question with a fixed file while it lives.
class ChosenFile
{
public:
    explicit ChosenFile(const QString &file)
        : m_previous(frmImport::SetFileChooser([file](QWidget *, const QString &) { return file; }))
    {
    }
    ~ChosenFile() { frmImport::SetFileChooser(m_previous); }

private:
    frmImport::FileChooser m_previous;
};

void TestImport::accountRules_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("forms");
    QTest::addColumn<QString>("message");
    const int T = int(RecordRules::Forms::Typed), X = int(RecordRules::Forms::Exchanged);
    QTest::newRow("complete") << "" << "" << T << "";
    QTest::newRow("last name") << "lastName" << "" << T << "Last Name is missing! ";
    QTest::newRow("phone") << "phone" << "" << T << "Telephone is missing! ";
    QTest::newRow("fee missing") << "fee" << "" << T << "Fee amount is missing! ";
    QTest::newRow("fee word") << "fee" << "ten" << T << "Incorrect data in the Fee amount box! ";
    QTest::newRow("fee negative") << "fee" << "-1" << T << "Incorrect data in the Fee amount box! ";
    QTest::newRow("fee too large") << "fee" << "1000000000" << T << "Incorrect data in the Fee amount box! ";
    QTest::newRow("fee grouped") << "fee" << "1,234.50" << T << "";
    QTest::newRow("fee plain from a file") << "fee" << "1234.50" << X << "";
    QTest::newRow("schedule") << "schedule" << "" << T << "Schedule is missing! ";
    QTest::newRow("assigned to") << "assignedTo" << "" << T << "Assigned To is missing! ";
    QTest::newRow("start date ISO") << "startDate" << "2026-04-01" << X << "";
    QTest::newRow("start date locale") << "startDate" << "4/1/2026" << X << "";
    QTest::newRow("start date wrong") << "startDate" << "2026-13-01" << X << "Incorrect data in the Start Date box! ";
}

void TestImport::accountRules()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(int, forms);
    QFETCH(QString, message);
    RecordRules::AccountInput in{"Smith", "Ann", "1 Oak", "Springfield", "IL", "62701", "555", "25.00",
                                 "Weekly", "Bob Lee", ""};
    QString *target = field == "lastName" ? &in.lastName : field == "phone" ? &in.phone
        : field == "fee" ? &in.fee : field == "schedule" ? &in.schedule
        : field == "assignedTo" ? &in.assignedTo : field == "startDate" ? &in.startDate : nullptr;
    if (target)
        *target = value;
    const auto refusal = RecordRules::CheckAccount(in, RecordRules::Forms(forms));
    QCOMPARE(refusal ? refusal->message : QString(), message);
}

void TestImport::employeeRules_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("complete") << "" << "" << "";
    QTest::newRow("first name") << "firstName" << "" << "Employee's First Name is missing! ";
    QTest::newRow("contact phone") << "contactPhone" << ""
                                   << "Employee's emergency Contact Phone number is missing! ";
    QTest::newRow("date missing") << "dob" << ""
                                  << "Employee's Date Of Birth is missing or invalid!  Enter the date like 07/04/1974";
    QTest::newRow("date ISO") << "dob" << "1974-07-04" << "";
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
    QString *target = field == "firstName" ? &in.firstName : field == "contactPhone" ? &in.contactPhone
        : field == "dob" ? &in.dateOfBirth : field == "payRate" ? &in.payRate : nullptr;
    if (target)
        *target = value;
    const auto refusal = RecordRules::CheckEmployee(in);
    QCOMPARE(refusal ? refusal->message : QString(), message);
}

void TestImport::refusedRowStopsImport()
{
    TestInstall install;
    QTemporaryDir dir;
    const QString file = writeFile(dir, kAccountHeader
        + "Smith,Ann,1 Oak,Springfield,il,62701,555,25,Weekly,Bob Lee,2026-04-01\r\n"
        + "Brown,,2 Elm,Springfield,IL,62701,555,30,Weekly,Bob Lee,\r\n");
    QString error;
    const auto plan = PrepareImport(RecordKind::Customers, file, &error);
    QVERIFY2(plan, qPrintable(error));
    QCOMPARE(int(plan->rows.size()), 2);
    QCOMPARE(plan->RefusedCount(), 1);
    QCOMPARE(plan->rows[1].problem, QStringLiteral("First Name is missing!"));
    QCOMPARE(plan->rows[1].line, 3);
    // A row tells all its problems, in the window's order.
    const auto several = PrepareImport(RecordKind::Customers, writeFile(dir, kAccountHeader
        + ",Ann,1 Oak,Springfield,IL,62701,,ten,Weekly,,someday\r\n", "several.csv"));
    QVERIFY(several);
    QCOMPARE(several->rows[0].problem, QStringLiteral("Last Name is missing! Telephone is missing! "
                                                      "Incorrect data in the Fee amount box! Assigned To is missing! "
                                                      "Incorrect data in the Start Date box!"));
    const ImportOutcome outcome = RunImport(install.Store(), *plan, false);
    QVERIFY(!outcome.ok);
    QVERIFY(outcome.error.contains("nothing was imported"));
    QCOMPARE(countRows(install.Store(), "tblMain"), 0);
}

void TestImport::validRowsOnly()
{
    TestInstall install;
    QTemporaryDir dir;
    const QString file = writeFile(dir, kAccountHeader
        + "Smith,Ann,1 Oak,Springfield,il,62701,555,25,Weekly,Nobody Known,2026-04-01\r\n"
        + "Brown,Bea,2 Elm,Springfield,IL,62701,555,-3,Weekly,Bob Lee,\r\n");
    const auto plan = PrepareImport(RecordKind::Customers, file);
    QVERIFY(plan);
    const ImportOutcome outcome = RunImport(install.Store(), *plan, true);
    QVERIFY2(outcome.ok, qPrintable(outcome.error));
    QCOMPARE(outcome.added, 1);
    RecordSet rows = install.Store().ListCustomers();
    QCOMPARE(rows.RowCount(), 1);
    rows.MoveFirst();
    QCOMPARE(rows.Text("LawnID"), QStringLiteral("C-1"));
    QCOMPARE(rows.Text("State"), QStringLiteral("IL"));
    QCOMPARE(rows.Text("Company"), QStringLiteral("Ann Smith"));
    QCOMPARE(rows.Text("AssignedTo"), QStringLiteral("Nobody Known"));
}

void TestImport::identifiersFollowOn()
{
    TestInstall install;
    RecordStore &store = install.Store();
    AccountFields a{};
    a[Acct::LawnID] = "C-7";
    a[Acct::LName] = "Old";
    QVERIFY(store.AddCustomer(a, 1, QDate()));
    QVERIFY(store.DeleteCustomer("C-7"));
    QTemporaryDir dir;
    const auto plan = PrepareImport(RecordKind::Customers, writeFile(dir, kAccountHeader
        + "Smith,Ann,1 Oak,Springfield,IL,62701,555,25,Weekly,Bob,\r\n"
        + "Brown,Bea,2 Elm,Springfield,IL,62701,555,\"1,234.50\",Weekly,Bob,4/1/2026\r\n"));
    QVERIFY(plan);
    QVERIFY(RunImport(store, *plan, false).ok);
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "ids");
    db.setDatabaseName(store.DatabaseFile());
    QVERIFY(db.open());
    QSqlQuery q(db);
    QVERIFY(q.exec("SELECT LawnID, Fee, StartDate FROM tblMain ORDER BY LawnID"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("C-8"));
    QVERIFY(q.value(2).isNull() || q.value(2).toString().isEmpty());
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("C-9"));
    QCOMPARE(q.value(1).toDouble(), 1234.5);
    QCOMPARE(q.value(2).toString(), QStringLiteral("2026-04-01"));
    q = QSqlQuery();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("ids");
}

void TestImport::columnsByCaption()
{
    QTemporaryDir dir;
    const auto plan = PrepareImport(RecordKind::Customers, writeFile(dir,
        "  PHONE ;lastname;First Name;Favourite Colour;Address;City;State;Zip;Fee;Schedule;ASSIGNED TO;\r\n"
        "555;Smith;Ann;blue;1 Oak;Springfield;IL;62701;25;Weekly;Bob;\r\n"));
    QVERIFY(plan);
    QCOMPARE(plan->skippedColumns, QStringList{"Favourite Colour"});
    QCOMPARE(plan->RefusedCount(), 0);
    QCOMPARE(plan->rows[0].account.fields[Acct::Phone1], QStringLiteral("555"));
    QCOMPARE(plan->rows[0].account.fields[Acct::LName], QStringLiteral("Smith"));
}

void TestImport::badFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty") << QByteArray() << "empty";
    QTest::newRow("no known column") << QByteArray("Colour,Size\r\nblue,3\r\n") << "none of the known columns";
    QTest::newRow("stray quote") << (kAccountHeader + "Sm\"ith,Ann\r\n") << "quote";
    QTest::newRow("too large") << QByteArray() << "large";
    QTest::newRow("unreadable") << QByteArray() << "";
}

void TestImport::badFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString file = writeFile(dir, bytes);
    if (QByteArray(QTest::currentDataTag()) == "too large") {
        QFile big(file);
        QVERIFY(big.open(QIODevice::WriteOnly));
        big.write(kAccountHeader);
        QVERIFY(big.resize(50 * 1024 * 1024));
    } else if (QByteArray(QTest::currentDataTag()) == "unreadable") {
        file = dir.filePath("missing.csv");
    }
    QString error;
    QVERIFY(!PrepareImport(RecordKind::Customers, file, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY2(error.contains(reason, Qt::CaseInsensitive), qPrintable(error));
}

void TestImport::cancelWritesNothing()
{
    TestInstall install;
    QTemporaryDir dir;
    QByteArray bytes = kAccountHeader;
    for (int i = 0; i < 50; ++i)
        bytes += "Smith,Ann,1 Oak,Springfield,IL,62701,555,25,Weekly,Bob,\r\n";
    const auto plan = PrepareImport(RecordKind::Customers, writeFile(dir, bytes));
    QVERIFY(plan);
    const ImportOutcome outcome = RunImport(install.Store(), *plan, false, [](int done) { return done < 20; });
    QVERIFY(!outcome.ok);
    QVERIFY(outcome.cancelled);
    QCOMPARE(countRows(install.Store(), "tblMain"), 0);
}

void TestImport::roundTrip()
{
    QTemporaryDir dir;
    QString exported;
    AccountFields a{};
    {
        TestInstall source;
        RecordStore &store = source.Store();
        const QStringList hostile = {QString::fromUtf8("=HYPERLINK(\"x\"), José 李\r\nline"), "-2", "@SUM(A1)",
                                     "'=quoted", "Plain; semi"};
        for (int i = 0; i < hostile.size(); ++i) {
            a = {};
            a[Acct::LawnID] = QStringLiteral("C-%1").arg(i + 1);
            a[Acct::LName] = hostile[i];
            a[Acct::FName] = "Ann";
            a[Acct::Company] = hostile[(i + 1) % hostile.size()];
            a[Acct::Address] = "1 Oak";
            a[Acct::City] = "Springfield";
            a[Acct::State] = "IL";
            a[Acct::Zip] = "62701";
            a[Acct::Phone1] = "+1 555";
            for (int s = Acct::Mow; s <= Acct::Other; ++s)
                a[s] = (s + i) % 2 ? "YES" : "NO";
            a[Acct::LawnName] = "Ann " + hostile[i];
            a[Acct::Notes] = hostile[i] + "\nmore";
            a[Acct::Schedule] = "Weekly";
            a[Acct::AssignedTo] = "-Bob";
            a[Acct::StartTime] = "2:30 PM";
            QVERIFY2(store.AddCustomer(a, 25.5 + i, i % 2 ? QDate() : QDate(2026, 4, i + 1)), qPrintable(store.LastError()));
        }
        exported = dir.filePath("customers.csv");
        QString error;
        QVERIFY2(ExportRecords(store.DatabaseFile(), RecordKind::Customers, exported, &error), qPrintable(error));
        const auto sheet = RecordSheet(store.DatabaseFile(), RecordKind::Customers);
        QVERIFY(sheet);
        QFile keep(dir.filePath("expected.csv"));
        QVERIFY(keep.open(QIODevice::WriteOnly));
        keep.write(EncodeCsv(*sheet));
    }
    TestInstall target;
    QString error;
    const auto plan = PrepareImport(RecordKind::Customers, exported, &error);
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
        expected = EncodeCsv(*RecordSheet(source.Store().DatabaseFile(), RecordKind::Employees));
    }
    TestInstall target;
    const auto plan = PrepareImport(RecordKind::Employees, exported);
    QVERIFY(plan);
    QCOMPARE(plan->RefusedCount(), 0);
    QVERIFY(RunImport(target.Store(), *plan, false).ok);
    QCOMPARE(QString::fromUtf8(EncodeCsv(*RecordSheet(target.Store().DatabaseFile(), RecordKind::Employees))),
             QString::fromUtf8(expected));
}

void TestImport::windowPreviewAndValidRows()
{
    TestInstall install;
    ScriptedMessages messages;
    QTemporaryDir dir;
    ChosenFile chosen(writeFile(dir, "Last Name,First Name,Shoe Size,Address,City,State,Zip,Phone,Fee,Schedule,Assigned To\r\n"
                                     "Smith,Ann,9,1 Oak,Springfield,IL,62701,555,25,Weekly,Bob\r\n"
                                     "Brown,Bea,7,2 Elm,Springfield,IL,62701,555,,Weekly,Bob\r\n"
                                     "Green,Gil,8,3 Ash,Springfield,IL,62701,555,12.5,Weekly,Bob\r\n"));
    frmImport window(frmImport::Mode::Customers);
    QVERIFY(window.Load());
    window.show();
    QCOMPARE(window.tblPreview->rowCount(), 3);
    QCOMPARE(window.tblPreview->item(1, 0)->text(), QStringLiteral("3"));
    QCOMPARE(window.tblPreview->item(1, 1)->text(), QStringLiteral("Fee amount is missing!"));
    QCOMPARE(window.tblPreview->item(0, 1)->text(), QStringLiteral("OK"));
    QVERIFY(window.lblSummary->text().contains("Shoe Size"));
    QVERIFY(!window.cmdImport->isEnabled());
    QVERIFY(window.cmdImportValid->isEnabled());
    QTest::mouseClick(window.cmdImportValid, Qt::LeftButton);
    QCOMPARE(messages.Last().text, QStringLiteral("2 customer accounts were added."));
    QCOMPARE(messages.Count(), 1);
    QCOMPARE(countRows(install.Store(), "tblMain"), 2);
}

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
    QVERIFY(window.cmdImport->isEnabled());
    QVERIFY(!window.cmdImportValid->isEnabled());
    QTest::mouseClick(window.cmdImport, Qt::LeftButton);
    QCOMPARE(messages.Last().text, QStringLiteral("1 employee was added."));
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
    QVERIFY(!window.Load());
    QCOMPARE(messages.Count(), 1);
    QVERIFY(messages.Last().text.startsWith("Nothing was imported. The file has none of the known columns."));
    QCOMPARE(countRows(install.Store(), "tblMain"), 0);
}

void TestImport::windowNotOpenedWithoutFile()
{
    TestInstall install;
    ScriptedMessages messages;
    ChosenFile chosen{QString()};
    QCOMPARE(TaskWindows::CreateImportCustomers(), nullptr);
    QCOMPARE(messages.Count(), 0);
}

void TestImport::commandLine_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("stored");
    const QByteArray mixed = kAccountHeader + "Smith,Ann,1 Oak,Springfield,IL,62701,555,25,Weekly,Bob,\r\n"
        + "Brown,,2 Elm,Springfield,IL,62701,555,25,Weekly,Bob,\r\n";
    QTest::newRow("refused row") << QStringList{} << "customers" << mixed << 1 << 0;
    QTest::newRow("valid only") << QStringList{"--valid-only"} << "customers" << mixed << 0 << 1;
    QTest::newRow("dry run") << QStringList{"--valid-only", "--dry-run"} << "customers" << mixed << 0 << 0;
    QTest::newRow("empty file") << QStringList{} << "customers" << QByteArray() << 1 << 0;
    QTest::newRow("not importable") << QStringList{} << "invoices" << mixed << 2 << 0;
    QTest::newRow("unknown option") << QStringList{"--all"} << "customers" << mixed << 2 << 0;
}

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
    QTemporaryDir dir;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("TURFWISE_HOME");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TURFWISE_CLI_PROGRAM),
            QStringList{"--home", install.Folder(), "import", kind, writeFile(dir, bytes)} + options);
    QVERIFY(p.waitForFinished(120000));
    const QString err = QString::fromLocal8Bit(p.readAllStandardError());
    QVERIFY2(p.exitCode() == exitCode, qPrintable(err));
    if (exitCode != 0)
        QVERIFY2(err.startsWith("turfwise-cli: "), qPrintable(err));
    QCOMPARE(countRows(install.Store(), "tblMain"), stored);
#endif
}

TURFWISE_TEST_MAIN(TestImport)
#include "tst_import.moc"
