/*
 * Works out what a billing run would charge each account and builds the invoices for the store.
 * Make joins the account rows with the months already invoiced, and AddVisits then corrects the
 * charges for visits and one-off jobs, so it has to run on Make's lines before they are billed.
 * BatchRun takes each batch of accounts through both steps, picks the lines to bill and remembers
 * across batches which identifiers it met. The remaining functions check dates and charges and
 * word the run's messages.
 */
#include "ledger/BillingPlan.h"

#include "format/Format.h"
#include "ledger/DueRule.h"
#include "store/VisitBook.h"

#include <QHash>

#include <algorithm>

namespace BillingPlan {

namespace {

// A month as a number, so that two dates compare by month.
int MonthOf(const QDate &date)
{
    // Consecutive months give consecutive numbers, across a new year too: December 2026 is 24324,
    // January 2027 is 24325.
    return date.year() * 12 + date.month();
}

// What the invoice rows say of one account: its latest date, and whether any of its invoices falls
// in the run's month.
struct Invoiced {
    QDate last;
    bool inMonth = false;
};

} // namespace

const QString NothingChecked = QStringLiteral("No account is checked to invoice! ");

std::vector<Line> Make(const RecordSet &accounts, const RecordSet &invoiceMonths, const QDate &date,
                       const QString &schedule)
{
    QHash<QString, Invoiced> invoiced;
    {
        const int lawnId = invoiceMonths.ColumnIndex(QStringLiteral("LawnID"));
        const int when = invoiceMonths.ColumnIndex(QStringLiteral("InvoiceDate"));
        if (invoiceMonths.IsOpen() && lawnId >= 0 && when >= 0) {
            for (const QVector<QVariant> &row : invoiceMonths.Rows()) {
                const QDate d = row.value(when).toDate();
                if (!d.isValid())
                    continue;
                Invoiced &seen = invoiced[row.value(lawnId).toString()];
                if (!seen.last.isValid() || d > seen.last)
                    seen.last = d;
                // Kept apart from the latest date: for a run in March, an account invoiced in
                // March and April has last in April, yet it is billed for March.
                seen.inMonth = seen.inMonth || MonthOf(d) == MonthOf(date);
            }
        }
    }

    std::vector<Line> lines;
    if (!accounts.IsOpen())
        return lines;
    const QString wanted = schedule.trimmed();
    const auto column = [&](const char *name) { return accounts.ColumnIndex(QLatin1String(name)); };
    const int cLawnId = column("LawnID"), cCompany = column("Company"), cAddress = column("Address"),
              cCity = column("City"), cState = column("State"), cZip = column("Zip"),
              cSchedule = column("Schedule"), cFee = column("Fee"), cBalance = column("AcctBalance"),
              cStart = column("StartDate");
    // Due days are sought from the first of the month, not from the run's date, so a run on March
    // 20 still finds a visit due on March 5.
    const QDate firstOfMonth = date.isValid() ? QDate(date.year(), date.month(), 1) : QDate();
    // A column the record set lacks has a negative index and reads as empty text, or as 0 in
    // number below.
    const auto text = [](const QVector<QVariant> &row, int c) { return c < 0 ? QString() : row.value(c).toString(); };
    const auto number = [](const QVector<QVariant> &row, int c) { return c < 0 ? 0.0 : row.value(c).toDouble(); };
    lines.reserve(std::size_t(accounts.Rows().size()));
    for (const QVector<QVariant> &row : accounts.Rows()) {
        Line line;
        line.schedule = text(row, cSchedule);
        if (!wanted.isEmpty() && line.schedule.trimmed().compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        line.account.lawnId = text(row, cLawnId);
        line.account.company = text(row, cCompany);
        line.account.address = text(row, cAddress);
        line.account.city = text(row, cCity);
        line.account.state = text(row, cState);
        line.account.zip = text(row, cZip);
        // As the invoice window takes them: the fee and the balance to the cent.
        line.fee = Format::RoundToCents(number(row, cFee));
        line.balance = number(row, cBalance);
        line.start = cStart < 0 ? QDate() : row.value(cStart).toDate();
        const Ledger::Schedule due = Ledger::ScheduleOf(line.schedule);
        line.nextDue = Ledger::NextDue(line.start, due, firstOfMonth);
        line.dueInMonth = line.nextDue.isValid() && line.nextDue.year() == date.year()
                          && line.nextDue.month() == date.month();
        line.refusal = AmountRefusal(line, line.fee);
        const auto found = invoiced.constFind(line.account.lawnId);
        if (found != invoiced.constEnd()) {
            line.lastInvoice = found->last;
            line.billed = found->inMonth;
        }
        // Comes last because it reads billed, refusal, dueInMonth, fee and balance, which are set
        // above.
        line.checked = CheckedByDefault(line);
        lines.push_back(std::move(line));
    }
    return lines;
}

void AddVisits(std::vector<Line> &lines, const RecordSet &billing, const RecordSet &unbilled, const QDate &date)
{
    QSet<QString> perVisit;
    // Column 0 of a billing row is the account, column 1 the name of how it is billed.
    for (const QVector<QVariant> &row : billing.Rows())
        if (VisitBook::BillingNamed(row.value(1).toString()) == VisitBook::PerVisit)
            perVisit.insert(row.value(0).toString());
    QHash<QString, std::vector<VisitBook::Visit>> visits;
    // The first of the month, one month on, one day back: a run in February 2027 takes visits
    // through February 28. An invalid run date takes none.
    const QDate through = date.isValid() ? QDate(date.year(), date.month(), 1).addMonths(1).addDays(-1) : QDate();
    for (const VisitBook::Visit &v : VisitBook::FromRecords(unbilled))
        if (through.isValid() && v.date <= through)
            visits[v.lawnId].push_back(v);
    for (Line &line : lines) {
        line.perVisit = perVisit.contains(line.account.lawnId);
        const std::vector<VisitBook::Visit> done = visits.value(line.account.lawnId);
        std::vector<VisitBook::Visit> jobs;
        for (const VisitBook::Visit &v : done)
            if (v.oneOff)
                jobs.push_back(v);
        // With no per-visit billing and a fee of 0, only the one-off jobs are left to charge.
        line.jobs = VisitBook::ChargeFor(false, 0, 0, jobs).charge;
        const VisitBook::Billed billed = VisitBook::ChargeFor(line.perVisit, line.fee, 0, done);
        line.visitNotes = billed.notes;
        if (line.perVisit) {
            // The charge for all the visits includes the jobs, and InvoiceAmount adds line.jobs
            // again, so they come off here. Three visits at 40.00 and a job of 25.00 charge
            // 145.00: the fee becomes 120.00 and the jobs stay 25.00.
            line.fee = Format::RoundToCents(billed.charge - line.jobs);
            line.dueInMonth = line.fee > 0;
        }
        // The fee and the jobs may have changed since Make, so its refusal no longer holds. It is
        // worked out anew before checked, which depends on it.
        line.refusal = AmountRefusal(line, line.fee);
        // CheckedByDefault does not look at jobs. This adds the account that has nothing due and
        // nothing past due but a job to bill, under the same two conditions: not billed yet and
        // not refused.
        line.checked = CheckedByDefault(line) || (!line.billed && line.refusal.isEmpty() && line.jobs > 0);
    }
}

bool CheckedByDefault(const Line &line)
{
    return !line.billed && line.refusal.isEmpty() && ((line.dueInMonth && line.fee > 0) || line.PastDue() > 0);
}

QString AmountRefusal(const Line &line, double charge)
{
    // The charge is a parameter rather than line.fee, so that another charge can be tested on the
    // same line. The limit applies to the whole amount, with jobs and past due included.
    const double amount = line.InvoiceAmount(charge);
    if (Format::IsStorableAmount(amount))
        return QString();
    return QStringLiteral("The invoice of %1 would be %2, more than %3. ")
        .arg(line.account.lawnId, Format::Number(amount, QStringLiteral("##,##0.#0")),
             Format::Number(Format::MaxAmount, QStringLiteral("##,##0.#0")));
}

QString TotalsText(int invoices, double charges, double withPastDue)
{
    const QString pattern = QStringLiteral("##,##0.#0");
    // The sums are rounded once, after adding, so that the small errors of adding doubles do not
    // show in the text.
    return QStringLiteral("%1, new charges %2; with amounts past due, %3")
        .arg(invoices == 1 ? QStringLiteral("1 invoice") : QStringLiteral("%1 invoices").arg(invoices),
             Format::Number(Format::RoundToCents(charges), pattern),
             Format::Number(Format::RoundToCents(withPastDue), pattern));
}

QString TotalsText(const std::vector<InvoiceAmounts> &invoices)
{
    double charges = 0;
    double withPastDue = 0;
    for (const InvoiceAmounts &a : invoices) {
        charges += a[Inv::CurrentCharge];
        withPastDue += a[Inv::InvoiceAmount];
    }
    return TotalsText(int(invoices.size()), charges, withPastDue);
}

QString ShortList(const QStringList &ids)
{
    constexpr int shown = 10;
    if (ids.size() <= shown)
        return ids.join(QStringLiteral(", "));
    return ids.mid(0, shown).join(QStringLiteral(", ")) + QStringLiteral(", ... and %1 more").arg(ids.size() - shown);
}

QString SkippedText(const QStringList &skipped)
{
    return QStringLiteral("%1 invoiced in this month already and %2 left out: %3")
        .arg(skipped.size() == 1 ? QStringLiteral("1 account was") : QStringLiteral("%1 accounts were").arg(skipped.size()),
             skipped.size() == 1 ? QStringLiteral("was") : QStringLiteral("were"), ShortList(skipped));
}

QStringList Schedules(const RecordSet &accounts)
{
    QStringList schedules;
    const int c = accounts.ColumnIndex(QStringLiteral("Schedule"));
    if (c < 0)
        return schedules;
    for (const QVector<QVariant> &row : accounts.Rows()) {
        const QString s = row.value(c).toString().trimmed();
        // The first spelling met is the one kept: "Weekly" followed by "weekly" gives just
        // "Weekly". Blank schedules are not listed.
        if (!s.isEmpty() && !schedules.contains(s, Qt::CaseInsensitive))
            schedules << s;
    }
    std::sort(schedules.begin(), schedules.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return schedules;
}

QString DateRefusal(const QDate &date, const QDate &today)
{
    // Today counts from midnight: today and any later date pass.
    if (!date.isValid() || date < today)
        return QStringLiteral("Invoice date is earlier than the current date! ");
    return QString();
}

std::optional<double> ReadCharge(const QString &text)
{
    const std::optional<double> charge = Format::ReadNumber(text.trimmed());
    // Zero passes: a current charge may be nothing, but not less.
    if (!charge || *charge < 0 || !Format::IsStorableAmount(*charge))
        return std::nullopt;
    return charge;
}

QString ChargeRefusal(int row, const Line &line)
{
    QString who = line.account.lawnId;
    if (!line.account.company.isEmpty())
        who += QStringLiteral(", ") + line.account.company;
    return QStringLiteral("Incorrect data in the Current Charge of row %1 (%2)! ").arg(row).arg(who);
}

RecordStore::NewInvoice Invoice(const Line &line, double charge, const QDate &date)
{
    // The line's jobs are not part of the charge passed on, because the store works out the visits
    // and jobs again when it writes the invoice.
    const InvoiceDraft::Draft draft =
        InvoiceDraft::Make(QString(), line.account, charge, line.PastDue(), line.balance, QString());
    return RecordStore::NewInvoice{draft.fields, draft.amounts, date};
}

// The named and excluded accounts are kept twice: as sets for the lookup on each line, and as
// lists so that Unknown can report them in the order given.
BatchRun::BatchRun(const QDate &date, const QString &schedule, const QStringList &named, bool onlyNamed,
                   const QStringList &excluded, RecordSet billing, RecordSet unbilled)
    : m_date(date), m_schedule(schedule), m_namedOrder(named), m_named(named.cbegin(), named.cend()),
      m_onlyNamed(onlyNamed), m_excluded(excluded.cbegin(), excluded.cend()), m_excludedOrder(excluded),
      m_billing(std::move(billing)), m_unbilled(std::move(unbilled))
{
}

// The callbacks hold this object's address, so it must outlive the plan and stay where it is while
// the plan is in use.
RecordStore::RunPlan BatchRun::Plan()
{
    RecordStore::RunPlan plan;
    // Clears what an earlier start gathered, so that a plan started again does not count its
    // accounts twice.
    plan.start = [this] {
        m_refused.clear();
        m_listed.clear();
        m_company.clear();
        m_planned = 0;
    };
    plan.batch = [this](const RecordSet &accounts, const RecordSet &months, std::vector<RecordStore::NewInvoice> *invoices) {
        return Batch(accounts, months, invoices);
    };
    // Only here can an identifier be called unknown, since until the last batch it might still
    // turn up.
    plan.finish = [this] { return Unknown().isEmpty() && m_planned > 0; };
    return plan;
}

bool BatchRun::Batch(const RecordSet &accounts, const RecordSet &invoiceMonths,
                     std::vector<RecordStore::NewInvoice> *invoices)
{
    std::vector<Line> lines = Make(accounts, invoiceMonths, m_date, m_schedule);
    AddVisits(lines, m_billing, m_unbilled, m_date);
    for (const Line &line : lines) {
        const QString &id = line.account.lawnId;
        // Noted before the choice below, so that an account left out by request still counts as
        // listed and does not make the run fail as unknown.
        if (m_named.contains(id) || m_excluded.contains(id))
            m_listed.insert(id);
        // Exclusion wins over being named. With m_onlyNamed the names alone decide, so a named
        // account goes in even when its line is not checked, for instance because it was billed
        // this month.
        if (m_excluded.contains(id) || !(m_onlyNamed ? m_named.contains(id) : line.checked)) {
            // An account the run would refuse is named, so that it is not missed.
            if (!line.refusal.isEmpty() && !m_excluded.contains(id))
                m_refused << QStringLiteral("%1 %2: left out: %3").arg(id, line.account.company, line.refusal.trimmed());
            continue;
        }
        invoices->push_back(Invoice(line, line.fee, m_date));
        m_company.insert(id, line.account.company);
        ++m_planned;
    }
    return true;
}

QStringList BatchRun::Unknown() const
{
    QStringList unknown;
    // Named accounts come first, then the excluded ones, each reported once even if given twice.
    // An account outside the run's schedule has no line, so naming it makes it unknown here.
    for (const QString &id : m_namedOrder + m_excludedOrder) {
        if (!m_listed.contains(id) && !unknown.contains(id))
            unknown << id;
    }
    return unknown;
}

} // namespace BillingPlan
