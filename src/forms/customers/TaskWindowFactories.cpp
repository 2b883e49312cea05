#include "app/conventions/TaskWindows.h"

// The windows of this family that the main window opens.
namespace TaskWindows {

QWidget *CreateAddCustomer()
{
    return nullptr; // window not built yet
}

QWidget *CreateUpdateCustomer()
{
    return nullptr; // window not built yet
}

QWidget *CreateDeleteLawn()
{
    return nullptr; // window not built yet
}

} // namespace TaskWindows
