#pragma once

#include <QDate>
#include <QString>

// When a piece of equipment is next due for maintenance once it has been serviced.
namespace MaintenanceRule {

// The next date after maintenance done on `done`, by the equipment's schedule word
// ("Daily", "Weekly", "Monthly", "Semi-Annual", "Annually", exactly as the equipment
// windows store them, case and blanks around ignored): one day, seven days, one, six or
// twelve months later. A month later than the 31st is the next month's last day when it is
// shorter (31 January to 28 or 29 February); a year after 29 February is 28 February.
// Null for "Other", an empty or unknown word, or no valid date: the owner names the date.
QDate NextDate(const QDate &done, const QString &schedule);

// Whether the schedule word leaves the next date to the owner.
bool AsksForDate(const QString &schedule);

} // namespace MaintenanceRule
