#include "ledger/Aging.h"

#include <algorithm>
#include <cmath>

namespace Ledger {

namespace {

// Whole cents, so that the buckets add up to the balance exactly.
qint64 Cents(double amount)
{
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

AgingRow AgeBalance(double balance, std::vector<AgingInvoice> invoices, const QDate &asOf, int termsDays)
{
    std::array<qint64, AgingBucketCount> cents{};
    const qint64 owed = Cents(balance);
    if (owed < 0) {
        cents[size_t(AgingBucket::Current)] = owed;
    } else if (owed > 0) {
        // Newest first; an invoice without a date goes after every dated one.
        std::stable_sort(invoices.begin(), invoices.end(), [](const AgingInvoice &a, const AgingInvoice &b) {
            if (a.date.isValid() != b.date.isValid())
                return a.date.isValid();
            return a.date > b.date;
        });
        qint64 left = owed;
        for (const AgingInvoice &invoice : invoices) {
            if (left == 0)
                break;
            const qint64 share = std::min(left, Cents(invoice.currentCharge));
            if (share <= 0)
                continue;
            cents[size_t(BucketOf(invoice.date, termsDays, asOf))] += share;
            left -= share;
        }
        cents[size_t(AgingBucket::Over90)] += left;
    }
    AgingRow row;
    for (int i = 0; i < AgingBucketCount; ++i)
        row.buckets[size_t(i)] = Amount(cents[size_t(i)]);
    row.total = Amount(owed);
    return row;
}

} // namespace Ledger
