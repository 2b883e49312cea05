#pragma once

#include "store/StoreLocation.h"

#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>

class StoreConnection;

// A list of one table's rows read a page at a time, in an order the store keeps an index
// for: the list windows of a large business (a million invoices) read only the rows on
// screen. Pages follow one another by their last row (keyset paging), so a row added or
// removed elsewhere meanwhile neither repeats nor skips a row; a jump to a far place
// counts rows along the order's index. Every order ends with the identifier (its number,
// then its text), so rows that tie keep one order on both engines.
class ListPages
{
public:
    // How a column orders in the store: an identifier by its number (C-2 before C-10), a
    // text ignoring the case of its letters, a date or other text by its characters, an
    // amount as a number; an empty cell comes first.
    enum class Order { Identifier, Folded, Plain, Number };

    // The columns the list windows sort by, table by table; each has its index (Indexes).
    struct SortColumn {
        const char *table;
        const char *column;
        Order order;
        int prefixLength;   // an identifier's letters ("C-": 2)
    };
    static const std::vector<SortColumn> &SortColumns();
    // The statements that make the indexes of SortColumns (a schema step runs them).
    static QStringList Indexes(const class Dialect &dialect);
    // Their names.
    static QStringList IndexNames();

    // One row: the fields asked for (the key first), and where it stands in the order.
    struct Row {
        QVector<QVariant> values;
        QVariantList place;
    };

    // fields: the columns read, the table's key first.
    ListPages(const StoreLocation &where, const QString &table, const QStringList &fields);
    ~ListPages();
    ListPages(const ListPages &) = delete;
    ListPages &operator=(const ListPages &) = delete;

    bool IsOpen() const;
    // Why the last call failed (empty when it did not).
    QString LastError() const { return m_error; }
    // The connection could not be reached (a server gone).
    bool Unreachable() const { return m_unreachable; }
    QStringList Fields() const { return m_fields; }

    // Orders by the field (its index in Fields), descending or not; false when the store
    // cannot order by it (the order stays as it was).
    bool SetOrder(int field, bool descending);
    int OrderField() const { return m_orderField; }
    bool Descending() const { return m_descending; }

    std::optional<qint64> Count();
    // Up to limit rows after the one at place (empty place: from the first), in order.
    bool After(const QVariantList &place, int limit, QVector<Row> *rows);
    // Up to limit rows before the one at place, in order (the nearest last).
    bool Before(const QVariantList &place, int limit, QVector<Row> *rows);
    // Up to limit rows from the offset-th (0: the first); count, when known, lets a place
    // near the end be counted from the end.
    bool At(qint64 offset, int limit, qint64 count, QVector<Row> *rows);
    // The row with the key; nullopt when there is none (or the store failed: LastError).
    std::optional<Row> Find(const QString &key);
    // How many rows come before the place in the order.
    std::optional<qint64> PositionOf(const QVariantList &place);
    // The first row at or after place (empty: from the first) whose key starts with the
    // text, ignoring case.
    std::optional<Row> FirstStartingWith(const QString &text, const QVariantList &place);
    // Every row in order, a page at a time, all of one state of the store; each stops
    // when it returns false. False when the store failed or a page said stop.
    bool ForEach(const std::function<bool(const QVector<Row> &)> &page, int pageRows = 2000);

private:
    QString selectSql() const;
    QString orderSql(bool reversed) const;
    QString placeSql() const;
    QString beyondSql(bool after, bool inclusive) const;
    QVariantList beyondValues(const QVariantList &place) const;
    bool read(const QString &sql, const QVariantList &values, QVector<Row> *rows);
    bool fail(const QSqlQuery &q);
    QSqlQuery &prepared(const QString &sql, bool *ok);

    std::unique_ptr<StoreConnection> m_connection;
    QString m_table;
    QStringList m_fields;
    QVector<int> m_kinds;        // Schema::Kind of each field
    QStringList m_terms;         // the order's terms (the identifier's last)
    int m_orderField = 0;
    bool m_descending = false;
    QString m_error;
    bool m_unreachable = false;
    std::vector<std::pair<QString, std::unique_ptr<QSqlQuery>>> m_statements;
};
