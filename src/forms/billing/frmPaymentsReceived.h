#pragma once

#include "app/conventions/TaskWindow.h"

class DateBox;
class QLabel;
class QPushButton;

// Payments Received: asks for the first and last day (the month so far when it opens) and
// opens the report of the payments received in them, by day, with the totals by method.
class frmPaymentsReceived : public TaskWindow
{
    Q_OBJECT
public:
    frmPaymentsReceived();
    bool Load() override;

    QLabel *lblHeader = nullptr;
    DateBox *datFrom = nullptr;
    DateBox *datTo = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdExit = nullptr;

    // Opens the report for the days chosen; the window closes once it is shown. False
    // (after saying why) when the days do not make a range or the report could not be made.
    bool ShowReport();

protected:
    QWidget *FirstField() const override;
};
