#pragma once

#include "reports/DataReport.h"
#include "reports/ReportDocument.h"
#include "reports/ReportLayout.h"

#include <QDate>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

namespace Reports {

// The paper a report is laid out on: the locale's (Letter where US measures are used,
// A4 elsewhere), in the report's orientation; the report is centred across it.
struct PageSetup {
    QPageSize pageSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    int marginTop = 720;
    int marginBottom = 720;

    static PageSetup ForLocale(QPageLayout::Orientation orientation, const QLocale &locale = QLocale());
    QSize PageTwips() const;
};

// What the placeholders and formats need besides the rows.
struct RenderContext {
    QString title;                     // the report title: the business name
    QDate today;
    QLocale locale;
    QString caption;                   // the window caption, kept with the document
};

// Lays the rows out into pages: report header, then on every page the page header and
// footer, group header and footer around each group, one detail per row (never split
// across pages), and the report footer; "Page n of m" is filled once the page count is
// known. rows may be nullptr (nothing to print but the frame).
ReportDocument Paginate(const ReportLayout &layout, const ReportRecordSet *rows,
                        const RenderContext &context, const PageSetup &setup);

} // namespace Reports
