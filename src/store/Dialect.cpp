#include "store/Dialect.h"

#include "store/Schema.h"

#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSysInfo>
#include <QUrl>

namespace {

using Schema::Outcome;

Outcome runAll(QSqlDatabase &db, const QStringList &statements)
{
    QSqlQuery q(db);
    for (const QString &sql : statements) {
        if (!q.exec(sql))
            return Schema::FromError(q.lastError());
        q.finish();
    }
    return {};
}

Outcome readNumber(QSqlDatabase &db, const QString &sql, int *number)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return Schema::FromError(q.lastError());
    *number = q.value(0).toInt();
    return {};
}

class FileDialect final : public Dialect
{
public:
    Engine engine() const override { return Engine::File; }
    QString DriverName() const override { return QStringLiteral("QSQLITE"); }

    QSqlDatabase Connect(const StoreLocation &where, const QString &connectionName, bool mayCreate) const override
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(DriverName(), connectionName);
        // As a URI so that mode=rw makes SQLite itself refuse to create a missing file.
        QUrl url = QUrl::fromLocalFile(where.File());
        url.setQuery(mayCreate ? QStringLiteral("mode=rwc") : QStringLiteral("mode=rw"));
        db.setDatabaseName(url.toString(QUrl::FullyEncoded));
        // A second running copy waits up to five seconds for the other's write instead of
        // failing at once.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        // The journal stays SQLite's default rollback journal (DELETE): the database is then
        // one file at rest, which the owner can copy or restore by hand as the help says.
        db.open();
        return db;
    }

    QString BeginWrite() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString BeginRead() const override { return QStringLiteral("BEGIN"); }
    QString TakeSnapshot() const override { return QStringLiteral("SELECT count(*) FROM sqlite_master"); }
    QStringList ReadOnlySession() const override { return {QStringLiteral("PRAGMA query_only = ON")}; }
    QString LockRows() const override { return {}; }
    QString HoldSchema() const override { return {}; }
    QString ReleaseSchema() const override { return {}; }
    QString IdentifierNumber(const QString &column, int prefixLength) const override
    {
        return QStringLiteral("CAST(substr(%1, %2) AS INTEGER)").arg(column).arg(prefixLength + 1);
    }
    QString Greatest() const override { return QStringLiteral("max"); }
    QString NullJoin() const override { return QStringLiteral("ifnull"); }
    QString TextType() const override { return QStringLiteral("TEXT"); }
    QString AmountType() const override { return QStringLiteral("REAL"); }
    QString WholeType() const override { return QStringLiteral("INTEGER"); }
    QString NumberType() const override { return QStringLiteral("INTEGER"); }
    QString SerialKey() const override { return QStringLiteral("INTEGER PRIMARY KEY"); }
    QStringList AfterCopy(const QString &, const QString &) const override { return {}; }

    QStringList NewDatabaseSettings() const override
    {
        // Qt's SQLite driver binds and reads every text as UTF-16; keeping the file's texts
        // in UTF-16 spares a conversion of every value both ways (a long list reads about a
        // third faster). It has to be chosen before the first table exists.
        return {QStringLiteral("PRAGMA encoding = 'UTF-16le'")};
    }

    Outcome ReadVersion(QSqlDatabase &db, int *version) const override
    {
        return readNumber(db, QStringLiteral("PRAGMA user_version"), version);
    }
    Outcome SetVersion(QSqlDatabase &db, int version) const override
    {
        // PRAGMA takes no parameters; the number is the program's own constant.
        return runAll(db, {QStringLiteral("PRAGMA user_version = %1").arg(version)});
    }
    Outcome CountTables(QSqlDatabase &db, int *count) const override
    {
        return readNumber(db, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'"), count);
    }
    Outcome ColumnsOf(QSqlDatabase &db, const QString &table, QStringList *columns) const override
    {
        QSqlQuery q(db);
        // The table name is the program's own constant; PRAGMA takes no parameters.
        if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
            return Schema::FromError(q.lastError());
        columns->clear();
        while (q.next())
            *columns << q.value(1).toString();
        return {};
    }

    // The busy timeout waits for the other writer, but SQLite does not queue the waiters:
    // among several busy writers one may wait out its timeout. Such a write (SQLITE_BUSY)
    // has done nothing yet and is tried again.
    bool MayRetry(const QString &code) const override { return code == QLatin1String("5"); }
    int Retries() const override { return 3; }
    QString ShortWait() const override { return QStringLiteral("PRAGMA busy_timeout = 1000"); }
    // A page cache of 8 MB while it lasts, so that a long write keeps its changed pages
    // in memory instead of writing them out and reading them back before it commits;
    // then SQLite's own 2 MB again, so that a connection that reads a long list after it
    // does not hold more.
    QStringList BulkWrite(bool begin) const override
    {
        return {begin ? QStringLiteral("PRAGMA cache_size = -8192") : QStringLiteral("PRAGMA cache_size = -2000")};
    }
    QString ColumnName(const QString &reported, const QString &) const override { return reported; }
};

class ServerDialect final : public Dialect
{
public:
    Engine engine() const override { return Engine::Server; }
    QString DriverName() const override { return QStringLiteral("QPSQL"); }

    QSqlDatabase Connect(const StoreLocation &where, const QString &connectionName, bool) const override
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(DriverName(), connectionName);
        const ServerSettings &s = where.Server();
        if (!s.host.isEmpty())
            db.setHostName(s.host);
        if (s.port != 0)
            db.setPort(s.port);
        if (!s.dbname.isEmpty())
            db.setDatabaseName(s.dbname);
        if (!s.user.isEmpty())
            db.setUserName(s.user);
        // The password comes from libpq's own files, never from the installation folder.
        QStringList options{QStringLiteral("connect_timeout=10")};
        if (!s.service.isEmpty())
            options << QStringLiteral("service=%1").arg(s.service);
        db.setConnectOptions(options.join(QLatin1Char(';')));
        // NUMERIC amounts are handed out as numbers, as the file's REAL ones are.
        db.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
        if (db.open()) {
            // A writer waits for another's row lock this long, then the write is tried again
            // (Retries): about ten seconds in all before it fails with the reason.
            QSqlQuery q(db);
            q.exec(QStringLiteral("SET lock_timeout = '2500ms'"));
            q.exec(QStringLiteral("SET client_min_messages = warning"));
            // Named in the server's list of sessions, so that whoever looks after the
            // server can tell which computer holds a lock.
            q.prepare(QStringLiteral("SELECT set_config('application_name', ?, false)"));
            q.addBindValue(ApplicationName());
            q.exec();
        }
        return db;
    }

    QString BeginWrite() const override { return QStringLiteral("BEGIN"); }
    QString BeginRead() const override { return QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"); }
    QString TakeSnapshot() const override { return QStringLiteral("SELECT 1"); }
    QStringList ReadOnlySession() const override
    {
        return {QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY")};
    }
    QString LockRows() const override { return QStringLiteral(" FOR UPDATE"); }
    // A session lock of the program's own number. Its wait is bounded by the session's
    // lock_timeout; a start kept waiting longer is tried again, as any busy one is.
    QString HoldSchema() const override { return QStringLiteral("SELECT pg_advisory_lock(7477011)"); }
    QString ReleaseSchema() const override { return QStringLiteral("SELECT pg_advisory_unlock(7477011)"); }
    QString IdentifierNumber(const QString &column, int prefixLength) const override
    {
        // CAST of text that is not a number is an error here, so only the leading digits
        // are cast (at most 18, which always fit).
        return QStringLiteral("(coalesce(CAST(substring(substr(%1, %2) from '^[0-9]{1,18}') AS BIGINT), 0))")
            .arg(column)
            .arg(prefixLength + 1);
    }
    QString Greatest() const override { return QStringLiteral("greatest"); }
    QString NullJoin() const override { return QStringLiteral("coalesce"); }
    // Byte order, as the file sorts texts, whatever the server's own locale.
    QString TextType() const override { return QStringLiteral("TEXT COLLATE \"C\""); }
    QString AmountType() const override { return QStringLiteral("NUMERIC(15,2)"); }
    QString WholeType() const override { return QStringLiteral("INTEGER"); }
    QString NumberType() const override { return QStringLiteral("BIGINT"); }
    QString SerialKey() const override { return QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"); }
    QStringList AfterCopy(const QString &table, const QString &serialColumn) const override
    {
        return {QStringLiteral("SELECT setval(pg_get_serial_sequence('%1', '%2'), "
                               "coalesce((SELECT max(%2) FROM %1), 0) + 1, false)")
                    .arg(table.toLower(), serialColumn.toLower())};
    }

    QStringList NewDatabaseSettings() const override { return {}; }

    Outcome ReadVersion(QSqlDatabase &db, int *version) const override
    {
        int present = 0;
        Outcome r = readNumber(db, QStringLiteral("SELECT count(*) FROM pg_catalog.pg_tables "
                                                  "WHERE schemaname = current_schema() AND tablename = 'twschema'"),
                               &present);
        if (!r.ok || present == 0) {
            *version = 0;
            return r;
        }
        return readNumber(db, QStringLiteral("SELECT coalesce(max(Version), 0) FROM twSchema"), version);
    }
    Outcome SetVersion(QSqlDatabase &db, int version) const override
    {
        return runAll(db, {QStringLiteral("CREATE TABLE IF NOT EXISTS twSchema (Version INTEGER NOT NULL)"),
                           QStringLiteral("DELETE FROM twSchema"),
                           QStringLiteral("INSERT INTO twSchema (Version) VALUES (%1)").arg(version)});
    }
    Outcome CountTables(QSqlDatabase &db, int *count) const override
    {
        // The catalog rather than information_schema: that one hides the tables an account
        // has no right on, which would make a database it may not read look empty.
        return readNumber(db, QStringLiteral("SELECT count(*) FROM pg_catalog.pg_tables WHERE schemaname = current_schema()"),
                          count);
    }
    Outcome ColumnsOf(QSqlDatabase &db, const QString &table, QStringList *columns) const override
    {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT a.attname FROM pg_catalog.pg_attribute a "
                                 "JOIN pg_catalog.pg_class c ON c.oid = a.attrelid "
                                 "JOIN pg_catalog.pg_namespace n ON n.oid = c.relnamespace "
                                 "WHERE n.nspname = current_schema() AND c.relname = ? AND a.attnum > 0 "
                                 "AND NOT a.attisdropped ORDER BY a.attnum"));
        q.addBindValue(table.toLower());
        if (!q.exec())
            return Schema::FromError(q.lastError());
        columns->clear();
        while (q.next())
            *columns << q.value(0).toString();
        return {};
    }

    bool MayRetry(const QString &code) const override
    {
        static const QStringList states = {QStringLiteral("40001"), QStringLiteral("40P01"), QStringLiteral("55P03")};
        return states.contains(code);
    }
    int Retries() const override { return 3; }
    QString ShortWait() const override { return QStringLiteral("SET lock_timeout = '1000ms'"); }
    QStringList BulkWrite(bool) const override { return {}; }

    QString ColumnName(const QString &reported, const QString &sql) const override
    {
        QMutexLocker lock(&m_mutex);
        const QString key = sql + QChar(0) + reported;
        auto it = m_names.constFind(key);
        if (it != m_names.constEnd())
            return *it;
        QString name = reported;
        // The query's own spelling of the name or alias, else the tables'.
        const QRegularExpression word(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(reported)),
                                      QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = word.match(sql);
        if (m.hasMatch()) {
            name = m.captured(0);
        } else {
            const QString known = Schema::ColumnSpelling(reported);
            if (!known.isEmpty())
                name = known;
        }
        m_names.insert(key, name);
        return name;
    }

private:
    mutable QMutex m_mutex;
    mutable QHash<QString, QString> m_names;
};

} // namespace

QString Dialect::ApplicationName()
{
    QString user = qEnvironmentVariable("USER");
    if (user.isEmpty())
        user = qEnvironmentVariable("USERNAME");
    // The server keeps 63 bytes of it.
    return QStringLiteral("Turfwise %1 %2").arg(QSysInfo::machineHostName(), user).left(60);
}

const Dialect &Dialect::Of(Engine engine)
{
    static const FileDialect file;
    static const ServerDialect server;
    if (engine == Engine::Server)
        return server;
    return file;
}

const Dialect &Dialect::Of(const QSqlDatabase &db)
{
    return Of(db.driverName() == QLatin1String("QPSQL") ? Engine::Server : Engine::File);
}
