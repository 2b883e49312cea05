#include "format/Format.h"

#include "format/Decimal.h"

#include <QStringList>

#include <array>
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

namespace Format {

namespace {

// ---------------------------------------------------------------- locale details

// The locale's digits ("0" to "9" in most locales, others where the locale writes its own).
std::array<QString, 10> Digits(const QLocale &locale)
{
    std::array<QString, 10> digits;
    const QList<uint> zero = locale.zeroDigit().toUcs4();
    const char32_t base = zero.size() == 1 ? char32_t(zero.front()) : U'0';
    for (int i = 0; i < 10; ++i) {
        const char32_t c = base + char32_t(i);
        digits[size_t(i)] = QString::fromUcs4(&c, 1);
    }
    return digits;
}

// How the locale groups the whole part: the size of the last group, of the groups before
// it (2 in en_IN), and how many digits a number needs before it is grouped at all (es_ES
// leaves 1234 alone). Learned from the locale's own writing of a sample.
struct Grouping
{
    int primary = 3;
    int secondary = 3;
    int minimumDigits = 4;
};

Grouping GroupingOf(const QLocale &locale)
{
    Grouping g;
    QLocale grouped = locale;
    grouped.setNumberOptions(QLocale::DefaultNumberOptions);
    const QString sep = grouped.groupSeparator();
    if (sep.isEmpty())
        return g;
    const QStringList parts = grouped.toString(1234567890123LL).split(sep);
    if (parts.size() >= 3) {
        g.primary = int(parts.at(parts.size() - 1).size());
        g.secondary = int(parts.at(parts.size() - 2).size());
    }
    if (!grouped.toString(1234LL).contains(sep))
        g.minimumDigits = grouped.toString(12345LL).contains(sep) ? 5 : 6;
    if (g.primary <= 0 || g.secondary <= 0)
        g = Grouping();
    return g;
}

// ---------------------------------------------------------------- number patterns

// One section of a number pattern: literal text, the digit placeholders, literal text.
struct Section
{
    QString prefix;
    QString suffix;
    int minInteger = 0;       // "0"s before the point
    bool grouped = false;     // a "," among the placeholders
    int maxDecimals = 0;      // "0"s and "#"s after the point
    int minDecimals = 0;      // up to and including the last "0" after the point
    bool hasDigits = false;
};

Section ParseSection(const QString &text)
{
    Section s;
    bool inBody = false;
    bool afterBody = false;
    bool afterPoint = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool placeholder = c == u'#' || c == u'0' || c == u',' || c == u'.';
        if (placeholder && !afterBody) {
            inBody = true;
            if (c == u'.') {
                afterPoint = true;
            } else if (c == u',') {
                if (!afterPoint)
                    s.grouped = true;
            } else {
                s.hasDigits = true;
                if (afterPoint) {
                    ++s.maxDecimals;
                    if (c == u'0')
                        s.minDecimals = s.maxDecimals;
                } else if (c == u'0') {
                    ++s.minInteger;
                }
            }
            continue;
        }
        if (inBody)
            afterBody = true;
        QString literal;
        if (c == u'\\' && i + 1 < text.size()) {
            literal = text.at(++i);
        } else if (c == u'"') {
            const qsizetype end = text.indexOf(u'"', i + 1);
            const qsizetype stop = end < 0 ? text.size() : end;
            literal = text.mid(i + 1, stop - i - 1);
            i = stop;
        } else {
            literal = c;
        }
        (afterBody ? s.suffix : s.prefix) += literal;
    }
    return s;
}

// The sections of a pattern, split at ";" outside quotes and escapes.
QStringList SplitSections(const QString &pattern)
{
    QStringList sections;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == u'\\' && !quoted && i + 1 < pattern.size()) {
            current += c;
            current += pattern.at(++i);
            continue;
        }
        if (c == u'"')
            quoted = !quoted;
        if (c == u';' && !quoted) {
            sections << current;
            current.clear();
            continue;
        }
        current += c;
    }
    sections << current;
    return sections;
}

QString MapDigits(const std::string &ascii, const std::array<QString, 10> &digits)
{
    QString out;
    out.reserve(qsizetype(ascii.size()));
    for (char c : ascii)
        out += digits[size_t(c - '0')];
    return out;
}

QString Body(const Decimal::Rounded &r, const Section &s, const QLocale &locale)
{
    const std::array<QString, 10> digits = Digits(locale);

    std::string whole = r.whole;
    if (whole == "0" && s.minInteger == 0)
        whole.clear();
    if (int(whole.size()) < s.minInteger)
        whole.insert(0, size_t(s.minInteger) - whole.size(), '0');

    QString out;
    if (s.grouped && !whole.empty()) {
        const Grouping g = GroupingOf(locale);
        const QString sep = locale.groupSeparator();
        const int n = int(whole.size());
        // Walk from the right, marking where a separator goes.
        std::vector<bool> breakBefore(size_t(n), false);
        if (n >= g.minimumDigits) {
            int pos = n - g.primary;
            while (pos > 0) {
                breakBefore[size_t(pos)] = true;
                pos -= g.secondary;
            }
        }
        for (int i = 0; i < n; ++i) {
            if (breakBefore[size_t(i)])
                out += sep;
            out += digits[size_t(whole[size_t(i)] - '0')];
        }
    } else {
        out = MapDigits(whole, digits);
    }

    std::string fraction = r.fraction;
    while (int(fraction.size()) > s.minDecimals && fraction.back() == '0')
        fraction.pop_back();
    if (!fraction.empty())
        out += locale.decimalPoint() + MapDigits(fraction, digits);
    return out;
}

// ---------------------------------------------------------------- date patterns

// The text the locale puts between the fields of its short date ("/", ".", "-", ". ").
QString DateSeparator(const QLocale &locale)
{
    const QString format = locale.dateFormat(QLocale::ShortFormat);
    qsizetype i = 0;
    while (i < format.size() && format.at(i).isLetter())
        ++i;
    QString sep;
    while (i < format.size() && !format.at(i).isLetter() && format.at(i) != u'\'')
        sep += format.at(i++);
    return sep.isEmpty() ? QStringLiteral("/") : sep;
}

// Applies fn to every stretch of a Qt date format that lies outside quoted literal text.
template <typename Fn>
QString OutsideQuotes(const QString &format, Fn fn)
{
    QString out;
    QString plain;
    bool quoted = false;
    for (QChar c : format) {
        if (c == u'\'') {
            if (!quoted) {
                out += fn(plain);
                plain.clear();
            }
            quoted = !quoted;
            out += c;
            continue;
        }
        if (quoted)
            out += c;
        else
            plain += c;
    }
    out += fn(plain);
    return out;
}

enum class Field { Day, Month, Year };

// The order of day, month and year in the locale's short date.
std::array<Field, 3> FieldOrder(const QLocale &locale)
{
    std::array<Field, 3> order{Field::Month, Field::Day, Field::Year};
    int found = 0;
    bool quoted = false;
    bool seen[3] = {false, false, false};
    for (QChar c : locale.dateFormat(QLocale::ShortFormat)) {
        if (c == u'\'') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        Field f;
        if (c == u'd')
            f = Field::Day;
        else if (c == u'M')
            f = Field::Month;
        else if (c == u'y')
            f = Field::Year;
        else
            continue;
        if (seen[int(f)])
            continue;
        seen[int(f)] = true;
        if (found < 3)
            order[size_t(found++)] = f;
    }
    return found == 3 ? order : std::array<Field, 3>{Field::Month, Field::Day, Field::Year};
}

// Reads a run of digits (ASCII or the locale's own) into a number; -1 when the text is
// not all digits.
int ReadDigits(const QString &text, const std::array<QString, 10> &digits)
{
    if (text.isEmpty() || text.size() > 4)
        return -1;
    int value = 0;
    for (QChar c : text) {
        int d = -1;
        if (c >= u'0' && c <= u'9')
            d = c.unicode() - u'0';
        else
            for (int k = 0; k < 10; ++k)
                if (digits[size_t(k)] == QString(c))
                    d = k;
        if (d < 0)
            return -1;
        value = value * 10 + d;
    }
    return value;
}

} // namespace

// ==================================================================== numbers

QString Number(double value, const QString &pattern, const QLocale &locale)
{
    if (!std::isfinite(value))
        return QString();

    if (pattern.isEmpty()) {
        // No pattern: the number's own plain form, without grouping.
        QLocale plain = locale;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        return plain.toString(value, 'f', QLocale::FloatingPointShortest);
    }

    const QStringList sections = SplitSections(pattern);
    const Section positive = ParseSection(sections.at(0));
    const bool hasNegative = sections.size() > 1 && !sections.at(1).isEmpty();
    const bool hasZero = sections.size() > 2 && !sections.at(2).isEmpty();

    const bool negative = std::signbit(value);
    Section s = positive;
    if (negative && hasNegative)
        s = ParseSection(sections.at(1));

    Decimal::Rounded r = Decimal::Round(std::fabs(value), s.maxDecimals);
    if (r.IsZero()) {
        // A value that shows as zero is not negative: -0.001 gives 0.00, not (0.00).
        s = hasZero ? ParseSection(sections.at(2)) : positive;
        r = Decimal::Round(0.0, s.maxDecimals);
        return s.prefix + (s.hasDigits ? Body(r, s, locale) : QString()) + s.suffix;
    }

    const QString text = s.prefix + (s.hasDigits ? Body(r, s, locale) : QString()) + s.suffix;
    if (negative && !hasNegative)
        return locale.negativeSign() + text;
    return text;
}

std::optional<double> ReadNumber(const QString &text, const QLocale &locale)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;

    const std::array<QString, 10> digits = Digits(locale);
    const QString point = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    const QString currency = locale.currencySymbol();
    // Where the locale groups with a (non-breaking) space, a plain blank typed by hand
    // counts as well.
    const bool groupIsBlank = group.size() == 1 && group.at(0).isSpace();
    const Grouping grouping = GroupingOf(locale);

    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < t.size() && t.at(i).isSpace())
            ++i;
    };
    auto take = [&](const QString &s) {
        if (!s.isEmpty() && t.mid(i, s.size()) == s) {
            i += s.size();
            return true;
        }
        return false;
    };

    bool negative = false;
    bool signSeen = false;
    bool currencySeen = false;
    auto takeSign = [&] {
        if (signSeen)
            return false;
        if (take(locale.negativeSign()) || take(QStringLiteral("-")))
            negative = signSeen = true;
        else if (take(locale.positiveSign()) || take(QStringLiteral("+")))
            signSeen = true;
        return signSeen;
    };
    auto takeCurrency = [&] {
        if (!currencySeen && take(currency)) {
            currencySeen = true;
            return true;
        }
        return false;
    };

    // Sign and currency symbol in either order before the digits: -$5, $-5, - $ 5.
    for (int k = 0; k < 2; ++k) {
        if (!takeSign() && !takeCurrency())
            break;
        skipBlanks();
    }

    auto digitAt = [&](qsizetype at) -> int {
        if (at >= t.size())
            return -1;
        const QChar c = t.at(at);
        if (c >= u'0' && c <= u'9')
            return c.unicode() - u'0';
        for (int k = 0; k < 10; ++k)
            if (t.mid(at, digits[size_t(k)].size()) == digits[size_t(k)])
                return k;
        return -1;
    };
    auto digitWidth = [&](int d, qsizetype at) {
        return t.at(at) >= u'0' && t.at(at) <= u'9' ? qsizetype(1) : digits[size_t(d)].size();
    };

    // Whole part, with group separators only between digits and at the locale's places.
    std::string whole;
    std::vector<int> groups{0};
    while (true) {
        const int d = digitAt(i);
        if (d >= 0) {
            whole += char('0' + d);
            ++groups.back();
            i += digitWidth(d, i);
            continue;
        }
        const bool atGroup = (!group.isEmpty() && t.mid(i, group.size()) == group)
                || (groupIsBlank && i < t.size() && t.at(i) == u' ');
        if (atGroup && groups.back() > 0) {
            const qsizetype width = groupIsBlank && t.at(i) == u' ' ? 1 : group.size();
            if (digitAt(i + width) < 0)
                break; // not a separator after all: "1," is refused below, "5 $" is not
            i += width;
            groups.push_back(0);
            continue;
        }
        break;
    }
    if (groups.size() > 1) {
        // Nobody groups a number that starts with a zero: in de_DE "0.005" is a mistyped
        // 0,005, not five.
        if (whole.front() == '0')
            return std::nullopt;
        if (groups.back() != grouping.primary)
            return std::nullopt;
        for (size_t k = 1; k + 1 < groups.size(); ++k)
            if (groups[k] != grouping.secondary)
                return std::nullopt;
        if (groups.front() > grouping.secondary)
            return std::nullopt;
    }

    std::string fraction;
    if (take(point)) {
        while (true) {
            const int d = digitAt(i);
            if (d < 0)
                break;
            fraction += char('0' + d);
            i += digitWidth(d, i);
        }
    }
    if (whole.empty() && fraction.empty())
        return std::nullopt;

    // The currency symbol may also follow the digits: 5,00 €.
    skipBlanks();
    takeCurrency();
    skipBlanks();
    if (i != t.size())
        return std::nullopt;

    const std::string plain = (whole.empty() ? std::string("0") : whole) + "." + (fraction.empty() ? std::string("0") : fraction);
    double value = 0;
    const auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (ec != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

bool IsNumber(const QString &text, const QLocale &locale)
{
    return ReadNumber(text, locale).has_value();
}

double ToNumber(const QString &text, const QLocale &locale)
{
    return ReadNumber(text, locale).value_or(0.0);
}

qint16 ToInt16(double value)
{
    if (!std::isfinite(value))
        return 0;
    double r = std::round(value); // halves away from zero...
    if (std::fabs(value - std::trunc(value)) == 0.5 && std::fmod(r, 2.0) != 0.0)
        r -= std::copysign(1.0, value); // ...then back to the even neighbour
    if (r < -32768.0 || r > 32767.0)
        return 0;
    return qint16(r);
}

double RoundToCents(double value)
{
    if (!std::isfinite(value))
        return value;
    // Rounded on the shortest decimal form of the value, so 1.005 gives 1.01 although
    // its binary neighbour lies just below 1.005.
    const Decimal::Rounded r = Decimal::Round(std::fabs(value), 2);
    const std::string plain = r.whole + "." + r.fraction;
    double out = 0;
    std::from_chars(plain.data(), plain.data() + plain.size(), out);
    if (out == 0.0)
        return 0.0;
    return std::signbit(value) ? -out : out;
}

// ==================================================================== dates

QString Date(const QDate &date, const QString &pattern, const QLocale &locale)
{
    if (!date.isValid())
        return QString();
    // "/" in a pattern stands for the locale's date separator.
    const QString sep = DateSeparator(locale);
    const QString format = OutsideQuotes(pattern, [&](QString plain) { return plain.replace(u'/', sep); });
    return locale.toString(date, format);
}

QString ShortDatePattern(const QLocale &locale)
{
    // The locale's short form, with any year field widened to four digits.
    return OutsideQuotes(locale.dateFormat(QLocale::ShortFormat), [](const QString &plain) {
        QString out;
        for (qsizetype i = 0; i < plain.size();) {
            if (plain.at(i) == u'y') {
                while (i < plain.size() && plain.at(i) == u'y')
                    ++i;
                out += QStringLiteral("yyyy");
            } else {
                out += plain.at(i++);
            }
        }
        return out;
    });
}

QString ShortDate(const QDate &date, const QLocale &locale)
{
    if (!date.isValid())
        return QString();
    return locale.toString(date, ShortDatePattern(locale));
}

QString LongDate(const QDate &date, const QLocale &locale)
{
    if (!date.isValid())
        return QString();
    return locale.toString(date, QLocale::LongFormat);
}

std::optional<QDate> ReadDate(const QString &text, const QLocale &locale)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    const std::array<QString, 10> digits = Digits(locale);

    // Split into three runs of digits with one separator, the same one both times.
    QString localeSep = DateSeparator(locale).trimmed();
    QStringList fields;
    QString sep;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= t.size(); ++i) {
        if (i < t.size() && ReadDigits(t.mid(i, 1), digits) >= 0)
            continue;
        if (i == start)
            return std::nullopt; // empty field, or something that is not a digit
        fields << t.mid(start, i - start);
        if (i == t.size())
            break;
        const QChar c = t.at(i);
        const QString here(c);
        if (c != u'/' && c != u'-' && c != u'.' && here != localeSep)
            return std::nullopt;
        if (!sep.isEmpty() && here != sep)
            return std::nullopt;
        sep = here;
        start = i + 1;
    }
    if (fields.size() != 3)
        return std::nullopt;

    // yyyy-MM-dd is read as such whatever the locale.
    if (fields.at(0).size() == 4 && sep == QStringLiteral("-")) {
        if (fields.at(1).size() > 2 || fields.at(2).size() > 2)
            return std::nullopt;
        const QDate d(ReadDigits(fields.at(0), digits), ReadDigits(fields.at(1), digits), ReadDigits(fields.at(2), digits));
        return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
    }

    int day = -1, month = -1, year = -1;
    const std::array<Field, 3> order = FieldOrder(locale);
    for (size_t k = 0; k < 3; ++k) {
        const QString &f = fields.at(qsizetype(k));
        const int v = ReadDigits(f, digits);
        switch (order[k]) {
        case Field::Day:
            if (f.size() > 2)
                return std::nullopt;
            day = v;
            break;
        case Field::Month:
            if (f.size() > 2)
                return std::nullopt;
            month = v;
            break;
        case Field::Year:
            // Two digits: 30 to 99 are 1930 to 1999, 00 to 29 are 2000 to 2029.
            if (f.size() == 2)
                year = v < 30 ? 2000 + v : 1900 + v;
            else if (f.size() == 4)
                year = v;
            else
                return std::nullopt;
            break;
        }
    }
    const QDate d(year, month, day);
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

bool IsDate(const QString &text, const QLocale &locale)
{
    return ReadDate(text, locale).has_value();
}

bool IsStorableAmount(double value)
{
    return std::isfinite(value) && std::abs(RoundToCents(value)) <= MaxAmount;
}

int AmountTextLength(const QLocale &locale)
{
    return int(Number(-MaxAmount, QStringLiteral("##,##0.#0"), locale).size());
}

} // namespace Format
