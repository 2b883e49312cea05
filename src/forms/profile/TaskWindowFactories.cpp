#include "app/conventions/TaskWindows.h"

#include "forms/profile/frmUpdateConfig.h"

// The windows of this family that the main window opens.
namespace TaskWindows {

QWidget *CreateUpdateConfig()
{
    return OpenTaskWindow<frmUpdateConfig>();
}

} // namespace TaskWindows
