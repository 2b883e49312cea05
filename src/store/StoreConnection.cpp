/*
 * Opens, shares and closes connections to the store, and wraps a read or a write transaction
 * around work done on one. A read first tries to borrow the connection of the ReadSession current
 * on its thread; otherwise the engine's Dialect opens one. The transaction scopes act on a handle
 * that is already open: they begin in the constructor, and a transaction still open in the
 * destructor is rolled back.
 */
#include "store/StoreConnection.h"

#include "store/Schema.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>

namespace {

// Qt keeps connection names for the whole process, so the counter is shared by all threads; the
// first name is turfwise-connection-0.
QString uniqueName()
{
    static QAtomicInt counter;
    return QStringLiteral("turfwise-connection-%1").arg(counter.fetchAndAddRelaxed(1));
}

thread_local ReadSession *t_session = nullptr;

QString engineText(const QSqlError &error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

} // namespace

StoreConnection::StoreConnection(const StoreLocation &where, Access access, bool mayCreate, const QString &name)
    : m_where(where)
    , m_name(name.isEmpty() ? uniqueName() : name)
{
    if (!where.Problem().isEmpty()) {
        m_problem = m_reason = where.Problem();
        return;
    }
    // Engine and description must both match, or the read would be answered by another store. A
    // session that failed to open is passed over, and this object opens a connection of its own.
    if (access == Access::Read && t_session && t_session->m_connection->IsOpen()
        && t_session->m_connection->m_where.engine() == where.engine()
        && t_session->m_connection->m_where.Describe() == where.Describe()) {
        m_db = t_session->m_connection->m_db;
        m_name = t_session->m_connection->m_name;
        m_borrowed = true;
        return;
    }
    if (!where.IsServer() && !mayCreate && !QFileInfo::exists(where.File())) {
        m_problem = m_reason = QStringLiteral("The database %1 was not found.").arg(QDir::toNativeSeparators(where.File()));
        return;
    }
    m_db = Engine().Connect(where, m_name, mayCreate && access == Access::Write);
    if (!m_db.isOpen()) {
        m_reason = engineText(m_db.lastError());
        m_problem = UnreachableText(where, m_reason);
        return;
    }
    if (access == Access::Read) {
        QSqlQuery q(m_db);
        for (const QString &sql : Engine().ReadOnlySession()) {
            if (!q.exec(sql)) {
                m_reason = engineText(q.lastError());
                // FailureText may probe the connection with SELECT 1, so it runs before the close.
                // Closing makes IsOpen() false, so no reader goes on without the read-only
                // settings.
                m_problem = FailureText(q.lastError(), sql);
                m_db.close();
                return;
            }
        }
    }
}

StoreConnection::~StoreConnection()
{
    if (m_borrowed) {
        m_db = QSqlDatabase();
        return;
    }
    if (m_db.isValid())
        m_db.close();
    // removeDatabase() wants no handle left on the connection, so the member is emptied first.
    m_db = QSqlDatabase();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

bool StoreConnection::Answers()
{
    if (!m_db.isOpen())
        return false;
    QSqlQuery probe(m_db);
    return probe.exec(QStringLiteral("SELECT 1"));
}

QString StoreConnection::FailureText(const QSqlError &error, const QString &sql)
{
    const QString reason = engineText(error);
    if (m_where.IsServer() && !Answers())
        return UnreachableText(m_where, reason);
    const QString rights = Schema::RightsText(error.nativeErrorCode(), reason, m_where.Server().user, sql);
    return rights.isEmpty() ? reason : rights;
}

QString StoreConnection::UnreachableText(const StoreLocation &where, const QString &reason)
{
    // libpq's reasons run over lines and end with their own stop; the sentence puts its own.
    QString plain = reason.simplified();
    // "refused. Is it running?" becomes "refused. Is it running", ready for the stop in the
    // sentence below.
    while (plain.endsWith(QLatin1Char('.')) || plain.endsWith(QLatin1Char('?')))
        plain.chop(1);
    if (where.IsServer())
        return QStringLiteral("The Turfwise server cannot be reached: %1. Check the network or ask whoever looks after "
                              "the server.")
            .arg(plain);
    return QStringLiteral("The database could not be read: %1").arg(reason);
}

ReadSession::ReadSession(const StoreLocation &where)
    : m_connection(std::make_unique<StoreConnection>(where, StoreConnection::Access::Read))
    , m_outer(t_session)
{
    // Set after m_connection is built, so a nested session for the same store borrows the outer
    // one's connection. Sessions must end in reverse order, as each puts back the one it found.
    t_session = this;
}

ReadSession::~ReadSession()
{
    t_session = m_outer;
}

ReadSnapshot::ReadSnapshot(QSqlDatabase &db)
    : m_db(db)
{
    if (!m_db.isOpen())
        return;
    const Dialect &dialect = Dialect::Of(m_db);
    QSqlQuery q(m_db);
    if (!q.exec(dialect.BeginRead())) {
        m_error = q.lastError();
        return;
    }
    // Set before the snapshot is taken, so that a failure there lets End() roll back the
    // transaction already begun.
    m_open = true;
    if (!q.exec(dialect.TakeSnapshot())) {
        m_error = q.lastError();
        End();
    }
}

ReadSnapshot::~ReadSnapshot()
{
    End();
}

void ReadSnapshot::End()
{
    if (!m_open)
        return;
    m_open = false;
    QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
}

WriteScope::WriteScope(QSqlDatabase &db)
    : m_db(db)
{
    if (!m_db.isOpen())
        return;
    QSqlQuery q(m_db);
    m_open = q.exec(Dialect::Of(m_db).BeginWrite());
    if (!m_open)
        m_error = q.lastError();
}

WriteScope::~WriteScope()
{
    if (m_open)
        QSqlQuery(m_db).exec(QStringLiteral("ROLLBACK"));
}

bool WriteScope::Commit()
{
    if (!m_open)
        return false;
    QSqlQuery q(m_db);
    if (q.exec(QStringLiteral("COMMIT"))) {
        m_open = false;
        return true;
    }
    // m_open stays true, so the destructor still rolls back after a failed COMMIT.
    m_error = q.lastError();
    return false;
}
