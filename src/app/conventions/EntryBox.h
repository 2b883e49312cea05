#pragma once

#include <QFocusEvent>
#include <QLineEdit>

// A text box the caret simply enters: reached with Tab, Shift+Tab or a shortcut it keeps
// the caret instead of selecting its text, so typing never replaces a value unasked. A
// selection the window made itself (a refused value) stays when the window comes back to
// the front.
class EntryBox : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent *event) override
    {
        const bool selected = hasSelectedText();
        QLineEdit::focusInEvent(event);
        const Qt::FocusReason reason = event->reason();
        if (!selected && hasSelectedText()
            && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason))
            deselect();
    }
};
