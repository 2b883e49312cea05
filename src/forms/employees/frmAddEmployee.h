#pragma once

#include "app/conventions/TaskWindow.h"

class EmployeeEditor;
class QLabel;
class QPushButton;

// The window in which the owner enters new employees.
class frmAddEmployee : public TaskWindow
{
    Q_OBJECT
public:
    explicit frmAddEmployee(QWidget *parent = nullptr);

    // Nothing is read before the first save, which draws the identifier.
    bool Load() override { return true; }

    // The identifier for the employee being saved: one more than the highest number in
    // use, E-1 for the first. When the store cannot tell, the number stays 0 and the
    // store's key decides whether such a record can be stored.
    QString NextEmployeeId();

    EmployeeEditor *Editor() const { return m_editor; }

    QLabel *lblHeader = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdClear = nullptr;
    QPushButton *cmdExit = nullptr;

protected:
    QWidget *FirstField() const override;

private:
    void Save();
    void Clear();

    EmployeeEditor *m_editor = nullptr;
};
