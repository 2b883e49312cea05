#include "app/conventions/TaskWindows.h"

#include "forms/profile/frmUpdateConfig.h"

// The windows of this family that the main window opens.
namespace TaskWindows {

QWidget *CreateUpdateConfig()
{
    auto *window = new frmUpdateConfig;
    window->Load();
    return window;
}

} // namespace TaskWindows
