#pragma once

#include "store/StoreLocation.h"

#include <QDate>
#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QVariant>

#include <vector>

// The store's own knowledge of the tables: their columns in file order, how a column's
// values are kept, and the steps that make, check and upgrade a file. Used by Database
// and RecordStore; windows never see it.
namespace Schema {

enum class Kind { Text, Amount, Date, Whole };

struct Column {
    const char *name;
    Kind kind;
};

struct Table {
    const char *name;
    const char *key;
    std::vector<Column> columns;
};

// The five tables, each with its columns in the order they are kept in the file.
const std::vector<Table> &Tables();
const Table &TableNamed(const QString &name);

// "LawnID, LawnName, ..." for a SELECT of every column of a table.
QString SelectList(const Table &table);

// How values of a column are handed out (by column name: a name means the same thing in
// every table, payment history included).
Kind KindOf(const QString &column);

// The tables' spelling of a column name given in any case; empty for an unknown name.
QString ColumnSpelling(const QString &column);

// Stored-text form of a date: ISO yyyy-MM-dd; an invalid date is kept as null.
QVariant DateValue(const QDate &date);
// A stored ISO date back to a date. Rows written by other means may carry a time after
// the date; a text that is not a date at all is handed out unchanged.
QVariant ReadDate(const QVariant &stored);

// Opens a connection under the given name with the store's settings. Without
// mayCreate a missing file stays missing (the open fails instead).
QSqlDatabase Connect(const QString &file, const QString &connectionName, bool mayCreate = false);
// The same for either engine (a server database is never created here).
QSqlDatabase Connect(const StoreLocation &where, const QString &connectionName, bool mayCreate = false);

// The result of a check or a schema step: the engine's number and description on failure.
struct Outcome {
    bool ok = true;
    int number = 0;
    QString description;
    QString code;        // the engine's own error code as it gives it (a server's SQLSTATE)
    static Outcome Failed(int number, const QString &description, const QString &code = QString())
    {
        return {false, number, description, code};
    }
};

// Number given when a readable SQLite file lacks the Turfwise tables or was written by a
// newer schema: SQLite's own SQLITE_ERROR, the code a query on a missing table gets.
inline constexpr int NotTurfwiseDatabase = 1;

Outcome FromError(const QSqlError &error);

// The server's refusal of a right (SQLSTATE 42501) told as what the owner can act on:
// "The server account <user> lacks <right> on <table>; see Help, Several computers", or
// that an upgrade needs the owner of the tables. Empty for any other failure. sql is the
// statement refused, when known (its first word names the right).
QString RightsText(const QString &code, const QString &engineText, const QString &user, const QString &sql = QString());

// The five tables with every column.
Outcome CheckTables(QSqlDatabase &db);

// Every table and column a file of that schema version must hold, the store's own
// bookkeeping included: one sentence for each that is missing (none: all there).
QStringList MissingParts(QSqlDatabase &db, int version);

// Stored values that do not read as their column's kind (an amount that is text, or
// not a finite number): one sentence each, at most `most` of them per column.
QStringList WrongKinds(QSqlDatabase &db, int version, int most = 20);
// Stored amounts that are numbers but not whole cents (12.345), or beyond what the
// server keeps: one sentence each, at most `most` per column. They would change if copied
// to the server, so a copy refuses them and the check tells them.
QStringList InexactAmounts(QSqlDatabase &db, int version, int most = 20);

// Makes every table, index and bookkeeping row of a new file and sets its version, in
// one transaction.
Outcome CreateAll(QSqlDatabase &db);

// Brings a file that holds the five tables up to the current version, stepwise, each
// step in one transaction. withEmptyCreate: a file without any table gets the whole schema.
Outcome Upgrade(QSqlDatabase &db, bool withEmptyCreate);

} // namespace Schema
