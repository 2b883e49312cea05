/*
 * Fills a store with known rows for the report tests: a business profile, accounts, invoices,
 * employees and equipment. Each of those functions puts fixed texts and the caller's few values
 * into a field array and hands it to a single RecordStore call. Amounts on an account take another
 * path: they are written over a second SQLite connection to the same file, so the account has to
 * be added first. Nothing is returned, and a check that fails leaves the seeding function while
 * the calling test carries on. The fixed texts are part of the tests' expectations, so changing
 * one here means changing the expected values there.
 */
#include "support/StoreChecks.h"
#include "ReportSeed.h"

#include "store/RecordStore.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

namespace Seed {

// The array is filled by position, so the order of the indexes is the contract. Entry 2 has to
// equal kBusiness in the tests, and entries 4 to 6 come out on an invoice as "Riverton, OH 44101".
void Profile(RecordStore &store, qint16 terms)
{
    ProfileAddFields f;
    f[0] = QStringLiteral("Green");
    f[1] = QStringLiteral("Gary");
    f[2] = QStringLiteral("Greenway Lawn Care");
    f[3] = QStringLiteral("400 Meadow Road");
    f[4] = QStringLiteral("Riverton");
    f[5] = QStringLiteral("OH");
    f[6] = QStringLiteral("44101");
    f[7] = QStringLiteral("Gary Green");
    f[8] = QStringLiteral("TWF-1");
    f[9] = QStringLiteral("(555) 123-4567");
    QVERIFY_STORED(store.AddBusinessProfile(f, terms));
}

void AddAccount(RecordStore &store, const Account &a)
{
    // The order matters: position i here is written to column Acct::Mow + i, so "Edge" at index 1
    // lands in Acct::Mow + 1. A service inserted or moved here has to match the order of the
    // columns.
    static const QStringList services = {
        QStringLiteral("Mow"),   QStringLiteral("Edge"), QStringLiteral("Mulch"), QStringLiteral("Rake"),
        QStringLiteral("Vacuum"), QStringLiteral("Spray"), QStringLiteral("Fertilize"), QStringLiteral("Blow"),
        QStringLiteral("Water"), QStringLiteral("Seed"), QStringLiteral("Weed"), QStringLiteral("Beds"),
        QStringLiteral("Aerate"), QStringLiteral("Other")};
    AccountFields f;
    f[Acct::LawnID] = a.id;
    f[Acct::LName] = a.last;
    f[Acct::FName] = a.first;
    f[Acct::LawnName] = a.first + QLatin1Char(' ') + a.last;
    // An empty company falls back to the account name, so a default account is listed as "Ann
    // Baker".
    f[Acct::Company] = a.company.isEmpty() ? f[Acct::LawnName] : a.company;
    f[Acct::Address] = a.address;
    f[Acct::City] = a.city;
    f[Acct::State] = QStringLiteral("OH");
    f[Acct::Zip] = QStringLiteral("44102");
    f[Acct::Phone1] = QStringLiteral("555-0101");
    for (int i = 0; i < services.size(); ++i)
        f[Acct::Mow + i] = a.servicesYes.contains(services[i]) ? QStringLiteral("YES") : QStringLiteral("NO");
    f[Acct::Notes] = QStringLiteral("Gate code 1234");
    f[Acct::Schedule] = a.schedule;
    f[Acct::AssignedTo] = QStringLiteral("Sam Smith");
    f[Acct::StartTime] = QStringLiteral("2:30 PM");
    QVERIFY_STORED(store.AddCustomer(f, a.fee, a.start));
}

void SetBalance(RecordStore &store, const QString &lawnId, double pastDue, double balance)
{
    // Straight into the file: the store only moves amounts by payments and invoices.
    const QString name = QStringLiteral("report-seed-amounts");
    {
        // The connection and its query live in an inner block, because removeDatabase must not run
        // while a QSqlDatabase or QSqlQuery still uses that connection name.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(store.DatabaseFile());
        QVERIFY(db.open());
        QSqlQuery query(db);
        query.prepare(QStringLiteral("UPDATE tblMain SET PastDueAmount = ?, AcctBalance = ? WHERE LawnID = ?"));
        query.addBindValue(pastDue);
        query.addBindValue(balance);
        query.addBindValue(lawnId);
        QVERIFY(query.exec());
        // Exactly one row has to change; an account that was not added first gives 0 and fails
        // here instead of later in a report total.
        QCOMPARE(query.numRowsAffected(), 1);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void AddInvoice(RecordStore &store, const QString &invoiceId, const QString &lawnId, double current, double pastDue,
                double amount, const QDate &date, const QString &notes)
{
    InvoiceFields f;
    f[Inv::InvoiceID] = invoiceId;
    // The customer's name and address are fixed and are not looked up from lawnId. The address
    // equals the default of Account, which lets a test move the account and see that the invoice
    // keeps its own copy.
    f[Inv::Company] = QStringLiteral("Baker Residence");
    f[Inv::Address] = QStringLiteral("12 Elm Street");
    f[Inv::City] = QStringLiteral("Springfield");
    f[Inv::State] = QStringLiteral("OH");
    f[Inv::Zip] = QStringLiteral("44102");
    f[Inv::LawnID] = lawnId;
    f[Inv::Notes] = notes;
    InvoiceAmounts amounts{};
    amounts[Inv::CurrentCharge] = current;
    amounts[Inv::PastDueAmount] = pastDue;
    amounts[Inv::InvoiceAmount] = amount;
    QVERIFY_STORED(store.AddInvoice(f, amounts, date));
}

void AddEmployee(RecordStore &store, const QString &empId, const QDate &dob, double payRate)
{
    EmployeeFields f;
    f[Emp::FName] = QStringLiteral("Sam");
    f[Emp::MName] = QStringLiteral("T");
    f[Emp::LName] = QStringLiteral("Smith");
    f[Emp::Add1] = QStringLiteral("9 Oak Lane");
    f[Emp::Add2] = QStringLiteral("Apt 2");
    f[Emp::City] = QStringLiteral("Riverton");
    f[Emp::State] = QStringLiteral("OH");
    f[Emp::Zip] = QStringLiteral("44101");
    f[Emp::Phone1] = QStringLiteral("555-0199");
    f[Emp::Phone2] = QStringLiteral("555-0198");
    f[Emp::SSN] = QStringLiteral("123-45-6789");
    f[Emp::Contact] = QStringLiteral("Pat Smith");
    f[Emp::ContactPhone] = QStringLiteral("555-0197");
    f[Emp::PayType] = QStringLiteral("Hour");
    f[Emp::Notes] = QStringLiteral("Has a mower licence");
    f[Emp::EmpID] = empId;
    f[Emp::FullName] = QStringLiteral("Sam Smith");
    QVERIFY_STORED(store.AddEmployee(f, payRate, dob));
}

void AddEquipment(RecordStore &store, const QString &equipId, const QString &schedule, double cost,
                  const QString &type)
{
    EquipmentFields f;
    f[Equip::EquipID] = equipId;
    f[Equip::EquipType] = type;
    f[Equip::EquipBrand] = QStringLiteral("Toro");
    f[Equip::EquipModel] = QStringLiteral("TimeCutter 42");
    // The serial number follows the ID, so EQ-1 gets SN-EQ-1 and differs from item to item.
    f[Equip::EquipSN] = QStringLiteral("SN-") + equipId;
    f[Equip::EquipColor] = QStringLiteral("Red");
    f[Equip::Schedule] = schedule;
    f[Equip::Notes] = QStringLiteral("Sharpen blades");
    EquipmentDates dates;
    // The equipment datasheet test expects these two dates printed as 04/09/2007 and 07/01/2008.
    dates[Equip::DateAccquired] = QDate(2007, 4, 9);
    dates[Equip::DateNextMaint] = QDate(2008, 7, 1);
    QVERIFY_STORED(store.AddEquipment(f, dates, cost));
}

} // namespace Seed
