#include "forms/equipment/frmAddEquipment.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "app/conventions/MessageBox.h"
#include "app/conventions/NextIdentifier.h"
#include "app/conventions/StoreFailure.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"
#include "forms/equipment/EquipmentEditor.h"
#include "forms/equipment/EquipmentWindow.h"

frmAddEquipment::frmAddEquipment(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmAddEquipment"));
    modGlobal::CreateStore();
    EquipmentWindow::SetUp(this, QStringLiteral("Add New Equipment and Maintenance Record"));

    lblHeader = EquipmentWindow::MakeHeader(this);
    m_editor = new EquipmentEditor(QDate(2000, 1, 1), QDate(2000, 1, 1), this);
    cmdSave = EquipmentWindow::MakeButton(this, "cmdSave", QStringLiteral("&Save"));
    cmdClear = EquipmentWindow::MakeButton(this, "cmdClear", QStringLiteral("&Clear"));
    cmdExit = EquipmentWindow::MakeButton(this, "cmdExit", QStringLiteral("e&Xit"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClear);
    buttons->addWidget(cmdExit);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(lblHeader);
    layout->addWidget(m_editor);
    layout->addLayout(buttons);
    EquipmentWindow::FixSize(this);

    setTabOrder(m_editor->rtBox, cmdSave);
    setTabOrder(cmdSave, cmdClear);
    setTabOrder(cmdClear, cmdExit);

    connect(cmdSave, &QPushButton::clicked, this, &frmAddEquipment::Save);
    connect(cmdClear, &QPushButton::clicked, this, &frmAddEquipment::Clear);
    connect(cmdExit, &QPushButton::clicked, this, [this] { modGlobal::CloseWindow(this); });

    m_editor->cboBox->setFocus(Qt::OtherFocusReason);
}

QString frmAddEquipment::NextEquipmentId()
{
    // Stays 0 (EQ-0) when the highest number cannot be read at all.
    WaitCursor wait;
    const qint64 number = NextIdentifierNumber(&RecordStore::GetLastEquipmentNumber, QStringLiteral("NewMaintID")).value_or(0);
    return QStringLiteral("EQ-") + QString::number(number);
}

void frmAddEquipment::Save()
{
    m_editor->TrimFields(this);
    if (!m_editor->ValidateEquipment(this))
        return;

    const QString equipId = NextEquipmentId();
    if (m_editor->ChosenSchedule().isEmpty()) {
        ShowMessage(this, QStringLiteral("Select a Maintenance Schedule. "), MsgIcon::Exclamation);
        return;
    }

    if (!m_editor->StoreRecord(equipId, &RecordStore::AddEquipment)) {
        // What was typed stays, so the owner can try again.
        ReportStoreFailure(this, QStringLiteral("Maintenance Record was NOT Saved! "), MsgIcon::Critical,
                           QStringLiteral(" ERROR"));
        return;
    }

    const MsgAnswer another = ShowMessage(
        this, QStringLiteral("New Equipment Record Saved! \n\nDo you want to add another record? "),
        MsgIcon::Question, MsgButtons::YesNo, QStringLiteral("Record Saved Successfully"), MsgAnswer::No);
    if (another == MsgAnswer::Yes) {
        Clear();
        m_editor->OfferEquipmentDatasheet(equipId);
    } else {
        m_editor->OfferEquipmentDatasheet(equipId);
        modGlobal::CloseWindow(this);
    }
}

void frmAddEquipment::Clear()
{
    m_editor->ClearFields();
}
