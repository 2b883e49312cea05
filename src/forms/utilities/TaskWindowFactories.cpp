/*
 * Creates the two import windows and the e-mail settings window, each handed to the caller as a
 * plain QWidget pointer.
 */
#include "app/conventions/TaskWindows.h"

#include "app/conventions/TaskWindow.h"
#include "forms/utilities/frmEmailSettings.h"
#include "forms/utilities/frmImport.h"

#include <memory>

// The windows of this family that the main window opens.
namespace TaskWindows {

namespace {

QWidget *openImport(frmImport::Mode mode)
{
    auto window = std::make_unique<frmImport>(mode);
    // When Load fails or the file choice is cancelled, the unique_ptr deletes the window;
    // ownership passes to the caller only after a successful Load.
    if (!window->Load())
        return nullptr;
    return window.release();
}

} // namespace

QWidget *CreateImportCustomers()
{
    return openImport(frmImport::Mode::Customers);
}

QWidget *CreateImportEmployees()
{
    return openImport(frmImport::Mode::Employees);
}

QWidget *CreateEmailSettings()
{
    return OpenTaskWindow<frmEmailSettings>();
}

} // namespace TaskWindows
