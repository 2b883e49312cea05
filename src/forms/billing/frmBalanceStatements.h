#pragma once

#include "app/conventions/TaskWindow.h"

#include <array>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// Statements for Accounts with a Balance: asks for the day (today when it opens) and,
// optionally, the least amount owed and the days past due, and opens the statements of
// the accounts chosen, one a page.
class frmBalanceStatements : public TaskWindow
{
    Q_OBJECT
public:
    frmBalanceStatements();
    bool Load() override;

    QLabel *lblHeader = nullptr;
    QDateEdit *datBox = nullptr;
    std::array<QCheckBox *, 2> chkBox{};   // 0 owing more than, 1 past due more than
    QLineEdit *txtBox = nullptr;           // the least amount
    QSpinBox *spnDays = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdEmail = nullptr;
    QPushButton *cmdExit = nullptr;

    // The report's parameter from the window's fields, or an empty text after saying
    // what is wrong (the focus on the field).
    QString Parameter();
    // Opens the statements; the window closes once they are shown. False (after saying
    // why) when the report could not be made or no account is chosen.
    bool ShowReport();
    // The same statements e-mailed instead, each to its account's address (those without
    // one listed to print); false (after saying why) when none is chosen.
    bool EmailStatements();

protected:
    QWidget *FirstField() const override;
};
