#include "app/conventions/TaskWindows.h"

#include "forms/employees/frmAddEmployee.h"
#include "forms/employees/frmUpdateEmployee.h"

// The windows of this family that the main window opens.
namespace TaskWindows {

QWidget *CreateAddEmployee()
{
    return new frmAddEmployee;
}

QWidget *CreateUpdateEmployee()
{
    // The window stays open with an empty list when there are no employees.
    return new frmUpdateEmployee;
}

} // namespace TaskWindows
