#pragma once

#include "app/conventions/DateRangeReportWindow.h"

// Payments Received: the payments received in a range of days, by day, with the totals by
// method.
class frmPaymentsReceived : public DateRangeReportWindow
{
    Q_OBJECT
public:
    frmPaymentsReceived();
};
