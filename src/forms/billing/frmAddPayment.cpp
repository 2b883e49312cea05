#include "forms/billing/frmAddPayment.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/conventions/Clock.h"
#include "app/conventions/FieldHighlight.h"
#include "app/conventions/FieldRefusal.h"
#include "app/conventions/KeyedList.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"
#include "format/Format.h"
#include "forms/billing/BillingUi.h"
#include "forms/billing/PaymentRule.h"
#include "store/Records.h"

namespace {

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

// A list cell's amount in the display labels' dollar form; an empty cell stays empty.
QString DollarAmount(const QString &cell)
{
    if (cell.isEmpty())
        return QString();
    return Format::Number(Format::ToNumber(cell), QStringLiteral("$##,##0.#0"));
}

} // namespace

frmAddPayment::frmAddPayment(QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    lblHeader = BillingUi::Heading(this);
    outer->addWidget(lblHeader);

    lvLawns = new KeyedList(this);
    lvLawns->setObjectName(QStringLiteral("lvLawns"));
    lvLawns->SetColumns({QStringLiteral("Account ID"), QStringLiteral("Customer"), QStringLiteral("Address"),
                         QStringLiteral("City"), QStringLiteral("State"), QStringLiteral("Zip Code"),
                         QStringLiteral("Amount"), QStringLiteral("Balance")},
                        {85, 190, 190, 120, 50, 80, 90, 90});
    lvLawns->setMinimumSize(920, 220);
    outer->addWidget(lvLawns);

    Label16 = BillingUi::Caption(QStringLiteral("Label16"), QStringLiteral("Customer"), this);
    Label15 = BillingUi::Caption(QStringLiteral("Label15"), QStringLiteral("Address"), this);
    Label14 = BillingUi::Caption(QStringLiteral("Label14"), QStringLiteral("City"), this);
    Label13 = BillingUi::Caption(QStringLiteral("Label13"), QStringLiteral("State / Prov"), this);
    Label12 = BillingUi::Caption(QStringLiteral("Label12"), QStringLiteral("Postal Code"), this);
    Label6 = BillingUi::Caption(QStringLiteral("Label6"), QStringLiteral("Past Due Amount"), this);
    Label4 = BillingUi::Caption(QStringLiteral("Label4"), QStringLiteral("Amount Received"), this);
    Label2 = BillingUi::Caption(QStringLiteral("Label2"), QStringLiteral("Account Balance"), this);
    for (int i = 0; i <= 4; ++i)
        lblData[i] = YellowDisplay(i, this);
    lblData[5] = YellowDisplay(5, this, Qt::AlignRight | Qt::AlignVCenter);
    lblData[6] = YellowDisplay(6, this, Qt::AlignRight | Qt::AlignVCenter);
    for (int i : {0, 1, 2})
        lblData[i]->setMinimumWidth(420);
    for (int i : {3, 4, 5, 6})
        lblData[i]->setFixedWidth(130);

    txtBox = new QLineEdit(this);
    txtBox->setObjectName(QStringLiteral("txtBox"));
    txtBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont bold = txtBox->font();
    bold.setBold(true);
    txtBox->setFont(bold);
    txtBox->setFixedWidth(130);

    auto *fields = new QGridLayout;
    fields->addWidget(Label16, 0, 0);
    fields->addWidget(lblData[0], 0, 1, 1, 3);
    fields->addWidget(Label15, 1, 0);
    fields->addWidget(lblData[1], 1, 1, 1, 3);
    fields->addWidget(Label14, 2, 0);
    fields->addWidget(lblData[2], 2, 1, 1, 3);
    fields->addWidget(Label13, 3, 0);
    fields->addWidget(lblData[3], 3, 1);
    fields->addWidget(Label12, 3, 2, Qt::AlignRight);
    fields->addWidget(lblData[4], 3, 3);
    fields->addWidget(Label6, 4, 0);
    fields->addWidget(lblData[5], 4, 1);
    fields->addWidget(Label4, 5, 0);
    fields->addWidget(txtBox, 5, 1);
    fields->addWidget(Label2, 5, 2, Qt::AlignRight);
    fields->addWidget(lblData[6], 5, 3);
    fields->setColumnMinimumWidth(2, 140);
    auto *middle = new QHBoxLayout;
    middle->addStretch(1);
    middle->addLayout(fields);
    middle->addStretch(1);
    outer->addLayout(middle);

    cmdSave = BillingUi::Button(QStringLiteral("cmdSave"), QStringLiteral("&Save"), this);
    cmdClear = BillingUi::Button(QStringLiteral("cmdClear"), QStringLiteral("&Clear"), this);
    cmdCreditCard = BillingUi::Button(QStringLiteral("cmdCreditCard"), QStringLiteral("&Process Credit Card"), this);
    cmdCreditCard->setToolTip(QStringLiteral(" Click here to process a credit card payment "));
    cmdExit = BillingUi::Button(QStringLiteral("cmdExit"), QStringLiteral("e&Xit"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdSave);
    buttons->addStretch(1);
    buttons->addWidget(cmdClear);
    buttons->addStretch(1);
    buttons->addWidget(cmdCreditCard);
    buttons->addStretch(1);
    buttons->addWidget(cmdExit);
    outer->addLayout(buttons);

    lblID = BillingUi::HiddenValue(QStringLiteral("lblID"), this);

    FieldHighlight::Link(txtBox, Label4);

    connect(lvLawns, &KeyedList::RowChosen, this, &frmAddPayment::SelectAccount);
    connect(cmdSave, &QPushButton::clicked, this, &frmAddPayment::Save);
    connect(cmdClear, &QPushButton::clicked, this, &frmAddPayment::Clear);
    connect(cmdCreditCard, &QPushButton::clicked, this, &frmAddPayment::ProcessCreditCard);
    connect(cmdExit, &QPushButton::clicked, this, [this] { modGlobal::CloseWindow(this); });

    BillingUi::PrepareWindow(this, QStringLiteral("Add Payment"));
}

bool frmAddPayment::Load()
{
    modGlobal::CreateStore();
    lblHeader->setText(modGlobal::BusinessName);
    lblID->hide();
    return LoadPaymentAccountList();
}

bool frmAddPayment::LoadPaymentAccountList()
{
    using BillingUi::Cell;
    using BillingUi::CellKind;
    const BillingUi::LoadResult result = BillingUi::LoadKeyedList(
        this, lvLawns, &RecordStore::ListCustomersForPayment, QStringLiteral("LawnID"),
        {Cell{QStringLiteral("Company")}, Cell{QStringLiteral("Address")}, Cell{QStringLiteral("City")},
         Cell{QStringLiteral("State")}, Cell{QStringLiteral("Zip")},
         Cell{QStringLiteral("PastDueAmount"), CellKind::Amount}, Cell{QStringLiteral("AcctBalance"), CellKind::Amount}},
        QStringLiteral("No Customer records were found! "));
    return result != BillingUi::LoadResult::NoRows;
}

void frmAddPayment::SelectAccount(const QString &lawnId)
{
    KeyedList::Row row = lvLawns->FindKey(lawnId);
    if (!row)
        return;
    WaitCursor wait;
    lblID->setText(lawnId);
    for (int i = 0; i <= 4; ++i)
        lblData[i]->setText(row->text(1 + i));
    lblData[5]->setText(DollarAmount(row->text(6)));
    lblData[6]->setText(DollarAmount(row->text(7)));
}

std::optional<double> frmAddPayment::LookupPastDue(const QString &lawnId)
{
    return BillingUi::LookupAmount(&RecordStore::GetPastDue, lawnId, QStringLiteral("PastDueAmount"));
}

std::optional<double> frmAddPayment::LookupBalance(const QString &lawnId)
{
    return BillingUi::LookupAmount(&RecordStore::GetAccountBalance, lawnId, QStringLiteral("AcctBalance"));
}

void frmAddPayment::Save()
{
    const QString lawnId = lblID->text();
    if (lawnId.isEmpty())
        return;

    modGlobal::TrimTextFields(this);
    if (txtBox->text().isEmpty()) {
        RefuseField(this, txtBox, QStringLiteral("Amount Received is missing! "));
        return;
    }
    if (!Format::IsNumber(txtBox->text())) {
        RefuseField(this, txtBox, QStringLiteral("Incorrect data in the Amount Received box! "), true);
        return;
    }

    bool saved = false;
    {
        WaitCursor wait;
        const double received = Format::ToNumber(txtBox->text());
        // The new amounts are worked out from what the store holds now, never from zero
        // when the account cannot be read.
        const std::optional<double> pastDue = LookupPastDue(lawnId);
        const std::optional<double> balance = LookupBalance(lawnId);
        RecordStore *store = modGlobal::Store();
        if (pastDue && balance && store) {
            const PaymentRule::Outcome outcome = PaymentRule::Apply(received, *pastDue, *balance);
            PaymentAmounts amounts{};
            amounts[Pay::Received] = Format::RoundToCents(received);
            amounts[Pay::PastDueAmount] = outcome.pastDue;
            amounts[Pay::AcctBalance] = outcome.balance;
            saved = store->AddPayment(lawnId, amounts, Clock::Today());
        }
    }

    if (!saved) {
        ShowMessage(this, QStringLiteral("Record was NOT Saved! "), MsgIcon::Critical);
        Clear();
        return;
    }
    const MsgAnswer another = ShowMessage(this,
                                          QStringLiteral("Account Payment Saved!\n"
                                                         "\n"
                                                         "Do you want to add another Received Payment? "),
                                          MsgIcon::Question, MsgButtons::YesNo,
                                          QStringLiteral("Record Saved Successfully"), MsgAnswer::No);
    if (another == MsgAnswer::Yes) {
        Clear();
        LoadPaymentAccountList();
    } else {
        modGlobal::CloseWindow(this);
    }
}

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

void frmAddPayment::Clear()
{
    for (QLabel *label : lblData)
        label->clear();
    lblID->clear();
    lblID->hide();
    txtBox->clear();
}
