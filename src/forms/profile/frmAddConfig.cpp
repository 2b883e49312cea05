#include "forms/profile/frmAddConfig.h"

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "app/conventions/AppIdentity.h"
#include "app/conventions/EnterNavigation.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/StoreFailure.h"
#include "app/conventions/modGlobal.h"
#include "forms/profile/ProfileEditor.h"

frmAddConfig::frmAddConfig(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmAddConfig"));
    setModal(true);
    m_editor = std::make_unique<ProfileEditor>(this, ProfileEditor::Kind::FirstRun);
    txtBox = m_editor->txtBox;
    lblData = m_editor->lblData;
    cmdSave = m_editor->cmdSave;
    cmdClear = m_editor->cmdClear;
    cmdExit = m_editor->cmdExit;

    QVector<QWidget *> order(txtBox.begin(), txtBox.end());
    order << cmdSave;
    EnterNavigation::Install(this, order, false);

    connect(cmdSave, &QPushButton::clicked, this, &frmAddConfig::Save);
    connect(cmdClear, &QPushButton::clicked, this, &frmAddConfig::Clear);
    connect(cmdExit, &QPushButton::clicked, this, &frmAddConfig::reject);
}

frmAddConfig::~frmAddConfig() = default;

void frmAddConfig::Load()
{
    setWindowIcon(QIcon(modGlobal::IconFile()));
    setWindowTitle(AppIdentity::AppTitle() + QStringLiteral(" - ") + AppIdentity::VersionText());
    modGlobal::CreateStore();
    adjustSize();
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
    txtBox[0]->setFocus();
}

bool frmAddConfig::ValidateProfile()
{
    return m_editor->Validate();
}

void frmAddConfig::Save()
{
    modGlobal::TrimTextFields(this);
    if (!ValidateProfile())
        return;
    if (!m_editor->StoreAdded()) {
        // What was typed stays, so the owner can try again.
        ReportStoreFailure(this, QStringLiteral("Business Record was NOT Saved! "), MsgIcon::Critical);
        return;
    }
    ShowMessage(this, QStringLiteral("Business Information Saved! "), MsgIcon::Exclamation, MsgButtons::Ok,
                QStringLiteral("Profile Saved Successfully"));
    m_saved = true;
    accept();
}

void frmAddConfig::Clear()
{
    m_editor->Clear();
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
    if (answer != MsgAnswer::Yes)
        return;
    m_quit = true;
    modGlobal::ShutDown();
    QDialog::reject();
}
