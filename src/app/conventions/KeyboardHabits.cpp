#include "app/conventions/KeyboardHabits.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace KeyboardHabits {

namespace {

class EnterPresses : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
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
    auto busy = std::make_shared<bool>(false);
    QObject::connect(document, &QTextDocument::contentsChange, document,
                     [document, limit, busy](int position, int removed, int added) {
                         if (*busy || added <= 0)
                             return;
                         // characterCount() counts the closing paragraph end as well.
                         const int length = document->characterCount() - 1;
                         const int before = length - added + removed;
                         const int excess = length - qMax(limit, before);
                         if (excess <= 0)
                             return;
                         const int drop = qMin(excess, added);
                         *busy = true;
                         QTextCursor cursor(document);
                         cursor.setPosition(position + added - drop);
                         cursor.setPosition(position + added, QTextCursor::KeepAnchor);
                         cursor.removeSelectedText();
                         *busy = false;
                     });
}

} // namespace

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

} // namespace KeyboardHabits
