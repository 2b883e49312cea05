#include "reports/ComputedRows.h"
#include "reports/DataReport.h"
#include "reports/ReportLayouts.h"

#include "ledger/DaySheet.h"
#include "ledger/DueRule.h"
#include "format/Format.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <array>
#include <utility>

namespace Reports {

namespace {

using namespace ComputedRows;

// The fourteen services by their column, under the captions the account windows show.
constexpr std::array<std::pair<const char *, const char *>, 14> kServices = {{
    {"Mow", "Mow"}, {"Edge", "Edge"}, {"Mulch", "Mulch"}, {"Rake", "Rake"}, {"Vacuum", "Vacuum"},
    {"Spray", "Spray"}, {"Fertilize", "Fertilize"}, {"Blow", "Blower"}, {"Water", "Water"}, {"Seed", "Seed"},
    {"Weed", "Weed"}, {"Beds", "Beds"}, {"Aerate", "Aerate"}, {"Other", "Other"},
}};

// A stored start date (yyyy-MM-dd) read without the general parser: every account's
// start is read for every day the report is made.
QDate StartDateOf(const QVariant &value)
{
    const QString text = value.toString();
    if (text.size() < 10 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-'))
        return StoredDate(value);
    const auto digits = [&text](int from, int count) {
        int n = 0;
        for (int i = from; i < from + count; ++i) {
            const int digit = text[i].digitValue();
            if (digit < 0 || digit > 9)
                return -1;
            n = n * 10 + digit;
        }
        return n;
    };
    const int year = digits(0, 4), month = digits(5, 2), day = digits(8, 2);
    if (year < 0 || month < 0 || day < 0)
        return StoredDate(value);
    return QDate(year, month, day);
}

QString Text(const QVariant &value)
{
    return value.isNull() ? QString() : value.toString();
}

// An identifier's number ("EQ-7" is 7) for the order of equal dates; -1 without one.
qint64 NumberOf(const QString &id)
{
    bool ok = false;
    const qint64 n = id.mid(id.indexOf(QLatin1Char('-')) + 1).toLongLong(&ok);
    return ok ? n : -1;
}

struct Visit {
    Ledger::VisitKey key;
    QVector<QVariant> row;
};

// The start dates, as stored, on which some account's schedule falls on the day, and
// the count of accounts on other schedules. The accounts are read by start date and
// schedule together, so that every pair is weighed once, however many accounts share it.
bool DueStartDates(QSqlDatabase &db, const QDate &day, QStringList *dates, int *others, QString *error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT StartDate, Schedule, COUNT(*) FROM tblMain GROUP BY StartDate, Schedule")))
        return QueryFailed(query, error);
    *others = 0;
    QSet<QString> due;
    while (query.next()) {
        const Ledger::Schedule schedule = Ledger::ScheduleOf(Text(query.value(1)));
        if (schedule == Ledger::Schedule::OtherSchedule) {
            *others += query.value(2).toInt();
            continue;
        }
        if (!query.value(0).isNull() && Ledger::IsDue(StartDateOf(query.value(0)), schedule, day))
            due.insert(query.value(0).toString());
    }
    if (query.lastError().isValid())
        return QueryFailed(query, error);
    *dates = QStringList(due.cbegin(), due.cend());
    return true;
}

// The visits the day's recorded work moved away from it, and those moved to it from other
// days (the account and the day it came from).
bool MovedVisits(QSqlDatabase &db, const QDate &day, QSet<QString> *away, QList<std::pair<QString, QDate>> *in,
                 QString *error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("SELECT LawnID, VisitDate, MovedTo FROM twVisits WHERE Outcome = 'Moved' "
                                      "AND OneOff <> 'YES' AND (VisitDate = ? OR MovedTo = ?) ORDER BY VisitID")))
        return QueryFailed(query, error);
    query.addBindValue(day.toString(Qt::ISODate));
    query.addBindValue(day.toString(Qt::ISODate));
    if (!query.exec())
        return QueryFailed(query, error);
    while (query.next()) {
        const QDate from = StoredDate(query.value(1));
        if (from == day)
            away->insert(Text(query.value(0)));
        else
            in->append({Text(query.value(0)), from});
    }
    if (query.lastError().isValid())
        return QueryFailed(query, error);
    return true;
}

bool ReadAccounts(QSqlDatabase &db, const QDate &day, ReportRecordSet &set, int *others, QString *error)
{
    // The groups' column is named as a spreadsheet's heading: the rows export under it.
    set.columns = {QStringLiteral("Assigned To"), QStringLiteral("Crew"), QStringLiteral("WorkDate"),
                   QStringLiteral("StartTime"), QStringLiteral("LawnID"), QStringLiteral("Customer"),
                   QStringLiteral("Company"), QStringLiteral("Address"), QStringLiteral("City"),
                   QStringLiteral("Phone"), QStringLiteral("Services"), QStringLiteral("Fee"),
                   QStringLiteral("Notes")};
    QStringList dates;
    if (!DueStartDates(db, day, &dates, others, error))
        return false;
    QSet<QString> movedAway;
    QList<std::pair<QString, QDate>> movedIn;
    if (!MovedVisits(db, day, &movedAway, &movedIn, error))
        return false;

    QString columns = QStringLiteral("SELECT LawnID, FName, LName, Company, Address, City, Phone1, Fee, StartTime, "
                                     "AssignedTo, Notes, StartDate, Schedule");
    for (const auto &service : kServices)
        columns += QStringLiteral(", ") + QLatin1String(service.first);
    const QString select = columns + QStringLiteral(" FROM tblMain WHERE StartDate IN (");
    const int firstService = 13;
    std::vector<Visit> visits;
    const auto addVisit = [&](const QSqlQuery &query, const QString &movedNote) {
        QStringList services;
        for (int i = 0; i < int(kServices.size()); ++i) {
            if (Text(query.value(firstService + i)).trimmed().compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0)
                services << QLatin1String(kServices[size_t(i)].second);
        }
        // An account with nobody assigned gets a group of its own; a deleted employee's
        // accounts keep the name they were stored with.
        const QString assigned = Text(query.value(9)).trimmed();
        const QString lawnId = Text(query.value(0));
        const QString startTime = Text(query.value(8)).trimmed();
        const QString notes = Text(query.value(10));
        Visit visit;
        visit.key = {Ledger::ReadStartTime(startTime), lawnId};
        visit.row = {assigned.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(assigned),
                     assigned.isEmpty() ? QStringLiteral("Not assigned to anyone") : assigned,
                     day,
                     startTime,
                     lawnId,
                     (Text(query.value(1)) + QLatin1Char(' ') + Text(query.value(2))).simplified(),
                     Text(query.value(3)),
                     Text(query.value(4)),
                     Text(query.value(5)),
                     Text(query.value(6)),
                     services.join(QStringLiteral(", ")),
                     query.value(7).isNull() ? QVariant(0.0) : QVariant(query.value(7).toDouble()),
                     movedNote.isEmpty() ? notes : notes.isEmpty() ? movedNote : movedNote + QStringLiteral("; ") + notes};
        visits.push_back(std::move(visit));
    };
    // A few hundred dates a statement keeps within every engine's limit on parameters.
    constexpr int chunk = 400;
    for (int from = 0; from < dates.size(); from += chunk) {
        const int count = int(qMin<qsizetype>(chunk, dates.size() - from));
        QString marks = QStringLiteral("?");
        for (int i = 1; i < count; ++i)
            marks += QStringLiteral(", ?");
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.prepare(select + marks + QLatin1Char(')')))
            return QueryFailed(query, error);
        for (int i = 0; i < count; ++i)
            query.addBindValue(dates[from + i]);
        if (!query.exec())
            return QueryFailed(query, error);
        while (query.next()) {
            // The date is due for some schedule; this account's own decides. A visit moved
            // to another date is on that date's sheet instead.
            if (Ledger::IsDue(StartDateOf(query.value(11)), Text(query.value(12)), day)
                && !movedAway.contains(Text(query.value(0))))
                addVisit(query, QString());
        }
        if (query.lastError().isValid())
            return QueryFailed(query, error);
    }
    for (const auto &[lawnId, from] : movedIn) {
        QSqlQuery query(db);
        query.setForwardOnly(true);
        if (!query.prepare(columns + QStringLiteral(" FROM tblMain WHERE LawnID = ?")))
            return QueryFailed(query, error);
        query.addBindValue(lawnId);
        if (!query.exec())
            return QueryFailed(query, error);
        while (query.next())
            addVisit(query, QStringLiteral("Moved from %1").arg(Format::ShortDate(from)));
        if (query.lastError().isValid())
            return QueryFailed(query, error);
    }
    // The groups keep this order inside each of them.
    std::stable_sort(visits.begin(), visits.end(),
                     [](const Visit &a, const Visit &b) { return Ledger::VisitBefore(a.key, b.key); });
    for (const Visit &visit : visits)
        set.rows.Append(visit.row);
    return true;
}

// Equipment whose next maintenance falls on or before the day, the longest overdue first.
bool ReadEquipment(QSqlDatabase &db, const QDate &day, ReportRecordSet &set, QString *error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT EquipID, EquipType, EquipBrand, EquipModel, Schedule, DateNextMaint "
                                   "FROM tblEquip")))
        return QueryFailed(query, error);
    std::vector<std::pair<QDate, QVector<QVariant>>> due;
    while (query.next()) {
        const QDate next = StoredDate(query.value(5));
        if (!next.isValid() || next > day)
            continue;
        const qint64 late = next.daysTo(day);
        const QString status = late == 0 ? QStringLiteral("due today")
                               : late == 1 ? QStringLiteral("1 day overdue")
                                           : QStringLiteral("%1 days overdue").arg(late);
        due.push_back({next,
                       {Text(query.value(0)), Text(query.value(1)), Text(query.value(2)), Text(query.value(3)),
                        Text(query.value(4)), next, status}});
    }
    if (query.lastError().isValid())
        return QueryFailed(query, error);
    std::stable_sort(due.begin(), due.end(), [](const auto &a, const auto &b) {
        if (a.first != b.first)
            return a.first < b.first;
        return NumberOf(a.second[0].toString()) < NumberOf(b.second[0].toString());
    });
    set.closingColumns = {QStringLiteral("EquipID"), QStringLiteral("EquipType"), QStringLiteral("EquipBrand"),
                          QStringLiteral("EquipModel"), QStringLiteral("EquipSchedule"),
                          QStringLiteral("DateNextMaint"), QStringLiteral("MaintStatus")};
    for (const auto &entry : due)
        set.closingRows.Append(entry.second);
    return true;
}

} // namespace

bool DayRows(QSqlDatabase &db, const QString &parameter, ReportRecordSet &set, QString *error)
{
    const QDate day = QDate::fromString(parameter.trimmed(), Qt::ISODate);
    if (!day.isValid()) {
        if (error)
            *error = QStringLiteral("'%1' is not a date written as yyyy-MM-dd.").arg(parameter);
        return false;
    }
    int others = 0;
    if (!ReadAccounts(db, day, set, &others, error) || !ReadEquipment(db, day, set, error))
        return false;
    set.summary.insert(QStringLiteral("WorkDate"), day);
    // The line keeps its one wording for every count, as the owner's notes quote it.
    set.summary.insert(QStringLiteral("OtherSchedules"), QStringLiteral("%1 accounts with other schedules").arg(others));
    if (set.RowCount() == 0)
        set.summary.insert(QStringLiteral("NothingDue"), QStringLiteral("No accounts are due on this date."));
    if (set.closingRows.Count() == 0)
        set.summary.insert(QStringLiteral("NoEquipment"), QStringLiteral("No equipment is due for maintenance."));
    return true;
}

} // namespace Reports
