#pragma once

// What a payment does to an account: the money received always comes off the balance,
// and off the past-due amount as far as that covers it.
namespace PaymentRule {

struct Outcome {
    double pastDue = 0;   // the account's new PastDueAmount
    double balance = 0;   // the account's new AcctBalance
};

// received r, current past-due p and balance b, as the store reports them:
// past-due p - r when p > 0 and p >= r, else 0; balance b - r in every case (it may
// fall below 0). Both results are rounded to whole cents.
Outcome Apply(double received, double pastDue, double balance);

} // namespace PaymentRule
