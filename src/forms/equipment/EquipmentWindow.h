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

// Deletes through the store operation under the hourglass; when the store refuses, the
// "Equipment Record was NOT Deleted! " warning and false.
using RecordRemove = bool (RecordStore::*)(const QString &);
bool DeleteRecord(QWidget *window, const QString &equipId, RecordRemove remove);

} // namespace EquipmentWindow
