/*
 * Gives a test its own PostgreSQL database on a cluster that is already running. The cluster's
 * address is read from a file of key=value lines, the constructor creates a uniquely named
 * database through the postgres database, and the destructor drops it the same way. Each statement
 * opens and closes a connection of its own. Failures are not thrown: they end as a reason text and
 * a database that is not ready, which the test must check before use.
 */
#include "TestServer.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace TestServer {

namespace {

// The process id keeps test executables running side by side apart, and the counter keeps names
// within one process apart. In process 4711 a first call for db gives tw_db_4711_0. Only
// lower-case letters, digits and underscores occur, so the name needs no quoting in SQL.
QString uniqueName(const char *what)
{
    static QAtomicInt counter;
    return QStringLiteral("tw_%1_%2_%3").arg(QLatin1String(what)).arg(QCoreApplication::applicationPid()).arg(counter.fetchAndAddRelaxed(1));
}

// Runs one statement on a connection of its own to a database of the cluster.
bool run(const ServerSettings &settings, const QString &sql, QString *why)
{
    const QString name = uniqueName("admin");
    bool ok = false;
    {
        // The inner scope destroys the query and the connection handle before removeDatabase,
        // which would otherwise find the connection still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(settings.host);
        // A port of 0 leaves the driver's default in place.
        if (settings.port)
            db.setPort(settings.port);
        db.setDatabaseName(settings.dbname);
        db.setUserName(settings.user);
        if (!db.open()) {
            if (why)
                *why = db.lastError().text();
        } else {
            QSqlQuery q(db);
            ok = q.exec(sql);
            if (!ok && why)
                *why = q.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

// Here why must point to a string, unlike in run, which accepts null. The settings are written
// only on success.
bool Settings(ServerSettings *settings, QString *why, const QString &dbname)
{
    const QString path = qEnvironmentVariable("TURFWISE_PG_SETTINGS");
    if (path.isEmpty()) {
        *why = QStringLiteral("TURFWISE_PG_SETTINGS is not set (run the tests through CTest, which starts the cluster)");
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *why = QStringLiteral("the cluster's settings %1 were not written: the cluster did not start").arg(path);
        return false;
    }
    QHash<QString, QString> values;
    for (const QByteArray &line : file.readAll().split('\n')) {
        // Splits at the first equals sign, so a value may contain more of them: A=b=c gives A and
        // b=c. Empty lines and lines without a key are skipped, and trimming the value also drops
        // a carriage return.
        const int eq = line.indexOf('=');
        if (eq > 0)
            values.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)).trimmed());
    }
    // A recorded start error is reported ahead of the missing host, since it tells the real
    // reason.
    if (values.contains(QStringLiteral("TURFWISE_PG_ERROR"))) {
        *why = values.value(QStringLiteral("TURFWISE_PG_ERROR"));
        return false;
    }
    if (values.value(QStringLiteral("TURFWISE_PG_HOST")).isEmpty()) {
        *why = QStringLiteral("the cluster's settings %1 name no server").arg(path);
        return false;
    }
    settings->host = values.value(QStringLiteral("TURFWISE_PG_HOST"));
    settings->port = values.value(QStringLiteral("TURFWISE_PG_PORT")).toInt();
    settings->user = values.value(QStringLiteral("TURFWISE_PG_USER"));
    settings->dbname = dbname;
    return true;
}

Database::Database()
{
    ServerSettings admin;
    if (!TestServer::Settings(&admin, &m_why))
        return;
    m_settings = admin;
    m_settings.dbname = uniqueName("db");
    m_ready = run(admin, QStringLiteral("CREATE DATABASE %1").arg(m_settings.dbname), &m_why);
}

Database::~Database()
{
    // A database that was not created has nothing to drop.
    if (!m_ready)
        return;
    ServerSettings admin = m_settings;
    // PostgreSQL can't drop the database a connection is using, so the statement is sent from
    // postgres.
    admin.dbname = QStringLiteral("postgres");
    // Connections a store forgot to close are ended with it.
    run(admin, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_settings.dbname), nullptr);
}

bool Database::WriteInto(const QString &installFolder) const
{
    return StoreLocation::WriteServerSettings(StoreLocation::ServerSettingsIn(installFolder), m_settings);
}

bool Database::Exec(const QString &sql, QString *why) const
{
    return run(m_settings, sql, why);
}

} // namespace TestServer
