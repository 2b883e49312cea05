/*
 * Holds the list of payment methods and the checks on a payment's date, method, reference and
 * memo. ReadMethod turns free text into the list's own spelling, which DetailsProblem then
 * expects. CheckReceived classifies the date, and DateProblem puts that result into words given
 * the same two bounding dates.
 */
#include "store/PaymentEntry.h"

#include "format/Format.h"

namespace PaymentEntry {

// The list is built on the first call and lives until the program ends, so the reference stays
// valid. DefaultMethod takes the first entry, so reordering the list changes the default.
const QStringList &Methods()
{
    static const QStringList methods = {QStringLiteral("Check"), QStringLiteral("Cash"), QStringLiteral("Card"),
                                        QStringLiteral("Bank Transfer"), QStringLiteral("Other")};
    return methods;
}

QString DefaultMethod()
{
    return Methods().first();
}

std::optional<QString> ReadMethod(const QString &text)
{
    // simplified() also collapses blanks inside the text, so "  bank   transfer " is returned as
    // "Bank Transfer".
    const QString wanted = text.simplified();
    for (const QString &method : Methods()) {
        if (wanted.compare(method, Qt::CaseInsensitive) == 0)
            return method;
    }
    return std::nullopt;
}

DateCheck CheckReceived(const QDate &received, const QDate &today, const QDate &firstInvoice)
{
    if (!received.isValid())
        return DateCheck::Missing;
    // Both bounds are inclusive: money received today or on the day of the first invoice is fine.
    // A bound that is not a valid date is not applied.
    if (today.isValid() && received > today)
        return DateCheck::AfterToday;
    // Money received before anything was owed here belongs to another account or year.
    if (firstInvoice.isValid() && received < firstInvoice)
        return DateCheck::BeforeFirstInvoice;
    return DateCheck::Fine;
}

QString DateRefusal()
{
    return QStringLiteral("Incorrect data in the Date Received box! ");
}

QString DateProblem(DateCheck check, const QDate &today, const QDate &firstInvoice)
{
    switch (check) {
    case DateCheck::Fine: break;
    case DateCheck::Missing: return QStringLiteral("the date received is not a date");
    case DateCheck::AfterToday:
        return QStringLiteral("the date received is after today (%1)").arg(Format::ShortDate(today));
    case DateCheck::BeforeFirstInvoice:
        return QStringLiteral("the date received is before the account's first invoice (%1)")
            .arg(Format::ShortDate(firstInvoice));
    }
    return QString();
}

QString DetailsProblem(const Details &details)
{
    // The comparison is exact, so "check" is refused here although ReadMethod accepts it. The
    // two-argument arg() fills both places in one pass, so a "%2" inside the method text is left
    // as it is.
    if (!details.method.isEmpty() && !Methods().contains(details.method))
        return QStringLiteral("the method '%1' is not one of %2").arg(details.method, Methods().join(QLatin1String(", ")));
    if (details.reference.size() > ReferenceLength)
        return QStringLiteral("the reference is longer than %1 characters").arg(ReferenceLength);
    if (details.memo.size() > MemoLength)
        return QStringLiteral("the memo is longer than %1 characters").arg(MemoLength);
    return QString();
}

} // namespace PaymentEntry
