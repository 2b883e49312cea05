#pragma once

#include <QColor>
#include <QString>

// What the two employee windows give the task-window frame and say alike.
namespace EmployeeWindow {

// The heading's size and colour and the buttons' width, as the employee windows were
// designed.
inline constexpr qreal HeadingScale = 1.5;
inline const QColor HeadingColour(0, 0, 128);
inline constexpr int ButtonWidth = 96;

// The offer made after an employee is saved, added or updated.
inline const QString DatasheetQuestion =
    QStringLiteral("Do you want to create a Profile Datasheet for this employee? ");

} // namespace EmployeeWindow
