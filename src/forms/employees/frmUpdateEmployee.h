#pragma once

#include "forms/employees/EmployeeEditor.h"

class KeyedList;

// The window that lists every employee and lets the owner change or delete one.
class frmUpdateEmployee : public EmployeeEditor
{
    Q_OBJECT
public:
    explicit frmUpdateEmployee(QWidget *parent = nullptr);

    // The list columns, in order: the identifier first (also each row's key).
    static const QStringList &ListColumns();
    static const QStringList &ListHeadings();

    KeyedList *lvEmployees = nullptr;
    // The date of birth as plain text.
    QLineEdit *txtBox15 = nullptr;
    // The selected employee's identifier; hidden, empty while none is selected.
    QLabel *lblID = nullptr;

    void LoadEmployeeList();
    void ShowSelectedEmployee(const QString &empId);

    void Save();
    // Asks first, naming the employee ("Delete employee E-2, Jane Smith?"), No the
    // default; deletes only on Yes.
    void Delete();
    void Clear();

    // The question Delete asks for the employee.
    QString DeleteQuestion(const QString &empId) const;
};
