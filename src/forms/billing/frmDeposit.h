#pragma once

#include <QString>

#include <vector>

#include "app/conventions/TaskWindow.h"
#include "store/PaymentRows.h"

class DateBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;

// Records a deposit: the payments of one trip to the bank, typed row by row and stored
// together, each applied to its account as a single payment is; then the slip.
class frmDeposit : public TaskWindow
{
    Q_OBJECT
public:
    explicit frmDeposit(QWidget *parent = nullptr);

    // Reads the accounts the rows may name. False when there is none (the window has warned).
    bool Load() override;

    // One row of the deposit; the widgets' object names carry the row's index
    // (txtAccount0, lblCustomer0, txtAmount0, cboMethod0, txtReference0, lblNote0).
    struct PaymentLine {
        QLineEdit *account = nullptr;
        QLabel *customer = nullptr;
        QLineEdit *amount = nullptr;
        QComboBox *method = nullptr;
        QLineEdit *reference = nullptr;
        QLabel *note = nullptr;   // why the row would be refused
    };
    int RowCount() const { return int(m_lines.size()); }

protected:
    QWidget *FirstField() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void AddLine();
    // The row as typed, checked against the deposit date and the accounts read.
    PaymentRows::Row RowOf(int index) const;
    PaymentRows::Checked CheckLine(int index) const;
    // Shows the row's customer, and its refusal when shown is true and it has one.
    void ShowCheck(int index, bool shown);
    void UpdateTotals();
    // Enter: the next field of the row, else the next row's account (a new row after the last).
    void MoveOn(QWidget *from);
    void Save();
    void Clear();

    QLabel *lblHeader = nullptr;
    QLabel *lblDate = nullptr;
    DateBox *datDeposit = nullptr;
    QScrollArea *scrRows = nullptr;
    QGridLayout *m_grid = nullptr;
    QLabel *lblTotals = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdClear = nullptr;
    QPushButton *cmdExit = nullptr;
    std::vector<PaymentLine> m_lines;
    PaymentRows::Accounts m_accounts;
};
