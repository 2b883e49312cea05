/*
 * Works out an account's new past-due amount and balance after a payment, an invoice, a deleted
 * invoice or a voided payment. Amounts are rounded to cents before they are compared or
 * subtracted, and results are rounded again, because the arithmetic itself can leave binary
 * fractions.
 */
#include "store/PaymentRule.h"

#include "format/Format.h"

#include <algorithm>

namespace PaymentRule {

Outcome Apply(double received, double pastDue, double balance)
{
    Outcome outcome;
    // Compare in whole cents, so that 0.1 + 0.2 received against 0.30 due counts as covered.
    const double r = Format::RoundToCents(received);
    const double p = Format::RoundToCents(pastDue);
    const double b = Format::RoundToCents(balance);
    // With 20 received, 50 past due becomes 30; with 50 received, 30 past due becomes 0 and a
    // balance of 30 becomes -20.
    outcome.pastDue = (p > 0 && p >= r) ? Format::RoundToCents(p - r) : 0.0;
    outcome.balance = Format::RoundToCents(b - r);
    return outcome;
}

double InvoicePastDue(double balance)
{
    return Format::RoundToCents(balance);
}

double InvoiceAmount(double charge, double pastDue)
{
    return Format::RoundToCents(charge + pastDue);
}

Outcome Invoice(double invoiceAmount, double balanceSeen, double balanceNow)
{
    Outcome outcome;
    // An invoice of 140 made when the balance was 100, with 30 paid since, gives 70 - 100 = -30
    // and a new balance of 110.
    const double moved = Format::RoundToCents(balanceNow) - Format::RoundToCents(balanceSeen);
    outcome.balance = Format::RoundToCents(Format::RoundToCents(invoiceAmount) + moved);
    outcome.pastDue = std::max(0.0, outcome.balance);
    return outcome;
}

Outcome InvoiceDeleted(double currentCharge, double pastDue, double balance)
{
    Outcome outcome;
    const double charge = Format::RoundToCents(currentCharge);
    outcome.balance = Format::RoundToCents(Format::RoundToCents(balance) - charge);
    outcome.pastDue = std::max(0.0, Format::RoundToCents(Format::RoundToCents(pastDue) - charge));
    return outcome;
}

Outcome Voided(double received, double pastDue, double balance)
{
    Outcome outcome;
    const double r = Format::RoundToCents(received);
    outcome.balance = Format::RoundToCents(Format::RoundToCents(balance) + r);
    const double back = Format::RoundToCents(Format::RoundToCents(pastDue) + r);
    // Voiding 50 on a past due of 0 and a balance of -20 gives a balance of 30; the 50 that would
    // come back is held to 30.
    outcome.pastDue = std::max(0.0, std::min(back, outcome.balance));
    return outcome;
}

} // namespace PaymentRule
