#pragma once

#include <QColor>
#include <QString>

#include "store/StoreResult.h"

class QWidget;
class RecordStore;

// What the three equipment windows share beyond the task-window frame: the values they
// give the frame, the datasheet offer's question, and the delete exchange of the update
// and the delete window.
namespace EquipmentWindow {

// The heading's size and colour and the buttons' width, as the equipment windows were
// designed.
inline constexpr qreal HeadingScale = 1.5;
inline const QColor HeadingColour(0, 0, 128);
inline constexpr int ButtonWidth = 90;

// The offer made after a piece is saved, added or updated.
inline const QString DatasheetQuestion =
    QStringLiteral("Do you want to create a Datasheet for this piece of equipment? ");

// The question asked before a delete, naming the piece as the lists show it:
// "Delete equipment EQ-3, Mower, Toro TimeCutter 42?" (missing parts left out).
QString DeleteQuestion(const QString &equipId, const QString &type, const QString &brand, const QString &model);

// Asks the question (No the default) and, on Yes, deletes through the store operation
// under the hourglass; when the store refuses, the "Equipment Record was NOT Deleted! "
// warning with the store's reason. Deleted when the answer was Yes and the store agreed;
// Refused when it did not; Kept when the owner said No.
enum class DeleteOutcome { Deleted, Refused, Kept };
using RecordRemove = StoreResult (RecordStore::*)(const QString &);
DeleteOutcome DeleteRecord(QWidget *window, RecordStore *store, const QString &equipId, const QString &question,
                           RecordRemove remove);

} // namespace EquipmentWindow
