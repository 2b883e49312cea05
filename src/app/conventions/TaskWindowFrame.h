#pragma once

#include <QColor>
#include <QString>

class QLabel;
class QWidget;

// What every task window starts with: its caption, the program's icon, the white
// background, and unloading when it closes; and the heading that shows the business name.
namespace TaskWindowFrame {

void Prepare(QWidget *window, const QString &task);

// Centred, bold, the font scaled by the given factor, in the given colour; objectName
// "lblHeader".
QLabel *BusinessHeading(QWidget *parent, qreal scale, const QColor &colour);

} // namespace TaskWindowFrame
