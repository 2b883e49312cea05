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

#include "app/conventions/Clock.h"
#include "app/conventions/EnterNavigation.h"
#include "app/conventions/FieldHighlight.h"
#include "app/conventions/FieldRefusal.h"
#include "app/conventions/KeyedList.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/NextIdentifier.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"
#include "format/Format.h"
#include "forms/billing/BillingUi.h"
#include "reports/Reports.h"
#include "store/Records.h"

namespace {

const QString AmountPattern = QStringLiteral("##,##0.#0");

QLineEdit *AmountBox(int index, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QStringLiteral("txtBox%1").arg(index));
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    box->setMaxLength(9);
    QFont font = box->font();
    font.setBold(true);
    box->setFont(font);
    box->setFixedWidth(120);
    return box;
}

} // namespace

frmAddInvoice::frmAddInvoice(QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    lblHeader = BillingUi::Heading(this);
    outer->addWidget(lblHeader);

    lvLawns = new KeyedList(this);
    lvLawns->setObjectName(QStringLiteral("lvLawns"));
    lvLawns->SetColumns({QStringLiteral("Customer ID"), QStringLiteral("Customer"), QStringLiteral("Address"),
                         QStringLiteral("City"), QStringLiteral("State"), QStringLiteral("Zip"),
                         QStringLiteral("Fee"), QStringLiteral("Past Due"), QStringLiteral("Acct Balance")},
                        {85, 170, 170, 110, 50, 70, 80, 80, 95});
    lvLawns->setMinimumSize(930, 220);
    outer->addWidget(lvLawns);

    for (int i = 0; i <= 4; ++i)
        lblData[i] = BillingUi::Display(QStringLiteral("lblData%1").arg(i), this);
    const QStringList captions = {QStringLiteral("Customer"), QStringLiteral("Address"), QStringLiteral("City"),
                                  QStringLiteral("State"), QStringLiteral("Zip"), QStringLiteral("Invoice Date"),
                                  QStringLiteral("Current Charge"), QStringLiteral("Past Due Amount"),
                                  QStringLiteral("Invoice Amount"), QStringLiteral("Notes")};
    for (int i = 5; i <= 14; ++i)
        lblData[i] = BillingUi::Caption(QStringLiteral("lblData%1").arg(i), captions[i - 5], this);
    lblData[15] = BillingUi::Display(QStringLiteral("lblData15"), this, Qt::AlignRight | Qt::AlignVCenter);
    lblData[15]->setFixedWidth(120);
    Label2 = BillingUi::Caption(QStringLiteral("Label2"), QStringLiteral("Account Balance"), this);

    datBox = new QDateEdit(this);
    datBox->setObjectName(QStringLiteral("datBox"));
    datBox->setCalendarPopup(true);
    datBox->setDisplayFormat(Format::ShortDatePattern());
    datBox->setFixedWidth(120);
    for (int i = 0; i < 3; ++i)
        txtBox[i] = AmountBox(i, this);

    rtBox = new QTextEdit(this);
    rtBox->setObjectName(QStringLiteral("rtBox"));
    rtBox->setAcceptRichText(false);
    rtBox->setToolTip(QStringLiteral(" 250 characters max "));

    auto *fields = new QGridLayout;
    for (int i = 0; i <= 4; ++i) {
        fields->addWidget(lblData[5 + i], i, 0);
        lblData[i]->setMinimumWidth(300);
        fields->addWidget(lblData[i], i, 1);
    }
    fields->addWidget(lblData[10], 5, 0);
    fields->addWidget(datBox, 5, 1, Qt::AlignLeft);
    for (int i = 0; i < 3; ++i) {
        fields->addWidget(lblData[11 + i], 6 + i, 0);
        fields->addWidget(txtBox[i], 6 + i, 1, Qt::AlignLeft);
    }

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

    cmdPrint = BillingUi::Button(QStringLiteral("cmdPrint"), QStringLiteral("&Save and Print"), this);
    cmdClear = BillingUi::Button(QStringLiteral("cmdClear"), QStringLiteral("&Clear"), this);
    cmdExit = BillingUi::Button(QStringLiteral("cmdExit"), QStringLiteral("e&Xit"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdPrint);
    buttons->addStretch(1);
    buttons->addWidget(cmdClear);
    buttons->addStretch(1);
    buttons->addWidget(cmdExit);
    outer->addLayout(buttons);

    lblCustID = BillingUi::HiddenValue(QStringLiteral("lblCustID"), this);
    lblID = BillingUi::HiddenValue(QStringLiteral("lblID"), this);

    FieldHighlight::Link(txtBox[0], lblData[11]);
    FieldHighlight::Link(txtBox[1], lblData[12]);
    FieldHighlight::Link(txtBox[2], lblData[13]);
    // Enter runs Current Charge, Past Due Amount, Invoice Amount, then into the notes,
    // where it breaks the line as usual.
    EnterNavigation::Install(this, {txtBox[0], txtBox[1], txtBox[2], rtBox}, false);
    setTabOrder(txtBox[0], txtBox[1]);
    setTabOrder(txtBox[1], txtBox[2]);
    setTabOrder(txtBox[2], rtBox);

    connect(lvLawns, &KeyedList::RowChosen, this, &frmAddInvoice::SelectAccount);
    connect(cmdPrint, &QPushButton::clicked, this, &frmAddInvoice::SaveAndPrint);
    connect(cmdClear, &QPushButton::clicked, this, &frmAddInvoice::Clear);
    connect(cmdExit, &QPushButton::clicked, this, [this] { modGlobal::CloseWindow(this); });

    BillingUi::PrepareWindow(this, QStringLiteral("Add Invoice"));
}

bool frmAddInvoice::Load()
{
    modGlobal::CreateStore();
    lblHeader->setText(modGlobal::BusinessName);
    datBox->setDate(Clock::Today());
    lblID->hide();
    lblCustID->hide();
    return LoadInvoiceAccountList();
}

bool frmAddInvoice::LoadInvoiceAccountList()
{
    using BillingUi::Cell;
    using BillingUi::CellKind;
    const BillingUi::LoadResult result = BillingUi::LoadKeyedList(
        this, lvLawns, &RecordStore::ListCustomersForInvoice, QStringLiteral("LawnID"),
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
    // The amounts as the list shows them; the invoice amount, date and notes stay.
    txtBox[0]->setText(row->text(6));
    txtBox[1]->setText(row->text(7));
    lblData[15]->setText(row->text(8));
}

bool frmAddInvoice::ValidateInvoice()
{
    if (txtBox[0]->text().isEmpty())
        return RefuseField(this, txtBox[0], QStringLiteral("Current Charge is missing! "));
    if (!Format::IsNumber(txtBox[0]->text()))
        return RefuseField(this, txtBox[0], QStringLiteral("Incorrect data in the Current Charge box! "), true);
    if (txtBox[2]->text().isEmpty())
        return RefuseField(this, txtBox[2], QStringLiteral("Invoice Amount is missing! "));
    if (!Format::IsNumber(txtBox[2]->text()))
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

double frmAddInvoice::LookupBalance(const QString &lawnId)
{
    return BillingUi::LookupAmount(&RecordStore::GetAccountBalance, lawnId, QStringLiteral("AcctBalance")).value_or(0);
}

void frmAddInvoice::SaveAndPrint()
{
    if (lblCustID->text().isEmpty())
        return;

    modGlobal::TrimTextFields(this);
    if (!ValidateInvoice())
        return;

    bool saved = false;
    {
        WaitCursor wait;
        lblID->setText(NextInvoiceId());
        if (!lblID->text().isEmpty()) {
            const QString lawnId = lblCustID->text();
            InvoiceFields fields;
            fields[Inv::InvoiceID] = lblID->text();
            fields[Inv::Company] = lblData[0]->text();
            fields[Inv::Address] = lblData[1]->text();
            fields[Inv::City] = lblData[2]->text();
            fields[Inv::State] = lblData[3]->text().toUpper();
            fields[Inv::Zip] = lblData[4]->text().toUpper();
            fields[Inv::LawnID] = lawnId;
            fields[Inv::Notes] = rtBox->toPlainText();

            InvoiceAmounts amounts{};
            amounts[Inv::CurrentCharge] = Format::ToNumber(txtBox[0]->text());
            // An empty or unreadable past-due box is no amount past due.
            amounts[Inv::PastDueAmount] = Format::ToNumber(txtBox[1]->text());
            amounts[Inv::InvoiceAmount] = Format::ToNumber(txtBox[2]->text());
            amounts[Inv::AcctBalance] = LookupBalance(lawnId);

            RecordStore *store = modGlobal::Store();
            saved = store && store->AddInvoice(fields, amounts, datBox->date());
        }
    }

    if (!saved) {
        ShowMessage(this, QStringLiteral("Invoice was NOT saved! "), MsgIcon::Critical);
        return;
    }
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
    lblID->clear();
    lblCustID->clear();
    lblID->hide();
    lblCustID->hide();
    datBox->setDate(Clock::Today());
}
