#pragma once

#include <QString>

#include <functional>

// The eight reports and the one routine that opens them. A report is built from the
// report data source's own read-only connection to lawn/turfwise.twd (relative to the
// current directory), never through RecordStore.
enum class ReportId {
    Invoice,          // rptInvoice, cmdInvoice (InvID)
    Accounts,         // rptAccounts, cmdAccounts
    Schedule,         // rptSchedule, cmdSchedule_Grouping
    EquipInventory,   // rptEquipInventory, cmdEquipInventory
    ScheduleMaint,    // rptScheduleMaint, cmdMaintSchedule_Grouping
    Profile,          // rptProfile, cmdProfile (CID)
    Employee,         // rptEmployee, cmdEmpProfile (EID)
    Equipment         // rptEquipment, cmdEquipment (EID)
};

namespace Reports {

// What the reports take from the running program: the report title (the business
// name), the window icon, and the frame's cascade after a report opens.
struct Environment {
    std::function<QString()> title;
    QString iconFile;
    std::function<void()> cascade;
};
void SetEnvironment(Environment environment);

// Closes the command's record set and the report's window if open, runs the command
// (with its parameter), shows a fresh preview window and cascades. False with *error
// when the command could not run.
bool OpenReport(ReportId id, const QString &parameter = QString(), QString *error = nullptr);

// Closes every report window and the data source's connection (at shutdown).
void ReleaseAll();

} // namespace Reports
