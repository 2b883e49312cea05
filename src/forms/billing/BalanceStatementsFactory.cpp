/*
 * Opens the balance statements form as a task window and returns its widget.
 */
#include "app/conventions/TaskWindows.h"

#include "app/conventions/TaskWindow.h"
#include "forms/billing/frmBalanceStatements.h"

namespace TaskWindows {

QWidget *CreateBalanceStatements()
{
    return OpenTaskWindow<frmBalanceStatements>();
}

} // namespace TaskWindows
