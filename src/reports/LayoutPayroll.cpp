/*
 * Works out the payroll rows for a range of days and lays them out with one line per employee.
 * PayrollRows parses the range, reads employees, hours and finished visits through ReadAll, hands
 * the three record sets to Payroll::FromRecords and turns the resulting lines into rows.
 * PayrollLayout prints those rows by field name, with places and formats from kColumns, so the
 * names there and in set.columns must agree.
 */
#include "reports/ComputedRows.h"
#include "reports/DataReport.h"
#include "reports/ReportFrames.h"
#include "reports/ReportLayouts.h"

#include "InstallSettings.h"
#include "ledger/Payroll.h"
#include "ledger/PaymentsReceived.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace Reports {

namespace {

using namespace ComputedRows;

const char *const kAmount = "#,##0.00";
const int kRight = 11031;

struct Column {
    const char *heading;
    const char *field;
    int left;
    int width;
    Qt::Alignment alignment;
    // Null for the text columns, which then print without a format; a column totalled in the
    // footer needs one.
    const char *format;
};
// Each column starts where the one before ends, as 5112 + 1008 = 6120 for Hours and Visits Done,
// and Pay takes what is left up to kRight: 11031 - 9144 = 1887. Widening one means shifting those
// after it.
const Column kColumns[] = {
    {"Emp ID", "EmpID", 144, 792, Qt::AlignLeft, nullptr},
    {"Employee", "Employee", 936, 2448, Qt::AlignLeft, nullptr},
    {"Basis", "PayType", 3384, 720, Qt::AlignLeft, nullptr},
    {"Rate", "PayRate", 4104, 1008, Qt::AlignRight, kAmount},
    {"Hours", "Hours", 5112, 1008, Qt::AlignRight, "0.00"},
    {"Visits Done", "Visits", 6120, 1440, Qt::AlignRight, "0"},
    {"Weeks Worked", "Weeks", 7560, 1584, Qt::AlignRight, "0"},
    {"Pay", "Pay", 9144, kRight - 9144, Qt::AlignRight, kAmount},
};

// Reads a query of one bound range into a record set of its columns.
bool ReadAll(QSqlDatabase &db, const QString &sql, const QVariantList &values, RecordSet *rows, QString *error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return QueryFailed(query, error);
    // Values are bound by position, so their order must be that of the question marks in sql; a
    // query without any takes an empty list.
    for (const QVariant &v : values)
        query.addBindValue(v);
    if (!query.exec())
        return QueryFailed(query, error);
    QStringList columns;
    // The names come from the result itself, so the columns named in each SELECT are the names the
    // record set carries.
    for (int i = 0; i < query.record().count(); ++i)
        columns << query.record().fieldName(i);
    QVector<QVector<QVariant>> list;
    while (query.next()) {
        QVector<QVariant> row;
        for (int i = 0; i < columns.size(); ++i)
            row << query.value(i);
        list << row;
    }
    // next() returns false both at the end of the rows and on an error, so this check keeps a
    // broken read from passing as a short but complete list. The caller's rows are assigned only
    // after it.
    if (query.lastError().isValid())
        return QueryFailed(query, error);
    *rows = RecordSet(columns, list);
    return true;
}

} // namespace

// Each employee's pay for a range of days (the parameter, PaymentsReceived::ReadRange) by
// the basis of pay kept with the employee, worked out by Payroll::Make.
bool PayrollRows(QSqlDatabase &db, const QString &parameter, ReportRecordSet &set, QString *error)
{
    const auto range = PaymentsReceived::ReadRange(parameter);
    if (!range) {
        if (error)
            *error = QStringLiteral("'%1' is not a range of days (YYYY-MM-DD..YYYY-MM-DD)").arg(parameter);
        return false;
    }
    // One pair serves both dated queries, whose conditions take in the first and the last day.
    const QVariantList days = {range->from.toString(Qt::ISODate), range->to.toString(Qt::ISODate)};
    RecordSet employees, hours, visits;
    // The chain stops at the first query that fails, and set has not been touched by then.
    // Employees are read without a date condition, so the range does not narrow that list.
    if (!ReadAll(db, QStringLiteral("SELECT EmpID, FullName, PayType, PayRate FROM tblEmployees ORDER BY FullName, EmpID"),
                 {}, &employees, error)
        || !ReadAll(db, QStringLiteral("SELECT EmpID, WorkDate, Minutes FROM twHours WHERE WorkDate >= ? AND WorkDate <= ?"),
                    days, &hours, error)
        || !ReadAll(db, QStringLiteral("SELECT Employee, VisitDate FROM twVisits WHERE Outcome = 'Done' "
                                       "AND VisitDate >= ? AND VisitDate <= ?"),
                    days, &visits, error))
        return false;
    const Payroll::Summary summary = Payroll::FromRecords(employees, hours, visits, range->from, range->to);
    set.columns = {QStringLiteral("EmpID"), QStringLiteral("Employee"), QStringLiteral("PayType"), QStringLiteral("PayRate"),
                   QStringLiteral("Hours"), QStringLiteral("Visits"), QStringLiteral("Weeks"), QStringLiteral("Pay")};
    // Values go in by position and must follow the order of set.columns. Dividing by 60.0 keeps
    // part hours: 450 minutes become 7.5, printed as 7.50.
    for (const Payroll::Line &line : summary.lines)
        set.rows.Append({line.employee.empId, line.employee.name, line.employee.basis, line.employee.rate,
                         line.minutes / 60.0, line.visits, line.weeks, line.pay});
    set.summary.insert(QStringLiteral("Range"), PaymentsReceived::RangeText(*range));
    return true;
}

// One line for each employee: the basis and rate, the hours, visits and weeks worked, and
// the pay; the totals at the end.
ReportLayout PayrollLayout()
{
    ReportLayout layout = NewLayout(ReportId::Payroll);
    SectionBuilder header(layout, SectionKind::PageHeader, 1800);
    AddRangeTitles(header, layout.reportWidth, kRight, QStringLiteral("Payroll  Summary"));
    header.HLine(QStringLiteral("linHeadingsTop"), 144, 1368, kRight - 144);
    for (const Column &c : kColumns)
        header.Label(QStringLiteral("lbl") + QLatin1String(c.field), QLatin1String(c.heading), c.left, 1440, c.width,
                     Font(9), c.alignment);
    header.HLine(QStringLiteral("linHeadingsBottom"), 144, 1728, kRight - 144);

    SectionBuilder detail(layout, SectionKind::Detail, 300);
    for (const Column &c : kColumns)
        detail.TextBox(QStringLiteral("txt") + QLatin1String(c.field), QLatin1String(c.field), c.left, 48, c.width,
                       Font(8.25, false), c.alignment, c.format ? QString::fromLatin1(c.format) : QString());

    const FontSpec totals = Font(9.75);
    SectionBuilder footer(layout, SectionKind::ReportFooter, 600);
    footer.HLine(QStringLiteral("linTotals"), 144, 72, kRight - 144);
    footer.Label(QStringLiteral("lblTotal"), QStringLiteral("Total"), 144, 216, 2736, totals);
    // Only these three are summed; Rate and Weeks get no total. The inner loop finds the field's
    // column to reuse its place, width and format, so the Hours total stands at 5112 with "0.00".
    // A name absent from kColumns would print no total and raise no error.
    for (const char *field : {"Hours", "Visits", "Pay"}) {
        for (const Column &c : kColumns)
            if (qstrcmp(c.field, field) == 0)
                footer.Function(QStringLiteral("txtTotal") + QLatin1String(field), FunctionKind::Sum, QLatin1String(field),
                                c.left, 216, c.width, totals, Qt::AlignRight, QString::fromLatin1(c.format));
    }
    // The portrait footer: the page count, the product centred and the maker's web address
    // at the right.
    const FontSpec values = Font(8.25, false);
    SectionBuilder pageFooter(layout, SectionKind::PageFooter, 435);
    AddPageCountLine(pageFooter, 144, 144, values);
    // Starting 1248, half of the box's 2496, left of the middle keeps the name centred whatever
    // the report's width.
    pageFooter.Label(QStringLiteral("lblProduct"), QStringLiteral("Turfwise"), layout.reportWidth / 2 - 1248, 144, 2496,
                     values, Qt::AlignHCenter);
    pageFooter.Label(QStringLiteral("lblWebAddress"), QString::fromUtf8(InstallSettings::WebAddress), 7056, 144,
                     kRight - 7056, values, Qt::AlignRight);
    return layout;
}

} // namespace Reports
