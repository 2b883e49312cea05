/*
 * Reads and writes the date range of a payments report, and adds up payments by method. ReadRange
 * and RangeParameter are each other's inverse for a valid range. TotalsByMethod produces the list
 * that TotalsText turns into one line, and both round to cents after each addition.
 */
#include "ledger/PaymentsReceived.h"

#include "format/Format.h"
#include "store/PaymentEntry.h"

#include <QStringList>

namespace PaymentsReceived {

std::optional<Range> ReadRange(const QString &parameter)
{
    const QStringList parts = parameter.trimmed().split(QStringLiteral(".."));
    if (parts.size() > 2)
        return std::nullopt;
    // The length test refuses a date with anything after it, such as a time; a null date stands
    // for unreadable text.
    const auto day = [](const QString &text) {
        const QString t = text.trimmed();
        return t.size() == 10 ? QDate::fromString(t, Qt::ISODate) : QDate();
    };
    // Without \"..\" the list has one part, which is both first and last, so a single day becomes
    // a range of one day. An open end such as \"2027-02-01..\" leaves an empty part and is
    // refused.
    Range range{day(parts.first()), day(parts.last())};
    if (!range.from.isValid() || !range.to.isValid() || range.to < range.from)
        return std::nullopt;
    return range;
}

QString RangeParameter(const Range &range)
{
    return range.from.toString(Qt::ISODate) + QStringLiteral("..") + range.to.toString(Qt::ISODate);
}

QString RangeText(const Range &range)
{
    if (range.from == range.to)
        return Format::ShortDate(range.from);
    return QStringLiteral("From %1 to %2").arg(Format::ShortDate(range.from), Format::ShortDate(range.to));
}

std::vector<MethodTotal> TotalsByMethod(const std::vector<std::pair<QString, double>> &payments)
{
    std::vector<MethodTotal> totals;
    for (const QString &method : PaymentEntry::Methods())
        totals.push_back({method, 0, 0});
    // One extra slot after the known methods, at the index Methods().size().
    totals.push_back({QString(), 0, 0});
    for (const auto &[method, amount] : payments) {
        // A method that is not in the list gives -1 and is counted in the extra slot, together
        // with the empty ones.
        const qsizetype at = PaymentEntry::Methods().indexOf(method);
        MethodTotal &total = totals[std::size_t(at < 0 ? PaymentEntry::Methods().size() : at)];
        ++total.count;
        total.amount = Format::RoundToCents(total.amount + Format::RoundToCents(amount));
    }
    std::vector<MethodTotal> present;
    for (const MethodTotal &total : totals) {
        // Tested by count, not amount, so a method whose payments add up to zero is still listed.
        if (total.count > 0)
            present.push_back(total);
    }
    return present;
}

QString TotalsText(const std::vector<MethodTotal> &totals)
{
    const QString pattern = QStringLiteral("##,##0.#0");
    int count = 0;
    double amount = 0;
    QStringList parts;
    for (const MethodTotal &total : totals) {
        count += total.count;
        amount = Format::RoundToCents(amount + total.amount);
        parts << QStringLiteral("%1 %2: %3")
                     .arg(total.method.isEmpty() ? QStringLiteral("No method") : total.method)
                     .arg(total.count)
                     .arg(Format::Number(total.amount, pattern));
    }
    QString text = QStringLiteral("%1 %2, %3").arg(count).arg(count == 1 ? QStringLiteral("payment") : QStringLiteral("payments"),
                                                            Format::Number(amount, pattern));
    if (!parts.isEmpty())
        text += QStringLiteral(" (%1)").arg(parts.join(QStringLiteral("; ")));
    return text;
}

} // namespace PaymentsReceived
