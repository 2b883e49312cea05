/*
 * Tests the record store against real files: creation, opening and upgrading, every kind of
 * record, the account amounts, numbering, and behaviour when another connection uses the file. The
 * helpers at the top build valid records, so that a test changes just the part it is about. Most
 * tests start from a FreshDatabase, act through its store, and then read the result back through
 * the store or a RawFile. Where nothing may change, they compare a dump of the tables taken before
 * the call with one taken after it.
 */
#include "support/StoreChecks.h"
#include "tst_Store.h"

#include "StoreTestKit.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSemaphore>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <thread>

namespace {

// The name goes into the last name, the company and the lawn name, so a test can tell records
// apart or push a special text through several columns at once.
AccountFields account(const QString &id, const QString &name = QStringLiteral("Smith"))
{
    AccountFields f;
    f[Acct::LawnID] = id;
    f[Acct::LName] = name;
    f[Acct::FName] = QStringLiteral("Ann");
    f[Acct::Company] = QStringLiteral("Ann ") + name;
    f[Acct::Address] = QStringLiteral("12 Elm St");
    f[Acct::City] = QStringLiteral("Baton Rouge");
    f[Acct::State] = QStringLiteral("LA");
    f[Acct::Zip] = QStringLiteral("70801");
    f[Acct::Phone1] = QStringLiteral("(225) 555-0100");
    // Alternates YES and NO over the run of service fields, so that neighbouring fields differ.
    for (int i = Acct::Mow; i <= Acct::Other; ++i)
        f[size_t(i)] = i % 2 ? QStringLiteral("YES") : QStringLiteral("NO");
    f[Acct::LawnName] = QStringLiteral("Ann ") + name;
    f[Acct::Schedule] = QStringLiteral("Weekly");
    f[Acct::AssignedTo] = QStringLiteral("Bob Jones");
    f[Acct::StartTime] = QStringLiteral("2:30 PM");
    return f;
}

// The identifier and the account are the parts that vary. The amounts are not in these fields:
// they are passed to AddInvoice beside them.
InvoiceFields invoice(const QString &id, const QString &lawnId)
{
    InvoiceFields f;
    f[Inv::InvoiceID] = id;
    f[Inv::Company] = QStringLiteral("Ann Smith");
    f[Inv::Address] = QStringLiteral("12 Elm St");
    f[Inv::City] = QStringLiteral("Baton Rouge");
    f[Inv::State] = QStringLiteral("LA");
    f[Inv::Zip] = QStringLiteral("70801");
    f[Inv::LawnID] = lawnId;
    f[Inv::Notes] = QStringLiteral("Thank you");
    return f;
}

// The last name is repeated in the full name, and the remaining fields stay unset.
EmployeeFields employee(const QString &id, const QString &last = QStringLiteral("Jones"))
{
    EmployeeFields f;
    f[Emp::FName] = QStringLiteral("Bob");
    f[Emp::LName] = last;
    f[Emp::FullName] = QStringLiteral("Bob ") + last;
    f[Emp::EmpID] = id;
    f[Emp::PayType] = QStringLiteral("Hour");
    return f;
}

// The brand is the part tests vary, to tell two pieces of equipment apart.
EquipmentFields equipment(const QString &id, const QString &brand = QStringLiteral("Toro"))
{
    EquipmentFields f;
    f[Equip::EquipID] = id;
    f[Equip::EquipType] = QStringLiteral("Mower");
    f[Equip::EquipBrand] = brand;
    f[Equip::Schedule] = QStringLiteral("Monthly");
    return f;
}

// Filled by position: 7 is the full name, 8 the identifier of the profile and 9 the phone.
// vectorPositionsLandInTheirColumns checks the same order.
ProfileAddFields profile(const QString &business = QStringLiteral("Green Acres"))
{
    ProfileAddFields f;
    f[0] = QStringLiteral("Smith");
    f[1] = QStringLiteral("Ann");
    f[2] = business;
    f[3] = QStringLiteral("1 Main St");
    f[4] = QStringLiteral("Baton Rouge");
    f[5] = QStringLiteral("LA");
    f[6] = QStringLiteral("70801");
    f[7] = QStringLiteral("Ann Smith");
    f[8] = QStringLiteral("TWF-1");
    f[9] = QStringLiteral("(225) 555-0199");
    return f;
}

// The day most records here are dated with. It is fixed, so stored texts such as 2008-06-02 can be
// compared.
const QDate kDay(2008, 6, 2);

// The rows of the current position of a record set, by identifier, walking to the end.
QStringList idsOf(RecordSet rs, const QString &key)
{
    // The record set is taken by value, so a list can be passed straight from the store. MoveFirst
    // makes the result independent of where the cursor stood.
    QStringList ids;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext())
        ids << rs.Text(key);
    return ids;
}

// Everything a file holds, table by table, for before-and-after comparisons.
QString dump(const QString &file)
{
    RawFile raw(file);
    QString out;
    // The store's own two tables are included, so a number used up or a payment left behind by a
    // failed write shows as well as a changed record.
    for (const QString &table : FiveTables() + QStringList{"twIdentifiers", "twPayments"}) {
        out += table + QLatin1Char('\n');
        // Sorted by the first column, so two dumps of the same rows are equal whatever order
        // SQLite would return them in.
        for (const QVariantList &row : raw.Rows(QStringLiteral("SELECT * FROM %1 ORDER BY 1").arg(table))) {
            QStringList cells;
            for (const QVariant &v : row)
                cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
            out += cells.join(QLatin1Char('|')) + QLatin1Char('\n');
        }
    }
    return out;
}

// The four kinds of records that carry numbered identifiers.
struct Numbered {
    // The start of the identifier. The number is put after it: C- and 7 make C-7.
    QString prefix;
    // The column under which the last function hands out the highest number, not a column of the
    // table.
    QString field;
    // The identifier column of the table, used to read lists and to insert rows from outside.
    QString key;
    // Adds a valid record under the proposed identifier, together with whatever else the store
    // needs for it, such as the account of an invoice.
    std::function<StoreResult(RecordStore &, const QString &)> add;
    std::function<StoreResult(RecordStore &, const QString &)> remove;
    // Reads the highest number issued so far. It is expected to give one row even when there are
    // no records.
    std::function<RecordSet(RecordStore &)> last;
    std::function<RecordSet(RecordStore &)> list;
    QString table;
};

Numbered numbered(const QString &kind)
{
    // The comparisons pick the first three kinds. Any other word, "employee" among them, falls
    // through to the employee record at the end.
    if (kind == QLatin1String("account"))
        return {"C-", "NewLawnID", "LawnID",
                [](RecordStore &s, const QString &id) { return s.AddCustomer(account(id), 30, kDay); },
                [](RecordStore &s, const QString &id) { return s.DeleteCustomer(id); },
                [](RecordStore &s) { return s.GetLastCustomerNumber(); },
                [](RecordStore &s) { return s.ListCustomers(); }, "tblMain"};
    if (kind == QLatin1String("invoice"))
        return {"I-", "NewInvoiceID", "InvoiceID",
                [](RecordStore &s, const QString &id) {
                    s.AddCustomer(account(QStringLiteral("C-1")), 30, kDay);   // fails harmlessly after the first
                    // The five amounts are the charge, the past due on the invoice, the invoice
                    // total, the balance the window saw, and a last one left at 0 here.
                    return s.AddInvoice(invoice(id, QStringLiteral("C-1")), {30, 0, 30, 0, 0}, kDay);
                },
                [](RecordStore &s, const QString &id) { return s.DeleteInvoice(id); },
                [](RecordStore &s) { return s.GetLastInvoiceNumber(); },
                [](RecordStore &s) { return s.ListInvoices(); }, "tblInvoice"};
    if (kind == QLatin1String("equipment"))
        return {"EQ-", "NewMaintID", "EquipID",
                [](RecordStore &s, const QString &id) { return s.AddEquipment(equipment(id), {kDay, kDay.addMonths(1), {}}, 399.99); },
                [](RecordStore &s, const QString &id) { return s.DeleteEquipment(id); },
                [](RecordStore &s) { return s.GetLastEquipmentNumber(); },
                [](RecordStore &s) { return s.ListEquipment(); }, "tblEquip"};
    return {"E-", "NewEmployeeID", "EmpID",
            [](RecordStore &s, const QString &id) { return s.AddEmployee(employee(id), 12.5, QDate(1984, 2, 8)); },
            [](RecordStore &s, const QString &id) { return s.DeleteEmployee(id); },
            [](RecordStore &s) { return s.GetLastEmployeeNumber(); },
            [](RecordStore &s) { return s.ListEmployees(); }, "tblEmployees"};
}

qlonglong lastNumber(const Numbered &n, RecordStore &store)
{
    // A missing row gives -1, which cannot be mistaken for the 0 of a file that has issued no
    // number.
    RecordSet rs = n.last(store);
    return rs.IsEOF() ? -1 : rs.Field(n.field).toLongLong();
}

} // namespace

void TestStore::schemaOfNewFile_data()
{
    QTest::addColumn<QString>("table");
    // One row per table, named after it, so a failure says which table differs.
    for (const QString &t : FiveTables())
        QTest::newRow(qPrintable(t)) << t;
}

void TestStore::schemaOfNewFile()
{
    QFETCH(QString, table);
    FreshDatabase db;
    RawFile raw(db.file);
    QString key;
    // Compares names, types and order together, so a moved column fails as well as a missing one.
    QCOMPARE(ActualColumns(raw, table, &key), ExpectedColumns(table));
    // The key must be the first column: "LawnID TEXT" is cut at the space to give LawnID.
    QCOMPARE(key, ExpectedColumns(table).first().section(QLatin1Char(' '), 0, 0));
}

void TestStore::newFileIsVersionedAndOwnerOnly()
{
    FreshDatabase db;
    {
        RawFile raw(db.file);
        QCOMPARE(raw.Scalar(QStringLiteral("PRAGMA user_version")).toInt(), Database::SchemaVersion);
        // With this journal mode there is no write-ahead log beside the file, so a closed database
        // is one file.
        QCOMPARE(raw.Scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
        // SQLite fixes the text encoding when the database is first written and cannot change it
        // afterwards, so it has to be right at creation.
        QCOMPARE(raw.Scalar(QStringLiteral("PRAGMA encoding")).toString(), QStringLiteral("UTF-16le"));
    }
    const QFileDevice::Permissions all = QFileInfo(db.file).permissions();
    // Every permission the file must not have, including execution by its owner. One mask then
    // checks them all: no bit of it may be set.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther | QFileDevice::ExeOwner;
    QVERIFY(all.testFlag(QFileDevice::ReadOwner) && all.testFlag(QFileDevice::WriteOwner));
    QCOMPARE(int(all & others), 0);
    // No leftovers of the creation beside the file.
    QCOMPARE(QDir(QFileInfo(db.file).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList{"turfwise.twd"});

    // Create never replaces a file.
    QVERIFY(db.store->AddCustomer(account(QStringLiteral("C-1")), 30, kDay));
    QString error;
    // Create must fail and give a reason when the file exists. The account added just before has
    // to be there afterwards.
    QVERIFY(!Database::Create(db.file, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(db.store->ListCustomers().RowCount(), 1);
}

void TestStore::openOfMissingFileCreatesNothing()
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("lawn/turfwise.twd"));
    // Makes the folder but not the file, so the file is the one thing missing and anything left in
    // the folder would show.
    QDir().mkpath(QFileInfo(file).absolutePath());
    RecordStore::OpenError error;
    std::unique_ptr<RecordStore> store = RecordStore::Open(file, &error);
    // Opening succeeds without a file. The fault is told by the first operation that needs it, and
    // the file must not come into being as a side effect, as SQLite would do by default.
    QVERIFY(store);
    QVERIFY(!QFileInfo::exists(file));

    const StoreResult refused = store->AddCustomer(account(QStringLiteral("C-1")), 30, kDay);
    QVERIFY(!refused);
    QCOMPARE(refused.Kind(), StoreFault::ConnectionLost);
    QVERIFY(!refused.Reason().isEmpty());
    RecordSet rs = store->ListCustomers();
    // A read that could not be made gives a closed record set that carries the fault. A table
    // without rows gives an open one, so callers can tell the two apart.
    QVERIFY(!rs.IsOpen());
    QCOMPARE(rs.Outcome().Kind(), StoreFault::ConnectionLost);
    QVERIFY(rs.IsBOF() && rs.IsEOF());
    QVERIFY(!store->CheckCustomersExist().IsOpen());
    QVERIFY(!QFileInfo::exists(file));
    QCOMPARE(QDir(QFileInfo(file).absolutePath()).entryList(QDir::Files | QDir::Hidden), QStringList());

    // Once the file is there, the same store works.
    QVERIFY(Database::Create(file));
    const StoreResult added = store->AddCustomer(account(QStringLiteral("C-1")), 30, kDay);
    QVERIFY(added);
    // A result that went well carries no message.
    QVERIFY(added.Message().isEmpty());
    QCOMPARE(store->ListCustomers().RowCount(), 1);
}

void TestStore::openRejectsForeignFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");      // written as the file, when not empty
    QTest::addColumn<QStringList>("sql");       // else run on a new SQLite file
    // The error number Open must report: 26 for bytes that are no database, 1 for a file SQLite
    // can read but the store cannot accept.
    QTest::addColumn<int>("number");

    // The 16 characters repeated 300 times make 4800 bytes, well past the 100-byte header by which
    // SQLite knows its files.
    QTest::newRow("garbage bytes") << QByteArray("Not a database. ").repeated(300) << QStringList() << 26;
    QTest::newRow("other tables") << QByteArray() << QStringList{"CREATE TABLE Customers (Name TEXT)"} << 1;
    // Takes the first four tables with their full columns, so tblEmployees is all that is absent.
    QStringList fourOfFive;
    for (const QString &t : FiveTables().mid(0, 4))
        fourOfFive << QStringLiteral("CREATE TABLE %1 (%2)").arg(t, ExpectedColumns(t).join(QStringLiteral(", ")));
    QTest::newRow("four of the five tables") << QByteArray() << fourOfFive << 1;
    QStringList missingColumn;
    for (const QString &t : FiveTables()) {
        QStringList columns = ExpectedColumns(t);
        // Drops AcctBalance, the last column of tblMain. All five tables are present, so looking
        // at table names alone would not find the fault.
        if (t == QLatin1String("tblMain"))
            columns.removeLast();
        missingColumn << QStringLiteral("CREATE TABLE %1 (%2)").arg(t, columns.join(QStringLiteral(", ")));
    }
    QTest::newRow("a column missing") << QByteArray() << missingColumn << 1;
    QStringList newer;
    for (const QString &t : FiveTables())
        newer << QStringLiteral("CREATE TABLE %1 (%2)").arg(t, ExpectedColumns(t).join(QStringLiteral(", ")));
    // The tables have the expected columns, but the version number is above the one this program
    // writes.
    newer << QStringLiteral("PRAGMA user_version = 99");
    QTest::newRow("written by a newer version") << QByteArray() << newer << 1;
    QTest::newRow("empty SQLite file") << QByteArray() << QStringList() << 1;
}

void TestStore::openRejectsForeignFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, sql);
    QFETCH(int, number);
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("turfwise.twd"));
    if (!bytes.isEmpty()) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    } else {
        // Creates the file with no bytes in it, which SQLite accepts as an empty database. The
        // statements then fill it. In the "empty SQLite file" row nothing follows and it stays at
        // zero length.
        QFile(file).open(QIODevice::WriteOnly);
        RawFile raw(file);
        for (const QString &s : sql)
            QVERIFY2(raw.Exec(s), qPrintable(raw.Error()));
    }
    // The content is read after the preparation and before Open, as it is the state the refusal
    // has to preserve.
    QFile before(file);
    QVERIFY(before.open(QIODevice::ReadOnly));
    const QByteArray content = before.readAll();
    before.close();

    RecordStore::OpenError error;
    QVERIFY(!RecordStore::Open(file, &error));
    QCOMPARE(error.number, number);
    QVERIFY(!error.description.isEmpty());

    QFile after(file);
    QVERIFY(after.open(QIODevice::ReadOnly));
    // Compared byte for byte, so an upgrade that was begun and given up would show even if the
    // tables looked the same.
    QCOMPARE(after.readAll(), content);
    QString migrateError;
    if (!sql.isEmpty()) {
        // An upgrade called directly must refuse these files as well, and say why. This runs for
        // the rows that carry SQL.
        QVERIFY(!Database::Migrate(file, &migrateError));
        QVERIFY(!migrateError.isEmpty());
    }
}

void TestStore::openUpgradesAnOlderFile()
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("turfwise.twd"));
    MakeOlderFile(file);
    // A failed check in MakeOlderFile leaves that helper alone, so the test has to stop by itself.
    if (QTest::currentTestFailed())
        return;

    // Opening the file also upgrades it. No separate call is made.
    std::unique_ptr<RecordStore> store = RecordStore::Open(file);
    QVERIFY(store);
    QCOMPARE(idsOf(store->ListCustomers(), "LawnID"), (QStringList{"C-1", "C-2", "C-3", "C-4", "C-5"}));
    QCOMPARE(store->GetLastCustomerNumber().Field("NewLawnID").toInt(), 5);
    // The one invoice is I-3, so 3 can only come from its identifier. A count of rows would give
    // 1.
    QCOMPARE(store->GetLastInvoiceNumber().Field("NewInvoiceID").toInt(), 3);
    QVERIFY(store->AddInvoice(invoice("I-4", "C-2"), {20, 0, 20, 0, 0}, kDay));
    QVERIFY(store->AddPayment("C-2", 10, kDay));
    QVERIFY(store->DeleteCustomer("C-5"));
    // C-5 held the highest number and is gone, yet the last number stays 5, so the number has been
    // recorded since the upgrade.
    QCOMPARE(store->GetLastCustomerNumber().Field("NewLawnID").toInt(), 5);
    store.reset();

    RawFile raw(file);
    QCOMPARE(raw.Scalar("PRAGMA user_version").toInt(), Database::SchemaVersion);
    // I-3 came with the old file and I-4 was added above.
    QCOMPARE(raw.Scalar("SELECT count(*) FROM tblInvoice").toInt(), 2);
    // The billing run's indexes, as a new file has them.
    QCOMPARE(raw.Scalar("SELECT count(*) FROM sqlite_master WHERE type = 'index' "
                        "AND name IN ('twInvoiceByAccount', 'twInvoiceByDate')").toInt(), 2);
    // Upgrading a file that is already up to date succeeds and leaves the records alone: five
    // accounts less the deleted C-5 are four.
    QVERIFY(Database::Migrate(file));
    QCOMPARE(raw.Scalar("SELECT count(*) FROM tblMain").toInt(), 4);
}

void TestStore::textsStoredExactly_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("apostrophe") << QStringLiteral("O'Brien");
    QTest::newRow("double quotes") << QStringLiteral("The \"Big\" Yard");
    // Ends the string and the statement if it is pasted into SQL. As a bound value it is merely a
    // text.
    QTest::newRow("injection") << QStringLiteral("x'); DROP TABLE tblMain; --");
    QTest::newRow("accent") << QStringLiteral("José");
    QTest::newRow("umlaut") << QStringLiteral("Müller");
    QTest::newRow("chinese") << QStringLiteral("李");
    // The percent sign and underscore mean something to LIKE, and the question mark and :name look
    // like placeholders.
    QTest::newRow("wildcards and backslash") << QStringLiteral("100%_off \\ ? :name");
    QTest::newRow("line breaks") << QStringLiteral("first line\r\nsecond line");
    QTest::newRow("long notes") << QStringLiteral("Edge the beds. ").repeated(100);
    // A QString that is null, not just empty, so the test also covers fields that were never
    // filled in.
    QTest::newRow("empty") << QString();
}

void TestStore::textsStoredExactly()
{
    QFETCH(QString, text);
    FreshDatabase db;
    RecordStore &s = *db.store;

    AccountFields a = account("C-1", text);
    // The same text goes into several columns, beside the last name that account() has already
    // set.
    a[Acct::FName] = a[Acct::Company] = a[Acct::Notes] = a[Acct::LawnName] = text;
    QVERIFY_STORED(s.AddCustomer(a, 30, kDay));
    EmployeeFields e = employee("E-1", text);
    e[Emp::Notes] = e[Emp::SSN] = text;
    QVERIFY(s.AddEmployee(e, 10, kDay));
    EquipmentFields q = equipment("EQ-1", text);
    q[Equip::Notes] = text;
    QVERIFY(s.AddEquipment(q, {kDay, kDay, {}}, 10));
    InvoiceFields i = invoice("I-1", "C-1");
    i[Inv::Company] = i[Inv::Notes] = text;
    QVERIFY(s.AddInvoice(i, {10, 0, 10, 0, 0}, kDay));
    QVERIFY(s.AddBusinessProfile(profile(text), 30));

    // Absent texts are kept as empty texts.
    const QString expected = text.isNull() ? QStringLiteral("") : text;
    RecordSet r = s.ListCustomers();
    QCOMPARE(r.RowCount(), 1);
    for (const char *c : {"LName", "FName", "Company", "Notes", "LawnName"}) {
        // QString counts null and empty as equal, so this comparison cannot tell them apart. The
        // IsNull check on the next line does.
        QCOMPARE(r.Text(c), expected);
        QVERIFY(!r.IsNull(c));
    }
    r = s.ListEmployees();
    for (const char *c : {"LName", "Notes", "SSN"})
        QCOMPARE(r.Text(c), expected);
    r = s.ListEquipment();
    QCOMPARE(r.Text("EquipBrand"), expected);
    QCOMPARE(r.Text("Notes"), expected);
    r = s.ListInvoices();
    QCOMPARE(r.Text("Company"), expected);
    QCOMPARE(r.Text("Notes"), expected);
    QCOMPARE(s.GetBusinessProfile().Text("Business"), expected);

    // A text used as a key or a lookup argument is only a value, never SQL.
    QVERIFY(s.GetPastDue(text).IsEOF());
    QVERIFY(!s.DeleteCustomer(text));
    RawFile raw(db.file);
    QCOMPARE(raw.Scalar("SELECT count(*) FROM tblMain").toInt(), 1);
    // The column must hold a text even where the text is empty. Null would give 'null' here.
    QCOMPARE(raw.Scalar("SELECT typeof(Notes) FROM tblMain").toString(), QStringLiteral("text"));
}

void TestStore::vectorPositionsLandInTheirColumns()
{
    FreshDatabase db;
    RecordStore &s = *db.store;
    // columns: the column of each vector position; "-" for a position checked apart.
    auto check = [](RecordSet rs, const QStringList &columns) {
        QVERIFY(!rs.IsEOF());
        for (int i = 0; i < columns.size(); ++i)
            if (columns[i] != QLatin1String("-"))
                QCOMPARE(rs.Text(columns[i]), QStringLiteral("p%1").arg(i));
        // The vectors have one place more than the store writes. It is filled with "unused", which
        // must not turn up in any column.
        for (const QString &c : rs.Columns())
            QVERIFY2(rs.Text(c) != QLatin1String("unused"), qPrintable(c));
    };

    const QStringList accountColumns = {
        "-", "LName", "FName", "Company", "Address", "City", "State", "Zip", "Phone1", "Mow", "Edge",
        "Mulch", "Rake", "Vacuum", "Spray", "Fertilize", "Blow", "Water", "Seed", "Weed", "Beds", "Aerate",
        "Other", "LawnName", "Notes", "Schedule", "AssignedTo", "StartTime"};
    AccountFields a;
    for (int i = 0; i < 28; ++i)
        a[size_t(i)] = QStringLiteral("p%1").arg(i);
    // Position 0 is the identifier. It keeps a real form, since the store numbers records by it.
    a[0] = "C-1";
    a[28] = "unused";
    QVERIFY(s.AddCustomer(a, 30, kDay));
    check(s.ListCustomers(), accountColumns);
    // The update takes the same positions as the insert, so both are checked against one list of
    // columns.
    for (int i = 1; i < 28; ++i)
        a[size_t(i)] = QStringLiteral("p%1").arg(i);
    QVERIFY(s.UpdateCustomer(a, 30, kDay));
    check(s.ListCustomers(), accountColumns);
    // The account vector has no place for Phone2, so the column stays null through both the insert
    // and the update.
    QVERIFY(s.ListCustomers().IsNull("Phone2"));

    const QStringList employeeColumns = {"FName", "MName", "LName", "Add1", "Add2", "City", "State", "Zip",
                                         "Phone1", "Phone2", "SSN", "Contact", "ContactPhone", "PayType",
                                         "Notes", "-", "FullName"};
    EmployeeFields e;
    for (int i = 0; i < 17; ++i)
        e[size_t(i)] = QStringLiteral("p%1").arg(i);
    // For employees the identifier is at position 15, with the full name after it at 16.
    e[15] = "E-1";
    e[17] = "unused";
    QVERIFY(s.AddEmployee(e, 10, kDay));
    check(s.ListEmployees(), employeeColumns);
    QVERIFY(s.UpdateEmployee(e, 11, kDay));
    check(s.ListEmployees(), employeeColumns);
    RecordSet names = s.ListEmployeeNames();
    QCOMPARE(names.Text("FullName"), QStringLiteral("p16"));
    QCOMPARE(names.Text("EmpID"), QStringLiteral("E-1"));

    const QStringList equipmentColumns = {"-", "EquipType", "EquipBrand", "EquipModel", "EquipSN",
                                          "EquipColor", "Schedule", "Notes"};
    EquipmentFields q;
    for (int i = 0; i < 8; ++i)
        q[size_t(i)] = QStringLiteral("p%1").arg(i);
    q[0] = "EQ-1";
    q[8] = "unused";
    // The first date lands in DateAccquired and the second in DateNextMaint. The third is unlike
    // both, so it would be noticed if it reached either column.
    QVERIFY(s.AddEquipment(q, {QDate(2020, 1, 2), QDate(2020, 3, 4), QDate(1999, 9, 9)}, 10));
    check(s.ListEquipment(), equipmentColumns);
    QCOMPARE(s.ListEquipment().Field("DateAccquired").toDate(), QDate(2020, 1, 2));
    QCOMPARE(s.ListEquipment().Field("DateNextMaint").toDate(), QDate(2020, 3, 4));
    QVERIFY(s.UpdateEquipment(q, {QDate(2021, 1, 2), QDate(2021, 3, 4), {}}, 12));
    check(s.ListEquipment(), equipmentColumns);
    QCOMPARE(s.ListEquipmentForDelete().Field("DateAccquired").toDate(), QDate(2021, 1, 2));

    // Positions 0 and 6 hold the two identifiers, the invoice's and the account's, and are checked
    // apart.
    const QStringList invoiceColumns = {"-", "Company", "Address", "City", "State", "Zip", "-", "Notes"};
    InvoiceFields i;
    for (int n = 0; n < 8; ++n)
        i[size_t(n)] = QStringLiteral("p%1").arg(n);
    i[0] = "I-1";
    i[6] = "C-1";
    i[8] = "unused";
    // Five different amounts show which goes where: the first three are stored on the invoice as
    // charge, past due and total.
    QVERIFY(s.AddInvoice(i, {1, 2, 3, 4, 5}, kDay));
    RecordSet inv = s.ListInvoices();
    check(inv, invoiceColumns);
    QCOMPARE(inv.Text("InvoiceID"), QStringLiteral("I-1"));
    QCOMPARE(inv.Text("LawnID"), QStringLiteral("C-1"));
    QCOMPARE(inv.Field("CurrentCharge").toDouble(), 1.0);
    QCOMPARE(inv.Field("PastDueAmount").toDouble(), 2.0);
    QCOMPARE(inv.Field("InvoiceAmount").toDouble(), 3.0);

    // Here the identifier is at position 8 and the phone at 9.
    const QStringList profileAdd = {"LName", "FName", "Business", "Address", "City", "State", "Zip", "FullName", "-", "Phone"};
    ProfileAddFields p;
    for (int n = 0; n < 10; ++n)
        p[size_t(n)] = QStringLiteral("p%1").arg(n);
    p[8] = "TWF-1";
    p[10] = "unused";
    QVERIFY(s.AddBusinessProfile(p, 15));
    check(s.GetBusinessProfile(), profileAdd);
    QCOMPARE(s.GetBusinessProfile().Text("ConfigID"), QStringLiteral("TWF-1"));
    QCOMPARE(s.GetBusinessProfile().Field("Terms").toInt(), 15);

    // The update vector has no identifier, so the phone moves up to position 8. Adding and
    // updating a profile therefore need a list each.
    const QStringList profileUpdate = {"LName", "FName", "Business", "Address", "City", "State", "Zip", "FullName", "Phone"};
    ProfileUpdateFields u;
    for (int n = 0; n < 9; ++n)
        u[size_t(n)] = QStringLiteral("p%1").arg(n);
    u[9] = "unused";
    // No identifier is passed: the update applies to the one profile in the file.
    QVERIFY(s.UpdateBusinessProfile(u, 45));
    check(s.GetBusinessProfile(), profileUpdate);
    QCOMPARE(s.GetBusinessProfile().Field("Terms").toInt(), 45);
}

void TestStore::updatesChangeOnlyTheirRow()
{
    FreshDatabase db;
    RecordStore &s = *db.store;
    QVERIFY(s.AddCustomer(account("C-1", "Smith"), 30, kDay));
    QVERIFY(s.AddCustomer(account("C-2", "Brown"), 40, kDay));
    // Gives the first account something to lose: it now owes 30, which the update below must not
    // touch.
    QVERIFY(s.AddInvoice(invoice("I-1", "C-1"), {30, 0, 30, 0, 0}, kDay));

    QVERIFY(s.UpdateCustomer(account("C-1", "Smythe"), 35.5, QDate(2009, 1, 1)));
    RecordSet r = s.ListCustomers();
    QCOMPARE(r.Text("LName"), QStringLiteral("Smythe"));
    QCOMPARE(r.Field("Fee").toDouble(), 35.5);
    QCOMPARE(r.Field("StartDate").toDate(), QDate(2009, 1, 1));
    // What the account owes is billing's business, not the account editor's.
    QCOMPARE(r.Field("AcctBalance").toDouble(), 30.0);
    QCOMPARE(r.Field("PastDueAmount").toDouble(), 30.0);
    // Moves to the second account, which must still have its own name and fee.
    r.MoveNext();
    QCOMPARE(r.Text("LName"), QStringLiteral("Brown"));
    QCOMPARE(r.Field("Fee").toDouble(), 40.0);

    QVERIFY(s.AddEmployee(employee("E-1", "Jones"), 10, kDay));
    QVERIFY(s.AddEmployee(employee("E-2", "Lee"), 11, kDay));
    // A pay rate of 0 is a value and is stored as 0, while an invalid date is stored as null. The
    // update has to write both over what was there.
    QVERIFY(s.UpdateEmployee(employee("E-2", "Li"), 0, QDate()));
    QCOMPARE(idsOf(s.ListEmployees(), "LName"), (QStringList{"Jones", "Li"}));
    r = s.ListEmployees();
    r.MoveNext();
    QCOMPARE(r.Field("PayRate").toDouble(), 0.0);
    QVERIFY(r.IsNull("DOB"));

    QVERIFY(s.AddEquipment(equipment("EQ-1", "Toro"), {kDay, kDay, {}}, 100));
    QVERIFY(s.AddEquipment(equipment("EQ-2", "Echo"), {kDay, kDay, {}}, 200));
    // An empty date in an update clears the stored date instead of keeping the old one.
    QVERIFY(s.UpdateEquipment(equipment("EQ-1", "Stihl"), {kDay, {}, {}}, 150));
    QCOMPARE(idsOf(s.ListEquipment(), "EquipBrand"), (QStringList{"Stihl", "Echo"}));
    QVERIFY(s.ListEquipment().IsNull("DateNextMaint"));
}

void TestStore::missingIdentifierFails_data()
{
    QTest::addColumn<QString>("operation");
    for (const char *op : {"UpdateCustomer", "UpdateEmployee", "UpdateEquipment", "UpdateBusinessProfile",
                           "DeleteCustomer", "DeleteInvoice", "DeleteEmployee", "DeleteEquipment",
                           "DeleteMaintenanceRecord", "AddPayment"})
        QTest::newRow(op) << QString::fromLatin1(op);
}

void TestStore::missingIdentifierFails()
{
    QFETCH(QString, operation);
    FreshDatabase db;
    RecordStore &s = *db.store;
    // One record of each numbered kind is present, so an operation that ignored the identifier
    // would find a row to change. No business profile is added, which is why updating the profile
    // has nothing to find.
    QVERIFY(s.AddCustomer(account("C-1"), 30, kDay));
    QVERIFY(s.AddInvoice(invoice("I-1", "C-1"), {30, 0, 30, 0, 0}, kDay));
    QVERIFY(s.AddEmployee(employee("E-1"), 10, kDay));
    QVERIFY(s.AddEquipment(equipment("EQ-1"), {kDay, kDay, {}}, 10));
    const QString before = dump(db.file);

    // The operations are wrapped in functions, so building the table runs none of them. Only the
    // one named by the test row is called.
    const QHash<QString, std::function<StoreResult()>> ops = {
        {"UpdateCustomer", [&] { return s.UpdateCustomer(account("C-9"), 1, kDay); }},
        {"UpdateEmployee", [&] { return s.UpdateEmployee(employee("E-9"), 1, kDay); }},
        {"UpdateEquipment", [&] { return s.UpdateEquipment(equipment("EQ-9"), {}, 1); }},
        {"UpdateBusinessProfile", [&] { return s.UpdateBusinessProfile({}, 30); }},
        {"DeleteCustomer", [&] { return s.DeleteCustomer("C-9"); }},
        {"DeleteInvoice", [&] { return s.DeleteInvoice("I-9"); }},
        {"DeleteEmployee", [&] { return s.DeleteEmployee("E-9"); }},
        {"DeleteEquipment", [&] { return s.DeleteEquipment("EQ-9"); }},
        {"DeleteMaintenanceRecord", [&] { return s.DeleteMaintenanceRecord("EQ-9"); }},
        {"AddPayment", [&] { return s.AddPayment("C-9", 10, kDay); }},
    };
    // Told as a record that is not there, by the operation itself.
    const StoreResult failed = ops.value(operation)();
    QVERIFY(!failed);
    QCOMPARE(failed.Kind(), StoreFault::NotFound);
    // The result carries the name of the operation, and the message begins with it.
    QCOMPARE(failed.Operation(), operation);
    QVERIFY(failed.Message().startsWith(operation));
    // An operation that finds no record must also leave the numbers and the payment history alone.
    QCOMPARE(dump(db.file), before);
}

void TestStore::deletesRemoveOneRow_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("id");
    QTest::newRow("DeleteCustomer") << "DeleteCustomer" << "tblMain" << "C-1";
    QTest::newRow("DeleteInvoice") << "DeleteInvoice" << "tblInvoice" << "I-1";
    QTest::newRow("DeleteEmployee") << "DeleteEmployee" << "tblEmployees" << "E-1";
    QTest::newRow("DeleteEquipment") << "DeleteEquipment" << "tblEquip" << "EQ-1";
    // Acts on the same table and identifier as DeleteEquipment.
    QTest::newRow("DeleteMaintenanceRecord") << "DeleteMaintenanceRecord" << "tblEquip" << "EQ-1";
}

void TestStore::deletesRemoveOneRow()
{
    QFETCH(QString, operation);
    QFETCH(QString, table);
    QFETCH(QString, id);
    FreshDatabase db;
    RecordStore &s = *db.store;
    // Two records of each kind, so one should be left. Both invoices belong to C-1, which then
    // owes 30 + 30 = 60.
    for (const QString n : {"1", "2"}) {
        QVERIFY(s.AddCustomer(account("C-" + n), 30, kDay));
        QVERIFY(s.AddInvoice(invoice("I-" + n, "C-1"), {30, 0, 30, 0, 0}, kDay));
        QVERIFY(s.AddEmployee(employee("E-" + n), 10, kDay));
        QVERIFY(s.AddEquipment(equipment("EQ-" + n), {kDay, kDay, {}}, 10));
    }
    QVERIFY(s.AddPayment("C-1", 50, kDay));
    // 60 less the payment of 50. The balance is kept for the comparison after the deletion.
    const double balance = s.GetAccountBalance("C-1").Field("AcctBalance").toDouble();
    QCOMPARE(balance, 10.0);

    const QHash<QString, std::function<StoreResult(const QString &)>> ops = {
        {"DeleteCustomer", [&](const QString &k) { return s.DeleteCustomer(k); }},
        {"DeleteInvoice", [&](const QString &k) { return s.DeleteInvoice(k); }},
        {"DeleteEmployee", [&](const QString &k) { return s.DeleteEmployee(k); }},
        {"DeleteEquipment", [&](const QString &k) { return s.DeleteEquipment(k); }},
        {"DeleteMaintenanceRecord", [&](const QString &k) { return s.DeleteMaintenanceRecord(k); }},
    };
    QVERIFY(ops.value(operation)(id));
    RawFile raw(db.file);
    const QString key = ExpectedColumns(table).first().section(' ', 0, 0);
    // Lists the identifiers that are left. Swapping the 1 for a 2 gives the expected one: when C-1
    // is deleted, C-2 alone must remain.
    QCOMPARE(raw.Scalar(QStringLiteral("SELECT group_concat(%1) FROM %2").arg(key, table)).toString(),
             QString(id).replace("1", "2"));
    // Nothing else changes: invoices of a deleted account and its payment history stay;
    // only a deleted invoice's charge comes off its account.
    QCOMPARE(raw.Scalar("SELECT count(*) FROM tblInvoice").toInt(), table == "tblInvoice" ? 1 : 2);
    QCOMPARE(raw.Scalar("SELECT count(*) FROM twPayments WHERE LawnID = 'C-1'").toInt(), 1);
    // Deleting I-1 takes its charge off, 10 - 30 = -20, as the payment still counts. Where the
    // account itself was deleted there is no balance to read.
    if (table != "tblMain")
        QCOMPARE(s.GetAccountBalance("C-1").Field("AcctBalance").toDouble(), table == "tblInvoice" ? balance - 30 : balance);
    // The same deletion a second time finds nothing and fails.
    QVERIFY(!ops.value(operation)(id));
}

void TestStore::identifiersNeverGoDown_data()
{
    QTest::addColumn<QString>("kind");
    for (const char *k : {"account", "invoice", "equipment", "employee"})
        QTest::newRow(k) << QString::fromLatin1(k);
}

void TestStore::identifiersNeverGoDown()
{
    QFETCH(QString, kind);
    const Numbered n = numbered(kind);
    FreshDatabase db;
    RecordStore &s = *db.store;

    // Before any record exists there is still one row, with the number 0, so the first proposal
    // can be worked out like the later ones.
    RecordSet empty = n.last(s);
    QCOMPARE(empty.RowCount(), 1);
    QCOMPARE(empty.Field(n.field).toLongLong(), 0);

    for (int i = 1; i <= 7; ++i)
        QVERIFY_STORED(n.add(s, n.prefix + QString::number(i)));
    QCOMPARE(lastNumber(n, s), 7);
    // Removes the two highest. A number taken from the remaining rows would fall back to 5, and a
    // new record could then get the identifier of a deleted one.
    QVERIFY(n.remove(s, n.prefix + "7"));
    QVERIFY(n.remove(s, n.prefix + "6"));
    QCOMPARE(lastNumber(n, s), 7);
    // Also for a store opened afresh.
    std::unique_ptr<RecordStore> other = RecordStore::Open(db.file);
    // A second store reads the same number, so it is kept in the file and not in the memory of the
    // first.
    QCOMPARE(lastNumber(n, *other), 7);

    // A proposed key already held by a record (another copy saved first) is not stored
    // twice: the record takes the next number after the highest issued.
    QVERIFY_STORED(n.add(s, n.prefix + "3"));
    // The caller proposed 3 and the record was stored as 8, so the identifier has to be asked for
    // after the insert.
    QCOMPARE(s.IssuedIdentifier(), n.prefix + "8");
    QCOMPARE(lastNumber(n, s), 8);

    // Rows written by other means still leave a free number.
    {
        RawFile raw(db.file);
        // Writes the row without the store, so nothing notes the number 20. The last number must
        // take the rows of the table into account too.
        QVERIFY(raw.Exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(n.table, n.key), {n.prefix + "20"}));
    }
    QCOMPARE(lastNumber(n, s), 20);
    QVERIFY(n.add(s, n.prefix + "21"));
    QCOMPARE(lastNumber(n, s), 21);
}

void TestStore::listsInNumberOrder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("list");
    QTest::newRow("ListCustomers") << "account" << "ListCustomers";
    QTest::newRow("ListCustomersForInvoice") << "account" << "ListCustomersForInvoice";
    QTest::newRow("ListCustomersForPayment") << "account" << "ListCustomersForPayment";
    QTest::newRow("ListCustomersForDelete") << "account" << "ListCustomersForDelete";
    QTest::newRow("ListInvoices") << "invoice" << "ListInvoices";
    QTest::newRow("ListEquipment") << "equipment" << "ListEquipment";
    QTest::newRow("ListEquipmentForDelete") << "equipment" << "ListEquipmentForDelete";
    QTest::newRow("ListEmployees") << "employee" << "ListEmployees";
    QTest::newRow("ListEmployeeNames") << "employee" << "ListEmployeeNames";
}

void TestStore::listsInNumberOrder()
{
    QFETCH(QString, kind);
    QFETCH(QString, list);
    const Numbered n = numbered(kind);
    FreshDatabase db;
    RecordStore &s = *db.store;
    // Added out of order, and with numbers whose text order is different: as texts they would sort
    // 1, 10, 100, 11, 2.
    for (int i : {10, 2, 100, 1, 11})
        QVERIFY(n.add(s, n.prefix + QString::number(i)));
    // Maps the name in the test row to the list it stands for. Several lists read the same table,
    // and each has to sort by itself.
    const QHash<QString, std::function<RecordSet()>> lists = {
        {"ListCustomers", [&] { return s.ListCustomers(); }},
        {"ListCustomersForInvoice", [&] { return s.ListCustomersForInvoice(); }},
        {"ListCustomersForPayment", [&] { return s.ListCustomersForPayment(); }},
        {"ListCustomersForDelete", [&] { return s.ListCustomersForDelete(); }},
        {"ListInvoices", [&] { return s.ListInvoices(); }},
        {"ListEquipment", [&] { return s.ListEquipment(); }},
        {"ListEquipmentForDelete", [&] { return s.ListEquipmentForDelete(); }},
        {"ListEmployees", [&] { return s.ListEmployees(); }},
        {"ListEmployeeNames", [&] { return s.ListEmployeeNames(); }},
    };
    RecordSet rs = lists.value(list)();
    QStringList expected;
    for (int i : {1, 2, 10, 11, 100})
        expected << n.prefix + QString::number(i);
    QCOMPARE(idsOf(rs, n.key), expected);
    // Every column of the table (the names list: the identifier and the names).
    if (list != "ListEmployeeNames") {
        QStringList columns;
        for (const QString &c : ExpectedColumns(n.table))
            columns << c.section(' ', 0, 0);
        // The columns must also come in the order of the table.
        QCOMPARE(rs.Columns(), columns);
    } else {
        for (const char *c : {"EmpID", "FName", "MName", "LName", "FullName"})
            QVERIFY(rs.HasColumn(c));
    }
}

void TestStore::checksTellWhetherRowsExist_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("check");
    QTest::newRow("CheckCustomersExist") << "account" << "CheckCustomersExist";
    QTest::newRow("CheckInvoicesExist") << "invoice" << "CheckInvoicesExist";
    QTest::newRow("CheckEquipmentExists") << "equipment" << "CheckEquipmentExists";
    QTest::newRow("CheckEmployeesExist") << "employee" << "CheckEmployeesExist";
    QTest::newRow("CheckBusinessProfile") << "profile" << "CheckBusinessProfile";
    QTest::newRow("GetBusinessProfile") << "profile" << "GetBusinessProfile";
}

void TestStore::checksTellWhetherRowsExist()
{
    QFETCH(QString, kind);
    QFETCH(QString, check);
    FreshDatabase db;
    RecordStore &s = *db.store;
    const QHash<QString, std::function<RecordSet()>> checks = {
        {"CheckCustomersExist", [&] { return s.CheckCustomersExist(); }},
        {"CheckInvoicesExist", [&] { return s.CheckInvoicesExist(); }},
        {"CheckEquipmentExists", [&] { return s.CheckEquipmentExists(); }},
        {"CheckEmployeesExist", [&] { return s.CheckEmployeesExist(); }},
        {"CheckBusinessProfile", [&] { return s.CheckBusinessProfile(); }},
        {"GetBusinessProfile", [&] { return s.GetBusinessProfile(); }},
    };
    // An empty table gives an open record set that is at its beginning and its end at once. Being
    // open is what sets it apart from a failed read.
    RecordSet none = checks.value(check)();
    QVERIFY(none.IsOpen());
    QVERIFY(none.IsBOF() && none.IsEOF());
    if (kind == "profile") {
        // The file holds one profile at most, so a single one is added.
        QVERIFY(s.AddBusinessProfile(profile(), 30));
    } else {
        // An invoice needs its account: add the account first, then the three records.
        const Numbered n = numbered(kind);
        for (int i = 1; i <= 3; ++i)
            QVERIFY(n.add(s, n.prefix + QString::number(i)));
    }
    RecordSet some = checks.value(check)();
    // One row comes back although three records were added: the check tells whether there are any,
    // not how many.
    QCOMPARE(some.RowCount(), 1);
    QVERIFY(!some.IsBOF() && !some.IsEOF());
}

namespace {

// Sets an account's amounts behind the store's back, as another copy of the program may.
void setAmounts(const QString &file, const QString &lawnId, double pastDue, double balance)
{
    // The connection is closed on return, so it holds no lock when the store writes next.
    RawFile raw(file);
    QVERIFY2(raw.Exec("UPDATE tblMain SET PastDueAmount = ?, AcctBalance = ? WHERE LawnID = ?", {pastDue, balance, lawnId}),
             qPrintable(raw.Error()));
}

std::pair<double, double> amountsOf(RecordStore &s, const QString &lawnId)
{
    // Both amounts are read through the store, each by its own lookup. An account that is not
    // there reads as 0 and 0.
    return {s.GetPastDue(lawnId).Field("PastDueAmount").toDouble(),
            s.GetAccountBalance(lawnId).Field("AcctBalance").toDouble()};
}

} // namespace

void TestStore::invoiceSetsTheAccount_data()
{
    QTest::addColumn<double>("pastDue");       // the account's amounts when the invoice is saved
    QTest::addColumn<double>("balance");
    QTest::addColumn<double>("charge");        // the invoice as the window hands it over
    QTest::addColumn<double>("invoicePastDue");
    // Tells the store how far the owner changed the past due in the window, and how far the
    // account has moved since. The new balance fits the present balance plus the invoice total
    // less this amount, and the past due is that balance, but at least 0.
    QTest::addColumn<double>("seen");          // the balance the window took the past due from
    QTest::addColumn<double>("newPastDue");
    QTest::addColumn<double>("newBalance");
    QTest::newRow("first invoice") << 0.0 << 0.0 << 40.0 << 0.0 << 0.0 << 40.0 << 40.0;
    QTest::newRow("balance brought forward") << 30.0 << 100.0 << 40.0 << 100.0 << 100.0 << 140.0 << 140.0;
    QTest::newRow("credit brought forward") << 0.0 << -40.0 << 110.0 << -40.0 << -40.0 << 70.0 << 70.0;
    // -100 + 55 leaves a credit of -45. A credit is kept in the balance, while the past due stops
    // at 0.
    QTest::newRow("credit above the charge") << 0.0 << -100.0 << 55.0 << -100.0 << -100.0 << 0.0 << -45.0;
    // The owner cut the 100 shown to 80, so the total is 120. That gives 100 + 120 - 100 = 120,
    // and the 20 taken off is gone for good.
    QTest::newRow("past due lowered by the owner") << 100.0 << 100.0 << 40.0 << 80.0 << 100.0 << 120.0 << 120.0;
    QTest::newRow("past due emptied by the owner") << 20.0 << 100.0 << 40.0 << 0.0 << 100.0 << 40.0 << 40.0;
    // A payment of 30 came in after the window was opened: 70 + 140 - 100 = 110. Writing the total
    // of 140 into the account would undo that payment.
    QTest::newRow("paid by another copy meanwhile") << 0.0 << 70.0 << 40.0 << 100.0 << 100.0 << 110.0 << 110.0;
    // The other copy added 50 in the meantime, and it is kept: 150 + 150 - 100 = 200.
    QTest::newRow("invoiced by another copy meanwhile") << 150.0 << 150.0 << 50.0 << 100.0 << 100.0 << 200.0 << 200.0;
}

void TestStore::invoiceSetsTheAccount()
{
    QFETCH(double, pastDue);
    QFETCH(double, balance);
    QFETCH(double, charge);
    QFETCH(double, invoicePastDue);
    QFETCH(double, seen);
    QFETCH(double, newPastDue);
    QFETCH(double, newBalance);
    FreshDatabase db;
    RecordStore &s = *db.store;
    QVERIFY(s.AddCustomer(account("C-1"), 40, kDay));
    QVERIFY(s.AddCustomer(account("C-2"), 40, kDay));
    setAmounts(db.file, "C-1", pastDue, balance);
    // A second account with amounts of its own shows whether the write reaches beyond the
    // invoice's account.
    setAmounts(db.file, "C-2", 5, 5);

    const double total = charge + invoicePastDue;
    // Starts with amounts that no row expects, so an outcome the store did not fill in would fail.
    PaymentRule::Outcome saved{-1, -1};
    QVERIFY_STORED(s.AddInvoice(invoice("I-1", "C-1"), {charge, invoicePastDue, total, seen, 0}, kDay, &saved));
    QCOMPARE(amountsOf(s, "C-1"), std::make_pair(newPastDue, newBalance));
    QCOMPARE(saved.pastDue, newPastDue);
    QCOMPARE(saved.balance, newBalance);
    QCOMPARE(amountsOf(s, "C-2"), std::make_pair(5.0, 5.0));

    // The invoice keeps what it was written with.
    RecordSet inv = s.ListInvoices();
    QCOMPARE(inv.RowCount(), 1);
    // The invoice keeps the amounts it was made out with, even where the account came to something
    // else because it had moved.
    QCOMPARE(inv.Field("CurrentCharge").toDouble(), charge);
    QCOMPARE(inv.Field("PastDueAmount").toDouble(), invoicePastDue);
    QCOMPARE(inv.Field("InvoiceAmount").toDouble(), total);
    QCOMPARE(inv.Field("InvoiceDate").toDate(), kDay);
    QCOMPARE(s.GetLastInvoiceNumber().Field("NewInvoiceID").toInt(), 1);

    // An unknown account has no row.
    QVERIFY(s.GetPastDue("C-9").IsOpen());
    QCOMPARE(s.GetPastDue("C-9").RowCount(), 0);
    QCOMPARE(s.GetAccountBalance("C-9").RowCount(), 0);
}

void TestStore::paymentSetsAmountsAndKeepsHistory()
{
    FreshDatabase db;
    RecordStore &s = *db.store;
    QVERIFY(s.AddCustomer(account("C-1"), 40, kDay));
    QVERIFY(s.AddInvoice(invoice("I-1", "C-1"), {100, 0, 100, 0, 0}, kDay));

    PaymentRule::Outcome saved;
    QVERIFY(s.AddPayment("C-1", 40, QDate(2008, 6, 20), &saved));
    QCOMPARE(amountsOf(s, "C-1"), std::make_pair(60.0, 60.0));
    QCOMPARE(saved.pastDue, 60.0);
    QCOMPARE(saved.balance, 60.0);
    QVERIFY(s.AddPayment("C-1", 350, QDate(2008, 7, 1), &saved));
    // 60 - 350 = -290: the part paid too much becomes a credit, and the past due stops at 0.
    QCOMPARE(amountsOf(s, "C-1"), std::make_pair(0.0, -290.0));
    QCOMPARE(saved.balance, -290.0);

    // Deletes the account before the history is read, as the payments have to outlive it.
    QVERIFY(s.DeleteCustomer("C-1"));
    RecordSet history = s.ListPayments("C-1");
    QCOMPARE(history.RowCount(), 2);
    QCOMPARE(history.Field("PaymentDate").toDate(), QDate(2008, 6, 20));
    QCOMPARE(history.Field("AmountReceived").toDouble(), 40.0);
    // Each payment keeps the amounts the account had right after it. The first row therefore still
    // says 60, whatever came later.
    QCOMPARE(history.Field("PastDueAmount").toDouble(), 60.0);
    QCOMPARE(history.Field("AcctBalance").toDouble(), 60.0);
    history.MoveNext();
    QCOMPARE(history.Field("AmountReceived").toDouble(), 350.0);
    QCOMPARE(history.Field("AcctBalance").toDouble(), -290.0);
    QCOMPARE(s.ListPayments("C-2").RowCount(), 0);
    QCOMPARE(s.ListInvoices().RowCount(), 1);
}

void TestStore::deletedInvoiceLeavesTheAccount_data()
{
    QTest::addColumn<double>("pastDue");
    QTest::addColumn<double>("balance");
    QTest::addColumn<double>("charge");
    QTest::addColumn<double>("newPastDue");
    QTest::addColumn<double>("newBalance");
    QTest::newRow("unpaid") << 140.0 << 140.0 << 40.0 << 100.0 << 100.0;
    // The charge comes off both amounts: 140 - 40 = 100, while 10 - 40 would fall below 0 and
    // stops there.
    QTest::newRow("past due below the charge") << 10.0 << 140.0 << 40.0 << 0.0 << 100.0;
    // The invoice was paid, so taking its charge off leaves the payment as a credit of 40.
    QTest::newRow("already paid") << 0.0 << 0.0 << 40.0 << 0.0 << -40.0;
    QTest::newRow("in credit") << 0.0 << -20.0 << 40.0 << 0.0 << -60.0;
    // 0.3 - 0.1 in doubles is slightly below 0.2. The pairs are compared exactly, so the result
    // must be rounded to cents.
    QTest::newRow("cents") << 0.3 << 0.3 << 0.1 << 0.2 << 0.2;
}

void TestStore::deletedInvoiceLeavesTheAccount()
{
    QFETCH(double, pastDue);
    QFETCH(double, balance);
    QFETCH(double, charge);
    QFETCH(double, newPastDue);
    QFETCH(double, newBalance);
    FreshDatabase db;
    RecordStore &s = *db.store;
    QVERIFY(s.AddCustomer(account("C-1"), 40, kDay));
    QVERIFY(s.AddCustomer(account("C-2"), 40, kDay));
    QVERIFY(s.AddInvoice(invoice("I-1", "C-1"), {charge, 0, charge, 0, 0}, kDay));
    QVERIFY(s.AddInvoice(invoice("I-2", "C-2"), {charge, 0, charge, 0, 0}, kDay));
    // Done after the invoices are added, since each AddInvoice sets the amounts of its account.
    setAmounts(db.file, "C-1", pastDue, balance);

    QVERIFY_STORED(s.DeleteInvoice("I-1"));
    QCOMPARE(amountsOf(s, "C-1"), std::make_pair(newPastDue, newBalance));
    // The other account still owes its own charge, and its invoice is the one left.
    QCOMPARE(amountsOf(s, "C-2"), std::make_pair(charge, charge));
    QCOMPARE(idsOf(s.ListInvoices(), "InvoiceID"), QStringList{"I-2"});
}

void TestStore::deletedInvoiceAndItsAccountChangeTogether()
{
    FreshDatabase db;
    RecordStore &s = *db.store;
    QVERIFY(s.AddCustomer(account("C-1"), 40, kDay));
    QVERIFY(s.AddCustomer(account("C-2"), 40, kDay));
    QVERIFY(s.AddInvoice(invoice("I-1", "C-1"), {40, 0, 40, 0, 0}, kDay));
    QVERIFY(s.AddInvoice(invoice("I-2", "C-2"), {25, 0, 25, 0, 0}, kDay));

    // The account cannot be written: the invoice stays too.
    RawFile raw(db.file);
    // Refuses any update of an account, so the deletion fails at the point where the charge should
    // come off.
    QVERIFY(raw.Exec("CREATE TRIGGER refuse BEFORE UPDATE ON tblMain BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    // Taken after the trigger is in place. The dump reads rows only, so the trigger itself does
    // not appear in it.
    const QString before = dump(db.file);
    const StoreResult refused = s.DeleteInvoice("I-1");
    QVERIFY(!refused);
    QVERIFY(refused.Message().startsWith("DeleteInvoice"));
    // A fault raised by the database is told apart from a missing record, which would be NotFound.
    QCOMPARE(refused.Kind(), StoreFault::Failed);
    QCOMPARE(dump(db.file), before);
    QVERIFY(raw.Exec("DROP TRIGGER refuse"));

    // The invoice of a deleted account goes without touching any other account.
    QVERIFY(s.DeleteCustomer("C-2"));
    QVERIFY(s.DeleteInvoice("I-2"));
    QCOMPARE(idsOf(s.ListInvoices(), "InvoiceID"), QStringList{"I-1"});
    QCOMPARE(amountsOf(s, "C-1"), std::make_pair(40.0, 40.0));
}

void TestStore::paymentsFromTwoCopiesAllCount()
{
    // Two copies of the program post payments to one account at the same time, each
    // through its own store and connection. Every payment counts in the balance.
    FreshDatabase db;
    QVERIFY(db.store->AddCustomer(account("C-1"), 40, kDay));
    // Large enough that the 300 payments cannot use it up, so past due and balance stay equal and
    // one figure checks both.
    const double start = 100000;
    setAmounts(db.file, "C-1", start, start);

    constexpr int perCopy = 150;
    // Each thread opens its own store inside the function, because a Qt SQL connection may only be
    // used in the thread that created it. The loop ends at the first failure and leaves the
    // message for the main thread.
    const auto post = [&db](double amount, QString *error) {
        std::unique_ptr<RecordStore> store = RecordStore::Open(db.file);
        for (int i = 0; store && i < perCopy && error->isEmpty(); ++i) {
            if (const StoreResult paid = store->AddPayment("C-1", amount, kDay); !paid)
                *error = paid.Message();
        }
        if (!store)
            *error = QStringLiteral("not opened");
    };
    QString firstError;
    QString secondError;
    // The threads get different amounts and a text each to report into. The texts are read after
    // both joins, so they need no lock.
    std::thread first(post, 1.0, &firstError);
    std::thread second(post, 0.25, &secondError);
    first.join();
    second.join();
    QVERIFY2(firstError.isEmpty(), qPrintable(firstError));
    QVERIFY2(secondError.isEmpty(), qPrintable(secondError));

    // The history must hold all 300 payments, not just the sum of them.
    QCOMPARE(db.store->ListPayments("C-1").RowCount(), 2 * perCopy);
    // 150 + 37.5 = 187.5, so the account must end at 99812.5. Quarters are exact in binary and no
    // rounding blurs the comparison. A payment worked out from an outdated balance would leave it
    // higher.
    const double paid = perCopy * 1.0 + perCopy * 0.25;
    QCOMPARE(amountsOf(*db.store, "C-1"), std::make_pair(start - paid, start - paid));
}

void TestStore::failedWriteLeavesNoTrace_data()
{
    QTest::addColumn<QString>("sabotage");      // run on the file before the write
    QTest::addColumn<QString>("operation");

    // A template for a trigger that refuses each insert into one table, with %1 for the table. It
    // makes a write fail at a chosen step, after other steps may already have been done.
    const QString refuse = QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'refused'); END");
    QTest::newRow("invoice for a missing account") << QString() << "invoice C-9";
    QTest::newRow("invoice row refused") << refuse.arg("tblInvoice") << "invoice I-2";
    // The invoice itself is acceptable. It is the note of its number that fails, and the invoice
    // has to go with it.
    QTest::newRow("invoice number note refused") << refuse.arg("twIdentifiers") << "invoice I-2";
    QTest::newRow("payment history refused") << refuse.arg("twPayments") << "payment";
    QTest::newRow("payment of nothing") << QString() << "payment of nothing";
    QTest::newRow("negative payment") << QString() << "negative payment";
    QTest::newRow("payment beyond the largest amount") << QString() << "payment too large";
    QTest::newRow("invoice beyond the largest amount") << QString() << "invoice too large";
    QTest::newRow("account number note refused") << refuse.arg("twIdentifiers") << "account";
    QTest::newRow("amount not a number") << QString() << "account nan";
    QTest::newRow("second business profile") << QString() << "profile";
    // The word lock is not SQL. The test recognises it and opens a transaction instead.
    QTest::newRow("account table locked by another copy") << "lock" << "account";
}

void TestStore::failedWriteLeavesNoTrace()
{
    QFETCH(QString, sabotage);
    QFETCH(QString, operation);
    FreshDatabase db;
    RecordStore &s = *db.store;
    QVERIFY(s.AddCustomer(account("C-1"), 40, kDay));
    QVERIFY(s.AddInvoice(invoice("I-1", "C-1"), {40, 0, 40, 0, 0}, kDay));
    QVERIFY(s.AddBusinessProfile(profile(), 30));
    QVERIFY(s.AddEmployee(employee("E-1"), 10, kDay));   // so C-100 below is the only change
    // The state to which the file has to return. It holds an account, an invoice and a profile, so
    // the second profile below has one to collide with.
    const QString before = dump(db.file);

    RawFile raw(db.file);
    if (sabotage == "lock") {
        // Another program holds the write lock for longer than the busy timeout.
        QVERIFY(raw.Exec("BEGIN IMMEDIATE"));
    } else if (!sabotage.isEmpty()) {
        QVERIFY2(raw.Exec(sabotage), qPrintable(raw.Error()));
    }
    // For a trigger the tables are read again after it was created. For the lock nothing has been
    // written, so the first dump serves.
    const QString sabotaged = sabotage == "lock" ? before : dump(db.file);

    StoreResult ok;
    // Picks the call for the row. In "invoice I-2" the identifier starts after eight characters.
    // 0.004 rounds to no cents at all, and the large invoice adds up to 1000000009.99, above the
    // largest amount accepted.
    if (operation == "invoice C-9")
        ok = s.AddInvoice(invoice("I-2", "C-9"), {10, 0, 10, 0, 0}, kDay);
    else if (operation == "invoice I-2")
        ok = s.AddInvoice(invoice(operation.mid(8), "C-1"), {10, 40, 50, 0, 0}, kDay);
    else if (operation == "payment")
        ok = s.AddPayment("C-1", 10, kDay);
    else if (operation == "payment of nothing")
        ok = s.AddPayment("C-1", 0.004, kDay);
    else if (operation == "negative payment")
        ok = s.AddPayment("C-1", -50, kDay);
    else if (operation == "payment too large")
        ok = s.AddPayment("C-1", 1e15, kDay);
    else if (operation == "invoice too large")
        ok = s.AddInvoice(invoice("I-2", "C-1"), {10, 999999999.99, 1000000009.99, 0, 0}, kDay);
    else if (operation == "account")
        ok = s.AddCustomer(account("C-100"), 30, kDay);
    else if (operation == "account nan")
        ok = s.AddCustomer(account("C-2"), std::numeric_limits<double>::quiet_NaN(), kDay);
    else if (operation == "profile")
        ok = s.AddBusinessProfile(profile("Other"), 10);
    QVERIFY(!ok);
    QVERIFY(!ok.Reason().isEmpty());
    // Ends the sabotage through the same connection, which holds the lock. The last write of the
    // test could not succeed otherwise.
    if (sabotage == "lock")
        QVERIFY(raw.Exec("ROLLBACK"));
    else if (!sabotage.isEmpty())
        QVERIFY(raw.Exec("DROP TRIGGER refuse"));
    QCOMPARE(dump(db.file), sabotaged);
    // The number of a refused record is not taken up.
    QCOMPARE(s.GetLastInvoiceNumber().Field("NewInvoiceID").toInt(), 1);
    QCOMPARE(s.GetLastCustomerNumber().Field("NewLawnID").toInt(), 1);
    // And the store goes on working.
    QVERIFY(s.AddCustomer(account("C-3"), 30, kDay));
}

void TestStore::amountsRoundedToCents_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("stored");
    QTest::newRow("whole cents") << 1234.5 << 1234.5;
    QTest::newRow("half cent up") << 12.345 << 12.35;
    // The double nearest to 1.005 is a little smaller than 1.005, so rounding it directly would
    // give 1.00. The store must round it as the decimal number that was meant.
    QTest::newRow("binary just below half") << 1.005 << 1.01;
    QTest::newRow("sum of tenths") << 0.1 + 0.2 << 0.3;
    // Halves go away from 0, so negative amounts mirror positive ones.
    QTest::newRow("negative half") << -2.675 << -2.68;
    QTest::newRow("carry into whole") << 19.999 << 20.0;
    QTest::newRow("below a cent") << 0.004 << 0.0;
    // As a float 1234.56 becomes 1234.56005859375 when widened, and rounding takes the excess off
    // again.
    QTest::newRow("single precision") << double(1234.56f) << 1234.56;
}

void TestStore::amountsRoundedToCents()
{
    QFETCH(double, amount);
    QFETCH(double, stored);
    FreshDatabase db;
    RecordStore &s = *db.store;
    QVERIFY(s.AddCustomer(account("C-1"), amount, kDay));
    QVERIFY(s.AddEmployee(employee("E-1"), amount, kDay));
    QVERIFY(s.AddEquipment(equipment("EQ-1"), {kDay, kDay, {}}, amount));
    // The same amount serves as charge, past due and total. The account takes the total, so its
    // balance must equal the one rounded amount and not twice that.
    QVERIFY(s.AddInvoice(invoice("I-1", "C-1"), {amount, amount, amount, 0, 0}, kDay));

    RawFile raw(db.file);
    const auto checkAll = [&](const QStringList &queries, double expected) {
        // Compared with == on purpose, as the tolerance of QCOMPARE would hide an amount that was
        // not rounded.
        for (const QString &sql : queries)
            QVERIFY2(raw.Scalar(sql).toDouble() == expected, qPrintable(sql));
    };
    checkAll({"SELECT Fee FROM tblMain", "SELECT AcctBalance FROM tblMain", "SELECT PayRate FROM tblEmployees",
              "SELECT EquipCost FROM tblEquip", "SELECT CurrentCharge FROM tblInvoice",
              "SELECT PastDueAmount FROM tblInvoice", "SELECT InvoiceAmount FROM tblInvoice"},
             stored);
    // A credit leaves nothing past due.
    checkAll({"SELECT PastDueAmount FROM tblMain"}, std::max(stored, 0.0));
    // Left out for 0 and for credits, because a payment needs an amount above 0.
    if (stored > 0) {
        // A payment of the whole amount clears the account.
        QVERIFY(s.AddPayment("C-1", amount, kDay));
        checkAll({"SELECT AmountReceived FROM twPayments"}, stored);
        // The account must come to exactly 0. The payment is passed in unrounded, so both sides
        // have to be rounded the same way.
        checkAll({"SELECT PastDueAmount FROM tblMain", "SELECT AcctBalance FROM tblMain"}, 0);
    }
    // A whole amount such as 20 must be held as a real number too, not as an integer.
    QCOMPARE(raw.Scalar("SELECT typeof(Fee) FROM tblMain").toString(), QStringLiteral("real"));
    const QVariant fee = s.ListCustomers().Field("Fee");
    QCOMPARE(fee.typeId(), QMetaType::Double);
    QCOMPARE(fee.toDouble(), stored);
}

void TestStore::datesRoundTrip_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("stored");
    QTest::newRow("2 June 2008") << QDate(2008, 6, 2) << "2008-06-02";
    QTest::newRow("leap day") << QDate(2024, 2, 29) << "2024-02-29";
    QTest::newRow("end of a century") << QDate(1999, 12, 31) << "1999-12-31";
    // The stored text is null here, and the test uses that to expect null in the file instead of a
    // date.
    QTest::newRow("no date") << QDate() << QString();
}

void TestStore::datesRoundTrip()
{
    QFETCH(QDate, date);
    QFETCH(QString, stored);
    FreshDatabase db;
    RecordStore &s = *db.store;
    QVERIFY(s.AddCustomer(account("C-1"), 1, date));
    QVERIFY(s.AddEmployee(employee("E-1"), 1, date));
    QVERIFY(s.AddEquipment(equipment("EQ-1"), {date, date, {}}, 1));
    QVERIFY(s.AddInvoice(invoice("I-1", "C-1"), {1, 1, 1, 0, 0}, date));
    // A payment given without details is expected to go in even in the row that has no date.
    QVERIFY(s.AddPayment("C-1", 1, date));

    // Each entry pairs a date column with the list that hands it out. The tables below follow the
    // same order, so tblEquip stands there twice for its two dates.
    const QList<std::pair<QString, RecordSet>> reads = {
        {"StartDate", s.ListCustomers()}, {"DOB", s.ListEmployees()}, {"DateAccquired", s.ListEquipment()},
        {"DateNextMaint", s.ListEquipment()}, {"InvoiceDate", s.ListInvoices()}, {"PaymentDate", s.ListPayments("C-1")}};
    const QStringList tables = {"tblMain", "tblEmployees", "tblEquip", "tblEquip", "tblInvoice", "twPayments"};
    RawFile raw(db.file);
    for (int i = 0; i < reads.size(); ++i) {
        const QString &column = reads[i].first;
        // Reads the column from the file itself, to see the form in which it is kept.
        const QVariant raw_ = raw.Scalar(QStringLiteral("SELECT %1 FROM %2").arg(column, tables[i]));
        const QVariant read = reads[i].second.Field(column);
        if (stored.isNull()) {
            // No date is kept as null in the file, not as an empty text, and it is handed out as
            // null.
            QVERIFY2(raw_.isNull(), qPrintable(column));
            QVERIFY2(read.isNull(), qPrintable(column));
        } else {
            QCOMPARE(raw_.toString(), stored);
            // The list must hand out a date and not its text. The type is checked first because
            // toDate() would also accept a text.
            QCOMPARE(read.typeId(), QMetaType::QDate);
            QCOMPARE(read.toDate(), date);
        }
    }
}

// Rows written by other means: a date with a time after it reads as its date; anything
// that is not an ISO date is handed out as stored; amounts and whole numbers as numbers
// whatever the file holds them as.
void TestStore::valuesWrittenElsewhereRead_data()
{
    QTest::addColumn<QVariant>("stored");      // InvoiceDate as the file holds it
    QTest::addColumn<QVariant>("date");        // what the list hands out
    QTest::addColumn<QVariant>("charge");      // CurrentCharge as the file holds it
    QTest::addColumn<double>("amount");        // what the list hands out
    QTest::newRow("ISO date, real") << QVariant("2027-05-01") << QVariant(QDate(2027, 5, 1)) << QVariant(12.5) << 12.5;
    QTest::newRow("with a time, integer") << QVariant("2027-05-01 08:00") << QVariant(QDate(2027, 5, 1)) << QVariant(qlonglong(40)) << 40.0;
    QTest::newRow("with a T, text amount") << QVariant("2027-05-01T08:00:00") << QVariant(QDate(2027, 5, 1)) << QVariant("7.25") << 7.25;
    // A date followed by anything else than a space or a T is no date, so the whole text is handed
    // out.
    QTest::newRow("with other text after") << QVariant("2027-05-01x") << QVariant("2027-05-01x") << QVariant(1.0) << 1.0;
    // Month and day need two digits each.
    QTest::newRow("short parts") << QVariant("2027-5-1") << QVariant("2027-5-1") << QVariant(1.0) << 1.0;
    // The form is right but February has no such day. The text is kept rather than lost as an
    // invalid date.
    QTest::newRow("no such day") << QVariant("2027-02-30") << QVariant("2027-02-30") << QVariant(1.0) << 1.0;
    QTest::newRow("month-first") << QVariant("05/01/2027") << QVariant("05/01/2027") << QVariant(1.0) << 1.0;
    QTest::newRow("a number") << QVariant(qlonglong(20270501)) << QVariant(qlonglong(20270501)) << QVariant(1.0) << 1.0;
}

void TestStore::valuesWrittenElsewhereRead()
{
    QFETCH(QVariant, stored);
    QFETCH(QVariant, date);
    QFETCH(QVariant, charge);
    QFETCH(double, amount);
    FreshDatabase db;
    {
        RawFile raw(db.file);
        // Inserts past the store, which would write the date in its own form. No account C-1
        // exists, and the invoice must be listed all the same.
        QVERIFY(raw.Exec(QStringLiteral("INSERT INTO tblInvoice (InvoiceID, LawnID, CurrentCharge, InvoiceDate) "
                                        "VALUES ('I-1', 'C-1', ?, ?)"),
                         {charge, stored}));
    }
    const RecordSet invoices = db.store->ListInvoices();
    QCOMPARE(invoices.RowCount(), 1);
    const QVariant read = invoices.Field("InvoiceDate");
    // The type of the expected value decides: a date must come back as a date, anything else is
    // compared as text.
    if (date.typeId() == QMetaType::QDate) {
        QCOMPARE(read.typeId(), QMetaType::QDate);
        QCOMPARE(read.toDate(), date.toDate());
    } else {
        QCOMPARE(read.toString(), date.toString());
    }
    // The amount must be a double for each form in the table: real, integer and text.
    QCOMPARE(invoices.Field("CurrentCharge").typeId(), QMetaType::Double);
    QCOMPARE(invoices.Field("CurrentCharge").toDouble(), amount);
}

void TestStore::twoStoresShareOneFile()
{
    FreshDatabase db;
    std::unique_ptr<RecordStore> second = RecordStore::Open(db.file);
    QVERIFY(second);
    QVERIFY(db.store->AddCustomer(account("C-1"), 30, kDay));
    // The second store was opened before the account was added, so it has to read the file afresh
    // and not from anything kept since then.
    QCOMPARE(second->ListCustomers().RowCount(), 1);
    QVERIFY(second->AddCustomer(account("C-2"), 30, kDay));
    QCOMPARE(db.store->GetLastCustomerNumber().Field("NewLawnID").toInt(), 2);

    // Another program holds the write lock for a moment: the write waits for it instead
    // of failing.
    QSemaphore locked, done;
    std::thread other([&] {
        {
            // The connection is made and used inside the thread, as Qt requires. The inner block
            // closes it before done is released.
            RawFile raw(db.file);
            // IMMEDIATE takes the write lock at once, so it is held before the main thread is told
            // to go on.
            raw.Exec("BEGIN IMMEDIATE");
            raw.Exec("UPDATE tblMain SET Notes = 'busy' WHERE LawnID = 'C-1'");
            locked.release();
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            raw.Exec("COMMIT");
        }
        done.release();
    });
    // Without this wait the store might write before the lock is taken, and the test would measure
    // nothing.
    locked.acquire();
    QElapsedTimer waited;
    waited.start();
    const StoreResult ok = db.store->AddCustomer(account("C-3"), 30, kDay);
    const qint64 ms = waited.elapsed();
    done.acquire();
    other.join();
    QVERIFY_STORED(ok);
    // The lock is held for about 700 ms. The limit is lower because the clock starts a little
    // after the lock was announced.
    QVERIFY(ms >= 400);
    QCOMPARE(second->ListCustomers().RowCount(), 3);
    // The change made under the lock is there as well as the new account, so neither write was
    // lost.
    QCOMPARE(second->ListCustomers().Text("Notes"), QStringLiteral("busy"));
}

void TestStore::recordSetCursor()
{
    // A record set made without columns is closed. It says that it is at both ends, so a loop over
    // it ends at once, and its fields read as null.
    RecordSet closed;
    QVERIFY(!closed.IsOpen());
    QVERIFY(closed.IsBOF() && closed.IsEOF());
    QVERIFY(closed.Field("A").isNull());

    // Has a column but no rows: open, and at both ends.
    RecordSet empty(QStringList{"A"}, {});
    QVERIFY(empty.IsOpen());
    QVERIFY(empty.IsBOF() && empty.IsEOF());

    RecordSet rs(QStringList{"LawnID", "Fee"}, {{QString("C-1"), QVariant()}, {QString("C-2"), 12.5}});
    QVERIFY(!rs.IsBOF() && !rs.IsEOF());
    // Column names are matched without regard to case.
    QCOMPARE(rs.Text("lawnid"), QStringLiteral("C-1"));
    QVERIFY(rs.IsNull("Fee"));
    // An unknown column reads as null like an empty field, so HasColumn is the way to tell them
    // apart.
    QVERIFY(rs.Field("Nope").isNull());
    QVERIFY(!rs.HasColumn("Nope"));
    rs.MoveNext();
    QCOMPARE(rs.Field("FEE").toDouble(), 12.5);
    rs.MoveNext();
    // Past the last of two rows the set is at its end but not at its beginning, unlike an empty
    // one. Fields read as null there.
    QVERIFY(rs.IsEOF() && !rs.IsBOF());
    QVERIFY(rs.Field("LawnID").isNull());
    // Moving on from the end is allowed and stays at the end, and MoveFirst goes back to the first
    // row.
    rs.MoveNext();
    QVERIFY(rs.IsEOF());
    rs.MoveFirst();
    QCOMPARE(rs.Text("LawnID"), QStringLiteral("C-1"));
    rs.Close();
    QVERIFY(!rs.IsOpen());
    QVERIFY(rs.IsBOF() && rs.IsEOF());
    // Closing gives up the rows too.
    QCOMPARE(rs.RowCount(), 0);
}

void TestStore::voidPaymentGivesTheAmountsBack()
{
    FreshDatabase db;
    RecordStore &s = *db.store;
    QVERIFY(s.AddCustomer(account("C-1"), 40, kDay));
    QVERIFY(s.AddCustomer(account("C-2", "Jones"), 40, kDay));
    QVERIFY(s.AddInvoice(invoice("I-1", "C-1"), {100, 0, 100, 0, 0}, kDay));
    QVERIFY(s.AddInvoice(invoice("I-2", "C-2"), {70, 0, 70, 0, 0}, kDay));
    QVERIFY(s.AddPayment("C-1", 40, kDay.addDays(3)));
    QVERIFY(s.AddPayment("C-2", 70, kDay.addDays(3)));
    QVERIFY(s.AddPayment("C-1", 25, kDay.addDays(5)));
    // 100 - 40 - 25 = 35.
    QCOMPARE(amountsOf(s, "C-1"), std::make_pair(35.0, 35.0));
    // The three payments were added one after the other, so their numbers follow on: first + 1 is
    // the payment of C-2 and first + 2 the second one of C-1.
    const qint64 first = s.ListPayments("C-1").Field("PaymentID").toLongLong();

    PaymentRule::Outcome saved;
    QVERIFY_STORED(s.VoidPayment(first, kDay.addDays(9), &saved));
    // 35 + 40 = 75. The later payment of 25 still counts.
    QCOMPARE(amountsOf(s, "C-1"), std::make_pair(75.0, 75.0));
    QCOMPARE(saved.pastDue, 75.0);
    QCOMPARE(saved.balance, 75.0);
    RecordSet history = s.ListPayments("C-1");
    // A voided payment stays in the history with its amount and gains a date. That date is what
    // marks it as voided.
    QCOMPARE(history.RowCount(), 2);   // still listed
    QCOMPARE(history.Field("VoidDate").toDate(), kDay.addDays(9));
    QCOMPARE(history.Field("AmountReceived").toDouble(), 40.0);
    history.MoveNext();
    QVERIFY(history.IsNull("VoidDate"));
    // The other account keeps its amounts.
    QCOMPARE(amountsOf(s, "C-2"), std::make_pair(0.0, 0.0));

    // Not twice, and not a payment that is not there; neither changes anything.
    const QString before = dump(db.file);
    const StoreResult twice = s.VoidPayment(first, kDay.addDays(10));
    // The refusal names the day of the first voiding, nine days after 2 June.
    QVERIFY2(twice.Reason().contains(QStringLiteral("already voided on 2008-06-11")), qPrintable(twice.Message()));
    // A payment that is there but may not be voided is Refused, one that does not exist is
    // NotFound.
    QCOMPARE(twice.Kind(), StoreFault::Refused);
    const StoreResult none = s.VoidPayment(999, kDay.addDays(10));
    QVERIFY2(none.Reason().contains(QStringLiteral("no payment 999")), qPrintable(none.Message()));
    QCOMPARE(none.Kind(), StoreFault::NotFound);
    // Voiding needs a date, as a payment without one would count as not voided.
    QVERIFY(!s.VoidPayment(first + 1, QDate()));
    QCOMPARE(dump(db.file), before);

    // The account and the mark are written together or not at all.
    {
        RawFile raw(db.file);
        // Lets the account be changed but not the payment, so the amounts given back must be
        // undone when the mark fails.
        QVERIFY(raw.Exec("CREATE TRIGGER refuse BEFORE UPDATE ON twPayments BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    }
    const QString armed = dump(db.file);
    const StoreResult refused = s.VoidPayment(first + 2, kDay.addDays(10));
    QVERIFY2(refused.Reason().contains(QStringLiteral("refused")), qPrintable(refused.Message()));
    QCOMPARE(dump(db.file), armed);
    {
        RawFile raw(db.file);
        QVERIFY(raw.Exec("DROP TRIGGER refuse"));
    }

    // A payment whose account is gone has nothing to give back to.
    const qint64 other = s.ListPayments("C-2").Field("PaymentID").toLongLong();
    // The payment of C-2 was read beforehand and stays on file. Voiding it must fail and leave it
    // unmarked.
    QVERIFY(s.DeleteCustomer("C-2"));
    const QString withoutAccount = dump(db.file);
    const StoreResult gone = s.VoidPayment(other, kDay.addDays(10));
    QVERIFY2(gone.Reason().contains(QStringLiteral("no account C-2")), qPrintable(gone.Message()));
    QCOMPARE(dump(db.file), withoutAccount);
}

void TestStore::invoicesOfOneAccount()
{
    FreshDatabase db;
    RecordStore &s = *db.store;
    QVERIFY(s.AddCustomer(account("C-1"), 40, kDay));
    QVERIFY(s.AddCustomer(account("C-2", "Jones"), 40, kDay));
    // The numbers are added out of order, and I-9 is dated 40 days before the others.
    QVERIFY(s.AddInvoice(invoice("I-10", "C-1"), {10, 0, 10, 0, 0}, kDay));
    QVERIFY(s.AddInvoice(invoice("I-9", "C-1"), {20, 0, 20, 0, 0}, kDay.addDays(-40)));
    QVERIFY(s.AddInvoice(invoice("I-2", "C-2"), {30, 0, 30, 0, 0}, kDay));
    QVERIFY(s.AddInvoice(invoice("I-3", "C-1"), {40, 0, 40, 0, 0}, kDay));
    // The date comes first, so I-9 leads. The two of the same day follow by number, I-3 before
    // I-10, where text order would put I-10 first. The invoice of C-2 is left out.
    QCOMPARE(idsOf(s.ListInvoicesOf("C-1"), "InvoiceID"), (QStringList{"I-9", "I-3", "I-10"}));
    QCOMPARE(s.ListInvoicesOf("C-1").Field("InvoiceDate").toDate(), kDay.addDays(-40));
    QCOMPARE(s.ListInvoicesOf("C-1").Field("CurrentCharge").toDouble(), 20.0);
    QCOMPARE(s.ListInvoicesOf("C-9").RowCount(), 0);
}

void TestStore::versionOneFileGainsVoidDate()
{
    // A file as the previous version left it: the payment history without VoidDate.
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("turfwise.twd"));
    QVERIFY(Database::Create(file));
    {
        RawFile raw(file);
        // Create makes a file of the current version, so what came later is taken out again. Only
        // VoidDate and one index go. The other later columns stay, so the upgrade must cope with
        // finding them already there.
        QVERIFY2(raw.Exec("ALTER TABLE twPayments DROP COLUMN VoidDate"), qPrintable(raw.Error()));
        QVERIFY(raw.Exec("DROP INDEX twMainByStart"));
        // Set last among the changes to the layout. It is the number by which the upgrade knows
        // which steps are still to be taken.
        QVERIFY(raw.Exec("PRAGMA user_version = 1"));
        QVERIFY(raw.Exec("INSERT INTO tblMain (LawnID, Company, PastDueAmount, AcctBalance) VALUES ('C-1', 'Old', 0, 60)"));
        QVERIFY(raw.Exec("INSERT INTO twPayments (LawnID, PaymentDate, AmountReceived, PastDueAmount, AcctBalance) "
                         "VALUES ('C-1', '2008-05-01', 40, 0, 60)"));
    }
    std::unique_ptr<RecordStore> store = RecordStore::Open(file);
    QVERIFY(store);
    RecordSet history = store->ListPayments("C-1");
    QCOMPARE(history.RowCount(), 1);
    QVERIFY(history.HasColumn("VoidDate"));
    // The old payment gains the column without a value, so it counts as not voided and can be
    // voided below.
    QVERIFY(history.IsNull("VoidDate"));
    QVERIFY_STORED(store->VoidPayment(history.Field("PaymentID").toLongLong(), kDay));
    // The payment of 40 goes back onto a past due of 0 and a balance of 60.
    QCOMPARE(amountsOf(*store, "C-1"), std::make_pair(40.0, 100.0));
    // Closes the store before the file is read from outside.
    store.reset();
    RawFile raw(file);
    QCOMPARE(raw.Scalar("PRAGMA user_version").toInt(), Database::SchemaVersion);
    QCOMPARE(raw.Scalar("SELECT VoidDate FROM twPayments").toString(), QStringLiteral("2008-06-02"));
    // The later steps are taken too: the day's work finds accounts by start date.
    QCOMPARE(raw.Scalar("SELECT count(*) FROM sqlite_master WHERE name = 'twMainByStart'").toInt(), 1);
}
