#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

// What the three equipment windows share in their frame: the white fixed window, its
// caption and icon, the heading with the business name, and the buttons.
namespace EquipmentWindow {

void SetUp(QWidget *window, const QString &task);
QLabel *MakeHeader(QWidget *window);
QPushButton *MakeButton(QWidget *window, const char *objectName, const QString &caption);
// Fixes the window to the size its layout asks for.
void FixSize(QWidget *window);

} // namespace EquipmentWindow
