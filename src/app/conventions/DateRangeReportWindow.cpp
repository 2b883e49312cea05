/*
 * Asks for two days and turns them into a report. The constructor lays out the form and wires the
 * buttons, Load fills in the starting range, and ShowReport reads both boxes, checks their order
 * and hands the days to m_parameterOf. The string it returns goes to Reports::OpenReport with
 * m_report, so the constructor's arguments decide which report the window serves.
 */
#include "app/conventions/DateRangeReportWindow.h"

#include <QColor>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/conventions/Clock.h"
#include "app/conventions/DateBox.h"
#include "app/conventions/EnterNavigation.h"
#include "app/conventions/FieldRefusal.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/TaskWindowFrame.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"

DateRangeReportWindow::DateRangeReportWindow(const QString &objectName, const QString &title, const QString &note,
                                             ReportId report, ParameterOf parameterOf)
    : m_report(report), m_parameterOf(std::move(parameterOf))
{
    setObjectName(objectName);
    TaskWindowFrame::Prepare(this, title);
    auto *layout = new QVBoxLayout(this);
    // The task windows' heading: the business name, half as large again, in dark blue.
    lblHeader = TaskWindowFrame::BusinessHeading(this, 1.5, QColor(0, 0, 192));
    layout->addWidget(lblHeader);

    auto *noteLabel = new QLabel(note, this);
    noteLabel->setObjectName(QStringLiteral("lblNote"));
    noteLabel->setWordWrap(true);
    noteLabel->setMinimumWidth(380);
    layout->addWidget(noteLabel);

    datFrom = new DateBox(QStringLiteral("datFrom"), this);
    datTo = new DateBox(QStringLiteral("datTo"), this);
    auto *grid = new QGridLayout;
    TaskWindowFrame::FormRows rows(grid, this);
    rows.Add(QStringLiteral("lblFrom"), QStringLiteral("From"), datFrom);
    rows.Add(QStringLiteral("lblTo"), QStringLiteral("To"), datTo);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);

    cmdOK = TaskWindowFrame::Button(this, QStringLiteral("cmdOK"), QStringLiteral("&OK"));
    cmdExit = TaskWindowFrame::Button(this, QStringLiteral("cmdExit"), QStringLiteral("e&Xit"));
    layout->addLayout(TaskWindowFrame::ButtonRow({cmdOK, cmdExit}));
    TaskWindowFrame::FixSize(this);

    // No select-all here: DateBox selects its first part itself when the focus arrives, and
    // selecting the whole text would undo that.
    EnterNavigation::Install(this, {datFrom, datTo, cmdOK}, false);
    connect(cmdOK, &QPushButton::clicked, this, [this] { ShowReport(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { modGlobal::CloseWindow(this); });
}

QWidget *DateRangeReportWindow::FirstField() const
{
    return datFrom;
}

bool DateRangeReportWindow::Load()
{
    // Read once so both boxes rest on the same day: 17 March gives 1 to 17 March, and the first of
    // a month gives a single day.
    const QDate today = Clock::Today();
    datFrom->setDate(QDate(today.year(), today.month(), 1));
    datTo->setDate(today);
    return true;
}

bool DateRangeReportWindow::ShowReport()
{
    if (!datFrom->TakeTypedDate())
        return RefuseField(this, datFrom, QStringLiteral("Incorrect data in the From box! "));
    // From was taken above, so its date() is current for this comparison. Equal days pass as a
    // one-day range; 5 March to 4 March is refused at To.
    if (!datTo->TakeTypedDate() || datTo->date() < datFrom->date())
        return RefuseField(this, datTo, QStringLiteral("Incorrect data in the To box! "));
    QString error;
    bool opened = false;
    {
        // The braces end the life of wait before the error box is shown or the window closes.
        WaitCursor wait;
        opened = Reports::OpenReport(m_report, m_parameterOf(datFrom->date(), datTo->date()), &error);
    }
    if (!opened) {
        ShowMessage(this, error, MsgIcon::Critical);
        return false;
    }
    modGlobal::CloseWindow(this);
    return true;
}
