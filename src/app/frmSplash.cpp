/*
 * Shows a fixed-size start-up window and plays a short progress animation in it. The constructor
 * only builds and lays out the widgets; Load then fills in the icon, version, picture and
 * position, shows the window and calls RunProgress, returning when the animation has ended. The
 * bar's steps are a matter of time only and measure no work. Load leaves the window open, so
 * closing it is up to the caller.
 */
#include "app/frmSplash.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

#include "app/ScreenPointer.h"
#include "app/conventions/AppIdentity.h"
#include "app/conventions/modGlobal.h"

namespace {

// The colour goes in through the WindowText role of the label's own palette, so the other labels
// and the window keep theirs.
QLabel *MakeLabel(QWidget *parent, const QString &text, const QColor &colour, int pointSize, bool bold,
                  Qt::Alignment alignment)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setAlignment(alignment);
    return label;
}

} // namespace

frmSplash::frmSplash(QWidget *parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmSplash"));
    // Closing this window does not count as closing the last one, so it cannot end the application
    // by itself.
    setAttribute(Qt::WA_QuitOnClose, false);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0, 192, 0));
    setPalette(palette);
    setCursor(Qt::WaitCursor);

    imgBox = new QLabel(this);
    imgBox->setObjectName(QStringLiteral("imgBox"));
    imgBox->setFixedSize(170, 200);
    // Stretches the picture to the box of 170 by 200, whatever its own proportions.
    imgBox->setScaledContents(true);
    imgBox->setFrameStyle(QFrame::Box | QFrame::Plain);

    auto *lblMaker = MakeLabel(this, QStringLiteral("Quillmoor Software"), QColor(192, 255, 192), 16, true,
                               Qt::AlignLeft | Qt::AlignVCenter);
    lblMaker->setObjectName(QStringLiteral("lblMaker"));
    auto *lblProduct = MakeLabel(this, AppIdentity::AppTitle(), QColor(255, 255, 0), 30, true, Qt::AlignCenter);
    lblProduct->setObjectName(QStringLiteral("lblProduct"));
    // Stays empty until Load sets the version text.
    lblVersion = MakeLabel(this, QString(), Qt::white, 11, true, Qt::AlignRight | Qt::AlignVCenter);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    auto *lblRights = MakeLabel(this, QStringLiteral("\u00A9 Quillmoor Software. All rights reserved."),
                                Qt::white, 8, false, Qt::AlignLeft | Qt::AlignVCenter);
    lblRights->setWordWrap(true);
    auto *lblLocation = MakeLabel(this, QStringLiteral("Quillmoor Software, Harrowgate Falls"), Qt::white, 8,
                                  false, Qt::AlignLeft | Qt::AlignVCenter);
    auto *lblInit = MakeLabel(this, QStringLiteral("Initializing..."), QColor(255, 255, 0), 8, false,
                              Qt::AlignLeft | Qt::AlignVCenter);

    proBar = new QProgressBar(this);
    proBar->setObjectName(QStringLiteral("proBar"));
    proBar->setTextVisible(false);
    proBar->setFixedHeight(16);
    // Hidden until Load turns it on.
    proBar->setVisible(false);

    auto *texts = new QVBoxLayout;
    texts->addWidget(lblMaker);
    texts->addStretch(1);
    texts->addWidget(lblProduct);
    texts->addWidget(lblVersion);
    texts->addStretch(1);
    texts->addWidget(lblRights);
    texts->addWidget(lblLocation);

    auto *top = new QHBoxLayout;
    top->addWidget(imgBox);
    top->addSpacing(12);
    top->addLayout(texts, 1);

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(lblInit);
    bottom->addWidget(proBar, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 6);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    setFixedSize(486, 273);
}

void frmSplash::Load()
{
    ScreenPointer::SetHourglass();
    setWindowIcon(QIcon(modGlobal::IconFile()));
    setWindowTitle(AppIdentity::AppTitle() + QStringLiteral("    Initializing Database, please wait..."));
    lblVersion->setText(QStringLiteral("Version: ") + AppIdentity::VersionText());
    // If the image cannot be read the pixmap is null and the box stays empty, but its fixed size
    // keeps the layout the same.
    imgBox->setPixmap(QPixmap(modGlobal::InstallPath(QStringLiteral("images/splash.png"))));
    proBar->setVisible(true);
    // Centres on the area left free by task bars. With 1920 by 1080 free from 0,0 the centre is
    // 959,539; less the window's own 242,136 that puts the corner at 717,403. Without a screen the
    // position is left alone.
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    raise();
    // The window must be shown by now, as this call returns only after the last step.
    RunProgress();
    ScreenPointer::SetNormal();
}

void frmSplash::RunProgress()
{
    proBar->setMinimum(0);
    proBar->setMaximum(16);
    // Nine positions, 0 to 16 in steps of two, with a pause between each.
    int counter = 0;
    // The counter goes up twice a round, once on each side of the pause, so the bar gets even
    // values only. At 14 it becomes 15, pauses and goes on to 16; at 16 it becomes 17 and the
    // break leaves without a further pause.
    while (counter <= 16) {
        proBar->setValue(counter);
        ++counter;
        if (counter >= 16)
            break;
        modGlobal::Pause(0);
        ++counter;
    }
    // Undoes the wait cursor set in the constructor, so a second run would show the ordinary one.
    unsetCursor();
}
