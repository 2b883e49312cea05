#include "exchange/RecordExport.h"

#include "store/Schema.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <array>
#include <functional>

namespace Exchange {

namespace {

const RecordColumn kCustomers[] = {
    {"LawnID", "Customer ID"}, {"LawnName", "Lawn Name"}, {"LName", "Last Name"},
    {"FName", "First Name"}, {"Company", "Company"}, {"Address", "Address"}, {"City", "City"},
    {"State", "State"}, {"Zip", "Zip"}, {"Phone1", "Phone"}, {"Phone2", "Phone 2"},
    {"Fee", "Fee"}, {"StartDate", "Start Date"}, {"StartTime", "Start Time"},
    {"Schedule", "Schedule"}, {"AssignedTo", "Assigned To"}, {"Mow", "Mow"}, {"Edge", "Edge"},
    {"Mulch", "Mulch"}, {"Rake", "Rake"}, {"Vacuum", "Vacuum"}, {"Spray", "Spray"},
    {"Fertilize", "Fertilize"}, {"Blow", "Blow"}, {"Water", "Water"}, {"Seed", "Seed"},
    {"Weed", "Weed"}, {"Beds", "Beds"}, {"Aerate", "Aerate"}, {"Other", "Other"},
    {"Notes", "Notes"}, {"PastDueAmount", "Past Due"}, {"AcctBalance", "Acct Balance"}};

const RecordColumn kEmployees[] = {
    {"EmpID", "Employee ID"}, {"FName", "First Name"}, {"MName", "Middle Name"},
    {"LName", "Last Name"}, {"FullName", "Full Name"}, {"Add1", "Address"},
    {"Add2", "Address 2"}, {"City", "City"}, {"State", "State"}, {"Zip", "Zip"},
    {"Phone1", "Phone"}, {"Phone2", "Phone 2"}, {"SSN", "SSN"}, {"DOB", "Date Of Birth"},
    {"Contact", "Emergency Contact"}, {"ContactPhone", "Contact Phone"},
    {"PayRate", "Pay Rate"}, {"PayType", "Pay Type"}, {"Notes", "Notes"}};

const RecordColumn kEquipment[] = {
    {"EquipID", "Equipment ID"}, {"EquipType", "Type"}, {"EquipBrand", "Brand"},
    {"EquipModel", "Model"}, {"EquipSN", "Serial Number"}, {"EquipColor", "Color"},
    {"Schedule", "Maintenance Schedule"}, {"DateAccquired", "Date Acquired"},
    {"DateNextMaint", "Next Maintenance"}, {"EquipCost", "Cost"}, {"Notes", "Notes"}};

const RecordColumn kInvoices[] = {
    {"InvoiceID", "Invoice ID"}, {"LawnID", "Customer ID"}, {"Company", "Company"},
    {"Address", "Address"}, {"City", "City"}, {"State", "State"}, {"Zip", "Zip"},
    {"CurrentCharge", "Current Charge"}, {"PastDueAmount", "Past Due"},
    {"InvoiceAmount", "Invoice Amount"}, {"InvoiceDate", "Invoice Date"}, {"Notes", "Notes"}};

const RecordColumn kPayments[] = {
    {"PaymentID", "Payment ID"}, {"LawnID", "Customer ID"}, {"PaymentDate", "Payment Date"},
    {"AmountReceived", "Amount Received"}, {"PastDueAmount", "Past Due"},
    {"AcctBalance", "Acct Balance"}, {"VoidDate", "Void Date"}, {"ReceivedDate", "Date Received"},
    {"Method", "Method"}, {"Reference", "Reference"}, {"Memo", "Memo"}, {"DepositID", "Deposit"}};

struct KindInfo {
    const char *name;
    const char *table;
    std::span<const RecordColumn> columns;
    const char *order;   // the identifier's number, then the identifier
};

const std::array<KindInfo, 5> kKinds = {{
    {"customers", "tblMain", kCustomers, "CAST(substr(LawnID, 3) AS INTEGER), LawnID"},
    {"employees", "tblEmployees", kEmployees, "CAST(substr(EmpID, 3) AS INTEGER), EmpID"},
    {"equipment", "tblEquip", kEquipment, "CAST(substr(EquipID, 4) AS INTEGER), EquipID"},
    {"invoices", "tblInvoice", kInvoices, "CAST(substr(InvoiceID, 3) AS INTEGER), InvoiceID"},
    {"payments", "twPayments", kPayments, "PaymentID"},
}};

const KindInfo &infoOf(RecordKind kind)
{
    return kKinds[std::size_t(kind)];
}

// A stored value as a typed cell. A value that is not what its column should hold (text
// where an amount belongs) is written as the text it is, so nothing is lost.
CsvCell cellOf(const QVariant &value, Schema::Kind kind)
{
    if (value.isNull())
        return CsvCell::Empty();
    const QString text = value.toString();
    switch (kind) {
    case Schema::Kind::Amount: {
        bool ok = false;
        const double amount = value.toDouble(&ok);
        if (ok)
            return CsvCell::Amount(amount);
        break;
    }
    case Schema::Kind::Date: {
        if (text.isEmpty())
            return CsvCell::Empty();
        const QDate date = QDate::fromString(text, Qt::ISODate);
        if (date.isValid())
            return CsvCell::Date(date);
        break;
    }
    case Schema::Kind::Whole:
    case Schema::Kind::Text:
        break;
    }
    return CsvCell::Text(text);
}

// A read-only connection that is removed when it goes.
class ReadOnlyConnection
{
public:
    explicit ReadOnlyConnection(const QString &file)
    {
        static QAtomicInt counter;
        m_name = QStringLiteral("twexchange-%1").arg(counter.fetchAndAddRelaxed(1));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        QUrl url = QUrl::fromLocalFile(file);
        url.setQuery(QStringLiteral("mode=ro"));
        db.setDatabaseName(url.toString(QUrl::FullyEncoded));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        db.open();
    }
    ~ReadOnlyConnection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    ReadOnlyConnection(const ReadOnlyConnection &) = delete;
    ReadOnlyConnection &operator=(const ReadOnlyConnection &) = delete;
    QSqlDatabase Database() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};

} // namespace

CsvCell StoredCell(const QVariant &value, Schema::Kind kind)
{
    return cellOf(value, kind);
}

QStringList RecordKindNames()
{
    QStringList names;
    for (const KindInfo &k : kKinds)
        names << QString::fromLatin1(k.name);
    return names;
}

std::optional<RecordKind> RecordKindNamed(const QString &name)
{
    for (std::size_t i = 0; i < kKinds.size(); ++i) {
        if (name == QLatin1String(kKinds[i].name))
            return RecordKind(i);
    }
    return std::nullopt;
}

const char *TableOf(RecordKind kind)
{
    return infoOf(kind).table;
}

std::span<const RecordColumn> ColumnsOf(RecordKind kind)
{
    return infoOf(kind).columns;
}

QStringList CaptionsOf(RecordKind kind)
{
    QStringList captions;
    for (const RecordColumn &c : ColumnsOf(kind))
        captions << QString::fromLatin1(c.caption);
    return captions;
}

namespace {

// Every record of the kind handed to `row` as it is read, in the export's order, from a
// read-only connection of its own: nothing is held longer than one row.
bool eachRecord(const QString &databaseFile, RecordKind kind, const std::function<bool(const CsvRow &)> &row,
                QString *error)
{
    const QString path = QDir::toNativeSeparators(QFileInfo(databaseFile).absoluteFilePath());
    if (!QFileInfo(databaseFile).isFile()) {
        if (error)
            *error = QStringLiteral("The database %1 does not exist.").arg(path);
        return false;
    }
    const KindInfo &info = infoOf(kind);
    QStringList columns;
    std::vector<Schema::Kind> kinds;
    for (const RecordColumn &c : info.columns) {
        columns << QString::fromLatin1(c.column);
        kinds.push_back(qstrcmp(c.column, "PaymentID") == 0 ? Schema::Kind::Whole
                                                             : Schema::KindOf(QString::fromLatin1(c.column)));
    }

    ReadOnlyConnection connection(databaseFile);
    QSqlDatabase db = connection.Database();
    // Table, columns and order are the program's own constants.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const auto failed = [&](const QSqlError &e) {
        if (error)
            *error = QStringLiteral("The %1 could not be read from %2: %3")
                         .arg(QLatin1String(info.name), path, e.text().trimmed());
        return false;
    };
    if (!db.isOpen())
        return failed(db.lastError());
    if (!q.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                    .arg(columns.join(QLatin1String(", ")), QLatin1String(info.table), QLatin1String(info.order))))
        return failed(q.lastError());
    CsvRow cells(kinds.size());
    while (q.next()) {
        for (std::size_t i = 0; i < kinds.size(); ++i)
            cells[i] = cellOf(q.value(int(i)), kinds[i]);
        if (!row(cells))
            return false;
    }
    if (q.lastError().isValid())
        return failed(q.lastError());
    return true;
}

} // namespace

std::optional<CsvSheet> RecordSheet(const QString &databaseFile, RecordKind kind, QString *error)
{
    CsvSheet sheet;
    sheet.header = CaptionsOf(kind);
    if (!eachRecord(databaseFile, kind, [&sheet](const CsvRow &row) {
            sheet.rows.push_back(row);
            return true;
        }, error))
        return std::nullopt;
    return sheet;
}

bool ExportRecords(const QString &databaseFile, RecordKind kind, const QString &csvFile, QString *error, int *rows)
{
    if (!QFileInfo(databaseFile).isFile()) {
        if (error)
            *error = QStringLiteral("The database %1 does not exist.")
                         .arg(QDir::toNativeSeparators(QFileInfo(databaseFile).absoluteFilePath()));
        return false;
    }
    CsvWriter out(csvFile);
    int count = 0;
    if (!out.Open(CaptionsOf(kind))) {
        if (error)
            *error = out.Error();
        return false;
    }
    QString writeError;
    const bool read = eachRecord(databaseFile, kind, [&](const CsvRow &row) {
        ++count;
        if (out.Write(row))
            return true;
        writeError = out.Error();
        return false;
    }, error);
    if (!read) {
        if (!writeError.isEmpty() && error)
            *error = writeError;
        return false;
    }
    if (!out.Commit()) {
        if (error)
            *error = out.Error();
        return false;
    }
    if (rows)
        *rows = count;
    return true;
}

} // namespace Exchange
