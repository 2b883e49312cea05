/*
 * Takes a customer payment from the choice of an account to its booking in the store. A click in
 * the list copies that row into the yellow labels and puts its account into a hidden label, which
 * Save reads to learn whom the money is for. Save then checks the amount, the date and any
 * overpayment in that order, and hands the store the payment. The store works out the new past due
 * and balance itself; the list's figures serve only for display and for the overpayment question.
 * After a saved payment the fields are emptied and the list is read again, so that its figures
 * match the store.
 */
#include "forms/billing/frmAddPayment.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <iterator>

#include "app/conventions/Clock.h"
#include "app/conventions/DateBox.h"
#include "app/conventions/EnterNavigation.h"
#include "app/conventions/FieldRefusal.h"
#include "app/conventions/KeyboardHabits.h"
#include "app/conventions/KeyedList.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/StoreFailure.h"
#include "app/conventions/TaskWindowFrame.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"
#include "format/Format.h"
#include "forms/billing/BillingUi.h"
#include "store/PaymentEntry.h"
#include "store/PaymentRule.h"

namespace {

// Builds one of the numbered labels that show the chosen account. The palette colour shows only
// because the label is told to fill its own background; without that call a plain label would let
// the window's colour through.
QLabel *YellowDisplay(int index, QWidget *parent, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    QLabel *label = BillingUi::Display(QStringLiteral("lblData%1").arg(index), parent, alignment);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 192));
    label->setPalette(palette);
    label->setAutoFillBackground(true);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// An amount in the display labels' dollar form.
QString DollarAmount(double amount)
{
    return Format::Number(amount, QStringLiteral("$##,##0.#0"));
}

// A list cell's amount in the dollar form; an empty cell stays empty.
QString DollarAmount(const QString &cell)
{
    if (cell.isEmpty())
        return QString();
    // The argument is a double here, so this calls the overload above and not itself.
    return DollarAmount(Format::ToNumber(cell));
}

} // namespace

frmAddPayment::frmAddPayment(QWidget *parent)
    : TaskWindow(parent)
{
    setObjectName(QStringLiteral("frmAddPayment"));
    TaskWindowFrame::Prepare(this, QStringLiteral("Add Payment"));
    auto *outer = new QVBoxLayout(this);
    lblHeader = TaskWindowFrame::BusinessHeading(this, BillingUi::HeadingScale, BillingUi::HeadingColour);
    outer->addWidget(lblHeader);

    lvLawns = new KeyedList(this);
    lvLawns->setObjectName(QStringLiteral("lvLawns"));
    // The column positions matter beyond the heading: 0 is the key, 1 to 5 feed the name and
    // address labels, 6 the past due and 7 the balance. SelectAccount and Save read cells by these
    // numbers, and LoadPaymentAccountList fills them in this order. Moving a column means changing
    // all of these places, and the list of widths below must keep one entry per caption.
    lvLawns->SetColumns({QStringLiteral("Account ID"), QStringLiteral("Customer"), QStringLiteral("Address"),
                         QStringLiteral("City"), QStringLiteral("State"), QStringLiteral("Zip Code"),
                         QStringLiteral("Amount"), QStringLiteral("Balance")},
                        {85, 190, 190, 120, 50, 80, 90, 90});
    lvLawns->setMinimumSize(920, 220);
    outer->addWidget(lvLawns);

    // Text labels keep the default left alignment, while the two amounts, 5 and 6, are made apart
    // so that they stand to the right.
    for (int i = 0; i <= 4; ++i)
        lblData[i] = YellowDisplay(i, this);
    lblData[5] = YellowDisplay(5, this, Qt::AlignRight | Qt::AlignVCenter);
    lblData[6] = YellowDisplay(6, this, Qt::AlignRight | Qt::AlignVCenter);
    for (int i : {0, 1, 2})
        lblData[i]->setMinimumWidth(420);
    for (int i : {3, 4, 5, 6})
        lblData[i]->setFixedWidth(130);

    txtBox = BillingUi::AmountBox(QStringLiteral("txtBox"), this, 130);
    datReceived = new DateBox(QStringLiteral("datReceived"), this);
    datReceived->setFixedWidth(130);
    cboMethod = new QComboBox(this);
    cboMethod->setObjectName(QStringLiteral("cboMethod"));
    // The choices come from PaymentEntry, as do the two length limits below, so this form holds no
    // copy of them that could drift from that class.
    cboMethod->addItems(PaymentEntry::Methods());
    cboMethod->setFixedWidth(130);
    txtReference = new QLineEdit(this);
    txtReference->setObjectName(QStringLiteral("txtReference"));
    txtReference->setMaxLength(PaymentEntry::ReferenceLength);
    txtReference->setFixedWidth(260);
    txtMemo = new QLineEdit(this);
    txtMemo->setObjectName(QStringLiteral("txtMemo"));
    txtMemo->setMaxLength(PaymentEntry::MemoLength);

    // Each row's caption and value down the left; postal code and balance stand beside
    // state and amount received, their captions against their values.
    auto *fields = new QGridLayout;
    // Each Add takes the next row, so the order of these calls decides the layout: Customer is row
    // 0, State / Prov row 3 and Amount Received row 5.
    TaskWindowFrame::FormRows rows(fields, this);
    Label16 = rows.Add(QStringLiteral("Label16"), QStringLiteral("Customer"), lblData[0], 3);
    Label15 = rows.Add(QStringLiteral("Label15"), QStringLiteral("Address"), lblData[1], 3);
    Label14 = rows.Add(QStringLiteral("Label14"), QStringLiteral("City"), lblData[2], 3);
    Label13 = rows.Add(QStringLiteral("Label13"), QStringLiteral("State / Prov"), lblData[3]);
    Label6 = rows.Add(QStringLiteral("Label6"), QStringLiteral("Past Due Amount"), lblData[5]);
    Label4 = rows.Add(QStringLiteral("Label4"), QStringLiteral("Amount Received"), txtBox);
    lblReceived = rows.Add(QStringLiteral("lblReceived"), QStringLiteral("Date Received"), datReceived);
    lblMethod = rows.Add(QStringLiteral("lblMethod"), QStringLiteral("Method"), cboMethod);
    lblReference = rows.Add(QStringLiteral("lblReference"), QStringLiteral("Reference"), txtReference, 3);
    lblMemo = rows.Add(QStringLiteral("lblMemo"), QStringLiteral("Memo"), txtMemo, 3);
    Label12 = TaskWindowFrame::Caption(this, QStringLiteral("Label12"), QStringLiteral("Postal Code"));
    // Row 3 is the State / Prov row and row 5 below is the Amount Received row, both written as
    // plain numbers. A row added or moved above them shifts those fields but not these captions
    // and values, so the numbers must be changed with it.
    fields->addWidget(Label12, 3, 2, Qt::AlignRight);
    fields->addWidget(lblData[4], 3, 3);
    Label2 = TaskWindowFrame::Caption(this, QStringLiteral("Label2"), QStringLiteral("Account Balance"));
    fields->addWidget(Label2, 5, 2, Qt::AlignRight);
    fields->addWidget(lblData[6], 5, 3);
    fields->setColumnMinimumWidth(2, 140);
    auto *middle = new QHBoxLayout;
    middle->addStretch(1);
    middle->addLayout(fields);
    middle->addStretch(1);
    outer->addLayout(middle);

    // The letter after each ampersand is the button's Alt key: S, C, P and X. A new button needs a
    // letter not yet taken, as Qt does not click a button at once when two share a shortcut.
    cmdSave = TaskWindowFrame::Button(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"), BillingUi::ButtonWidth);
    cmdClear = TaskWindowFrame::Button(this, QStringLiteral("cmdClear"), QStringLiteral("&Clear"),
                                       BillingUi::ButtonWidth);
    cmdCreditCard = TaskWindowFrame::Button(this, QStringLiteral("cmdCreditCard"),
                                            QStringLiteral("&Process Credit Card"), BillingUi::ButtonWidth);
    cmdCreditCard->setToolTip(QStringLiteral(" Click here to process a credit card payment "));
    cmdExit = TaskWindowFrame::Button(this, QStringLiteral("cmdExit"), QStringLiteral("e&Xit"), BillingUi::ButtonWidth);
    outer->addLayout(BillingUi::ButtonRow({cmdSave, cmdClear, cmdCreditCard, cmdExit}));

    // This label is never meant to be seen; it is where the form remembers the chosen account.
    // SelectAccount fills it, Save and its checks depend on it, and Clear empties it.
    lblID = BillingUi::HiddenValue(QStringLiteral("lblID"), this);

    // Tab as the window reads: the list, the amount received and what came with it, the
    // buttons left to right. From the date on, Enter moves down the fields as Tab does.
    QWidget *const order[] = {lvLawns, txtBox, datReceived, cboMethod, txtReference, txtMemo,
                              cmdSave, cmdClear, cmdCreditCard, cmdExit};
    EnterNavigation::Install(this, {datReceived, cboMethod, txtReference, txtMemo, cmdSave}, false);
    // Qt links the tab order in pairs, so the ten widgets need nine calls, each starting from the
    // widget the one before ended on. The first pair is the list and the amount box, the last the
    // credit card and exit buttons.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    // A row is chosen by a click; the keyboard only moves the highlight.
    KeyboardHabits::ChooseByClickOnly(lvLawns);
    connect(lvLawns, &KeyedList::RowChosen, this, &frmAddPayment::SelectAccount);
    connect(cmdSave, &QPushButton::clicked, this, &frmAddPayment::Save);
    connect(cmdClear, &QPushButton::clicked, this, &frmAddPayment::Clear);
    connect(cmdCreditCard, &QPushButton::clicked, this, &frmAddPayment::ProcessCreditCard);
    connect(cmdExit, &QPushButton::clicked, this, [this] { modGlobal::CloseWindow(this); });

    TaskWindowFrame::FixSize(this);
}

// The date is set here rather than in the constructor, so it is the day of loading and not of
// construction. The result is that of the list alone.
bool frmAddPayment::Load()
{
    // The list is read through the shared store, made here when it is not there yet.
    Store();
    datReceived->setDate(Clock::Today());
    return LoadPaymentAccountList();
}

QWidget *frmAddPayment::FirstField() const
{
    return lvLawns;
}

// The cells after the key are listed in column order: Company lands in column 1, Zip in 5,
// PastDueAmount in 6 and AcctBalance in 7. Both Load and the reset after a saved payment come
// through here.
bool frmAddPayment::LoadPaymentAccountList()
{
    using BillingUi::Cell;
    using BillingUi::CellKind;
    // Every account, read a page at a time as the list scrolls.
    const BillingUi::LoadResult result = BillingUi::LoadPagedList(
        this, lvLawns, QStringLiteral("tblMain"), QStringLiteral("LawnID"),
        {Cell{QStringLiteral("Company")}, Cell{QStringLiteral("Address")}, Cell{QStringLiteral("City")},
         Cell{QStringLiteral("State")}, Cell{QStringLiteral("Zip")},
         Cell{QStringLiteral("PastDueAmount"), CellKind::Amount}, Cell{QStringLiteral("AcctBalance"), CellKind::Amount}},
        QStringLiteral("No Customer records were found! "));
    // Only an empty table gives false; every other result lets the window go on.
    return result != BillingUi::LoadResult::NoRows;
}

// Copies the account's row from the list into the labels without asking the store. An account the
// list cannot find changes nothing, so labels and hidden account still belong together.
void frmAddPayment::SelectAccount(const QString &lawnId)
{
    KeyedList::Row row = lvLawns->FindKey(lawnId);
    if (!row)
        return;
    WaitCursor wait;
    lblID->setText(lawnId);
    // Label i takes column i + 1, because column 0 holds the account itself: label 0 gets the
    // customer from column 1, label 4 the postal code from column 5.
    for (int i = 0; i <= 4; ++i)
        lblData[i]->setText(row->text(1 + i));
    lblData[5]->setText(DollarAmount(row->text(6)));
    lblData[6]->setText(DollarAmount(row->text(7)));
}

// Each check that fails tells the user, leads back to the field concerned and leaves before the
// store is touched, so a refused payment changes nothing stored. The cheap checks come first and
// the question about overpayment last, once the amount is known to be a usable number.
void frmAddPayment::Save()
{
    const QString lawnId = lblID->text();
    if (lawnId.isEmpty()) {
        ShowMessage(this, QStringLiteral("No account selected! "), MsgIcon::Information);
        lvLawns->setFocus();
        return;
    }

    // Comes before the test for an empty box, so that an amount made only of blanks is reported as
    // missing and not as incorrect.
    modGlobal::TrimTextFields(this);
    if (txtBox->text().isEmpty()) {
        RefuseField(this, txtBox, QStringLiteral("Amount Received is missing! "));
        return;
    }
    // A payment is money received: nothing, less than nothing or more than the store keeps
    // exactly is not one.
    const std::optional<double> received = Format::ReadNumber(txtBox->text());
    // The optional is tested first because the other two tests read its value. The amount is
    // judged as rounded to cents: 0.004 becomes 0.00 and is refused, 0.01 passes. Writing the test
    // as not greater than zero also refuses a value that is not a number, for which every
    // comparison is false.
    if (!received || !(Format::RoundToCents(*received) > 0) || !Format::IsStorableAmount(*received)) {
        RefuseField(this, txtBox, QStringLiteral("Incorrect data in the Amount Received box! "), true);
        return;
    }

    // CheckDetails has already shown its message and gone to the box, so nothing more is said
    // here.
    if (!CheckDetails(lawnId))
        return;

    // More than the account owes is asked about: a slip of the finger (550.00 for 55.00)
    // would otherwise leave a credit nobody meant.
    if (const KeyedList::Row row = lvLawns->FindKey(lawnId)) {
        // The balance comes from the list as last read; a cell that holds no number counts as
        // owing 0. Both sides are rounded to cents so that a stray fraction cannot raise the
        // question. With 55.00 owed, 55.00 goes through unasked and 550.00 is asked about. An
        // account in credit owes less than zero, so any payment is asked about.
        const double owes = Format::RoundToCents(Format::ReadNumber(row->text(7)).value_or(0));
        if (Format::RoundToCents(*received) > owes) {
            const QString pattern = QStringLiteral("##,##0.#0");
            const QString question = QStringLiteral("%1 owes %2. Record a payment of %3? ")
                                         .arg(lawnId, Format::Number(owes, pattern),
                                              Format::Number(Format::RoundToCents(*received), pattern));
            // Anything but a clear Yes goes back to the amount, selected so that typing replaces
            // it.
            if (ShowMessage(this, question, MsgIcon::Question, MsgButtons::YesNo, QString(), MsgAnswer::No)
                != MsgAnswer::Yes) {
                txtBox->setFocus();
                txtBox->selectAll();
                return;
            }
        }
    }

    // Starts as a failure, so that having no store at all ends in the same report below as a store
    // that refuses the payment.
    StoreResult saved = StoreResult::NotOpen();
    PaymentRule::Outcome amounts;
    {
        // The block ends the wait cursor before any message box opens.
        WaitCursor wait;
        // The store reads the account's amounts and applies the payment under its write
        // lock, so a payment another copy saves at the same moment is not overwritten.
        const PaymentEntry::Details details{datReceived->date(), cboMethod->currentText(), txtReference->text(),
                                            txtMemo->text()};
        // The amount is rounded here just as it was for the question, so the figure the user
        // agreed to is the figure booked. The outcome is read only after a success.
        if (RecordStore *store = Store())
            saved = store->AddPayment(lawnId, Format::RoundToCents(*received), Clock::Today(), details, &amounts);
    }

    if (!saved) {
        // What was typed stays for another try.
        ReportStoreFailure(this, saved, QStringLiteral("Record was NOT Saved! "), MsgIcon::Critical, QString(),
                           QStringLiteral("the payment of %1 for %2")
                               .arg(Format::Number(Format::RoundToCents(*received), QStringLiteral("##,##0.#0")), lawnId));
        return;
    }
    // The amounts as stored.
    lblData[5]->setText(DollarAmount(amounts.pastDue));
    lblData[6]->setText(DollarAmount(amounts.balance));
    // The labels already show the new amounts while this question stands. For the next payment the
    // list must be read again: after 50.00 paid on 80.00 its cell would still say 80.00, and a
    // second 50.00 would pass without a question although only 30.00 is owed.
    AskAnother(this, QStringLiteral("Account Payment Saved!\n\nDo you want to add another Received Payment? "),
               QStringLiteral("Record Saved Successfully"), [this] {
                   Clear();
                   LoadPaymentAccountList();
                   // The next payment starts with choosing its account.
                   lvLawns->setFocus();
               });
}

// Shows a notice and nothing else; the chosen account and whatever was typed stay as they are.
void frmAddPayment::ProcessCreditCard()
{
    // No card processor is connected: the owner takes the card elsewhere and books the
    // money here like any other payment.
    ShowMessage(this,
                QStringLiteral("Turfwise is not connected to a card processor and charges no cards. \n"
                               "\n"
                               "Take the card payment with your card terminal or your processor's own "
                               "service, then select the account, type the amount received and click Save. "),
                MsgIcon::Information, MsgButtons::Ok, QStringLiteral("Process Credit Card"));
}

// Looks up the account's first invoice date, then has PaymentEntry judge the date received against
// it and today.
bool frmAddPayment::CheckDetails(const QString &lawnId)
{
    // The store holds the same rule inside its transaction; here it is said at the box.
    QDate firstInvoice;
    // The date stays null when there is no store or the account has no entry among the first
    // invoices, and it is passed on as null.
    if (RecordStore *store = Store()) {
        RecordSet first = store->ListFirstInvoiceDates();
        for (first.MoveFirst(); !first.IsEOF(); first.MoveNext()) {
            if (first.Text(QStringLiteral("LawnID")) == lawnId)
                firstInvoice = first.Field(QStringLiteral("FirstInvoiceDate")).toDate();
        }
    }
    // TakeTypedDate has to run before date() is read, and the left to right order of the test sees
    // to that. Save reads date() again for the details and relies on this call having been made.
    // Text that is no date and a date outside the rule get the same message.
    if (!datReceived->TakeTypedDate()
        || PaymentEntry::CheckReceived(datReceived->date(), Clock::Today(), firstInvoice) != PaymentEntry::DateCheck::Fine)
        return RefuseField(this, datReceived, PaymentEntry::DateRefusal());
    return true;
}

// Puts the form back to its state after loading, except for the list, which it leaves alone. The
// button and the reset after a saved payment both use it.
void frmAddPayment::Clear()
{
    for (QLabel *label : lblData)
        label->clear();
    // With no account held here, Save refuses until a row is chosen again.
    lblID->clear();
    lblID->hide();
    txtBox->clear();
    // The date and the method go back to their starting values, today and the first method, as
    // neither has an empty state here.
    datReceived->setDate(Clock::Today());
    cboMethod->setCurrentIndex(0);
    txtReference->clear();
    txtMemo->clear();
}
