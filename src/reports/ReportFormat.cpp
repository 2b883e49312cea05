/*
 * Turns a field's value into printed text in a fixed order: null first, then the general form,
 * then a date or a number pattern. The pattern alone decides which conversion is tried, and a
 * value that does not convert falls back to its own text, so nothing here reports an error.
 */
#include "reports/ReportFormat.h"

#include "format/Format.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>

namespace Reports {

namespace {

std::optional<QDate> AsDate(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    // Only the first ten characters are read, so "2024-03-05 14:30:00" gives March 5 and its time
    // is dropped.
    if (value.typeId() == QMetaType::QString) {
        const QDate date = QDate::fromString(value.toString().trimmed().left(10), Qt::ISODate);
        if (date.isValid())
            return date;
    }
    return std::nullopt;
}

std::optional<double> AsNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return value.toDouble();
    case QMetaType::QString: {
        // Stored numbers are read in the database's own form, never the locale's.
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        if (ok)
            return d;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

QString GeneralText(const QVariant &value, const QLocale &locale)
{
    // Texts skip the date test, so one that merely looks like a date prints unchanged.
    if (const auto date = value.typeId() == QMetaType::QString ? std::nullopt : AsDate(value))
        return Format::ShortDate(*date, locale);
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        QLocale plain = locale;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        // Fifteen significant digits hide binary rounding: 0.1 + 0.2 prints as 0.3, with the
        // locale's decimal sign.
        return plain.toString(value.toDouble(), 'g', 15);
    }
    default:
        return value.toString();
    }
}

} // namespace

bool IsDatePattern(const QString &format)
{
    // Words in quotes are a number pattern's own text ("Credit balance "0.00), not date fields.
    static const QRegularExpression quoted(QStringLiteral("\"[^\"]*\"?"));
    QString fields = format;
    fields.remove(quoted);
    return fields.contains(QLatin1Char('d')) || fields.contains(QLatin1Char('M'))
        || fields.contains(QLatin1Char('y'));
}

QString FormatValue(const QVariant &value, const QString &format, const QLocale &locale)
{
    if (value.isNull() || !value.isValid())
        return QString();
    if (format.isEmpty())
        return GeneralText(value, locale);
    if (IsDatePattern(format)) {
        if (const auto date = AsDate(value))
            return Format::Date(*date, format, locale);
        return value.toString();
    }
    // A date under a number pattern is no number to AsNumber, so it prints as the variant's own
    // text.
    if (const auto number = AsNumber(value))
        return Format::Number(*number, format, locale);
    return value.toString();
}

} // namespace Reports
