/*
 * Runs SQL with "?" marks either straight on the SQLite connection behind a QSqlDatabase or, when
 * the driver offers no such handle, through a QSqlQuery. Prepare makes that choice, and the other
 * methods branch on whether m_statement is set. The order is Prepare, the bindings, then Exec for
 * a change, or Query and a loop of Next for reading, with Finish before binding again. Marks and
 * columns count from 0 on both paths.
 */
#include "store/BoundStatement.h"

#include <QByteArray>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>

#include <sqlite3.h>

namespace {

// Qt hands out the driver's raw handle in a variant, and its type name must be checked before the
// pointer is read from it. The connection remains Qt's and is not closed here. Null sends Prepare
// to QSqlQuery.
sqlite3 *fileConnection(QSqlDatabase &db)
{
    if (!db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3 *const *>(handle.constData());
}

sqlite3 *connectionOf(void *p)
{
    return static_cast<sqlite3 *>(p);
}

// Needs two characters that digits() has accepted: "26" gives 2 * 10 + 6.
int twoDigits(const QChar *t)
{
    return (t[0].unicode() - u'0') * 10 + (t[1].unicode() - u'0');
}

bool digits(const QChar *t, int n)
{
    for (int i = 0; i < n; ++i)
        if (t[i] < u'0' || t[i] > u'9')
            return false;
    return true;
}

} // namespace

// "?" marks as :b0, :b1, ... in order; quoted text is left as it is.
QString NamedMarks(const QString &sql)
{
    // A doubled quote inside quoted text closes and reopens it, so it needs no case of its own.
    // Example: a = ? AND b = 'why?' AND c = ? becomes a = :b0 AND b = 'why?' AND c = :b1.
    QString named;
    named.reserve(sql.size() + 64);
    QChar quote;
    int mark = 0;
    for (const QChar c : sql) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'?') {
            named += QStringLiteral(":b") + QString::number(mark++);
            continue;
        }
        named += c;
    }
    return named;
}

// The name of the i-th mark, made once for the usual counts.
QString MarkName(int i)
{
    static const std::vector<QString> names = [] {
        std::vector<QString> made;
        for (int k = 0; k < 256; ++k)
            made.push_back(QStringLiteral(":b") + QString::number(k));
        return made;
    }();
    return i < int(names.size()) ? names[size_t(i)] : QStringLiteral(":b") + QString::number(i);
}


BoundStatement::BoundStatement() = default;

BoundStatement::~BoundStatement()
{
    if (m_statement)
        sqlite3_finalize(m_statement);
}

// Call it before anything else runs on the connection, because SQLite keeps just the latest error
// there. It returns false so that a caller can return its result directly.
bool BoundStatement::failed()
{
    sqlite3 *c = connectionOf(m_connection);
    const int code = sqlite3_errcode(c);
    m_error = QSqlError(QStringLiteral("Unable to execute statement"),
                        QString(reinterpret_cast<const QChar *>(sqlite3_errmsg16(c))), QSqlError::StatementError,
                        QString::number(code));
    return false;
}

bool BoundStatement::Prepare(QSqlDatabase &db, const QString &sql)
{
    m_sql = sql;
    m_error = QSqlError();
    if (sqlite3 *c = fileConnection(db)) {
        m_connection = c;
        // The length is in bytes, two per UTF-16 unit. SQLite numbers the "?" marks itself, so the
        // text goes in unchanged.
        const int r = sqlite3_prepare16_v2(c, sql.utf16(), int(sql.size() * 2), &m_statement, nullptr);
        return r == SQLITE_OK || failed();
    }
    m_query = std::make_unique<QSqlQuery>(db);
    m_query->setForwardOnly(true);
    if (m_query->prepare(NamedMarks(sql)))
        return true;
    m_error = m_query->lastError();
    return false;
}

// A null QString becomes SQL NULL, while an empty one stays empty text. SQLite counts marks from
// 1, hence i + 1. SQLITE_TRANSIENT makes it copy the text, which may therefore be a temporary.
void BoundStatement::Bind(int i, const QString &text)
{
    if (text.isNull())
        return BindNull(i);
    // By its size, so the text need not end in a 0 (utf16() would copy a literal to
    // give it one).
    if (m_statement)
        sqlite3_bind_text16(m_statement, i + 1, text.constData(), int(text.size() * 2), SQLITE_TRANSIENT);
    else
        m_query->bindValue(MarkName(i), text);
}

// Like Bind but without the copy: under SQLITE_STATIC the caller's text must stay alive and
// unchanged until the mark is bound anew or the statement is destroyed.
void BoundStatement::BindKept(int i, const QString &text)
{
    if (text.isNull())
        return BindNull(i);
    if (m_statement)
        sqlite3_bind_text16(m_statement, i + 1, text.constData(), int(text.size() * 2), SQLITE_STATIC);
    else
        m_query->bindValue(MarkName(i), text);
}

void BoundStatement::Bind(int i, double number)
{
    if (m_statement)
        sqlite3_bind_double(m_statement, i + 1, number);
    else
        m_query->bindValue(MarkName(i), number);
}

void BoundStatement::Bind(int i, qint64 number)
{
    if (m_statement)
        sqlite3_bind_int64(m_statement, i + 1, number);
    else
        m_query->bindValue(MarkName(i), QVariant(qlonglong(number)));
}

void BoundStatement::BindNull(int i)
{
    if (m_statement)
        sqlite3_bind_null(m_statement, i + 1);
    else
        m_query->bindValue(MarkName(i), QVariant(QMetaType::fromType<QString>()));
}

void BoundStatement::Bind(int i, const QVariant &value)
{
    if (!m_statement) {
        m_query->bindValue(MarkName(i), value);
        return;
    }
    // Nulls are caught before the conversions, which would turn a null number into 0. Further
    // down, a bool is stored as 0 or 1, and a QDate takes the default branch as yyyy-MM-dd, the
    // form IsoDate reads.
    if (value.isNull())
        return BindNull(i);
    switch (value.typeId()) {
    case QMetaType::QString:
        return Bind(i, value.toString());
    case QMetaType::Double:
    case QMetaType::Float:
        return Bind(i, value.toDouble());
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return Bind(i, qint64(value.toLongLong()));
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        sqlite3_bind_blob(m_statement, i + 1, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    case QMetaType::QDateTime:
        return Bind(i, value.toDateTime().toString(Qt::ISODateWithMs));
    case QMetaType::QTime:
        return Bind(i, value.toTime().toString(u"hh:mm:ss.zzz"));
    default:
        return Bind(i, value.toString());
    }
}

// Steps once, which completes a statement that returns no rows; a first row counts as success and
// is dropped. The reset keeps the bindings, so a repeated Exec needs just the changed ones. *rows
// is left alone on failure.
bool BoundStatement::Exec(int *rows)
{
    m_error = QSqlError();
    if (m_statement) {
        const int r = sqlite3_step(m_statement);
        if (r != SQLITE_DONE && r != SQLITE_ROW) {
            failed();
            sqlite3_reset(m_statement);
            return false;
        }
        if (rows)
            *rows = sqlite3_changes(connectionOf(m_connection));
        sqlite3_reset(m_statement);
        return true;
    }
    if (!m_query->exec()) {
        m_error = m_query->lastError();
        m_query->finish();
        return false;
    }
    if (rows)
        *rows = m_query->numRowsAffected();
    m_query->finish();
    return true;
}

// On SQLite this merely rewinds. The statement starts to run at the first Next, so an error in
// running it shows there, while QSqlQuery runs at once.
bool BoundStatement::Query()
{
    m_error = QSqlError();
    m_done = false;
    if (m_statement) {
        sqlite3_reset(m_statement);
        return true;
    }
    if (m_query->exec())
        return true;
    m_error = m_query->lastError();
    m_query->finish();
    return false;
}

bool BoundStatement::Next()
{
    if (m_statement) {
        // Stepping past the end would start the statement over, so m_done holds the answer at
        // false until the next Query.
        if (m_done)
            return false;
        const int r = sqlite3_step(m_statement);
        if (r == SQLITE_ROW)
            return true;
        m_done = true;
        if (r != SQLITE_DONE)
            failed();
        return false;
    }
    if (m_query->next())
        return true;
    if (m_query->lastError().isValid())
        m_error = m_query->lastError();
    return false;
}

// Ends a read, even midway, and keeps the prepared statement and its bindings for another run.
// SQLite refuses new bindings until this reset.
void BoundStatement::Finish()
{
    if (m_statement)
        sqlite3_reset(m_statement);
    else if (m_query)
        m_query->finish();
}

int BoundStatement::ColumnCount() const
{
    return m_statement ? sqlite3_column_count(m_statement) : m_query->record().count();
}

QString BoundStatement::ColumnName(int column) const
{
    if (m_statement)
        return QString(reinterpret_cast<const QChar *>(sqlite3_column_name16(m_statement, column)));
    return m_query->record().fieldName(column);
}

bool BoundStatement::IsNull(int column) const
{
    return m_statement ? sqlite3_column_type(m_statement, column) == SQLITE_NULL : m_query->isNull(column);
}

QString BoundStatement::Text(int column) const
{
    if (!m_statement)
        return m_query->value(column).toString();
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_TEXT: {
        // The text is fetched before its byte count, since the fetch may convert it to UTF-16 and
        // change the count. "Ann" takes 6 bytes, so 3 characters.
        const void *t = sqlite3_column_text16(m_statement, column);
        return QString(static_cast<const QChar *>(t), sqlite3_column_bytes16(m_statement, column) / 2);
    }
    default:
        // Numbers as the driver's QVariant says them ("20", not SQLite's "20.0").
        return Value(column).toString();
    }
}

double BoundStatement::Number(int column) const
{
    if (!m_statement)
        return m_query->value(column).toDouble();
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_FLOAT:
    case SQLITE_INTEGER:
        return sqlite3_column_double(m_statement, column);
    case SQLITE_NULL:
        return 0;
    default:
        return Value(column).toDouble();
    }
}

qint64 BoundStatement::Whole(int column) const
{
    if (m_statement && sqlite3_column_type(m_statement, column) == SQLITE_INTEGER)
        return sqlite3_column_int64(m_statement, column);
    return Value(column).toLongLong();
}

// Value and Text call each other but cannot loop: Text handles stored text itself, and Value
// handles integers, floats, nulls and blobs.
QVariant BoundStatement::Value(int column) const
{
    if (!m_statement)
        return m_query->value(column);
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_statement, column)));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_statement, column);
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char *>(sqlite3_column_blob(m_statement, column)),
                          sqlite3_column_bytes(m_statement, column));
    default:
        return Text(column);
    }
}

QDate BoundStatement::Date(int column) const
{
    if (m_statement) {
        // A stored number, blob or NULL gives an invalid date.
        if (sqlite3_column_type(m_statement, column) != SQLITE_TEXT)
            return {};
        const void *t = sqlite3_column_text16(m_statement, column);
        return IsoDate(static_cast<const QChar *>(t), sqlite3_column_bytes16(m_statement, column) / 2);
    }
    const QString s = m_query->value(column).toString();
    return IsoDate(s.constData(), s.size());
}

// Takes yyyy-MM-dd alone or followed by T or a space; what comes after that is not looked at.
// "2026-03-05T08:00" gives year 20 * 100 + 26, month 3, day 5. A day such as 2026-02-30 passes the
// digit tests but makes an invalid QDate.
QDate BoundStatement::IsoDate(const QChar *t, qsizetype size)
{
    if (size < 10 || (size > 10 && t[10] != u'T' && t[10] != u' '))
        return {};
    if (!digits(t, 4) || t[4] != u'-' || !digits(t + 5, 2) || t[7] != u'-' || !digits(t + 8, 2))
        return {};
    const int year = twoDigits(t) * 100 + twoDigits(t + 2);
    return QDate(year, twoDigits(t + 5), twoDigits(t + 8));
}
