#include "forms/equipment/EquipmentWindow.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QWidget>

#include "app/conventions/MessageBox.h"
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

bool DeleteRecord(QWidget *window, const QString &equipId, RecordRemove remove)
{
    bool deleted = false;
    if (RecordStore *store = modGlobal::Store()) {
        WaitCursor wait;
        deleted = (store->*remove)(equipId);
    }
    if (!deleted)
        ShowMessage(window, QStringLiteral("Equipment Record was NOT Deleted! "), MsgIcon::Exclamation);
    return deleted;
}

} // namespace EquipmentWindow
