#pragma once

#include "exchange/Csv.h"
#include "store/Schema.h"
#include "store/StoreLocation.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <span>

// The full records of a table, every stored field under the caption the owner reads,
// for a spreadsheet (and for the import to read back).
namespace Exchange {

enum class RecordKind { Customers, Employees, Equipment, Invoices, Payments };

// A stored column and its caption in the file.
struct RecordColumn {
    const char *column;
    const char *caption;
};

// "customers", "employees", "equipment", "invoices", "payments": the names on the
// command line, in this order.
QStringList RecordKindNames();
std::optional<RecordKind> RecordKindNamed(const QString &name);

const char *TableOf(RecordKind kind);                  // tblMain, ..., twPayments
std::span<const RecordColumn> ColumnsOf(RecordKind kind);
QStringList CaptionsOf(RecordKind kind);

// A stored value as a typed cell; a value that is not what its column should hold is
// written as the text it is.
CsvCell StoredCell(const QVariant &value, Schema::Kind kind);

// Every record of the kind, in the order of its identifier's number (payments in the
// order they were taken), read on a read-only connection of its own to the store (the
// file, or the server). nullopt with *error when it cannot be opened or read.
std::optional<CsvSheet> RecordSheet(const StoreLocation &where, RecordKind kind, QString *error = nullptr);
std::optional<CsvSheet> RecordSheet(const QString &databaseFile, RecordKind kind, QString *error = nullptr);

// RecordSheet written to a CSV file (WriteCsv). *rows, when given, receives the count.
bool ExportRecords(const StoreLocation &where, RecordKind kind, const QString &csvFile, QString *error = nullptr,
                   int *rows = nullptr);
bool ExportRecords(const QString &databaseFile, RecordKind kind, const QString &csvFile,
                   QString *error = nullptr, int *rows = nullptr);

} // namespace Exchange
