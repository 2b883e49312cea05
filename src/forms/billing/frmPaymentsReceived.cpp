/*
 * Sets up the shared date range window for one report: the base class gets the names, the
 * explanation, the report and a function that turns the two chosen days into the report's
 * parameter.
 */
#include "forms/billing/frmPaymentsReceived.h"

#include "ledger/PaymentsReceived.h"

frmPaymentsReceived::frmPaymentsReceived()
    : DateRangeReportWindow(QStringLiteral("frmPaymentsReceived"), QStringLiteral("Payments Received"),
                            QStringLiteral("The payments received from the first day to the last, by the day they "
                                           "came in, with the totals by how they were paid."),
                            ReportId::PaymentsReceived, [](const QDate &from, const QDate &to) {
                                return PaymentsReceived::RangeParameter({from, to});
                            })
{
}
