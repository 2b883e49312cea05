/*
 * Builds a day's work sheet from the accounts and the stored visits, and words visits for display.
 * AccountsFrom turns rows into accounts, and Sheet merges the recorded visits, those due by
 * schedule and those moved in from other days, using one key to keep a visit from appearing twice.
 * An edited day is checked by FirstProblem and reduced by ToSave to the visits to store, both
 * passing over billed entries. The text functions serve the sheet and the account's history.
 */
#include "ledger/DayWork.h"

#include "format/Format.h"
#include "ledger/DaySheet.h"
#include "ledger/DueRule.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <utility>

namespace DayWork {

namespace {

// The fourteen services by their column, under the captions the account windows show.
constexpr std::array<std::pair<const char *, const char *>, 14> kServices = {{
    {"Mow", "Mow"}, {"Edge", "Edge"}, {"Mulch", "Mulch"}, {"Rake", "Rake"}, {"Vacuum", "Vacuum"},
    {"Spray", "Spray"}, {"Fertilize", "Fertilize"}, {"Blow", "Blower"}, {"Water", "Water"}, {"Seed", "Seed"},
    {"Weed", "Weed"}, {"Beds", "Beds"}, {"Aerate", "Aerate"}, {"Other", "Other"},
}};

// A sheet line's identity: the account and the day its visit was due on (a visit moved in
// keeps the day it came from); a job is its own.
QString KeyOf(const VisitBook::Visit &v)
{
    // A job is known by its own id, so several jobs for one account can stand on the same sheet.
    if (v.oneOff)
        return QStringLiteral("job:%1").arg(v.id);
    // A visit due on the sheet's own day has nothing after the bar: "C-12|". One moved in from
    // March 2 is "C-12|2027-03-02", so both can stand on the same day.
    return v.lawnId + QLatin1Char('|') + (v.movedFrom.isValid() ? v.movedFrom.toString(Qt::ISODate) : QString());
}

} // namespace

std::vector<Account> AccountsFrom(const RecordSet &accounts)
{
    std::vector<Account> list;
    if (!accounts.IsOpen())
        return list;
    const auto column = [&](const char *name) { return accounts.ColumnIndex(QLatin1String(name)); };
    const int cId = column("LawnID"), cFirst = column("FName"), cLast = column("LName"), cCompany = column("Company"),
              cAddress = column("Address"), cAssigned = column("AssignedTo"), cTime = column("StartTime"),
              cSchedule = column("Schedule"), cStart = column("StartDate"), cFee = column("Fee");
    std::array<int, 14> services{};
    // A service whose column is absent gets a negative index, reads as empty text below and so is
    // not listed.
    for (size_t i = 0; i < kServices.size(); ++i)
        services[i] = column(kServices[i].first);
    const auto text = [](const QVector<QVariant> &row, int c) { return c < 0 ? QString() : row.value(c).toString(); };
    for (const QVector<QVariant> &row : accounts.Rows()) {
        Account a;
        a.lawnId = text(row, cId);
        // Simplifying drops the blank left when one name is missing. With both missing nothing
        // remains, and the company takes their place.
        a.customer = (text(row, cFirst) + QLatin1Char(' ') + text(row, cLast)).simplified();
        if (a.customer.isEmpty())
            a.customer = text(row, cCompany);
        a.address = text(row, cAddress);
        a.employee = text(row, cAssigned).trimmed();
        a.startTime = text(row, cTime).trimmed();
        a.schedule = text(row, cSchedule);
        a.start = cStart < 0 ? QDate() : row.value(cStart).toDate();
        a.fee = cFee < 0 ? 0.0 : Format::RoundToCents(row.value(cFee).toDouble());
        QStringList done;
        for (size_t i = 0; i < kServices.size(); ++i)
            if (text(row, services[i]).trimmed().compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0)
                done << QLatin1String(kServices[i].second);
        a.services = done.join(QStringLiteral(", "));
        list.push_back(std::move(a));
    }
    return list;
}

Day Sheet(const QDate &date, const std::vector<Account> &accounts, const std::vector<VisitBook::Visit> &recorded,
          const std::vector<VisitBook::Visit> &movedIn)
{
    Day day;
    day.date = date;
    // Points into the caller's list, which does not change during the call, so no account is
    // copied.
    QHash<QString, const Account *> byId;
    for (const Account &a : accounts)
        byId.insert(a.lawnId, &a);
    QSet<QString> keys;
    // A visit whose account is not in the list keeps its place on the sheet, with customer,
    // address and start time left as they were.
    const auto describe = [&](Entry &e) {
        if (const Account *a = byId.value(e.visit.lawnId)) {
            e.customer = a->customer;
            e.address = a->address;
            e.startTime = a->startTime;
        }
    };
    // Recorded visits go first: their keys then hold back the planned and moved-in visits they
    // stand for.
    for (const VisitBook::Visit &v : recorded) {
        Entry e;
        e.visit = v;
        e.recorded = true;
        describe(e);
        keys.insert(KeyOf(v));
        // Visits already on an invoice are not put up for replacing.
        if (v.invoiceId.isEmpty())
            day.replacing << v.id;
        day.entries.push_back(std::move(e));
    }
    day.recorded = !recorded.empty();
    for (const Account &a : accounts) {
        if (!Ledger::IsDue(a.start, a.schedule, date))
            continue;
        VisitBook::Visit v;
        v.lawnId = a.lawnId;
        v.date = date;
        v.employee = a.employee;
        v.services = a.services;
        // A recorded visit of the day hides the planned one whatever its outcome, so a skipped
        // visit does not come back as due. A visit recorded as moved in has another key and does
        // not hide it.
        if (keys.contains(KeyOf(v)))
            continue;
        Entry e;
        e.visit = v;
        describe(e);
        day.entries.push_back(std::move(e));
    }
    for (const VisitBook::Visit &moved : movedIn) {
        VisitBook::Visit v;
        v.lawnId = moved.lawnId;
        v.date = date;
        v.employee = moved.employee;
        v.services = moved.services;
        // The old day is kept as part of the key; once this visit is recorded, the same move is
        // recognized and not added again.
        v.movedFrom = moved.date;
        if (keys.contains(KeyOf(v)))
            continue;
        // Guards against the same move appearing twice in movedIn.
        keys.insert(KeyOf(v));
        Entry e;
        e.visit = v;
        describe(e);
        day.entries.push_back(std::move(e));
    }
    // Each crew's visits together, nobody's last, in the order of the printed sheet.
    std::stable_sort(day.entries.begin(), day.entries.end(), [](const Entry &a, const Entry &b) {
        const bool aNobody = a.visit.employee.isEmpty(), bNobody = b.visit.employee.isEmpty();
        // Where just one of the two has no employee, the one with an employee goes first.
        if (aNobody != bNobody)
            return bNobody;
        if (a.visit.employee != b.visit.employee)
            return a.visit.employee.compare(b.visit.employee, Qt::CaseInsensitive) < 0;
        // Within a crew the one-off jobs follow the regular visits, whatever their start times.
        if (a.visit.oneOff != b.visit.oneOff)
            return b.visit.oneOff;
        return Ledger::VisitBefore({Ledger::ReadStartTime(a.startTime), a.visit.lawnId},
                                   {Ledger::ReadStartTime(b.startTime), b.visit.lawnId});
    });
    return day;
}

QSet<QString> MovedAway(const std::vector<VisitBook::Visit> &recorded)
{
    QSet<QString> away;
    // A job is not the account's scheduled visit, so moving one does not mark the account as moved
    // away.
    for (const VisitBook::Visit &v : recorded)
        if (v.outcome == VisitBook::Moved && !v.oneOff)
            away.insert(v.lawnId);
    return away;
}

std::vector<VisitBook::Visit> ToSave(const Day &day)
{
    std::vector<VisitBook::Visit> visits;
    // Recorded and planned visits alike are returned, in sheet order; billed ones are left out.
    for (const Entry &e : day.entries)
        if (!e.Billed())
            visits.push_back(e.visit);
    return visits;
}

// Returns the position in day.entries of the first visit that cannot be saved, or -1. The problem
// text is written only when one is found, so on -1 it keeps its earlier value.
int FirstProblem(const Day &day, QString *problem)
{
    for (size_t i = 0; i < day.entries.size(); ++i) {
        if (day.entries[i].Billed())
            continue;
        const QString p = VisitBook::Problem(day.entries[i].visit, day.date);
        if (!p.isEmpty()) {
            *problem = p;
            return int(i);
        }
    }
    return -1;
}

QString OutcomeText(const VisitBook::Visit &v)
{
    if (v.outcome == VisitBook::Skipped)
        return QStringLiteral("Skipped: %1").arg(v.reason);
    if (v.outcome == VisitBook::Moved)
        return QStringLiteral("Moved to %1").arg(Format::ShortDate(v.movedTo));
    return VisitBook::Done;
}

QStringList SkipReasons()
{
    return {QStringLiteral("Rain"), QStringLiteral("Customer request"), QStringLiteral("Other")};
}

QString HistoryText(const VisitBook::Visit &v)
{
    QString text;
    // Tested before the outcome, so a one-off job reads as a job done whatever its outcome says.
    if (v.oneOff)
        text = v.services.isEmpty() ? QStringLiteral("Job done") : QStringLiteral("Job done: %1").arg(v.services);
    else if (v.outcome == VisitBook::Skipped)
        text = QStringLiteral("Visit skipped: %1").arg(v.reason);
    else if (v.outcome == VisitBook::Moved)
        text = QStringLiteral("Visit moved to %1").arg(Format::ShortDate(v.movedTo));
    else
        text = QStringLiteral("Visit done");
    QStringList details;
    if (!v.employee.isEmpty())
        details << v.employee;
    // Zero minutes means there is no time to show. A job's charge below is shown even when it is
    // 0.
    if (v.outcome == VisitBook::Done && v.minutes > 0)
        details << QStringLiteral("%1 min").arg(v.minutes);
    if (v.oneOff)
        details << Format::Number(v.charge, QStringLiteral("##,##0.#0"));
    if (!v.invoiceId.isEmpty())
        details << QStringLiteral("billed on %1").arg(v.invoiceId);
    // The details share one pair of brackets and the notes come after: "Visit done (Crew 1, 45
    // min) - Gate locked". With no details the brackets are left out.
    if (!details.isEmpty())
        text += QStringLiteral(" (%1)").arg(details.join(QStringLiteral(", ")));
    if (!v.notes.trimmed().isEmpty())
        text += QStringLiteral(" - ") + v.notes.trimmed();
    return text;
}

std::vector<AccountHistory::Visit> HistoryVisits(const std::vector<VisitBook::Visit> &visits)
{
    std::vector<AccountHistory::Visit> lines;
    // The order of the visits is kept; id and date go along beside the text.
    for (const VisitBook::Visit &v : visits)
        lines.push_back({v.id, v.date, HistoryText(v)});
    return lines;
}

} // namespace DayWork
