/*
 * Records one maintenance of one piece of equipment and stores the date it falls due next. The
 * constructor keeps the identifier and schedule it is given; Load starts from today, and each
 * later change of the done date makes DoneChanged work out a new next date. Save takes over what
 * was typed, has MaintenanceBook check and store it, then announces the change and closes the
 * window. A refused entry or a failed write leaves the window open.
 */
#include "forms/equipment/frmMaintenanceDone.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/conventions/Clock.h"
#include "app/conventions/DateBox.h"
#include "app/conventions/EnterNavigation.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/StoreFailure.h"
#include "app/conventions/TaskWindowFrame.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"
#include "format/Format.h"
#include "ledger/MaintenanceRule.h"
#include "store/MaintenanceBook.h"

namespace {
const QString kTitle = QStringLiteral("Maintenance Done");
}

frmMaintenanceDone::frmMaintenanceDone(const QString &equipId, const QString &description, const QString &schedule,
                                       QWidget *parent)
    : TaskWindow(parent), m_equipId(equipId), m_schedule(schedule)
{
    setObjectName(QStringLiteral("frmMaintenanceDone"));
    TaskWindowFrame::Prepare(this, kTitle);
    auto *layout = new QVBoxLayout(this);
    lblHeader = TaskWindowFrame::BusinessHeading(this, 1.5, QColor(0, 0, 192));
    layout->addWidget(lblHeader);
    // One arg call fills all three places in a single pass, so a description that itself contains
    // %1 stays as it is. Chained calls would replace text inside it.
    lblEquipment = new QLabel(QStringLiteral("%1   %2   (schedule: %3)")
                                  .arg(equipId, description, schedule.isEmpty() ? QStringLiteral("none") : schedule),
                              this);
    lblEquipment->setObjectName(QStringLiteral("lblEquipment"));
    lblEquipment->setTextFormat(Qt::PlainText);
    layout->addWidget(lblEquipment);

    datDone = new DateBox(QStringLiteral("datDone"), this);
    txtNote = new QLineEdit(this);
    txtNote->setObjectName(QStringLiteral("txtNote"));
    txtNote->setMaxLength(254);
    txtNote->setMinimumWidth(320);
    txtCost = new QLineEdit(this);
    txtCost->setObjectName(QStringLiteral("txtCost"));
    txtCost->setAlignment(Qt::AlignRight);
    txtCost->setMaxLength(15);
    datNext = new DateBox(QStringLiteral("datNext"), this);
    auto *grid = new QGridLayout;
    TaskWindowFrame::FormRows rows(grid, this);
    rows.Add(QStringLiteral("lblDone"), QStringLiteral(" Date Done"), datDone);
    rows.Add(QStringLiteral("lblNote"), QStringLiteral(" Note"), txtNote);
    rows.Add(QStringLiteral("lblCost"), QStringLiteral(" Cost"), txtCost);
    rows.Add(QStringLiteral("lblNext"), QStringLiteral(" Next Maintenance"), datNext);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);
    lblNextNote = new QLabel(this);
    lblNextNote->setObjectName(QStringLiteral("lblNextNote"));
    lblNextNote->setWordWrap(true);
    layout->addWidget(lblNextNote);

    cmdSave = TaskWindowFrame::Button(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    cmdExit = TaskWindowFrame::Button(this, QStringLiteral("cmdExit"), QStringLiteral("e&Xit"));
    layout->addLayout(TaskWindowFrame::ButtonRow({cmdSave, cmdExit}));
    TaskWindowFrame::FixSize(this);

    EnterNavigation::Install(this, {datDone, txtNote, txtCost, datNext, cmdSave}, false);
    connect(datDone, &QDateEdit::dateChanged, this, [this] { DoneChanged(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { Save(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { modGlobal::CloseWindow(this); });
}

bool frmMaintenanceDone::Load()
{
    datDone->setDate(Clock::Today());
    // The box sends dateChanged only when its date really changes, so one already at today would
    // leave the next date and its note unset. The direct call covers that case, and running twice
    // gives the same result.
    DoneChanged();
    return true;
}

QWidget *frmMaintenanceDone::FirstField() const
{
    return datDone;
}

void frmMaintenanceDone::DoneChanged()
{
    // The next date is counted from the done date and replaces whatever datNext held. An invalid
    // result means that the schedule gives no date.
    const QDate next = MaintenanceRule::NextDate(datDone->date(), m_schedule);
    if (next.isValid()) {
        datNext->setDate(next);
        lblNextNote->setText(QStringLiteral("The next date follows the %1 schedule; it can be changed.").arg(m_schedule));
    } else {
        // Nothing to count from: the owner names the date.
        datNext->setDate(datDone->date());
        lblNextNote->setText(QStringLiteral("This equipment's schedule is %1: enter the next maintenance date.")
                                 .arg(m_schedule.isEmpty() ? QStringLiteral("not set") : m_schedule));
    }
}

bool frmMaintenanceDone::Save()
{
    // The done date is taken first: if that changes it, DoneChanged runs at once and sets datNext,
    // and the text of datNext is taken after that.
    static_cast<DateBox *>(datDone)->TakeTypedDate();
    static_cast<DateBox *>(datNext)->TakeTypedDate();
    const QString costText = txtCost->text().trimmed();
    // An empty box counts as a cost of 0; text that cannot be read gives no value and goes to the
    // check as -1. The check must refuse a negative cost, because *cost is read below without
    // another test.
    const std::optional<double> cost = costText.isEmpty() ? std::optional<double>(0.0) : Format::ReadNumber(costText);
    const QString problem = MaintenanceBook::Problem(datDone->date(), cost.value_or(-1), datNext->date(), Clock::Today());
    if (!problem.isEmpty()) {
        ShowMessage(this, problem, MsgIcon::Exclamation, MsgButtons::Ok, kTitle);
        // The box to return to is found from the wording of the message, and capitals count:
        // "Cost" leads to the cost box, "next" to the next date, anything else to the done date.
        // Rewording a message in MaintenanceBook can therefore move the focus.
        QWidget *field = !cost || problem.contains(QLatin1String("Cost")) ? static_cast<QWidget *>(txtCost)
                         : problem.contains(QLatin1String("next")) ? static_cast<QWidget *>(datNext)
                                                                   : static_cast<QWidget *>(datDone);
        field->setFocus();
        return false;
    }
    // The result stays NotOpen when there is no store, so that case is reported like a failed
    // write. The inner block ends the wait cursor before any message appears.
    StoreResult saved = StoreResult::NotOpen();
    {
        WaitCursor wait;
        if (RecordStore *store = Store())
            saved = MaintenanceBook::RecordDone(*store, m_equipId, datDone->date(), txtNote->text().trimmed(), *cost,
                                                datNext->date());
    }
    if (!saved) {
        ReportStoreFailure(this, saved, QStringLiteral("Maintenance Record was NOT Saved! "), MsgIcon::Critical, kTitle);
        return false;
    }
    // Sent after the write has succeeded and before the message, so a connected list can refresh
    // before the owner reads it.
    emit Recorded(m_equipId);
    ShowMessage(this,
                QStringLiteral("Maintenance Record Saved! \n\nThe next maintenance of %1 is due %2. ")
                    .arg(m_equipId, Format::ShortDate(datNext->date())),
                MsgIcon::Information, MsgButtons::Ok, QStringLiteral("Record Saved Successfully"));
    modGlobal::CloseWindow(this);
    return true;
}
