#pragma once

#include <QHash>
#include <QStringList>

#include <vector>

#include "app/conventions/TaskWindow.h"
#include "ledger/BillingPlan.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class KeyedList;

// The month's invoices in one pass: every account with a check box, its charge editable,
// and one invoice per checked account written in one transaction.
class frmBillingRun : public TaskWindow
{
    Q_OBJECT
public:
    explicit frmBillingRun(QWidget *parent = nullptr);

    // Lists the accounts. False when there is no account (the window has warned).
    bool Load() override;

    // A run this long shows its progress with a Cancel button.
    static constexpr int ProgressFrom = 200;

    // The list's columns.
    enum Column { ColAccount, ColCustomer, ColSchedule, ColStart, ColNextDue, ColCharge, ColPastDue, ColAmount,
                  ColLastInvoice, ColMonth, ColSent, ColumnCount };

protected:
    QWidget *FirstField() const override;

private:
    // Lists the accounts of the chosen schedule for the chosen date afresh. With keep, an
    // account listed before keeps the check the owner left it with (unless billed now).
    bool LoadBillingList(const QHash<QString, bool> *keep = nullptr);
    QHash<QString, bool> CheckStates() const;
    void FillSchedules(const QStringList &schedules);
    void ChargeEdited(const QString &lawnId);
    void ShowRowAmount(const BillingPlan::Line &line);
    void UpdateSummary();
    void CheckAll(bool checked);
    void CreateInvoices();
    // The invoices of this window's last run, else every invoice of the date chosen, in
    // the e-mail window.
    void EmailInvoices();
    const BillingPlan::Line *LineOf(const QString &lawnId) const;
    // The current charge of the line's row as shown or typed.
    QString ChargeText(const BillingPlan::Line &line) const;

    QLabel *lblHeader = nullptr;
    QLabel *lblDate = nullptr;
    QDateEdit *datBox = nullptr;
    QLabel *lblSchedule = nullptr;
    QComboBox *cboSchedule = nullptr;
    KeyedList *lvLawns = nullptr;
    QLabel *lblSummary = nullptr;
    QPushButton *cmdCreate = nullptr;
    QPushButton *cmdCheckAll = nullptr;
    QPushButton *cmdCheckNone = nullptr;
    QPushButton *cmdEmail = nullptr;
    QPushButton *cmdExit = nullptr;

    std::vector<BillingPlan::Line> m_lines;   // the list's rows, in the store's order
    QHash<QString, std::size_t> m_lineOf;     // account -> its line
    // What this window's last run stored, by account: shown on its rows once billed.
    QHash<QString, InvoiceAmounts> m_stored;
    QStringList m_issued;                     // the invoices this window's last run wrote
};
