/*
 * Supplies a date-range report window with its name, title, explanation and report; the window
 * itself comes from the base class, and the function passed last turns two days into the report's
 * parameter.
 */
#include "forms/employees/frmPayrollSummary.h"

#include "ledger/PaymentsReceived.h"

frmPayrollSummary::frmPayrollSummary()
    : DateRangeReportWindow(QStringLiteral("frmPayrollSummary"), QStringLiteral("Payroll Summary"),
                            QStringLiteral("Each employee's pay from the first day to the last: by the hour, the "
                                           "hours recorded; by the job, the visits done; by the week, the weeks "
                                           "with any work."),
                            ReportId::Payroll, [](const QDate &from, const QDate &to) {
                                return PaymentsReceived::RangeParameter({from, to});
                            })
{
}
