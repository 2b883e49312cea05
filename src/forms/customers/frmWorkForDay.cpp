/*
 * Builds a small window around a single date and hands that date on in one of two ways: OK turns
 * it into the day's report, and the record button passes it to frmDayWork. Either way the window
 * closes itself only after the call reports success, so a failure leaves it open with the date
 * still there. Load has no failing path and puts the date back to today each time it runs.
 */
#include "forms/customers/frmWorkForDay.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/conventions/DateBox.h"
#include "app/conventions/Clock.h"
#include "app/conventions/EnterNavigation.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/TaskWindowFrame.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"
#include "format/Format.h"
#include "forms/customers/frmDayWork.h"
#include "reports/Reports.h"

frmWorkForDay::frmWorkForDay()
{
    setObjectName(QStringLiteral("frmWorkForDay"));
    TaskWindowFrame::Prepare(this, QStringLiteral("Work for a Day"));
    auto *layout = new QVBoxLayout(this);
    lblHeader = TaskWindowFrame::BusinessHeading(this, 1.5, QColor(0, 0, 192));
    layout->addWidget(lblHeader);

    auto *note = new QLabel(QStringLiteral("The accounts due on the date, one sheet for each employee in the order "
                                           "of their start times, and the equipment due for maintenance."),
                            this);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setWordWrap(true);
    note->setMinimumWidth(380);
    layout->addWidget(note);

    datBox = new DateBox(QStringLiteral("datBox"), this);
    auto *grid = new QGridLayout;
    TaskWindowFrame::FormRows rows(grid, this);
    rows.Add(QStringLiteral("lblDate"), QStringLiteral("Date"), datBox);
    // Spare width goes to column 2, so the columns before it are not stretched.
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);

    cmdOK = TaskWindowFrame::Button(this, QStringLiteral("cmdOK"), QStringLiteral("&OK"));
    cmdRecord = TaskWindowFrame::Button(this, QStringLiteral("cmdRecord"), QStringLiteral("Record the &Day's Work"));
    cmdExit = TaskWindowFrame::Button(this, QStringLiteral("cmdExit"), QStringLiteral("e&Xit"));
    layout->addLayout(TaskWindowFrame::ButtonRow({cmdOK, cmdRecord, cmdExit}));
    TaskWindowFrame::FixSize(this);

    // Enter in the date moves to OK; Enter on OK presses it.
    EnterNavigation::Install(this, {datBox, cmdOK}, false);
    // The result can be dropped, as ShowReport has by then either shown the error or closed the
    // window.
    connect(cmdOK, &QPushButton::clicked, this, [this] { ShowReport(); });
    connect(cmdRecord, &QPushButton::clicked, this, [this] {
        // The cast holds only while the constructor makes datBox a DateBox, since the member is
        // declared as a plain QDateEdit. This call has to come before date() is read below.
        static_cast<DateBox *>(datBox)->TakeTypedDate();
        if (frmDayWork::OpenFor(datBox->date()))
            modGlobal::CloseWindow(this);
    });
    connect(cmdExit, &QPushButton::clicked, this, [this] { modGlobal::CloseWindow(this); });
}

QWidget *frmWorkForDay::FirstField() const
{
    return datBox;
}

bool frmWorkForDay::Load()
{
    datBox->setDate(Clock::Today());
    return true;
}

bool frmWorkForDay::ShowReport()
{
    QString error;
    bool opened = false;
    {
        // The inner block ends the wait cursor's life before the message box opens.
        WaitCursor wait;
        // The date travels as ISO text, so 4 July 2019 goes out as 2019-07-04 whatever the locale.
        opened = Reports::OpenReport(ReportId::Day, datBox->date().toString(Qt::ISODate), &error);
    }
    if (!opened) {
        ShowMessage(this, error, MsgIcon::Critical);
        return false;
    }
    modGlobal::CloseWindow(this);
    return true;
}
