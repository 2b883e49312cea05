/*
 * Lets the owner edit the stored profile: Load reads it into the editor, and Save writes it back
 * through the editor's StoreUpdated. The record set travels through the program-wide
 * modGlobal::SharedRecordSet, which Load fills, shows and releases in one go, so later code here
 * must not count on it.
 */
#include "forms/profile/frmUpdateConfig.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/conventions/TaskWindowFrame.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"
#include "forms/profile/ProfileEditor.h"
#include "forms/profile/ProfileFrame.h"
#include "store/RecordStore.h"

frmUpdateConfig::frmUpdateConfig()
{
    setObjectName(QStringLiteral("frmUpdateConfig"));
    TaskWindowFrame::Prepare(this, QStringLiteral("Update Business"));
    lblHeading = ProfileFrame::Heading(this, QStringLiteral("Update Business Profile"));
    m_editor = new ProfileEditor(ProfileEditor::Kind::Update, this);
    cmdSave = TaskWindowFrame::Button(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    cmdClear = TaskWindowFrame::Button(this, QStringLiteral("cmdClear"), QStringLiteral("&Clear"));
    cmdExit = TaskWindowFrame::Button(this, QStringLiteral("cmdExit"), QStringLiteral("e&Xit"));
    ProfileFrame::LayOut(this, lblHeading, m_editor, cmdSave, cmdClear, cmdExit);
    TaskWindowFrame::FixSize(this);

    m_editor->LeadEnterTo(cmdSave);

    connect(cmdSave, &QPushButton::clicked, this, &frmUpdateConfig::Save);
    connect(cmdClear, &QPushButton::clicked, m_editor, &ProfileEditor::Clear);
    connect(cmdExit, &QPushButton::clicked, this, [this] { modGlobal::CloseWindow(this); });
}

QWidget *frmUpdateConfig::FirstField() const
{
    return m_editor->txtBox[0];
}

bool frmUpdateConfig::Load()
{
    {
        // The inner braces end the hourglass before the focus is set.
        WaitCursor wait;
        if (RecordStore *store = Store())
            modGlobal::SharedRecordSet = store->GetBusinessProfile();
        else
            modGlobal::SharedRecordSet.reset();
        // Without a store or a record set the boxes are left as they are, and the window opens all
        // the same, since Load returns true on each path.
        if (modGlobal::SharedRecordSet)
            m_editor->ShowProfile(*modGlobal::SharedRecordSet);
        modGlobal::ReleaseRecordSet();
    }
    // The editor selects a box's text when Enter leads into it; the first box is reached without
    // Enter, so its text is selected here.
    m_editor->txtBox[0]->setFocus();
    m_editor->txtBox[0]->selectAll();
    return true;
}

void frmUpdateConfig::Save()
{
    // On false the window stays open with the typing in place.
    if (m_editor->Save(Store(), &ProfileEditor::StoreUpdated,
                       {QStringLiteral("Record was NOT Updated! "), QStringLiteral(" ERROR"),
                        QStringLiteral("Business Information Updated! "), QStringLiteral("Record Saved Successfully")}))
        modGlobal::CloseWindow(this);
}
