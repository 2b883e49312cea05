#pragma once

#include <QString>

#include "store/RecordStore.h"

class QWidget;

// The record checks that menu commands run before opening their window or report.
namespace RecordChecks {

using Check = RecordSet (RecordStore::*)();

// The warning of the customer commands when no employee exists; the add form for
// "Add New Customer Account", the update form for "Update Customer Accounts".
QString EmployeeWarning(bool addForm);

// Runs a check through the shared record set. True when it found a row; a failing check
// (no store, an error) counts as finding none. On none, the warning is shown with the
// exclamation icon. The window's pointer is the hourglass while the store works.
bool Run(QWidget *window, Check check, const QString &warning, bool hourglass = true);

} // namespace RecordChecks
