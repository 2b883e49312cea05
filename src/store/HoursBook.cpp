/*
 * Writes and reads the hours in twHours, and reads finished visits from twVisits. RecordDay does
 * its work inside one WriteWith callback, which a refusal or a failed statement leaves early; the
 * lists pass a query and its bound dates to Select. Hours are stored and looked up with dates in
 * the one form Schema::DateValue gives, so the comparisons in the queries hold.
 */
#include "store/HoursBook.h"

#include "store/Schema.h"
#include "store/StoreWork.h"

namespace HoursBook {

StoreResult RecordDay(RecordStore &store, const QDate &day, const std::vector<Hours> &hours)
{
    return store.WriteWith("RecordHours", [&](RecordStore::Work &work) {
        if (!day.isValid())
            return work.Refuse(QStringLiteral("the day is not a date"));
        for (const Hours &h : hours) {
            // 24 * 60 is 1440: a day of 1440 minutes passes, 1441 is refused. Entries before the
            // refused one have already been written, so the transaction has to undo them.
            if (h.minutes < 0 || h.minutes > 24 * 60 || h.breakMinutes < 0)
                return work.Refuse(QStringLiteral("%1: the hours must be between 0 and 24").arg(h.empId));
            // Only employees in the list are touched. If one appears twice, the later entry
            // replaces the earlier.
            if (!work.Exec(QStringLiteral("DELETE FROM twHours WHERE EmpID = ? AND WorkDate = ?"),
                           {h.empId, Schema::DateValue(day)}))
                return false;
            if (h.minutes == 0)
                continue;
            // A null QString would be bound as an SQL NULL, so a missing time goes in as an empty
            // text.
            if (!work.Exec(QStringLiteral("INSERT INTO twHours (EmpID, WorkDate, StartTime, EndTime, BreakMinutes, Minutes) "
                                          "VALUES (?, ?, ?, ?, ?, ?)"),
                           {h.empId, Schema::DateValue(day), h.start.isNull() ? QStringLiteral("") : h.start,
                            h.end.isNull() ? QStringLiteral("") : h.end, h.breakMinutes, h.minutes}))
                return false;
        }
        return true;
    });
}

RecordSet ListDay(RecordStore &store, const QDate &day)
{
    return ListRange(store, day, day);
}

RecordSet ListRange(RecordStore &store, const QDate &from, const QDate &to)
{
    // Both ends belong to the range, which is why ListDay can pass the same day twice.
    return store.Select("ListHours",
                        QStringLiteral("SELECT EmpID, WorkDate, StartTime, EndTime, BreakMinutes, Minutes FROM twHours "
                                       "WHERE WorkDate >= ? AND WorkDate <= ? ORDER BY WorkDate, EmpID"),
                        {Schema::DateValue(from), Schema::DateValue(to)});
}

RecordSet ListVisitsDone(RecordStore &store, const QDate &from, const QDate &to)
{
    return store.Select("ListVisitsDone",
                        QStringLiteral("SELECT Employee, VisitDate, Minutes FROM twVisits WHERE Outcome = 'Done' "
                                       "AND VisitDate >= ? AND VisitDate <= ? ORDER BY VisitDate, VisitID"),
                        {Schema::DateValue(from), Schema::DateValue(to)});
}

} // namespace HoursBook
