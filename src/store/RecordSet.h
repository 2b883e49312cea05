#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <initializer_list>

#include "store/StoreResult.h"

// A snapshot of rows, independent of any connection once returned. The cursor starts
// on the first row; with no rows it is before the first and past the last at once.
class RecordSet
{
public:
    RecordSet() = default;
    RecordSet(QStringList columns, QVector<QVector<QVariant>> rows);

    bool IsOpen() const { return m_open; }
    bool IsBOF() const;           // before the first row (or no rows, or closed)
    bool IsEOF() const;           // past the last row (or no rows, or closed)
    void MoveFirst();
    void MoveNext();
    int RowCount() const { return m_open ? int(m_rows.size()) : 0; }

    // The position of a column by its name (case-insensitive); -1 when there is none.
    // Looked up once, it reads a field of every row without searching the names again;
    // a name asked for again is found at once.
    int ColumnIndex(const QString &column) const;
    // The field of the current row by column name (case-insensitive) or position. A null
    // field, an unknown column, or no current row give a null QVariant.
    QVariant Field(const QString &column) const;
    QVariant Field(int column) const;
    bool IsNull(const QString &column) const { return Field(column).isNull(); }
    bool HasColumn(const QString &column) const;
    QString Text(const QString &column) const { return Field(column).toString(); }

    const QStringList &Columns() const { return m_columns; }
    // Every row, fields in the order of Columns(); shared, not copied, by whoever keeps them.
    const QVector<QVector<QVariant>> &Rows() const { return m_rows; }
    void Close();

    // Why a read handed out no rows at all: done for a read that found none (or any rows),
    // else the kind and reason of the failure, so that "none found" is never said of a
    // read that failed.
    const StoreResult &Outcome() const { return m_outcome; }
    static RecordSet Failed(StoreResult why)
    {
        RecordSet closed;
        closed.m_outcome = std::move(why);
        return closed;
    }

private:
    // A name as asked for. Hashed without the process's random seed: the names are the
    // program's own, and the unseeded hash is several times faster than the search.
    struct Name {
        QString text;
        friend bool operator==(const Name &a, const Name &b) noexcept { return a.text == b.text; }
        friend size_t qHash(const Name &name, size_t) noexcept { return qHash(name.text, size_t(0)); }
    };

    QStringList m_columns;
    QVector<QVector<QVariant>> m_rows;
    int m_pos = 0;
    bool m_open = false;
    StoreResult m_outcome;
    // Names already asked for and their positions: row builders ask for the same names on
    // every row.
    mutable QHash<Name, int> m_places;
};

// The outcome of the first of several reads that was not read: its failure, or the database
// not being open for a read never made; done when every one was read.
inline StoreResult FirstFailure(std::initializer_list<const RecordSet *> reads)
{
    for (const RecordSet *read : reads) {
        if (!read->IsOpen())
            return read->Outcome() ? StoreResult::NotOpen() : read->Outcome();
    }
    return {};
}
