/*
 * Reads one table a page at a time with SQL built from the terms of an order. SetOrder turns a
 * column into m_terms; selectSql asks for those terms after the fields, and read splits each
 * result row into its values and its place. A caller hands a place back to After, Before,
 * PositionOf or FirstStartingWith to go on from there, so a place fits only the order it was read
 * under. The indexes are made from the same Terms as the ORDER BY, so the two agree. Prepared
 * statements are kept by their SQL text and used again.
 */
#include "store/ListPages.h"

#include "store/Dialect.h"
#include "store/Schema.h"
#include "store/StoreConnection.h"

#include <QSqlError>

#include <algorithm>

namespace {

using Order = ListPages::Order;

// The lists' sort columns. A text is folded to lower case on both engines (letters beyond
// a-z keep their case: the file's lower() knows no others), and compared by its bytes.
const std::vector<ListPages::SortColumn> kSortColumns = {
    {"tblInvoice", "InvoiceID", Order::Identifier, 2},
    {"tblInvoice", "Company", Order::Folded, 0},
    {"tblInvoice", "Address", Order::Folded, 0},
    {"tblInvoice", "City", Order::Folded, 0},
    {"tblInvoice", "LawnID", Order::Identifier, 2},
    {"tblInvoice", "CurrentCharge", Order::Number, 0},
    {"tblInvoice", "PastDueAmount", Order::Number, 0},
    {"tblInvoice", "InvoiceAmount", Order::Number, 0},
    {"tblInvoice", "InvoiceDate", Order::Plain, 0},
    {"tblMain", "LawnID", Order::Identifier, 2},
    {"tblMain", "Company", Order::Folded, 0},
    {"tblMain", "Address", Order::Folded, 0},
    {"tblMain", "City", Order::Folded, 0},
    {"tblMain", "State", Order::Folded, 0},
    {"tblMain", "Zip", Order::Folded, 0},
    {"tblMain", "Fee", Order::Number, 0},
    {"tblMain", "PastDueAmount", Order::Number, 0},
    {"tblMain", "AcctBalance", Order::Number, 0},
};

// The table's name must match exactly, the column's in any case. nullptr means there is no order
// for the column, and SetOrder then refuses it.
const ListPages::SortColumn *SortColumnOf(const QString &table, const QString &column)
{
    for (const ListPages::SortColumn &c : kSortColumns) {
        if (table == QLatin1String(c.table) && column.compare(QLatin1String(c.column), Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

int KeyPrefix(const QString &table)
{
    const Schema::Table &t = Schema::TableNamed(table);
    const ListPages::SortColumn *key = SortColumnOf(table, QLatin1String(t.key));
    // A key that is not among the sort columns is taken to have two letters before its number.
    return key ? key->prefixLength : 2;
}

// The term a column orders by; an empty cell comes first.
QString Term(const Dialect &d, const ListPages::SortColumn &c)
{
    const QString column = QLatin1String(c.column);
    switch (c.order) {
    // Not the table's key, so it may be empty: an empty identifier counts as number 0 on
    // both engines (a null would end the comparisons that page through the rows).
    case Order::Identifier: return d.IdentifierNumber(QStringLiteral("coalesce(%1, '')").arg(column), c.prefixLength);
    case Order::Folded: return QStringLiteral("lower(coalesce(%1, ''))").arg(column);
    case Order::Plain: return QStringLiteral("coalesce(%1, '')").arg(column);
    // An empty amount counts as a very low number, so it sorts first and the paging comparisons do
    // not meet a null.
    case Order::Number: return QStringLiteral("coalesce(%1, -1000000000000000)").arg(column);
    }
    return column;
}

// The terms of an order by the column: its own, then the table's identifier (number, text).
QStringList Terms(const Dialect &d, const QString &table, const ListPages::SortColumn &c)
{
    const QString key = QLatin1String(Schema::TableNamed(table).key);
    QStringList terms;
    // The key's own term is left out, since the identifier's terms follow anyway. Ordering by the
    // key thus gives two terms; ordering tblInvoice by Company gives three: the folded company,
    // the key's number and the key.
    if (key.compare(QLatin1String(c.column), Qt::CaseInsensitive) != 0)
        terms << Term(d, c);
    // The number puts C-2 before C-10, and the text parts keys whose numbers are equal. With
    // unique keys no two rows share a place, so paging cannot lose a row among ties.
    terms << d.IdentifierNumber(key, KeyPrefix(table)) << key;
    return terms;
}

// "(a, b, c)"
QString Tuple(const QStringList &parts)
{
    return QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QString Marks(qsizetype n)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    return Tuple(marks);
}

// "twListInvoiceCompany"
QString IndexName(const ListPages::SortColumn &c)
{
    QString table = QLatin1String(c.table);
    if (table.startsWith(QLatin1String("tbl")))
        table = table.mid(3);
    return QStringLiteral("twList%1%2").arg(table, QLatin1String(c.column));
}

} // namespace

const std::vector<ListPages::SortColumn> &ListPages::SortColumns()
{
    return kSortColumns;
}

// The identifier's own order has had its index since the first version.
static bool NeedsIndex(const ListPages::SortColumn &c)
{
    return qstrcmp(c.column, Schema::TableNamed(QLatin1String(c.table)).key) != 0;
}

QStringList ListPages::IndexNames()
{
    QStringList names;
    for (const SortColumn &c : kSortColumns) {
        if (NeedsIndex(c))
            names << IndexName(c);
    }
    return names;
}

QStringList ListPages::Indexes(const Dialect &dialect)
{
    QStringList statements;
    for (const SortColumn &c : kSortColumns) {
        if (!NeedsIndex(c))
            continue;
        // IF NOT EXISTS lets the statements run again on a store that has the indexes. It also
        // keeps an index of the same name with older terms, so a change in Term or Terms needs the
        // old index dropped first.
        statements << QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 %3")
                          .arg(IndexName(c), QLatin1String(c.table),
                               Tuple(Terms(dialect, QLatin1String(c.table), c)));
    }
    return statements;
}

ListPages::ListPages(const StoreLocation &where, const QString &table, const QStringList &fields)
    : m_connection(std::make_unique<StoreConnection>(where, StoreConnection::Access::Read)), m_table(table),
      m_fields(fields)
{
    // Looked up once, in the order of the fields, so read can choose its conversion by column
    // number.
    for (const QString &field : fields)
        m_kinds << int(Schema::KindOf(field));
    // A failed open is only noted here; the object still exists, and its reads return failure.
    if (!m_connection->IsOpen()) {
        m_error = m_connection->Problem();
        m_unreachable = where.IsServer();
    }
    // The first field must be a column that has an order: the queries need m_terms filled, and
    // nothing else fills it before the caller's own SetOrder.
    SetOrder(0, false);
}

ListPages::~ListPages()
{
    // The queries have to go before the connection they were prepared on; clearing them here keeps
    // that true whatever the order of the members.
    m_statements.clear();
}

bool ListPages::IsOpen() const
{
    return m_connection->IsOpen();
}

bool ListPages::SetOrder(int field, bool descending)
{
    if (field < 0 || field >= m_fields.size())
        return false;
    // Nothing is changed until the column is found, so a refused order leaves the old terms, field
    // and direction together.
    const SortColumn *c = SortColumnOf(m_table, m_fields.at(field));
    if (!c)
        return false;
    m_terms = Terms(m_connection->Engine(), m_table, *c);
    m_orderField = field;
    m_descending = descending;
    return true;
}

QString ListPages::selectSql() const
{
    // In a result row, field i is column i and term i is column fields + i; read counts on this.
    return QStringLiteral("SELECT %1, %2 FROM %3 ").arg(m_fields.join(QStringLiteral(", ")),
                                                         m_terms.join(QStringLiteral(", ")), m_table);
}

QString ListPages::orderSql(bool reversed) const
{
    // The two flags cancel out: a descending order read in reverse is ascending. DESC goes on
    // every term, so the whole order turns round and one index serves both directions.
    const bool descending = m_descending != reversed;
    QStringList parts;
    for (const QString &term : m_terms)
        parts << (descending ? term + QStringLiteral(" DESC") : term);
    return QStringLiteral(" ORDER BY ") + parts.join(QStringLiteral(", "));
}

QString ListPages::placeSql() const
{
    return Tuple(m_terms);
}

bool ListPages::fail(const QSqlQuery &q)
{
    m_error = m_connection->FailureText(q.lastError(), q.lastQuery());
    // The server is asked whether it still answers, so a statement refused by a living server is
    // not taken for a lost connection.
    m_unreachable = m_connection->Where().IsServer() && !m_connection->Answers();
    return false;
}

QSqlQuery &ListPages::prepared(const QString &sql, bool *ok)
{
    for (auto &[text, query] : m_statements) {
        if (text == sql) {
            *ok = true;
            return *query;
        }
    }
    // Held by pointer, so the reference handed out stays good when m_statements grows or moves its
    // entries.
    auto query = std::make_unique<QSqlQuery>(m_connection->Db());
    // read goes through the rows once, from first to last, so the driver need not keep those
    // already passed.
    query->setForwardOnly(true);
    *ok = query->prepare(sql);
    // A handful of orders and directions at most; the oldest goes first.
    if (m_statements.size() >= 24)
        m_statements.erase(m_statements.begin());
    m_statements.emplace_back(sql, std::move(query));
    return *m_statements.back().second;
}

bool ListPages::read(const QString &sql, const QVariantList &values, QVector<Row> *rows)
{
    rows->clear();
    m_error.clear();
    if (!m_connection->IsOpen())
        return false;
    bool ok = false;
    QSqlQuery &q = prepared(sql, &ok);
    if (!ok)
        return fail(q);
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, values.at(i));
    if (!q.exec())
        return fail(q);
    const int fields = int(m_fields.size());
    const int terms = int(m_terms.size());
    while (q.next()) {
        Row row;
        row.values.resize(fields);
        for (int i = 0; i < fields; ++i) {
            const QVariant v = q.value(i);
            // An empty cell stays an invalid QVariant, which tells it from a stored 0 or empty
            // text.
            if (v.isNull())
                continue;
            switch (Schema::Kind(m_kinds.at(i))) {
            case Schema::Kind::Date: row.values[i] = Schema::ReadDate(v); break;
            case Schema::Kind::Amount: row.values[i] = v.toDouble(); break;
            case Schema::Kind::Whole: row.values[i] = v.toInt(); break;
            case Schema::Kind::Text: row.values[i] = v; break;
            }
        }
        // The place holds the terms as the engine worked them out, so later comparisons set like
        // against like.
        row.place.reserve(terms);
        for (int i = 0; i < terms; ++i)
            row.place << q.value(fields + i);
        rows->append(std::move(row));
    }
    // next returns false after the last row and on an error alike, so the error decides whether
    // the rows are complete.
    const bool failed = q.lastError().isValid();
    // The statement stays in m_statements; left unfinished, it could keep its read of the store
    // open.
    q.finish();
    return failed ? fail(q) : true;
}

std::optional<qint64> ListPages::Count()
{
    m_error.clear();
    if (!m_connection->IsOpen())
        return std::nullopt;
    bool ok = false;
    QSqlQuery &q = prepared(QStringLiteral("SELECT count(*) FROM ") + m_table, &ok);
    if (!ok || !q.exec() || !q.next()) {
        fail(q);
        return std::nullopt;
    }
    const qint64 count = q.value(0).toLongLong();
    q.finish();
    return count;
}

// "WHERE" rows past the place (after it in the order, or before it), the place itself
// with inclusive. The first term is bounded on its own as well: the file seeks an index
// by a single term, not by a row of them.
QString ListPages::beyondSql(bool after, bool inclusive) const
{
    // After in an ascending order and before in a descending one both mean greater; the other two
    // cases mean less.
    const bool greater = after != m_descending;
    const QString op = QString(greater ? u'>' : u'<') + (inclusive ? QStringLiteral("=") : QString());
    // The lone bound keeps its = even when the place itself is left out, because rows that tie on
    // the first term may still lie beyond it by their identifier. For three terms, going up, the
    // text is: first >= ? AND (first, number, key) > (?, ?, ?).
    return QStringLiteral(" %1 %2= ? AND %3 %4 %5").arg(m_terms.first(), QString(greater ? u'>' : u'<'), placeSql(), op,
                                                       Marks(m_terms.size()));
}

QVariantList ListPages::beyondValues(const QVariantList &place) const
{
    // The first value is bound twice: a place (a, b, c) gives a, a, b, c, one for the lone bound
    // and three for the tuple.
    return QVariantList{place.value(0)} + place;
}

bool ListPages::After(const QVariantList &place, int limit, QVector<Row> *rows)
{
    if (place.isEmpty())
        return read(selectSql() + orderSql(false) + QStringLiteral(" LIMIT ?"), {limit}, rows);
    return read(selectSql() + QStringLiteral("WHERE") + beyondSql(true, false) + orderSql(false) + QStringLiteral(" LIMIT ?"),
                beyondValues(place) << limit, rows);
}

bool ListPages::Before(const QVariantList &place, int limit, QVector<Row> *rows)
{
    // Reading in reverse makes LIMIT take the nearest rows: before the 50th with limit 3 come the
    // 49th, 48th and 47th, which are then turned round. Unlike After, this has no form for an
    // empty place.
    if (!read(selectSql() + QStringLiteral("WHERE") + beyondSql(false, false) + orderSql(true) + QStringLiteral(" LIMIT ?"),
              beyondValues(place) << limit, rows))
        return false;
    std::reverse(rows->begin(), rows->end());
    return true;
}

bool ListPages::At(qint64 offset, int limit, qint64 count, QVector<Row> *rows)
{
    // A place in the second half is counted from the end, along the index backwards.
    if (count > 0 && offset > count / 2) {
        // With count 100, offset 80 and limit 10, the last 10 rows are skipped and the next 10
        // read backwards, then turned round. With offset 90 and limit 20, fromEnd is held at 0 and
        // take falls to 10. The count must be the present one, or the page shifts.
        const qint64 fromEnd = std::max<qint64>(0, count - offset - limit);
        const int take = int(std::min<qint64>(limit, count - offset));
        // The offset is at or past the end: an empty page, not a failure.
        if (take <= 0) {
            rows->clear();
            return true;
        }
        if (!read(selectSql() + orderSql(true) + QStringLiteral(" LIMIT ? OFFSET ?"), {take, fromEnd}, rows))
            return false;
        std::reverse(rows->begin(), rows->end());
        return true;
    }
    return read(selectSql() + orderSql(false) + QStringLiteral(" LIMIT ? OFFSET ?"), {limit, offset}, rows);
}

std::optional<ListPages::Row> ListPages::Find(const QString &key)
{
    QVector<Row> rows;
    // The row comes with its place, so After and Before can go on from a row found by its key.
    if (!read(selectSql() + QStringLiteral("WHERE %1 = ?").arg(m_fields.value(0)), {key}, &rows) || rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

std::optional<qint64> ListPages::PositionOf(const QVariantList &place)
{
    m_error.clear();
    // A place from an order with another number of terms would not fit the marks of the query.
    if (!m_connection->IsOpen() || place.size() != m_terms.size())
        return std::nullopt;
    bool ok = false;
    // Counts the rows strictly before the place, so the first row is at 0, the same numbering as
    // the offset of At.
    QSqlQuery &q = prepared(QStringLiteral("SELECT count(*) FROM %1 WHERE").arg(m_table) + beyondSql(false, false), &ok);
    if (ok) {
        const QVariantList values = beyondValues(place);
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        ok = q.exec() && q.next();
    }
    if (!ok) {
        fail(q);
        return std::nullopt;
    }
    const qint64 position = q.value(0).toLongLong();
    q.finish();
    return position;
}

std::optional<ListPages::Row> ListPages::FirstStartingWith(const QString &text, const QVariantList &place)
{
    // The typed text stands for itself: its % and _ are not patterns.
    QString pattern = text.toLower();
    // The ! is doubled first, or the ones added for % and _ would be doubled too. A_1 becomes
    // a!_1%, which finds keys starting with a_1 in either case.
    pattern.replace(QLatin1Char('!'), QStringLiteral("!!"))
        .replace(QLatin1Char('%'), QStringLiteral("!%"))
        .replace(QLatin1Char('_'), QStringLiteral("!_"));
    pattern += QLatin1Char('%');
    const QString match = QStringLiteral("lower(%1) LIKE ? ESCAPE '!'").arg(m_fields.value(0));
    QVector<Row> rows;
    // The values follow the marks in the SQL: the pattern, then the place, then the limit.
    QVariantList values{pattern};
    QString where = QStringLiteral("WHERE ") + match;
    // The place is included, so a row there that already matches is found again.
    if (!place.isEmpty()) {
        where += QStringLiteral(" AND") + beyondSql(true, true);
        values << beyondValues(place);
    }
    if (!read(selectSql() + where + orderSql(false) + QStringLiteral(" LIMIT 1"), values, &rows) || rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

bool ListPages::ForEach(const std::function<bool(const QVector<Row> &)> &page, int pageRows)
{
    if (!m_connection->IsOpen())
        return false;
    // Must live as long as the loop: every page is read inside this one snapshot.
    ReadSnapshot snapshot(m_connection->Db());
    if (!snapshot.IsOpen()) {
        m_error = m_connection->FailureText(snapshot.Error());
        return false;
    }
    QVariantList place;
    QVector<Row> rows;
    for (;;) {
        if (!After(place, pageRows, &rows))
            return false;
        if (rows.isEmpty())
            return true;
        if (!page(rows))
            return false;
        // A short page is the last. When the rows fill it exactly, one more read comes back empty
        // and ends the loop: 4000 rows in pages of 2000 take three reads.
        if (rows.size() < pageRows)
            return true;
        place = rows.last().place;
    }
}
