/*
 * Serves table views with rows known by key, either held in memory or read page by page from a
 * store. Each key gets an integer handle that lasts until the model is emptied and indexes keys,
 * rows and check states. Separate tables tie handles to shown positions, so a sort moves positions
 * and leaves handles alone. Rows in memory become visible through publish, at once or when the
 * outermost batch ends. With a store, reads go through HandleAt to a small page cache, and typed
 * values are kept beside it. SetColumns comes before SetRecords or SetPages, which size the field
 * map to the column count.
 */
#include "app/conventions/KeyedListModel.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QDate>
#include <QLocale>

#include <algorithm>
#include <limits>
#include <optional>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "format/Format.h"
#include "store/ListPages.h"

namespace {

// Used for an amount column whose own pattern is empty.
const QString DefaultAmountPattern = QStringLiteral("##,##0.#0");

// A paged list reads this many rows at a time and holds this many pages: a screen or
// two around what is shown, whatever the size of the table.
constexpr int kPageRows = 128;
// 24 pages of 128 rows keep at most 3072 rows in the page cache; rows read singly by key come on
// top of that.
constexpr size_t kPagesHeld = 24;

// Goes by the type held, not by whether the value could be converted: a string of digits is not a
// number here, so an amount column shows it as written.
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
    // The length test leaves a bare "()" as it is. "( 12 )" loses its parentheses, is trimmed to
    // "12", and the number read is negated.
    if (text.size() > 2 && text.startsWith(u'(') && text.endsWith(u')')) {
        negative = true;
        text = text.mid(1, text.size() - 2).trimmed();
    }
    const std::optional<double> number = Format::ReadNumber(text);
    if (!number)
        return std::nullopt;
    return negative ? -*number : *number;
}

// The Julian day number, so that dates compare as plain integers. A date with a time counts by its
// day alone, and text that cannot be read as a date has no day.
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
    // Left empty when the cell could not be read as an amount or a day; the row still takes part
    // in the sort.
    std::optional<T> value;
    int compare(const Ordered &other) const
    {
        // A missing value against a present one gives 0 - 1 = -1, so it sorts first. Two missing
        // ones give 0 and keep their present order.
        if (!value || !other.value)
            return int(value.has_value()) - int(other.value.has_value());
        return *value < *other.value ? -1 : (*other.value < *value ? 1 : 0);
    }
};

// An identifier split into its letters and its number: "C-10" is "C-" and 10. Digits are
// compared as digit strings, so that no number is too long.
struct IdentifierKey {
    QString text;
    // Both views point into text, which must therefore not be changed after construction. Moving
    // or copying the key keeps them valid, as QString shares its characters instead of moving
    // them.
    QStringView letters;
    QStringView digits;     // without leading zeros

    explicit IdentifierKey(QString whole) : text(std::move(whole))
    {
        // The number is the run of digits at the very end. "C-0010" gives "C-" and "10"; "10-C" is
        // all letters and has no number.
        qsizetype end = text.size();
        qsizetype start = end;
        while (start > 0 && text.at(start - 1).isDigit())
            --start;
        letters = QStringView(text).left(start);
        qsizetype first = start;
        // Stops before the last digit so that "C-000" keeps "0" and still counts as having a
        // number.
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
        // Without leading zeros the longer digit string is the larger number, so 9 comes before
        // 10. Only strings of equal length need comparing digit by digit.
        if (digits.size() != other.digits.size())
            return digits.size() < other.digits.size() ? -1 : 1;
        if (const int byNumber = digits.compare(other.digits))
            return byNumber;
        // Identifiers equal so far, such as "C-10" and "C-010" or "c-10", are told apart by their
        // whole text, which gives them a fixed order.
        return text.compare(other.text);
    }
};

// A text's place among the distinct texts of a column, whose collation keys are made once
// each: a customer's name on a thousand invoices is one key.
struct TextKey {
    // Points at the vector and not into its storage, so keys may be made while the vector is still
    // growing. The vector must outlive the sort.
    const std::vector<QCollatorSortKey> *distinct;
    size_t index;
    int compare(const TextKey &other) const
    {
        return index == other.index ? 0 : (*distinct)[index].compare((*distinct)[other.index]);
    }
};

// Keys are indexed by handle, not by place in the order, so there must be one for every handle
// that order names. Descending swaps the operands instead of reversing the result, so rows with
// equal keys keep their present order in both directions.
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

// Columns are built anew, so patterns and alignments set earlier are gone and have to be set again
// afterwards. Rows already held are kept.
void KeyedListModel::SetColumns(const QStringList &headers, const QVector<ColumnKind> &kinds)
{
    beginResetModel();
    const int width = int(headers.size());
    QVector<Column> columns(width);
    for (int i = 0; i < width; ++i) {
        columns[i].header = headers.at(i);
        // A kinds list shorter than the headers leaves the remaining columns as text.
        columns[i].kind = kinds.value(i, ColumnKind::Text);
    }
    m_columns = std::move(columns);
    m_width = width;
    // An editable column beyond the new width would name a column that no longer exists.
    if (m_editColumn >= width)
        m_editColumn = -1;
    endResetModel();
}

KeyedListModel::ColumnKind KeyedListModel::KindOf(int column) const
{
    return column >= 0 && column < m_columns.size() ? m_columns.at(column).kind : ColumnKind::Text;
}

// Changes how cells are written and how the next sort compares them; the present order of the rows
// stays.
void KeyedListModel::SetColumnKind(int column, ColumnKind kind)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].kind = kind;
    // With no rows there is no valid last index to name in the signal.
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::DisplayRole});
}

void KeyedListModel::SetAmountPattern(int column, const QString &pattern)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].pattern = pattern;
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::DisplayRole});
}

void KeyedListModel::SetCellAlignment(int column, Qt::Alignment alignment)
{
    if (column < 0 || column >= m_columns.size())
        return;
    // Kept as a ready QVariant because data hands it out as it is. Until it is set the variant is
    // invalid, and the view uses its own alignment.
    m_columns[column].cellAlignment = QVariant::fromValue(int(alignment));
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::TextAlignmentRole});
}

void KeyedListModel::SetHeaderAlignment(int column, Qt::Alignment alignment)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].headerAlignment = QVariant::fromValue(int(alignment));
    emit headerDataChanged(Qt::Horizontal, column, column);
}

// Records a new key under the given handle, or returns false and changes nothing when the key is
// already held. The caller must then append the key at that same handle.
bool KeyedListModel::indexKey(const QString &key, int handle)
{
    // One look-up: a key met for the first time gets a slot holding 0.
    int &slot = m_handles[Key{key}];
    if (slot != 0)
        return false;
    // Stored one higher than the handle, so that handle 0 is stored as 1 and 0 can mean a new key.
    // Every look-up subtracts the 1 again.
    slot = handle + 1;
    return true;
}

bool KeyedListModel::AddRow(const QString &key, const QVector<QVariant> &values)
{
    // A paged list shows the store's rows only.
    if (m_pages)
        return false;
    // Handles are given out in order of arrival, so a handle is also the index into m_keys and
    // m_rows, which must grow together.
    const int handle = int(m_keys.size());
    if (!indexKey(key, handle))
        return false;
    m_keys.append(key);
    // Without a field map the values lie in column order, and those beyond the width are cut off.
    if (m_fieldOf.isEmpty()) {
        m_rows.append(values.mid(0, m_width));
    } else {
        // Placed as the records' fields are.
        QVector<QVariant> row(*std::max_element(m_fieldOf.cbegin(), m_fieldOf.cend()) + 1);
        for (int column = 0; column < m_fieldOf.size() && column < values.size(); ++column) {
            // Values of columns that have no field are dropped.
            if (m_fieldOf[column] >= 0)
                row[m_fieldOf[column]] = values.at(column);
        }
        m_rows.append(std::move(row));
    }
    if (m_batches == 0)
        publish();
    return true;
}

// Replaces all rows with the given records and returns how many were taken. It stops at the first
// record whose key has already been met: keys A, B, A, C take two records and return 2.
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
    // Columns the caller gave no field for get -1 and show empty cells.
    m_fieldOf.resize(m_width, -1);
    if (m_batches == 0)
        publish();
    return int(taken);
}

// Takes ownership of the store reader and switches the model to paged reading; a null reader just
// empties the model. Returns whether the rows could be counted. If not, the reader is kept and the
// list shows no rows.
bool KeyedListModel::SetPages(std::unique_ptr<ListPages> pages, const QVector<int> &fieldOf)
{
    beginResetModel();
    // Must come before the new reader is stored, as it resets m_pages, the count and the field
    // map.
    release();
    bool counted = false;
    if (pages) {
        const std::optional<qint64> count = pages->Count();
        counted = count.has_value();
        // Qt counts rows as int, so a larger table is cut off at the largest int.
        m_count = int(std::min<qint64>(count.value_or(0), std::numeric_limits<int>::max()));
        m_pages = std::move(pages);
        m_fieldOf = fieldOf;
        m_fieldOf.resize(m_width, -1);
    }
    endResetModel();
    return counted;
}

// Gives a key its handle in a paged list, making one on first sight. The five containers grow here
// together, and the new row is empty and at no position until the caller fills it.
int KeyedListModel::handleFor(const QString &key) const
{
    int &slot = m_handles[Key{key}];
    if (slot == 0) {
        slot = int(m_keys.size()) + 1;
        m_keys.append(key);
        m_rows.append(QVector<QVariant>());
        m_places.append(QVariantList());
        m_position.push_back(-1);
    }
    return slot - 1;
}

// Forgets what a page held but not its handles: keys, ticks and typed values stay, and an emptied
// row is read again by its key when needed. The page number comes by value, since callers pass an
// element of m_recent that is erased here.
void KeyedListModel::dropPage(int page) const
{
    const auto it = m_cache.find(page);
    if (it == m_cache.end())
        return;
    for (int handle : it->second.handles) {
        m_position[size_t(handle)] = -1;
        m_rows[handle] = QVector<QVariant>();
        m_places[handle] = QVariantList();
    }
    m_cache.erase(it);
    m_recent.erase(std::remove(m_recent.begin(), m_recent.end(), page), m_recent.end());
}

// Needed after a change of order. Places belong to the order they were read in, and one from the
// old order would send the next read or position look-up to the wrong rows.
void KeyedListModel::dropPages() const
{
    while (!m_recent.empty())
        dropPage(m_recent.back());
    // Rows read by key hold their place in the order they were read in.
    for (QVariantList &place : m_places)
        place = QVariantList();
}

// Finds the handle shown at a position, reading its page if it is not cached. Position 300 is page
// 2, slot 44, as 2 * 128 + 44 = 300. Returns -1 outside the list or where the page has no such
// row. Being const, it changes only the mutable cache.
int KeyedListModel::pagedHandleAt(int position) const
{
    if (position < 0 || position >= m_count)
        return -1;
    const int number = position / kPageRows;
    const size_t slot = size_t(position % kPageRows);
    auto it = m_cache.find(number);
    if (it != m_cache.end()) {
        // m_recent runs from the page used longest ago to the one used last, so a page in use goes
        // to the back.
        if (m_recent.back() != number) {
            m_recent.erase(std::find(m_recent.begin(), m_recent.end(), number));
            m_recent.push_back(number);
        }
        return slot < it->second.handles.size() ? it->second.handles[slot] : -1;
    }
    // Read on from a neighbouring page by its last row (or back from the next page's
    // first), else counted along the order.
    QVector<ListPages::Row> rows;
    bool read = false;
    // Only a full page ends exactly where the next begins; after a shorter one the rows read would
    // not start at this page's first position.
    if (const auto before = m_cache.find(number - 1);
        before != m_cache.end() && before->second.handles.size() == size_t(kPageRows)) {
        read = m_pages->After(m_places[before->second.handles.back()], kPageRows, &rows);
    } else if (const auto after = m_cache.find(number + 1); after != m_cache.end() && !after->second.handles.empty()) {
        // Fewer than a full page read backwards would put every row at the wrong slot, so such a
        // result is given up for a counted read.
        read = m_pages->Before(m_places[after->second.handles.front()], kPageRows, &rows) && rows.size() == kPageRows;
    }
    if (!read)
        read = m_pages->At(qint64(number) * kPageRows, kPageRows, m_count, &rows);
    // A page that could not be read is held empty, so that painting does not ask again
    // for every cell; the list is read afresh when reloaded.
    Page page;
    page.handles.reserve(size_t(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        ListPages::Row &row = rows[i];
        // The store's rows carry their key in their first value, which is what ties a row to its
        // handle across reads.
        const int handle = handleFor(row.values.value(0).toString());
        // Rows moved by another computer's changes: a row is shown at one place only.
        if (const int held = m_position[size_t(handle)]; held >= 0 && held / kPageRows != number)
            dropPage(held / kPageRows);
        // Stored after the drop above, since that drop empties this very row along with the rest
        // of its old page.
        m_rows[handle] = std::move(row.values);
        m_places[handle] = std::move(row.place);
        m_position[size_t(handle)] = number * kPageRows + i;
        page.handles.push_back(handle);
    }
    it = m_cache.emplace(number, std::move(page)).first;
    m_recent.push_back(number);
    // The page just read is at the back, so the one dropped is another and the iterator stays
    // usable for the return.
    while (m_recent.size() > kPagesHeld)
        dropPage(m_recent.front());
    return slot < it->second.handles.size() ? it->second.handles[slot] : -1;
}

// Brings back a row's values and place by its key, without giving it a position. Returns false and
// leaves the row as it was when the store gives no row.
bool KeyedListModel::reread(int handle) const
{
    const std::optional<ListPages::Row> row = m_pages->Find(m_keys.at(handle));
    if (!row)
        return false;
    m_rows[handle] = row->values;
    m_places[handle] = row->place;
    return true;
}

// A known key is answered from memory. In a paged list an unknown one is looked up in the store
// and gets a handle with no position, as its page has not been read.
int KeyedListModel::HandleOfKey(const QString &key) const
{
    const int handle = m_handles.value(Key{key}, 0) - 1;
    if (handle >= 0 || !m_pages)
        return handle;
    std::optional<ListPages::Row> row = m_pages->Find(key);
    if (!row)
        return -1;
    const int found = handleFor(key);
    m_rows[found] = std::move(row->values);
    m_places[found] = std::move(row->place);
    return found;
}

// The position if it is known already, else -1. Unlike PositionOf it does not ask the store, so
// ticking or editing a row off screen costs no page read.
int KeyedListModel::shownPosition(int handle) const
{
    if (!m_pages)
        return PositionOf(handle);
    return handle >= 0 && size_t(handle) < m_position.size() ? m_position[size_t(handle)] : -1;
}

// The value a column shows for a record the caller has read itself. A value typed into that row
// wins over the record's field, as it does in value.
QVariant KeyedListModel::PagedValue(const QString &key, const QVector<QVariant> &fields, int column) const
{
    if (column < 0 || column >= m_width)
        return QVariant();
    if (!m_edits.isEmpty()) {
        const int handle = m_handles.value(Key{key}, 0) - 1;
        // Typed values are keyed by handle * 256 + column: handle 3, column 2 is 770. Cells stay
        // apart as long as column numbers are below 256.
        const auto typed = m_edits.constFind(qint64(handle) * 256 + column);
        if (handle >= 0 && typed != m_edits.constEnd())
            return *typed;
    }
    const int field = m_fieldOf.value(column, -1);
    return field >= 0 && field < fields.size() ? fields.at(field) : QVariant();
}

// Takes a field of the record and not a column, so fields without a column can be read too. Typed
// values are not looked at.
QVariant KeyedListModel::FieldValue(int handle, int field) const
{
    if (!m_pages || handle < 0 || handle >= m_rows.size())
        return QVariant();
    if (m_rows.at(handle).isEmpty())
        reread(handle);
    return m_rows.at(handle).value(field);
}

QString KeyedListModel::TextOf(const QVariant &value, int column) const
{
    return column >= 0 && column < m_width ? textOf(value, m_columns.at(column)) : QString();
}

// Lets the store search instead of walking the rows, and returns the position found or -1. The
// search begins at from, or one row later without withFrom.
int KeyedListModel::FindStartingWith(const QString &text, int from, bool withFrom) const
{
    if (!m_pages || m_count == 0 || text.isEmpty())
        return -1;
    QVariantList place;
    const int start = withFrom ? from : from + 1;
    if (start >= 0 && start < m_count) {
        const int handle = HandleAt(start);
        if (handle >= 0)
            place = m_places[handle];
    }
    std::optional<ListPages::Row> row = m_pages->FirstStartingWith(text, place);
    // The search wraps round: when nothing follows the place, it is made once more without one. If
    // the first search had no place, a second would only repeat it.
    if (!row && !place.isEmpty())
        row = m_pages->FirstStartingWith(text, {});
    if (!row)
        return -1;
    const std::optional<qint64> position = m_pages->PositionOf(row->place);
    // A position at or past the count is refused, since views know only m_count rows until the
    // next reset.
    return position && *position < m_count ? int(*position) : -1;
}

// Shows the rows added since the last call, at the end of the list whatever its sort order. With 3
// shown and 5 held, handles 3 and 4 become rows 3 and 4.
void KeyedListModel::publish()
{
    // A paged list's rows are the store's count, not the rows it holds.
    if (m_pages)
        return;
    const int shown = int(m_order.size());
    const int held = int(m_keys.size());
    // Qt needs a last row not below the first, which an empty insertion would not have.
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

// Batches may be nested. Rows added meanwhile have handles and can be read and ticked, but have no
// position until the outermost EndBatch.
void KeyedListModel::BeginBatch()
{
    ++m_batches;
}

void KeyedListModel::EndBatch()
{
    // An EndBatch without a BeginBatch is ignored, so the count does not go below 0.
    if (m_batches > 0 && --m_batches == 0)
        publish();
}

void KeyedListModel::Clear()
{
    beginResetModel();
    release();
    endResetModel();
}

// Empties the rows, ticks, typed values and the store reader, and makes all handles void. Columns,
// the editable column, the checkable setting and an open batch remain. It emits no signal, so
// outside the destructor it must run within a model reset.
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
    m_pages.reset();
    m_count = 0;
    m_places = {};
    m_cache.clear();
    m_recent.clear();
    m_edits.clear();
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

// Ticks are not cleared: while the list is not checkable each row reads as unchecked, and
// switching back shows the earlier states again.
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
    // m_checked grows only when a state is stored, so a handle beyond its end is simply a row not
    // yet ticked or locked.
    if (!m_checkable || handle < 0 || size_t(handle) >= m_checked.size())
        return CheckState::Unchecked;
    return CheckState(m_checked[size_t(handle)]);
}

void KeyedListModel::storeCheckState(int handle, CheckState state)
{
    // Grown to all handles at once, not one by one. The callers have checked that the handle is
    // below the number of keys.
    if (m_checked.size() <= size_t(handle))
        m_checked.resize(size_t(m_keys.size()), 0);
    m_checked[size_t(handle)] = char(state);
    // A row held in an open batch (or off screen in a paged list) is not shown yet.
    if (const int position = shownPosition(handle); position >= 0)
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

// Locking takes away a tick, and unlocking leaves the row unchecked rather than bringing the tick
// back. Returns true also when nothing had to change.
bool KeyedListModel::SetCheckLocked(int handle, bool locked)
{
    if (!m_checkable || handle < 0 || handle >= m_keys.size())
        return false;
    if (IsCheckLocked(handle) == locked)
        return true;
    const bool wasChecked = IsChecked(handle);
    storeCheckState(handle, locked ? CheckState::Locked : CheckState::Unchecked);
    // Sent after the new state is stored, so that a listener asking the model sees the row
    // unticked already.
    if (wasChecked)
        emit CheckChanged(handle, false);
    return true;
}

bool KeyedListModel::SetChecked(int handle, bool checked)
{
    if (!m_checkable || handle < 0 || handle >= m_keys.size())
        return false;
    // Tested before the lock: unticking a locked row succeeds, as it is not ticked anyway, while
    // ticking it is refused.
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

// Puts a value into a cell without emitting CellEdited, which is left to edits made through
// setData. In a paged list the value stays in the model until it is emptied and is not written to
// the store.
bool KeyedListModel::SetValue(int handle, int column, const QVariant &value)
{
    if (handle < 0 || handle >= m_rows.size() || column < 0 || column >= m_width)
        return false;
    if (m_pages) {
        // Held apart from the page, which may be read again.
        m_edits.insert(qint64(handle) * 256 + column, value);
        if (const int position = shownPosition(handle); position >= 0)
            emit dataChanged(index(position, column), index(position, column), {Qt::DisplayRole, Qt::EditRole});
        return true;
    }
    if (!m_fieldOf.isEmpty() && m_fieldOf.at(column) < 0) {
        // A column shown without a field gets one past every row's fields.
        qsizetype field = *std::max_element(m_fieldOf.cbegin(), m_fieldOf.cend()) + 1;
        // Rows may hold fields that no column shows, and the new column must not land on one. With
        // a map of 0, 2, -1 and rows of 5 fields, the third column gets field 5.
        for (const QVector<QVariant> &row : std::as_const(m_rows))
            field = std::max(field, row.size());
        m_fieldOf[column] = int(field);
    }
    const int field = m_fieldOf.isEmpty() ? column : m_fieldOf.at(column);
    // Non-const access detaches the rows from the record set they are shared with, so the caller's
    // records keep their values.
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
    if (m_pages)
        return pagedHandleAt(position);
    return position >= 0 && size_t(position) < m_order.size() ? m_order[size_t(position)] : -1;
}

// Where a row is shown, or -1. For a paged row off the cached pages it asks the store and reads
// the page found, which may push another page out.
int KeyedListModel::PositionOf(int handle) const
{
    if (m_pages) {
        if (handle < 0 || handle >= m_keys.size())
            return -1;
        if (m_position[size_t(handle)] >= 0)
            return m_position[size_t(handle)];
        // A place is missing once its page has been dropped or the order changed; reading the row
        // by key gives one that fits the present order.
        if (m_places[handle].isEmpty() && !reread(handle))
            return -1;
        const std::optional<qint64> position = m_pages->PositionOf(m_places[handle]);
        if (!position || *position >= m_count)
            return -1;
        // Its page is read, so that the row is held where it is shown.
        pagedHandleAt(int(*position));
        // If the row was not on the page just read, the store's own answer is the best known.
        return m_position[size_t(handle)] >= 0 ? m_position[size_t(handle)] : int(*position);
    }
    return handle >= 0 && size_t(handle) < m_position.size() ? m_position[size_t(handle)] : -1;
}

QString KeyedListModel::KeyOf(int handle) const
{
    return handle >= 0 && handle < m_keys.size() ? m_keys.at(handle) : QString();
}

// Returns a reference into the model's own containers, so it holds only until the model next
// changes or reads a page; copy the value to keep it longer.
const QVariant &KeyedListModel::value(int handle, int column) const
{
    // One shared empty value, so that a reference can be returned for a cell that does not exist.
    static const QVariant none;
    if (handle < 0 || handle >= m_rows.size() || column < 0 || column >= m_width)
        return none;
    if (m_pages) {
        if (!m_edits.isEmpty()) {
            const auto typed = m_edits.constFind(qint64(handle) * 256 + column);
            if (typed != m_edits.constEnd())
                return *typed;
        }
        // A row whose page has gone is read again by its key.
        if (m_rows.at(handle).isEmpty())
            reread(handle);
    }
    const QVector<QVariant> &row = m_rows.at(handle);
    const int field = m_fieldOf.isEmpty() ? column : m_fieldOf.at(column);
    return field >= 0 && field < row.size() ? row.at(field) : none;
}

// Formatting applies only when the value has the column's type. Text in an amount or date column
// is shown as it stands, though sorting still tries to read it as a number or date.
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
    if (parent.isValid())
        return 0;
    return m_pages ? m_count : int(m_order.size());
}

int KeyedListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_width;
}

QVariant KeyedListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= m_width || index.row() >= rowCount())
        return QVariant();
    // Answered before the handle is looked up, so that asking for an alignment does not read a
    // page.
    if (role == Qt::TextAlignmentRole)
        return m_columns.at(index.column()).cellAlignment;
    const int handle = HandleAt(index.row());
    if (handle < 0)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return Text(handle, index.column());
    case Qt::EditRole:
        // The editor starts from the formatted text, which setData later compares with what comes
        // back.
        return index.column() == m_editColumn ? Text(handle, index.column()) : QVariant();
    case Qt::CheckStateRole:
        // A locked row has no box to tick.
        if (m_checkable && index.column() == 0 && !IsCheckLocked(handle))
            return int(IsChecked(handle) ? Qt::Checked : Qt::Unchecked);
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
    // Only the first column carries the box, as in data and setData; the three have to agree.
    if (m_checkable && index.column() == 0 && !IsCheckLocked(HandleAt(index.row())))
        flags |= Qt::ItemIsUserCheckable;
    if (index.column() == m_editColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

bool KeyedListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= rowCount())
        return false;
    const int handle = HandleAt(index.row());
    // A row whose page could not be read has no handle to store anything under.
    if (handle < 0)
        return false;
    if (role == Qt::CheckStateRole && m_checkable && index.column() == 0)
        return SetChecked(handle, value.toInt() == int(Qt::Checked));
    if (role == Qt::EditRole && index.column() == m_editColumn && m_editColumn >= 0) {
        const QString text = value.toString();
        // Closing an editor without a change must not store anything: the cell would otherwise
        // turn from a number or date into its formatted text.
        if (text == Text(handle, index.column()))
            return true;
        SetValue(handle, index.column(), text);
        emit CellEdited(handle, index.column(), text);
        return true;
    }
    return false;
}

// Sorts a list in memory by the column's kind and hands a paged one to the store. Only m_order and
// m_position change, so handles kept elsewhere stay good.
void KeyedListModel::sort(int column, Qt::SortOrder direction)
{
    if (m_pages) {
        sortPaged(column, direction);
        return;
    }
    if (column < 0 || column >= m_width || m_order.size() < 2)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);

    // Each row's key is made once, then the rows are ordered by their keys.
    std::vector<int> order = m_order;
    // Counts all handles, including rows waiting in an open batch, because the keys are indexed by
    // handle and sorted rows may have high ones.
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
        // This key has no default value, so one is made for each handle in turn, which puts it at
        // its handle's index.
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
            // Holds the index plus 1, with 0 for a text not met before. The first distinct text is
            // stored as 1 and gives its rows index 0.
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
    // Positions must be turned into handles while m_order still has the old order; afterwards the
    // same position names another row.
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

// Has the store change its order and then finds again the rows that views hold on to. A column
// without a field cannot be sorted and leaves the list as it is.
void KeyedListModel::sortPaged(int column, Qt::SortOrder direction)
{
    const int field = m_fieldOf.value(column, -1);
    if (column < 0 || column >= m_width || field < 0)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    std::vector<int> handles;
    handles.reserve(size_t(before.size()));
    for (const QModelIndex &old : before)
        handles.push_back(HandleAt(old.row()));
    // If the store refuses the order, the cached pages and the indexes still fit and are kept.
    if (m_pages->SetOrder(field, direction == Qt::DescendingOrder)) {
        dropPages();
        // The current row and the selection stay on their rows, wherever the store puts them.
        QHash<int, int> positions;
        QModelIndexList after;
        after.reserve(before.size());
        for (qsizetype i = 0; i < before.size(); ++i) {
            const int handle = handles[size_t(i)];
            auto known = positions.constFind(handle);
            // Finding a position may take a store query, and a selected row can have an index for
            // each column, so each handle is looked up once.
            if (known == positions.constEnd())
                known = positions.insert(handle, PositionOf(handle));
            // A row the store no longer finds gets an invalid index, which drops it from the
            // selection.
            after << (*known >= 0 ? index(*known, before.at(i).column()) : QModelIndex());
        }
        changePersistentIndexList(before, after);
    }
    // Sent even when the order was refused, because views were told above to expect it.
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Answers the search for one row whose first column starts with a text, ignoring case, from the
// store. Qt's own version asks for the rows one after another, which in a paged list would read
// page after page.
QModelIndexList KeyedListModel::match(const QModelIndex &start, int role, const QVariant &value, int hits,
                                      Qt::MatchFlags flags) const
{
    const Qt::MatchFlags how = flags & Qt::MatchTypeMask;
    if (!m_pages || role != Qt::DisplayRole || start.column() != 0 || how != Qt::MatchStartsWith || hits != 1
        || flags.testFlag(Qt::MatchCaseSensitive))
        return QAbstractTableModel::match(start, role, value, hits, flags);
    int position = FindStartingWith(value.toString(), start.row(), true);
    // FindStartingWith wraps by itself, so a hit above the start counts only if wrapping was asked
    // for: starting at row 500, a hit at row 20 is otherwise no match.
    if (position >= 0 && position < start.row() && !flags.testFlag(Qt::MatchWrap))
        position = -1;
    return position >= 0 ? QModelIndexList{index(position, 0)} : QModelIndexList();
}
