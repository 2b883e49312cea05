#pragma once

// What a payment, a new invoice and a deleted invoice do to an account's past-due
// amount and balance. Pure functions: the store calls them inside the transaction that
// writes the result, on the amounts it has just read, so that two running copies never
// work from each other's stale figures.
namespace PaymentRule {

struct Outcome {
    double pastDue = 0;   // the account's new PastDueAmount
    double balance = 0;   // the account's new AcctBalance
};

// A payment: the money received always comes off the balance, and off the past-due
// amount as far as that covers it. Received r, current past-due p and balance b:
// past-due p - r when p > 0 and p >= r, else 0; balance b - r in every case (it may fall
// below 0). Both results are rounded to whole cents.
Outcome Apply(double received, double pastDue, double balance);

// What a new invoice asks for. Its past due is the account's whole balance before it, a
// credit included (negative); its amount the current charge plus that past due; both to
// the cent. The invoice window and the billing run both bill by these.
double InvoicePastDue(double balance);
double InvoiceAmount(double charge, double pastDue);

// A new invoice. Its amount is the current charge plus the past due, and that past due
// was taken from the balance the window saw (balanceSeen). Whatever moved the balance
// since (a payment saved by another copy) still counts: the new balance is the invoice
// amount plus balanceNow - balanceSeen, which without such a movement is the invoice
// amount itself. The past-due amount is that balance; a credit leaves nothing past due.
Outcome Invoice(double invoiceAmount, double balanceSeen, double balanceNow);

// A deleted invoice: its current charge comes off the balance and off the past-due amount,
// which does not fall below 0.
Outcome InvoiceDeleted(double currentCharge, double pastDue, double balance);

// A payment voided (posted by mistake): what it took off comes back. The balance is
// b + r; the past-due amount p + r, but never above that new balance (the payment may
// have left a credit) and never below 0. Both rounded to whole cents.
Outcome Voided(double received, double pastDue, double balance);

} // namespace PaymentRule
