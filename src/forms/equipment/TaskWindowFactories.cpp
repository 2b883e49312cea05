#include "app/conventions/TaskWindows.h"

// The windows of this family that the main window opens.
namespace TaskWindows {

QWidget *CreateAddEquipment()
{
    return nullptr; // window not built yet
}

QWidget *CreateUpdateEquipment()
{
    return nullptr; // window not built yet
}

QWidget *CreateDeleteEquipment()
{
    return nullptr; // window not built yet
}

} // namespace TaskWindows
