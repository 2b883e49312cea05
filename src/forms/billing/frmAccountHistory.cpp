/*
 * Shows one account's money history and acts on it. Load fills the account list; choosing a row
 * sets m_lawnId through SelectAccount, and LoadHistory reads the store into m_statement, the
 * labels and the history rows, with m_lineOfKey leading from a row back to its line. The button
 * handlers work from m_lawnId or from SelectedLine, and only ask for a choice while there is none.
 * Voiding a payment and closing the mail window both end in another LoadHistory, so the screen is
 * rebuilt from the store rather than patched.
 */
#include "forms/billing/frmAccountHistory.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/conventions/Clock.h"
#include "app/conventions/KeyboardHabits.h"
#include "app/conventions/KeyedList.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/StoreFailure.h"
#include "app/conventions/TaskWindowFrame.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"
#include "format/Format.h"
#include "forms/billing/BillingUi.h"
#include "ledger/DayWork.h"
#include "store/VisitBook.h"
#include "forms/billing/frmSendMail.h"
#include "mail/MailRun.h"
#include "store/MailBook.h"
#include "store/RecordStore.h"

#include <QPointer>
#include "reports/ReportWindow.h"
#include "reports/Reports.h"

namespace {

const QString kTitle = QStringLiteral("Account History");

// The row key of a history line: the invoice's identifier, "Payment n", or the opening line.
QString KeyOf(const AccountHistory::Line &line)
{
    // The brought-forward line goes by a fixed text whatever its reference holds. LoadHistory
    // stores this key in m_lineOfKey and SelectedLine looks it up again, so both depend on the
    // same rule.
    return line.kind == AccountHistory::LineKind::BroughtForward ? AccountHistory::BroughtForwardText() : line.reference;
}

// Turns zero into an empty cell, so an invoice line with charge 45 and payment 0 shows 45 under
// Charge and nothing under Payment. The running balance does not pass through here, because a
// balance of 0 is worth showing.
QVariant AmountCell(double value)
{
    return value != 0 ? QVariant(value) : QVariant();
}

QString DollarAmount(double amount)
{
    return Format::Number(amount, QStringLiteral("$##,##0.#0"));
}

} // namespace

// Builds the window from top to bottom in one outer layout, then connects the signals. No store
// data is read here; that waits for Load.
frmAccountHistory::frmAccountHistory(QWidget *parent)
    : TaskWindow(parent)
{
    using Kind = KeyedList::ColumnKind;
    setObjectName(QStringLiteral("frmAccountHistory"));
    TaskWindowFrame::Prepare(this, kTitle);
    auto *outer = new QVBoxLayout(this);
    lblHeader = TaskWindowFrame::BusinessHeading(this, BillingUi::HeadingScale, BillingUi::HeadingColour);
    outer->addWidget(lblHeader);

    lvLawns = new KeyedList(this);
    lvLawns->setObjectName(QStringLiteral("lvLawns"));
    lvLawns->SetColumns({QStringLiteral("Account ID"), QStringLiteral("Customer"), QStringLiteral("Address"),
                         QStringLiteral("City"), QStringLiteral("Past Due"), QStringLiteral("Balance")},
                        {85, 220, 220, 140, 100, 100});
    lvLawns->setMinimumSize(900, 160);
    outer->addWidget(lvLawns);

    lblCustomer = BillingUi::Display(QStringLiteral("lblCustomer"), this);
    lblCustomer->setMinimumWidth(420);
    lblPastDue = BillingUi::Display(QStringLiteral("lblPastDue"), this, Qt::AlignRight | Qt::AlignVCenter);
    lblBalance = BillingUi::Display(QStringLiteral("lblBalance"), this, Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel *amount : {lblPastDue, lblBalance}) {
        amount->setFixedWidth(130);
        QFont font = amount->font();
        font.setBold(true);
        amount->setFont(font);
    }
    auto *top = new QGridLayout;
    top->addWidget(TaskWindowFrame::Caption(this, QStringLiteral("Label1"), QStringLiteral("Account")), 0, 0);
    top->addWidget(lblCustomer, 0, 1);
    top->addWidget(TaskWindowFrame::Caption(this, QStringLiteral("Label2"), QStringLiteral("Past Due Amount")), 0, 2,
                   Qt::AlignRight);
    top->addWidget(lblPastDue, 0, 3);
    top->addWidget(TaskWindowFrame::Caption(this, QStringLiteral("Label3"), QStringLiteral("Account Balance")), 0, 4,
                   Qt::AlignRight);
    top->addWidget(lblBalance, 0, 5);
    top->setColumnStretch(1, 1);
    outer->addLayout(top);

    lblNote = new QLabel(this);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setTextFormat(Qt::PlainText);
    lblNote->setWordWrap(true);
    // Hidden until LoadHistory finds a note to show; Clear hides it again.
    lblNote->hide();
    outer->addWidget(lblNote);

    lvHistory = new KeyedList(this);
    lvHistory->setObjectName(QStringLiteral("lvHistory"));
    lvHistory->SetColumns({QStringLiteral("Date"), QStringLiteral("Reference"), QStringLiteral("Description"),
                           QStringLiteral("Charge"), QStringLiteral("Payment"), QStringLiteral("Balance"),
                           QStringLiteral("E-mailed")},
                          {95, 110, 380, 100, 100, 100, 150},
                          {Kind::Date, Kind::Text, Kind::Text, Kind::Amount, Kind::Amount, Kind::Amount, Kind::Text});
    // Columns 3, 4 and 5 are Charge, Payment and Balance. The numbers count from 0 and must follow
    // any change to the column list above.
    for (int column : {3, 4, 5}) {
        lvHistory->SetCellAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
        lvHistory->SetHeaderAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
    }
    lvHistory->setMinimumSize(1050, 260);
    outer->addWidget(lvHistory);
    lblEmailed = new QLabel(this);
    lblEmailed->setObjectName(QStringLiteral("lblEmailed"));
    // The text includes replies and addresses read from the store. A QLabel left to guess the
    // format could take such text for markup, so plain text is set.
    lblEmailed->setTextFormat(Qt::PlainText);
    lblEmailed->setWordWrap(true);
    outer->addWidget(lblEmailed);

    cmdPreview = TaskWindowFrame::Button(this, QStringLiteral("cmdPreview"), QStringLiteral("Pre&view Statement"),
                                         BillingUi::ButtonWidth);
    cmdPrint = TaskWindowFrame::Button(this, QStringLiteral("cmdPrint"), QStringLiteral("&Print Statement"),
                                       BillingUi::ButtonWidth);
    cmdInvoice = TaskWindowFrame::Button(this, QStringLiteral("cmdInvoice"), QStringLiteral("Reprint &Invoice"),
                                         BillingUi::ButtonWidth);
    cmdVoid = TaskWindowFrame::Button(this, QStringLiteral("cmdVoid"), QStringLiteral("V&oid Payment"),
                                      BillingUi::ButtonWidth);
    cmdExit = TaskWindowFrame::Button(this, QStringLiteral("cmdExit"), QStringLiteral("e&Xit"), BillingUi::ButtonWidth);
    cmdEmail = TaskWindowFrame::Button(this, QStringLiteral("cmdEmail"), QStringLiteral("&E-mail Statement"),
                                       BillingUi::ButtonWidth);
    outer->addLayout(BillingUi::ButtonRow({cmdPreview, cmdPrint, cmdEmail, cmdInvoice, cmdVoid, cmdExit}));

    // An account is chosen by a click (or Space): moving through the list only highlights.
    KeyboardHabits::ChooseByClickOnly(lvLawns);
    // Only the account list reacts to a choice. The history list has no connection of its own: its
    // selection is read by SelectedLine when a button is pressed.
    connect(lvLawns, &KeyedList::RowChosen, this, &frmAccountHistory::SelectAccount);
    connect(cmdPreview, &QPushButton::clicked, this, &frmAccountHistory::PreviewStatement);
    connect(cmdPrint, &QPushButton::clicked, this, &frmAccountHistory::PrintStatement);
    connect(cmdInvoice, &QPushButton::clicked, this, &frmAccountHistory::ReprintInvoice);
    connect(cmdVoid, &QPushButton::clicked, this, &frmAccountHistory::VoidPayment);
    connect(cmdEmail, &QPushButton::clicked, this, &frmAccountHistory::EmailStatement);
    connect(cmdExit, &QPushButton::clicked, this, [this] { modGlobal::CloseWindow(this); });

    TaskWindowFrame::FixSize(this);
}

bool frmAccountHistory::Load()
{
    // Called for its effect, with the result ignored: the shared store has to be there before the
    // list is read through it.
    Store();
    return LoadAccountList();
}

QWidget *frmAccountHistory::FirstField() const
{
    return lvLawns;
}

bool frmAccountHistory::LoadAccountList()
{
    using BillingUi::Cell;
    using BillingUi::CellKind;
    // The key column fills the first cell, Account ID, and these five cells fill the headings
    // after it in the same order. Company is therefore cell 1, which LoadHistory reads for the
    // customer's name.
    const BillingUi::LoadResult result = BillingUi::LoadKeyedList(
        this, lvLawns, &RecordStore::ListCustomers, QStringLiteral("LawnID"),
        {Cell{QStringLiteral("Company")}, Cell{QStringLiteral("Address")}, Cell{QStringLiteral("City")},
         Cell{QStringLiteral("PastDueAmount"), CellKind::Amount}, Cell{QStringLiteral("AcctBalance"), CellKind::Amount}},
        QStringLiteral("No Account records were found! "));
    // Only an empty list counts as false. A list that could not be read gives true here, as its
    // failure has its own message.
    return result != BillingUi::LoadResult::NoRows;
}

// A key that is not in the list is ignored, and the account shown before stays. m_lawnId must be
// set before LoadHistory, which takes the account from it and has no parameter.
void frmAccountHistory::SelectAccount(const QString &lawnId)
{
    KeyedList::Row row = lvLawns->FindKey(lawnId);
    if (!row)
        return;
    m_lawnId = lawnId;
    LoadHistory();
}

// Reads everything for m_lawnId before touching the screen. The past due, balance, invoices and
// payments are required, and failure of one of them clears the window; the opening date, visits
// and mail attempts are extras that are left out when unreadable. Without a store or an account it
// returns with the screen as it was.
void frmAccountHistory::LoadHistory()
{
    WaitCursor wait;
    RecordStore *store = Store();
    if (!store || m_lawnId.isEmpty())
        return;
    RecordSet account = store->GetPastDue(m_lawnId);
    RecordSet balance = store->GetAccountBalance(m_lawnId);
    RecordSet invoices = store->ListInvoicesOf(m_lawnId);
    RecordSet payments = store->ListPayments(m_lawnId);
    // An open but empty account set means that the account does not exist. That is no read
    // failure, so a NotFound result is made for it; otherwise the first set that failed is
    // reported.
    if (!account.IsOpen() || !balance.IsOpen() || !invoices.IsOpen() || !payments.IsOpen() || account.IsEOF()) {
        ReportStoreFailure(this, account.IsOpen() && account.IsEOF() ? StoreResult(StoreFault::NotFound, "GetPastDue", QStringLiteral("no account %1").arg(m_lawnId))
                                                                     : FirstFailure({&account, &balance, &invoices, &payments}),
                           QStringLiteral("The history of account %1 could not be read! ").arg(m_lawnId),
                           MsgIcon::Exclamation, kTitle);
        // Clear empties m_lawnId too, so it has to come after the message that names the account.
        // Afterwards the buttons ask for an account instead of acting on one whose history is not
        // shown.
        Clear();
        return;
    }
    RecordSet opening = store->GetOpening(m_lawnId);
    // Without a readable opening record the date stays null, and the statement is built without
    // it.
    const QDate opened = opening.IsOpen() && !opening.IsEOF() ? opening.Field(QStringLiteral("OpeningDate")).toDate() : QDate();
    m_statement = AccountHistory::FromRecords(invoices, payments, account.Field(QStringLiteral("PastDueAmount")).toDouble(),
                                              balance.Field(QStringLiteral("AcctBalance")).toDouble(), opened);
    // The day's work beside the money: visits done, skipped and moved.
    RecordSet visits = VisitBook::ListOf(*store, m_lawnId);
    // Visits go in before the rows are made, because m_lineOfKey records positions in
    // m_statement.lines and a line added later could shift them.
    if (visits.IsOpen())
        AccountHistory::AddVisits(m_statement, DayWork::HistoryVisits(VisitBook::FromRecords(visits)));

    const KeyedList::Row row = lvLawns->FindKey(m_lawnId);
    // The name comes from the account list, not from the store. If the list no longer has the
    // account, its identifier stands alone.
    lblCustomer->setText(row ? QStringLiteral("%1   %2").arg(m_lawnId, row->text(1)) : m_lawnId);
    lblPastDue->setText(DollarAmount(m_statement.pastDue));
    lblBalance->setText(DollarAmount(m_statement.balance));
    const QString note = AccountHistory::BroughtForwardNote(m_statement);
    lblNote->setText(note);
    lblNote->setVisible(!note.isEmpty());

    // What was e-mailed: each invoice's last attempt, and the statements'.
    QHash<QString, QString> mailed;
    QString statementMailed;
    const QString email = MailBook::EmailOf(*store, m_lawnId);
    RecordSet attempts = MailBook::ListAttempts(*store, m_lawnId);
    for (; attempts.IsOpen() && !attempts.IsEOF(); attempts.MoveNext()) {
        // Anything other than 1, a null included, counts as a failed attempt.
        const bool accepted = attempts.Field(QStringLiteral("Accepted")).toInt() == 1;
        const QDateTime at = MailBook::ReadTime(attempts.Text(QStringLiteral("SentAt")));
        const QString text = accepted ? QStringLiteral("Sent %1").arg(Format::ShortDate(at.date()))
                                      : QStringLiteral("Failed %1").arg(Format::ShortDate(at.date()));
        if (attempts.Text(QStringLiteral("Document")) == MailBook::Invoice) {
            if (!mailed.contains(attempts.Text(QStringLiteral("DocumentID"))))   // the latest first
                mailed.insert(attempts.Text(QStringLiteral("DocumentID")), text);
        } else if (statementMailed.isEmpty()) {
            // Reached for every attempt that is not for an invoice, and only until one has given a
            // text, so the first one read is kept. A failed attempt adds the reply in brackets,
            // with its line breaks and runs of spaces reduced to single spaces; an accepted one
            // adds nothing.
            statementMailed = QStringLiteral("Statement as of %1: %2%3")
                                  .arg(Format::ShortDate(QDate::fromString(attempts.Text(QStringLiteral("AsOf")), Qt::ISODate)),
                                       text, accepted ? QString() : QStringLiteral(" (%1)").arg(attempts.Text(QStringLiteral("Reply")).simplified()));
        }
    }
    // Passing both texts to one arg call fills the places in a single pass, so a percent sign and
    // digit inside the address or reply stay as they are.
    lblEmailed->setText(QStringLiteral("E-mail: %1%2")
                            .arg(email.isEmpty() ? QStringLiteral("none (statements are printed)") : email,
                                 statementMailed.isEmpty() ? QString() : QStringLiteral("    ") + statementMailed));

    // The rows and m_lineOfKey are emptied together. A key left over from the previous account
    // would lead SelectedLine to a wrong line or past the end of the new ones.
    lvHistory->ClearRows();
    m_lineOfKey.clear();
    // Lives until the method returns, so all the rows are added within one batch.
    KeyedList::Batch batch(*lvHistory);
    for (int i = 0; i < int(m_statement.lines.size()); ++i) {
        const AccountHistory::Line &line = m_statement.lines[size_t(i)];
        const QString key = KeyOf(line);
        // An invalid date becomes an empty value, which leaves the cell blank.
        const QVariant date = line.date.isValid() ? QVariant(line.date) : QVariant();
        // The values follow the seven headings, Date to E-mailed, and the key is not among them. A
        // line is entered in m_lineOfKey only if the list took its row, so a refused row cannot
        // redirect a key that is already there.
        if (lvHistory->AddValues(key, {date, line.reference, line.description, AmountCell(line.charge),
                                       AmountCell(line.payment), line.balance,
                                       line.invoiceId.isEmpty() ? QString() : mailed.value(line.invoiceId)}))
            m_lineOfKey.insert(key, i);
    }
}

// The pointer leads into m_statement, so it holds only until the next LoadHistory or Clear. A
// selected key that is not in m_lineOfKey gives nullptr, which callers must check.
const AccountHistory::Line *frmAccountHistory::SelectedLine() const
{
    const auto it = m_lineOfKey.constFind(lvHistory->SelectedKey());
    if (it == m_lineOfKey.constEnd())
        return nullptr;
    return &m_statement.lines[size_t(*it)];
}

// The clicked connection ignores the result; it is there for PrintStatement, which must not go on
// after a failure.
bool frmAccountHistory::PreviewStatement()
{
    if (m_lawnId.isEmpty()) {
        ShowMessage(this, QStringLiteral("Choose an account first! "), MsgIcon::Exclamation, MsgButtons::Ok, kTitle);
        return false;
    }
    WaitCursor wait;
    QString error;
    if (!Reports::OpenReport(ReportId::Statement, m_lawnId, &error)) {
        ShowMessageWithDetail(this, QStringLiteral("The statement could not be opened! "), error, MsgIcon::Exclamation,
                              kTitle);
        return false;
    }
    return true;
}

void frmAccountHistory::EmailStatement()
{
    RecordStore *store = Store();
    if (m_lawnId.isEmpty() || !store) {
        ShowMessage(this, QStringLiteral("Choose an account first! "), MsgIcon::Exclamation, MsgButtons::Ok, kTitle);
        return;
    }
    Mail::Document statement;
    QString error;
    if (!Mail::StatementDocument(*store, m_lawnId, Clock::Today(), &statement, &error)) {
        ShowMessage(this, error, MsgIcon::Exclamation, MsgButtons::Ok, kTitle);
        return;
    }
    // Once the mail window is destroyed the history is read again, so that a new attempt appears
    // beside its document. This window may be gone by then, hence the guarded pointer. If Open
    // gives no window, nothing is connected.
    if (auto *window = frmSendMail::Open(QStringLiteral("E-mail Statement"), {statement}, this))
        connect(window, &QObject::destroyed, this, [self = QPointer<frmAccountHistory>(this)] {
            if (self)
                self->LoadHistory();
        });
}

void frmAccountHistory::PrintStatement()
{
    // Only the statement just opened for this account is printed.
    if (!PreviewStatement())
        return;
    // Should the open window not be a ReportWindow, or not be there, the cast gives null and
    // nothing is printed.
    if (auto *window = qobject_cast<Reports::ReportWindow *>(Reports::ReportWindowOf(ReportId::Statement)))
        window->Print();
}

void frmAccountHistory::ReprintInvoice()
{
    const AccountHistory::Line *line = SelectedLine();
    // Payments, the brought-forward line and other kinds are refused along with no selection,
    // since only an invoice line has an invoice to open.
    if (!line || line->kind != AccountHistory::LineKind::Invoice) {
        ShowMessage(this, QStringLiteral("Choose an invoice in the history to reprint! "), MsgIcon::Exclamation,
                    MsgButtons::Ok, kTitle);
        return;
    }
    WaitCursor wait;
    QString error;
    // The statement the invoice window opened for it, built again from the stored invoice.
    if (!Reports::OpenReport(ReportId::Invoice, line->invoiceId, &error))
        ShowMessageWithDetail(this, QStringLiteral("The invoice could not be opened! "), error, MsgIcon::Exclamation,
                              kTitle);
}

// Checks the selected line, asks, has the store void the payment, and then reads everything again.
// The amounts are not worked out here: the past due and balance shown afterwards are those the
// store reports.
void frmAccountHistory::VoidPayment()
{
    const AccountHistory::Line *line = SelectedLine();
    if (!line || line->kind != AccountHistory::LineKind::Payment) {
        ShowMessage(this, QStringLiteral("Choose a payment in the history to void! "), MsgIcon::Exclamation,
                    MsgButtons::Ok, kTitle);
        return;
    }
    if (line->voided) {
        ShowMessage(this,
                    QStringLiteral("%1 was voided on %2 and cannot be voided again! ")
                        .arg(line->reference, Format::ShortDate(line->voidDate)),
                    MsgIcon::Exclamation, MsgButtons::Ok, kTitle);
        return;
    }
    // Copied out before the question is asked. The line pointer leads into m_statement, which a
    // LoadHistory run while the box is open would replace, so line is not used after that point.
    const qint64 paymentId = line->paymentId;
    // How it was paid names the payment as the owner knows it: the cheque in hand.
    const QString how = AccountHistory::HowPaid(line->method, line->methodReference);
    const QString question = QStringLiteral("Void %1%2 of %3 received %4?\n\n"
                                            "Its amount goes back on the account's past due and balance; the payment "
                                            "stays in the history, marked void. ")
                                 .arg(line->reference, how.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(how),
                                      DollarAmount(line->payment), Format::ShortDate(line->date));
    // No is passed as the preset answer, and anything but Yes leaves the payment alone, so closing
    // the box voids nothing.
    if (ShowMessage(this, question, MsgIcon::Question, MsgButtons::YesNo, QStringLiteral("Void Payment"),
                    MsgAnswer::No)
        != MsgAnswer::Yes)
        return;

    // Starts as a failure, so that having no store is reported below like a void that the store
    // refused.
    StoreResult voided = StoreResult::NotOpen();
    {
        // The inner block ends the wait cursor before a failure box can appear.
        WaitCursor wait;
        if (RecordStore *store = Store())
            voided = store->VoidPayment(paymentId, Clock::Today());
    }
    // A failure does not return here: the payment may have changed in the store since it was read,
    // so the reload below is needed in that case too.
    if (!voided)
        ReportStoreFailure(this, voided, QStringLiteral("Payment was NOT voided! "), MsgIcon::Exclamation, kTitle);
    // Either way the list and the history show what the store now holds.
    const QString lawnId = m_lawnId;
    // The account list carries its own Past Due and Balance columns, which a void changes, so it
    // is refilled before the history. LoadHistory also takes the customer's name from it.
    LoadAccountList();
    // Put back from the copy, so the history read next is for the same account even if refilling
    // the list has changed the choice.
    m_lawnId = lawnId;
    LoadHistory();
}

// Returns the window to having no account chosen, leaving the account list filled. With m_lawnId
// and m_lineOfKey empty, the statement buttons ask for an account and SelectedLine gives nullptr,
// so no handler reaches the emptied m_statement.
void frmAccountHistory::Clear()
{
    m_lawnId.clear();
    m_statement = {};
    m_lineOfKey.clear();
    lvHistory->ClearRows();
    lblCustomer->clear();
    lblEmailed->clear();
    lblPastDue->clear();
    lblBalance->clear();
    lblNote->clear();
    lblNote->hide();
}
