#pragma once

#include "store/Dialect.h"
#include "store/StoreLocation.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>

#include <memory>

// Where a connection to the store comes from, for every reader and writer beside
// RecordStore (reports, exports, checks, backups, copies, the command line): the
// installation's StoreLocation, given explicitly, opened through its engine's Dialect,
// so that every connection waits as long for another writer, is named the same on the
// server ("Turfwise <computer> <user>") and speaks its engine's SQL. It is removed when
// it goes.
class StoreConnection
{
public:
    // Read: nothing sent on the connection can write (the file is not created either).
    enum class Access { Read, Write };

    // name: the connection's name, for a holder that keeps it between runs; empty, one
    // of its own.
    StoreConnection(const StoreLocation &where, Access access, bool mayCreate = false, const QString &name = QString());
    ~StoreConnection();
    StoreConnection(const StoreConnection &) = delete;
    StoreConnection &operator=(const StoreConnection &) = delete;

    bool IsOpen() const { return m_db.isOpen(); }
    QSqlDatabase &Db() { return m_db; }
    const Dialect &Engine() const { return Dialect::Of(m_where.engine()); }
    const StoreLocation &Where() const { return m_where; }
    QString Name() const { return m_name; }
    // Why it could not be opened, in the owner's words (see FailureText); empty when open.
    QString Problem() const { return m_problem; }
    // The same in the engine's own words, for a message that names the store itself.
    QString Reason() const { return m_reason; }

    // Whether the connection still answers (a server restarted since it was opened
    // leaves one that does not).
    bool Answers();
    // A statement's failure on this connection told as what the owner can act on: a
    // server that no longer answers "cannot be reached" (with the reason), a right the
    // server account lacks is named, anything else is the engine's own reason. sql: the
    // statement refused, when known.
    QString FailureText(const QSqlError &error, const QString &sql = QString());

    // The owner's words for a store that could not be opened or read: "The Turfwise server
    // cannot be reached: <reason>. Check the network or ask whoever looks after the
    // server." for a server, "The database could not be read: <reason>" for a file.
    static QString UnreachableText(const StoreLocation &where, const QString &reason);

private:
    StoreLocation m_where;
    QString m_name;
    QSqlDatabase m_db;
    QString m_problem;
    QString m_reason;
    bool m_borrowed = false;   // a ReadSession's connection, left open when this goes
};

// While one lives, the connections opened on this thread to read the same store share its
// connection instead of each opening one of their own: the command line reads a server
// through one, as each new connection costs the server a process and a round of messages.
// Their snapshots follow one another on it.
class ReadSession
{
public:
    explicit ReadSession(const StoreLocation &where);
    ~ReadSession();
    ReadSession(const ReadSession &) = delete;
    ReadSession &operator=(const ReadSession &) = delete;

    StoreConnection &Connection() { return *m_connection; }

private:
    std::unique_ptr<StoreConnection> m_connection;
    ReadSession *m_outer = nullptr;
    friend class StoreConnection;
};

// One read transaction on a connection: every query run on it while the scope lives
// sees one committed state of the store, whatever other computers write meanwhile. A
// report, export or check that runs more than one query runs them all inside one.
// The file: a read transaction whose first read takes the file's read lock (a writer
// of another copy waits for its end to commit). The server: REPEATABLE READ READ ONLY.
class ReadSnapshot
{
public:
    explicit ReadSnapshot(QSqlDatabase &db);
    ~ReadSnapshot();   // ends it; nothing was written
    ReadSnapshot(const ReadSnapshot &) = delete;
    ReadSnapshot &operator=(const ReadSnapshot &) = delete;

    bool IsOpen() const { return m_open; }
    QSqlError Error() const { return m_error; }
    // Ends it early (also when the connection is to be closed first).
    void End();

private:
    QSqlDatabase m_db;
    bool m_open = false;
    QSqlError m_error;
};

// One write transaction on a connection: all of it or nothing. Rolled back when the
// scope goes without Commit. The file takes its write lock at the start; the server
// locks rows as they are read for change (Dialect::LockRows).
class WriteScope
{
public:
    explicit WriteScope(QSqlDatabase &db);
    ~WriteScope();
    WriteScope(const WriteScope &) = delete;
    WriteScope &operator=(const WriteScope &) = delete;

    bool IsOpen() const { return m_open; }
    bool Commit();
    QSqlError Error() const { return m_error; }

private:
    QSqlDatabase m_db;
    bool m_open = false;
    QSqlError m_error;
};
