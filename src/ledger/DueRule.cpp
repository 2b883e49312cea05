/*
 * Works out visit days from a start date and a schedule, keeping no state between calls.
 * ScheduleOf turns a stored word into a Schedule, IsDue tests one day against it, and NextDue
 * computes the first due day directly instead of testing day after day. Both have their own switch
 * over the step lengths, so a changed step must be changed in both or they stop agreeing.
 */
#include "ledger/DueRule.h"

#include <array>
#include <utility>

namespace Ledger {

Schedule ScheduleOf(const QString &word)
{
    static const std::array<std::pair<const char *, Schedule>, 8> words = {{
        {"Daily", Schedule::Daily},
        {"Weekly", Schedule::Weekly},
        {"Bi-Weekly", Schedule::BiWeekly},
        {"Monthly", Schedule::Monthly},
        {"Bi-Monthly", Schedule::BiMonthly},
        {"Quarterly", Schedule::Quarterly},
        {"Semi-Annually", Schedule::SemiAnnually},
        {"Annually", Schedule::Annually},
    }};
    const QString trimmed = word.trimmed();
    for (const auto &[text, schedule] : words) {
        if (trimmed.compare(QLatin1String(text), Qt::CaseInsensitive) == 0)
            return schedule;
    }
    return Schedule::OtherSchedule;
}

namespace {

bool EveryDays(const QDate &start, const QDate &day, qint64 days)
{
    return start.daysTo(day) % days == 0;
}

// The start's day of the month, every `months` months; a start on the 31st falls on the
// 30th of a 30-day month and on the 28th or 29th of February.
bool EveryMonths(const QDate &start, const QDate &day, int months)
{
    // Counts calendar months and ignores the day: 31 January to 28 February is 1 apart, though
    // only 28 days.
    const int apart = (day.year() - start.year()) * 12 + (day.month() - start.month());
    if (apart % months != 0)
        return false;
    return day.day() == qMin(start.day(), day.daysInMonth());
}

} // namespace

bool IsDue(const QDate &start, const QString &schedule, const QDate &day)
{
    return IsDue(start, ScheduleOf(schedule), day);
}

bool IsDue(const QDate &start, Schedule schedule, const QDate &day)
{
    // Ruling out days before the start also keeps the differences taken below from being negative.
    if (!start.isValid() || !day.isValid() || day < start)
        return false;
    switch (schedule) {
    case Schedule::Daily: return true;
    case Schedule::Weekly: return EveryDays(start, day, 7);
    case Schedule::BiWeekly: return EveryDays(start, day, 14);
    case Schedule::Monthly: return EveryMonths(start, day, 1);
    case Schedule::BiMonthly: return EveryMonths(start, day, 2);
    case Schedule::Quarterly: return EveryMonths(start, day, 3);
    case Schedule::SemiAnnually: return EveryMonths(start, day, 6);
    case Schedule::Annually: return EveryMonths(start, day, 12);
    case Schedule::OtherSchedule: return false;
    }
    return false;
}

QDate NextDue(const QDate &start, Schedule schedule, const QDate &from)
{
    if (!start.isValid() || !from.isValid())
        return {};
    // Nothing falls due before the start, and the start itself is a due day.
    const QDate day = qMax(start, from);
    // The outer remainder turns a full step into 0 when the day is itself due. Weekly from 1 June:
    // for 10 June, 9 % 7 is 2, so 5 days are added, giving 15 June; for 15 June nothing is added.
    const auto everyDays = [&](qint64 days) { return day.addDays((days - start.daysTo(day) % days) % days); };
    const auto everyMonths = [&](int months) {
        int apart = (day.year() - start.year()) * 12 + (day.month() - start.month());
        // Rounds up to a whole number of steps: 4 months apart on a quarterly schedule becomes 6.
        apart = (apart + months - 1) / months * months;
        // The first candidate can lie in the right month but before the day, and then one more
        // step passes it. Quarterly from 10 January, asked from 20 April: 10 April is too early,
        // so 10 July.
        for (;; apart += months) {
            const QDate month = start.addMonths(apart);
            // addMonths keeps the start's day where the month has it, else the month's last.
            if (month >= day)
                return month;
        }
    };
    switch (schedule) {
    case Schedule::Daily: return day;
    case Schedule::Weekly: return everyDays(7);
    case Schedule::BiWeekly: return everyDays(14);
    case Schedule::Monthly: return everyMonths(1);
    case Schedule::BiMonthly: return everyMonths(2);
    case Schedule::Quarterly: return everyMonths(3);
    case Schedule::SemiAnnually: return everyMonths(6);
    case Schedule::Annually: return everyMonths(12);
    case Schedule::OtherSchedule: return {};
    }
    return {};
}

} // namespace Ledger
