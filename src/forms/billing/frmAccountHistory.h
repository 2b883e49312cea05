#pragma once

#include <QHash>

#include "app/conventions/TaskWindow.h"
#include "ledger/AccountHistory.h"

class KeyedList;
class QLabel;
class QPushButton;

// One account's invoices and payments with the running balance: the statement can be
// previewed and printed, a past invoice reprinted, and a payment posted by mistake voided.
class frmAccountHistory : public TaskWindow
{
    Q_OBJECT
public:
    explicit frmAccountHistory(QWidget *parent = nullptr);

    // Fills the account list. False when there is no account (the window has warned).
    bool Load() override;

protected:
    // The account list: an account is chosen before anything else.
    QWidget *FirstField() const override;

private:
    bool LoadAccountList();
    void SelectAccount(const QString &lawnId);
    // Reads the chosen account's amounts and history again and shows them.
    void LoadHistory();
    // The history line selected, or nullptr.
    const AccountHistory::Line *SelectedLine() const;
    // Opens the chosen account's statement; false (after saying why) when it could not.
    bool PreviewStatement();
    void PrintStatement();
    void ReprintInvoice();
    void VoidPayment();
    // Opens the e-mail window with the account's statement as of today.
    void EmailStatement();
    void Clear();

    QLabel *lblHeader = nullptr;
    KeyedList *lvLawns = nullptr;
    QLabel *lblCustomer = nullptr;   // the chosen account and its name
    QLabel *lblPastDue = nullptr;
    QLabel *lblBalance = nullptr;
    QLabel *lblNote = nullptr;       // why an opening balance is brought forward
    KeyedList *lvHistory = nullptr;
    QPushButton *cmdPreview = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdInvoice = nullptr;
    QPushButton *cmdVoid = nullptr;
    QPushButton *cmdEmail = nullptr;
    QLabel *lblEmailed = nullptr;    // the account's address and what was e-mailed last
    QPushButton *cmdExit = nullptr;

    QString m_lawnId;                                 // the account shown; empty while none is
    AccountHistory::Statement m_statement;
    QHash<QString, int> m_lineOfKey;                  // history row key -> line
};
