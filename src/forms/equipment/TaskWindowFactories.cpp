#include "app/conventions/TaskWindows.h"

#include "app/conventions/TaskWindow.h"
#include "forms/equipment/frmAddEquipment.h"
#include "forms/equipment/frmDeleteEquipment.h"
#include "forms/equipment/frmUpdateEquipment.h"

// The windows of this family that the main window opens.
namespace TaskWindows {

QWidget *CreateAddEquipment()
{
    return OpenTaskWindow<frmAddEquipment>();
}

QWidget *CreateUpdateEquipment()
{
    return OpenTaskWindow<frmUpdateEquipment>();
}

QWidget *CreateDeleteEquipment()
{
    return OpenTaskWindow<frmDeleteEquipment>();
}

} // namespace TaskWindows
