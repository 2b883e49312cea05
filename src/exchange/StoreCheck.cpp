/*
 * Answers questions about a store, from a full consistency check to a single lookup, without going
 * through an already open database. Each public function passes a body to withReadOnly, which
 * tests a file's access and existence, plays back an interrupted write, opens the connection and
 * holds one snapshot while the body runs. Results and failures inside the body travel back through
 * captured variables, since withReadOnly only tells whether the body was run. The playback is the
 * one step that can alter a file, and it happens for the lookups as well as for the check.
 */
#include "exchange/StoreCheck.h"

#include "store/Database.h"
#include "store/Dialect.h"
#include "store/Schema.h"
#include "store/StoreConnection.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <functional>

namespace Exchange {

namespace {

QString shown(const StoreLocation &where)
{
    return where.IsServer() ? where.Describe() : QDir::toNativeSeparators(QFileInfo(where.File()).absoluteFilePath());
}

// Runs body over a read-only connection of its own, in one snapshot. False with *error
// when the store is missing or cannot be opened.
bool withReadOnly(const StoreLocation &where, QString *error,
                  const std::function<void(StoreConnection &)> &body, bool *undone = nullptr)
{
    // The order matters for a file: access is tested before existence, so that a denied file is
    // not reported as missing, and the playback comes before the read connection is opened.
    const QString path = shown(where);
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!where.IsServer()) {
        if (const QString denied = Database::AccessProblem(where.File()); !denied.isEmpty())
            return fail(denied);
        if (!QFileInfo(where.File()).isFile())
            return fail(QStringLiteral("The database %1 does not exist.").arg(path));
        // A write cut short leaves a journal that is played back first, and said so.
        bool playedBack = false;
        // The reason goes into a local text first so that the message can name the database as
        // well.
        QString why;
        if (!Database::UndoInterruptedWrite(where.File(), &playedBack, &why))
            return fail(QStringLiteral("The database %1 cannot be opened: %2").arg(path, why));
        // Set only for a file and only once the playback has succeeded; for a server the caller's
        // value stays as it was.
        if (undone)
            *undone = playedBack;
    }
    StoreConnection connection(where, StoreConnection::Access::Read);
    if (!connection.IsOpen())
        return fail(where.IsServer() ? connection.Problem()
                                     : QStringLiteral("The database %1 cannot be opened: %2").arg(path, connection.Reason()));
    // Declared after the connection, so it is destroyed before it, and it lives until the body has
    // returned. All queries of one body therefore see the same state of the data.
    ReadSnapshot snapshot(connection.Db());
    // A file that is not a database at all fails at the snapshot's first read; the
    // integrity check tells it then.
    body(connection);
    // True means that the body was run, not that its queries succeeded; a body has to record its
    // own failures.
    return true;
}

} // namespace

std::optional<QStringList> CheckStore(const StoreLocation &where, QString *error, bool *undone)
{
    QStringList problems;
    // Tells a store that could not be read (nullopt with *error) from one that was read and has
    // problems (a list). The body clears it where it gives up for the first reason.
    bool ran = true;
    const bool opened = withReadOnly(where, error, [&](StoreConnection &connection) {
        QSqlDatabase &db = connection.Db();
        const Dialect &dialect = connection.Engine();
        QSqlQuery q(db);
        int version = 0;
        if (!where.IsServer()) {
            if (!q.exec(QStringLiteral("PRAGMA integrity_check"))) {
                // A file that is not a database at all fails here.
                ran = false;
                if (error)
                    *error = QStringLiteral("The database %1 cannot be read: %2").arg(shown(where), q.lastError().text().trimmed());
                return;
            }
            // SQLite answers with the single row "ok" when it finds nothing, and otherwise with
            // one row for each problem.
            while (q.next()) {
                const QString line = q.value(0).toString();
                if (line != QLatin1String("ok"))
                    problems << QStringLiteral("Integrity check: %1").arg(line);
            }
            q.finish();
        }
        // The version must be known first, because the checks of parts, kinds and amounts below
        // all depend on it.
        if (const Schema::Outcome r = dialect.ReadVersion(db, &version); !r.ok) {
            ran = false;
            // A server that no longer answers is reported as unreachable, not as a database with
            // unreadable contents.
            if (error)
                *error = where.IsServer() && !connection.Answers()
                             ? StoreConnection::UnreachableText(where, r.description)
                             : QStringLiteral("The database %1 cannot be read: %2").arg(shown(where), r.description);
            return;
        }
        // From here on a finding goes into the list instead of *error. Missing tables or parts end
        // the check early, since the later queries would fail on them and add only follow-on
        // messages.
        const Schema::Outcome tables = Schema::CheckTables(db);
        if (!tables.ok) {
            problems << QStringLiteral("The %1 does not hold the Turfwise tables: %2")
                            .arg(where.IsServer() ? QStringLiteral("database") : QStringLiteral("file"), tables.description);
            return;
        }
        // The store's own tables as its version has them, and amounts stored as text.
        const QStringList missing = Schema::MissingParts(db, version);
        problems << missing;
        if (!missing.isEmpty())
            return;
        // NULL needs its own test: NULL NOT IN (...) yields NULL, not true, so an invoice without
        // an account would otherwise be passed over. Sorting by the number after the two-character
        // prefix lists invoice 9 before invoice 10.
        const QString orphans = QStringLiteral("SELECT InvoiceID, LawnID FROM tblInvoice "
                                               "WHERE LawnID IS NULL OR LawnID NOT IN (SELECT LawnID FROM tblMain) "
                                               "ORDER BY %1, InvoiceID")
                                    .arg(dialect.IdentifierNumber(QStringLiteral("InvoiceID"), 2));
        if (!q.exec(orphans))
            problems << QStringLiteral("The invoices cannot be read: %1").arg(connection.FailureText(q.lastError(), orphans));
        // After a failed exec the query is not active, so the loop is skipped and the checks of
        // kinds and amounts still run.
        while (q.isActive() && q.next()) {
            problems << QStringLiteral("Invoice %1 belongs to account %2, which does not exist.")
                            .arg(q.value(0).toString(), q.value(1).toString());
        }
        q.finish();
        problems << Schema::WrongKinds(db, version) << Schema::InexactAmounts(db, version);
    }, undone);
    // Either way *error, when given, has been filled in by the step that failed.
    if (!opened || !ran)
        return std::nullopt;
    return problems;
}

std::optional<QStringList> CheckStore(const QString &databaseFile, QString *error, bool *undone)
{
    return CheckStore(StoreLocation::OfFile(databaseFile), error, undone);
}

bool RecordExists(const StoreLocation &where, const QString &table, const QString &key, const QString &value,
                  QString *error)
{
    bool found = false;
    // The result can be ignored: if the store cannot be opened, found stays false and *error is
    // set. Nothing here clears *error, so the caller must pass it in empty to tell "not there"
    // from "not readable".
    withReadOnly(where, error, [&](StoreConnection &connection) {
        QSqlQuery q(connection.Db());
        // Table and column names cannot be bound as parameters, so they are put into the text and
        // must be the program's own constants; the value is bound.
        const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(table, key);
        q.prepare(sql);
        q.addBindValue(value);
        if (!q.exec()) {
            if (error)
                *error = where.IsServer() ? connection.FailureText(q.lastError(), sql)
                                          : QStringLiteral("The database cannot be read: %1").arg(q.lastError().text().trimmed());
            return;
        }
        found = q.next();
    });
    return found;
}

bool RecordExists(const QString &databaseFile, const QString &table, const QString &key, const QString &value,
                  QString *error)
{
    return RecordExists(StoreLocation::OfFile(databaseFile), table, key, value, error);
}

QString BusinessName(const StoreLocation &where)
{
    QString name;
    // No error is asked for, so a store that cannot be opened, a missing profile row and an empty
    // name all give an empty text.
    withReadOnly(where, nullptr, [&](StoreConnection &connection) {
        QSqlQuery q(connection.Db());
        if (q.exec(QStringLiteral("SELECT Business FROM tblConfig WHERE ConfigID = 'TWF-1'")) && q.next())
            name = q.value(0).toString();
    });
    return name;
}

QString BusinessName(const QString &databaseFile)
{
    return BusinessName(StoreLocation::OfFile(databaseFile));
}

} // namespace Exchange
