/*
 * Packs rows of QVariants into large byte blocks and unpacks them on request. A row is its value
 * count followed by the values, each a tag byte and its content; Append builds it in a scratch
 * buffer, copies it into a block and notes where it starts. Reading goes to that start and walks
 * forward, since single values have no index. Put, Skip and Take must agree on the bytes behind
 * every tag, so a new tag has to be handled in all three.
 */
#include "reports/PackedRows.h"

#include <QDataStream>
#include <QDate>
#include <QIODevice>

#include <cstring>

namespace Reports {

namespace {

enum Tag : char { NullTag, TextTag, LongTag, IntTag, RealTag, DateTag, BytesTag, OtherTag };

// Rows go into blocks of this size, a row that is larger into a block of its own.
constexpr qsizetype BlockSize = 1 << 20;

// Writes seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes
// 0xAC 0x02. Zero still takes one byte.
void PutCount(QByteArray &out, quint64 n)
{
    do {
        char byte = char(n & 0x7f);
        n >>= 7;
        if (n)
            byte |= char(0x80);
        out.append(byte);
    } while (n);
}

// Reads what PutCount wrote and leaves p just behind it: 0xAC 0x02 gives 44 + (2 << 7) = 300.
quint64 TakeCount(const char *&p)
{
    quint64 n = 0;
    int shift = 0;
    for (;;) {
        const auto byte = quint8(*p++);
        n |= quint64(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return n;
        shift += 7;
    }
}

template <typename T>
void PutFixed(QByteArray &out, T value)
{
    char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    out.append(bytes, sizeof(T));
}

template <typename T>
T TakeFixed(const char *&p)
{
    T value;
    // Copied bytewise because a value can start at any offset in a block, not only at an aligned
    // one.
    std::memcpy(&value, p, sizeof(T));
    p += sizeof(T);
    return value;
}

void PutSized(QByteArray &out, Tag tag, const QByteArray &bytes)
{
    out.append(char(tag));
    PutCount(out, quint64(bytes.size()));
    out.append(bytes);
}

void Put(QByteArray &out, const QVariant &value)
{
    // The type's id is kept, so Take can return a null of the same type.
    if (value.isNull()) {
        out.append(char(NullTag));
        PutCount(out, quint64(value.metaType().id()));
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QString:
        PutSized(out, TextTag, value.toString().toUtf8());
        return;
    case QMetaType::LongLong:
        out.append(char(LongTag));
        PutFixed(out, value.toLongLong());
        return;
    case QMetaType::Int:
        out.append(char(IntTag));
        // Fixed at four bytes, which is what Skip steps over; the other fixed values take eight.
        PutFixed(out, qint32(value.toInt()));
        return;
    case QMetaType::Double:
        out.append(char(RealTag));
        PutFixed(out, value.toDouble());
        return;
    case QMetaType::QDate:
        out.append(char(DateTag));
        PutFixed(out, value.toDate().toJulianDay());
        return;
    case QMetaType::QByteArray:
        PutSized(out, BytesTag, value.toByteArray());
        return;
    // Streamed into its own buffer first, because the length has to stand before the bytes for
    // Skip to pass them.
    default: {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        stream << value;
        PutSized(out, OtherTag, bytes);
        return;
    }
    }
}

void Skip(const char *&p)
{
    switch (Tag(*p++)) {
    case NullTag:
        TakeCount(p);
        return;
    case LongTag:
    case RealTag:
    case DateTag:
        p += 8;
        return;
    case IntTag:
        p += 4;
        return;
    default:
        // TakeCount moves p past the length first, then the length is added; C++17 evaluates the
        // right side of += first.
        p += TakeCount(p);
        return;
    }
}

QVariant Take(const char *&p)
{
    switch (Tag(*p++)) {
    case NullTag:
        return QVariant(QMetaType(int(TakeCount(p))));
    case TextTag: {
        const auto size = qsizetype(TakeCount(p));
        const QString text = QString::fromUtf8(p, size);
        p += size;
        return text;
    }
    case LongTag:
        return TakeFixed<qlonglong>(p);
    case IntTag:
        return int(TakeFixed<qint32>(p));
    case RealTag:
        return TakeFixed<double>(p);
    case DateTag:
        return QDate::fromJulianDay(TakeFixed<qint64>(p));
    case BytesTag: {
        const auto size = qsizetype(TakeCount(p));
        const QByteArray bytes(p, size);
        p += size;
        return bytes;
    }
    case OtherTag: {
        const auto size = qsizetype(TakeCount(p));
        QVariant value;
        // Reads straight from the block without copying; the block outlives the stream.
        QDataStream stream(QByteArray::fromRawData(p, size));
        stream >> value;
        p += size;
        return value;
    }
    }
    return QVariant();
}

} // namespace

void PackedRows::Append(const QVector<QVariant> &row)
{
    m_scratch.clear();
    PutCount(m_scratch, quint64(row.size()));
    for (const QVariant &value : row)
        Put(m_scratch, value);
    // A row is never split, and a block is not filled past its reserved capacity, so it need not
    // be reallocated. A larger row gets a block reserved at its own size.
    if (m_blocks.empty() || m_blocks.back().size() + m_scratch.size() > m_blocks.back().capacity()) {
        m_blocks.emplace_back();
        m_blocks.back().reserve(qMax(BlockSize, m_scratch.size()));
    }
    QByteArray &block = m_blocks.back();
    // Noted before the bytes are added, while the block's size is still the row's offset: block 2,
    // offset 100 is stored as 2 << 32 | 100.
    m_starts.append(qint64(m_blocks.size() - 1) << 32 | block.size());
    block.append(m_scratch);
}

// Does not check the row number; At and Row do that before calling.
const char *PackedRows::rowData(int row) const
{
    const qint64 start = m_starts[row];
    return m_blocks[size_t(start >> 32)].constData() + (start & 0xffffffff);
}

QVariant PackedRows::At(int row, int column) const
{
    if (row < 0 || row >= Count() || column < 0)
        return QVariant();
    const char *p = rowData(row);
    if (quint64(column) >= TakeCount(p))
        return QVariant();
    // Each call passes over all earlier columns, so Row is the cheaper way to read a whole row.
    for (int c = 0; c < column; ++c)
        Skip(p);
    return Take(p);
}

QVector<QVariant> PackedRows::Row(int row) const
{
    QVector<QVariant> values;
    if (row < 0 || row >= Count())
        return values;
    const char *p = rowData(row);
    const auto count = qsizetype(TakeCount(p));
    values.reserve(count);
    for (qsizetype c = 0; c < count; ++c)
        values.append(Take(p));
    return values;
}

} // namespace Reports
