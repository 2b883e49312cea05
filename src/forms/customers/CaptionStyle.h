#pragma once

#include <QColor>

class QWidget;

// The weights and colours a caption (or a service box's own caption) takes in the
// customer windows: designed dark blue, focus blue, plain black.
namespace CaptionStyle {
QColor DesignedColour();   // RGB(0,0,192)
QColor FocusColour();      // RGB(0,0,255)
QColor PlainColour();      // RGB(0,0,0)
void Apply(QWidget *widget, bool bold, const QColor &colour);
bool IsBold(const QWidget *widget);
QColor Colour(const QWidget *widget);
} // namespace CaptionStyle
