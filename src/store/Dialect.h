#pragma once

#include "store/StoreLocation.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace Schema {
struct Outcome;
}

// What differs between the two engines the store runs on, the database file (SQLite)
// and the shared server (PostgreSQL), kept in one place so that the store, the schema
// steps and the report data source are written once.
class Dialect
{
public:
    using Engine = StoreLocation::Engine;

    static const Dialect &Of(Engine engine);
    // By the driver of an open connection.
    static const Dialect &Of(const QSqlDatabase &db);
    // How this program names its sessions on the server: "Turfwise <computer> <user>".
    static QString ApplicationName();

    virtual ~Dialect() = default;
    virtual Engine engine() const = 0;
    virtual QString DriverName() const = 0;

    // Opens a connection under the given name. Without mayCreate a missing file stays
    // missing (the open fails instead).
    virtual QSqlDatabase Connect(const StoreLocation &where, const QString &connectionName, bool mayCreate) const = 0;

    // The start of a writing transaction. The file takes its write lock here; the server
    // takes row locks as the transaction reads (LockRows).
    virtual QString BeginWrite() const = 0;
    // The start of a transaction that only reads, all of it one state of the database.
    virtual QString BeginRead() const = 0;
    // The first read after BeginRead, which fixes the state the transaction sees: the
    // file takes its read lock at the first read of the database, not at BEGIN.
    virtual QString TakeSnapshot() const = 0;
    // Run once on a connection that only reads, so that nothing sent on it can write.
    virtual QStringList ReadOnlySession() const = 0;
    // Appended to a SELECT that reads rows the transaction will change: " FOR UPDATE" on
    // the server, nothing in the file (its write lock is already held).
    virtual QString LockRows() const = 0;
    // Held while the schema is made or brought up to date, so that two computers starting
    // at once on an old shared database take each step once, the second after the first;
    // empty where the engine's own write lock already does it (the file).
    virtual QString HoldSchema() const = 0;
    virtual QString ReleaseSchema() const = 0;

    // The number of an identifier ("C-12" -> 12) as an SQL expression over a column; text
    // that is not a number counts by its leading digits, else 0.
    virtual QString IdentifierNumber(const QString &column, int prefixLength) const = 0;
    // The larger of its arguments: max(a, b) in the file, greatest(a, b) on the server.
    virtual QString Greatest() const = 0;
    // The null-joining function: its first argument unless that is null, else the second.
    virtual QString NullJoin() const = 0;

    // Column types. Amounts are exact cents on the server; the file keeps REAL.
    virtual QString TextType() const = 0;
    virtual QString AmountType() const = 0;
    virtual QString WholeType() const = 0;
    // An identifier's highest number (up to 18 digits).
    virtual QString NumberType() const = 0;
    // The payment history's own numbering column, with its primary key.
    virtual QString SerialKey() const = 0;
    // After rows were copied in with their own numbers, the numbering continues above them.
    virtual QStringList AfterCopy(const QString &table, const QString &serialColumn) const = 0;

    // Settings of a new database made before its first table.
    virtual QStringList NewDatabaseSettings() const = 0;

    // The schema version.
    virtual Schema::Outcome ReadVersion(QSqlDatabase &db, int *version) const = 0;
    virtual Schema::Outcome SetVersion(QSqlDatabase &db, int version) const = 0;
    // Tables of any kind in the database, and the columns of one table (empty: no table).
    virtual Schema::Outcome CountTables(QSqlDatabase &db, int *count) const = 0;
    virtual Schema::Outcome ColumnsOf(QSqlDatabase &db, const QString &table, QStringList *columns) const = 0;

    // A write that another writer kept from going through (a lock wait that ran out, a
    // deadlock, a serialization failure) and that may be tried again from the start.
    // Told by the engine's own error code (QSqlError::nativeErrorCode()).
    virtual bool MayRetry(const QString &code) const = 0;
    // How many times such a write is tried again before it fails with its reason.
    virtual int Retries() const = 0;
    // Makes one try wait about a second for another writer, where the program shows the
    // wait and tries again for as long as the owner lets it.
    virtual QString ShortWait() const = 0;
    // What a write of thousands of rows in one transaction (an import, a billing run)
    // sets on its connection as it begins (begin) and puts back as it ends; empty: none.
    virtual QStringList BulkWrite(bool begin) const = 0;

    // A column's name as the engine reports it, spelt as the query or the tables spell
    // it (the server folds unquoted names to lower case).
    virtual QString ColumnName(const QString &reported, const QString &sql) const = 0;
};
