#include "ledger/MaintenanceRule.h"

namespace MaintenanceRule {

QDate NextDate(const QDate &done, const QString &schedule)
{
    if (!done.isValid())
        return {};
    const QString word = schedule.trimmed();
    const auto is = [&word](const char *w) { return word.compare(QLatin1String(w), Qt::CaseInsensitive) == 0; };
    // QDate::addMonths keeps the day where the month has it, else takes the month's last.
    if (is("Daily"))
        return done.addDays(1);
    if (is("Weekly"))
        return done.addDays(7);
    if (is("Monthly"))
        return done.addMonths(1);
    if (is("Semi-Annual"))
        return done.addMonths(6);
    if (is("Annually"))
        return done.addMonths(12);
    return {};
}

bool AsksForDate(const QString &schedule)
{
    return !NextDate(QDate(2000, 1, 1), schedule).isValid();
}

} // namespace MaintenanceRule
