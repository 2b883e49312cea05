#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

// turfwise-cli visits: a day's sheet, and recording what was done on it.
namespace Cli {

struct VisitsRequest {
    QString date;            // yyyy-MM-dd
    QStringList done;        // C-1
    QStringList skipped;     // C-3:Rain, C-4:Other:gate locked
    QStringList moved;       // C-5:2027-06-16
};

// Why the request cannot be run as given (wrong usage); empty when it can.
QString VisitsUsageProblem(const VisitsRequest &request);

// Prints the day's sheet and, when visits are named, records them first. The exit status.
int RunVisits(const VisitsRequest &request, const QString &home, QTextStream &out, QTextStream &err);

} // namespace Cli
