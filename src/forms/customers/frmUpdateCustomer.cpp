#include "forms/customers/frmUpdateCustomer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

#include "app/conventions/KeyedList.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"
#include "format/Format.h"
#include "forms/customers/CustomerFrame.h"
#include "store/RecordStore.h"

namespace {

struct ListColumn {
    const char *header;
    const char *field;
    int width;
};

// The account list: header, the field of ListCustomers that fills it, and its width.
const std::array<ListColumn, 30> Columns = {{
    {"Acct ID", "LawnID", 52}, {"Account Name", "LawnName", 110}, {"Last Name", "LName", 80},
    {"First Name", "FName", 80}, {"Address", "Address", 120}, {"City", "City", 100},
    {"State", "State", 45}, {"Postal Code", "Zip", 75}, {"Telephone", "Phone1", 95},
    {"Fee", "Fee", 70}, {"Start Date", "StartDate", 80}, {"Schedule", "Schedule", 85},
    {"Mow", "Mow", 45}, {"Edge", "Edge", 45}, {"Mulch", "Mulch", 45}, {"Rake", "Rake", 45},
    {"Vacuum", "Vacuum", 55}, {"Spray", "Spray", 45}, {"Fertilize", "Fertilize", 60},
    {"Blow", "Blow", 45}, {"Water", "Water", 45}, {"Other", "Other", 45}, {"Notes", "Notes", 150},
    {"Company", "Company", 130}, {"Seed", "Seed", 45}, {"Weed", "Weed", 45}, {"Beds", "Beds", 45},
    {"Aerate", "Aerate", 50}, {"Employee", "AssignedTo", 100}, {"Start Time", "StartTime", 70},
}};

enum Column { ColLawnID, ColLawnName, ColLName, ColFName, ColAddress, ColCity, ColState, ColZip,
              ColPhone1, ColFee, ColStartDate, ColSchedule, ColMow, ColEdge, ColMulch, ColRake,
              ColVacuum, ColSpray, ColFertilize, ColBlow, ColWater, ColOther, ColNotes, ColCompany,
              ColSeed, ColWeed, ColBeds, ColAerate, ColAssignedTo, ColStartTime };

// The list column that fills each service box.
constexpr std::array<int, 14> ServiceColumn = {ColMow, ColEdge, ColMulch, ColRake, ColVacuum, ColSpray,
                                               ColFertilize, ColBlow, ColWater, ColSeed, ColWeed,
                                               ColBeds, ColAerate, ColOther};

QString CellText(const RecordSet &rows, int column)
{
    const QString field = QString::fromLatin1(Columns[column].field);
    const QVariant value = rows.Field(field);
    if (value.isNull())
        return QString();
    if (column == ColFee)
        return Format::Number(value.toDouble(), QStringLiteral("##,#0.#0"));
    if (column == ColStartDate) {
        const QDate date = value.toDate();
        return date.isValid() ? Format::ShortDate(date) : QString();
    }
    return value.toString();
}

// A stored choice: the list's entry when it is one, else the text as stored; an empty
// one leaves nothing chosen.
void ShowChoice(QComboBox *box, const QString &text)
{
    const int index = text.isEmpty() ? -1 : box->findText(text);
    box->setCurrentIndex(index);
    if (index < 0)
        box->setEditText(text);
}

} // namespace

frmUpdateCustomer::frmUpdateCustomer()
    : AccountWindow(AccountEditor::Mode::Update, QStringLiteral("Update Customer Account"))
{
    setObjectName(QStringLiteral("frmUpdateCustomer"));
    lvLawns = new KeyedList(this);
    lvLawns->setObjectName(QStringLiteral("lvLawns"));
    QStringList headers;
    QVector<int> widths;
    for (const ListColumn &column : Columns) {
        headers << QString::fromLatin1(column.header);
        widths << column.width;
    }
    lvLawns->SetColumns(headers, widths);
    // Typed, so that an export writes the fee and the date as every spreadsheet reads them.
    lvLawns->SetColumnKind(ColFee, KeyedList::ColumnKind::Amount);
    lvLawns->SetColumnKind(ColStartDate, KeyedList::ColumnKind::Date);
    lvLawns->setMinimumHeight(180);
    lvLawns->setMinimumWidth(900);
    PlaceList(lvLawns);

    lblID = new QLabel(this);
    lblID->setTextFormat(Qt::PlainText);
    lblID->setObjectName(QStringLiteral("lblID"));
    lblID->hide();

    connect(lvLawns, &KeyedList::RowChosen, this, &frmUpdateCustomer::ShowSelectedAccount);
    connect(cmdSave, &QPushButton::clicked, this, &frmUpdateCustomer::Save);
    connect(cmdClear, &QPushButton::clicked, this, &frmUpdateCustomer::Clear);
}

// The window opens in its list: nothing is edited until a row is chosen.
QWidget *frmUpdateCustomer::FirstField() const
{
    return lvLawns;
}

bool frmUpdateCustomer::Load()
{
    const bool listed = LoadAccountList();
    m_editor->LoadEmployees(Store());
    if (!listed)
        return false;
    lvLawns->setFocus(Qt::OtherFocusReason);
    return true;
}

void frmUpdateCustomer::Opened()
{
    // The window opens in its list: no input has been used, whatever had the focus while
    // the frame showed it.
    m_editor->ShowDesignedCaptions();
}

bool frmUpdateCustomer::LoadAccountList()
{
    m_startDates.clear();
    return CustomerFrame::LoadCustomerList(this, lvLawns, &RecordStore::ListCustomers, [this](const RecordSet &rows) {
        QStringList texts;
        for (int column = 0; column < int(Columns.size()); ++column)
            texts << CellText(rows, column);
        // The date itself, so that the editor never depends on reading back the text
        // the list shows; a row without one keeps no date. A repeated key is not listed.
        if (!m_startDates.contains(texts.value(0)))
            m_startDates.insert(texts.value(0), rows.Field(QStringLiteral("StartDate")).toDate());
        return texts;
    });
}

void frmUpdateCustomer::ShowSelectedAccount()
{
    KeyedList::Row row = lvLawns->currentItem();
    if (!row || !row->isSelected())
        return;
    AccountEditor &editor = *m_editor;
    {
        WaitCursor wait;
        lblID->setText(lvLawns->KeyOf(row));
        editor.txtBox[0]->setText(row->text(ColLName));
        editor.txtBox[1]->setText(row->text(ColFName));
        editor.txtBox[2]->setText(row->text(ColCompany));
        editor.txtBox[3]->setText(row->text(ColAddress));
        editor.txtBox[4]->setText(row->text(ColCity));
        editor.txtBox[5]->setText(row->text(ColState).toUpper());
        editor.txtBox[6]->setText(row->text(ColZip).toUpper());
        editor.txtBox[7]->setText(row->text(ColPhone1));
        const QString fee = row->text(ColFee);
        editor.txtBox[8]->setText(
            Format::IsNumber(fee) ? Format::Number(Format::ToNumber(fee), QStringLiteral("##,##0.#0")) : fee);
        // Every control shows this account alone: what it lacks shows empty, and is
        // saved back as it is unless the owner fills it in.
        editor.ShowStartDate(m_startDates.value(lblID->text()));
        ShowChoice(editor.cboBox[0], row->text(ColSchedule));
        for (int i = 0; i < int(editor.chkBox.size()); ++i) {
            const bool yes = row->text(ServiceColumn[i]) == QLatin1String("YES");
            editor.chkBox[i]->setCheckState(yes ? Qt::Checked : Qt::Unchecked);
        }
        editor.rtBox->setPlainText(row->text(ColNotes));
        ShowChoice(editor.cboBox[1], row->text(ColAssignedTo));
        editor.txtBox[9]->setText(row->text(ColStartTime));
        ShowBilling(lblID->text());
    }
    editor.txtBox[0]->setFocus(Qt::OtherFocusReason);
    editor.txtBox[0]->selectAll();
}

void frmUpdateCustomer::Save()
{
    modGlobal::TrimTextFields(this);
    if (lblID->text().isEmpty()) {
        ShowMessage(this, QStringLiteral("No record selected! "), MsgIcon::Critical);
        return;
    }
    if (!m_editor->ValidateAccount())
        return;
    StoreAccount(lblID->text(), &RecordStore::UpdateCustomer,
                 {QStringLiteral("Account Record was NOT Updated! "), QString(),
                  QStringLiteral("Customer Account Record Updated! \n\nDo you want to edit another Account? "),
                  QStringLiteral("Record Updated Successfully")},
                 [this] {
                     Clear();
                     LoadAccountList();
                 });
}

void frmUpdateCustomer::Clear()
{
    m_editor->Clear();
    ShowBilling(QString());
    // The editor is no longer bound to an account: a Save now has to be preceded by a
    // new choice from the list, so that what is typed never lands on the wrong account.
    lblID->clear();
    lvLawns->setFocus(Qt::OtherFocusReason);
}
