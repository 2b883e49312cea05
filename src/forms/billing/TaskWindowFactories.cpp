#include "app/conventions/TaskWindows.h"

#include "forms/billing/frmAddInvoice.h"
#include "forms/billing/frmAddPayment.h"
#include "forms/billing/frmDeleteInvoice.h"

// The windows of this family that the main window opens.
namespace TaskWindows {

namespace {

// A window that found nothing to list has warned and goes again at once.
template <typename Window>
QWidget *LoadOrDiscard()
{
    auto *window = new Window;
    if (!window->Load()) {
        delete window;
        return nullptr;
    }
    return window;
}

} // namespace

QWidget *CreateAddInvoice()
{
    return LoadOrDiscard<frmAddInvoice>();
}

QWidget *CreateAddPayment()
{
    return LoadOrDiscard<frmAddPayment>();
}

QWidget *CreateDeleteInvoice()
{
    return LoadOrDiscard<frmDeleteInvoice>();
}

} // namespace TaskWindows
