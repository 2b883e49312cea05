/*
 * Splits a balance over age buckets by assuming that the newest invoices are the unpaid ones,
 * without looking at payments. AgeBalance has OwedByInvoice share the balance out, then files each
 * share under the bucket BucketOf gives for its days past due. Sums are made in whole cents.
 */
#include "ledger/Aging.h"

#include <algorithm>
#include <cmath>

namespace Ledger {

namespace {

// Whole cents, so that the buckets add up to the balance exactly.
qint64 Cents(double amount)
{
    // NaN and infinity count as 0, as llround has no defined result for them.
    return std::isfinite(amount) ? qint64(std::llround(amount * 100.0)) : 0;
}

double Amount(qint64 cents)
{
    return double(cents) / 100.0;
}

} // namespace

AgingBucket BucketOf(const QDate &invoiceDate, int termsDays, const QDate &asOf)
{
    if (!invoiceDate.isValid() || !asOf.isValid())
        return AgingBucket::Over90;
    // With terms of 30 days, an invoice of 1 March falls due on 31 March: Current through that
    // day, Days1To30 from 1 April.
    const qint64 late = invoiceDate.addDays(termsDays).daysTo(asOf);
    if (late <= 0)
        return AgingBucket::Current;
    if (late <= 30)
        return AgingBucket::Days1To30;
    if (late <= 60)
        return AgingBucket::Days31To60;
    if (late <= 90)
        return AgingBucket::Days61To90;
    return AgingBucket::Over90;
}

std::vector<double> OwedByInvoice(double balance, const std::vector<AgingInvoice> &invoices, double *unexplained)
{
    std::vector<double> owed(invoices.size(), 0.0);
    qint64 left = std::max<qint64>(Cents(balance), 0);
    // Newest first; an invoice without a date goes after every dated one.
    std::vector<size_t> order(invoices.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&invoices](size_t a, size_t b) {
        if (invoices[a].date.isValid() != invoices[b].date.isValid())
            return invoices[a].date.isValid();
        return invoices[a].date > invoices[b].date;
    });
    for (size_t i : order) {
        if (left == 0)
            break;
        // A balance of 120 over charges of 100 (newest) and 50 gives shares of 100 and 20. A zero
        // or negative charge is skipped, so it cannot increase what is left.
        const qint64 share = std::min(left, Cents(invoices[i].currentCharge));
        if (share <= 0)
            continue;
        owed[i] = Amount(share);
        left -= share;
    }
    if (unexplained)
        *unexplained = Amount(left);
    return owed;
}

AgingRow AgeBalance(double balance, std::vector<AgingInvoice> invoices, const QDate &asOf, int termsDays)
{
    std::array<qint64, AgingBucketCount> cents{};
    const qint64 owed = Cents(balance);
    if (owed < 0) {
        // A credit is not spread over invoices; it stays whole and negative in Current.
        cents[size_t(AgingBucket::Current)] = owed;
    } else if (owed > 0) {
        double unexplained = 0;
        const std::vector<double> shares = OwedByInvoice(balance, invoices, &unexplained);
        for (size_t i = 0; i < invoices.size(); ++i)
            cents[size_t(BucketOf(invoices[i].date, termsDays, asOf))] += Cents(shares[i]);
        // What exceeds all the charges counts as older than the listed invoices.
        cents[size_t(AgingBucket::Over90)] += Cents(unexplained);
    }
    AgingRow row;
    for (int i = 0; i < AgingBucketCount; ++i)
        row.buckets[size_t(i)] = Amount(cents[size_t(i)]);
    row.total = Amount(owed);
    return row;
}

} // namespace Ledger
