#pragma once

#include "exchange/Csv.h"
#include "exchange/RecordExport.h"
#include "store/RecordStore.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// Customer accounts and employees read from a CSV file, checked as the add windows
// check them, and stored in one transaction.
namespace Exchange {

// One row of the file as it will be stored, or why it cannot be.
struct ImportRow {
    int line = 0;                 // its row number in the file
    QStringList cells;            // the file's fields, as read
    QString problem;              // empty: the row can be stored
    RecordStore::NewAccount account;
    RecordStore::NewEmployee employee;
};

struct ImportPlan {
    RecordKind kind = RecordKind::Customers;
    QStringList header;           // the file's header
    QStringList skippedColumns;   // header fields that are no known caption
    std::vector<ImportRow> rows;
    int RefusedCount() const;
};

// Only customers and employees can be imported.
bool CanImport(RecordKind kind);

// Reads and checks a file (or a parsed table). nullopt with *error when the file cannot
// be read or none of its columns is known.
std::optional<ImportPlan> PrepareImport(RecordKind kind, const QString &csvFile, QString *error = nullptr);
std::optional<ImportPlan> PrepareImport(RecordKind kind, const CsvTable &table, QString *error = nullptr);

struct ImportOutcome {
    bool ok = false;
    int added = 0;
    bool cancelled = false;
    QString error;
};

// Stores the plan's rows with the next identifiers, in one transaction. Refused while any
// row is refused, unless validOnly (then the refused rows are left out). progress hears
// the count stored so far and may answer false to cancel: nothing is then stored.
ImportOutcome RunImport(RecordStore &store, const ImportPlan &plan, bool validOnly,
                        const std::function<bool(int)> &progress = {});

} // namespace Exchange
