/*
 * Reads typed start times and puts a day's visits in order. The comparison works on times already
 * read: visits with a time come first, and ties go to the number in the account identifier, then
 * to its text.
 */
#include "ledger/DaySheet.h"

#include <QRegularExpression>

namespace Ledger {

std::optional<QTime> ReadStartTime(const QString &text)
{
    // Hours, optional minutes, optional AM/PM (with or without dots and blanks).
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{1,2})(?:[:.](\\d{2}))?\\s*(?:([ap])\\.?\\s*m?\\.?)?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    int hour = match.captured(1).toInt();
    const int minute = match.captured(2).isEmpty() ? 0 : match.captured(2).toInt();
    const QString half = match.captured(3).toLower();
    if (!half.isEmpty()) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        // The remainder turns 12 into 0 before the afternoon's 12 is added: 12 AM is 0, 12 PM is
        // 12, 2 PM is 14.
        hour = hour % 12 + (half == QLatin1String("p") ? 12 : 0);
    }
    if (hour > 23 || minute > 59)
        return std::nullopt;
    return QTime(hour, minute);
}

namespace {

// The number of an identifier ("C-12" is 12); -1 when it has none.
qint64 NumberOf(const QString &id)
{
    const int dash = int(id.indexOf(QLatin1Char('-')));
    bool ok = false;
    // Without a dash the index is -1, so the whole text is read as the number.
    const qint64 number = id.mid(dash + 1).toLongLong(&ok);
    return ok ? number : -1;
}

} // namespace

bool VisitBefore(const VisitKey &a, const VisitKey &b)
{
    if (a.time.has_value() != b.time.has_value())
        return a.time.has_value();
    if (a.time && *a.time != *b.time)
        return *a.time < *b.time;
    const qint64 na = NumberOf(a.lawnId);
    const qint64 nb = NumberOf(b.lawnId);
    if (na != nb)
        return na < nb;
    // C-2 and D-2 share a number; the text sets their order.
    return a.lawnId < b.lawnId;
}

} // namespace Ledger
