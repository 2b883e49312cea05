#pragma once

#include "forms/customers/AccountWindow.h"

// The window in which the owner enters new customer accounts.
class frmAddCustomer : public AccountWindow
{
    Q_OBJECT
public:
    frmAddCustomer();

    // The employees for Assigned To.
    bool Load() override;

    // The identifier for the account being saved: one more than the highest number in
    // use, C-1 for the first. Empty when the store cannot tell.
    QString NextAccountId();

    void Save();
    void Clear();

protected:
    QWidget *FirstField() const override;
};
