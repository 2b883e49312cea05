/*
 * Gives callers one function per employee window, so that they need not know the window classes;
 * each passes its type to OpenTaskWindow and hands back the pointer which that returns.
 */
#include "app/conventions/TaskWindows.h"

#include "app/conventions/TaskWindow.h"
#include "forms/employees/frmAddEmployee.h"
#include "forms/employees/frmUpdateEmployee.h"
#include "forms/employees/frmEmployeeHours.h"
#include "forms/employees/frmPayrollSummary.h"

// The windows of this family that the main window opens.
namespace TaskWindows {

QWidget *CreateAddEmployee()
{
    return OpenTaskWindow<frmAddEmployee>();
}

QWidget *CreateUpdateEmployee()
{
    return OpenTaskWindow<frmUpdateEmployee>();
}

QWidget *CreateEmployeeHours()
{
    return OpenTaskWindow<frmEmployeeHours>();
}

QWidget *CreatePayrollSummary()
{
    return OpenTaskWindow<frmPayrollSummary>();
}

} // namespace TaskWindows
