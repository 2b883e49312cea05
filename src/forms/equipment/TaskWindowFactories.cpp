#include "app/conventions/TaskWindows.h"

#include "forms/equipment/frmAddEquipment.h"
#include "forms/equipment/frmDeleteEquipment.h"
#include "forms/equipment/frmUpdateEquipment.h"

// The windows of this family that the main window opens.
namespace TaskWindows {

QWidget *CreateAddEquipment()
{
    return new frmAddEquipment;
}

QWidget *CreateUpdateEquipment()
{
    auto *window = new frmUpdateEquipment;
    if (!window->Loaded()) {
        // Nothing to list: the window closes right after loading.
        delete window;
        return nullptr;
    }
    return window;
}

QWidget *CreateDeleteEquipment()
{
    auto *window = new frmDeleteEquipment;
    if (!window->Loaded()) {
        delete window;
        return nullptr;
    }
    return window;
}

} // namespace TaskWindows
