#pragma once

#include "app/conventions/DateRangeReportWindow.h"

// Payroll Summary: each employee's pay for a range of days.
class frmPayrollSummary : public DateRangeReportWindow
{
    Q_OBJECT
public:
    frmPayrollSummary();
};
