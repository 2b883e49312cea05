/*
 * Keeps a caption's weight and colour in the widget's own font and palette, where they are also
 * read back.
 */
#include "forms/customers/CaptionStyle.h"

#include <QPalette>
#include <QWidget>

namespace CaptionStyle {

QColor DesignedColour() { return QColor(0, 0, 192); }
QColor FocusColour() { return QColor(0, 0, 255); }
QColor PlainColour() { return QColor(0, 0, 0); }

void Apply(QWidget *widget, bool bold, const QColor &colour)
{
    QFont font = widget->font();
    font.setBold(bold);
    widget->setFont(font);
    QPalette palette = widget->palette();
    // Labels draw with WindowText and push buttons with ButtonText; setting both serves either,
    // and Colour() reads WindowText.
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

bool IsBold(const QWidget *widget)
{
    return widget->font().bold();
}

QColor Colour(const QWidget *widget)
{
    return widget->palette().color(QPalette::WindowText);
}

} // namespace CaptionStyle
