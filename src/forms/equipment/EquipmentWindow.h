#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QWidget;
class RecordStore;

// What the three equipment windows share in their frame: the white fixed window, its
// caption and icon, the heading with the business name, and the buttons.
namespace EquipmentWindow {

void SetUp(QWidget *window, const QString &task);
QLabel *MakeHeader(QWidget *window);
QPushButton *MakeButton(QWidget *window, const char *objectName, const QString &caption);
// Fixes the window to the size its layout asks for.
void FixSize(QWidget *window);

// The question asked before a delete, naming the piece as the lists show it:
// "Delete equipment EQ-3, Mower, Toro TimeCutter 42?" (missing parts left out).
QString DeleteQuestion(const QString &equipId, const QString &type, const QString &brand, const QString &model);

// Asks the question (No the default) and, on Yes, deletes through the store operation
// under the hourglass; when the store refuses, the "Equipment Record was NOT Deleted! "
// warning with the store's reason. Deleted when the answer was Yes and the store agreed;
// Refused when it did not; Kept when the owner said No.
enum class DeleteOutcome { Deleted, Refused, Kept };
using RecordRemove = bool (RecordStore::*)(const QString &);
DeleteOutcome DeleteRecord(QWidget *window, const QString &equipId, const QString &question, RecordRemove remove);

} // namespace EquipmentWindow
