#pragma once

#include "store/RecordSet.h"
#include "store/RecordStore.h"

#include <QDate>
#include <QString>

#include <vector>

// Each employee's hours of a day (twHours): the start and end as typed, the break, and
// the minutes worked that the payroll counts.
namespace HoursBook {

struct Hours {
    QString empId;
    QString start;            // as typed; may be empty when only the hours were given
    QString end;
    int breakMinutes = 0;
    int minutes = 0;
};

// The day's hours in place of those recorded for it before, in one transaction. An entry
// of 0 minutes removes the employee's hours of the day.
StoreResult RecordDay(RecordStore &store, const QDate &day, const std::vector<Hours> &hours);

// The hours of a day, and of a range of days (EmpID, WorkDate, StartTime, EndTime,
// BreakMinutes, Minutes).
RecordSet ListDay(RecordStore &store, const QDate &day);
RecordSet ListRange(RecordStore &store, const QDate &from, const QDate &to);
// Visits done in a range (Employee, VisitDate, Minutes), for the payroll and the hours'
// defaults.
RecordSet ListVisitsDone(RecordStore &store, const QDate &from, const QDate &to);

} // namespace HoursBook
