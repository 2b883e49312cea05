#pragma once

#include <QStringList>

class KeyedList;
class QWidget;
class RecordSet;
class RecordStore;

// Filling the equipment lists of the update and the delete window.
namespace EquipmentList {

// Replaces the list's rows with the store's listing, one row per record keyed by its
// EquipID, the cells taken from the named columns (EquipID first). A null field leaves
// its cell empty. No row: the "No equipment records were found! " warning; a listing
// that cannot be read or a repeated key: the error box. True when rows were added.
bool Fill(QWidget *window, KeyedList *list, RecordSet (RecordStore::*listing)(), const QStringList &columns);

// A stored field as the lists show it: dates in the short date form, the cost with
// "###,##0.#0", everything else as its text.
QString CellText(const RecordSet &rs, const QString &column);

} // namespace EquipmentList
