/*
 * Reports a refused entry and hands the focus to its field; selectText has no effect on anything
 * but a QLineEdit.
 */
#include "app/conventions/FieldRefusal.h"

#include <QLineEdit>

#include "app/conventions/MessageBox.h"

bool RefuseField(QWidget *window, QWidget *field, const QString &message, bool selectText)
{
    ShowMessage(window, message, MsgIcon::Critical);
    field->setFocus(Qt::OtherFocusReason);
    if (selectText) {
        if (auto *box = qobject_cast<QLineEdit *>(field))
            box->selectAll();
    }
    return false;
}
