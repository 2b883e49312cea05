#include "reports/DataReport.h"
#include "reports/ReportLayouts.h"

#include <QRegularExpression>

namespace Reports {

// The statements of a billing run print exactly as the invoice statement does: each
// invoice is one detail taller than half a page, so every statement starts a page.
ReportLayout StatementsLayout()
{
    ReportLayout layout = InvoiceLayout();
    layout.name = QString::fromLatin1(SetupOf(ReportId::Statements).name);
    return layout;
}

bool InvoiceStatementRows(QSqlDatabase &db, const QString &parameter, ReportRecordSet &set, QString *error)
{
    // The one invoice's command, run once per identifier: each statement reads what the
    // invoice window's statement reads.
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    for (const QString &id : parameter.split(separators, Qt::SkipEmptyParts)) {
        if (!ReadCommandRows(db, SetupOf(ReportId::Invoice), id, set, error))
            return false;
    }
    // No identifier still gives the invoice's columns, so the layout finds its fields.
    return !set.columns.isEmpty() || ReadCommandRows(db, SetupOf(ReportId::Invoice), QString(), set, error);
}

} // namespace Reports
