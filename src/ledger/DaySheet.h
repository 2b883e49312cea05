#pragma once

#include <QString>
#include <QTime>

#include <optional>

// The order of a day's visits on an employee's sheet.
namespace Ledger {

// A start time as owners type it ("2:30 PM", "9am", "14:30", "8"); nullopt for a text
// that does not read as a time of day ("morning", "", "25:00").
std::optional<QTime> ReadStartTime(const QString &text);

// One visit, as the day's order sees it.
struct VisitKey {
    std::optional<QTime> time;         // ReadStartTime of the stored start time
    QString lawnId;                    // "C-12"
};

// Earlier start first; visits whose time does not read as a time after all the others;
// then account order (C-2 before C-10).
bool VisitBefore(const VisitKey &a, const VisitKey &b);

} // namespace Ledger
