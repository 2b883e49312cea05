/*
 * Each function here opens one billing window by passing its class to OpenTaskWindow, and hands
 * the result back as a plain QWidget. Callers therefore need only TaskWindows.h, and the headers
 * of the window classes stay in this one place; a further billing window takes an include and a
 * function here.
 */
#include "app/conventions/TaskWindows.h"

#include "app/conventions/TaskWindow.h"
#include "forms/billing/frmAccountHistory.h"
#include "forms/billing/frmAddInvoice.h"
#include "forms/billing/frmAddPayment.h"
#include "forms/billing/frmBillingRun.h"
#include "forms/billing/frmDeleteInvoice.h"
#include "forms/billing/frmDeposit.h"
#include "forms/billing/frmPaymentsReceived.h"

// The windows of this family that the main window opens.
namespace TaskWindows {

QWidget *CreateAddInvoice()
{
    return OpenTaskWindow<frmAddInvoice>();
}

QWidget *CreateBillingRun()
{
    return OpenTaskWindow<frmBillingRun>();
}

QWidget *CreateAddPayment()
{
    return OpenTaskWindow<frmAddPayment>();
}

QWidget *CreateDeleteInvoice()
{
    return OpenTaskWindow<frmDeleteInvoice>();
}

QWidget *CreateAccountHistory()
{
    return OpenTaskWindow<frmAccountHistory>();
}

QWidget *CreateDeposit()
{
    return OpenTaskWindow<frmDeposit>();
}

QWidget *CreatePaymentsReceived()
{
    return OpenTaskWindow<frmPaymentsReceived>();
}

} // namespace TaskWindows
