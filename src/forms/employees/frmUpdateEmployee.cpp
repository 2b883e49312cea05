/*
 * Lists the stored employees and lets one be chosen, changed or deleted. Choosing a row runs
 * ShowSelectedEmployee, which fills the editor from the row's texts and notes the identifier in
 * the hidden lblID. That label is the window's selection: Save and Delete read it and refuse to
 * work while it is empty, and Clear empties it. The Column enum, ListColumns, ListHeadings and the
 * column widths run in parallel, so a new column must go into each at the same position.
 */
#include "forms/employees/frmUpdateEmployee.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/conventions/KeyedList.h"
#include "app/conventions/ListLoading.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/StoreFailure.h"
#include "app/conventions/TaskWindowFrame.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"
#include "format/Format.h"
#include "forms/employees/EmployeeEditor.h"
#include "forms/employees/EmployeeWindow.h"

namespace {

const QString PayRatePattern = QStringLiteral("####0.#0");

// ShowSelectedEmployee also counts on ColFName to ColSSN being consecutive and in the order of the
// editor's boxes.
enum Column {
    ColEmpID, ColFName, ColMName, ColLName, ColAdd1, ColAdd2, ColCity, ColState, ColZip,
    ColPhone1, ColPhone2, ColSSN, ColDOB, ColContact, ColContactPhone, ColPayRate,
    ColPayType, ColNotes
};

// Gives the text of one list cell. ShowSelectedEmployee later copies these texts into the editor,
// so the formatting here also shapes what the owner edits.
QString CellText(const RecordSet &rs, int column)
{
    const QVariant value = rs.Field(frmUpdateEmployee::ListColumns().at(column));
    // A field without a value leaves its cell empty.
    if (value.isNull())
        return QString();
    if (column == ColDOB) {
        // The date may arrive as a date value or as text. Both are shown in the short form, and
        // text that cannot be read as a date is shown unchanged instead of being dropped.
        QDate date = value.toDate();
        if (!date.isValid())
            date = Format::ReadDate(value.toString()).value_or(QDate());
        return date.isValid() ? Format::ShortDate(date) : value.toString();
    }
    if (column == ColPayRate)
        return Format::Number(value.toDouble(), PayRatePattern);
    return value.toString();
}

} // namespace

// These are the field names by which CellText asks the record set, so they must match its fields,
// whereas ListHeadings is only what the owner sees.
const QStringList &frmUpdateEmployee::ListColumns()
{
    static const QStringList columns = {
        QStringLiteral("EmpID"), QStringLiteral("FName"), QStringLiteral("MName"), QStringLiteral("LName"),
        QStringLiteral("Add1"), QStringLiteral("Add2"), QStringLiteral("City"), QStringLiteral("State"),
        QStringLiteral("Zip"), QStringLiteral("Phone1"), QStringLiteral("Phone2"), QStringLiteral("SSN"),
        QStringLiteral("DOB"), QStringLiteral("Contact"), QStringLiteral("ContactPhone"),
        QStringLiteral("PayRate"), QStringLiteral("PayType"), QStringLiteral("Notes")};
    return columns;
}

const QStringList &frmUpdateEmployee::ListHeadings()
{
    static const QStringList headings = {
        QStringLiteral("Emp ID"), QStringLiteral("First Name"), QStringLiteral("Mid Name"),
        QStringLiteral("Last Name"), QStringLiteral("Address"), QStringLiteral("Address"),
        QStringLiteral("City"), QStringLiteral("State / Prov"), QStringLiteral("Postal Code"),
        QStringLiteral("Home Phone"), QStringLiteral("Cell Phone"), QStringLiteral("SSN"),
        QStringLiteral("DOB"), QStringLiteral("Contact"), QStringLiteral("Contact Phone"),
        QStringLiteral("Pay Rate"), QStringLiteral("PayType"), QStringLiteral("Notes")};
    return headings;
}

frmUpdateEmployee::frmUpdateEmployee(QWidget *parent)
    : TaskWindow(parent)
{
    setObjectName(QStringLiteral("frmUpdateEmployee"));
    TaskWindowFrame::Prepare(this, QStringLiteral("Update Employee Records"));
    lblHeader = TaskWindowFrame::BusinessHeading(this, EmployeeWindow::HeadingScale, EmployeeWindow::HeadingColour);

    lvEmployees = new KeyedList(this);
    lvEmployees->setObjectName(QStringLiteral("lvEmployees"));
    lvEmployees->SetColumns(ListHeadings(), {60, 90, 70, 90, 140, 90, 90, 70, 80, 100, 100, 90, 80,
                                             110, 100, 70, 60, 200});
    // Typed, so that an export writes the date of birth and the rate as every spreadsheet reads them.
    lvEmployees->SetColumnKind(12, KeyedList::ColumnKind::Date);
    lvEmployees->SetColumnKind(15, KeyedList::ColumnKind::Amount);
    // Clicking a heading leaves the order as it is.
    disconnect(lvEmployees->header(), &QHeaderView::sectionClicked, lvEmployees, &KeyedList::SortByColumn);
    lvEmployees->header()->setSectionsClickable(false);
    lvEmployees->setFixedHeight(180);
    lvEmployees->setMinimumWidth(900);

    // Made in the order they stand, top to bottom, which is the order Tab takes them in.
    m_editor = new EmployeeEditor(EmployeeEditor::Mode::Update, this);
    const auto button = [this](const QString &name, const QString &caption) {
        return TaskWindowFrame::Button(this, name, caption, EmployeeWindow::ButtonWidth);
    };
    cmdSave = button(QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    cmdDelete = button(QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));
    cmdClear = button(QStringLiteral("cmdClear"), QStringLiteral("&Clear"));
    cmdExit = button(QStringLiteral("cmdExit"), QStringLiteral("e&Xit"));

    lblID = new QLabel(this);
    lblID->setTextFormat(Qt::PlainText);
    lblID->setObjectName(QStringLiteral("lblID"));
    lblID->hide();

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblHeader);
    layout->addWidget(lvEmployees);
    layout->addWidget(m_editor);
    layout->addLayout(TaskWindowFrame::ButtonRow({cmdSave, cmdDelete, cmdClear, cmdExit}, TaskWindowFrame::ButtonPlacement::Centred));
    TaskWindowFrame::FixSize(this);

    // Joins the list, the editor and the buttons at the editor's first name and notes boxes; the
    // order between those two is not set here.
    setTabOrder(lvEmployees, m_editor->txtBox[0]);
    setTabOrder(m_editor->txtBox14, cmdSave);
    setTabOrder(cmdSave, cmdDelete);
    setTabOrder(cmdDelete, cmdClear);
    setTabOrder(cmdClear, cmdExit);

    connect(lvEmployees, &KeyedList::RowChosen, this, &frmUpdateEmployee::ShowSelectedEmployee);
    connect(cmdSave, &QPushButton::clicked, this, &frmUpdateEmployee::Save);
    connect(cmdDelete, &QPushButton::clicked, this, &frmUpdateEmployee::Delete);
    connect(cmdClear, &QPushButton::clicked, this, &frmUpdateEmployee::Clear);
    connect(cmdExit, &QPushButton::clicked, this, [this] { modGlobal::CloseWindow(this); });
}

bool frmUpdateEmployee::Load()
{
    {
        // The list is read through the shared store, made here when it is not there yet.
        WaitCursor wait;
        Store();
    }
    LoadEmployeeList();
    return true;
}

QWidget *frmUpdateEmployee::FirstField() const
{
    return lvEmployees;
}

void frmUpdateEmployee::LoadEmployeeList()
{
    // With no records the window stays open with an empty list.
    ListLoading::ListSource source;
    source.query = &RecordStore::ListEmployees;
    source.noRecordsText = QStringLiteral("No Employee records were found! ");
    source.unreadableText = QStringLiteral("The employee records could not be read.");
    // Yields one text per entry of ListColumns, so the texts line up with the Column enum that
    // later reads them back.
    source.rowTexts = [](const RecordSet &rs) {
        QStringList texts;
        for (int column = 0; column < int(ListColumns().size()); ++column)
            texts << CellText(rs, column);
        return texts;
    };
    ListLoading::LoadKeyedList(this, lvEmployees, source);
}

// The texts come from the list, not from the store, so the editor shows the record as it was when
// the list was last loaded. An identifier without a row changes nothing.
void frmUpdateEmployee::ShowSelectedEmployee(const QString &empId)
{
    KeyedList::Row row = lvEmployees->FindKey(empId);
    if (!row)
        return;
    {
        WaitCursor wait;
        lblID->setText(empId);
        // Boxes 0 to 10 follow columns 1 to 11: box 0 takes ColFName and box 10 takes ColSSN. The
        // run breaks there because the date of birth, column 12, has its own box, so the contact,
        // column 13, goes to box 11.
        for (int box = 0; box <= 10; ++box)
            m_editor->txtBox[box]->setText(row->text(ColFName + box));
        m_editor->DateBox()->setText(row->text(ColDOB));
        m_editor->txtBox[11]->setText(row->text(ColContact));
        m_editor->txtBox[12]->setText(row->text(ColContactPhone));
        const QString rate = row->text(ColPayRate);
        // A cell that reads as a number is written in the pay-rate pattern; other text is shown as
        // it stands instead of turning into 0.
        const std::optional<double> number = Format::ReadNumber(rate);
        m_editor->txtBox[13]->setText(number ? Format::Number(*number, PayRatePattern) : rate);
        m_editor->ChoosePayBasis(row->text(ColPayType));
        m_editor->txtBox14->setPlainText(row->text(ColNotes));
    }
    m_editor->txtBox[0]->setFocus(Qt::OtherFocusReason);
    m_editor->txtBox[0]->selectAll();
}

void frmUpdateEmployee::Save()
{
    if (lblID->text().isEmpty()) {
        ShowMessage(this, QStringLiteral("No record selected! "), MsgIcon::Critical);
        return;
    }
    // Trimmed before the checks, so that validation and packing see the same texts.
    modGlobal::TrimTextFields(this);
    if (!m_editor->ValidateEmployee(this))
        return;

    // A copy that the datasheet action below can keep, whatever later happens to the label.
    const QString empId = lblID->text();
    StoreResult saved = StoreResult::NotOpen();
    {
        WaitCursor wait;
        const EmployeeEditor::PackedEmployee record = m_editor->PackEmployee(empId);
        if (RecordStore *store = Store())
            saved = store->UpdateEmployee(record.fields, record.payRate, record.dob);
    }

    if (!saved) {
        // What was typed stays, so that the owner can try again.
        ReportStoreFailure(this, saved, QStringLiteral("Employee Record was NOT Updated! "), MsgIcon::Critical);
        return;
    }

    AskAnother(
        this, QStringLiteral("Employee Record Updated! \n\nDo you want to update another Employee? "),
        QStringLiteral("Record Updated Successfully"),
        [this] {
            // Clearing drops the old selection; the reload then brings the changed texts into the
            // list, from which the editor is filled next time.
            Clear();
            LoadEmployeeList();
        },
        [this, empId] { OfferDatasheet(this, EmployeeWindow::DatasheetQuestion, ReportId::Employee, empId); });
}

void frmUpdateEmployee::Delete()
{
    // lblID, not the list's current row, decides who is deleted; the question and the store call
    // both use this one copy.
    const QString empId = lblID->text();
    if (empId.isEmpty()) {
        ShowMessage(this, QStringLiteral("No record selected! "), MsgIcon::Critical);
        return;
    }

    if (!ConfirmDelete(this, DeleteQuestion(empId)))
        return;

    StoreResult deleted = StoreResult::NotOpen();
    {
        WaitCursor wait;
        if (RecordStore *store = Store())
            deleted = store->DeleteEmployee(empId);
    }

    if (!deleted) {
        ReportStoreFailure(this, deleted, QStringLiteral("Employee Record was NOT Deleted! "), MsgIcon::Exclamation);
        // Unlike after a failed Save, the editor is emptied, so the employee must be chosen again
        // before another try.
        Clear();
        return;
    }

    // Only one action is passed, since a deleted employee gets no datasheet offer.
    AskAnother(this, QStringLiteral("Employee Record Deleted! \n\nDo you want to delete another Employee? "),
               QStringLiteral("Record Deleted Successfully"), [this] {
                   Clear();
                   LoadEmployeeList();
               });
}

// For E-7 with the first name Ann and the last name Lee this gives "Delete employee E-7, Ann
// Lee?". An empty name part is skipped, so no stray space appears; without a row or a name the
// question is "Delete employee E-7?".
QString frmUpdateEmployee::DeleteQuestion(const QString &empId) const
{
    // The name as stored, whatever has been typed over it since.
    QStringList name;
    if (const KeyedList::Row row = lvEmployees->FindKey(empId)) {
        for (const int column : {ColFName, ColLName}) {
            if (!row->text(column).isEmpty())
                name << row->text(column);
        }
    }
    QString question = QStringLiteral("Delete employee ") + empId;
    if (!name.isEmpty())
        question += QStringLiteral(", ") + name.join(u' ');
    return question + u'?';
}

// The label must be emptied together with the boxes: otherwise Save would still be aimed at the
// previous employee, with whatever was typed next. The focus returns to the list, where the next
// one is chosen.
void frmUpdateEmployee::Clear()
{
    m_editor->ClearFields();
    lblID->clear();
    lvEmployees->setFocus(Qt::OtherFocusReason);
}
