#pragma once

#include "ledger/Aging.h"

#include <QDate>
#include <QString>

#include <optional>
#include <vector>

namespace Ledger {

// Which accounts get a statement at month end: those that owe on a day, optionally only
// those owing more than an amount, or with some of it past due more than a number of days.
struct BalanceChoice {
    QDate asOf;
    double minimum = 0;      // owing more than this; 0: any amount owed
    int overDays = -1;       // past due more than this many days; -1: not asked
    bool operator==(const BalanceChoice &) const = default;
};

// The choice as one report parameter ("2027-02-01", "2027-02-01 min=50 over=30") and back;
// nullopt for a text that is not one.
QString BalanceParameter(const BalanceChoice &choice);
std::optional<BalanceChoice> ReadBalanceParameter(const QString &parameter);

// Whether an account with this balance and these invoices gets a statement. What the
// invoices still owe is split as the aging splits it; what no invoice explains counts as
// past due longer than any number of days, as aging puts it in Over 90.
bool WantsStatement(double balance, const std::vector<AgingInvoice> &invoices, int termsDays,
                    const BalanceChoice &choice);

// The day an invoice is due: its date plus the Late Terms.
inline QDate DueDate(const QDate &invoiceDate, int termsDays)
{
    return invoiceDate.isValid() ? invoiceDate.addDays(termsDays) : QDate();
}

} // namespace Ledger
