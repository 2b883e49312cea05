/*
 * Builds the heading and the column of widgets that both profile windows share; each window
 * creates its own editor and buttons first and passes them in.
 */
#include "forms/profile/ProfileFrame.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include "app/conventions/TaskWindowFrame.h"
#include "forms/profile/ProfileEditor.h"

namespace ProfileFrame {

QLabel *Heading(QWidget *window, const QString &text)
{
    auto *heading = new QLabel(text, window);
    heading->setObjectName(QStringLiteral("lblHeading"));
    heading->setAlignment(Qt::AlignCenter);
    QFont font = heading->font();
    font.setPointSize(font.pointSize() + 4);
    font.setBold(true);
    heading->setFont(font);
    return heading;
}

QVBoxLayout *LayOut(QWidget *window, QLabel *heading, ProfileEditor *editor, QPushButton *save, QPushButton *clear,
                    QPushButton *exit)
{
    QHBoxLayout *buttons = TaskWindowFrame::ButtonRow({save, clear, exit});

    // Constructed on the window, the layout is installed there and owned by it. The pointer is
    // returned so that a caller can still append widgets below the buttons.
    auto *layout = new QVBoxLayout(window);
    layout->addWidget(heading);
    layout->addSpacing(4);
    layout->addWidget(editor);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    return layout;
}

} // namespace ProfileFrame
