#pragma once

#include "forms/employees/EmployeeEditor.h"

// The window in which the owner enters new employees.
class frmAddEmployee : public EmployeeEditor
{
    Q_OBJECT
public:
    explicit frmAddEmployee(QWidget *parent = nullptr);

    // The masked date-of-birth box.
    QLineEdit *mskBox = nullptr;

    // The identifier for the employee being saved: one more than the highest number in
    // use, E-1 for the first. When the store cannot tell, the number stays 0 and the
    // store's key decides whether such a record can be stored.
    QString NextEmployeeId();

    void Save();
    void Clear();
};
