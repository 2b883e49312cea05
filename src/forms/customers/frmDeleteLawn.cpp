/*
 * Lets the owner choose an account from a list, confirm and delete it. ShowChosenAccount copies
 * the chosen row into the lblData labels, and these, not the list's highlight, decide what Delete
 * acts on. Delete has DeleteQuestion read the balance and the invoice count, asks, and then calls
 * the store; Clear empties the labels and so withdraws the choice. After a deletion, the callback
 * given to AskAnother clears the labels and loads the list again.
 */
#include "forms/customers/frmDeleteLawn.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/conventions/KeyboardHabits.h"
#include "app/conventions/KeyedList.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/StoreFailure.h"
#include "app/conventions/TaskWindowFrame.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"
#include "format/Format.h"
#include "forms/customers/CaptionStyle.h"
#include "forms/customers/CustomerFrame.h"
#include "store/RecordStore.h"

namespace {

// The fields of ListCustomersForDelete in column order; the first is the row's key.
const std::array<const char *, 6> Fields = {"LawnID", "Company", "Address", "City", "State", "Zip"};

QLabel *Boxed(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Stored text is shown as it is, never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFrameShape(QFrame::Box);
    label->setAlignment(Qt::AlignCenter);
    label->setMinimumHeight(24);
    return label;
}

} // namespace

frmDeleteLawn::frmDeleteLawn()
{
    setObjectName(QStringLiteral("frmDeleteLawn"));
    TaskWindowFrame::Prepare(this, QStringLiteral("Delete Account"));
    lblHeader = TaskWindowFrame::BusinessHeading(this, CustomerFrame::HeadingScale, CaptionStyle::DesignedColour());

    lvLawns = new KeyedList(this);
    lvLawns->setObjectName(QStringLiteral("lvLawns"));
    lvLawns->SetColumns({QStringLiteral("Acct ID"), QStringLiteral("Customer"), QStringLiteral("Address"),
                         QStringLiteral("City"), QStringLiteral("State"), QStringLiteral("Zip")},
                        {70, 200, 200, 130, 60, 80});
    lvLawns->setMinimumSize(760, 260);

    lblID = Boxed(QStringLiteral("Acct ID"), this);
    lblID->setObjectName(QStringLiteral("lblID"));
    Label8 = Boxed(QStringLiteral("Customer"), this);
    Label8->setObjectName(QStringLiteral("Label8"));
    Label7 = Boxed(QStringLiteral("Address"), this);
    Label7->setObjectName(QStringLiteral("Label7"));
    auto *shown = new QGridLayout;
    shown->setHorizontalSpacing(8);
    shown->setVerticalSpacing(2);
    shown->addWidget(lblID, 0, 0);
    shown->addWidget(Label8, 0, 1);
    shown->addWidget(Label7, 0, 2);
    // Each label stands in the column of its heading: 0 the account's identifier, 1 the customer,
    // 2 the address. lblData[0] is more than display, since Delete takes the identifier from it.
    for (int i = 0; i < int(lblData.size()); ++i) {
        lblData[i] = Boxed(QString(), this);
        lblData[i]->setObjectName(QStringLiteral("lblData%1").arg(i));
        CaptionStyle::Apply(lblData[i], true, CaptionStyle::FocusColour());
        shown->addWidget(lblData[i], 1, i);
    }
    shown->setColumnStretch(0, 1);
    shown->setColumnStretch(1, 3);
    shown->setColumnStretch(2, 3);

    const int width = CustomerFrame::ButtonWidth;
    cmdDelete = TaskWindowFrame::Button(this, QStringLiteral("cmdDelete"), QStringLiteral("&Delete"), width);
    cmdClear = TaskWindowFrame::Button(this, QStringLiteral("cmdClear"), QStringLiteral("&Clear"), width);
    cmdExit = TaskWindowFrame::Button(this, QStringLiteral("cmdExit"), QStringLiteral("e&Xit"), width);

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(lblHeader);
    outer->addWidget(lvLawns);
    outer->addLayout(shown);
    outer->addLayout(CustomerFrame::ButtonRow({cmdDelete, cmdClear, cmdExit}));
    TaskWindowFrame::FixSize(this);

    // Only a click, or Space on the highlighted row, chooses an account: moving through the
    // list with the keyboard chooses nothing for deletion, and Enter chooses nothing.
    KeyboardHabits::ChooseByClickOnly(lvLawns);
    connect(lvLawns, &KeyedList::clicked, this, &frmDeleteLawn::ShowChosenAccount);
    connect(lvLawns, &KeyedList::RowChosen, this, &frmDeleteLawn::ShowChosenAccount);
    connect(cmdDelete, &QPushButton::clicked, this, &frmDeleteLawn::Delete);
    connect(cmdClear, &QPushButton::clicked, this, &frmDeleteLawn::Clear);
    connect(cmdExit, &QPushButton::clicked, this, [this] { modGlobal::CloseWindow(this); });
}

// The window opens in its list: nothing is deleted until a row is chosen.
QWidget *frmDeleteLawn::FirstField() const
{
    return lvLawns;
}

// False when there is no account to list, so the focus is set only in a window that has a list to
// offer.
bool frmDeleteLawn::Load()
{
    if (!LoadAccountDeleteList())
        return false;
    lvLawns->setFocus(Qt::OtherFocusReason);
    return true;
}

bool frmDeleteLawn::LoadAccountDeleteList()
{
    // Every account, read a page at a time as the list scrolls; the last name the question
    // before a delete gives comes with each row.
    QStringList fields;
    // The order of Fields must match the headings given to SetColumns; ShowChosenAccount also
    // relies on columns 1 and 2 being the customer and the address.
    for (const char *field : Fields)
        fields << QString::fromLatin1(field);
    return CustomerFrame::LoadPagedCustomerList(this, lvLawns, fields, {QStringLiteral("LName")});
}

void frmDeleteLawn::ShowChosenAccount()
{
    KeyedList::Row row = lvLawns->currentItem();
    // A row can be current without being selected; such a row is not a choice, and the labels stay
    // as they are.
    if (!row || !row->isSelected())
        return;
    WaitCursor wait;
    lblData[0]->setText(lvLawns->KeyOf(row));
    lblData[1]->setText(row->text(1));
    lblData[2]->setText(row->text(2));
}

// Has three outcomes. nullopt means the store could not be read, with the reason in *why; an empty
// string means the account or its count gave no row, and Delete goes on without asking; any other
// text is the question to put.
std::optional<QString> frmDeleteLawn::DeleteQuestion(const QString &lawnId, StoreResult *why) const
{
    RecordStore *store = Store();
    *why = StoreResult::NotOpen();
    if (!store)
        return std::nullopt;
    double balance = 0;
    qint64 invoices = 0;
    {
        WaitCursor wait;
        RecordSet balanceRow = store->GetAccountBalance(lawnId);
        // The count is read only if the balance opened, and FirstFailure then examines both in
        // that order.
        RecordSet countRow = balanceRow.IsOpen() ? store->CountInvoices(lawnId) : RecordSet();
        *why = FirstFailure({&balanceRow, &countRow});
        if (!*why)
            return std::nullopt;
        balanceRow.MoveFirst();
        countRow.MoveFirst();
        // An account gone meanwhile is left to the delete, which tells why it failed.
        if (balanceRow.IsEOF() || countRow.IsEOF())
            return QString();
        // An account never invoiced has no balance stored yet.
        balance = balanceRow.Field(QStringLiteral("AcctBalance")).toDouble();
        invoices = countRow.Field(QStringLiteral("InvoiceCount")).toLongLong();
    }
    // The last name came with the list row as a hidden field. If it is empty, the customer text
    // shown in the label, which is the Company field, names the account instead.
    QString name = lvLawns->StoredField(lawnId, QStringLiteral("LName")).toString();
    if (name.isEmpty())
        name = lblData[1]->text();
    // The arguments are filled in together in one call, so a name that happens to contain "%3" is
    // not substituted again. The noun follows the count: 1 gives "1 invoice", while 0 and 2 give
    // "0 invoices" and "2 invoices".
    return QStringLiteral("Delete account %1, %2? It has a balance of %3 and %4 %5.")
        .arg(lawnId, name, Format::Number(balance, QStringLiteral("##,##0.#0")), QString::number(invoices),
             invoices == 1 ? QStringLiteral("invoice") : QStringLiteral("invoices"));
}

void frmDeleteLawn::Delete()
{
    // Taken from the label, so moving the highlight with the keyboard after choosing does not
    // change which account is deleted. An empty label means nothing is chosen.
    const QString lawnId = lblData[0]->text();
    if (lawnId.isEmpty())
        return;
    StoreResult read;
    const std::optional<QString> question = DeleteQuestion(lawnId, &read);
    if (!question) {
        // Without the account's balance the owner cannot be asked fairly: nothing is deleted.
        ReportStoreFailure(this, read, QStringLiteral("Account Record was NOT Deleted! "), MsgIcon::Exclamation);
        // The choice is dropped after a failure, so another attempt starts with choosing the
        // account again.
        Clear();
        return;
    }
    // Declining leaves the labels filled, and the same account can be deleted without choosing it
    // anew.
    if (!question->isEmpty() && !ConfirmDelete(this, *question))
        return;
    // Stays a failure if there is no store, so that case is reported like a refused delete. The
    // inner block ends the WaitCursor before any message appears.
    StoreResult deleted = StoreResult::NotOpen();
    {
        WaitCursor wait;
        if (RecordStore *store = Store())
            deleted = store->DeleteCustomer(lawnId);
    }
    if (!deleted) {
        ReportStoreFailure(this, deleted, QStringLiteral("Account Record was NOT Deleted! "), MsgIcon::Exclamation);
        Clear();
        return;
    }
    AskAnother(this, QStringLiteral("Customer Account Record Deleted! \n\nDo you want to delete another Account? "),
               QStringLiteral("Record Deleted Successfully"), [this] {
                   // The labels still name the deleted account until this runs; the reload then
                   // takes its row out of the list.
                   Clear();
                   LoadAccountDeleteList();
               });
}

// With lblData[0] empty, Delete returns at once. The list and its highlight are left alone.
void frmDeleteLawn::Clear()
{
    for (QLabel *label : lblData)
        label->clear();
}
