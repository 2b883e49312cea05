#pragma once

#include <QDate>

#include <array>
#include <vector>

namespace Ledger {

// An invoice as aging sees it: its date and the charge it added (its current charge;
// the past due it carried was billed by an earlier invoice).
struct AgingInvoice {
    QDate date;
    double currentCharge = 0;
};

// The columns of the aging, oldest last.
enum class AgingBucket { Current, Days1To30, Days31To60, Days61To90, Over90 };
inline constexpr int AgingBucketCount = 5;

// An account's balance split by how long it has been past due. The buckets are in cents
// (rounded) and always add up to the balance.
struct AgingRow {
    std::array<double, AgingBucketCount> buckets{};
    double total = 0;

    double operator[](AgingBucket bucket) const { return buckets[size_t(bucket)]; }
};

// The bucket of an invoice dated invoiceDate, due termsDays later, on the day asOf:
// Current until the day it is due, then by whole days past due (1-30, 31-60, 61-90,
// over 90). An invoice without a date counts as the oldest.
AgingBucket BucketOf(const QDate &invoiceDate, int termsDays, const QDate &asOf);

// Ages one account's stored balance on the day asOf. Payments settle the oldest
// invoices first, so what is still owed belongs to the newest ones: the balance is given
// to the invoices newest first, each taking at most its current charge; what no invoice
// explains (amounts entered by hand, invoices since deleted) goes to Over 90. A credit
// balance is a negative Current; a zero balance has every bucket 0.
AgingRow AgeBalance(double balance, std::vector<AgingInvoice> invoices, const QDate &asOf, int termsDays);

// The same split by invoice: what each invoice (in the order given) still owes of a
// positive balance, newest first as above; *unexplained, when given, receives what no
// invoice explains. A zero or credit balance leaves every invoice paid.
std::vector<double> OwedByInvoice(double balance, const std::vector<AgingInvoice> &invoices,
                                  double *unexplained = nullptr);

} // namespace Ledger
