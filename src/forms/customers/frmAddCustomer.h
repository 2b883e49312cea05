#pragma once

#include "forms/customers/AccountEditor.h"

// The window in which the owner enters new customer accounts.
class frmAddCustomer : public AccountEditor
{
    Q_OBJECT
public:
    explicit frmAddCustomer(QWidget *parent = nullptr);

    // The identifier for the account being saved: one more than the highest number in
    // use, C-1 for the first. Empty when the store cannot tell.
    QString NextAccountId();

    void Save();
    void Clear();
};
