#include "app/conventions/FieldHighlight.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>

namespace {

const QColor DesignedColour(0, 0, 192);
const QColor FocusColour(0, 0, 255);
const QColor LeftColour(0, 0, 0);

// The caption's look is carried by its font and its palette, never by a style sheet,
// so that it reads back the same way everywhere.
void Paint(QLabel *caption, bool bold, const QColor &colour, bool changeWeight)
{
    if (changeWeight) {
        QFont font = caption->font();
        if (font.bold() != bold) {
            font.setBold(bold);
            caption->setFont(font);
        }
    }
    QPalette palette = caption->palette();
    palette.setColor(QPalette::WindowText, colour);
    caption->setPalette(palette);
}

} // namespace

FieldHighlight::FieldHighlight(QWidget *field, QLabel *caption, bool colourOnly)
    : QObject(field)
    , m_caption(caption)
    , m_colourOnly(colourOnly)
{
}

void FieldHighlight::Link(QWidget *field, QLabel *caption, bool colourOnly)
{
    if (!field || !caption)
        return;
    SetDesigned(caption);
    // Owned by the field, so it goes with it.
    auto *highlight = new FieldHighlight(field, caption, colourOnly);
    field->installEventFilter(highlight);
    // An editable list's text part can hold the focus itself.
    if (auto *combo = qobject_cast<QComboBox *>(field)) {
        if (QLineEdit *edit = combo->lineEdit())
            edit->installEventFilter(highlight);
    }
}

void FieldHighlight::SetDesigned(QLabel *caption)
{
    if (caption)
        Paint(caption, false, DesignedColour, true);
}

bool FieldHighlight::eventFilter(QObject *watched, QEvent *event)
{
    if (m_caption) {
        if (event->type() == QEvent::FocusIn) {
            Paint(m_caption, true, FocusColour, !m_colourOnly);
        } else if (event->type() == QEvent::FocusOut) {
            // Opening a drop-down or switching to another program keeps the field's focus
            // within its window.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
                Paint(m_caption, false, LeftColour, !m_colourOnly);
        }
    }
    return QObject::eventFilter(watched, event);
}
