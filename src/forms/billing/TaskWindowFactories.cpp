#include "app/conventions/TaskWindows.h"

// The windows of this family that the main window opens.
namespace TaskWindows {

QWidget *CreateAddInvoice()
{
    return nullptr; // window not built yet
}

QWidget *CreateAddPayment()
{
    return nullptr; // window not built yet
}

QWidget *CreateDeleteInvoice()
{
    return nullptr; // window not built yet
}

} // namespace TaskWindows
