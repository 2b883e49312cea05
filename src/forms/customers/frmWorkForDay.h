#pragma once

#include "app/conventions/TaskWindow.h"

class QDateEdit;
class QLabel;
class QPushButton;

// Work for a Day: asks for the date (today when it opens) and opens the report of the
// accounts due that day, one sheet per employee, with the equipment due for maintenance.
class frmWorkForDay : public TaskWindow
{
    Q_OBJECT
public:
    frmWorkForDay();
    bool Load() override;

    QLabel *lblHeader = nullptr;
    QDateEdit *datBox = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdRecord = nullptr;   // Record the Day's Work for the date
    QPushButton *cmdExit = nullptr;

    // Opens the report for the chosen date; the window closes once it is shown. False
    // (after saying why) when the report could not be made.
    bool ShowReport();

protected:
    QWidget *FirstField() const override;
};
