/*
 * Prints the visit sheet of a day, after recording outcomes for accounts if the request names
 * some. VisitsUsageProblem checks the form of the texts, and RunVisits splits and parses them
 * again relying on that. Outcomes are gathered by account, laid over a copy of the sheet, checked,
 * and saved in one RecordDay call, so a refusal on the way there leaves the day as it was. The
 * sheet is then read again, so what is printed comes from the store.
 */
#include "cli/VisitsCommand.h"

#include "format/Format.h"
#include "ledger/DayWork.h"
#include "store/RecordStore.h"
#include "store/StoreLocation.h"
#include "store/VisitBook.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace Cli {

namespace {

enum Exit { Done = 0, Failed = 1, WrongUsage = 2 };

int fail(QTextStream &err, const QString &why)
{
    err << "turfwise-cli: " << why << '\n';
    err.flush();
    return Failed;
}

QString crewOf(const VisitBook::Visit &v)
{
    return v.employee.isEmpty() ? QStringLiteral("Not assigned to anyone") : v.employee;
}

} // namespace

QString VisitsUsageProblem(const VisitsRequest &r)
{
    if (r.date.size() != 10 || !QDate::fromString(r.date, Qt::ISODate).isValid())
        return QStringLiteral("visits needs --date YYYY-MM-DD");
    // Takes everything after the first colon, so both C-3 and "C-3: " are refused, while
    // C-3:Rain:gate locked passes.
    for (const QString &s : r.skipped)
        if (s.section(QLatin1Char(':'), 1).trimmed().isEmpty())
            return QStringLiteral("--skip takes ACCOUNT:REASON, as C-3:Rain, not '%1'").arg(s);
    for (const QString &m : r.moved) {
        const QString to = m.section(QLatin1Char(':'), 1);
        if (to.size() != 10 || !QDate::fromString(to, Qt::ISODate).isValid())
            return QStringLiteral("--move takes ACCOUNT:YYYY-MM-DD, as C-5:2027-06-16, not '%1'").arg(m);
    }
    return QString();
}

int RunVisits(const VisitsRequest &r, const QString &home, QTextStream &out, QTextStream &err)
{
    const QDate day = QDate::fromString(r.date, Qt::ISODate);
    const StoreLocation where = StoreLocation::ForInstallFolder(home);
    if (!where.IsServer() && !QFileInfo(where.File()).isFile())
        return fail(err, QStringLiteral("no Turfwise database in %1 (lawn/turfwise.twd is missing)")
                             .arg(QDir::toNativeSeparators(home)));
    RecordStore::OpenError openError;
    const auto store = RecordStore::Open(where, &openError);
    if (!store)
        return fail(err, openError.description);

    // Each list is read only if the one before it opened, so testing movedIn covers all three. The
    // outputs are written only on success, which a default StoreResult stands for. Used before
    // recording and again after it.
    const auto readSheet = [&](DayWork::Day *sheet, std::vector<DayWork::Account> *accounts) {
        const RecordSet list = store->ListCustomers();
        const RecordSet recorded = list.IsOpen() ? VisitBook::ListDay(*store, day) : RecordSet();
        const RecordSet movedIn = recorded.IsOpen() ? VisitBook::ListMovedTo(*store, day) : RecordSet();
        if (!movedIn.IsOpen())
            return FirstFailure({&list, &recorded, &movedIn});
        *accounts = DayWork::AccountsFrom(list);
        *sheet = DayWork::Sheet(day, *accounts, VisitBook::FromRecords(recorded), VisitBook::FromRecords(movedIn));
        return StoreResult();
    };
    DayWork::Day sheet;
    std::vector<DayWork::Account> accounts;
    if (const StoreResult read = readSheet(&sheet, &accounts); !read)
        return fail(err, read.Message());

    const bool recording = !r.done.isEmpty() || !r.skipped.isEmpty() || !r.moved.isEmpty();
    if (recording) {
        // Each account named once, and on the sheet.
        QHash<QString, VisitBook::Visit> told;
        // Gives the problem, or an empty string once the visit is stored. All three options share
        // told, so --done C-3 together with --skip C-3:Rain is refused too.
        const auto take = [&](const QString &id, const VisitBook::Visit &visit) -> QString {
            if (told.contains(id))
                return QStringLiteral("%1 is named more than once").arg(id);
            told.insert(id, visit);
            return QString();
        };
        for (const QString &id : r.done) {
            VisitBook::Visit v;
            v.outcome = VisitBook::Done;
            if (const QString p = take(id, v); !p.isEmpty())
                return fail(err, p + QStringLiteral("; nothing was recorded"));
        }
        for (const QString &s : r.skipped) {
            VisitBook::Visit v;
            v.outcome = VisitBook::Skipped;
            // Splits ACCOUNT:REASON:NOTES. From C-3:rain:gate locked at 7:30 the reason is rain
            // and the notes are "gate locked at 7:30", as the last part keeps its own colons. A
            // reason that matches a listed one takes the listed spelling; another stays as typed.
            const QString reason = s.section(QLatin1Char(':'), 1, 1).trimmed();
            // The reasons as the window lists them, in any case.
            v.reason = reason;
            for (const QString &known : DayWork::SkipReasons())
                if (known.compare(reason, Qt::CaseInsensitive) == 0)
                    v.reason = known;
            v.notes = s.section(QLatin1Char(':'), 2).trimmed();
            if (const QString p = take(s.section(QLatin1Char(':'), 0, 0).trimmed(), v); !p.isEmpty())
                return fail(err, p + QStringLiteral("; nothing was recorded"));
        }
        for (const QString &m : r.moved) {
            VisitBook::Visit v;
            v.outcome = VisitBook::Moved;
            v.movedTo = QDate::fromString(m.section(QLatin1Char(':'), 1), Qt::ISODate);
            if (const QString p = take(m.section(QLatin1Char(':'), 0, 0).trimmed(), v); !p.isEmpty())
                return fail(err, p + QStringLiteral("; nothing was recorded"));
        }
        // Copied whole so that the sheet's other fields, such as replacing, go along to RecordDay;
        // only the entries are rebuilt.
        DayWork::Day changed = sheet;
        changed.entries.clear();
        QStringList notOnSheet = told.keys();
        // An entry is updated if its account is named, kept if it is recorded already, and
        // otherwise left out. With C-3 recorded and C-5 and C-7 not, --done C-5 saves C-3 and C-5,
        // and C-7 stays unrecorded. One-off visits are not changed by naming their account, so an
        // account with nothing else on the sheet counts as not on it.
        for (DayWork::Entry e : sheet.entries) {
            const auto it = told.constFind(e.visit.lawnId);
            if (it != told.constEnd() && !e.visit.oneOff) {
                if (e.Billed())
                    return fail(err, QStringLiteral("the visit of %1 on %2 is billed already (%3); nothing was recorded")
                                         .arg(e.visit.lawnId, r.date, e.visit.invoiceId));
                // All four are overwritten, so a visit skipped earlier and now done loses its old
                // reason and notes. The rest of the entry, such as its employee, stays.
                e.visit.outcome = it->outcome;
                e.visit.reason = it->reason;
                e.visit.notes = it->notes;
                e.visit.movedTo = it->movedTo;
                notOnSheet.removeAll(e.visit.lawnId);
                changed.entries.push_back(e);
            } else if (e.recorded) {
                changed.entries.push_back(e);   // kept as recorded
            }
        }
        if (!notOnSheet.isEmpty()) {
            // The keys of a QHash come in no fixed order; sorting keeps the message the same from
            // run to run.
            notOnSheet.sort();
            return fail(err, QStringLiteral("%1 not on the sheet of %2; nothing was recorded")
                                 .arg(notOnSheet.join(QStringLiteral(", ")) + (notOnSheet.size() == 1 ? QStringLiteral(" is")
                                                                                                     : QStringLiteral(" are")),
                                      r.date));
        }
        QString problem;
        // A negative result means that no entry has a problem.
        if (DayWork::FirstProblem(changed, &problem) >= 0)
            return fail(err, problem.trimmed() + QStringLiteral(" Nothing was recorded."));
        if (const StoreResult recorded = VisitBook::RecordDay(*store, day, DayWork::ToSave(changed), changed.replacing); !recorded)
            return fail(err, QStringLiteral("nothing was recorded: %1").arg(recorded.Message()));
        out << "Recorded " << told.size() << (told.size() == 1 ? " visit" : " visits") << " of " << r.date << '\n';
        // The visits are saved by now, so a failure here must not say that nothing was recorded.
        if (const StoreResult read = readSheet(&sheet, &accounts); !read)
            return fail(err, read.Message());
    }

    if (sheet.entries.empty())
        out << "No accounts are due on " << r.date << ".\n";
    for (const DayWork::Entry &e : sheet.entries) {
        // The additions follow in a fixed order: an unrecorded one-off visit moved from 2027-06-15
        // with a charge of 40 reads "not recorded (from 2027-06-15) job 40.00".
        QString outcome = e.recorded ? DayWork::OutcomeText(e.visit) : QStringLiteral("not recorded");
        if (e.visit.movedFrom.isValid())
            outcome += QStringLiteral(" (from %1)").arg(e.visit.movedFrom.toString(Qt::ISODate));
        if (e.visit.oneOff)
            outcome += QStringLiteral(" job %1").arg(QString::number(e.visit.charge, 'f', 2));
        if (e.Billed())
            outcome += QStringLiteral(", billed on %1").arg(e.visit.invoiceId);
        out << r.date << '\t' << crewOf(e.visit) << '\t' << e.visit.lawnId << '\t' << e.customer << '\t' << outcome
            << '\n';
    }
    out.flush();
    return Done;
}

} // namespace Cli
