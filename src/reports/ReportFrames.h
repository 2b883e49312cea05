#pragma once

#include "reports/LayoutBuilder.h"
#include "reports/Reports.h"

#include <QString>
#include <QVector>

namespace Reports {

// Pieces shared by several layouts.

// An empty layout with the name, width and orientation of the report's set-up.
ReportLayout NewLayout(ReportId id);

// The report title centred across the top and the report's name centred below it.
void AddTitles(SectionBuilder &section, int reportWidth, const QString &reportName);

// The titles of a report over a range of days, and under them the range (the "Range"
// field) at the left and today's date at the right edge, right.
void AddRangeTitles(SectionBuilder &section, int reportWidth, int right, const QString &reportName);

// "Page n of m" as four controls side by side, starting at left.
void AddPageCountLine(SectionBuilder &section, int left, int top, const FontSpec &font);

// The page footer of the list reports: the page count line, "Turfwise" centred and the
// maker's web address at the right.
void AddListPageFooter(ReportLayout &layout, int rightEdge);

// The page header and footer of the datasheets.
void AddDatasheetFrame(ReportLayout &layout, const QString &sheetName, int footerHeight);

// A grid row: vertical rules at each edge from top, height long.
void AddColumnRules(SectionBuilder &section, const QString &prefix, const QVector<int> &edges, int top, int height);

// The business name line at the foot of a datasheet: a rule with the name centred under it.
void AddSignatureLine(SectionBuilder &section, int left, int top, int width, int nameTop, const FontSpec &font);

// The ruled lines across a datasheet: count lines from top, spacing apart.
void AddRuledLines(SectionBuilder &section, int left, int width, int top, int count, int spacing);

} // namespace Reports
