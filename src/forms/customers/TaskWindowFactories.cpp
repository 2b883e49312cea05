#include "app/conventions/TaskWindows.h"

#include "forms/customers/frmAddCustomer.h"
#include "forms/customers/frmDeleteLawn.h"
#include "forms/customers/frmUpdateCustomer.h"
#include "forms/customers/frmWorkForDay.h"

// The windows of this family that the main window opens.
namespace TaskWindows {

QWidget *CreateAddCustomer()
{
    return OpenTaskWindow<frmAddCustomer>();
}

QWidget *CreateUpdateCustomer()
{
    return OpenTaskWindow<frmUpdateCustomer>();
}

QWidget *CreateDeleteLawn()
{
    return OpenTaskWindow<frmDeleteLawn>();
}

QWidget *CreateWorkForDay()
{
    return OpenTaskWindow<frmWorkForDay>();
}

} // namespace TaskWindows
