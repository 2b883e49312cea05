/*
 * Bills a month's accounts in one pass and hands the invoices on for preview or e-mail.
 * LoadBillingList turns the store's records into m_lines and fills the list from them, while
 * m_lineOf leads from an account's identifier back to its line. Charges are read back from the
 * list's cells, so what the owner typed is what is summed and billed. CreateInvoices checks the
 * choices, gives the store the whole batch in one call, keeps the outcome in m_stored and m_issued
 * and lists afresh; EmailInvoices starts from m_issued. Load has to run after the constructor,
 * which fills neither the schedules nor the list.
 */
#include "forms/billing/frmBillingRun.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include <memory>

#include "app/conventions/WorkProgress.h"
#include "forms/billing/frmSendMail.h"
#include "mail/MailRun.h"
#include "store/MailBook.h"
#include "app/conventions/Clock.h"
#include "app/conventions/FieldRefusal.h"
#include "app/conventions/KeyedList.h"
#include "store/VisitBook.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/StoreFailure.h"
#include "app/conventions/TaskWindowFrame.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"
#include "format/Format.h"
#include "forms/billing/BillingUi.h"
#include "reports/Reports.h"
#include "store/RecordStore.h"

namespace {

// First entry of cboSchedule. LoadBillingList knows it by its index 0 and not by this text, so the
// wording can change without touching the filter.
QString AllSchedules()
{
    return QStringLiteral("All Schedules");
}

} // namespace

// Builds the widgets without reading the store. The signals are connected after the widgets exist,
// so setting up the fields cannot start a load.
frmBillingRun::frmBillingRun(QWidget *parent)
    : TaskWindow(parent)
{
    setObjectName(QStringLiteral("frmBillingRun"));
    TaskWindowFrame::Prepare(this, QStringLiteral("Invoice All Accounts"));
    auto *outer = new QVBoxLayout(this);
    lblHeader = TaskWindowFrame::BusinessHeading(this, BillingUi::HeadingScale, BillingUi::HeadingColour);
    outer->addWidget(lblHeader);

    datBox = BillingUi::DateBox(QStringLiteral("datBox"), this);
    datBox->setFixedWidth(120);
    cboSchedule = new QComboBox(this);
    cboSchedule->setObjectName(QStringLiteral("cboSchedule"));
    cboSchedule->setMinimumWidth(180);
    lblDate = TaskWindowFrame::Caption(this, QStringLiteral("lblDate"), QStringLiteral("Invoice Date"), datBox);
    lblSchedule = TaskWindowFrame::Caption(this, QStringLiteral("lblSchedule"), QStringLiteral("Schedule"), cboSchedule);
    auto *choices = new QHBoxLayout;
    choices->addWidget(lblDate);
    choices->addWidget(datBox);
    choices->addSpacing(24);
    choices->addWidget(lblSchedule);
    choices->addWidget(cboSchedule);
    choices->addStretch(1);
    outer->addLayout(choices);

    lvLawns = new KeyedList(this);
    lvLawns->setObjectName(QStringLiteral("lvLawns"));
    using Kind = KeyedList::ColumnKind;
    // Titles, widths and kinds are matched by position and have to keep the order of the Column
    // enum, by which the cells are addressed later: ColCharge is 5, the sixth entry of each of the
    // three lists.
    lvLawns->SetColumns({QStringLiteral("Customer ID"), QStringLiteral("Customer"), QStringLiteral("Schedule"),
                         QStringLiteral("Start Date"), QStringLiteral("Next Due"), QStringLiteral("Current Charge"),
                         QStringLiteral("Past Due"), QStringLiteral("Invoice Amount"), QStringLiteral("Last Invoice"),
                         QStringLiteral("This Month"), QStringLiteral("E-mailed")},
                        {95, 190, 100, 90, 90, 110, 95, 110, 95, 110, 80},
                        {Kind::Identifier, Kind::Text, Kind::Text, Kind::Date, Kind::Date, Kind::Amount, Kind::Amount,
                         Kind::Amount, Kind::Date, Kind::Text, Kind::Text});
    for (int c : {int(ColCharge), int(ColPastDue), int(ColAmount)}) {
        lvLawns->SetHeaderAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        lvLawns->SetCellAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    lvLawns->SetCheckable(true);
    // Only the current charge is typed into the list; the other cells are the store's.
    lvLawns->SetEditableColumn(ColCharge, QStringLiteral("txtCharge"), Format::AmountTextLength());
    // A click on the chosen row's charge opens it as well, as in a spreadsheet.
    lvLawns->setEditTriggers(lvLawns->editTriggers() | QAbstractItemView::SelectedClicked);
    lvLawns->setMinimumSize(1190, 300);
    outer->addWidget(lvLawns);

    lblSummary = new QLabel(this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    outer->addWidget(lblSummary);

    cmdCreate = TaskWindowFrame::Button(this, QStringLiteral("cmdCreate"), QStringLiteral("&Create Invoices"),
                                        BillingUi::ButtonWidth);
    cmdCheckAll = TaskWindowFrame::Button(this, QStringLiteral("cmdCheckAll"), QStringLiteral("Check &All"),
                                          BillingUi::ButtonWidth);
    cmdCheckNone = TaskWindowFrame::Button(this, QStringLiteral("cmdCheckNone"), QStringLiteral("Check &None"),
                                           BillingUi::ButtonWidth);
    cmdExit = TaskWindowFrame::Button(this, QStringLiteral("cmdExit"), QStringLiteral("e&Xit"), BillingUi::ButtonWidth);
    cmdEmail = TaskWindowFrame::Button(this, QStringLiteral("cmdEmail"), QStringLiteral("E-&mail Invoices..."),
                                       BillingUi::ButtonWidth);
    cmdEmail->setToolTip(QStringLiteral(" E-mails the invoices just written, or those of the date chosen "));
    outer->addLayout(BillingUi::ButtonRow({cmdCreate, cmdCheckAll, cmdCheckNone, cmdEmail, cmdExit}));

    // The order in which Tab visits the fields, which differs from the order of creation: cmdEmail
    // is made after cmdExit but comes before it here. Eight widgets give seven links, and the test
    // on i + 1 keeps the last pair inside the array.
    QWidget *const order[] = {datBox, cboSchedule, lvLawns, cmdCreate, cmdCheckAll, cmdCheckNone, cmdEmail, cmdExit};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    // The month decides which accounts are already billed, the schedule which are listed:
    // either lists the accounts afresh.
    connect(datBox, &QDateEdit::dateChanged, this, [this] { LoadBillingList(); });
    connect(cboSchedule, &QComboBox::currentIndexChanged, this, [this] { LoadBillingList(); });
    connect(lvLawns, &KeyedList::CheckChanged, this, [this] { UpdateSummary(); });
    connect(lvLawns, &KeyedList::CellEdited, this, [this](const QString &lawnId) { ChargeEdited(lawnId); });
    connect(cmdCreate, &QPushButton::clicked, this, &frmBillingRun::CreateInvoices);
    connect(cmdEmail, &QPushButton::clicked, this, &frmBillingRun::EmailInvoices);
    connect(cmdCheckAll, &QPushButton::clicked, this, [this] { CheckAll(true); });
    connect(cmdCheckNone, &QPushButton::clicked, this, [this] { CheckAll(false); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { modGlobal::CloseWindow(this); });

    TaskWindowFrame::FixSize(this);
}

// The date and the schedules are set before the list is read, because LoadBillingList takes both
// from their boxes. False means that there was nothing to list or that a read failed, and the
// owner has been told in the cases handled here.
bool frmBillingRun::Load()
{
    RecordStore *store = Store();
    {
        // Setting the date would emit dateChanged and list the accounts before the schedules are
        // filled. Blocked, the list is read once, at the end of Load.
        const QSignalBlocker quiet(datBox);
        datBox->setDate(Clock::Today());
    }
    const RecordSet accounts = store ? store->ListCustomersForInvoice() : RecordSet();
    // No rows can mean a failed read or a store without customers. The failure is reported with
    // the set's own outcome; the plain message is for the other case.
    if (accounts.RowCount() == 0) {
        if (!accounts.IsOpen() && store)
            ReportListFailure(this, accounts.Outcome());
        else
            ShowMessage(this, QStringLiteral("No Customer records were found! "), MsgIcon::Exclamation);
        return false;
    }
    FillSchedules(BillingPlan::Schedules(accounts));
    return LoadBillingList();
}

QWidget *frmBillingRun::FirstField() const
{
    return lvLawns;
}

void frmBillingRun::FillSchedules(const QStringList &schedules)
{
    // Clearing and refilling the box changes its current index, which would run LoadBillingList in
    // the middle of the fill. The caller lists the accounts itself afterwards.
    const QSignalBlocker quiet(cboSchedule);
    cboSchedule->clear();
    cboSchedule->addItem(AllSchedules());
    cboSchedule->addItems(schedules);
}

// Replaces m_lines and then rebuilds m_lineOf and the rows from it. A pointer into m_lines, such
// as LineOf returns or CreateInvoices collects, does not outlive a call. It reads the date and the
// schedule from their boxes, so those have to be set first.
bool frmBillingRun::LoadBillingList(const QHash<QString, bool> *keep)
{
    RecordStore *store = Store();
    if (!store)
        return false;
    WaitCursor wait;
    const RecordSet accounts = store->ListCustomersForInvoice();
    // The months are not asked for once the accounts have failed. Both sets then go to
    // FirstFailure in the order they were read.
    const RecordSet months = accounts.IsOpen() ? store->ListInvoiceMonths(datBox->date()) : RecordSet();
    if (!accounts.IsOpen() || !months.IsOpen()) {
        ReportListFailure(this, FirstFailure({&accounts, &months}));
        return false;
    }
    // Index 0 is All Schedules and an empty box has index -1; both give an empty text, which
    // stands for no filter.
    const QString schedule = cboSchedule->currentIndex() > 0 ? cboSchedule->currentText() : QString();
    m_lines = BillingPlan::Make(accounts, months, datBox->date(), schedule);
    // Per-visit accounts and one-off jobs: what the day's work recorded.
    const RecordSet billing = VisitBook::ListBilling(*store);
    // The day passed is one month after the invoice date: 15 March gives 15 April, and 31 January
    // gives the last day of February, as addMonths stays within the shorter month. The test below
    // covers both reads, since a failed first one leaves this set unread.
    const RecordSet unbilled = billing.IsOpen() ? VisitBook::ListUnbilled(*store, datBox->date().addMonths(1)) : RecordSet();
    if (!unbilled.IsOpen()) {
        ReportListFailure(this, FirstFailure({&billing, &unbilled}));
        return false;
    }
    // Has to come before the rows are filled and the positions in m_lineOf are taken, as both rest
    // on the finished lines.
    BillingPlan::AddVisits(m_lines, billing, unbilled, datBox->date());

    // The accounts whose invoice of the month the mail server took.
    QSet<QString> mailed;
    // A failed read here does not stop the list: the loop is passed over and the rows appear
    // without their Sent mark.
    RecordSet sent = MailBook::ListSentInvoices(*store);
    for (; sent.IsOpen() && !sent.IsEOF(); sent.MoveNext()) {
        // Year and month are compared, not the day: an invoice of 3 March counts for any date
        // chosen in March of that year. Text that is no ISO date gives an invalid day, whose year
        // and month are 0 and match no date in the box.
        const QDate day = QDate::fromString(sent.Text(QStringLiteral("AsOf")), Qt::ISODate);
        if (day.year() == datBox->date().year() && day.month() == datBox->date().month())
            mailed.insert(sent.Text(QStringLiteral("LawnID")));
    }

    m_lineOf.clear();
    m_lineOf.reserve(qsizetype(m_lines.size()));
    // An invalid date becomes an empty value, so the cell is given nothing to show instead of a
    // date that does not exist.
    const auto dateOrNull = [](const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); };
    {
        // Filled, not changed by the owner: the summary is worked out once at the end.
        const QSignalBlocker quiet(lvLawns);
        lvLawns->ClearRows();
        // Declared after the blocker and so ended before it: whatever the end of the batch does to
        // the list still happens with its signals blocked. Both are gone before UpdateSummary
        // runs.
        KeyedList::Batch batch(*lvLawns);
        for (std::size_t i = 0; i < m_lines.size(); ++i) {
            BillingPlan::Line &line = m_lines[i];
            const QString &lawnId = line.account.lawnId;
            // The amount of the charge as shown: none where the run would not bill it. A row
            // billed by this window shows what was stored.
            QVariant pastDue = line.PastDue();
            QVariant amount;
            if (line.billed) {
                // m_stored knows the accounts billed by this window. For one billed elsewhere
                // there is no entry, and both cells are left empty rather than filled with figures
                // worked out anew.
                const auto stored = m_stored.constFind(lawnId);
                pastDue = stored != m_stored.cend() ? QVariant((*stored)[Inv::PastDueAmount]) : QVariant();
                amount = stored != m_stored.cend() ? QVariant((*stored)[Inv::InvoiceAmount]) : QVariant();
            } else if (const std::optional<double> charge = BillingPlan::ReadCharge(BillingUi::ListAmount(line.fee));
                       charge && line.refusal.isEmpty()) {
                // The fee has gone through its list text and ReadCharge, the same way a typed
                // charge goes, so the first amount shown and the one ShowRowAmount works out after
                // an edit follow one rule.
                amount = line.InvoiceAmount(*charge);
            }
            // Billed comes before the refusal, since an invoice already written is no longer
            // subject to it. An open account without a refusal leaves the cell empty.
            const QString month = line.billed ? QStringLiteral("Billed")
                                  : !line.refusal.isEmpty() ? QStringLiteral("Amount too large")
                                                            : QString();
            // The values follow the order of the Column enum. A line whose row is not accepted is
            // left out of m_lineOf as well, and CreateInvoices relies on that to pass it by.
            if (!lvLawns->AddValues(lawnId, {lawnId, line.account.company, line.schedule, dateOrNull(line.start),
                                             dateOrNull(line.nextDue), line.fee, pastDue, amount,
                                             dateOrNull(line.lastInvoice), month,
                                             line.billed && mailed.contains(lawnId) ? QStringLiteral("Sent") : QString()}))
                continue;
            m_lineOf.insert(lawnId, i);
            if (line.billed) {
                // Billed this month: the run passes it by, whatever is clicked.
                lvLawns->SetCheckLocked(lawnId, true);
                // This also passes over keep: an account that was checked before it was billed
                // does not get its check back.
                continue;
            }
            // An account that was not listed when the states were taken has no entry and keeps the
            // check the plan gave its line.
            if (keep && keep->contains(lawnId))
                line.checked = keep->value(lawnId);
            lvLawns->SetChecked(lawnId, line.checked);
        }
    }
    UpdateSummary();
    return true;
}

// Taken before a reload and handed back to LoadBillingList as keep. The boxes are read from the
// list because a click does not update the checked field of the line, which is set on loading.
QHash<QString, bool> frmBillingRun::CheckStates() const
{
    QHash<QString, bool> states;
    states.reserve(qsizetype(m_lines.size()));
    for (const BillingPlan::Line &line : m_lines)
        states.insert(line.account.lawnId, lvLawns->IsChecked(line.account.lawnId));
    return states;
}

// Null when the account has no row. The bounds test keeps a position from reaching past the end of
// m_lines. The pointer holds until the next LoadBillingList.
const BillingPlan::Line *frmBillingRun::LineOf(const QString &lawnId) const
{
    const auto found = m_lineOf.constFind(lawnId);
    return found != m_lineOf.cend() && *found < m_lines.size() ? &m_lines[*found] : nullptr;
}

// Read from the row and not from line.fee, so an edit counts at once. Empty when the line has no
// row.
QString frmBillingRun::ChargeText(const BillingPlan::Line &line) const
{
    const KeyedList::Row row = lvLawns->FindKey(line.account.lawnId);
    return row ? row->text(ColCharge) : QString();
}

void frmBillingRun::ShowRowAmount(const BillingPlan::Line &line)
{
    // No amount while the charge is not one the run would bill.
    const std::optional<double> charge = BillingPlan::ReadCharge(ChargeText(line));
    lvLawns->SetValue(line.account.lawnId, ColAmount, charge ? QVariant(line.InvoiceAmount(*charge)) : QVariant());
}

void frmBillingRun::ChargeEdited(const QString &lawnId)
{
    if (const BillingPlan::Line *line = LineOf(lawnId)) {
        // A per-visit account is charged for the visits done, which the store counts; a
        // charge typed here would not be billed, so it is put back and the owner told.
        if (line->perVisit && BillingPlan::ReadCharge(ChargeText(*line)) != std::optional<double>(line->fee)) {
            // Text that is no charge reads as an empty optional, which equals no fee, so it is put
            // back too; a fee of 45 typed again as 45 passes in silence. The cell is restored
            // before ShowRowAmount below reads it again.
            lvLawns->SetValue(lawnId, ColCharge, line->fee);
            ShowMessage(this,
                        QStringLiteral("%1 is billed per visit: its charge is its fee for each visit done, worked "
                                       "out from the visits recorded. To change it, correct the visits in Record the "
                                       "Day's Work. ")
                            .arg(lawnId),
                        MsgIcon::Exclamation);
        }
        ShowRowAmount(*line);
    }
    UpdateSummary();
}

// Works the figures out from scratch on each call, from the boxes and charge cells as they stand,
// so no running total can drift from the list.
void frmBillingRun::UpdateSummary()
{
    int checked = 0;
    double charges = 0;
    double total = 0;
    for (const BillingPlan::Line &line : m_lines) {
        if (!lvLawns->IsChecked(line.account.lawnId))
            continue;
        // Counted before the charge is read: a checked row with an unreadable charge is in the
        // count but adds nothing to the sums. CreateInvoices refuses such a row.
        ++checked;
        if (const std::optional<double> charge = BillingPlan::ReadCharge(ChargeText(line))) {
            // A charge of 40 with one-off jobs of 25 adds 65 to the new charges.
            charges += *charge + line.jobs;   // one-off jobs go on the invoice beside the charge
            total += line.InvoiceAmount(*charge);
        }
    }
    // The second figure counts the rows on the list, not m_lines, which may hold a line without a
    // row. The sums are rounded once here, after adding, so that rounding each account does not
    // pile up.
    lblSummary->setText(QStringLiteral("%1 of %2 accounts checked; new charges %3; with amounts past due, %4")
                            .arg(checked)
                            .arg(lvLawns->topLevelItemCount())
                            .arg(BillingUi::ListAmount(Format::RoundToCents(charges)),
                                 BillingUi::ListAmount(Format::RoundToCents(total))));
}

void frmBillingRun::CheckAll(bool checked)
{
    {
        // Without this, each changed box would run UpdateSummary, which goes through all the
        // lines; it runs once below instead.
        const QSignalBlocker quiet(lvLawns);
        // A billed account stays as it is (SetChecked leaves a locked row alone).
        for (const BillingPlan::Line &line : m_lines)
            lvLawns->SetChecked(line.account.lawnId, checked);
    }
    UpdateSummary();
}

// The checks run from the choice of accounts to the date, the charges and the amounts, and each
// returns through RefuseField before the store is asked to write. A refused run has therefore
// stored nothing, and the owner's checks and typed charges stay on the list.
void frmBillingRun::CreateInvoices()
{
    // A charge still being typed counts as typed: the button's shortcut leaves its box open.
    lvLawns->FinishEditing();

    // In the order of the accounts, whatever the list's order on screen: the identifiers
    // are issued in that order.
    std::vector<const BillingPlan::Line *> chosen;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const QString &lawnId = m_lines[i].account.lawnId;
        if (m_lineOf.value(lawnId, m_lines.size()) == i && lvLawns->IsChecked(lawnId))
            chosen.push_back(&m_lines[i]);
    }
    if (chosen.empty()) {
        RefuseField(this, lvLawns, BillingPlan::NothingChecked);
        return;
    }
    const QDate date = datBox->date();
    const QString late = BillingPlan::DateRefusal(date, Clock::Today());
    if (!late.isEmpty()) {
        RefuseField(this, datBox, late);
        return;
    }
    // A charge the run cannot bill: the first such row as the list shows it is named by its
    // place on screen.
    for (int position = 0; position < lvLawns->topLevelItemCount(); ++position) {
        const KeyedList::Row row = lvLawns->topLevelItem(position);
        if (!row->isChecked())
            continue;
        const BillingPlan::Line *line = LineOf(lvLawns->KeyOf(row));
        // A row that leads to no line is refused like one with an unreadable charge, with an empty
        // line standing in for the message. Positions count from 0 and the message from 1, so the
        // third row on screen is named as 3.
        if (!line || !BillingPlan::ReadCharge(row->text(ColCharge))) {
            lvLawns->setCurrentItem(row, ColCharge);
            lvLawns->scrollToItem(row);
            RefuseField(this, lvLawns, BillingPlan::ChargeRefusal(position + 1, line ? *line : BillingPlan::Line()));
            return;
        }
    }

    // An invoice the store could not hold: the first such account is named.
    for (const BillingPlan::Line *line : chosen) {
        // ReadCharge can be dereferenced here and in the building of the invoices because the loop
        // above has already refused any checked row whose charge does not read.
        const QString refusal = BillingPlan::AmountRefusal(*line, *BillingPlan::ReadCharge(ChargeText(*line)));
        if (!refusal.isEmpty()) {
            if (const KeyedList::Row row = lvLawns->FindKey(line->account.lawnId)) {
                lvLawns->setCurrentItem(row, ColCharge);
                lvLawns->scrollToItem(row);
            }
            RefuseField(this, lvLawns, refusal);
            return;
        }
    }

    std::vector<RecordStore::NewInvoice> invoices;
    invoices.reserve(chosen.size());
    for (const BillingPlan::Line *line : chosen)
        invoices.push_back(BillingPlan::Invoice(*line, *BillingPlan::ReadCharge(ChargeText(*line)), date));

    RecordStore *store = Store();
    if (!store)
        return;
    const int count = int(invoices.size());
    // Drawn every 50 invoices: drawing each would cost more than the writing.
    WorkProgress progress(this, QStringLiteral("Writing %1 invoices...").arg(count), count, ProgressFrom, 50);
    // Hands the answer of Step back to the store after the count it reports. It holds progress by
    // reference, so it may be called only while progress lives, as it does during AddInvoices.
    const auto listen = [&progress](int done) { return progress.Step(done); };
    // The checks the owner left: after the run the accounts left out are still left out.
    const QHash<QString, bool> left = CheckStates();
    RecordStore::RunOutcome run;
    StoreResult saved;
    {
        // The block ends the wait cursor before any of the messages below is shown.
        WaitCursor wait;
        saved = store->AddInvoices(invoices, listen, &run);
    }
    progress.Close();
    // The question below waits for the owner, and the window may be destroyed in the meantime.
    // This pointer then turns null and is tested before members are used again.
    QPointer<frmBillingRun> self(this);
    // A Cancel that came as the last invoice was written came too late: what the store says
    // is what happened.
    if (!saved && progress.Cancelled()) {
        ShowMessage(this, QStringLiteral("The billing run was cancelled; no invoice was written. "),
                    MsgIcon::Information);
        return;
    }
    if (!saved) {
        ReportStoreFailure(this, saved, QStringLiteral("Invoices were NOT saved! "));
        return;
    }

    // The month is billed now: the list says so, with what was stored, before anything else
    // is asked; Enter from here on closes the window rather than billing anything.
    for (std::size_t i = 0; i < run.amounts.size(); ++i)
        m_stored.insert(run.accounts.value(int(i)), run.amounts[i]);
    // Replaced, while m_stored gathers the amounts of successive runs. After a run that wrote
    // nothing the list is empty, and EmailInvoices goes by the date instead.
    m_issued = run.issued;
    // Comes after m_stored is filled, as the billed rows take their amounts from it. The pointers
    // in chosen are stale from here on.
    LoadBillingList(&left);
    cmdExit->setFocus();
    const QString skipped =
        run.skipped.isEmpty() ? QString() : BillingPlan::SkippedText(run.skipped) + QStringLiteral(". \n\n");
    // The store may have skipped all the accounts chosen. Returning here also keeps first and last
    // below from being called on an empty list.
    if (run.issued.isEmpty()) {
        ShowMessage(this, skipped + QStringLiteral("No invoice was written. "), MsgIcon::Exclamation);
        return;
    }
    // One invoice is named alone, several by their ends: 1041, 1042 and 1043 read as 1041 to 1043.
    const QString range =
        run.issued.size() == 1 ? run.issued.first() : run.issued.first() + QStringLiteral(" to ") + run.issued.last();
    const QString text = QStringLiteral("%1Saved %2: %3. \n\nDo you want to preview the new statements? ")
                             .arg(skipped, range, BillingPlan::TotalsText(run.amounts));
    if (ShowMessage(this, text, MsgIcon::Question, MsgButtons::YesNo, QStringLiteral("Invoices Saved"),
                    MsgAnswer::Yes)
            == MsgAnswer::Yes
        && self) {
        WaitCursor wait;
        QString error;
        // The report takes the identifiers as one text joined by commas, such as 1041,1042,1043.
        if (!Reports::OpenReport(ReportId::Statements, run.issued.join(QLatin1Char(',')), &error))
            ShowMessageWithDetail(this, QStringLiteral("The statements could not be shown. "), error,
                                  MsgIcon::Exclamation);
    }
    // Tested again, because a message about a failed report may have kept the owner waiting once
    // more.
    if (self)
        cmdExit->setFocus();
}

void frmBillingRun::EmailInvoices()
{
    RecordStore *store = Store();
    if (!store)
        return;
    QStringList ids = m_issued;
    QString error;
    // The date is looked up only when the last run left no identifiers; otherwise the test stops
    // at isEmpty and the invoices just written are used, whatever date the box shows.
    if (ids.isEmpty() && !Mail::InvoicesDated(*store, datBox->date(), &ids, &error)) {
        // The mail code gives its reason as plain text, so it is wrapped in a StoreResult to be
        // reported like any other store failure.
        ReportStoreFailure(this, StoreResult(StoreFault::Failed, QString(), error), QStringLiteral("The invoices could not be read! "));
        return;
    }
    std::vector<Mail::Document> documents;
    if (!Mail::InvoiceDocuments(*store, ids, &documents, &error)) {
        ReportStoreFailure(this, StoreResult(StoreFault::Failed, QString(), error), QStringLiteral("The invoices could not be read! "));
        return;
    }
    // A date without invoices is no failure: it arrives here as an empty set and gets a plain
    // notice.
    if (documents.empty()) {
        ShowMessage(this, QStringLiteral("There are no invoices dated %1 to e-mail. ").arg(Format::ShortDate(datBox->date())),
                    MsgIcon::Information);
        return;
    }
    // The documents are moved into the call and not used afterwards. When no window comes back
    // there is nothing to wait for and no reload is arranged.
    if (auto *window = frmSendMail::Open(QStringLiteral("E-mail Invoices"), std::move(documents), this))
        // What was sent shows on the list once the e-mail window closes.
        connect(window, &QObject::destroyed, this, [self = QPointer<frmBillingRun>(this)] {
            if (self) {
                // The states are taken when the e-mail window has gone, not when it opened, so
                // boxes changed in the meantime are kept. The reload reads the sent invoices again
                // and so brings up the new marks.
                const QHash<QString, bool> keep = self->CheckStates();
                self->LoadBillingList(&keep);
            }
        });
}
