/*
 * Prints a tab-separated payroll for a range of days. PayrollUsageProblem checks the two days, and
 * RunPayroll parses the same texts without checking them again, so it must follow an empty answer.
 * Employees, hours and finished visits are read in turn, and Payroll::FromRecords works out the
 * lines and totals from them.
 */
#include "cli/PayrollCommand.h"

#include "ledger/Payroll.h"
#include "store/HoursBook.h"
#include "store/RecordStore.h"
#include "store/StoreLocation.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace Cli {

namespace {

// Text of any other length gives a null date, which callers see as not valid.
QDate dayOf(const QString &text)
{
    return text.size() == 10 ? QDate::fromString(text, Qt::ISODate) : QDate();
}

int fail(QTextStream &err, const QString &why)
{
    err << "turfwise-cli: " << why << '\n';
    err.flush();
    return 1;
}

QString money(double value)
{
    // Two decimals with a point in any locale and no grouping: 1234.5 prints as 1234.50.
    return QString::number(value, 'f', 2);
}

} // namespace

QString PayrollUsageProblem(const QString &from, const QString &to)
{
    if (!dayOf(from).isValid() || !dayOf(to).isValid())
        return QStringLiteral("payroll needs --from YYYY-MM-DD and --to YYYY-MM-DD");
    // Equal days pass, so a single day can be run.
    if (dayOf(to) < dayOf(from))
        return QStringLiteral("--to %1 is before --from %2").arg(to, from);
    return QString();
}

int RunPayroll(const QString &fromText, const QString &toText, const QString &home, QTextStream &out, QTextStream &err)
{
    const QDate from = dayOf(fromText), to = dayOf(toText);
    const StoreLocation where = StoreLocation::ForInstallFolder(home);
    if (!where.IsServer() && !QFileInfo(where.File()).isFile())
        return fail(err, QStringLiteral("no Turfwise database in %1 (lawn/turfwise.twd is missing)")
                             .arg(QDir::toNativeSeparators(home)));
    RecordStore::OpenError openError;
    const auto store = RecordStore::Open(where, &openError);
    if (!store)
        return fail(err, openError.description);
    const RecordSet employees = store->ListEmployees();
    // Each read runs only if the one before it opened, and a skipped read leaves a closed set.
    // Testing visits alone therefore covers all three, and FirstFailure gets them in reading
    // order.
    const RecordSet hours = employees.IsOpen() ? HoursBook::ListRange(*store, from, to) : RecordSet();
    const RecordSet visits = hours.IsOpen() ? HoursBook::ListVisitsDone(*store, from, to) : RecordSet();
    if (!visits.IsOpen())
        return fail(err, FirstFailure({&employees, &hours, &visits}).Message());
    const Payroll::Summary summary = Payroll::FromRecords(employees, hours, visits, from, to);
    out << "Payroll " << fromText << " to " << toText << '\n';
    for (const Payroll::Line &line : summary.lines)
        out << line.employee.empId << '\t' << line.employee.name << '\t' << line.employee.basis << '\t'
            << money(line.employee.rate) << '\t' << line.Units() << '\t' << money(line.pay) << '\n';
    out << "Total\t" << Payroll::HoursText(summary.minutes) << " hours, " << summary.visits
        << (summary.visits == 1 ? " visit" : " visits") << " done\t" << money(summary.total) << '\n';
    out.flush();
    return 0;
}

} // namespace Cli
