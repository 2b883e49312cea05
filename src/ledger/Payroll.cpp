/*
 * Turns hours worked and visits done into pay per employee for a range of days. FromRecords
 * converts the store's rows into plain structs and hands them to Make, which first gathers
 * minutes, visits and weeks into hashes and then builds one line per employee from them. Hours are
 * matched to an employee by id, visits by name. The remaining functions read and show times in
 * whole minutes, the unit used throughout.
 */
#include "ledger/Payroll.h"

#include "format/Format.h"
#include "ledger/DaySheet.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace Payroll {

// From 7:30 AM to 16:00 is 510 minutes, less a break of 30 gives 480. A break as long as the whole
// span gives 0, not nullopt. An end past midnight does not read, since it must be later on the
// clock than the start.
std::optional<int> MinutesWorked(const QString &start, const QString &end, int breakMinutes)
{
    const std::optional<QTime> from = Ledger::ReadStartTime(start);
    const std::optional<QTime> to = Ledger::ReadStartTime(end);
    if (!from || !to || !(*from < *to) || breakMinutes < 0)
        return std::nullopt;
    const int minutes = int(from->secsTo(*to) / 60) - breakMinutes;
    if (minutes < 0)
        return std::nullopt;
    return minutes;
}

std::optional<int> ReadHours(const QString &text)
{
    static const QRegularExpression clock(QStringLiteral("^(\\d{1,2}):(\\d{2})$"));
    const QString t = text.trimmed();
    if (const QRegularExpressionMatch m = clock.match(t); m.hasMatch()) {
        const int minutes = m.captured(1).toInt() * 60 + m.captured(2).toInt();
        // Both tests are needed: \"7:75\" fails on its minutes, \"24:30\" on the total of 1470,
        // while \"24:00\" is accepted.
        if (m.captured(2).toInt() > 59 || minutes > 24 * 60)
            return std::nullopt;
        return minutes;
    }
    const std::optional<double> hours = Format::ReadNumber(t);
    if (!hours || *hours < 0 || *hours > 24)
        return std::nullopt;
    // Rounds to the nearest minute: 0.33 hours is 19.8 minutes, kept as 20.
    return int(std::lround(*hours * 60));
}

QString HoursText(int minutes)
{
    return QString::number(minutes / 60.0, 'f', 2);
}

QDate WeekOf(const QDate &day)
{
    // Qt numbers Monday 1 to Sunday 7, so a Monday moves by 0 and a Sunday back by 6 days.
    return day.addDays(1 - day.dayOfWeek());
}

QString Line::Units() const
{
    if (employee.basis == QLatin1String("Job"))
        return visits == 1 ? QStringLiteral("1 visit") : QStringLiteral("%1 visits").arg(visits);
    if (employee.basis == QLatin1String("Week"))
        return weeks == 1 ? QStringLiteral("1 week") : QStringLiteral("%1 weeks").arg(weeks);
    // A basis other than Job or Week counts as hours, the same fallback as the pay in Make.
    return QStringLiteral("%1 hours").arg(HoursText(minutes));
}

Summary Make(const std::vector<Employee> &employees, const std::vector<Worked> &hours,
             const std::vector<VisitDone> &visits, const QDate &from, const QDate &to)
{
    Summary summary;
    summary.from = from;
    summary.to = to;
    const auto inRange = [&](const QDate &d) { return d.isValid() && d >= from && d <= to; };
    QHash<QString, int> minutes;
    // Sets of Mondays, so that several days of work in one week count as one week.
    QHash<QString, QSet<QDate>> weeksById;
    for (const Worked &w : hours) {
        // Skipped before the week is noted, so a row without minutes does not earn a week's pay.
        if (!inRange(w.date) || w.minutes <= 0)
            continue;
        minutes[w.empId] += w.minutes;
        weeksById[w.empId].insert(WeekOf(w.date));
    }
    QHash<QString, int> done;
    QHash<QString, QSet<QDate>> weeksByName;
    for (const VisitDone &v : visits) {
        if (!inRange(v.date) || v.employee.trimmed().isEmpty())
            continue;
        // Trimmed and lower-cased, as the employee's name is below; the two must be prepared alike
        // or visits find no employee.
        const QString name = v.employee.trimmed().toLower();
        done[name] += 1;
        weeksByName[name].insert(WeekOf(v.date));
    }
    for (const Employee &e : employees) {
        Line line;
        line.employee = e;
        const QString name = e.name.trimmed().toLower();
        line.minutes = minutes.value(e.empId);
        line.visits = done.value(name);
        // Joining the sets counts a week once when it has both hours and visits. Hours in the
        // weeks of 1 and 8 June and a visit in the week of 8 June make 2 weeks.
        line.weeks = int((weeksById.value(e.empId) + weeksByName.value(name)).size());
        const double rate = Format::RoundToCents(e.rate);
        // The basis is compared exactly, case included. For hours, 450 minutes at 20.00 is 9000 /
        // 60, or 150.00.
        if (e.basis == QLatin1String("Job"))
            line.pay = Format::RoundToCents(line.visits * rate);
        else if (e.basis == QLatin1String("Week"))
            line.pay = Format::RoundToCents(line.weeks * rate);
        else
            line.pay = Format::RoundToCents(line.minutes * rate / 60.0);
        summary.minutes += line.minutes;
        summary.visits += line.visits;
        // Adds the rounded pay, so the total matches the sum of the lines as shown.
        summary.total = Format::RoundToCents(summary.total + line.pay);
        summary.lines.push_back(std::move(line));
    }
    return summary;
}

Summary FromRecords(const RecordSet &employees, const RecordSet &hours, const RecordSet &visits, const QDate &from,
                    const QDate &to)
{
    // Accepts a date value or text that begins with an ISO date. Text that does not read gives a
    // null date, which Make leaves out of the range.
    const auto dateOf = [](const QVariant &v) {
        return v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString().left(10), Qt::ISODate);
    };
    std::vector<Employee> list;
    {
        const int id = employees.ColumnIndex(QStringLiteral("EmpID")), name = employees.ColumnIndex(QStringLiteral("FullName")),
                  basis = employees.ColumnIndex(QStringLiteral("PayType")), rate = employees.ColumnIndex(QStringLiteral("PayRate"));
        for (const QVector<QVariant> &row : employees.Rows())
            list.push_back({row.value(id).toString(), row.value(name).toString(), row.value(basis).toString().trimmed(),
                            row.value(rate).toDouble()});
    }
    std::vector<Worked> worked;
    {
        const int id = hours.ColumnIndex(QStringLiteral("EmpID")), day = hours.ColumnIndex(QStringLiteral("WorkDate")),
                  minutes = hours.ColumnIndex(QStringLiteral("Minutes"));
        for (const QVector<QVariant> &row : hours.Rows())
            worked.push_back({row.value(id).toString(), dateOf(row.value(day)), row.value(minutes).toInt()});
    }
    std::vector<VisitDone> done;
    {
        const int crew = visits.ColumnIndex(QStringLiteral("Employee")), day = visits.ColumnIndex(QStringLiteral("VisitDate"));
        for (const QVector<QVariant> &row : visits.Rows())
            done.push_back({row.value(crew).toString(), dateOf(row.value(day))});
    }
    return Make(list, worked, done, from, to);
}

} // namespace Payroll
