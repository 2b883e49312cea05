#include "forms/equipment/EquipmentWindow.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include "app/conventions/MessageBox.h"
#include "app/conventions/StoreFailure.h"
#include "app/conventions/TaskWindowFrame.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"

namespace EquipmentWindow {

void SetUp(QWidget *window, const QString &task)
{
    TaskWindowFrame::Prepare(window, task);
    window->setWindowFlags(window->windowFlags() & ~Qt::WindowMaximizeButtonHint);
}

QLabel *MakeHeader(QWidget *window)
{
    return TaskWindowFrame::BusinessHeading(window, 1.5, QColor(0, 0, 128));
}

QPushButton *MakeButton(QWidget *window, const char *objectName, const QString &caption)
{
    auto *button = new QPushButton(caption, window);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setMinimumWidth(90);
    // Enter in a field moves on; it never presses a button by default.
    button->setAutoDefault(false);
    return button;
}

void FixSize(QWidget *window)
{
    window->layout()->setSizeConstraint(QLayout::SetFixedSize);
    window->adjustSize();
}

QString DeleteQuestion(const QString &equipId, const QString &type, const QString &brand, const QString &model)
{
    QStringList parts{QStringLiteral("Delete equipment ") + equipId};
    if (!type.isEmpty())
        parts << type;
    QStringList makeParts;
    for (const QString &part : {brand, model}) {
        if (!part.isEmpty())
            makeParts << part;
    }
    const QString make = makeParts.join(u' ');
    if (!make.isEmpty())
        parts << make;
    return parts.join(QStringLiteral(", ")) + u'?';
}

DeleteOutcome DeleteRecord(QWidget *window, const QString &equipId, const QString &question, RecordRemove remove)
{
    if (!ConfirmDelete(window, question))
        return DeleteOutcome::Kept;
    bool deleted = false;
    if (RecordStore *store = modGlobal::Store()) {
        WaitCursor wait;
        deleted = (store->*remove)(equipId);
    }
    if (!deleted) {
        ReportStoreFailure(window, QStringLiteral("Equipment Record was NOT Deleted! "), MsgIcon::Exclamation);
        return DeleteOutcome::Refused;
    }
    return DeleteOutcome::Deleted;
}

} // namespace EquipmentWindow
