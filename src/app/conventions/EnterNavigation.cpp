#include "app/conventions/EnterNavigation.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace {

bool IsEnter(const QKeyEvent *key)
{
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // Enter from either key, with or without Shift; Ctrl+Enter and Alt+Enter are other keys.
    const Qt::KeyboardModifiers other = key->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    return other == Qt::NoModifier;
}

bool CanTakeFocus(const QWidget *widget)
{
    return widget && widget->isEnabled() && widget->isVisibleTo(widget->window())
        && widget->focusPolicy() != Qt::NoFocus;
}

// Puts the caret in the field that has just received the focus: either the whole text
// selected, so that typing replaces it, or the caret after the text.
void PlaceCaret(QWidget *field, bool selectAll)
{
    if (auto *edit = qobject_cast<QLineEdit *>(field)) {
        if (selectAll)
            edit->selectAll();
        else
            edit->end(false);
    } else if (auto *text = qobject_cast<QTextEdit *>(field)) {
        if (selectAll)
            text->selectAll();
        else
            text->moveCursor(QTextCursor::End);
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(field)) {
        if (selectAll)
            plain->selectAll();
        else
            plain->moveCursor(QTextCursor::End);
    } else if (auto *combo = qobject_cast<QComboBox *>(field)) {
        if (QLineEdit *edit = combo->lineEdit()) {
            if (selectAll)
                edit->selectAll();
            else
                edit->end(false);
        }
    } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(field)) {
        if (selectAll)
            spin->selectAll();
    }
}

} // namespace

EnterNavigation *EnterNavigation::Install(QObject *owner, const QVector<QWidget *> &order, bool selectAll)
{
    auto *navigation = new EnterNavigation(owner);
    navigation->m_selectAll = selectAll;
    for (qsizetype i = 0; i + 1 < order.size(); ++i) {
        QWidget *from = order.at(i);
        if (!from)
            continue;
        navigation->m_steps.append({QPointer<QWidget>(from), QPointer<QWidget>(order.at(i + 1))});
        from->installEventFilter(navigation);
        // An editable list's text part can receive the keys itself.
        if (auto *combo = qobject_cast<QComboBox *>(from)) {
            if (QLineEdit *edit = combo->lineEdit())
                edit->installEventFilter(navigation);
        }
    }
    return navigation;
}

void EnterNavigation::Step(QWidget *from, QWidget *to, bool selectAll)
{
    if (from)
        Install(from, {from, to}, selectAll);
}

bool EnterNavigation::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    if (!IsEnter(key))
        return QObject::eventFilter(watched, event);

    auto *widget = static_cast<QWidget *>(watched);
    qsizetype step = -1;
    for (qsizetype i = 0; i < m_steps.size(); ++i) {
        const QWidget *from = m_steps.at(i).first;
        if (from && (from == widget || from->isAncestorOf(widget))) {
            step = i;
            break;
        }
    }
    if (step < 0)
        return QObject::eventFilter(watched, event);

    // A control that cannot take the focus now (disabled or hidden) is passed over
    // along the same order.
    QWidget *target = m_steps.at(step).second;
    for (qsizetype guard = 0; target && !CanTakeFocus(target) && guard < m_steps.size(); ++guard) {
        QWidget *next = nullptr;
        for (const auto &candidate : std::as_const(m_steps)) {
            if (candidate.first == target) {
                next = candidate.second;
                break;
            }
        }
        target = next;
    }
    if (target && CanTakeFocus(target)) {
        // Not the Tab reason: line edits would select their text on their own.
        target->setFocus(Qt::OtherFocusReason);
        PlaceCaret(target, m_selectAll);
    }
    // Enter is swallowed either way: no character, no beep, no default button.
    return true;
}
