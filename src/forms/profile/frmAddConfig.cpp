/*
 * Runs the first-run profile dialog, which stays open until a save succeeds or the owner agrees to
 * quit. The constructor builds the fields, and Load adds icon and title, creates the store and
 * centres the dialog; it has to run before a save, because Save passes that store to the editor.
 * Two flags carry the result to whoever opened the dialog: m_saved is set before accept(), m_quit
 * before the shutdown begins.
 */
#include "forms/profile/frmAddConfig.h"

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/conventions/AppIdentity.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/TaskWindowFrame.h"
#include "app/conventions/modGlobal.h"
#include "forms/profile/ProfileEditor.h"
#include "forms/profile/ProfileFrame.h"

frmAddConfig::frmAddConfig(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAddConfig"));
    setModal(true);
    // White like the task windows. Not their frame: that unloads a window as it closes,
    // and start-up reads this dialog's answer after it has closed.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);

    lblHeading = ProfileFrame::Heading(this, QStringLiteral("Business  Profile"));
    m_editor = new ProfileEditor(ProfileEditor::Kind::FirstRun, this);
    cmdSave = TaskWindowFrame::Button(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    cmdClear = TaskWindowFrame::Button(this, QStringLiteral("cmdClear"), QStringLiteral("&Clear"));
    cmdExit = TaskWindowFrame::Button(this, QStringLiteral("cmdExit"), QStringLiteral("e&Xit"));
    // The layout is kept because the note goes in below the buttons. FixSize follows once the note
    // is in, so that its height is counted.
    QVBoxLayout *layout = ProfileFrame::LayOut(this, lblHeading, m_editor, cmdSave, cmdClear, cmdExit);
    auto *once = new QLabel(QStringLiteral("This only needs to be done one time"), this);
    once->setObjectName(QStringLiteral("lblOnce"));
    once->setAlignment(Qt::AlignCenter);
    layout->addWidget(once);
    TaskWindowFrame::FixSize(this);

    m_editor->LeadEnterTo(cmdSave);

    connect(cmdSave, &QPushButton::clicked, this, &frmAddConfig::Save);
    connect(cmdClear, &QPushButton::clicked, m_editor, &ProfileEditor::Clear);
    connect(cmdExit, &QPushButton::clicked, this, &frmAddConfig::reject);
}

void frmAddConfig::Load()
{
    setWindowIcon(QIcon(modGlobal::IconFile()));
    setWindowTitle(AppIdentity::AppTitle() + QStringLiteral(" - ") + AppIdentity::VersionText());
    modGlobal::CreateStore();
    // The size has to be settled before the move, since rect().center() is half of it. On a free
    // area of 1920 by 1080 at the origin, a 600 by 400 dialog goes to (959 - 299, 539 - 199), that
    // is (660, 340).
    adjustSize();
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    m_editor->txtBox[0]->setFocus();
}

void frmAddConfig::Save()
{
    if (!m_editor->Save(modGlobal::Store(), &ProfileEditor::StoreAdded,
                        {QStringLiteral("Business Record was NOT Saved! "), QString(),
                         QStringLiteral("Business Information Saved! "), QStringLiteral("Profile Saved Successfully")}))
        return;
    // Set before accept(), so that a reject() arriving later passes without the question.
    m_saved = true;
    accept();
}

void frmAddConfig::reject()
{
    if (m_saved) {
        QDialog::reject();
        return;
    }
    const MsgAnswer answer = ShowMessage(this,
                                         QStringLiteral("This form must be completed before Turfwise can continue! ")
                                             + QStringLiteral("\n\n")
                                             + QStringLiteral("Do you want to close the Turfwise program now? "),
                                         MsgIcon::Question, MsgButtons::YesNo, QStringLiteral("Continue or Exit"));
    // Returning without the base call leaves the dialog visible, and QDialog then ignores the
    // close event, so the typing stays.
    if (answer != MsgAnswer::Yes)
        return;
    // Set before the shutdown, so that whatever runs during it already sees QuitChosen() as true.
    m_quit = true;
    modGlobal::ShutDown();
    QDialog::reject();
}
