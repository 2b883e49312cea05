#pragma once

#include <QDate>
#include <QString>

// When an account's visits fall: its start date and its schedule word decide, alone.
namespace Ledger {

// The schedule words an account can be due by. Every other word (and "Other") is
// OtherSchedule: such an account is never due on a date, but the day's work counts it.
enum class Schedule { Daily, Weekly, BiWeekly, Monthly, BiMonthly, Quarterly, SemiAnnually, Annually, OtherSchedule };

// The schedule a stored word names, ignoring case and surrounding blanks.
Schedule ScheduleOf(const QString &word);

// Whether an account that starts on `start` with the schedule word `schedule` is due on
// `day`. Never before the start (nor without a valid start or day). Daily: every day;
// Weekly and Bi-Weekly: every 7 or 14 days from the start; Monthly, Bi-Monthly,
// Quarterly, Semi-Annually and Annually: every 1, 2, 3, 6 or 12 months from the start,
// on the start's day of the month, or on the month's last day when the month is shorter.
bool IsDue(const QDate &start, const QString &schedule, const QDate &day);
// The same for a schedule already read, for a caller that reads many accounts.
bool IsDue(const QDate &start, Schedule schedule, const QDate &day);

// The first day on or after `from` that the account is due; null when it never falls due
// (a schedule word the rule does not know, or no valid start). Agrees with IsDue.
QDate NextDue(const QDate &start, Schedule schedule, const QDate &from);

} // namespace Ledger
