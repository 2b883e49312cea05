#pragma once

#include <array>

#include "app/conventions/TaskWindow.h"

class DateBox;
class KeyedList;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// Records money received from a customer; the store applies it to the account's
// past-due amount and balance.
class frmAddPayment : public TaskWindow
{
    Q_OBJECT
public:
    explicit frmAddPayment(QWidget *parent = nullptr);

    // Fills the account list. False when there is no account (the window has warned).
    bool Load() override;

protected:
    // The list: an account is chosen before anything is typed.
    QWidget *FirstField() const override;

private:
    bool LoadPaymentAccountList();
    void SelectAccount(const QString &lawnId);
    void Save();
    void ProcessCreditCard();
    void Clear();
    // The details below the amount, checked; false after refusing one.
    bool CheckDetails(const QString &lawnId);

    QLabel *lblHeader = nullptr;
    KeyedList *lvLawns = nullptr;
    // 0 customer, 1 address, 2 city, 3 state, 4 postal code, 5 past due, 6 balance.
    std::array<QLabel *, 7> lblData{};
    QLabel *Label16 = nullptr;
    QLabel *Label15 = nullptr;
    QLabel *Label14 = nullptr;
    QLabel *Label13 = nullptr;
    QLabel *Label12 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *txtBox = nullptr;   // Amount Received
    DateBox *datReceived = nullptr;
    QComboBox *cboMethod = nullptr;
    QLineEdit *txtReference = nullptr;
    QLineEdit *txtMemo = nullptr;
    QLabel *lblReceived = nullptr;
    QLabel *lblMethod = nullptr;
    QLabel *lblReference = nullptr;
    QLabel *lblMemo = nullptr;
    QLabel *lblID = nullptr;       // the selected account, empty while none is
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdClear = nullptr;
    QPushButton *cmdCreditCard = nullptr;
    QPushButton *cmdExit = nullptr;
};
