#pragma once

#include "app/conventions/TaskWindow.h"

class EmployeeEditor;
class KeyedList;
class QLabel;
class QPushButton;

// The window that lists every employee and lets the owner change or delete one.
class frmUpdateEmployee : public TaskWindow
{
    Q_OBJECT
public:
    explicit frmUpdateEmployee(QWidget *parent = nullptr);

    // Fills the list. The window opens even with no employee to list (the owner has
    // been told), so this is always true.
    bool Load() override;

    // The list columns, in order: the identifier first (also each row's key).
    static const QStringList &ListColumns();
    static const QStringList &ListHeadings();

    EmployeeEditor *Editor() const { return m_editor; }

    QLabel *lblHeader = nullptr;
    KeyedList *lvEmployees = nullptr;
    // The selected employee's identifier; hidden, empty while none is selected.
    QLabel *lblID = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdDelete = nullptr;
    QPushButton *cmdClear = nullptr;
    QPushButton *cmdExit = nullptr;

    void LoadEmployeeList();
    void ShowSelectedEmployee(const QString &empId);

    // The question Delete asks for the employee.
    QString DeleteQuestion(const QString &empId) const;

protected:
    // The list: nothing can be changed before an employee is chosen.
    QWidget *FirstField() const override;

private:
    void Save();
    // Asks first, naming the employee ("Delete employee E-2, Jane Smith?"), No the
    // default; deletes only on Yes.
    void Delete();
    void Clear();

    EmployeeEditor *m_editor = nullptr;
};
