/*
 * Edits one day's visits in memory and writes them to the store together. ReadDay builds the
 * working copy, m_day; FillList and ShowRow draw it in the list, ShowEntry copies the selected
 * entry into the editor, and EntryEdited copies the editor back and redraws the row. Each row's
 * key is its index in m_day.entries, so the list must be rebuilt whenever entries shift. m_showing
 * keeps the filling of the editor from being taken for an edit. Edits, added jobs and removed jobs
 * reach the store only through Save, which afterwards reads the day again.
 */
#include "forms/customers/frmDayWork.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/conventions/DateBox.h"
#include "app/conventions/KeyedList.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/StoreFailure.h"
#include "app/conventions/TaskWindowFrame.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"
#include "format/Format.h"
#include "store/VisitBook.h"

namespace {

const QString kTitle = QStringLiteral("Record the Day's Work");

} // namespace

// Builds the widgets and connections only; the day's data comes with Load, which must run before
// the window has anything to show. The widgets belong to the window through their Qt parents.
frmDayWork::frmDayWork(const QDate &day, QWidget *parent) : TaskWindow(parent), m_date(day)
{
    using Kind = KeyedList::ColumnKind;
    setObjectName(QStringLiteral("frmDayWork"));
    TaskWindowFrame::Prepare(this, kTitle);
    auto *outer = new QVBoxLayout(this);
    lblHeader = TaskWindowFrame::BusinessHeading(this, 1.5, QColor(0, 0, 192));
    outer->addWidget(lblHeader);
    lblDay = new QLabel(this);
    lblDay->setObjectName(QStringLiteral("lblDay"));
    QFont bold = lblDay->font();
    bold.setBold(true);
    lblDay->setFont(bold);
    outer->addWidget(lblDay);

    lvVisits = new KeyedList(this);
    lvVisits->setObjectName(QStringLiteral("lvVisits"));
    // The headings, widths and kinds run in the order of the Column enum, and ShowRow lists its
    // values in that order too; a new column has to be added in all of these places. Minutes is a
    // text column because ShowRow leaves it blank for some visits.
    lvVisits->SetColumns({QStringLiteral("Crew"), QStringLiteral("Time"), QStringLiteral("Account"),
                          QStringLiteral("Customer"), QStringLiteral("Address"), QStringLiteral("Services"),
                          QStringLiteral("Outcome"), QStringLiteral("Minutes"), QStringLiteral("Charge"),
                          QStringLiteral("Note")},
                         {120, 70, 65, 150, 140, 130, 200, 60, 70, 150},
                         {Kind::Text, Kind::Text, Kind::Text, Kind::Text, Kind::Text, Kind::Text, Kind::Text, Kind::Text,
                          Kind::Amount, Kind::Text});
    lvVisits->setMinimumSize(1100, 260);
    outer->addWidget(lvVisits);

    // The chosen visit.
    auto *visit = new QGroupBox(QStringLiteral("The chosen visit"), this);
    visit->setObjectName(QStringLiteral("fraVisit"));
    auto *visitGrid = new QGridLayout(visit);
    const QStringList outcomes = {QStringLiteral("&Done"), QStringLiteral("S&kipped"), QStringLiteral("&Moved")};
    auto *group = new QButtonGroup(this);
    auto *outcomeRow = new QHBoxLayout;
    // The index carries the meaning: 0 is done, 1 skipped, 2 moved. ShowEntry and EntryEdited test
    // the buttons by these numbers, so the captions cannot be reordered alone.
    for (int i = 0; i < 3; ++i) {
        optBox[size_t(i)] = new QRadioButton(outcomes[i], visit);
        optBox[size_t(i)]->setObjectName(QStringLiteral("optBox%1").arg(i));
        group->addButton(optBox[size_t(i)], i);
        outcomeRow->addWidget(optBox[size_t(i)]);
    }
    outcomeRow->addStretch();
    visitGrid->addWidget(TaskWindowFrame::Caption(visit, QStringLiteral("lblOutcome"), QStringLiteral("Outcome")), 0, 0);
    visitGrid->addLayout(outcomeRow, 0, 1, 1, 3);
    cboReason = new QComboBox(visit);
    cboReason->setObjectName(QStringLiteral("cboReason"));
    cboReason->addItems(DayWork::SkipReasons());
    datMoved = new DateBox(QStringLiteral("datMoved"), visit);
    txtMinutes = new QSpinBox(visit);
    txtMinutes->setObjectName(QStringLiteral("txtMinutes"));
    // At most a whole day, 24 * 60 = 1440 minutes. QSpinBox clamps, so a larger value set by
    // ShowEntry would appear as 1440.
    txtMinutes->setRange(0, 24 * 60);
    txtMinutes->setSuffix(QStringLiteral(" min"));
    txtNote = new QLineEdit(visit);
    txtNote->setObjectName(QStringLiteral("txtNote"));
    txtNote->setMaxLength(254);
    visitGrid->addWidget(TaskWindowFrame::Caption(visit, QStringLiteral("lblReason"), QStringLiteral("Reason Skipped"), cboReason), 1, 0);
    visitGrid->addWidget(cboReason, 1, 1);
    visitGrid->addWidget(TaskWindowFrame::Caption(visit, QStringLiteral("lblMoved"), QStringLiteral("Moved To"), datMoved), 1, 2);
    visitGrid->addWidget(datMoved, 1, 3);
    visitGrid->addWidget(TaskWindowFrame::Caption(visit, QStringLiteral("lblMinutes"), QStringLiteral("Time Spent"), txtMinutes), 2, 0);
    visitGrid->addWidget(txtMinutes, 2, 1);
    visitGrid->addWidget(TaskWindowFrame::Caption(visit, QStringLiteral("lblNote"), QStringLiteral("Note"), txtNote), 2, 2);
    visitGrid->addWidget(txtNote, 2, 3);
    visitGrid->setColumnStretch(3, 1);

    // A job not on the sheet.
    auto *job = new QGroupBox(QStringLiteral("A one-off job"), this);
    job->setObjectName(QStringLiteral("fraJob"));
    auto *jobGrid = new QGridLayout(job);
    cboAccount = new QComboBox(job);
    cboAccount->setObjectName(QStringLiteral("cboAccount"));
    cboAccount->setMinimumWidth(260);
    txtServices = new QLineEdit(job);
    txtServices->setObjectName(QStringLiteral("txtServices"));
    txtServices->setMaxLength(100);
    txtCharge = new QLineEdit(job);
    txtCharge->setObjectName(QStringLiteral("txtCharge"));
    txtCharge->setAlignment(Qt::AlignRight);
    txtCharge->setMaxLength(15);
    jobGrid->addWidget(TaskWindowFrame::Caption(job, QStringLiteral("lblAccount"), QStringLiteral("Account"), cboAccount), 0, 0);
    jobGrid->addWidget(cboAccount, 0, 1);
    jobGrid->addWidget(TaskWindowFrame::Caption(job, QStringLiteral("lblServices"), QStringLiteral("Services"), txtServices), 0, 2);
    jobGrid->addWidget(txtServices, 0, 3);
    jobGrid->addWidget(TaskWindowFrame::Caption(job, QStringLiteral("lblCharge"), QStringLiteral("Charge"), txtCharge), 0, 4);
    jobGrid->addWidget(txtCharge, 0, 5);
    cmdAddJob = TaskWindowFrame::Button(job, QStringLiteral("cmdAddJob"), QStringLiteral("Add &Job"));
    cmdRemoveJob = TaskWindowFrame::Button(job, QStringLiteral("cmdRemoveJob"), QStringLiteral("Remo&ve Job"));
    jobGrid->addWidget(cmdAddJob, 0, 6);
    jobGrid->addWidget(cmdRemoveJob, 0, 7);
    jobGrid->setColumnStretch(3, 1);

    auto *editors = new QHBoxLayout;
    editors->addWidget(visit, 1);
    outer->addLayout(editors);
    outer->addWidget(job);

    cmdSave = TaskWindowFrame::Button(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    cmdExit = TaskWindowFrame::Button(this, QStringLiteral("cmdExit"), QStringLiteral("e&Xit"));
    outer->addLayout(TaskWindowFrame::ButtonRow({cmdSave, cmdExit}));
    TaskWindowFrame::FixSize(this);

    // The connections come after the widgets are filled, so adding the skip reasons above sets off
    // no EntryEdited.
    connect(lvVisits->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { ShowEntry(); });
    // idClicked comes from the user's click and not from setChecked, and textEdited below likewise
    // not from setText. The reason, date and minutes signals also fire when ShowEntry sets a
    // value, which is why EntryEdited checks m_showing.
    connect(group, &QButtonGroup::idClicked, this, [this] { EntryEdited(); });
    connect(cboReason, &QComboBox::currentIndexChanged, this, [this] { EntryEdited(); });
    connect(datMoved, &QDateEdit::dateChanged, this, [this] { EntryEdited(); });
    connect(txtMinutes, &QSpinBox::valueChanged, this, [this] { EntryEdited(); });
    connect(txtNote, &QLineEdit::textEdited, this, [this] { EntryEdited(); });
    connect(cmdAddJob, &QPushButton::clicked, this, [this] { AddJob(); });
    connect(cmdRemoveJob, &QPushButton::clicked, this, [this] { RemoveJob(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { Save(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { modGlobal::CloseWindow(this); });
}

bool frmDayWork::OpenFor(const QDate &day)
{
    // The unique_ptr destroys the window if Load fails, after Load has reported the failure;
    // release() gives up that ownership once the window is to be shown.
    auto window = std::make_unique<frmDayWork>(day);
    if (!window->Load())
        return false;
    modGlobal::ShowChildWindow(window.release());
    return true;
}

QWidget *frmDayWork::FirstField() const
{
    return lvVisits;
}

bool frmDayWork::Load()
{
    if (const StoreResult read = ReadDay(); !read) {
        ReportReadFailure(this, read);
        return false;
    }
    cboAccount->clear();
    // The identifier goes along as item data, so AddJob reads it from there and never has to take
    // the displayed text apart.
    for (const DayWork::Account &a : m_accounts)
        cboAccount->addItem(QStringLiteral("%1   %2").arg(a.lawnId, a.customer), a.lawnId);
    FillList();
    return true;
}

// Reads the accounts and the day's visits into m_accounts and m_day. Both are replaced only after
// every read has succeeded, so a failure leaves the previous sheet as it was.
StoreResult frmDayWork::ReadDay()
{
    WaitCursor wait;
    RecordStore *store = Store();
    if (!store)
        return StoreResult::NotOpen();
    const RecordSet accounts = store->ListCustomers();
    // Each read runs only if the one before it opened. An open movedIn therefore proves that all
    // three succeeded, and one test is enough; on failure the sets are passed in reading order, so
    // the one that really failed stands before those skipped because of it.
    const RecordSet recorded = accounts.IsOpen() ? VisitBook::ListDay(*store, m_date) : RecordSet();
    const RecordSet movedIn = recorded.IsOpen() ? VisitBook::ListMovedTo(*store, m_date) : RecordSet();
    if (!movedIn.IsOpen())
        return FirstFailure({&accounts, &recorded, &movedIn});
    m_accounts = DayWork::AccountsFrom(accounts);
    // The sheet is put together from the accounts, what is recorded for this date, and the visits
    // moved to it from other days.
    m_day = DayWork::Sheet(m_date, m_accounts, VisitBook::FromRecords(recorded), VisitBook::FromRecords(movedIn));
    return {};
}

// The key is the entry's position, so the third entry has the key "2". It holds only as long as no
// earlier entry is inserted or removed.
QString frmDayWork::KeyOf(int entry) const
{
    return QString::number(entry);
}

// Rebuilds the whole list from m_day and selects the first row. Needed after anything that
// replaces m_day or shifts its entries, since the old keys would then point at the wrong visits.
void frmDayWork::FillList()
{
    lblDay->setText(QStringLiteral("%1%2").arg(Format::LongDate(m_date),
                                              m_day.recorded ? QStringLiteral("   (recorded: open for correction)")
                                                             : QString()));
    lvVisits->ClearRows();
    {
        KeyedList::Batch batch(*lvVisits);
        // Rows are added blank and filled by ShowRow afterwards, so the first display and the
        // redraw after an edit share the same formatting.
        for (int i = 0; i < int(m_day.entries.size()); ++i) {
            lvVisits->AddRow(KeyOf(i), QStringList(ColumnCount));
        }
    }
    for (int i = 0; i < int(m_day.entries.size()); ++i)
        ShowRow(i);
    if (lvVisits->topLevelItemCount() > 0)
        lvVisits->setCurrentItem(lvVisits->topLevelItem(0));
    // Called directly as well, because an empty day selects no row and the editor must still be
    // disabled.
    ShowEntry();
}

// Redraws one row from its entry; the row must already be in the list under KeyOf(entry).
void frmDayWork::ShowRow(int entry)
{
    const DayWork::Entry &e = m_day.entries[size_t(entry)];
    const VisitBook::Visit &v = e.visit;
    // The outcome text grows by what applies: a visit moved in from another day also names that
    // day, and a billed one its invoice.
    QString outcome = DayWork::OutcomeText(v);
    if (v.movedFrom.isValid())
        outcome += QStringLiteral(" (from %1)").arg(Format::ShortDate(v.movedFrom));
    if (e.Billed())
        outcome += QStringLiteral(" - billed on %1").arg(v.invoiceId);
    const QString key = KeyOf(entry);
    // Two cells depend on the kind of visit. Minutes appear only for a done visit with more than
    // 0, so a skipped visit holding 30 minutes shows a blank. The charge appears only for a
    // one-off job, whose time column reads "Job" instead of a start time.
    const QVector<QVariant> values = {v.employee.isEmpty() ? QStringLiteral("Not assigned to anyone") : v.employee,
                                      v.oneOff ? QStringLiteral("Job") : e.startTime,
                                      v.lawnId,
                                      e.customer,
                                      e.address,
                                      v.services,
                                      outcome,
                                      v.outcome == VisitBook::Done && v.minutes > 0 ? QString::number(v.minutes) : QString(),
                                      v.oneOff ? QVariant(v.charge) : QVariant(),
                                      v.notes};
    for (int c = 0; c < ColumnCount; ++c)
        lvVisits->SetValue(key, c, values[c]);
}

// Gives the index of the current row's entry, or -1 when there is none; callers must test for that
// before indexing m_day.entries.
int frmDayWork::SelectedEntry() const
{
    const KeyedList::Row row = lvVisits->currentItem();
    if (!row)
        return -1;
    bool ok = false;
    const int entry = lvVisits->KeyOf(row).toInt(&ok);
    // The range is checked because ReadDay and RemoveJob change m_day before FillList replaces the
    // rows, so a row's key can briefly lie past the end.
    return ok && entry >= 0 && entry < int(m_day.entries.size()) ? entry : -1;
}

// Fills the editor from the selected entry and enables what may be changed. A billed entry is
// shown but locked; with no entry selected the fields are disabled and keep their last contents.
void frmDayWork::ShowEntry()
{
    const int entry = SelectedEntry();
    // Set before the first field is touched and reset after the last. Without it, setting the
    // date, say, would call EntryEdited, which would write the half-filled editor back into the
    // entry.
    m_showing = true;
    const bool editable = entry >= 0 && !m_day.entries[size_t(entry)].Billed();
    for (QWidget *w : std::initializer_list<QWidget *>{optBox[0], optBox[1], optBox[2], cboReason, datMoved, txtMinutes, txtNote})
        w->setEnabled(editable);
    if (entry >= 0) {
        const VisitBook::Visit &v = m_day.entries[size_t(entry)].visit;
        // Any outcome other than Skipped or Moved selects button 0, done.
        const int outcome = v.outcome == VisitBook::Skipped ? 1 : v.outcome == VisitBook::Moved ? 2 : 0;
        optBox[size_t(outcome)]->setChecked(true);
        // A job is done, or removed.
        optBox[1]->setEnabled(editable && !v.oneOff);
        optBox[2]->setEnabled(editable && !v.oneOff);
        // findText gives -1 for a reason that is not in the list, and the first reason is shown
        // then.
        const int reason = cboReason->findText(v.reason);
        cboReason->setCurrentIndex(reason >= 0 ? reason : 0);
        // Without a date to move to, the following day is suggested: for 31 May, 1 June. It enters
        // the visit only if Moved is chosen.
        datMoved->setDate(v.movedTo.isValid() ? v.movedTo : m_date.addDays(1));
        txtMinutes->setValue(v.minutes);
        txtNote->setText(v.notes);
    }
    // Comes after the radio button is set, since it depends on which one is checked.
    cboReason->setEnabled(editable && optBox[1]->isChecked());
    datMoved->setEnabled(editable && optBox[2]->isChecked());
    m_showing = false;
}

// Copies the whole editor into the selected entry on each change and redraws its row. This changes
// m_day only.
void frmDayWork::EntryEdited()
{
    if (m_showing)
        return;
    const int entry = SelectedEntry();
    if (entry < 0 || m_day.entries[size_t(entry)].Billed())
        return;
    VisitBook::Visit &v = m_day.entries[size_t(entry)].visit;
    v.outcome = optBox[1]->isChecked() ? VisitBook::Skipped : optBox[2]->isChecked() ? VisitBook::Moved : VisitBook::Done;
    // A reason is kept only for a skipped visit and a date only for a moved one. Changing from
    // Skipped to Done clears the visit's reason, but the combo box keeps its choice, so changing
    // back restores it.
    v.reason = v.outcome == VisitBook::Skipped ? cboReason->currentText() : QString();
    v.movedTo = v.outcome == VisitBook::Moved ? datMoved->date() : QDate();
    v.minutes = txtMinutes->value();
    v.notes = txtNote->text().trimmed();
    cboReason->setEnabled(v.outcome == VisitBook::Skipped);
    datMoved->setEnabled(v.outcome == VisitBook::Moved);
    ShowRow(entry);
}

// Appends a one-off job to the day after checking its account and charge. Nothing is added if
// either check fails.
void frmDayWork::AddJob()
{
    const QString lawnId = cboAccount->currentData().toString();
    if (lawnId.isEmpty()) {
        ShowMessage(this, QStringLiteral("Choose the account of the job! "), MsgIcon::Exclamation, MsgButtons::Ok, kTitle);
        cboAccount->setFocus();
        return;
    }
    const std::optional<double> charge = Format::ReadNumber(txtCharge->text().trimmed());
    // The test for a value comes first because the others dereference charge. Zero is accepted, a
    // negative amount is not.
    if (!charge || *charge < 0 || !Format::IsStorableAmount(*charge)) {
        ShowMessage(this, QStringLiteral("The job's Charge must be a number, for example 45.00! "), MsgIcon::Exclamation,
                    MsgButtons::Ok, kTitle);
        txtCharge->setFocus();
        txtCharge->selectAll();
        return;
    }
    DayWork::Entry e;
    // Unsaved jobs get -1, -2, -3 and so on. The counter is not turned back when a job is removed,
    // so no number is given twice in this window.
    e.visit.id = m_nextJob--;
    e.visit.lawnId = lawnId;
    e.visit.date = m_date;
    e.visit.oneOff = true;
    e.visit.charge = Format::RoundToCents(*charge);
    e.visit.services = txtServices->text().trimmed();
    // The combo box supplies only the identifier; the crew, customer and address are looked up in
    // the accounts read with the day.
    for (const DayWork::Account &a : m_accounts) {
        if (a.lawnId == lawnId) {
            e.visit.employee = a.employee;
            e.customer = a.customer;
            e.address = a.address;
        }
    }
    // Added at the end, so the keys of the existing rows stay valid and FillList is not needed.
    // The entry has to exist before its row is filled and selected, because ShowRow and ShowEntry
    // read it.
    m_day.entries.push_back(e);
    const int entry = int(m_day.entries.size()) - 1;
    lvVisits->AddRow(KeyOf(entry), QStringList(ColumnCount));
    ShowRow(entry);
    lvVisits->setCurrentItem(lvVisits->FindKey(KeyOf(entry)));
    txtServices->clear();
    txtCharge->clear();
}

// Removes the selected entry if it is a one-off job and not billed; a scheduled visit can only be
// given another outcome.
void frmDayWork::RemoveJob()
{
    const int entry = SelectedEntry();
    if (entry < 0 || !m_day.entries[size_t(entry)].visit.oneOff) {
        ShowMessage(this, QStringLiteral("Choose a one-off job in the list to remove! "), MsgIcon::Exclamation,
                    MsgButtons::Ok, kTitle);
        return;
    }
    if (m_day.entries[size_t(entry)].Billed()) {
        ShowMessage(this, QStringLiteral("This job is billed already and cannot be removed! "), MsgIcon::Exclamation,
                    MsgButtons::Ok, kTitle);
        return;
    }
    // Later entries move down by one: with entry 2 of 0 to 4 removed, 3 and 4 become 2 and 3.
    // FillList gives the rows their new keys.
    m_day.entries.erase(m_day.entries.begin() + entry);
    FillList();
}

bool frmDayWork::Save()
{
    QString problem;
    const int bad = DayWork::FirstProblem(m_day, &problem);
    // FirstProblem gives the index of the entry at fault. Selecting its row also brings it into
    // the editor, ready to be put right.
    if (bad >= 0) {
        ShowMessage(this, problem, MsgIcon::Exclamation, MsgButtons::Ok, kTitle);
        lvVisits->setCurrentItem(lvVisits->FindKey(KeyOf(bad)));
        return false;
    }
    // Starts as a failure, so a missing store takes the same reporting path as a failed write.
    StoreResult saved = StoreResult::NotOpen();
    {
        WaitCursor wait;
        // m_day.replacing comes from the sheet as last read and goes to the store with the
        // entries.
        if (RecordStore *store = Store())
            saved = VisitBook::RecordDay(*store, m_date, DayWork::ToSave(m_day), m_day.replacing);
    }
    if (!saved) {
        ReportStoreFailure(this, saved, QStringLiteral("The Day's Work was NOT Saved! "), MsgIcon::Critical, kTitle,
                           QStringLiteral("the work of %1").arg(Format::ShortDate(m_date)));
        return false;
    }
    ShowMessage(this, QStringLiteral("The Day's Work Saved! "), MsgIcon::Information, MsgButtons::Ok,
                QStringLiteral("Record Saved Successfully"));
    // What the store now holds, so that a second save corrects it.
    if (ReadDay())
        FillList();
    return true;
}
