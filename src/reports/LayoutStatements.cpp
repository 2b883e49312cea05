#include "reports/DataReport.h"
#include "reports/ReportLayouts.h"

#include <QDate>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace Reports {

// The statements of a billing run print exactly as the invoice statement does: each
// invoice is one detail taller than half a page, so every statement starts a page.
ReportLayout StatementsLayout()
{
    ReportLayout layout = InvoiceLayout();
    layout.name = QString::fromLatin1(SetupOf(ReportId::Statements).name);
    return layout;
}

namespace {

// Every invoice of a date, in the order of their numbers: the statements of a billing run
// without a list of its identifiers.
bool InvoicesOfDate(QSqlDatabase &db, const QDate &day, QStringList *ids, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // ISO dates compare as texts; a stored time after the date still falls in the day.
    q.prepare(QStringLiteral("SELECT InvoiceID FROM tblInvoice WHERE InvoiceDate >= ? AND InvoiceDate < ? "
                             "ORDER BY length(InvoiceID), InvoiceID"));
    q.addBindValue(day.toString(Qt::ISODate));
    q.addBindValue(day.addDays(1).toString(Qt::ISODate));
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    while (q.next())
        *ids << q.value(0).toString();
    return true;
}

} // namespace

bool InvoiceStatementRows(QSqlDatabase &db, const QString &parameter, ReportRecordSet &set, QString *error)
{
    // The parameter lists invoices, or is one date (yyyy-MM-dd) meaning all its invoices.
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    QStringList ids;
    const QDate day = QDate::fromString(parameter.trimmed(), Qt::ISODate);
    if (day.isValid() && parameter.trimmed().size() == 10) {
        if (!InvoicesOfDate(db, day, &ids, error))
            return false;
    } else {
        ids = parameter.split(separators, Qt::SkipEmptyParts);
    }
    // The one invoice's command, run once per identifier: each statement reads what the
    // invoice window's statement reads.
    for (const QString &id : ids) {
        if (!ReadCommandRows(db, SetupOf(ReportId::Invoice), id, set, error))
            return false;
    }
    // No identifier still gives the invoice's columns, so the layout finds its fields.
    return !set.columns.isEmpty() || ReadCommandRows(db, SetupOf(ReportId::Invoice), QString(), set, error);
}

} // namespace Reports
