#include "forms/billing/frmAddInvoice.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <iterator>

#include "app/conventions/Clock.h"
#include "app/conventions/EnterNavigation.h"
#include "app/conventions/FieldRefusal.h"
#include "app/conventions/KeyboardHabits.h"
#include "app/conventions/KeyedList.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/NextIdentifier.h"
#include "app/conventions/StoreFailure.h"
#include "app/conventions/TaskWindowFrame.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"
#include "format/Format.h"
#include "ledger/InvoiceDraft.h"
#include "forms/billing/BillingUi.h"
#include "reports/Reports.h"
#include "store/Records.h"

frmAddInvoice::frmAddInvoice(QWidget *parent)
    : TaskWindow(parent)
{
    setObjectName(QStringLiteral("frmAddInvoice"));
    TaskWindowFrame::Prepare(this, QStringLiteral("Add Invoice"));
    auto *outer = new QVBoxLayout(this);
    lblHeader = TaskWindowFrame::BusinessHeading(this, BillingUi::HeadingScale, BillingUi::HeadingColour);
    outer->addWidget(lblHeader);

    lvLawns = new KeyedList(this);
    lvLawns->setObjectName(QStringLiteral("lvLawns"));
    lvLawns->SetColumns({QStringLiteral("Customer ID"), QStringLiteral("Customer"), QStringLiteral("Address"),
                         QStringLiteral("City"), QStringLiteral("State"), QStringLiteral("Zip"),
                         QStringLiteral("Fee"), QStringLiteral("Past Due"), QStringLiteral("Acct Balance")},
                        {85, 170, 170, 110, 50, 70, 80, 80, 95});
    lvLawns->setMinimumSize(930, 220);
    outer->addWidget(lvLawns);

    for (int i = 0; i <= 4; ++i) {
        lblData[i] = BillingUi::Display(QStringLiteral("lblData%1").arg(i), this);
        lblData[i]->setMinimumWidth(300);
    }
    lblData[15] = BillingUi::Display(QStringLiteral("lblData15"), this, Qt::AlignRight | Qt::AlignVCenter);
    lblData[15]->setFixedWidth(120);

    datBox = BillingUi::DateBox(QStringLiteral("datBox"), this);
    datBox->setFixedWidth(120);
    for (int i = 0; i < 3; ++i)
        txtBox[i] = BillingUi::AmountBox(QStringLiteral("txtBox%1").arg(i), this, 120);
    // The invoice amount is worked out, never typed, so it always agrees with its parts;
    // a sum too large to store is shown whole, to be refused.
    txtBox[2]->setReadOnly(true);
    txtBox[2]->setMaxLength(32767);

    rtBox = new QTextEdit(this);
    rtBox->setObjectName(QStringLiteral("rtBox"));
    rtBox->setAcceptRichText(false);
    rtBox->setToolTip(QStringLiteral(" 250 characters max "));
    // Tab leaves the notes for the buttons, as it leaves every other field.
    rtBox->setTabChangesFocus(true);

    // The captions are lblData5 to lblData14, beside the account's values, the date and the
    // amounts. Only the amounts' captions follow their boxes' focus; the date's keeps its
    // designed look.
    const QStringList captions = {QStringLiteral("Customer"), QStringLiteral("Address"), QStringLiteral("City"),
                                  QStringLiteral("State"), QStringLiteral("Zip"), QStringLiteral("Invoice Date"),
                                  QStringLiteral("Current Charge"), QStringLiteral("Past Due Amount"),
                                  QStringLiteral("Invoice Amount"), QStringLiteral("Notes")};
    const auto captionName = [](int i) { return QStringLiteral("lblData%1").arg(i); };
    auto *fields = new QGridLayout;
    TaskWindowFrame::FormRows account(fields, this);
    for (int i = 0; i <= 4; ++i)
        lblData[5 + i] = account.Add(captionName(5 + i), captions[i], lblData[i]);
    lblData[10] = TaskWindowFrame::Caption(this, captionName(10), captions[5]);
    fields->addWidget(lblData[10], 5, 0);
    fields->addWidget(datBox, 5, 1, Qt::AlignLeft);
    TaskWindowFrame::FormRows amounts(fields, this, 6);
    for (int i = 0; i < 3; ++i) {
        lblData[11 + i] = amounts.Add(captionName(11 + i), captions[6 + i], txtBox[i]);
        fields->setAlignment(txtBox[i], Qt::AlignLeft);
    }
    lblData[14] = TaskWindowFrame::Caption(this, captionName(14), captions[9]);
    Label2 = TaskWindowFrame::Caption(this, QStringLiteral("Label2"), QStringLiteral("Account Balance"));

    auto *notes = new QVBoxLayout;
    notes->addWidget(lblData[14]);
    notes->addWidget(rtBox, 1);
    auto *balance = new QHBoxLayout;
    balance->addStretch(1);
    balance->addWidget(Label2);
    balance->addWidget(lblData[15]);
    notes->addLayout(balance);

    auto *middle = new QHBoxLayout;
    middle->addLayout(fields);
    middle->addSpacing(24);
    middle->addLayout(notes, 1);
    outer->addLayout(middle);

    cmdPrint = TaskWindowFrame::Button(this, QStringLiteral("cmdPrint"), QStringLiteral("&Save and Print"),
                                       BillingUi::ButtonWidth);
    cmdClear = TaskWindowFrame::Button(this, QStringLiteral("cmdClear"), QStringLiteral("&Clear"),
                                       BillingUi::ButtonWidth);
    cmdExit = TaskWindowFrame::Button(this, QStringLiteral("cmdExit"), QStringLiteral("e&Xit"), BillingUi::ButtonWidth);
    outer->addLayout(BillingUi::ButtonRow({cmdPrint, cmdClear, cmdExit}));

    lblCustID = BillingUi::HiddenValue(QStringLiteral("lblCustID"), this);
    lblID = BillingUi::HiddenValue(QStringLiteral("lblID"), this);

    // Enter runs from the date (where the picker would otherwise keep it) through Current
    // Charge, Past Due Amount and Invoice Amount into the notes, where it breaks the line
    // as usual. The caret simply enters each box.
    EnterNavigation::Install(this, {datBox, txtBox[0], txtBox[1], txtBox[2], rtBox}, false);
    // Tab as the window reads: the list, the left column top to bottom, the notes on the
    // right, the buttons left to right.
    QWidget *const order[] = {lvLawns, datBox, txtBox[0], txtBox[1], txtBox[2], rtBox, cmdPrint, cmdClear, cmdExit};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    // A row is chosen by a click; the keyboard only moves the highlight.
    KeyboardHabits::ChooseByClickOnly(lvLawns);
    connect(lvLawns, &KeyedList::RowChosen, this, &frmAddInvoice::SelectAccount);
    connect(txtBox[0], &QLineEdit::textChanged, this, &frmAddInvoice::UpdateInvoiceAmount);
    connect(txtBox[1], &QLineEdit::textChanged, this, &frmAddInvoice::UpdateInvoiceAmount);
    connect(cmdPrint, &QPushButton::clicked, this, &frmAddInvoice::SaveAndPrint);
    connect(cmdClear, &QPushButton::clicked, this, &frmAddInvoice::Clear);
    connect(cmdExit, &QPushButton::clicked, this, [this] { modGlobal::CloseWindow(this); });

    TaskWindowFrame::FixSize(this);
}

bool frmAddInvoice::Load()
{
    // The list is read through the shared store, made here when it is not there yet.
    Store();
    datBox->setDate(Clock::Today());
    return LoadInvoiceAccountList();
}

QWidget *frmAddInvoice::FirstField() const
{
    return lvLawns;
}

bool frmAddInvoice::LoadInvoiceAccountList()
{
    using BillingUi::Cell;
    using BillingUi::CellKind;
    // Every account, read a page at a time as the list scrolls.
    const BillingUi::LoadResult result = BillingUi::LoadPagedList(
        this, lvLawns, QStringLiteral("tblMain"), QStringLiteral("LawnID"),
        {Cell{QStringLiteral("Company")}, Cell{QStringLiteral("Address")}, Cell{QStringLiteral("City")},
         Cell{QStringLiteral("State")}, Cell{QStringLiteral("Zip")},
         Cell{QStringLiteral("Fee"), CellKind::Amount}, Cell{QStringLiteral("PastDueAmount"), CellKind::Amount},
         Cell{QStringLiteral("AcctBalance"), CellKind::Amount}},
        QStringLiteral("No Customer records were found! "));
    return result != BillingUi::LoadResult::NoRows;
}

void frmAddInvoice::SelectAccount(const QString &lawnId)
{
    KeyedList::Row row = lvLawns->FindKey(lawnId);
    if (!row)
        return;
    WaitCursor wait;
    lblCustID->setText(lawnId);
    for (int i = 0; i <= 4; ++i)
        lblData[i]->setText(row->text(1 + i));
    // The fee as the list shows it. What is past due is the whole balance before this
    // invoice, a credit included (negative), read now; the list's figure when it cannot be.
    txtBox[0]->setText(row->text(6));
    const std::optional<double> balance = LookupBalance(lawnId);
    const QString balanceText = balance ? BillingUi::ListAmount(*balance) : row->text(8);
    m_balanceSeen = balance ? *balance : Format::ToNumber(balanceText);
    txtBox[1]->setText(balanceText);
    lblData[15]->setText(balanceText);
}

void frmAddInvoice::UpdateInvoiceAmount()
{
    // Current charge plus past due; an empty or unreadable past due counts as none. No
    // amount while the current charge is not a number.
    const std::optional<double> charge = Format::ReadNumber(txtBox[0]->text());
    if (!charge) {
        txtBox[2]->clear();
        return;
    }
    const double pastDue = Format::ReadNumber(txtBox[1]->text()).value_or(0);
    txtBox[2]->setText(BillingUi::ListAmount(InvoiceDraft::InvoiceAmount(*charge, pastDue)));
}

bool frmAddInvoice::ValidateInvoice()
{
    // A charge is never negative; no amount may go beyond what the store keeps exactly.
    if (txtBox[0]->text().isEmpty())
        return RefuseField(this, txtBox[0], QStringLiteral("Current Charge is missing! "));
    const std::optional<double> charge = Format::ReadNumber(txtBox[0]->text());
    if (!charge || *charge < 0 || !Format::IsStorableAmount(*charge))
        return RefuseField(this, txtBox[0], QStringLiteral("Incorrect data in the Current Charge box! "), true);
    // The past due may be empty or a credit (negative); a number beyond the store's room
    // is refused rather than stored wrong.
    const std::optional<double> pastDue = Format::ReadNumber(txtBox[1]->text());
    if (pastDue && !Format::IsStorableAmount(*pastDue))
        return RefuseField(this, txtBox[1], QStringLiteral("Incorrect data in the Past Due Amount box! "), true);
    if (txtBox[2]->text().isEmpty())
        return RefuseField(this, txtBox[2], QStringLiteral("Invoice Amount is missing! "));
    const std::optional<double> total = Format::ReadNumber(txtBox[2]->text());
    if (!total || !Format::IsStorableAmount(*total))
        return RefuseField(this, txtBox[2], QStringLiteral("Incorrect data in the Invoice Amount box! "), true);
    // Today counts from midnight: today and any later date pass.
    if (datBox->date() < Clock::Today())
        return RefuseField(this, datBox, QStringLiteral("Invoice date is earlier than the current date! "));
    return true;
}

QString frmAddInvoice::NextInvoiceId()
{
    // Without a number the invoice would be stored as I-0; refuse it instead.
    const std::optional<qint64> number = NextIdentifierNumber(&RecordStore::GetLastInvoiceNumber, QStringLiteral("NewInvoiceID"));
    return number ? QStringLiteral("I-") + QString::number(*number) : QString();
}

std::optional<double> frmAddInvoice::LookupBalance(const QString &lawnId)
{
    std::optional<double> balance;
    RecordStore *store = Store();
    modGlobal::SharedRecordSet = store ? store->GetAccountBalance(lawnId) : RecordSet();
    const RecordSet &row = *modGlobal::SharedRecordSet;
    if (!row.IsEOF() && !row.IsBOF())
        balance = row.Field(QStringLiteral("AcctBalance")).toDouble();
    modGlobal::ReleaseRecordSet();
    return balance;
}

void frmAddInvoice::SaveAndPrint()
{
    if (lblCustID->text().isEmpty())
        return;

    modGlobal::TrimTextFields(this);
    if (!ValidateInvoice())
        return;

    StoreResult saved = StoreResult::NotOpen();
    PaymentRule::Outcome account;
    {
        WaitCursor wait;
        lblID->setText(NextInvoiceId());
        if (!lblID->text().isEmpty()) {
            InvoiceDraft::Account invoiced;
            invoiced.lawnId = lblCustID->text();
            invoiced.company = lblData[0]->text();
            invoiced.address = lblData[1]->text();
            invoiced.city = lblData[2]->text();
            invoiced.state = lblData[3]->text();
            invoiced.zip = lblData[4]->text();
            // An empty or unreadable past-due box is no amount past due. The balance the
            // past due was taken from goes with it: the store counts whatever moved it
            // since, such as a payment saved by another copy of the program.
            const InvoiceDraft::Draft draft =
                InvoiceDraft::Make(lblID->text(), invoiced, Format::ToNumber(txtBox[0]->text()),
                                   Format::ToNumber(txtBox[1]->text()), m_balanceSeen, rtBox->toPlainText());

            if (RecordStore *store = Store()) {
                saved = store->AddInvoice(draft.fields, draft.amounts, datBox->date(), &account);
                // Another computer may have taken the number first: show the invoice stored.
                if (saved)
                    lblID->setText(store->IdentifierStored(lblID->text()));
            }
        }
    }

    if (!saved) {
        ReportStoreFailure(this, saved, QStringLiteral("Invoice was NOT saved! "), MsgIcon::Critical, QString(),
                           QStringLiteral("the invoice for %1").arg(lblCustID->text()));
        return;
    }
    // The account's balance as stored with this invoice.
    lblData[15]->setText(BillingUi::ListAmount(account.balance));
    ShowMessage(this,
                QStringLiteral("Invoice Record saved! \n"
                               "\n"
                               "Click OK to view the invoice. \n"
                               "\n"
                               "To print the invoice click the printer icon \n"
                               "in upper left corner of the Invoice screen. "),
                MsgIcon::Information);
    QPointer<frmAddInvoice> self(this);
    ShowInvoiceStatement(lblID->text());
    if (self)
        modGlobal::CloseWindow(this);
}

void frmAddInvoice::ShowInvoiceStatement(const QString &invoiceId)
{
    WaitCursor wait;
    modGlobal::Pause(1);
    // A statement that cannot be opened changes nothing: the invoice is stored.
    Reports::OpenReport(ReportId::Invoice, invoiceId);
}

void frmAddInvoice::Clear()
{
    for (int i = 0; i <= 4; ++i)
        lblData[i]->clear();
    for (QLineEdit *box : txtBox)
        box->clear();
    rtBox->clear();
    lblData[15]->clear();
    m_balanceSeen = 0;
    lblID->clear();
    lblCustID->clear();
    lblID->hide();
    lblCustID->hide();
    datBox->setDate(Clock::Today());
}
