/*
 * Builds the About dialog and fills it in two stages. The constructor creates the labels, text box
 * and buttons and fixes the size, while Load reads the icon and the About text from the
 * installation folder and centres the window. Load therefore has to run before the dialog is
 * shown, or the version line and text box stay empty. The web site button leads to VisitWebSite,
 * which tries the browser command from the registry first and the desktop's own handler after it.
 */
#include "app/frmAboutTurfwise.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

#include "InstallSettings.h"
#include "app/RtfReader.h"
#include "app/conventions/AppIdentity.h"
#include "app/conventions/modGlobal.h"

namespace {

// A point size of 0 keeps the label's inherited font size; only a positive size replaces it.
QLabel *CentredLabel(const QString &text, QWidget *parent, int pointSize = 0, bool bold = false)
{
    auto *label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont font = label->font();
    if (pointSize > 0)
        font.setPointSize(pointSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

} // namespace

frmAboutTurfwise::frmAboutTurfwise(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAboutTurfwise"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    // The palette is a copy, so the grey background takes effect only through setPalette, and it
    // is painted because autoFillBackground is on.
    palette.setColor(QPalette::Window, QColor(224, 224, 224));
    setPalette(palette);

    auto *lblProduct = CentredLabel(AppIdentity::AppTitle(), this, 22, true);
    lblProduct->setObjectName(QStringLiteral("lblProduct"));
    lblVersion = CentredLabel(QString(), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));

    rtbox = new QTextEdit(this);
    rtbox->setObjectName(QStringLiteral("rtbox"));
    rtbox->setReadOnly(true);
    rtbox->setMinimumHeight(170);

    auto *lblMaker = CentredLabel(QStringLiteral("Quillmoor Software\n14 Lantern Row\nHarrowgate Falls"), this);
    auto *lblVisit = CentredLabel(QStringLiteral("Click here to visit our web site"), this);

    cmdQuillmoor = new QPushButton(QStringLiteral("Quillmoor"), this);
    cmdQuillmoor->setObjectName(QStringLiteral("cmdQuillmoor"));
    cmdQuillmoor->setToolTip(QStringLiteral(" Quillmoor Web Site "));
    // Push buttons in a dialog are auto-default unless told otherwise; switching that off keeps
    // Enter on OK even after this button has had the focus.
    cmdQuillmoor->setAutoDefault(false);
    cmdQuillmoor->setStyleSheet(QStringLiteral("QPushButton#cmdQuillmoor { background-color: rgb(255,255,128); "
                                               "border: 1px solid gray; padding: 4px 16px; }"));

    auto *lblRights = CentredLabel(QStringLiteral("Copyright \u00A9 Quillmoor Software. All rights reserved."), this, 8);

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);

    auto *webRow = new QHBoxLayout;
    webRow->addStretch(1);
    webRow->addWidget(cmdQuillmoor);
    webRow->addStretch(1);
    auto *okRow = new QHBoxLayout;
    okRow->addStretch(1);
    okRow->addWidget(cmdOK);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblProduct);
    layout->addWidget(lblVersion);
    layout->addWidget(rtbox, 1);
    layout->addWidget(lblMaker);
    layout->addWidget(lblVisit);
    layout->addLayout(webRow);
    layout->addWidget(lblRights);
    layout->addLayout(okRow);

    connect(cmdQuillmoor, &QPushButton::clicked, this, &frmAboutTurfwise::VisitWebSite);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);

    // 301 x 465 is a lower bound: a layout needing 340 x 440 gives a window of 340 x 465. This
    // comes last because the minimum depends on every widget added above.
    setFixedSize(QSize(301, 465).expandedTo(layout->minimumSize()));
}

void frmAboutTurfwise::Load()
{
    setWindowIcon(QIcon(modGlobal::IconFile()));
    setWindowTitle(QStringLiteral("Quillmoor Software"));
    lblVersion->setText(QStringLiteral("Version ") + AppIdentity::VersionText());
    // The reader writes straight into the text box's document; when it returns false, setPlainText
    // replaces whatever is there.
    if (!RtfReader::ReadFile(modGlobal::InstallPath(QStringLiteral("text/About.rtf")), rtbox->document())) {
        // Without the About text, the product and its version still show.
        rtbox->setPlainText(AppIdentity::AppTitle() + QLatin1Char('\n') + QStringLiteral("Version ")
                            + AppIdentity::VersionText());
    }
    rtbox->moveCursor(QTextCursor::Start);
    // The available area leaves out task bars. For an area of 1920 x 1040 at the origin and a
    // window of 301 x 465, (959, 519) minus (150, 232) puts the corner at (809, 287).
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmAboutTurfwise::VisitWebSite()
{
    const QString address = QString::fromUtf8(InstallSettings::WebAddress);
    // The first of the seven root flags is the one set, so the key is looked up under classes
    // root.
    const QString browser = modGlobal::ReadRegistryString(QStringLiteral("htmlfile\\shell\\open\\command"), QString(),
                                                          true, false, false, false, false, false, false, false);
    if (!browser.isEmpty()) {
        // Splitting honours quotes, so a quoted program path with blanks stays one piece; the
        // first piece becomes the program and the rest, ending with the address, its arguments.
        QStringList arguments = QProcess::splitCommand(browser + QLatin1Char(' ') + address);
        if (!arguments.isEmpty()) {
            const QString program = arguments.takeFirst();
            // Only a successful start ends the routine here; a missing command, an empty split or
            // a failed start falls through to the desktop's handler.
            if (QProcess::startDetached(program, arguments))
                return;
        }
    }
    QDesktopServices::openUrl(QUrl(address));
}
