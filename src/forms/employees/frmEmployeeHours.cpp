/*
 * Edits the hours of all employees for one day and stores them together. ShowDay reads employees,
 * recorded hours and visits done, merges them into m_entries and fills the list, whose row keys
 * are indexes into m_entries. Choosing a row copies its entry into the boxes; typing goes the
 * other way, through TimesEdited or HoursEdited, into the entry and its row. Save checks and
 * stores from m_entries, not from the boxes, so rows that are not selected are saved as well.
 * m_showing marks the moments when code, not the owner, fills the boxes.
 */
#include "forms/employees/frmEmployeeHours.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/conventions/Clock.h"
#include "app/conventions/DateBox.h"
#include "app/conventions/KeyedList.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/StoreFailure.h"
#include "app/conventions/TaskWindowFrame.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"
#include "format/Format.h"
#include "ledger/Payroll.h"
#include "store/HoursBook.h"
#include "store/RecordStore.h"

namespace {
const QString kTitle = QStringLiteral("Employee Hours");
}

frmEmployeeHours::frmEmployeeHours()
{
    setObjectName(QStringLiteral("frmEmployeeHours"));
    TaskWindowFrame::Prepare(this, kTitle);
    auto *outer = new QVBoxLayout(this);
    lblHeader = TaskWindowFrame::BusinessHeading(this, 1.5, QColor(0, 0, 192));
    outer->addWidget(lblHeader);

    datBox = new DateBox(QStringLiteral("datBox"), this);
    auto *top = new QHBoxLayout;
    top->addWidget(TaskWindowFrame::Caption(this, QStringLiteral("lblDate"), QStringLiteral("Date"), datBox));
    top->addWidget(datBox);
    top->addStretch();
    outer->addLayout(top);

    lvHours = new KeyedList(this);
    lvHours->setObjectName(QStringLiteral("lvHours"));
    // The captions and widths must stay in the order of the Column enum, since ShowRow writes its
    // cells by those indexes.
    lvHours->SetColumns({QStringLiteral("Emp ID"), QStringLiteral("Employee"), QStringLiteral("Start"), QStringLiteral("End"),
                         QStringLiteral("Break"), QStringLiteral("Hours"), QStringLiteral("Visits Done")},
                        {70, 180, 80, 80, 60, 70, 80});
    lvHours->setMinimumSize(680, 200);
    outer->addWidget(lvHours);

    txtStart = new QLineEdit(this);
    txtStart->setObjectName(QStringLiteral("txtStart"));
    txtStart->setMaxLength(10);
    txtEnd = new QLineEdit(this);
    txtEnd->setObjectName(QStringLiteral("txtEnd"));
    txtEnd->setMaxLength(10);
    txtBreak = new QSpinBox(this);
    txtBreak->setObjectName(QStringLiteral("txtBreak"));
    txtBreak->setRange(0, 600);
    txtBreak->setSuffix(QStringLiteral(" min"));
    txtHours = new QLineEdit(this);
    txtHours->setObjectName(QStringLiteral("txtHours"));
    txtHours->setMaxLength(6);
    txtHours->setAlignment(Qt::AlignRight);
    txtHours->setToolTip(QStringLiteral(" The hours worked, as 7.5 or 7:30; worked out from the start and end when given "));
    auto *grid = new QGridLayout;
    grid->addWidget(TaskWindowFrame::Caption(this, QStringLiteral("lblStart"), QStringLiteral("Start"), txtStart), 0, 0);
    grid->addWidget(txtStart, 0, 1);
    grid->addWidget(TaskWindowFrame::Caption(this, QStringLiteral("lblEnd"), QStringLiteral("End"), txtEnd), 0, 2);
    grid->addWidget(txtEnd, 0, 3);
    grid->addWidget(TaskWindowFrame::Caption(this, QStringLiteral("lblBreak"), QStringLiteral("Break"), txtBreak), 0, 4);
    grid->addWidget(txtBreak, 0, 5);
    grid->addWidget(TaskWindowFrame::Caption(this, QStringLiteral("lblHours"), QStringLiteral("Hours"), txtHours), 0, 6);
    grid->addWidget(txtHours, 0, 7);
    outer->addLayout(grid);

    cmdSave = TaskWindowFrame::Button(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    cmdExit = TaskWindowFrame::Button(this, QStringLiteral("cmdExit"), QStringLiteral("e&Xit"));
    outer->addLayout(TaskWindowFrame::ButtonRow({cmdSave, cmdExit}));
    TaskWindowFrame::FixSize(this);

    // The comparison skips a signal for the day already on show, which would otherwise be read
    // again and lose unsaved edits.
    connect(datBox, &QDateEdit::dateChanged, this, [this] {
        if (datBox->date() != m_day)
            ShowDay();
    });
    connect(lvHours->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { ShowEntry(); });
    connect(txtStart, &QLineEdit::textEdited, this, [this] { TimesEdited(); });
    connect(txtEnd, &QLineEdit::textEdited, this, [this] { TimesEdited(); });
    // Unlike textEdited, which fires only for typing, valueChanged also fires on setValue, so
    // TimesEdited relies on m_showing to tell the two apart.
    connect(txtBreak, &QSpinBox::valueChanged, this, [this] { TimesEdited(); });
    connect(txtHours, &QLineEdit::textEdited, this, [this] { HoursEdited(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { Save(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { modGlobal::CloseWindow(this); });
}

QWidget *frmEmployeeHours::FirstField() const
{
    return datBox;
}

bool frmEmployeeHours::Load()
{
    datBox->setDate(Clock::Today());
    return ShowDay();
}

bool frmEmployeeHours::ShowDay()
{
    m_day = datBox->date();
    RecordStore *store = Store();
    RecordSet employees, hours, visits;
    {
        WaitCursor wait;
        if (store) {
            employees = store->ListEmployees();
            // Each read is tried only if the one before it opened, so an open visits set proves
            // that all three succeeded and the single test below is enough.
            hours = employees.IsOpen() ? HoursBook::ListDay(*store, m_day) : RecordSet();
            visits = hours.IsOpen() ? HoursBook::ListVisitsDone(*store, m_day, m_day) : RecordSet();
        }
    }
    if (!visits.IsOpen()) {
        ReportReadFailure(this, FirstFailure({&employees, &hours, &visits}));
        return false;
    }
    // Visits are matched to employees by name, trimmed and lower-cased, so "Ann Lee " and "ann
    // lee" count as one. Two visits of 45 and 30 minutes give a count of 2 and 75 minutes.
    QHash<QString, int> visitCount, visitMinutes;
    for (const QVector<QVariant> &row : visits.Rows()) {
        const QString crew = row.value(0).toString().trimmed().toLower();
        visitCount[crew] += 1;
        visitMinutes[crew] += row.value(2).toInt();
    }
    // Recorded hours are matched on the exact employee identifier instead; if an employee had two
    // rows, the later would replace the earlier.
    QHash<QString, QVector<QVariant>> recorded;
    for (const QVector<QVariant> &row : hours.Rows())
        recorded.insert(row.value(0).toString(), row);
    m_entries.clear();
    for (employees.MoveFirst(); !employees.IsEOF(); employees.MoveNext()) {
        Entry e;
        e.empId = employees.Text(QStringLiteral("EmpID"));
        e.name = employees.Text(QStringLiteral("FullName"));
        const QString crew = e.name.trimmed().toLower();
        e.visits = visitCount.value(crew);
        // A recorded row wins even when its minutes are 0. The visits' time is only a starting
        // value, but it sits in the entry like typed hours and is stored by the next Save unless
        // changed.
        if (const auto it = recorded.constFind(e.empId); it != recorded.constEnd()) {
            e.recorded = true;
            e.start = it->value(2).toString();
            e.end = it->value(3).toString();
            e.breakMinutes = it->value(4).toInt();
            e.hours = Payroll::HoursText(it->value(5).toInt());
        } else if (visitMinutes.value(crew) > 0) {
            // Not recorded yet: the time the day's visits took.
            e.hours = Payroll::HoursText(visitMinutes.value(crew));
        }
        m_entries.push_back(e);
    }
    lvHours->ClearRows();
    {
        KeyedList::Batch batch(*lvHours);
        for (int i = 0; i < int(m_entries.size()); ++i)
            lvHours->AddRow(QString::number(i), QStringList(ColumnCount));
    }
    for (int i = 0; i < int(m_entries.size()); ++i)
        ShowRow(i);
    if (!m_entries.empty())
        lvHours->setCurrentItem(lvHours->topLevelItem(0));
    // Needed for a day without employees: no row becomes current then, and this call is what
    // disables the boxes.
    ShowEntry();
    return true;
}

// Maps the current row back to its entry through the row's key. The result is -1 when no row is
// current or the key is not a valid index, so callers must test it before indexing m_entries.
int frmEmployeeHours::Selected() const
{
    const KeyedList::Row row = lvHours->currentItem();
    if (!row)
        return -1;
    bool ok = false;
    const int i = lvHours->KeyOf(row).toInt(&ok);
    return ok && i >= 0 && i < int(m_entries.size()) ? i : -1;
}

void frmEmployeeHours::ShowRow(int i)
{
    const Entry &e = m_entries[size_t(i)];
    const QString key = QString::number(i);
    const QStringList cells = {e.empId, e.name, e.start, e.end,
                               e.breakMinutes > 0 ? QString::number(e.breakMinutes) : QString(), e.hours,
                               e.visits > 0 ? QString::number(e.visits) : QString()};
    for (int c = 0; c < ColumnCount; ++c)
        lvHours->SetValue(key, c, cells[c]);
}

void frmEmployeeHours::ShowEntry()
{
    const int i = Selected();
    // setValue below can set off TimesEdited, which could work the hours out anew from the times
    // and overwrite those in the entry; the flag makes it return at once.
    m_showing = true;
    for (QWidget *w : std::initializer_list<QWidget *>{txtStart, txtEnd, txtBreak, txtHours})
        w->setEnabled(i >= 0);
    if (i >= 0) {
        const Entry &e = m_entries[size_t(i)];
        txtStart->setText(e.start);
        txtEnd->setText(e.end);
        txtBreak->setValue(e.breakMinutes);
        txtHours->setText(e.hours);
    }
    m_showing = false;
}

void frmEmployeeHours::TimesEdited()
{
    const int i = Selected();
    if (m_showing || i < 0)
        return;
    Entry &e = m_entries[size_t(i)];
    e.start = txtStart->text().trimmed();
    e.end = txtEnd->text().trimmed();
    e.breakMinutes = txtBreak->value();
    // The hours follow the times once both read.
    if (const std::optional<int> minutes = Payroll::MinutesWorked(e.start, e.end, e.breakMinutes)) {
        e.hours = Payroll::HoursText(*minutes);
        // setText does not emit textEdited, so HoursEdited does not run and the times just typed
        // are not cleared.
        txtHours->setText(e.hours);
    }
    ShowRow(i);
}

void frmEmployeeHours::HoursEdited()
{
    const int i = Selected();
    if (m_showing || i < 0)
        return;
    // Hours typed alone stand for the day: a start and end that no longer agree with them
    // are let go.
    Entry &e = m_entries[size_t(i)];
    e.hours = txtHours->text().trimmed();
    // Typing 6 over an entry with a start, an end and a 30-minute break empties both times, sets
    // the break to 0 and leaves 6 as the day's hours. Otherwise Save would store minutes that
    // contradict the times beside them.
    if (!e.start.isEmpty() || !e.end.isEmpty() || e.breakMinutes != 0) {
        e.start.clear();
        e.end.clear();
        e.breakMinutes = 0;
        m_showing = true;
        txtStart->clear();
        txtEnd->clear();
        txtBreak->setValue(0);
        m_showing = false;
    }
    ShowRow(i);
}

bool frmEmployeeHours::Save()
{
    // The whole day is collected before the store is touched, so the first entry that fails a
    // check stops the save with nothing written.
    std::vector<HoursBook::Hours> hours;
    for (int i = 0; i < int(m_entries.size()); ++i) {
        const Entry &e = m_entries[size_t(i)];
        HoursBook::Hours h;
        h.empId = e.empId;
        h.start = e.start;
        h.end = e.end;
        h.breakMinutes = e.breakMinutes;
        const bool timed = !e.start.isEmpty() || !e.end.isEmpty();
        const std::optional<int> fromTimes = Payroll::MinutesWorked(e.start, e.end, e.breakMinutes);
        // An empty Hours text counts as 0 minutes, so the employee is still passed on for the day;
        // any other text must be readable by ReadHours.
        const std::optional<int> typed = e.hours.isEmpty() ? std::optional<int>(0) : Payroll::ReadHours(e.hours);
        if (timed && !fromTimes) {
            // Making the row current runs ShowEntry, which puts this entry's texts in the boxes
            // before the focus moves there.
            lvHours->setCurrentItem(lvHours->FindKey(QString::number(i)));
            ShowMessage(this,
                        QStringLiteral("The Start and End of %1 must be times of day, the End after the Start and the "
                                       "break shorter than the time between, for example 7:30 AM and 4:00 PM! ")
                            .arg(e.name),
                        MsgIcon::Exclamation, MsgButtons::Ok, kTitle);
            txtStart->setFocus();
            return false;
        }
        if (!typed) {
            lvHours->setCurrentItem(lvHours->FindKey(QString::number(i)));
            ShowMessage(this, QStringLiteral("The Hours of %1 must be a number of hours, for example 7.5 or 7:30! ").arg(e.name),
                        MsgIcon::Exclamation, MsgButtons::Ok, kTitle);
            txtHours->setFocus();
            txtHours->selectAll();
            return false;
        }
        // The minutes come from the Hours text; fromTimes serves only as a check, because
        // TimesEdited has already written the hours it worked out into that text.
        h.minutes = *typed;
        hours.push_back(h);
    }
    StoreResult saved = StoreResult::NotOpen();
    {
        WaitCursor wait;
        if (RecordStore *store = Store())
            saved = HoursBook::RecordDay(*store, m_day, hours);
    }
    if (!saved) {
        ReportStoreFailure(this, saved, QStringLiteral("Employee Hours were NOT Saved! "), MsgIcon::Critical, kTitle);
        return false;
    }
    ShowMessage(this, QStringLiteral("Employee Hours Saved! "), MsgIcon::Information, MsgButtons::Ok,
                QStringLiteral("Record Saved Successfully"));
    // Reads the day back, so that the list shows what the store now holds; the selection returns
    // to the first employee.
    ShowDay();
    return true;
}
