#include "app/conventions/DateBox.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "format/Format.h"

namespace {

bool IsSeparator(const QString &typed)
{
    if (typed.size() != 1)
        return false;
    const QChar c = typed.at(0);
    return c.isPrint() && !c.isSpace() && !c.isLetterOrNumber();
}

bool IsLeaving(const QKeyEvent *key)
{
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    default:
        return false;
    }
}

} // namespace

DateBox::DateBox(const QString &name, QWidget *parent)
    : QDateEdit(parent)
{
    setObjectName(name);
    setCalendarPopup(true);
    setDisplayFormat(Format::ShortDatePattern());
}

bool DateBox::TakeTypedDate()
{
    const QString typed = lineEdit()->text();
    if (typed == specialValueText() && !typed.isEmpty())
        return true;
    const std::optional<QDate> read = Format::ReadDate(typed);
    if (!read || *read < minimumDate() || *read > maximumDate())
        return false;
    if (*read != date())
        setDate(*read);
    return true;
}

bool DateBox::event(QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (IsLeaving(key))
            TakeTypedDate();
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            // The window's order, not the box's own walk through its parts.
            if (QWidget::focusNextPrevChild(!back))
                return true;
        }
    }
    return QDateEdit::event(event);
}

void DateBox::focusInEvent(QFocusEvent *event)
{
    m_movedOn = false;
    QDateEdit::focusInEvent(event);
    // A date is typed from its first part, however the box was reached: Shift+Tab would
    // otherwise leave the caret in the year, and 1/4/2027 would become a year.
    if (event->reason() != Qt::MouseFocusReason && sectionCount() > 0) {
        setCurrentSectionIndex(0);
        setSelectedSection(sectionAt(0));
    }
}

void DateBox::focusOutEvent(QFocusEvent *event)
{
    TakeTypedDate();
    QDateEdit::focusOutEvent(event);
}

void DateBox::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    if (IsSeparator(typed)) {
        // The separator after a part that moved on by itself is that same move, not a second.
        if (!m_movedOn && currentSectionIndex() + 1 < sectionCount()) {
            setCurrentSectionIndex(currentSectionIndex() + 1);
            setSelectedSection(currentSection());
        }
        m_movedOn = false;
        event->accept();
        return;
    }
    const int part = currentSectionIndex();
    QDateEdit::keyPressEvent(event);
    m_movedOn = !typed.isEmpty() && typed.at(0).isDigit() && currentSectionIndex() != part;
}
