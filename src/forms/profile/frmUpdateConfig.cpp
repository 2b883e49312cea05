#include "forms/profile/frmUpdateConfig.h"

#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/conventions/AppIdentity.h"
#include "app/conventions/EnterNavigation.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/StoreFailure.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"
#include "forms/profile/ProfileEditor.h"

frmUpdateConfig::frmUpdateConfig(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmUpdateConfig"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_editor = std::make_unique<ProfileEditor>(this, ProfileEditor::Kind::Update);
    txtBox = m_editor->txtBox;
    lblData = m_editor->lblData;
    cmdSave = m_editor->cmdSave;
    cmdClear = m_editor->cmdClear;
    cmdExit = m_editor->cmdExit;

    // Arriving by Enter selects the box's text, so typing replaces it.
    QVector<QWidget *> order(txtBox.begin(), txtBox.end());
    order << cmdSave;
    EnterNavigation::Install(this, order, true);

    connect(cmdSave, &QPushButton::clicked, this, &frmUpdateConfig::Save);
    connect(cmdClear, &QPushButton::clicked, this, [this] { m_editor->Clear(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { modGlobal::CloseWindow(this); });
}

frmUpdateConfig::~frmUpdateConfig() = default;

void frmUpdateConfig::Load()
{
    modGlobal::CreateStore();
    setWindowTitle(AppIdentity::TaskCaption(QStringLiteral("Update Business")));
    setWindowIcon(QIcon(modGlobal::IconFile()));
    LoadProfile();
}

void frmUpdateConfig::LoadProfile()
{
    {
        WaitCursor wait;
        if (RecordStore *store = modGlobal::Store())
            modGlobal::SharedRecordSet = store->GetBusinessProfile();
        else
            modGlobal::SharedRecordSet.reset();
        if (modGlobal::SharedRecordSet) {
            RecordSet &profile = *modGlobal::SharedRecordSet;
            static const char *const columns[9] = {"LName", "FName", "Business", "Address", "City",
                                                   "State", "Zip",   "Phone",    "Terms"};
            // With more than one row the last one's values remain.
            for (profile.MoveFirst(); !profile.IsEOF(); profile.MoveNext())
                for (int i = 0; i < 9; ++i)
                    txtBox[size_t(i)]->setText(profile.Text(QString::fromLatin1(columns[i])));
        }
        modGlobal::ReleaseRecordSet();
    }
    txtBox[0]->setFocus();
    txtBox[0]->selectAll();
}

bool frmUpdateConfig::ValidateProfile()
{
    return m_editor->Validate();
}

void frmUpdateConfig::Save()
{
    modGlobal::TrimTextFields(this);
    if (!ValidateProfile())
        return;
    if (!m_editor->StoreUpdated()) {
        // What was typed stays, so the owner can try again.
        ReportStoreFailure(this, QStringLiteral("Record was NOT Updated! "), MsgIcon::Critical, QStringLiteral(" ERROR"));
        return;
    }
    ShowMessage(this, QStringLiteral("Business Information Updated! "), MsgIcon::Exclamation, MsgButtons::Ok,
                QStringLiteral("Record Saved Successfully"));
    modGlobal::CloseWindow(this);
}
