#include "app/conventions/TaskWindows.h"

#include "forms/customers/frmAddCustomer.h"
#include "forms/customers/frmDeleteLawn.h"
#include "forms/customers/frmUpdateCustomer.h"

// The windows of this family that the main window opens.
namespace TaskWindows {

QWidget *CreateAddCustomer()
{
    return new frmAddCustomer;
}

QWidget *CreateUpdateCustomer()
{
    auto *window = new frmUpdateCustomer;
    if (window->IsClosing()) {
        delete window;
        return nullptr;
    }
    return window;
}

QWidget *CreateDeleteLawn()
{
    auto *window = new frmDeleteLawn;
    if (window->IsClosing()) {
        delete window;
        return nullptr;
    }
    return window;
}

} // namespace TaskWindows
