/*
 * Changes what keys do on existing widgets through event filters and a document signal, so no
 * widget has to be subclassed for it. The public functions at the end create the helper objects,
 * each parented to the button, list or owner it serves and deleted along with it. A filter that
 * returns true ends the key press there; otherwise the event goes on to the widget. The notes
 * limit works after the fact, by taking out of the document part of what has just gone in.
 */
#include "app/conventions/KeyboardHabits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QRadioButton>

#include <algorithm>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "app/conventions/KeyedList.h"

namespace KeyboardHabits {

namespace {

// Sees the list's key presses before KeyedList::keyPressEvent, which would emit RowChosen on Enter
// and flip the check of a checkable row on Space.
class EnterChoosesNothing : public QObject
{
public:
    explicit EnterChoosesNothing(KeyedList *list) : QObject(list), m_list(list) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter)
                return true;
            if (key == Qt::Key_Space) {
                const QString chosen = m_list->KeyOf(m_list->currentItem());
                // With no current row the key is empty and nothing is announced.
                if (!chosen.isEmpty()) {
                    // The current row may be highlighted without being selected, so it is selected
                    // before its key goes out.
                    m_list->setCurrentItem(m_list->currentItem());
                    emit m_list->RowChosen(chosen);
                }
                // Space is consumed even when nothing was chosen, so it neither flips a check nor
                // starts a keyboard search.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    KeyedList *m_list;
};

class EnterPresses : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Enter on the number pad carries KeypadModifier, which is masked out; with Ctrl, Alt
            // or Shift held the key passes through.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
                && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                if (auto *button = qobject_cast<QAbstractButton *>(watched); button && button->isEnabled()) {
                    button->click();
                    return true;
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

// Drops the overflow of what was just put into the document, never what was there.
void Limit(QTextDocument *document, int limit)
{
    // Removing text changes the document again while the handler is still running; the flag,
    // shared with the lambda for as long as the connection lives, makes that inner call return at
    // once.
    auto busy = std::make_shared<bool>(false);
    QObject::connect(document, &QTextDocument::contentsChange, document,
                     [document, limit, busy](int position, int removed, int added) {
                         if (*busy || added <= 0)
                             return;
                         // characterCount() counts the closing paragraph end as well.
                         const int length = document->characterCount() - 1;
                         // The length before the change. With limit 100 and 95 characters, pasting
                         // 10 gives 105 and an excess of 5. With a note of 120 already there,
                         // typing 1 gives 121 against 120, so just that character goes.
                         const int before = length - added + removed;
                         const int excess = length - qMax(limit, before);
                         if (excess <= 0)
                             return;
                         const int drop = qMin(excess, added);
                         *busy = true;
                         QTextCursor cursor(document);
                         // The cut is taken from the end of the insertion, so text standing behind
                         // the insertion point is kept.
                         cursor.setPosition(position + added - drop);
                         cursor.setPosition(position + added, QTextCursor::KeepAnchor);
                         cursor.removeSelectedText();
                         *busy = false;
                     });
}

// A group of options is one stop of the Tab order: entered at its chosen option, left by
// Tab and Shift+Tab from whichever option has the focus; the arrow keys move within it.
class OptionStop : public QObject
{
public:
    OptionStop(QObject *owner, const QList<QRadioButton *> &options, QWidget *before, QWidget *after)
        : QObject(owner), m_options(options), m_before(before), m_after(after)
    {
        for (QRadioButton *option : m_options)
            option->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto *key = static_cast<QKeyEvent *>(event);
            // Ctrl+Tab and Alt+Tab keep their usual meaning. Shift+Tab arrives as Key_Backtab, so
            // Shift need not be tested.
            if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
                break;
            QWidget *next = key->key() == Qt::Key_Tab ? m_after.data()
                          : key->key() == Qt::Key_Backtab ? m_before.data() : nullptr;
            // With no neighbour given, or one already deleted, the key falls through to the normal
            // Tab handling.
            if (next) {
                next->setFocus(key->key() == Qt::Key_Tab ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return true;
            }
            break;
        }
        case QEvent::FocusOut:
            // The arrow keys move within the group with the Tab reason as well.
            m_moving = isOption(QApplication::focusWidget());
            break;
        case QEvent::FocusIn: {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            const bool fromOutside = !m_moving;
            m_moving = false;
            // Not null here, since the filter sits only on options of this list.
            QRadioButton *entry = CheckedOrFirst(m_options);
            // A mouse click stays on the option clicked. The redirect itself runs through FocusOut
            // with the focus already on another option, so the entry option does not redirect
            // again.
            if (fromOutside && watched != entry
                && (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason))
                entry->setFocus(reason);
            break;
        }
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool isOption(const QObject *object) const
    {
        return object && std::find(m_options.begin(), m_options.end(), object) != m_options.end();
    }

    QList<QRadioButton *> m_options;
    QPointer<QWidget> m_before;
    QPointer<QWidget> m_after;
    // True from the FocusOut of one option to the FocusIn of another one in the same group.
    bool m_moving = false;
};

} // namespace

QRadioButton *CheckedOrFirst(const QList<QRadioButton *> &options)
{
    for (QRadioButton *option : options) {
        if (option->isChecked())
            return option;
    }
    return options.isEmpty() ? nullptr : options.first();
}

void MakeOptionStop(QObject *owner, const QList<QRadioButton *> &options, QWidget *before, QWidget *after)
{
    new OptionStop(owner, options, before, after);
}

void PressOnEnter(QAbstractButton *button)
{
    if (!button)
        return;
    button->installEventFilter(new EnterPresses(button));
}

void LimitNotes(QTextEdit *box, int limit)
{
    Limit(box->document(), limit);
}

void LimitNotes(QPlainTextEdit *box, int limit)
{
    Limit(box->document(), limit);
}

void ChooseByClickOnly(KeyedList *list)
{
    list->installEventFilter(new EnterChoosesNothing(list));
}

} // namespace KeyboardHabits
