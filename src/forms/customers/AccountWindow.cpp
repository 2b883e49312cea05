/*
 * Builds the common window around an account editor, with billing and e-mail inputs below it, and
 * carries a save through to the follow-up questions. The constructor lays out the window without a
 * list, and PlaceList can add one afterwards. ShowBilling fills the two inputs that the editor
 * does not hold. StoreAccount checks the address, writes the account, then its billing, then its
 * e-mail, and asks about another account only when no write was refused. The later writes use the
 * identifier under which the account was actually stored.
 */
#include "forms/customers/AccountWindow.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/conventions/KeyedList.h"
#include "app/conventions/StoreFailure.h"
#include "app/conventions/TaskWindowFrame.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"
#include "forms/customers/CaptionStyle.h"
#include "forms/customers/CustomerFrame.h"
#include "reports/Reports.h"
#include "app/conventions/FieldRefusal.h"
#include "store/MailBook.h"
#include "store/RecordStore.h"
#include "store/VisitBook.h"

#include <QComboBox>
#include <QLineEdit>

AccountWindow::AccountWindow(AccountEditor::Mode mode, const QString &task)
{
    TaskWindowFrame::Prepare(this, task);
    lblHeader = TaskWindowFrame::BusinessHeading(this, CustomerFrame::HeadingScale, CaptionStyle::DesignedColour());
    m_editor = new AccountEditor(mode, this);
    const int width = CustomerFrame::ButtonWidth;
    cmdSave = TaskWindowFrame::Button(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"), width);
    cmdClear = TaskWindowFrame::Button(this, QStringLiteral("cmdClear"), QStringLiteral("&Clear"), width);
    cmdExit = TaskWindowFrame::Button(this, QStringLiteral("cmdExit"), QStringLiteral("e&Xit"), width);
    connect(cmdExit, &QPushButton::clicked, this, [this] { modGlobal::CloseWindow(this); });

    cboBilling = new QComboBox(this);
    cboBilling->setObjectName(QStringLiteral("cboBilling"));
    // Monthly has to stay first: ShowBilling selects index 0 as its default.
    cboBilling->addItems({VisitBook::Monthly, VisitBook::PerVisit});
    cboBilling->setToolTip(QStringLiteral(" Monthly: the fee once a month. Per Visit: the fee for each visit done "));
    auto *billing = new QHBoxLayout;
    billing->addWidget(TaskWindowFrame::Caption(this, QStringLiteral("lblBilling"), QStringLiteral(" Billing"), cboBilling));
    billing->addWidget(cboBilling);
    txtEmail = new QLineEdit(this);
    txtEmail->setObjectName(QStringLiteral("txtEmail"));
    txtEmail->setMaxLength(254);
    txtEmail->setMinimumWidth(260);
    txtEmail->setToolTip(QStringLiteral(" Where invoices and statements are e-mailed; leave blank to print them "));
    billing->addSpacing(12);
    billing->addWidget(TaskWindowFrame::Caption(this, QStringLiteral("lblEmail"), QStringLiteral(" E-mail"), txtEmail));
    billing->addWidget(txtEmail);
    billing->addStretch();

    auto *outer = new QVBoxLayout(this);
    outer->addWidget(lblHeader);
    outer->addWidget(m_editor);
    outer->addLayout(billing);
    outer->addLayout(CustomerFrame::ButtonRow({cmdSave, cmdClear, cmdExit}));
    TaskWindowFrame::FixSize(this);
    OrderTabs(nullptr);
}

// The constructor's layout has the heading at 0 and the editor at 1, so inserting at 1 pushes the
// editor down to 2. The cast relies on that layout being a QVBoxLayout. Size and Tab order were
// settled without the list, so both are set again.
void AccountWindow::PlaceList(KeyedList *list)
{
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, list);
    TaskWindowFrame::FixSize(this);
    OrderTabs(list);
}

void AccountWindow::OrderTabs(QWidget *list)
{
    QVector<QWidget *> order;
    if (list)
        order << list;
    order << m_editor->TabOrder() << cboBilling << txtEmail << cmdSave << cmdClear << cmdExit;
    // Links neighbours pair by pair from the front, so each call extends the chain the previous
    // one left: list to first field, first field to second, and so on to cmdExit.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

void AccountWindow::ShowBilling(const QString &lawnId)
{
    // Both inputs are reset before the early return, so without a store or an identifier nothing
    // of the previously shown account remains.
    cboBilling->setCurrentIndex(0);
    txtEmail->clear();
    RecordStore *store = Store();
    if (!store || lawnId.isEmpty())
        return;
    const QString billing = VisitBook::BillingOf(*store, lawnId);
    // The box is not editable, so a text that is not among its entries changes nothing and Monthly
    // stays selected.
    if (!billing.isEmpty())
        cboBilling->setCurrentText(billing);
    txtEmail->setText(MailBook::EmailOf(*store, lawnId));
}

void AccountWindow::StoreAccount(const QString &lawnId, AccountWrite write, const Outcome &outcome,
                                 const std::function<void()> &again)
{
    // Starts as a failure: with no identifier or no open store the write below is skipped, and
    // this result leads to the refusal near the end.
    StoreResult stored = StoreResult::NotOpen();
    QString storedId = lawnId;
    const QString email = txtEmail->text().trimmed();
    // Checked before anything is written, so a mistyped address leaves the store untouched. A
    // blank one passes, because the address is optional.
    if (!email.isEmpty() && !MailBook::IsAddress(email)) {
        RefuseField(this, txtEmail,
                    QStringLiteral("Please enter a valid E-mail address (such as name@example.com), or leave it blank! "),
                    true);
        return;
    }
    RecordStore *store = Store();
    if (!lawnId.isEmpty() && store) {
        WaitCursor wait;
        const AccountEditor::PackedAccount account = m_editor->PackAccount(lawnId);
        stored = (store->*write)(account.fields, account.fee, account.startDate);
        // Another computer may have taken the number first: the datasheet is the record's.
        if (stored)
            storedId = store->IdentifierStored(lawnId);
    }
    // How it is billed and where it is e-mailed are kept beside the account; a new monthly
    // account with no address needs no row.
    if (stored && (write != &RecordStore::AddCustomer || cboBilling->currentText() != VisitBook::Monthly)) {
        // An update writes the billing even when it is Monthly, since the account may have been
        // Per Visit before. Only a new account can skip it.
        WaitCursor wait;
        if (const StoreResult billed = VisitBook::SetBilling(*store, storedId, cboBilling->currentText()); !billed) {
            ReportStoreFailure(this, billed, QStringLiteral("The account was saved, but its Billing was NOT Saved! "),
                               MsgIcon::Critical, outcome.refusedTitle);
            return;
        }
    }
    // For an update a blank address is written too, which is how clearing the box replaces the
    // address stored earlier.
    if (stored && (write != &RecordStore::AddCustomer || !email.isEmpty())) {
        WaitCursor wait;
        if (const StoreResult kept = MailBook::SetEmail(*store, storedId, email); !kept) {
            ReportStoreFailure(this, kept, QStringLiteral("The account was saved, but its E-mail address was NOT Saved! "),
                               MsgIcon::Critical, outcome.refusedTitle);
            return;
        }
    }
    if (!stored) {
        // What was typed stays, so that the owner can try again.
        ReportStoreFailure(this, stored, outcome.refused, MsgIcon::Critical, outcome.refusedTitle);
        return;
    }
    // Reached only after every needed write succeeded. The lambda holds its own copy of the stored
    // identifier, so the datasheet offer does not depend on this method's locals.
    AskAnother(this, outcome.another, outcome.anotherTitle, again, [this, lawnId = storedId] {
        OfferDatasheet(this, QStringLiteral("Do you want to create a Profile Datasheet for this customer? "),
                       ReportId::Profile, lawnId);
    });
}
