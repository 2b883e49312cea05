#include "reports/ComputedRows.h"
#include "reports/DataReport.h"
#include "reports/ReportFrames.h"
#include "reports/ReportLayouts.h"

#include "ledger/PaymentsReceived.h"
#include "InstallSettings.h"
#include "store/PaymentEntry.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace Reports {

namespace {

using namespace ComputedRows;

const char *const kAmount = "#,##0.00";
const int kRight = 11031;

// The column that carries a payment's amount under its method only, so that the engine's
// sums give the totals by method: "Check" -> "ByCheck", "Bank Transfer" -> "ByBankTransfer".
QString MethodColumn(const QString &method)
{
    return QStringLiteral("By") + QString(method).remove(QLatin1Char(' '));
}

// A payment with no method (recorded before methods were kept) counts with "Other".
QString TotalledAs(const QString &method)
{
    return PaymentEntry::Methods().contains(method) ? method : PaymentEntry::Methods().last();
}

// The columns of both payment reports: the group's day first, then what the detail shows,
// then the amount once more under each method.
QStringList PaymentColumns()
{
    QStringList columns = {QStringLiteral("Date Received"), QStringLiteral("LawnID"), QStringLiteral("Customer"),
                           QStringLiteral("Method"), QStringLiteral("Reference"), QStringLiteral("AmountReceived"),
                           QStringLiteral("Memo")};
    for (const QString &method : PaymentEntry::Methods())
        columns << MethodColumn(method);
    return columns;
}

// Reads the payments of a query whose columns are ReceivedDate, LawnID, Customer, Method,
// Reference, AmountReceived, Memo, in its order.
bool ReadPayments(QSqlQuery &query, ReportRecordSet &set, QString *error)
{
    set.columns = PaymentColumns();
    while (query.next()) {
        const QString method = query.value(3).toString();
        const double amount = query.value(5).toDouble();
        const QDate day = StoredDate(query.value(0));
        QVector<QVariant> row = {day.isValid() ? QVariant(day) : QVariant(), query.value(1).toString(),
                                 query.value(2).toString().trimmed(), method, query.value(4).toString(), amount,
                                 query.value(6).toString()};
        for (const QString &each : PaymentEntry::Methods())
            row << (TotalledAs(method) == each ? QVariant(amount) : QVariant());
        set.rows.Append(row);
    }
    return !query.lastError().isValid() || QueryFailed(query, error);
}

// The customer as the lists name an account: its company, else its contact.
const char *const kCustomer =
    "CASE WHEN COALESCE(m.Company, '') <> '' THEN m.Company "
    "ELSE TRIM(COALESCE(m.FName, '') || ' ' || COALESCE(m.LName, '')) END";

// The totals by method across the width: each method's name over its sum.
void AddMethodTotals(SectionBuilder &section, const QString &prefix, int top, const FontSpec &font)
{
    const QStringList methods = PaymentEntry::Methods();
    const int step = (kRight - 144) / int(methods.size());
    for (int i = 0; i < methods.size(); ++i) {
        const QString column = MethodColumn(methods.at(i));
        const int left = 144 + i * step;
        section.Label(QStringLiteral("lbl%1%2").arg(prefix, column), methods.at(i), left, top, step - 144, font,
                      Qt::AlignRight);
        section.Function(QStringLiteral("txt%1%2").arg(prefix, column), FunctionKind::Sum, column, left,
                         top + TextHeight(font), step - 144, font, Qt::AlignRight, QString::fromLatin1(kAmount));
    }
}

// The grid both reports print a payment on: account, customer, method, reference, amount.
struct Column {
    const char *heading;
    const char *field;
    int left;
    int width;
    Qt::Alignment alignment;
};
const Column kColumns[] = {
    {"Account", "LawnID", 144, 1080, Qt::AlignLeft},
    {"Customer", "Customer", 1296, 3600, Qt::AlignLeft},
    {"Method", "Method", 4968, 1440, Qt::AlignLeft},
    {"Reference", "Reference", 6480, 2304, Qt::AlignLeft},
    {"Amount", "AmountReceived", 8856, kRight - 8856, Qt::AlignRight},
};

void AddHeadings(SectionBuilder &section, int top)
{
    section.HLine(QStringLiteral("linHeadingsTop"), 144, top, kRight - 144);
    for (const Column &c : kColumns)
        section.Label(QStringLiteral("lbl") + QLatin1String(c.field), QLatin1String(c.heading), c.left, top + 72,
                      c.width, Font(9), c.alignment);
    section.HLine(QStringLiteral("linHeadingsBottom"), 144, top + 360, kRight - 144);
}

void AddDetail(ReportLayout &layout)
{
    SectionBuilder detail(layout, SectionKind::Detail, 300);
    const FontSpec values = Font(8.25, false);
    for (const Column &c : kColumns)
        detail.TextBox(QStringLiteral("txt") + QLatin1String(c.field), QLatin1String(c.field), c.left, 48, c.width,
                       values, c.alignment, qstrcmp(c.field, "AmountReceived") == 0 ? QString::fromLatin1(kAmount) : QString());
}

// The count and total of a day or of the whole report, and its totals by method.
void AddTotals(SectionBuilder &section, const QString &prefix, const QString &caption, int top, const FontSpec &font)
{
    section.Label(QStringLiteral("lbl%1Caption").arg(prefix), caption, 144, top, 4680, font);
    section.Label(QStringLiteral("lbl%1Count").arg(prefix), QStringLiteral("Payments"), 4968, top, 1440, font,
                  Qt::AlignRight);
    section.Function(QStringLiteral("txt%1Count").arg(prefix), FunctionKind::Count, QString(), 6480, top, 720, font,
                     Qt::AlignLeft | Qt::AlignHCenter, QStringLiteral("0"));
    section.Function(QStringLiteral("txt%1Total").arg(prefix), FunctionKind::Sum, QStringLiteral("AmountReceived"),
                     8856, top, kRight - 8856, font, Qt::AlignRight, QString::fromLatin1(kAmount));
    AddMethodTotals(section, prefix, top + TextHeight(font) + 72, Font(8.25, false));
}

// The footer of the portrait reports: the page count, the product centred and the maker's
// whole web address at the right.
void AddPortraitPageFooter(ReportLayout &layout)
{
    const FontSpec values = Font(8.25, false);
    SectionBuilder pageFooter(layout, SectionKind::PageFooter, 435);
    AddPageCountLine(pageFooter, 144, 144, values);
    pageFooter.Label(QStringLiteral("lblProduct"), QStringLiteral("Turfwise"), layout.reportWidth / 2 - 1248, 144, 2496,
                     values, Qt::AlignHCenter);
    pageFooter.Label(QStringLiteral("lblWebAddress"), QString::fromUtf8(InstallSettings::WebAddress), 7056, 144,
                     kRight - 7056, values, Qt::AlignRight);
}

} // namespace

// The payments received in a range of days (the parameter, PaymentsReceived::ReadRange),
// by the day received, in the order they were recorded; voided payments left out.
bool PaymentsReceivedRows(QSqlDatabase &db, const QString &parameter, ReportRecordSet &set, QString *error)
{
    const auto range = PaymentsReceived::ReadRange(parameter);
    if (!range) {
        if (error)
            *error = QStringLiteral("'%1' is not a range of days (YYYY-MM-DD..YYYY-MM-DD)").arg(parameter);
        return false;
    }
    QSqlQuery query(db);
    query.setForwardOnly(true);
    const QString sql = QStringLiteral("SELECT p.ReceivedDate, p.LawnID, %1, p.Method, p.Reference, p.AmountReceived, "
                                       "p.Memo FROM twPayments p LEFT JOIN tblMain m ON m.LawnID = p.LawnID "
                                       "WHERE p.VoidDate IS NULL AND p.ReceivedDate >= ? AND p.ReceivedDate < ? "
                                       "ORDER BY p.ReceivedDate, p.PaymentID")
                            .arg(QLatin1String(kCustomer));
    if (!query.prepare(sql))
        return QueryFailed(query, error);
    // The last day whole, whatever a stored date carries after it.
    query.addBindValue(range->from.toString(Qt::ISODate));
    query.addBindValue(range->to.addDays(1).toString(Qt::ISODate));
    if (!query.exec())
        return QueryFailed(query, error);
    if (!ReadPayments(query, set, error))
        return false;
    set.summary.insert(QStringLiteral("Range"), PaymentsReceived::RangeText(*range));
    return true;
}

// The payments of one deposit (the parameter, its number), in the order entered.
bool DepositSlipRows(QSqlDatabase &db, const QString &parameter, ReportRecordSet &set, QString *error)
{
    bool number = false;
    const qlonglong deposit = parameter.trimmed().toLongLong(&number);
    if (!number || deposit <= 0) {
        if (error)
            *error = QStringLiteral("'%1' is not a deposit number").arg(parameter);
        return false;
    }
    // The deposit's date: the day its payments were received when they share one (a deposit
    // typed in the window), else the day it was recorded (a bank's file of several days).
    QSqlQuery day(db);
    day.setForwardOnly(true);
    if (!day.prepare(QStringLiteral("SELECT min(ReceivedDate), max(ReceivedDate), min(PaymentDate) FROM twPayments "
                                    "WHERE DepositID = ?")))
        return QueryFailed(day, error);
    day.addBindValue(deposit);
    if (!day.exec())
        return QueryFailed(day, error);
    QDate entered;
    if (day.next()) {
        const QDate first = StoredDate(day.value(0));
        entered = first.isValid() && first == StoredDate(day.value(1)) ? first : StoredDate(day.value(2));
    }
    day.finish();

    QSqlQuery query(db);
    query.setForwardOnly(true);
    const QString sql = QStringLiteral("SELECT p.ReceivedDate, p.LawnID, %1, p.Method, p.Reference, p.AmountReceived, "
                                       "p.Memo FROM twPayments p LEFT JOIN tblMain m ON m.LawnID = p.LawnID "
                                       "WHERE p.DepositID = ? ORDER BY p.PaymentID")
                            .arg(QLatin1String(kCustomer));
    if (!query.prepare(sql))
        return QueryFailed(query, error);
    query.addBindValue(deposit);
    if (!query.exec() || !ReadPayments(query, set, error))
        return query.lastError().isValid() ? QueryFailed(query, error) : false;
    if (set.RowCount() == 0) {
        if (error)
            *error = QStringLiteral("There is no deposit %1.").arg(deposit);
        return false;
    }
    set.summary.insert(QStringLiteral("DepositID"), QStringLiteral("Deposit %1").arg(deposit));
    set.summary.insert(QStringLiteral("DepositDate"), entered);
    return true;
}

// The payments of a range of days: a heading for each day, its payments, and the day's
// count, total and totals by method; the same for the whole range at the end.
ReportLayout PaymentsReceivedLayout()
{
    ReportLayout layout = NewLayout(ReportId::PaymentsReceived);
    const FontSpec bold = Font(8.25);
    SectionBuilder header(layout, SectionKind::PageHeader, 1296);
    AddRangeTitles(header, layout.reportWidth, kRight, QStringLiteral("Payments  Received"));

    SectionBuilder group(layout, SectionKind::GroupHeader, 840);
    group.TextBox(QStringLiteral("txtDateReceived"), QStringLiteral("Date Received"), 144, 72, 8640, Font(11.25),
                  Qt::AlignLeft, QStringLiteral("dddd, MMMM d, yyyy"));
    AddHeadings(group, 432);
    AddDetail(layout);

    SectionBuilder dayTotals(layout, SectionKind::GroupFooter, 900);
    AddTotals(dayTotals, QStringLiteral("Day"), QStringLiteral("Total for the day"), 72, bold);

    SectionBuilder footer(layout, SectionKind::ReportFooter, 1080);
    footer.HLine(QStringLiteral("linTotals"), 144, 72, kRight - 144);
    AddTotals(footer, QStringLiteral("All"), QStringLiteral("Total received"), 216, Font(9.75));

    AddPortraitPageFooter(layout);
    return layout;
}

// The slip that goes to the bank with a deposit: its number and day, each payment, and the
// count, total and totals by method.
ReportLayout DepositSlipLayout()
{
    ReportLayout layout = NewLayout(ReportId::DepositSlip);
    const FontSpec bold = Font(8.25);
    SectionBuilder header(layout, SectionKind::PageHeader, 1800);
    AddTitles(header, layout.reportWidth, QStringLiteral("Deposit  Slip"));
    header.TextBox(QStringLiteral("txtDepositID"), QStringLiteral("DepositID"), 144, 1008, 4320, Font(11.25));
    header.TextBox(QStringLiteral("txtDepositDate"), QStringLiteral("DepositDate"), kRight - 4320, 1008, 4320,
                   Font(11.25), Qt::AlignRight, QStringLiteral("MM/dd/yyyy"));
    AddHeadings(header, 1404);
    AddDetail(layout);

    SectionBuilder footer(layout, SectionKind::ReportFooter, 1080);
    footer.HLine(QStringLiteral("linTotals"), 144, 72, kRight - 144);
    AddTotals(footer, QStringLiteral("All"), QStringLiteral("Total of the deposit"), 216, Font(9.75));

    AddPortraitPageFooter(layout);
    return layout;
}

} // namespace Reports
