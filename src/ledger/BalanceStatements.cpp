/*
 * Chooses the accounts that get a balance statement, and writes that choice as report-parameter
 * text and reads it back. Writer and reader share one format: an ISO date first, then optional
 * min= and over= parts. The decision compares in whole cents first, then, if days are asked for,
 * splits the balance over the invoices and looks at how late each unpaid one is.
 */
#include "ledger/BalanceStatements.h"

#include <QRegularExpression>
#include <QStringList>

#include <cmath>

namespace Ledger {

QString BalanceParameter(const BalanceChoice &choice)
{
    QStringList parts{choice.asOf.toString(Qt::ISODate)};
    if (choice.minimum > 0)
        parts << QStringLiteral("min=%1").arg(choice.minimum, 0, 'f', 2);
    if (choice.overDays >= 0)
        parts << QStringLiteral("over=%1").arg(choice.overDays);
    return parts.join(QLatin1Char(' '));
}

std::optional<BalanceChoice> ReadBalanceParameter(const QString &parameter)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList parts = parameter.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    BalanceChoice choice;
    choice.asOf = QDate::fromString(parts.first(), Qt::ISODate);
    // Qt also reads an ISO date that has a time behind it; the length test turns away
    // "2027-02-01T10:00".
    if (!choice.asOf.isValid() || parts.first().size() != 10)
        return std::nullopt;
    for (const QString &part : parts.mid(1)) {
        bool ok = false;
        if (part.startsWith(QLatin1String("min="))) {
            choice.minimum = part.mid(4).toDouble(&ok);
            if (!ok || !std::isfinite(choice.minimum) || choice.minimum < 0)
                return std::nullopt;
        } else if (part.startsWith(QLatin1String("over="))) {
            choice.overDays = part.mid(5).toInt(&ok);
            if (!ok || choice.overDays < 0)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return choice;
}

bool WantsStatement(double balance, const std::vector<AgingInvoice> &invoices, int termsDays,
                    const BalanceChoice &choice)
{
    // Compared in cents, as the balance is kept.
    const qint64 owed = std::llround(balance * 100.0);
    // The minimum itself is not enough: with min=50 a balance of 50.00 gets no statement, 50.01
    // does.
    if (owed <= 0 || owed <= std::llround(choice.minimum * 100.0))
        return false;
    if (choice.overDays < 0)
        return true;
    double unexplained = 0;
    const std::vector<double> shares = OwedByInvoice(balance, invoices, &unexplained);
    if (std::llround(unexplained * 100.0) > 0)
        return true;
    for (size_t i = 0; i < invoices.size(); ++i) {
        if (shares[i] <= 0)
            continue;
        const QDate due = DueDate(invoices[i].date, termsDays);
        // Exactly overDays late does not count: due 2027-02-01, on 2027-03-03 it is 30 days late,
        // so over=30 passes it by. An invoice without a date counts as late.
        if (!due.isValid() || due.daysTo(choice.asOf) > choice.overDays)
            return true;
    }
    return false;
}

} // namespace Ledger
