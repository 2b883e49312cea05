#pragma once

#include "app/conventions/TaskWindow.h"
#include "reports/Reports.h"

#include <QDate>

#include <functional>

class DateBox;
class QLabel;
class QPushButton;

// A report over a range of days: asks for the first and last day (this month so far when
// it opens) and opens the report for them; the window closes once it is shown.
class DateRangeReportWindow : public TaskWindow
{
    Q_OBJECT
public:
    // The report's parameter for a range, as the report's own rule writes it.
    using ParameterOf = std::function<QString(const QDate &from, const QDate &to)>;
    DateRangeReportWindow(const QString &objectName, const QString &title, const QString &note, ReportId report,
                          ParameterOf parameterOf);
    bool Load() override;

    QLabel *lblHeader = nullptr;
    DateBox *datFrom = nullptr;
    DateBox *datTo = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

    // Opens the report for the days chosen. False (after saying why) when the days do not
    // make a range or the report could not be made.
    bool ShowReport();

protected:
    QWidget *FirstField() const override;

private:
    ReportId m_report;
    ParameterOf m_parameterOf;
};
