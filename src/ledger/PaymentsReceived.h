#pragma once

#include <QDate>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

// Payments taken together: the days a report of them covers, and their totals by how they
// were paid. Pure: the deposit window, the reports and the command line share them.
namespace PaymentsReceived {

struct Range {
    QDate from;
    QDate to;
};

// A range as a report's parameter: "2027-02-01..2027-02-28", or one day "2027-02-01".
// nullopt for anything else, or a range that ends before it starts.
std::optional<Range> ReadRange(const QString &parameter);
QString RangeParameter(const Range &range);
// "From 02/01/2027 to 02/28/2027", or the one day.
QString RangeText(const Range &range);

struct MethodTotal {
    QString method;   // empty: payments from before methods were kept
    int count = 0;
    double amount = 0;
};

// Each payment's method and amount, totalled per method in the order of
// PaymentEntry::Methods (a method without payments left out), payments without a method
// last. Amounts in whole cents.
std::vector<MethodTotal> TotalsByMethod(const std::vector<std::pair<QString, double>> &payments);

// "12 payments, 1,234.00 (Check 10: 1,000.00; Cash 2: 234.00)"
QString TotalsText(const std::vector<MethodTotal> &totals);

} // namespace PaymentsReceived
