#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

#include "app/conventions/KeyedListModel.h"
#include "store/RecordStore.h"

class KeyedList;
class QWidget;

// Filling a keyed list from one of the store's list operations, with the warnings and
// error boxes every list window gives.
namespace ListLoading {

// Numbers given to the "ERROR # " box: a store list that came back unreadable, and a key
// already in the list.
inline constexpr int ErrListUnreadable = 3709;
inline constexpr int ErrDuplicateKey = 35602;

using ColumnKind = KeyedListModel::ColumnKind;

// Outcome of filling a list from the store.
enum class LoadResult { Rows, NoRows, Failed };

using ListQuery = RecordSet (RecordStore::*)();
// The cells of the current record's row; the first is the row's key.
using RowTexts = std::function<QStringList(const RecordSet &)>;

// A list column filled straight from a field of the store's list: its values are held as
// the store read them (numbers as numbers, dates as dates) and formatted by the column's
// kind only when shown; anything else shows as stored.
struct ListField {
    QString field;
    ColumnKind kind = ColumnKind::Text;
    // The number pattern of an amount ("##,##0.#0" when empty).
    QString pattern;
};

struct ListSource {
    ListQuery query = nullptr;
    // Instead of query: the table whose rows the list shows, read a page at a time as the
    // list scrolls (fields are needed, the first the table's key). Sorts are the store's.
    QString pagedTable;
    // Fields read with each paged row but not shown (KeyedList::StoredField).
    QStringList hiddenFields;
    // Either texts made per row, or fields in column order (the first gives the key).
    // Fields are looked up once per list, not per cell.
    RowTexts rowTexts;
    QVector<ListField> fields;
    // The exclamation warning when the store lists nothing.
    QString noRecordsText;
    // The description in the error box when the store gives no reason of its own.
    QString unreadableText;
    // Columns whose cells are right-aligned.
    QVector<int> rightAligned;
};

// Empties list and fills it, in the store's order, from the source's list operation read
// through modGlobal::SharedRecordSet, under the hourglass. With fields, the list's
// columns take their kinds and amount patterns. With no rows the window warns
// with noRecordsText; a store that could not list, or a key seen twice, stops loading
// with the "ERROR # " box (rows added before a repeated key stay). The record set is
// released, and the hourglass gone, before any box is shown.
LoadResult LoadKeyedList(QWidget *window, KeyedList *list, const ListSource &source);

} // namespace ListLoading
