/*
 * Takes the payments of one deposit as rows typed in a scrolled grid and stores them together. The
 * constructor builds the rows, then Load reads the accounts that the rows are checked against and
 * offered from. Typing runs ShowCheck and UpdateTotals, which judge a row through RowOf and
 * CheckLine, as Save does, so the note, the totals and the refusal agree. Save turns the filled
 * rows into payments, asks about those above what the account owes, and passes them to the store
 * in one call. The shared state is m_lines, where a position is the row's index, and m_accounts.
 */
#include "forms/billing/frmDeposit.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringListModel>
#include <QVBoxLayout>

#include <memory>

#include "app/conventions/WorkProgress.h"
#include "app/conventions/Clock.h"
#include "app/conventions/DateBox.h"
#include "app/conventions/FieldRefusal.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/StoreFailure.h"
#include "app/conventions/TaskWindowFrame.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"
#include "format/Format.h"
#include "forms/billing/BillingUi.h"
#include "ledger/PaymentsReceived.h"
#include "store/RecordStore.h"

namespace {

// A deposit this long shows how far the store has got, with a way to stop.
constexpr int ProgressFrom = 100;

const QString kAmountPattern = QStringLiteral("##,##0.#0");

QLabel *Heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

// The order matters: AddLine puts its widgets into scrRows and m_grid and links its tab order to
// datDeposit and cmdSave, and UpdateTotals writes to lblTotals, so those exist before the first
// row is added. The accounts are still empty here; Load gives the completers their entries
// afterwards.
frmDeposit::frmDeposit(QWidget *parent)
    : TaskWindow(parent)
{
    setObjectName(QStringLiteral("frmDeposit"));
    TaskWindowFrame::Prepare(this, QStringLiteral("Record a Deposit"));
    auto *outer = new QVBoxLayout(this);
    lblHeader = TaskWindowFrame::BusinessHeading(this, BillingUi::HeadingScale, BillingUi::HeadingColour);
    outer->addWidget(lblHeader);

    datDeposit = new DateBox(QStringLiteral("datDeposit"), this);
    datDeposit->setFixedWidth(130);
    auto *dateRow = new QGridLayout;
    TaskWindowFrame::FormRows rows(dateRow, this);
    lblDate = rows.Add(QStringLiteral("lblDate"), QStringLiteral("Deposit Date"), datDeposit);
    dateRow->setColumnStretch(2, 1);
    outer->addLayout(dateRow);

    // The rows under their headings, scrolled when there are more than fit.
    auto *rowsWidget = new QWidget(this);
    rowsWidget->setObjectName(QStringLiteral("rowsArea"));
    m_grid = new QGridLayout(rowsWidget);
    m_grid->setContentsMargins(4, 4, 4, 4);
    const QStringList headings = {QStringLiteral("Account"), QStringLiteral("Customer"), QStringLiteral("Amount"),
                                  QStringLiteral("Method"), QStringLiteral("Reference"), QString()};
    for (int c = 0; c < headings.size(); ++c)
        m_grid->addWidget(Heading(headings.at(c), rowsWidget), 0, c);
    m_grid->setColumnMinimumWidth(1, 200);
    m_grid->setColumnStretch(5, 1);
    // Row 1000 lies far below the rows in use and takes the spare height, so a few rows stay
    // together at the top instead of spreading over the area.
    m_grid->setRowStretch(1000, 1);
    scrRows = new QScrollArea(this);
    scrRows->setObjectName(QStringLiteral("scrRows"));
    scrRows->setWidgetResizable(true);
    scrRows->setWidget(rowsWidget);
    scrRows->setMinimumSize(980, 360);
    outer->addWidget(scrRows);

    lblTotals = new QLabel(this);
    lblTotals->setObjectName(QStringLiteral("lblTotals"));
    QFont bold = lblTotals->font();
    bold.setBold(true);
    lblTotals->setFont(bold);
    outer->addWidget(lblTotals);

    cmdSave = TaskWindowFrame::Button(this, QStringLiteral("cmdSave"), QStringLiteral("&Save Deposit"),
                                      BillingUi::ButtonWidth);
    cmdClear = TaskWindowFrame::Button(this, QStringLiteral("cmdClear"), QStringLiteral("&Clear"), BillingUi::ButtonWidth);
    cmdExit = TaskWindowFrame::Button(this, QStringLiteral("cmdExit"), QStringLiteral("e&Xit"), BillingUi::ButtonWidth);
    outer->addLayout(BillingUi::ButtonRow({cmdSave, cmdClear, cmdExit}));

    datDeposit->installEventFilter(this);
    // The date is part of each row's check, so a new date can turn a fine row wrong or a wrong one
    // fine. Only a row already showing a note may get a refusal here; a half-typed row is not
    // marked just because the date moved.
    connect(datDeposit, &QDateEdit::dateChanged, this, [this] {
        for (int i = 0; i < RowCount(); ++i)
            ShowCheck(i, !m_lines[std::size_t(i)].note->text().isEmpty());
        UpdateTotals();
    });
    connect(cmdSave, &QPushButton::clicked, this, &frmDeposit::Save);
    connect(cmdClear, &QPushButton::clicked, this, &frmDeposit::Clear);
    connect(cmdExit, &QPushButton::clicked, this, [this] { modGlobal::CloseWindow(this); });

    for (int i = 0; i < 12; ++i)
        AddLine();
    UpdateTotals();
    TaskWindowFrame::FixSize(this);
}

bool frmDeposit::Load()
{
    RecordStore *store = Store();
    datDeposit->setDate(Clock::Today());
    RecordSet accounts = store ? store->ListCustomersForPayment() : RecordSet();
    RecordSet first = store && accounts.IsOpen() ? store->ListFirstInvoiceDates() : RecordSet();
    if (!accounts.IsOpen() || !first.IsOpen()) {
        ReportStoreFailure(this, FirstFailure({&accounts, &first}), QStringLiteral("The accounts could not be read! "));
        return false;
    }
    m_accounts = PaymentRows::Accounts::FromRecords(accounts, first);
    if (m_accounts.IsEmpty()) {
        ShowMessage(this, QStringLiteral("No Customer records were found! "), MsgIcon::Critical);
        return false;
    }
    // The constructor made the completers while no accounts were known, so they get the list now.
    // Each completer is the parent of its model, and QCompleter deletes a replaced model that it
    // is the parent of.
    for (const PaymentLine &line : m_lines)
        line.account->completer()->setModel(new QStringListModel(m_accounts.Completions(), line.account->completer()));
    return true;
}

QWidget *frmDeposit::FirstField() const
{
    return datDeposit;
}

// Appends one row at index RowCount(), which also numbers its object names. Grid row 0 holds the
// headings, so index 0 goes to grid row 1, and index 12, the first added after the initial twelve,
// to grid row 13. The row enters m_lines only after the tab order has used the last row before it.
void frmDeposit::AddLine()
{
    QWidget *area = scrRows->widget();
    const int index = RowCount();
    const QString n = QString::number(index);
    PaymentLine line;
    line.account = new QLineEdit(area);
    line.account->setObjectName(QStringLiteral("txtAccount") + n);
    line.account->setFixedWidth(160);
    auto *completer = new QCompleter(m_accounts.Completions(), line.account);
    completer->setCaseSensitivity(Qt::CaseInsensitive);
    completer->setFilterMode(Qt::MatchContains);
    line.account->setCompleter(completer);
    line.customer = BillingUi::Display(QStringLiteral("lblCustomer") + n, area);
    line.amount = BillingUi::AmountBox(QStringLiteral("txtAmount") + n, area, 110);
    line.method = new QComboBox(area);
    line.method->setObjectName(QStringLiteral("cboMethod") + n);
    line.method->addItems(PaymentEntry::Methods());
    line.reference = new QLineEdit(area);
    line.reference->setObjectName(QStringLiteral("txtReference") + n);
    line.reference->setMaxLength(PaymentEntry::ReferenceLength);
    line.reference->setFixedWidth(150);
    line.note = new QLabel(area);
    line.note->setObjectName(QStringLiteral("lblNote") + n);
    line.note->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0);"));
    const int gridRow = index + 1;
    m_grid->addWidget(line.account, gridRow, 0);
    m_grid->addWidget(line.customer, gridRow, 1);
    m_grid->addWidget(line.amount, gridRow, 2);
    m_grid->addWidget(line.method, gridRow, 3);
    m_grid->addWidget(line.reference, gridRow, 4);
    m_grid->addWidget(line.note, gridRow, 5);
    for (QWidget *w : {static_cast<QWidget *>(line.account), static_cast<QWidget *>(line.amount),
                       static_cast<QWidget *>(line.method), static_cast<QWidget *>(line.reference)})
        w->installEventFilter(this);
    // The customer shows as soon as the account is known; a refusal once the row is left.
    connect(line.account, &QLineEdit::textChanged, this, [this, index] {
        // False keeps a half-typed account from being called wrong while it is still being typed.
        // The index is captured by value and stays right because rows are appended to m_lines and
        // not removed or reordered.
        ShowCheck(index, false);
        UpdateTotals();
    });
    connect(line.amount, &QLineEdit::textChanged, this, [this] { UpdateTotals(); });
    connect(line.method, &QComboBox::currentIndexChanged, this, [this] { UpdateTotals(); });
    for (QLineEdit *box : {line.account, line.amount, line.reference})
        connect(box, &QLineEdit::editingFinished, this, [this, index] { ShowCheck(index, true); });
    // Enter on the open completion list reaches the box past the filter: it moves on too.
    connect(line.account, &QLineEdit::returnPressed, this, [this, box = line.account] { MoveOn(box); });
    // Tab follows the rows: each row's fields, then the next row's.
    QWidget *before = index == 0 ? static_cast<QWidget *>(datDeposit) : m_lines.back().reference;
    setTabOrder(before, line.account);
    setTabOrder(line.account, line.amount);
    setTabOrder(line.amount, line.method);
    setTabOrder(line.method, line.reference);
    // The newest row is linked to cmdSave each time, so Tab leaves the last row for the button;
    // the next AddLine puts its own row in between.
    setTabOrder(line.reference, cmdSave);
    m_lines.push_back(line);
    // MoveOn adds rows while the window is on screen, and a child made then stays hidden until it
    // is shown; the new account box is to take the focus at once.
    for (QWidget *w : {static_cast<QWidget *>(line.account), static_cast<QWidget *>(line.customer),
                       static_cast<QWidget *>(line.amount), static_cast<QWidget *>(line.method),
                       static_cast<QWidget *>(line.reference), static_cast<QWidget *>(line.note)})
        w->show();
}

// The row takes the one deposit date as its payment date. The texts are read from the widgets at
// each call, so there is no copy to go stale; the last value has no box here and stays empty.
PaymentRows::Row frmDeposit::RowOf(int index) const
{
    const PaymentLine &line = m_lines[std::size_t(index)];
    return PaymentRows::Row{line.account->text(), line.amount->text(), datDeposit->date(), line.method->currentText(),
                            line.reference->text(), QString()};
}

PaymentRows::Checked frmDeposit::CheckLine(int index) const
{
    return PaymentRows::Check(m_accounts, RowOf(index), Clock::Today());
}

// With shown false a refusal is not written, but a fine row still replaces its note, so an old
// refusal goes as soon as the account typed makes the row right. A refused row with shown false
// keeps the note it had. A blank row loses both texts.
void frmDeposit::ShowCheck(int index, bool shown)
{
    const PaymentLine &line = m_lines[std::size_t(index)];
    const PaymentRows::Row row = RowOf(index);
    if (PaymentRows::IsBlank(row)) {
        line.customer->clear();
        line.note->clear();
        return;
    }
    const PaymentRows::Checked checked = CheckLine(index);
    line.customer->setText(checked.account ? checked.account->name : QString());
    if (shown || checked.IsFine())
        line.note->setText(checked.problem);
}

// With one fine row of 50.00 and one refused row of 20.00 the totals cover 50.00. The sum starts
// from nothing at each change, so there is no running total to keep in step with the boxes.
void frmDeposit::UpdateTotals()
{
    // What would be deposited now: the rows that would be stored, by method.
    std::vector<std::pair<QString, double>> amounts;
    for (int i = 0; i < RowCount(); ++i) {
        if (PaymentRows::IsBlank(RowOf(i)))
            continue;
        const PaymentRows::Checked checked = CheckLine(i);
        if (checked.IsFine())
            amounts.emplace_back(checked.details.method, checked.amount);
    }
    lblTotals->setText(PaymentsReceived::TotalsText(PaymentsReceived::TotalsByMethod(amounts)));
}

// Makes Enter move to the next field from the date box and from the boxes of a row. Returning true
// swallows the key, so the line edit does not emit returnPressed for it and MoveOn does not run
// twice through the connection made in AddLine.
bool frmDeposit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            auto *edit = qobject_cast<QLineEdit *>(watched);
            // Enter on an open completion list takes the account chosen in it first.
            if (edit && edit->completer() && edit->completer()->popup() && edit->completer()->popup()->isVisible())
                return false;
            if (auto *date = qobject_cast<DateBox *>(watched))
                date->TakeTypedDate();
            MoveOn(static_cast<QWidget *>(watched));
            return true;
        }
    }
    return TaskWindow::eventFilter(watched, event);
}

void frmDeposit::MoveOn(QWidget *from)
{
    QWidget *next = nullptr;
    if (from == datDeposit) {
        next = m_lines.front().account;
    } else {
        for (int i = 0; i < RowCount() && !next; ++i) {
            PaymentLine &line = m_lines[std::size_t(i)];
            if (from == line.account) {
                next = line.amount;
            } else if (from == line.amount) {
                next = line.method;
            } else if (from == line.method) {
                next = line.reference;
            } else if (from == line.reference) {
                ShowCheck(i, true);
                // A new row after the last, so that typing never runs out of rows.
                if (i + 1 == RowCount())
                    AddLine();
                // The row is looked up again by index, because AddLine may have moved the vector's
                // contents and line must not be used after it. From the last of 12 rows, i is 11
                // and the new row is at 12.
                next = m_lines[std::size_t(i) + 1].account;
            }
        }
    }
    if (!next)
        return;
    next->setFocus(Qt::TabFocusReason);
    if (auto *edit = qobject_cast<QLineEdit *>(next))
        edit->selectAll();
    scrRows->ensureWidgetVisible(next);
}

void frmDeposit::Save()
{
    modGlobal::TrimTextFields(this);
    // The deposit date is the day each payment of it was received.
    const QDate today = Clock::Today();
    // The conditions run left to right: the typed text is taken into the box first, and just then
    // is the date tested. A future day is refused, today is accepted.
    if (!datDeposit->TakeTypedDate() || !datDeposit->date().isValid() || datDeposit->date() > today)
        return void(RefuseField(this, datDeposit, QStringLiteral("Incorrect data in the Deposit Date box! ")));

    std::vector<RecordStore::NewPayment> payments;
    // Runs parallel to payments: lineOf[p] is the row that payment p came from. With rows 0 and 2
    // filled and row 1 blank it holds 0 and 2, so payment 1 leads back to row 2.
    std::vector<int> lineOf;
    for (int i = 0; i < RowCount(); ++i) {
        if (PaymentRows::IsBlank(RowOf(i)))
            continue;
        const PaymentRows::Checked checked = CheckLine(i);
        const PaymentLine &line = m_lines[std::size_t(i)];
        if (!checked.IsFine()) {
            ShowCheck(i, true);
            QWidget *field = line.account;
            switch (checked.field) {
            case PaymentRows::Field::Account: field = line.account; break;
            case PaymentRows::Field::Amount: field = line.amount; break;
            case PaymentRows::Field::Method: field = line.method; break;
            case PaymentRows::Field::Reference:
            case PaymentRows::Field::Memo: field = line.reference; break;
            case PaymentRows::Field::Date: field = datDeposit; break;
            }
            // The row is brought into view by its account box, because the field at fault may be
            // datDeposit, which lies outside the scroll area.
            scrRows->ensureWidgetVisible(line.account);
            return void(RefuseField(this, field,
                                    QStringLiteral("Incorrect data in row %1 of the deposit: %2! ").arg(i + 1).arg(checked.problem),
                                    qobject_cast<QLineEdit *>(field) != nullptr));
        }
        payments.push_back({checked.account->lawnId, checked.amount, checked.details});
        lineOf.push_back(i);
    }
    if (payments.empty()) {
        ShowMessage(this, QStringLiteral("There are no payments to deposit! "), MsgIcon::Exclamation);
        m_lines.front().account->setFocus();
        return;
    }

    // More than an account owes is asked about, as the payment window asks: an account's
    // earlier rows in this deposit count first.
    QHash<QString, double> owes;
    // owes holds what is left of an account after its earlier rows. An account owing 100.00 with
    // rows of 60.00 and 50.00 passes the first, has 40.00 left, and is asked about for the second.
    // Paying exactly what is owed raises no question. An answer other than Yes ends the save with
    // nothing stored.
    for (std::size_t p = 0; p < payments.size(); ++p) {
        const QString &id = payments[p].lawnId;
        const PaymentRows::Account *account = m_accounts.Find(id);
        const double owed = owes.contains(id) ? owes.value(id) : (account ? account->balance : 0);
        if (payments[p].received > owed) {
            const QString question = QStringLiteral("%1 owes %2. Record a payment of %3? ")
                                         .arg(id, Format::Number(owed, kAmountPattern),
                                              Format::Number(payments[p].received, kAmountPattern));
            if (ShowMessage(this, question, MsgIcon::Question, MsgButtons::YesNo, QString(), MsgAnswer::No)
                != MsgAnswer::Yes) {
                QLineEdit *amount = m_lines[std::size_t(lineOf[p])].amount;
                amount->setFocus();
                amount->selectAll();
                return;
            }
        }
        // Rounding to cents keeps the small binary error of repeated subtraction from turning an
        // exact payoff into a question.
        owes.insert(id, Format::RoundToCents(owed - payments[p].received));
    }

    RecordStore *store = Store();
    if (!store)
        return;
    const int count = int(payments.size());
    WorkProgress progress(this, QStringLiteral("Recording %1 payments...").arg(count), count, ProgressFrom);
    // Hands the answer of Step back to the store, which is how a Cancel reaches AddDeposit while
    // it is running.
    const auto listen = [&progress](int done) { return progress.Step(done); };
    RecordStore::DepositOutcome outcome;
    StoreResult saved;
    {
        WaitCursor wait;
        // One transaction: every payment of the deposit, or none.
        saved = store->AddDeposit(payments, today, listen, &outcome);
    }
    progress.Close();
    // A Cancel that came as the last payment was recorded came too late: what the store says
    // is what happened.
    if (!saved && progress.Cancelled()) {
        ShowMessage(this, QStringLiteral("The deposit was cancelled; no payment was recorded. "), MsgIcon::Information);
        return;
    }
    if (!saved) {
        // The row the store refused (another computer changed its account a moment ago)
        // says why in place; what was typed stays for another try.
        if (outcome.refusedRow >= 0 && outcome.refusedRow < int(lineOf.size())) {
            const PaymentLine &line = m_lines[std::size_t(lineOf[std::size_t(outcome.refusedRow)])];
            // refusedRow counts payments, not rows on screen, hence the way through lineOf. Just
            // the text after the last colon and space goes into the note; a reason without that
            // separator is taken whole.
            line.note->setText(saved.Reason().section(QStringLiteral(": "), -1));
        }
        ReportStoreFailure(this, saved, QStringLiteral("Record was NOT Saved! "));
        return;
    }
    const QString deposit = QString::number(outcome.deposit);
    AskAnother(this,
               QStringLiteral("Deposit Saved! \n\nDo you want to record another Deposit? "),
               QStringLiteral("Record Saved Successfully"), [this] { Clear(); },
               [this, deposit] {
                   OfferDatasheet(this, QStringLiteral("Do you want to view and print the Deposit Slip? "),
                                  ReportId::DepositSlip, deposit);
               });
}

void frmDeposit::Clear()
{
    // Rows added beyond the first twelve stay, emptied. Clearing the amount does not run
    // ShowCheck, so an earlier refusal could stay beside the emptied row if the note were not
    // cleared here as well.
    for (const PaymentLine &line : m_lines) {
        line.account->clear();
        line.customer->clear();
        line.amount->clear();
        line.method->setCurrentIndex(0);
        line.reference->clear();
        line.note->clear();
    }
    datDeposit->setDate(Clock::Today());
    UpdateTotals();
    // The accounts' balances as they are now, for the next deposit's questions.
    if (RecordStore *store = Store()) {
        // m_accounts is replaced only when both lists were read; if either read fails, the
        // accounts read before stay in use.
        RecordSet accounts = store->ListCustomersForPayment();
        RecordSet first = accounts.IsOpen() ? store->ListFirstInvoiceDates() : RecordSet();
        if (accounts.IsOpen() && first.IsOpen())
            m_accounts = PaymentRows::Accounts::FromRecords(accounts, first);
    }
    datDeposit->setFocus();
}
