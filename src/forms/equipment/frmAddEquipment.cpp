/*
 * Lets the owner enter new equipment and saves it under the next EQ- number. The fields, their
 * checks and the packing belong to the EquipmentEditor; the window adds the identifier, the
 * schedule requirement and the messages. A save that succeeds leads to the offer of another record
 * or a datasheet, while one that fails leaves the fields as they are.
 */
#include "forms/equipment/frmAddEquipment.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "app/conventions/MessageBox.h"
#include "app/conventions/NextIdentifier.h"
#include "app/conventions/StoreFailure.h"
#include "app/conventions/TaskWindowFrame.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"
#include "forms/equipment/EquipmentEditor.h"
#include "forms/equipment/EquipmentWindow.h"

frmAddEquipment::frmAddEquipment(QWidget *parent)
    : TaskWindow(parent)
{
    setObjectName(QStringLiteral("frmAddEquipment"));
    TaskWindowFrame::Prepare(this, QStringLiteral("Add New Equipment and Maintenance Record"));
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);

    lblHeader = TaskWindowFrame::BusinessHeading(this, EquipmentWindow::HeadingScale, EquipmentWindow::HeadingColour);
    m_editor = new EquipmentEditor(QDate(2000, 1, 1), QDate(2000, 1, 1), this);
    const auto button = [this](const QString &name, const QString &caption) {
        return TaskWindowFrame::Button(this, name, caption, EquipmentWindow::ButtonWidth);
    };
    cmdSave = button(QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    cmdClear = button(QStringLiteral("cmdClear"), QStringLiteral("&Clear"));
    cmdExit = button(QStringLiteral("cmdExit"), QStringLiteral("e&Xit"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(lblHeader);
    layout->addWidget(m_editor);
    layout->addLayout(TaskWindowFrame::ButtonRow({cmdSave, cmdClear, cmdExit}, TaskWindowFrame::ButtonPlacement::Right));
    TaskWindowFrame::FixSize(this);

    // Carries on from the notes, where the editor's own tab order ends.
    setTabOrder(m_editor->rtBox, cmdSave);
    setTabOrder(cmdSave, cmdClear);
    setTabOrder(cmdClear, cmdExit);

    connect(cmdSave, &QPushButton::clicked, this, &frmAddEquipment::Save);
    connect(cmdClear, &QPushButton::clicked, this, &frmAddEquipment::Clear);
    connect(cmdExit, &QPushButton::clicked, this, [this] { modGlobal::CloseWindow(this); });
}

QWidget *frmAddEquipment::FirstField() const
{
    return m_editor->cboBox;
}

// Puts the prefix before the number, so 12 gives "EQ-12". The result is only a proposal until the
// store has added the record.
QString frmAddEquipment::NextEquipmentId()
{
    // Stays 0 (EQ-0) when the highest number cannot be read at all.
    WaitCursor wait;
    const qint64 number = NextIdentifierNumber(&RecordStore::GetLastEquipmentNumber, QStringLiteral("NewMaintID")).value_or(0);
    return QStringLiteral("EQ-") + QString::number(number);
}

// Trimming comes first, since the checks and the packing read the boxes as they stand.
void frmAddEquipment::Save()
{
    m_editor->TrimFields(this);
    if (!m_editor->ValidateEquipment(this))
        return;

    QString equipId = NextEquipmentId();
    // ValidateEquipment does not look at the schedule, so a new record without one is stopped
    // here, before the store is touched.
    if (m_editor->ChosenSchedule().isEmpty()) {
        ShowMessage(this, QStringLiteral("Select a Maintenance Schedule. "), MsgIcon::Exclamation);
        // Where the answer is given: the first schedule.
        m_editor->optBox[0]->setFocus(Qt::OtherFocusReason);
        return;
    }

    // Stays a failure when there is no store, so the message below appears in that case too.
    StoreResult saved = StoreResult::NotOpen();
    if (RecordStore *store = Store()) {
        WaitCursor wait;
        // Packed with the proposed identifier, which the store may replace while adding.
        const EquipmentEditor::PackedEquipment record = m_editor->Pack(equipId);
        saved = store->AddEquipment(record.fields, record.dates, record.cost);
        // Another computer may have taken the number first.
        equipId = store->IdentifierStored(equipId);
    }
    if (!saved) {
        // What was typed stays, so the owner can try again.
        ReportStoreFailure(this, saved, QStringLiteral("Maintenance Record was NOT Saved! "), MsgIcon::Critical,
                           QStringLiteral(" ERROR"));
        return;
    }

    // The identifier is captured by copy, after it was read back, so the datasheet is offered for
    // the record as stored, even once the fields are cleared.
    AskAnother(this, QStringLiteral("New Equipment Record Saved! \n\nDo you want to add another record? "),
               QStringLiteral("Record Saved Successfully"), [this] { Clear(); }, [this, equipId] {
                   OfferDatasheet(this, EquipmentWindow::DatasheetQuestion, ReportId::Equipment, equipId);
               });
}

// Serves both the Clear button and the start of another record after a save.
void frmAddEquipment::Clear()
{
    m_editor->ClearFields();
}
