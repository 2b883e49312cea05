/*
 * Turns the rows of one of five tables into typed CSV cells, either gathered in memory or streamed
 * straight to a file. The table kKinds drives it: a record kind is an index into it, and its entry
 * gives the source, the columns and the sort key from which the SELECT, the header and the cell
 * types are built. RecordSheet and ExportRecords both pass a callback to eachRecord, which opens
 * the store, runs the query and hands over one converted row at a time. The callback can stop the
 * reading by returning false, and it then has to keep the reason itself.
 */
#include "exchange/RecordExport.h"

#include "store/Schema.h"
#include "store/StoreConnection.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <array>
#include <functional>

namespace Exchange {

namespace {

// The order here is the order of the SELECT, of the header and of the cells, all derived from this
// one list, so a column is added or moved in one place. Column names go into the SQL as they
// stand; captions only reach the header.
const RecordColumn kCustomers[] = {
    {"LawnID", "Customer ID"}, {"LawnName", "Lawn Name"}, {"LName", "Last Name"},
    {"FName", "First Name"}, {"Company", "Company"}, {"Address", "Address"}, {"City", "City"},
    {"State", "State"}, {"Zip", "Zip"}, {"Phone1", "Phone"}, {"Phone2", "Phone 2"},
    {"Email", "E-mail"}, {"Fee", "Fee"}, {"StartDate", "Start Date"}, {"StartTime", "Start Time"},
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

// DateAccquired has to match the table's own spelling because it is put into the SELECT unchanged;
// the caption beside it is free to differ.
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

// The query has no WHERE clause, so payments with a VoidDate come out among the others and can be
// told apart only by that column.
const RecordColumn kPayments[] = {
    {"PaymentID", "Payment ID"}, {"LawnID", "Customer ID"}, {"PaymentDate", "Payment Date"},
    {"AmountReceived", "Amount Received"}, {"PastDueAmount", "Past Due"},
    {"AcctBalance", "Acct Balance"}, {"VoidDate", "Void Date"}, {"ReceivedDate", "Date Received"},
    {"Method", "Method"}, {"Reference", "Reference"}, {"Memo", "Memo"}, {"DepositID", "Deposit"}};

// The pointers and the span refer to string literals and the constant arrays above, so an entry
// owns nothing and stays valid for the whole run.
struct KindInfo {
    const char *name;
    const char *table;
    const char *from;    // what the rows are read from: the table, or it with what is kept beside it
    std::span<const RecordColumn> columns;
    const char *key;     // ordered by its number, then by itself
    int prefix;          // the identifier's prefix ("C-"); -1: the key is a number
};

// Entries must stand in the order of the RecordKind enumerators: infoOf indexes by the
// enumerator's value and RecordKindNamed turns an index back into one. The LEFT JOIN keeps a
// customer who has no twEmail row, and USING leaves a single LawnID, so the unqualified name in
// the SELECT and ORDER BY is not ambiguous.
const std::array<KindInfo, 5> kKinds = {{
    {"customers", "tblMain", "tblMain LEFT JOIN twEmail USING (LawnID)", kCustomers, "LawnID", 2},
    {"employees", "tblEmployees", "tblEmployees", kEmployees, "EmpID", 2},
    {"equipment", "tblEquip", "tblEquip", kEquipment, "EquipID", 3},
    {"invoices", "tblInvoice", "tblInvoice", kInvoices, "InvoiceID", 2},
    {"payments", "twPayments", "twPayments", kPayments, "PaymentID", -1},
}};

// The export's order in the engine's words.
QString orderOf(const KindInfo &info, const Dialect &dialect)
{
    // Sorting the key as text would put C-10 before C-9, so the number behind the prefix comes
    // first. The key itself follows to give identifiers with equal numbers, such as C-7 and C-07,
    // a fixed order. A negative prefix means the key already sorts as a number.
    const QString key = QLatin1String(info.key);
    return info.prefix < 0 ? key : QStringLiteral("%1, %2").arg(dialect.IdentifierNumber(key, info.prefix), key);
}

const KindInfo &infoOf(RecordKind kind)
{
    // There is no range check, so the kind must be one of the declared enumerators.
    return kKinds[std::size_t(kind)];
}

// A stored value as a typed cell. A value that is not what its column should hold (text
// where an amount belongs) is written as the text it is, so nothing is lost.
CsvCell cellOf(const QVariant &value, Schema::Kind kind)
{
    // Database NULL becomes an empty cell for every kind, before any conversion could turn it into
    // 0 or an empty text.
    if (value.isNull())
        return CsvCell::Empty();
    const QString text = value.toString();
    switch (kind) {
    case Schema::Kind::Amount: {
        bool ok = false;
        // The ok flag separates a real 0 from a text that is no number: "12.50" becomes an amount,
        // while "n/a" leaves the switch and is written as text.
        const double amount = value.toDouble(&ok);
        if (ok)
            return CsvCell::Amount(amount);
        break;
    }
    case Schema::Kind::Date: {
        // An empty date text counts as no date, the same as NULL, instead of falling through to a
        // text cell.
        if (text.isEmpty())
            return CsvCell::Empty();
        // Only the ISO form is taken as a date: 2024-03-01 becomes a date cell, while 3/1/2024
        // stays the text it is.
        const QDate date = QDate::fromString(text, Qt::ISODate);
        if (date.isValid())
            return CsvCell::Date(date);
        break;
    }
    // Whole numbers have no cell type of their own here and are written as their digits in a text
    // cell.
    case Schema::Kind::Whole:
    case Schema::Kind::Text:
        break;
    }
    return CsvCell::Text(text);
}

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
    // The comparison is exact, so "Payments" with a capital is not found. The matching index is
    // the enumerator's value.
    for (std::size_t i = 0; i < kKinds.size(); ++i) {
        if (name == QLatin1String(kKinds[i].name))
            return RecordKind(i);
    }
    return std::nullopt;
}

const char *TableOf(RecordKind kind)
{
    // Gives the bare table, without the join that the export of customers reads from.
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
bool eachRecord(const StoreLocation &where, RecordKind kind, const std::function<bool(const CsvRow &)> &row,
                QString *error)
{
    // Used in messages only: the connection is opened from the location itself.
    const QString path = where.IsServer() ? where.Describe()
                                          : QDir::toNativeSeparators(QFileInfo(where.File()).absoluteFilePath());
    if (!where.IsServer() && !QFileInfo(where.File()).isFile()) {
        if (error)
            *error = QStringLiteral("The database %1 does not exist.").arg(path);
        return false;
    }
    const KindInfo &info = infoOf(kind);
    // columns and kinds are filled in step, so position i means the same field in the query
    // result, in kinds and in the row handed out.
    QStringList columns;
    std::vector<Schema::Kind> kinds;
    for (const RecordColumn &c : info.columns) {
        columns << QString::fromLatin1(c.column);
        // PaymentID is given its kind here by name; the kinds of the other columns come from the
        // schema.
        kinds.push_back(qstrcmp(c.column, "PaymentID") == 0 ? Schema::Kind::Whole
                                                             : Schema::KindOf(QString::fromLatin1(c.column)));
    }

    StoreConnection connection(where, StoreConnection::Access::Read);
    // Always returns false, so a failing step can report and leave in one statement. A server's
    // message is passed on as it is, while a file's is wrapped with the kind and the path.
    const auto failed = [&](const QString &why) {
        if (error)
            *error = where.IsServer() ? why
                                      : QStringLiteral("The %1 could not be read from %2: %3")
                                            .arg(QLatin1String(info.name), path, why);
        return false;
    };
    if (!connection.IsOpen())
        return failed(where.IsServer() ? connection.Problem() : connection.Reason());
    // Table, columns and order are the program's own constants.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 ORDER BY %3")
                            .arg(columns.join(QLatin1String(", ")), QLatin1String(info.from),
                                 orderOf(info, connection.Engine()));
    QSqlQuery q(connection.Db());
    // Rows are visited once and in order, so the driver need not keep those already passed, which
    // matters for a large table.
    q.setForwardOnly(true);
    if (!q.exec(sql))
        return failed(connection.FailureText(q.lastError(), sql));
    // One row buffer is reused for all records, so a callback that wants to keep a row must copy
    // it, as RecordSheet does.
    CsvRow cells(kinds.size());
    while (q.next()) {
        for (std::size_t i = 0; i < kinds.size(); ++i)
            cells[i] = cellOf(q.value(int(i)), kinds[i]);
        // A stop asked for by the callback leaves *error untouched; ExportRecords relies on this
        // and fills in its own reason.
        if (!row(cells))
            return false;
    }
    // next() returns false at the end of the rows and on a failure alike. Without this test a read
    // broken off halfway would pass for a complete export.
    if (q.lastError().isValid())
        return failed(connection.FailureText(q.lastError(), sql));
    return true;
}

} // namespace

std::optional<CsvSheet> RecordSheet(const StoreLocation &where, RecordKind kind, QString *error)
{
    CsvSheet sheet;
    sheet.header = CaptionsOf(kind);
    // The callback never stops the reading, so a false result here comes from the store and *error
    // is already set. The rows gathered so far are then dropped.
    if (!eachRecord(where, kind, [&sheet](const CsvRow &row) {
            sheet.rows.push_back(row);
            return true;
        }, error))
        return std::nullopt;
    return sheet;
}

std::optional<CsvSheet> RecordSheet(const QString &databaseFile, RecordKind kind, QString *error)
{
    return RecordSheet(StoreLocation::OfFile(databaseFile), kind, error);
}

bool ExportRecords(const QString &databaseFile, RecordKind kind, const QString &csvFile, QString *error, int *rows)
{
    return ExportRecords(StoreLocation::OfFile(databaseFile), kind, csvFile, error, rows);
}

bool ExportRecords(const StoreLocation &where, RecordKind kind, const QString &csvFile, QString *error, int *rows)
{
    // eachRecord makes the same test, but only after the writer has been opened; testing first
    // means a missing database is reported before the output file is touched.
    if (!where.IsServer() && !QFileInfo(where.File()).isFile()) {
        if (error)
            *error = QStringLiteral("The database %1 does not exist.")
                         .arg(QDir::toNativeSeparators(QFileInfo(where.File()).absoluteFilePath()));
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
    // A failed write ends the reading at once, and its message is kept aside because eachRecord
    // reports nothing for a stop by the callback.
    const bool read = eachRecord(where, kind, [&](const CsvRow &row) {
        ++count;
        if (out.Write(row))
            return true;
        writeError = out.Error();
        return false;
    }, error);
    if (!read) {
        // An empty writeError means that the reading failed and *error already holds the reason,
        // which must not be overwritten.
        if (!writeError.isEmpty() && error)
            *error = writeError;
        return false;
    }
    // Reached only when every row was read and written; the failure paths above return without
    // committing.
    if (!out.Commit()) {
        if (error)
            *error = out.Error();
        return false;
    }
    // Set only after the commit, so on failure the caller's value is unchanged. The header is not
    // counted.
    if (rows)
        *rows = count;
    return true;
}

} // namespace Exchange
