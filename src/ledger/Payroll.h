#pragma once

#include "store/RecordSet.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

// What each employee is owed for a range of days, by the basis of pay kept with the
// employee: "Hour" pays the hours worked times the rate, "Job" the visits done times the
// rate, "Week" each week (Monday to Sunday) with any work in it times the rate.
namespace Payroll {

// Minutes worked from a start and an end time as owners type them ("7:30 AM", "16:00")
// less a break in minutes; nullopt when a time does not read, the end is not after the
// start, or the break is longer than the time between.
std::optional<int> MinutesWorked(const QString &start, const QString &end, int breakMinutes);

// Hours as owners type them: "7.5", "7:30"; nullopt for anything else or more than 24.
std::optional<int> ReadHours(const QString &text);
// Minutes as hours the way the lists show them: 450 is "7.50".
QString HoursText(int minutes);

// The Monday of the week a day falls in.
QDate WeekOf(const QDate &day);

struct Employee {
    QString empId;
    QString name;             // FullName: what visits name their crew by
    QString basis;            // "Hour", "Job", "Week"
    double rate = 0;
};

struct Worked {
    QString empId;
    QDate date;
    int minutes = 0;
};

struct VisitDone {
    QString employee;         // the crew's name as the visit keeps it
    QDate date;
};

struct Line {
    Employee employee;
    int minutes = 0;          // hours recorded in the range
    int visits = 0;           // visits and jobs done in the range
    int weeks = 0;            // weeks of the range with hours or a visit done
    double pay = 0;
    QString Units() const;    // "7.50 hours", "12 visits", "2 weeks": what the pay counts
};

struct Summary {
    QDate from, to;
    std::vector<Line> lines;  // every employee, in the order given
    int minutes = 0;
    int visits = 0;
    double total = 0;
};

// The summary of the days from `from` to `to`, both included. Pay is rounded to the cent
// for each employee; the total is the sum of those.
Summary Make(const std::vector<Employee> &employees, const std::vector<Worked> &hours,
             const std::vector<VisitDone> &visits, const QDate &from, const QDate &to);

// From the store's rows: ListEmployees (EmpID, FullName, PayType, PayRate), twHours rows
// (EmpID, WorkDate, Minutes) and visits done (Employee, VisitDate).
Summary FromRecords(const RecordSet &employees, const RecordSet &hours, const RecordSet &visits, const QDate &from,
                    const QDate &to);

} // namespace Payroll
