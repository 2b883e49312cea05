#pragma once

#include <QByteArray>
#include <QVariant>
#include <QVector>

#include <vector>

namespace Reports {

// The rows of a record set, packed: each row's values one after another in blocks of
// bytes, texts as UTF-8. A report of many thousand rows then holds them in a small part
// of the memory that separate QVariants take, and a value is unpacked only when read.
// Nulls, texts, whole numbers, reals, dates, date-times and byte arrays keep their
// types; any other value keeps its type through QVariant's own stream format.
class PackedRows
{
public:
    void Append(const QVector<QVariant> &row);
    int Count() const { return int(m_starts.size()); }
    // The value in a column of a row; a null QVariant for a column the row does not have.
    QVariant At(int row, int column) const;
    // The values of a row, in the columns' order.
    QVector<QVariant> Row(int row) const;

private:
    const char *rowData(int row) const;

    std::vector<QByteArray> m_blocks;
    QVector<qint64> m_starts;          // by row: the block in the high bits, the offset in the low
    QByteArray m_scratch;
};

} // namespace Reports
