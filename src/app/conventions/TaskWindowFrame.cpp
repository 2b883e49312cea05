/*
 * Builds the common look of the task windows with functions that keep no state between calls.
 * Prepare stores the task as a property of the window, from which MinimisedCaption later makes its
 * text; FormRows places what Caption makes and counts the grid rows. FixSize belongs after the
 * layout is set, since it takes the size from there.
 */
#include "app/conventions/TaskWindowFrame.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

#include "app/conventions/AppIdentity.h"
#include "app/conventions/FieldHighlight.h"
#include "app/conventions/KeyboardHabits.h"
#include "app/conventions/modGlobal.h"

namespace TaskWindowFrame {

void Prepare(QWidget *window, const QString &task)
{
    // Closing the window also deletes it, so a plain pointer kept to it elsewhere is left
    // dangling.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(AppIdentity::TaskCaption(task));
    // The frame shows the task first while the window is minimised, where the caption is cut.
    window->setProperty(TaskProperty, task);
    window->setWindowIcon(QIcon(modGlobal::IconFile()));
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Qt::white);
    window->setPalette(palette);
    // A child widget does not fill its own background by default, so inside a frame the white
    // palette would not show without this.
    window->setAutoFillBackground(true);
}

QString MinimisedCaption(const QWidget *window)
{
    const QString task = window->property(TaskProperty).toString();
    if (task.isEmpty())
        return window->windowTitle();
    return task + QStringLiteral("  -  ") + AppIdentity::AppTitle() + QStringLiteral("  -  ")
           + AppIdentity::VersionText();
}

QLabel *BusinessHeading(QWidget *parent, qreal scale, const QColor &colour)
{
    auto *label = new QLabel(modGlobal::BusinessName, parent);
    label->setObjectName(QStringLiteral("lblHeader"));
    label->setAlignment(Qt::AlignCenter);
    // The business name is stored text: never read as markup.
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * scale);
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

QLabel *Caption(QWidget *parent, const QString &name, const QString &text, QWidget *box, bool colourOnly)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    FieldHighlight::SetDesigned(label);
    if (box) {
        // The buddy lets a mnemonic in the caption move the focus to the box.
        label->setBuddy(box);
        FieldHighlight::Link(box, label, colourOnly);
    }
    return label;
}

FormRows::FormRows(QGridLayout *grid, QWidget *parent, int firstRow, int captionColumn)
    : m_grid(grid), m_parent(parent), m_row(firstRow), m_column(captionColumn)
{
}

// The box must not be null here, unlike in Caption. With captionColumn 2 and columnSpan 3 the
// caption goes into column 2 and the box covers columns 3 to 5.
QLabel *FormRows::Add(const QString &captionName, const QString &caption, QWidget *box, int columnSpan)
{
    QLabel *label = Caption(m_parent, captionName, caption, box);
    m_grid->addWidget(label, m_row, m_column);
    m_grid->addWidget(box, m_row, m_column + 1, 1, columnSpan);
    ++m_row;
    return label;
}

QPushButton *Button(QWidget *parent, const QString &name, const QString &caption, int minimumWidth)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setMinimumWidth(minimumWidth);
    KeyboardHabits::PressOnEnter(button);
    return button;
}

// For two buttons, Justified gives button, stretch, button; Spread adds a stretch at both ends as
// well; Centred has stretches at the ends only, and Right just the one before. The gap counts only
// for Centred and Right, and a negative one adds nothing. The row has no parent until the caller
// puts it into a layout.
QHBoxLayout *ButtonRow(std::initializer_list<QPushButton *> buttons, ButtonPlacement placement, int gap)
{
    auto *row = new QHBoxLayout;
    const bool stretchBefore = placement != ButtonPlacement::Justified;
    const bool stretchAfter = placement == ButtonPlacement::Centred || placement == ButtonPlacement::Spread;
    const bool stretchBetween = placement == ButtonPlacement::Justified || placement == ButtonPlacement::Spread;
    if (stretchBefore)
        row->addStretch(1);
    bool first = true;
    for (QPushButton *button : buttons) {
        if (!first) {
            if (stretchBetween)
                row->addStretch(1);
            else if (gap >= 0)
                row->addSpacing(gap);
        }
        first = false;
        row->addWidget(button);
    }
    if (stretchAfter)
        row->addStretch(1);
    return row;
}

void FixSize(QWidget *window)
{
    // With this constraint the window also follows later changes of its layout's size hint, such
    // as a row being hidden.
    if (window->layout())
        window->layout()->setSizeConstraint(QLayout::SetFixedSize);
    window->adjustSize();
}

} // namespace TaskWindowFrame
