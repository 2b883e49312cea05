#include "app/conventions/TaskWindows.h"

// The windows of this family that the main window opens.
namespace TaskWindows {

QWidget *CreateUpdateConfig()
{
    return nullptr; // window not built yet
}

} // namespace TaskWindows
