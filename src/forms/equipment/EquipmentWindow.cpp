#include "forms/equipment/EquipmentWindow.h"

#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

#include "app/conventions/AppIdentity.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"

namespace EquipmentWindow {

void SetUp(QWidget *window, const QString &task)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(AppIdentity::TaskCaption(task));
    window->setWindowIcon(QIcon(modGlobal::IconFile()));
    window->setWindowFlags(window->windowFlags() & ~Qt::WindowMaximizeButtonHint);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Qt::white);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

QLabel *MakeHeader(QWidget *window)
{
    auto *header = new QLabel(modGlobal::BusinessName, window);
    header->setObjectName(QStringLiteral("lblHeader"));
    header->setAlignment(Qt::AlignCenter);
    QFont font = header->font();
    font.setPointSizeF(font.pointSizeF() * 1.5);
    font.setBold(true);
    header->setFont(font);
    QPalette palette = header->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 128));
    header->setPalette(palette);
    return header;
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
