#include "reports/DataReport.h"
#include "reports/ReportLayouts.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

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
    // The invoice command's columns, under the names its layout reads them by.
    static const QStringList columns = {
        QStringLiteral("Company"), QStringLiteral("tblInvoice.Address"), QStringLiteral("tblInvoice.City"),
        QStringLiteral("tblInvoice.State"), QStringLiteral("tblInvoice.Zip"), QStringLiteral("InvoiceID"),
        QStringLiteral("LawnID"), QStringLiteral("CurrentCharge"), QStringLiteral("Notes"),
        QStringLiteral("InvoiceAmount"), QStringLiteral("PastDueAmount"), QStringLiteral("InvoiceDate"),
        QStringLiteral("Terms"), QStringLiteral("Business"), QStringLiteral("tblConfig.Address"),
        QStringLiteral("tblConfig.City"), QStringLiteral("tblConfig.State"), QStringLiteral("tblConfig.Zip"),
        QStringLiteral("Phone"), QStringLiteral("CompanyAddress")};
    const int dateColumn = int(columns.indexOf(QStringLiteral("InvoiceDate")));
    const auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };

    set.columns = columns;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // The one invoice's query, run once per identifier: the statement reads what the
    // invoice window's statement reads.
    if (!query.prepare(QString::fromLatin1(SetupOf(ReportId::Invoice).query)))
        return fail(query.lastError().text());
    static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
    const QStringList ids = parameter.split(separators, Qt::SkipEmptyParts);
    QVector<QVariant> row(columns.size());
    for (const QString &id : ids) {
        query.bindValue(0, id);
        if (!query.exec())
            return fail(query.lastError().text());
        if (query.record().count() != columns.size())
            return fail(QStringLiteral("the invoice command gives %1 columns, not %2")
                            .arg(query.record().count())
                            .arg(columns.size()));
        while (query.next()) {
            for (int i = 0; i < columns.size(); ++i)
                row[i] = query.value(i);
            const QString date = row[dateColumn].toString();
            if (!row[dateColumn].isNull()) {
                const QDate d = QDate::fromString(date.left(10), Qt::ISODate);
                if (d.isValid())
                    row[dateColumn] = d;
            }
            set.rows.Append(row);
        }
        if (query.lastError().isValid())
            return fail(query.lastError().text());
        query.finish();
    }
    return true;
}

} // namespace Reports
