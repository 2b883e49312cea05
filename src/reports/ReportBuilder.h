#pragma once

#include "reports/DataReport.h"
#include "reports/ReportDocument.h"
#include "reports/ReportPaginator.h"
#include "reports/Reports.h"

#include <QString>

#include <optional>

namespace Reports {

// The environment in force (SetEnvironment), with its defaults filled in.
const Environment &CurrentEnvironment();

// The program's one report data source, created on first use.
DataReport &dataReport();

// The title, today's date and the locale a report is laid out with now.
RenderContext ContextFor(ReportId id);

// Lays out a report from rows already fetched (nullptr: no rows), on the locale's paper.
ReportDocument LayOutReport(ReportId id, const ReportRecordSet *rows);

// Runs the report's command on a connection of its own and lays the report out: the
// document a preview would show, without a window. nullopt with *error when the
// command could not run.
std::optional<ReportDocument> BuildReport(ReportId id, const QString &parameter = QString(),
                                          QString *error = nullptr);

} // namespace Reports
