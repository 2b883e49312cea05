#pragma once

#include "reports/DataReport.h"
#include "reports/ReportDocument.h"
#include "reports/ReportPaginator.h"
#include "reports/Reports.h"

#include <QString>

#include <memory>
#include <optional>

namespace Reports {

// The environment in force (SetEnvironment), with its defaults filled in.
const Environment &CurrentEnvironment();

// The program's one report data source, created on first use.
DataReport &dataReport();

// The title, today's date and the locale a report is laid out with now.
RenderContext ContextFor(ReportId id);

// A report over rows already fetched (null: no rows), on the locale's paper, ready to be
// laid out a page at a time.
PagedReport PageReport(ReportId id, std::shared_ptr<const ReportRecordSet> rows);

// Lays out a whole report from rows already fetched (nullptr: no rows).
ReportDocument LayOutReport(ReportId id, const ReportRecordSet *rows);

// Runs the report's command on a connection of its own and lays the report out: the
// document a preview would show, without a window. nullopt with *error when the
// command could not run.
std::optional<ReportDocument> BuildReport(ReportId id, const QString &parameter = QString(),
                                          QString *error = nullptr);

// Runs the report's command on a connection of its own and writes the report to a PDF
// file, a page at a time, as Save as PDF does. False with *error when the command could
// not run or the file could not be written.
bool ExportPdf(ReportId id, const QString &parameter, const QString &file, QString *error = nullptr);

} // namespace Reports
