#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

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

// Outcome of filling a list from the store.
enum class LoadResult { Rows, NoRows, Failed };

using ListQuery = RecordSet (RecordStore::*)();
// The cells of the current record's row; the first is the row's key.
using RowTexts = std::function<QStringList(const RecordSet &)>;

struct ListSource {
    ListQuery query = nullptr;
    RowTexts rowTexts;
    // The exclamation warning when the store lists nothing.
    QString noRecordsText;
    // The description in the error box when the store gives no reason of its own.
    QString unreadableText;
    // Columns whose cells are right-aligned.
    QVector<int> rightAligned;
};

// Empties list and fills it, in the store's order, from the source's list operation read
// through modGlobal::SharedRecordSet, under the hourglass. With no rows the window warns
// with noRecordsText; a store that could not list, or a key seen twice, stops loading
// with the "ERROR # " box (rows added before a repeated key stay). The record set is
// released, and the hourglass gone, before any box is shown.
LoadResult LoadKeyedList(QWidget *window, KeyedList *list, const ListSource &source);

} // namespace ListLoading
