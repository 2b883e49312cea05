#include "app/conventions/TaskWindowFrame.h"

#include <QIcon>
#include <QLabel>
#include <QPalette>
#include <QWidget>

#include "app/conventions/AppIdentity.h"
#include "app/conventions/modGlobal.h"

namespace TaskWindowFrame {

void Prepare(QWidget *window, const QString &task)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(AppIdentity::TaskCaption(task));
    window->setWindowIcon(QIcon(modGlobal::IconFile()));
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Qt::white);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

QLabel *BusinessHeading(QWidget *parent, qreal scale, const QColor &colour)
{
    auto *label = new QLabel(modGlobal::BusinessName, parent);
    label->setObjectName(QStringLiteral("lblHeader"));
    label->setAlignment(Qt::AlignCenter);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * scale);
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

} // namespace TaskWindowFrame
