/*
 * Runs a record query chosen by the caller and tells whether it found a row, showing a message
 * when it did not. Run puts the result in the shared record set, reads what it needs from it and
 * releases it before any message appears. EmployeeWarning builds one of the texts that can be
 * passed to it.
 */
#include "app/RecordChecks.h"

#include <QWidget>

#include "app/conventions/MessageBox.h"
#include "app/conventions/StoreFailure.h"
#include "app/conventions/modGlobal.h"

namespace RecordChecks {

QString EmployeeWarning(bool addForm)
{
    return QStringLiteral("No Employee records were found! ") + QStringLiteral("\n\n")
        + QStringLiteral("You must add at least one employee record, even if that employee is you, ")
        + (addForm ? QStringLiteral("before you can add a new customer account. Select ")
                   : QStringLiteral("before you can update a customer account. Select "))
        + QStringLiteral("\"Add New Employee\"") + QLatin1Char(' ')
        + QStringLiteral("from the File Menu to add an employee record. After adding the employee ")
        + (addForm ? QStringLiteral("record you can add new customer accounts. ")
                   : QStringLiteral("record you can update your customer accounts. "));
}

bool Run(QWidget *window, Check check, const QString &warning, bool hourglass)
{
    if (hourglass && window)
        window->setCursor(Qt::WaitCursor);
    if (RecordStore *store = modGlobal::Store())
        modGlobal::SharedRecordSet = (store->*check)();
    else
        modGlobal::SharedRecordSet.reset();
    const bool read = modGlobal::SharedRecordSet && modGlobal::SharedRecordSet->IsOpen();
    // Copied out now, because the set that holds the outcome is released before the failure is
    // reported.
    const StoreResult why = modGlobal::SharedRecordSet ? modGlobal::SharedRecordSet->Outcome() : StoreResult::NotOpen();
    // An open set that is at its beginning and its end at once has no rows. Testing read first
    // keeps a missing set from being used.
    const bool found = read && !(modGlobal::SharedRecordSet->IsBOF() && modGlobal::SharedRecordSet->IsEOF());
    modGlobal::ReleaseRecordSet();
    if (window)
        window->unsetCursor();
    // "No records" only when the records were read and there were none.
    if (!read && modGlobal::Store())
        ReportReadFailure(window, why);
    else if (!found)
        ShowMessage(window, warning, MsgIcon::Exclamation);
    return found;
}

} // namespace RecordChecks
