#pragma once

#include <array>
#include <optional>

#include "app/conventions/TaskWindow.h"

class KeyedList;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

// Writes an invoice for one customer account, stores it and opens its statement.
class frmAddInvoice : public TaskWindow
{
    Q_OBJECT
public:
    explicit frmAddInvoice(QWidget *parent = nullptr);

    // Fills the account list. False when there is no account to invoice (the window has
    // warned).
    bool Load() override;

protected:
    // The list: an account is chosen before anything is typed.
    QWidget *FirstField() const override;

private:
    bool LoadInvoiceAccountList();
    void SelectAccount(const QString &lawnId);
    // The invoice amount box: current charge plus past due, whenever either changes.
    void UpdateInvoiceAmount();
    bool ValidateInvoice();
    QString NextInvoiceId();
    // The account's balance as the store holds it now; nothing when it cannot be read.
    std::optional<double> LookupBalance(const QString &lawnId);
    void SaveAndPrint();
    void ShowInvoiceStatement(const QString &invoiceId);
    void Clear();

    QLabel *lblHeader = nullptr;
    KeyedList *lvLawns = nullptr;
    // 0-4 the account's name and address, 5-14 captions, 15 the account balance.
    std::array<QLabel *, 16> lblData{};
    QLabel *Label2 = nullptr;
    QDateEdit *datBox = nullptr;
    // 0 Current Charge, 1 Past Due Amount, 2 Invoice Amount (worked out, read-only).
    std::array<QLineEdit *, 3> txtBox{};
    QTextEdit *rtBox = nullptr;
    QLabel *lblCustID = nullptr;   // the selected account, empty while none is
    QLabel *lblID = nullptr;       // the identifier of the invoice being stored
    double m_balanceSeen = 0;      // the balance the past due was taken from
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdClear = nullptr;
    QPushButton *cmdExit = nullptr;
};
