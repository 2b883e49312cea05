#pragma once

#include "reports/ReportLayout.h"
#include "reports/Reports.h"

#include <QPageLayout>
#include <QString>

namespace Reports {

// What each report sets when it starts, and the command it is built from.
struct ReportSetup {
    ReportId id;
    const char *name;            // rptInvoice
    const char *command;         // cmdInvoice
    const char *captionSuffix;   // follows the application title in the caption
    int reportWidth;
    QPageLayout::Orientation orientation;
};

const ReportSetup &SetupOf(ReportId id);
// The report window's caption: "Turfwise  -  Invoice".
QString CaptionOf(ReportId id);
// The layout of a report, in twips.
ReportLayout LayoutOf(ReportId id);

// One function per family of layouts.
ReportLayout InvoiceLayout();
ReportLayout AccountsLayout();
ReportLayout ScheduleLayout();
ReportLayout EquipInventoryLayout();
ReportLayout ScheduleMaintLayout();
ReportLayout ProfileLayout();
ReportLayout EmployeeLayout();
ReportLayout EquipmentLayout();

} // namespace Reports
