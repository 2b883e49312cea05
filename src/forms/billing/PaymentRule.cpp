#include "forms/billing/PaymentRule.h"

#include "format/Format.h"

namespace PaymentRule {

Outcome Apply(double received, double pastDue, double balance)
{
    Outcome outcome;
    // Compare in whole cents, so that 0.1 + 0.2 received against 0.30 due counts as covered.
    const double r = Format::RoundToCents(received);
    const double p = Format::RoundToCents(pastDue);
    const double b = Format::RoundToCents(balance);
    outcome.pastDue = (p > 0 && p >= r) ? Format::RoundToCents(p - r) : 0.0;
    outcome.balance = Format::RoundToCents(b - r);
    return outcome;
}

} // namespace PaymentRule
