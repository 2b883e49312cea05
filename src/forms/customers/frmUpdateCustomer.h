#pragma once

#include <QDate>
#include <QHash>

#include "forms/customers/AccountWindow.h"

class KeyedList;

// The window in which the owner changes existing customer accounts, chosen from a list.
class frmUpdateCustomer : public AccountWindow
{
    Q_OBJECT
public:
    frmUpdateCustomer();

    // The accounts and the employees; false when there is no account to list.
    bool Load() override;

    KeyedList *lvLawns = nullptr;
    QLabel *lblID = nullptr;

    // Fills the list from the store; false when it holds no account.
    bool LoadAccountList();
    void ShowSelectedAccount();
    void Save();
    void Clear();

protected:
    QWidget *FirstField() const override;
    void Opened() override;

private:
    // The stored start date of each listed account, by identifier.
    QHash<QString, QDate> m_startDates;
};
