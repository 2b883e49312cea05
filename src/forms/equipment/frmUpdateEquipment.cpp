/*
 * Lists the equipment with its stored values and lets the owner edit, delete or log maintenance
 * for the chosen piece. SelectRecord copies a row into the editor and its identifier into the
 * hidden lblData10; Save, Delete and MaintenanceDone go by that label and refuse while it is
 * empty. Save takes its values from the editor, whereas Delete and MaintenanceDone read the list
 * row, so unsaved edits do not reach them. The rows are the source for each selection, so they
 * have to be read again after a change.
 */
#include "forms/equipment/frmUpdateEquipment.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "app/conventions/KeyboardHabits.h"
#include "app/conventions/KeyedList.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/StoreFailure.h"
#include "app/conventions/TaskWindowFrame.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"
#include "format/Format.h"
#include "forms/equipment/frmMaintenanceDone.h"
#include "forms/equipment/EquipmentEditor.h"
#include "forms/equipment/EquipmentList.h"
#include "forms/equipment/EquipmentWindow.h"

namespace {

// Column positions of lvEquip.
enum Column { ColId, ColType, ColBrand, ColModel, ColSerial, ColColor, ColSchedule, ColAcquired, ColNextMaint,
              ColCost, ColNotes };

} // namespace

frmUpdateEquipment::frmUpdateEquipment(QWidget *parent)
    : TaskWindow(parent)
{
    setObjectName(QStringLiteral("frmUpdateEquipment"));
    TaskWindowFrame::Prepare(this, QStringLiteral("Update Maintenance Schedule"));
    setWindowFlags(windowFlags() & ~Qt::WindowMaximizeButtonHint);

    lblHeader = TaskWindowFrame::BusinessHeading(this, EquipmentWindow::HeadingScale, EquipmentWindow::HeadingColour);

    lvEquip = new KeyedList(this);
    lvEquip->setObjectName(QStringLiteral("lvEquip"));
    // Position ties four things together: these headings, their widths, the Column values and the
    // field list in LoadEquipmentList. Counting from 0, ColAcquired is 7, ColNextMaint 8 and
    // ColCost 9, the numbers given to SetColumnKind below. A column added in the middle shifts
    // those behind it in all of these places.
    lvEquip->SetColumns({QStringLiteral("Equip ID"), QStringLiteral("Equipment Type"), QStringLiteral("Brand Name"),
                         QStringLiteral("Model Name / Number"), QStringLiteral("Serial Number"), QStringLiteral("Color"),
                         QStringLiteral("Schedule"), QStringLiteral("Accquired"), QStringLiteral("Next Maint"),
                         QStringLiteral("Orig. Cost"), QStringLiteral("Notes")},
                        {58, 115, 95, 135, 100, 70, 85, 80, 80, 80, 180});
    // Typed, so that an export writes the dates and the cost as every spreadsheet reads them.
    lvEquip->SetColumnKind(7, KeyedList::ColumnKind::Date);
    lvEquip->SetColumnKind(8, KeyedList::ColumnKind::Date);
    lvEquip->SetColumnKind(9, KeyedList::ColumnKind::Amount);
    lvEquip->setFixedHeight(170);
    lvEquip->setMinimumWidth(1000);

    // The acquisition may go back further here than when adding: older equipment is
    // on record.
    m_editor = new EquipmentEditor(QDate(1990, 1, 1), QDate(2007, 1, 1), this);
    // The cost box is filled from the record: it takes any cost the store can hold,
    // grouped, so that what is shown and saved again is never cut.
    m_editor->txtBox[4]->setMaxLength(Format::AmountTextLength());

    // Keeps the identifier apart from the editor, so nothing typed there can change which record
    // is saved.
    lblData10 = new QLabel(this);
    lblData10->setTextFormat(Qt::PlainText);
    lblData10->setObjectName(QStringLiteral("lblData10"));
    lblData10->hide();

    const auto button = [this](const QString &name, const QString &caption) {
        return TaskWindowFrame::Button(this, name, caption, EquipmentWindow::ButtonWidth);
    };
    cmdMaintDone = button(QStringLiteral("cmdMaintDone"), QStringLiteral("Maintenance D&one..."));
    cmdDelete = button(QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));
    cmdSave = button(QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    cmdClear = button(QStringLiteral("cmdClear"), QStringLiteral("&Clear"));
    cmdExit = button(QStringLiteral("cmdExit"), QStringLiteral("e&Xit"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(lblHeader);
    layout->addWidget(lvEquip);
    layout->addWidget(m_editor);
    layout->addLayout(TaskWindowFrame::ButtonRow({cmdMaintDone, cmdDelete, cmdSave, cmdClear, cmdExit},
                                                 TaskWindowFrame::ButtonPlacement::Right));
    TaskWindowFrame::FixSize(this);

    // Each call places one widget behind another, so the pairs run along the chain from front to
    // back. The order inside the editor, between cboBox and rtBox, is not set here.
    setTabOrder(lvEquip, m_editor->cboBox);
    setTabOrder(m_editor->rtBox, cmdMaintDone);
    setTabOrder(cmdMaintDone, cmdDelete);
    setTabOrder(cmdDelete, cmdSave);
    setTabOrder(cmdSave, cmdClear);
    setTabOrder(cmdClear, cmdExit);

    KeyboardHabits::ChooseByClickOnly(lvEquip);
    connect(lvEquip, &KeyedList::RowChosen, this, &frmUpdateEquipment::SelectRecord);
    connect(cmdSave, &QPushButton::clicked, this, &frmUpdateEquipment::Save);
    connect(cmdDelete, &QPushButton::clicked, this, &frmUpdateEquipment::Delete);
    connect(cmdMaintDone, &QPushButton::clicked, this, &frmUpdateEquipment::MaintenanceDone);
    connect(cmdClear, &QPushButton::clicked, this, &frmUpdateEquipment::Clear);
    connect(cmdExit, &QPushButton::clicked, this, [this] { modGlobal::CloseWindow(this); });
}

bool frmUpdateEquipment::Load()
{
    // The list is read through the shared store, made here when it is not there yet.
    Store();
    return LoadEquipmentList();
}

bool frmUpdateEquipment::LoadEquipmentList()
{
    // Eleven field names for eleven columns, in Column order: DateNextMaint is the ninth name and
    // belongs to column 8, ColNextMaint.
    return EquipmentList::Fill(this, lvEquip, &RecordStore::ListEquipment,
                               {QStringLiteral("EquipID"), QStringLiteral("EquipType"), QStringLiteral("EquipBrand"),
                                QStringLiteral("EquipModel"), QStringLiteral("EquipSN"), QStringLiteral("EquipColor"),
                                QStringLiteral("Schedule"), QStringLiteral("DateAccquired"),
                                QStringLiteral("DateNextMaint"), QStringLiteral("EquipCost"), QStringLiteral("Notes")});
}

QWidget *frmUpdateEquipment::FirstField() const
{
    return lvEquip;
}

void frmUpdateEquipment::SelectRecord(const QString &key)
{
    KeyedList::Row row = lvEquip->FindKey(key);
    if (!row)
        return;
    WaitCursor wait;
    lblData10->setText(key);
    m_editor->cboBox->setEditText(row->text(ColType));
    // The box numbers do not match the column numbers: box 0 takes the brand from column 2, box 3
    // the colour from column 5 and box 4 the cost from column 9.
    m_editor->txtBox[0]->setText(row->text(ColBrand));
    m_editor->txtBox[1]->setText(row->text(ColModel));
    m_editor->txtBox[2]->setText(row->text(ColSerial));
    m_editor->txtBox[3]->setText(row->text(ColColor));
    const QString cost = row->text(ColCost);
    // A cost that reads as a number is shown formatted; any other text goes in unchanged, so the
    // owner sees what is stored.
    m_editor->txtBox[4]->setText(Format::IsNumber(cost) ? Format::Number(Format::ToNumber(cost), QStringLiteral("##,##0.#0"))
                                                        : cost);
    // A missing date or schedule shows as missing, never as the previous record's.
    m_editor->ShowStoredDate(0, Format::ReadDate(row->text(ColAcquired)).value_or(QDate()));
    m_editor->ShowStoredDate(1, Format::ReadDate(row->text(ColNextMaint)).value_or(QDate()));
    m_editor->ChooseSchedule(row->text(ColSchedule));
    m_editor->rtBox->setPlainText(row->text(ColNotes));
}

void frmUpdateEquipment::MaintenanceDone()
{
    const QString equipId = lblData10->text();
    // The row is looked up afresh, since the list may have been refilled after the choice. A
    // record that is no longer in it is treated like no choice at all.
    const KeyedList::Row row = lvEquip->FindKey(equipId);
    if (equipId.isEmpty() || !row) {
        ShowMessage(this, QStringLiteral("No Record Selected! "), MsgIcon::Exclamation);
        return;
    }
    // With an empty brand the pattern leaves two spaces between type and model, which simplified
    // reduces to one. The unique_ptr owns the window until the end of this method, so a failed
    // Load deletes it.
    auto window = std::make_unique<frmMaintenanceDone>(
        equipId, QStringLiteral("%1 %2 %3").arg(row->text(ColType), row->text(ColBrand), row->text(ColModel)).simplified(),
        row->text(ColSchedule));
    if (!window->Load())
        return;
    // The list and the chosen record show the new next date once it is stored.
    connect(window.get(), &frmMaintenanceDone::Recorded, this, [this](const QString &id) {
        // The refill has to come first, because SelectRecord reads the new date from the list row.
        // If another record has been chosen meanwhile, the editor is left alone.
        LoadEquipmentList();
        if (lblData10->text() == id)
            SelectRecord(id);
    });
    // The window was made without a parent, and release gives it up without deleting it, so from
    // here on it is in the hands of ShowChildWindow. The connection above names this window as
    // receiver and ends if this one is destroyed first.
    modGlobal::ShowChildWindow(window.release());
}

void frmUpdateEquipment::Save()
{
    if (lblData10->text().isEmpty()) {
        ShowMessage(this, QStringLiteral("No record selected! "), MsgIcon::Exclamation);
        return;
    }
    // Trimming comes first, so the checks and the stored record work on the same text.
    m_editor->TrimFields(this);
    if (!m_editor->ValidateEquipment(this))
        return;

    // No schedule check here: a record shown with no option chosen keeps the schedule
    // it had.
    const QString equipId = lblData10->text();
    // Without a store the result stays NotOpen and takes the same path as a refused write. The
    // wait cursor ends with the if block, before any message.
    StoreResult saved = StoreResult::NotOpen();
    if (RecordStore *store = Store()) {
        WaitCursor wait;
        const EquipmentEditor::PackedEquipment record = m_editor->Pack(equipId);
        saved = store->UpdateEquipment(record.fields, record.dates, record.cost);
    }
    if (!saved) {
        // The edits stay, so the owner can try again.
        ReportStoreFailure(this, saved, QStringLiteral("Equipment Record was NOT Updated! "), MsgIcon::Critical,
                           QStringLiteral(" ERROR"));
        return;
    }

    // The datasheet step holds its own copy of equipId, so it does not depend on lblData10, which
    // Clear empties.
    AskAnother(
        this, QStringLiteral("Equipment Record Updated! \n\nDo you want to edit another record? "),
        QStringLiteral("Record Updated Successfully"),
        [this] {
            Clear();
            LoadEquipmentList();
        },
        [this, equipId] { OfferDatasheet(this, EquipmentWindow::DatasheetQuestion, ReportId::Equipment, equipId); });
}

void frmUpdateEquipment::Delete()
{
    if (lblData10->text().isEmpty()) {
        ShowMessage(this, QStringLiteral("No record selected! "), MsgIcon::Critical);
        return;
    }
    // The question names the record as stored, whatever has been typed over it since.
    const QString equipId = lblData10->text();
    const KeyedList::Row row = lvEquip->FindKey(equipId);
    // If the row has gone from the list, the question is still asked, with the identifier and
    // empty names.
    const QString question =
        row ? EquipmentWindow::DeleteQuestion(equipId, row->text(ColType), row->text(ColBrand), row->text(ColModel))
            : EquipmentWindow::DeleteQuestion(equipId, QString(), QString(), QString());
    // Kept leaves the record chosen and the edits in place. Refused clears both, so a row has to
    // be chosen again before anything can be saved.
    switch (EquipmentWindow::DeleteRecord(this, Store(), equipId, question, &RecordStore::DeleteMaintenanceRecord)) {
    case EquipmentWindow::DeleteOutcome::Kept:
        return;
    case EquipmentWindow::DeleteOutcome::Refused:
        Clear();
        return;
    case EquipmentWindow::DeleteOutcome::Deleted:
        break;
    }
    AskAnother(this, QStringLiteral("Equipment Record Deleted! \n\nDo you want to delete another Equipment record? "),
               QStringLiteral("Record Deleted Successfully"), [this] {
                   Clear();
                   LoadEquipmentList();
               });
}

void frmUpdateEquipment::Clear()
{
    // Emptying the identifier is what withdraws the choice: Save, Delete and MaintenanceDone then
    // stop at their first check. The list itself is not touched.
    lblData10->clear();
    lblData10->hide();
    m_editor->ClearFields();
}
