/*
 * Holds a query's rows in memory with a cursor that moves forward or back to the first row. Fields
 * are read from the current row, by column name or by position. Without a current row they read as
 * an invalid QVariant, so callers loop from MoveFirst until IsEOF.
 */
#include "store/RecordSet.h"

RecordSet::RecordSet(QStringList columns, QVector<QVector<QVariant>> rows)
    : m_columns(std::move(columns)), m_rows(std::move(rows)), m_open(true)
{
}

bool RecordSet::IsBOF() const
{
    return !m_open || m_rows.isEmpty() || m_pos < 0;
}

bool RecordSet::IsEOF() const
{
    return !m_open || m_rows.isEmpty() || m_pos >= m_rows.size();
}

void RecordSet::MoveFirst()
{
    m_pos = 0;
}

// Stops one past the last row, so further calls leave IsEOF true.
void RecordSet::MoveNext()
{
    if (m_pos < m_rows.size())
        ++m_pos;
}

// The place found for a name, or -1 for none, is remembered, so a loop over many rows searches the
// columns once for each name. This const method therefore writes to m_places.
int RecordSet::ColumnIndex(const QString &column) const
{
    const auto known = m_places.constFind(Name{column});
    if (known != m_places.cend())
        return *known;
    int place = -1;
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).compare(column, Qt::CaseInsensitive) == 0) {
            place = i;
            break;
        }
    }
    m_places.insert(Name{column}, place);
    return place;
}

bool RecordSet::HasColumn(const QString &column) const
{
    return ColumnIndex(column) >= 0;
}

QVariant RecordSet::Field(const QString &column) const
{
    if (IsBOF() || IsEOF())
        return {};
    return Field(ColumnIndex(column));
}

QVariant RecordSet::Field(int column) const
{
    if (column < 0 || IsBOF() || IsEOF())
        return {};
    const QVector<QVariant> &row = m_rows.at(m_pos);
    // A row may be shorter than the column list; the missing fields read as an invalid QVariant.
    return column < row.size() ? row.at(column) : QVariant();
}

void RecordSet::Close()
{
    m_open = false;
    m_rows.clear();
    m_columns.clear();
    // The remembered places belong to the columns just cleared and have to go with them.
    m_places.clear();
    m_pos = 0;
}
