#pragma once

#include "exchange/Csv.h"
#include "exchange/RecordExport.h"
#include "store/RecordStore.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// Customer accounts and employees read from a CSV file, checked as the add windows
// check them, and stored in one transaction. The file is read row by row, never held
// whole: once to decide how its dates are written, once for the preview, and once more
// as it is stored.
namespace Exchange {

// One row of the file as it will be stored, or why it cannot be.
struct ImportRow {
    int line = 0;                 // its row number in the file
    QStringList cells;            // the file's fields, as read
    QString problem;              // empty: the row can be stored
    QString duplicate;            // "Already stored as C-7", "Same as row 12": left out unless chosen
    QString oldId;                // the file's own identifier (its Customer ID or Employee ID column)
    QString newId;                // the identifier it is proposed to get
    RecordStore::NewAccount account;
    RecordStore::BroughtIn broughtIn;
    RecordStore::NewEmployee employee;
    bool IsDuplicate() const { return !duplicate.isEmpty(); }
};

// How the dates of one column are read.
struct DateColumn {
    QString caption;
    bool dayFirst = false;
    bool decided = false;         // the file itself shows the order (or no date needs it)
};

// How the amounts of one column mark their decimals.
struct AmountColumn {
    QString caption;
    QChar decimal = QLatin1Char('.');
    bool decided = true;          // the file itself shows the mark (or no amount needs it)
};

struct ImportOptions {
    // Undecided dates are read day first rather than in this computer's order.
    bool dayFirst = false;
    // The day the amounts owed are brought in (the history's opening line); today when invalid.
    QDate today;
};

struct ImportPlan {
    RecordKind kind = RecordKind::Customers;
    QString file;
    ImportOptions options;
    QStringList header;           // the file's header
    QStringList skippedColumns;   // header fields that are no known caption
    bool hasOldIds = false;       // the file has an identifier column
    std::vector<DateColumn> dates;
    QString datesNote;            // says how undecided dates are read; empty when none is
    std::vector<AmountColumn> amounts;
    QString amountsNote;          // says how undecided amounts are read; empty when none is
    // The rows kept for the preview: the first PreviewRows, then every refused or
    // repeated row up to KeptRows in all.
    std::vector<ImportRow> rows;
    int total = 0;                // rows read
    int refused = 0;
    int duplicates = 0;
    int RefusedCount() const { return refused; }
    int ValidCount() const { return total - refused - duplicates; }
    int HiddenCount() const { return total - int(rows.size()); }
};

inline constexpr int PreviewRows = 1000;
inline constexpr int KeptRows = 10000;

// Only customers and employees can be imported.
bool CanImport(RecordKind kind);

// Reads and checks a file against what the store holds (its employees, its accounts or
// employees for repeats). nullopt with *error when the file cannot be read, none of its
// columns is known, or a date column reads two ways.
std::optional<ImportPlan> PrepareImport(RecordStore &store, RecordKind kind, const QString &csvFile,
                                        const ImportOptions &options = {}, QString *error = nullptr);

// What is stored of a plan.
struct ImportChoice {
    bool validOnly = false;       // refused rows are left out rather than stopping the import
    bool allowDuplicates = false; // every repeated row is taken
    QSet<int> takenDuplicates;    // repeated rows taken, by their row number in the file
};

struct ImportOutcome {
    bool ok = false;
    int added = 0;
    bool cancelled = false;
    QString first, last;          // the first and last identifiers given
    QString error;
    bool refused = false;         // the choice refused what the file holds: nothing stored
};

// Reads the file again and stores its rows with the next identifiers, in one
// transaction. Refused while any row is refused, unless validOnly (then the refused rows
// are left out); repeated rows are left out unless taken. progress hears the count
// stored so far and may answer false to cancel: nothing is then stored.
ImportOutcome RunImport(RecordStore &store, const ImportPlan &plan, const ImportChoice &choice,
                        const std::function<bool(int)> &progress = {});
inline ImportOutcome RunImport(RecordStore &store, const ImportPlan &plan, bool validOnly,
                               const std::function<bool(int)> &progress = {})
{
    return RunImport(store, plan, ImportChoice{validOnly, false, {}}, progress);
}

// Reads, checks and stores a file in one pass once its columns are decided, as
// PrepareImport then RunImport would, for callers that need no preview in between: rows
// are stored as they pass, and everything is undone when the choice refuses what the
// file holds (a refused row without validOnly, a repeat without validOnly or
// allowDuplicates), when the file cannot be read to its end, or when progress cancels.
// *plan is what PrepareImport would have given; its header is empty when the file
// could not be read or its columns not decided (outcome.error says why).
ImportOutcome ImportFile(RecordStore &store, RecordKind kind, const QString &csvFile, const ImportOptions &options,
                         const ImportChoice &choice, ImportPlan *plan, const std::function<bool(int)> &progress = {});

// The heading as matched: letters and digits only, case folded ("Postal Code" and
// "postal_code" are one heading).
QString HeadingKey(const QString &heading);

} // namespace Exchange
