#pragma once

#include <QDate>
#include <QHash>

#include "forms/customers/AccountEditor.h"

class KeyedList;

// The window in which the owner changes existing customer accounts, chosen from a list.
class frmUpdateCustomer : public AccountEditor
{
    Q_OBJECT
public:
    explicit frmUpdateCustomer(QWidget *parent = nullptr);

    // True when there was nothing to list and the window is to close again.
    bool IsClosing() const { return m_closing; }

    KeyedList *lvLawns = nullptr;
    QLabel *lblID = nullptr;

    // Fills the list from the store; false when it holds no account.
    bool LoadAccountList();
    void ShowSelectedAccount();
    void Save();
    void Clear();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The stored start date of each listed account, by identifier.
    QHash<QString, QDate> m_startDates;
    bool m_closing = false;
    bool m_shown = false;
};
