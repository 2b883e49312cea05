#pragma once

#include "app/conventions/TaskWindow.h"

class DateBox;
class QLabel;
class QPushButton;

// Payroll Summary: asks for the first and last day (this month so far when it opens) and
// opens the report of each employee's pay for them.
class frmPayrollSummary : public TaskWindow
{
    Q_OBJECT
public:
    frmPayrollSummary();
    bool Load() override;

    QLabel *lblHeader = nullptr;
    DateBox *datFrom = nullptr;
    DateBox *datTo = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

    // Opens the report; the window closes once it is shown. False (after saying why)
    // when the days are not a range or the report could not be made.
    bool ShowReport();

protected:
    QWidget *FirstField() const override;
};
