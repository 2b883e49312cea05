#include "app/conventions/KeyedListModel.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QDate>
#include <QLocale>

#include <algorithm>
#include <optional>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "format/Format.h"

namespace {

const QString DefaultAmountPattern = QStringLiteral("##,##0.#0");

bool IsNumberType(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// The amount a cell holds: its number, or its text read as an amount, where an amount in
// parentheses is a negative one.
std::optional<double> AmountOf(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    if (IsNumberType(value))
        return value.toDouble();
    QString text = value.toString().trimmed();
    bool negative = false;
    if (text.size() > 2 && text.startsWith(u'(') && text.endsWith(u')')) {
        negative = true;
        text = text.mid(1, text.size() - 2).trimmed();
    }
    const std::optional<double> number = Format::ReadNumber(text);
    if (!number)
        return std::nullopt;
    return negative ? -*number : *number;
}

std::optional<qint64> DayOf(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    QDate date;
    if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
        date = value.toDate();
    else
        date = Format::ReadDate(value.toString()).value_or(QDate());
    if (!date.isValid())
        return std::nullopt;
    return date.toJulianDay();
}

// An ordered value; cells without one come first.
template <typename T>
struct Ordered {
    std::optional<T> value;
    int compare(const Ordered &other) const
    {
        if (!value || !other.value)
            return int(value.has_value()) - int(other.value.has_value());
        return *value < *other.value ? -1 : (*other.value < *value ? 1 : 0);
    }
};

// An identifier split into its letters and its number: "C-10" is "C-" and 10. Digits are
// compared as digit strings, so that no number is too long.
struct IdentifierKey {
    QString text;
    QStringView letters;
    QStringView digits;     // without leading zeros

    explicit IdentifierKey(QString whole) : text(std::move(whole))
    {
        qsizetype end = text.size();
        qsizetype start = end;
        while (start > 0 && text.at(start - 1).isDigit())
            --start;
        letters = QStringView(text).left(start);
        qsizetype first = start;
        while (first < end - 1 && text.at(first) == u'0')
            ++first;
        digits = QStringView(text).mid(first, end - first);
    }

    int compare(const IdentifierKey &other) const
    {
        if (const int byLetters = letters.compare(other.letters, Qt::CaseInsensitive))
            return byLetters;
        // No number comes before any number.
        if (digits.isEmpty() != other.digits.isEmpty())
            return digits.isEmpty() ? -1 : 1;
        if (digits.size() != other.digits.size())
            return digits.size() < other.digits.size() ? -1 : 1;
        if (const int byNumber = digits.compare(other.digits))
            return byNumber;
        return text.compare(other.text);
    }
};

// A text's place among the distinct texts of a column, whose collation keys are made once
// each: a customer's name on a thousand invoices is one key.
struct TextKey {
    const std::vector<QCollatorSortKey> *distinct;
    size_t index;
    int compare(const TextKey &other) const
    {
        return index == other.index ? 0 : (*distinct)[index].compare((*distinct)[other.index]);
    }
};

template <typename Key>
void StableSort(std::vector<int> &order, const std::vector<Key> &keys, Qt::SortOrder direction)
{
    if (direction == Qt::AscendingOrder)
        std::stable_sort(order.begin(), order.end(),
                         [&keys](int a, int b) { return keys[size_t(a)].compare(keys[size_t(b)]) < 0; });
    else
        std::stable_sort(order.begin(), order.end(),
                         [&keys](int a, int b) { return keys[size_t(b)].compare(keys[size_t(a)]) < 0; });
}

} // namespace

KeyedListModel::KeyedListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

KeyedListModel::~KeyedListModel()
{
    release();
}

void KeyedListModel::SetColumns(const QStringList &headers, const QVector<ColumnKind> &kinds)
{
    beginResetModel();
    const int width = int(headers.size());
    QVector<Column> columns(width);
    for (int i = 0; i < width; ++i) {
        columns[i].header = headers.at(i);
        columns[i].kind = kinds.value(i, ColumnKind::Text);
    }
    m_columns = std::move(columns);
    m_width = width;
    if (m_editColumn >= width)
        m_editColumn = -1;
    endResetModel();
}

KeyedListModel::ColumnKind KeyedListModel::KindOf(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).kind : ColumnKind::Text;
}

void KeyedListModel::SetColumnKind(int column, ColumnKind kind)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].kind = kind;
    if (!m_order.empty())
        emit dataChanged(index(0, column), index(int(m_order.size()) - 1, column), {Qt::DisplayRole});
}

void KeyedListModel::SetAmountPattern(int column, const QString &pattern)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].pattern = pattern;
    if (!m_order.empty())
        emit dataChanged(index(0, column), index(int(m_order.size()) - 1, column), {Qt::DisplayRole});
}

void KeyedListModel::SetCellAlignment(int column, Qt::Alignment alignment)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].cellAlignment = QVariant::fromValue(int(alignment));
    if (!m_order.empty())
        emit dataChanged(index(0, column), index(int(m_order.size()) - 1, column), {Qt::TextAlignmentRole});
}

void KeyedListModel::SetHeaderAlignment(int column, Qt::Alignment alignment)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].headerAlignment = QVariant::fromValue(int(alignment));
    emit headerDataChanged(Qt::Horizontal, column, column);
}

bool KeyedListModel::indexKey(const QString &key, int handle)
{
    // One look-up: a key met for the first time gets a slot holding 0.
    int &slot = m_handles[Key{key}];
    if (slot != 0)
        return false;
    slot = handle + 1;
    return true;
}

bool KeyedListModel::AddRow(const QString &key, const QVector<QVariant> &values)
{
    const int handle = int(m_keys.size());
    if (!indexKey(key, handle))
        return false;
    m_keys.append(key);
    if (m_fieldOf.isEmpty()) {
        m_rows.append(values.mid(0, m_width));
    } else {
        // Placed as the records' fields are.
        QVector<QVariant> row(*std::max_element(m_fieldOf.cbegin(), m_fieldOf.cend()) + 1);
        for (int column = 0; column < m_fieldOf.size() && column < values.size(); ++column) {
            if (m_fieldOf[column] >= 0)
                row[m_fieldOf[column]] = values.at(column);
        }
        m_rows.append(std::move(row));
    }
    if (m_batches == 0)
        publish();
    return true;
}

int KeyedListModel::SetRecords(const QVector<QVector<QVariant>> &records, const QVector<int> &fieldOf, int keyField)
{
    Clear();
    m_keys.reserve(records.size());
    m_handles.reserve(records.size());
    qsizetype taken = 0;
    for (; taken < records.size(); ++taken) {
        const QVector<QVariant> &record = records.at(taken);
        const QString key = keyField >= 0 && keyField < record.size() ? record.at(keyField).toString() : QString();
        if (!indexKey(key, int(taken)))
            break;
        m_keys.append(key);
    }
    // Shared with the record set, not copied (unless only some are taken).
    m_rows = taken == records.size() ? records : records.mid(0, taken);
    m_fieldOf = fieldOf;
    m_fieldOf.resize(m_width, -1);
    if (m_batches == 0)
        publish();
    return int(taken);
}

void KeyedListModel::publish()
{
    const int shown = int(m_order.size());
    const int held = int(m_keys.size());
    if (held == shown)
        return;
    beginInsertRows(QModelIndex(), shown, held - 1);
    m_order.reserve(size_t(held));
    m_position.reserve(size_t(held));
    for (int handle = shown; handle < held; ++handle) {
        m_position.push_back(int(m_order.size()));
        m_order.push_back(handle);
    }
    endInsertRows();
}

void KeyedListModel::BeginBatch()
{
    ++m_batches;
}

void KeyedListModel::EndBatch()
{
    if (m_batches > 0 && --m_batches == 0)
        publish();
}

void KeyedListModel::Clear()
{
    beginResetModel();
    release();
    endResetModel();
}

void KeyedListModel::release()
{
    const qsizetype held = m_keys.size();
    m_keys = {};
    m_rows = {};
    m_fieldOf.clear();
    m_handles = {};
    m_order = {};
    m_position = {};
    m_checked = {};
#ifdef __GLIBC__
    // The rows' many small blocks stay with the process when freed; the free pages
    // among them go back to the system here, so a large list leaves no large process
    // behind it once closed.
    if (held >= 10000)
        malloc_trim(0);
#else
    Q_UNUSED(held);
#endif
}

void KeyedListModel::SetCheckable(bool checkable)
{
    if (checkable == m_checkable)
        return;
    beginResetModel();
    m_checkable = checkable;
    endResetModel();
}

KeyedListModel::CheckState KeyedListModel::checkState(int handle) const
{
    if (!m_checkable || handle < 0 || size_t(handle) >= m_checked.size())
        return CheckState::Unchecked;
    return CheckState(m_checked[size_t(handle)]);
}

void KeyedListModel::storeCheckState(int handle, CheckState state)
{
    if (m_checked.size() <= size_t(handle))
        m_checked.resize(size_t(m_keys.size()), 0);
    m_checked[size_t(handle)] = char(state);
    // A row held in an open batch is not shown yet.
    if (const int position = PositionOf(handle); position >= 0)
        emit dataChanged(index(position, 0), index(position, 0), {Qt::CheckStateRole});
}

bool KeyedListModel::IsChecked(int handle) const
{
    return checkState(handle) == CheckState::Checked;
}

bool KeyedListModel::IsCheckLocked(int handle) const
{
    return checkState(handle) == CheckState::Locked;
}

bool KeyedListModel::SetCheckLocked(int handle, bool locked)
{
    if (!m_checkable || handle < 0 || handle >= m_keys.size())
        return false;
    if (IsCheckLocked(handle) == locked)
        return true;
    const bool wasChecked = IsChecked(handle);
    storeCheckState(handle, locked ? CheckState::Locked : CheckState::Unchecked);
    if (wasChecked)
        emit CheckChanged(handle, false);
    return true;
}

bool KeyedListModel::SetChecked(int handle, bool checked)
{
    if (!m_checkable || handle < 0 || handle >= m_keys.size())
        return false;
    if (IsChecked(handle) == checked)
        return true;
    if (IsCheckLocked(handle))
        return false;
    storeCheckState(handle, checked ? CheckState::Checked : CheckState::Unchecked);
    emit CheckChanged(handle, checked);
    return true;
}

void KeyedListModel::SetEditableColumn(int column)
{
    m_editColumn = column >= 0 && column < m_width ? column : -1;
}

bool KeyedListModel::SetValue(int handle, int column, const QVariant &value)
{
    if (handle < 0 || handle >= m_rows.size() || column < 0 || column >= m_width)
        return false;
    if (!m_fieldOf.isEmpty() && m_fieldOf.at(column) < 0) {
        // A column shown without a field gets one past every row's fields.
        qsizetype field = *std::max_element(m_fieldOf.cbegin(), m_fieldOf.cend()) + 1;
        for (const QVector<QVariant> &row : std::as_const(m_rows))
            field = std::max(field, row.size());
        m_fieldOf[column] = int(field);
    }
    const int field = m_fieldOf.isEmpty() ? column : m_fieldOf.at(column);
    QVector<QVariant> &row = m_rows[handle];
    if (row.size() <= field)
        row.resize(field + 1);
    row[field] = value;
    if (const int position = PositionOf(handle); position >= 0)
        emit dataChanged(index(position, column), index(position, column), {Qt::DisplayRole, Qt::EditRole});
    return true;
}

int KeyedListModel::HandleAt(int position) const
{
    return position >= 0 && size_t(position) < m_order.size() ? m_order[size_t(position)] : -1;
}

int KeyedListModel::PositionOf(int handle) const
{
    return handle >= 0 && size_t(handle) < m_position.size() ? m_position[size_t(handle)] : -1;
}

QString KeyedListModel::KeyOf(int handle) const
{
    return handle >= 0 && handle < m_keys.size() ? m_keys.at(handle) : QString();
}

const QVariant &KeyedListModel::value(int handle, int column) const
{
    static const QVariant none;
    if (handle < 0 || handle >= m_rows.size() || column < 0 || column >= m_width)
        return none;
    const QVector<QVariant> &row = m_rows.at(handle);
    const int field = m_fieldOf.isEmpty() ? column : m_fieldOf.at(column);
    return field >= 0 && field < row.size() ? row.at(field) : none;
}

QString KeyedListModel::textOf(const QVariant &value, const Column &column) const
{
    if (value.isNull())
        return QString();
    switch (column.kind) {
    case ColumnKind::Amount:
        if (IsNumberType(value))
            return Format::Number(value.toDouble(), column.pattern.isEmpty() ? DefaultAmountPattern : column.pattern);
        break;
    case ColumnKind::Date:
        if (value.typeId() == QMetaType::QDate) {
            const QDate date = value.toDate();
            return date.isValid() ? Format::ShortDate(date) : QString();
        }
        break;
    case ColumnKind::Text:
    case ColumnKind::Identifier:
        break;
    }
    return value.toString();
}

QString KeyedListModel::Text(int handle, int column) const
{
    if (column < 0 || column >= m_width)
        return QString();
    return textOf(value(handle, column), m_columns.at(column));
}

QVariant KeyedListModel::Value(int handle, int column) const
{
    if (column < 0 || column >= m_width)
        return QVariant();
    return value(handle, column);
}

int KeyedListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_order.size());
}

int KeyedListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_width;
}

QVariant KeyedListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= m_width || size_t(index.row()) >= m_order.size())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return Text(m_order[size_t(index.row())], index.column());
    case Qt::EditRole:
        return index.column() == m_editColumn ? Text(m_order[size_t(index.row())], index.column()) : QVariant();
    case Qt::TextAlignmentRole:
        return m_columns.at(index.column()).cellAlignment;
    case Qt::CheckStateRole:
        // A locked row has no box to tick.
        if (m_checkable && index.column() == 0 && !IsCheckLocked(m_order[size_t(index.row())]))
            return int(IsChecked(m_order[size_t(index.row())]) ? Qt::Checked : Qt::Unchecked);
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant KeyedListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return m_columns.at(section).header;
    case Qt::TextAlignmentRole:
        return m_columns.at(section).headerAlignment;
    default:
        return QVariant();
    }
}

Qt::ItemFlags KeyedListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (!index.isValid())
        return flags;
    if (m_checkable && index.column() == 0 && !IsCheckLocked(m_order[size_t(index.row())]))
        flags |= Qt::ItemIsUserCheckable;
    if (index.column() == m_editColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool KeyedListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || size_t(index.row()) >= m_order.size())
        return false;
    const int handle = m_order[size_t(index.row())];
    if (role == Qt::CheckStateRole && m_checkable && index.column() == 0)
        return SetChecked(handle, value.toInt() == int(Qt::Checked));
    if (role == Qt::EditRole && index.column() == m_editColumn && m_editColumn >= 0) {
        const QString text = value.toString();
        if (text == Text(handle, index.column()))
            return true;
        SetValue(handle, index.column(), text);
        emit CellEdited(handle, index.column(), text);
        return true;
    }
    return false;
}

void KeyedListModel::sort(int column, Qt::SortOrder direction)
{
    if (column < 0 || column >= m_width || m_order.size() < 2)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);

    // Each row's key is made once, then the rows are ordered by their keys.
    std::vector<int> order = m_order;
    const size_t held = size_t(m_keys.size());
    switch (m_columns.at(column).kind) {
    case ColumnKind::Amount: {
        std::vector<Ordered<double>> keys(held);
        for (int handle : order)
            keys[size_t(handle)].value = AmountOf(value(handle, column));
        StableSort(order, keys, direction);
        break;
    }
    case ColumnKind::Date: {
        std::vector<Ordered<qint64>> keys(held);
        for (int handle : order)
            keys[size_t(handle)].value = DayOf(value(handle, column));
        StableSort(order, keys, direction);
        break;
    }
    case ColumnKind::Identifier: {
        std::vector<IdentifierKey> keys;
        keys.reserve(held);
        for (size_t handle = 0; handle < held; ++handle)
            keys.emplace_back(Text(int(handle), column));
        StableSort(order, keys, direction);
        break;
    }
    case ColumnKind::Text: {
        QCollator collator{QLocale()};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::vector<QCollatorSortKey> distinct;
        QHash<Key, size_t> seen;
        std::vector<TextKey> keys(held, TextKey{&distinct, 0});
        for (int handle : order) {
            const QString text = Text(handle, column);
            size_t &slot = seen[Key{text}];
            if (slot == 0) {
                distinct.push_back(collator.sortKey(text));
                slot = distinct.size();
            }
            keys[size_t(handle)].index = slot - 1;
        }
        StableSort(order, keys, direction);
        break;
    }
    }

    // The current row and the selection stay on their rows.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> handles;
    handles.reserve(size_t(before.size()));
    for (const QModelIndex &old : before)
        handles.push_back(HandleAt(old.row()));
    m_order = std::move(order);
    for (size_t position = 0; position < m_order.size(); ++position)
        m_position[size_t(m_order[position])] = int(position);
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        after << index(PositionOf(handles[size_t(i)]), before.at(i).column());
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}
