#include "format/Format.h"

#include "format/Decimal.h"

#include <QStringList>
#include <QStringView>

#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace Format {

namespace {

QLocale UnitedStates()
{
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

// ---------------------------------------------------------------- locale details

// The locale's digits ("0" to "9" in most locales, others where the locale writes its own).
std::array<QString, 10> DigitsOf(const QLocale &locale)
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

// Invisible direction marks that some locales put around the date separator (ar: "d‏/M‏/yyyy").
bool IsDirectionMark(QChar c)
{
    return c == QChar(0x200E) || c == QChar(0x200F) || c == QChar(0x061C);
}

QString WithoutDirectionMarks(const QString &text)
{
    for (QChar c : text) {
        if (IsDirectionMark(c)) {
            QString out;
            out.reserve(text.size());
            for (QChar k : text)
                if (!IsDirectionMark(k))
                    out += k;
            return out;
        }
    }
    return text;
}

// ---------------------------------------------------------------- date formats

enum class Field { Day, Month, Year };

// One piece of a date format: a field with its width, or literal text.
struct DatePiece
{
    enum Kind { Literal, Day, Month, Year, Other } kind = Literal;
    int width = 0;
    QString text;
};

// Splits a Qt date format into fields and literal text ('quoted' text and '' as in Qt).
std::vector<DatePiece> DatePieces(const QString &format)
{
    std::vector<DatePiece> pieces;
    auto literal = [&](const QString &text) {
        if (pieces.empty() || pieces.back().kind != DatePiece::Literal)
            pieces.push_back(DatePiece());
        pieces.back().text += text;
    };
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (c == u'\'') {
            if (i + 1 < format.size() && format.at(i + 1) == u'\'') {
                literal(QStringLiteral("'"));
                i += 2;
                continue;
            }
            qsizetype end = i + 1;
            QString text;
            while (end < format.size()) {
                if (format.at(end) == u'\'') {
                    if (end + 1 < format.size() && format.at(end + 1) == u'\'') {
                        text += u'\'';
                        end += 2;
                        continue;
                    }
                    break;
                }
                text += format.at(end++);
            }
            literal(text);
            i = end + 1;
            continue;
        }
        if (c.isLetter()) {
            qsizetype run = 1;
            while (i + run < format.size() && format.at(i + run) == c)
                ++run;
            DatePiece piece;
            piece.width = int(run);
            piece.text = format.mid(i, run);
            if (c == u'd')
                piece.kind = DatePiece::Day;
            else if (c == u'M')
                piece.kind = DatePiece::Month;
            else if (c == u'y')
                piece.kind = DatePiece::Year;
            else
                piece.kind = DatePiece::Other; // a name, a time: not a numeric date
            pieces.push_back(piece);
            i += run;
            continue;
        }
        literal(QString(c));
        ++i;
    }
    return pieces;
}

// A short date written all in digits: day, month and year once each, the day and month
// as numbers (not names), nothing else but literal text.
bool IsNumericDateFormat(const std::vector<DatePiece> &pieces)
{
    int day = 0, month = 0, year = 0;
    for (const DatePiece &p : pieces) {
        switch (p.kind) {
        case DatePiece::Literal:
            break;
        case DatePiece::Other:
            return false;
        case DatePiece::Day:
            if (p.width > 2)
                return false;
            ++day;
            break;
        case DatePiece::Month:
            if (p.width > 2)
                return false;
            ++month;
            break;
        case DatePiece::Year:
            ++year; // written with four digits whatever its width
            break;
        }
    }
    return day == 1 && month == 1 && year == 1;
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

QString WidenYear(const QString &format)
{
    return OutsideQuotes(format, [](const QString &plain) {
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

struct NumberPattern
{
    Section positive;
    Section negative; // the positive form where the pattern has no negative section
    Section zero;     // the positive form where the pattern has no zero section
    bool hasNegative = false;
};

NumberPattern ParsePattern(const QString &pattern)
{
    const QStringList sections = SplitSections(pattern);
    NumberPattern p;
    p.positive = ParseSection(sections.at(0));
    p.hasNegative = sections.size() > 1 && !sections.at(1).isEmpty();
    p.negative = p.hasNegative ? ParseSection(sections.at(1)) : p.positive;
    p.zero = sections.size() > 2 && !sections.at(2).isEmpty() ? ParseSection(sections.at(2)) : p.positive;
    return p;
}

// ---------------------------------------------------------------- what is known of a locale

// Worked-out forms keyed by their pattern text. A program uses a handful of constant
// patterns, so a short list searched from the entry used last beats hashing the text
// on every call (and on some processors Qt's string hash slows the code that follows).
template <typename T>
class PatternList
{
public:
    template <typename Make>
    const T &Find(const QString &pattern, Make make)
    {
        if (m_last < m_items.size() && Same(m_items[m_last].first, pattern))
            return m_items[m_last].second;
        for (size_t i = 0; i < m_items.size(); ++i) {
            if (Same(m_items[i].first, pattern)) {
                m_last = i;
                return m_items[i].second;
            }
        }
        if (m_items.size() >= kMaxItems)
            m_items.clear();
        m_items.emplace_back(pattern, make());
        m_last = m_items.size() - 1;
        return m_items.back().second;
    }

private:
    static constexpr size_t kMaxItems = 64; // past this the list starts again
    static bool Same(const QString &a, const QString &b)
    {
        // The same literal is the same text without comparing it.
        return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
    }
    std::vector<std::pair<QString, T>> m_items;
    size_t m_last = 0;
};

// Everything the formatting and reading ask of a locale, worked out once per locale.
struct LocaleInfo
{
    QLocale key;  // the locale as the caller gave it
    QLocale data; // where the texts come from: en_US for the C locale

    std::array<QString, 10> digits;
    char16_t zero = u'0';        // the zero digit where every digit is one UTF-16 unit
    bool singleUnitDigits = true;
    QString group;
    QString point;
    QString negativeSign;
    QString positiveSign;
    QString currency;
    bool groupIsBlank = false;
    Grouping grouping;

    QString shortDatePattern; // the numeric short date the program writes and reads, yyyy
    std::vector<DatePiece> shortPieces;
    QString dateSeparator;    // what "/" in a date pattern stands for
    QString longFormat;
    std::array<Field, 3> order{Field::Month, Field::Day, Field::Year};
    std::array<QString, 2> fieldSeparators; // between the fields, direction marks removed
    QString dateSuffix;                     // after the last field (hr: "."), trimmed

    mutable PatternList<QString> datePatterns; // Date's patterns with "/" replaced

    explicit LocaleInfo(const QLocale &locale);
};

LocaleInfo::LocaleInfo(const QLocale &locale)
    : key(locale),
      // The C locale (LANG=C, C.UTF-8, POSIX) writes dates as "1 Mar 2024" and numbers
      // without grouping; the program reads and writes as en_US there.
      data(locale.language() == QLocale::C ? UnitedStates() : locale)
{
    digits = DigitsOf(data);
    singleUnitDigits = true;
    for (const QString &d : digits)
        singleUnitDigits = singleUnitDigits && d.size() == 1;
    zero = singleUnitDigits ? digits[0].at(0).unicode() : u'0';
    group = data.groupSeparator();
    point = data.decimalPoint();
    negativeSign = data.negativeSign();
    positiveSign = data.positiveSign();
    currency = data.currencySymbol();
    // Where the locale groups with a (non-breaking) space, a plain blank typed by hand
    // counts as well.
    groupIsBlank = group.size() == 1 && group.at(0).isSpace();
    grouping = GroupingOf(data);

    // A short date that is not all digits (the C time category's "d MMM yyyy" under
    // another language) is written as en_US writes it, so that it reads back.
    QString shortFormat = data.dateFormat(QLocale::ShortFormat);
    if (!IsNumericDateFormat(DatePieces(shortFormat)))
        shortFormat = UnitedStates().dateFormat(QLocale::ShortFormat);
    shortDatePattern = WidenYear(shortFormat);
    shortPieces = DatePieces(shortDatePattern);
    longFormat = data.dateFormat(QLocale::LongFormat);

    // The text between the first two fields, as the locale writes it ("/", ".", ". ").
    int fields = 0;
    for (const DatePiece &p : shortPieces) {
        if (p.kind == DatePiece::Literal) {
            if (fields == 1 && dateSeparator.isEmpty())
                dateSeparator = p.text;
            if (fields >= 1 && fields <= 2)
                fieldSeparators[size_t(fields - 1)] = WithoutDirectionMarks(p.text);
            else if (fields == 3)
                dateSuffix = WithoutDirectionMarks(p.text).trimmed();
            continue;
        }
        if (fields < 3)
            order[size_t(fields)] = p.kind == DatePiece::Day ? Field::Day : p.kind == DatePiece::Month ? Field::Month : Field::Year;
        ++fields;
    }
    if (dateSeparator.isEmpty())
        dateSeparator = QStringLiteral("/");
}

// The formatting state is kept per thread: each thread that formats has its own, so no
// lock is taken and none is needed. The system locale's settings are read once per thread.
struct Cache
{
    std::vector<std::unique_ptr<LocaleInfo>> locales;
    LocaleInfo *last = nullptr;
    PatternList<NumberPattern> patterns;
};

thread_local Cache cache;

// Few locales are ever in use; past this many the cache starts again.
constexpr size_t kMaxLocales = 32;

const LocaleInfo &Info(const QLocale &locale)
{
    if (cache.last && cache.last->key == locale)
        return *cache.last;
    for (const auto &info : cache.locales) {
        if (info->key == locale) {
            cache.last = info.get();
            return *info;
        }
    }
    if (cache.locales.size() >= kMaxLocales)
        cache.locales.clear();
    cache.locales.push_back(std::make_unique<LocaleInfo>(locale));
    cache.last = cache.locales.back().get();
    return *cache.last;
}

const NumberPattern &PatternOf(const QString &pattern)
{
    return cache.patterns.Find(pattern, [&] { return ParsePattern(pattern); });
}

// ---------------------------------------------------------------- writing digits

void AppendDigit(QString &out, int d, const LocaleInfo &info)
{
    if (info.singleUnitDigits)
        out += QChar(char16_t(info.zero + d));
    else
        out += info.digits[size_t(d)];
}

void AppendBody(QString &out, const Decimal::Rounded &r, const Section &s, const LocaleInfo &info)
{
    std::string_view whole = r.whole;
    if (whole == "0" && s.minInteger == 0)
        whole = {};
    for (int pad = s.minInteger - int(whole.size()); pad > 0; --pad)
        AppendDigit(out, 0, info);

    const int n = int(whole.size());
    // The first place a separator goes, counted from the left; later ones follow at the
    // secondary group size up to the last group.
    int lastBreak = 0;
    int nextBreak = n; // none
    if (s.grouped && n >= info.grouping.minimumDigits && n > info.grouping.primary) {
        lastBreak = n - info.grouping.primary;
        nextBreak = (lastBreak - 1) % info.grouping.secondary + 1;
    }
    for (int i = 0; i < n; ++i) {
        if (i == nextBreak) {
            out += info.group;
            nextBreak = nextBreak < lastBreak ? nextBreak + info.grouping.secondary : n;
        }
        AppendDigit(out, whole[size_t(i)] - '0', info);
    }

    size_t fraction = r.fraction.size();
    while (int(fraction) > s.minDecimals && r.fraction[fraction - 1] == '0')
        --fraction;
    if (fraction > 0) {
        out += info.point;
        for (size_t i = 0; i < fraction; ++i)
            AppendDigit(out, r.fraction[i] - '0', info);
    }
}

QString Write(const Decimal::Rounded &r, const Section &s, const LocaleInfo &info, const QString &sign = QString())
{
    QString out;
    out.reserve(sign.size() + s.prefix.size() + qsizetype(r.whole.size() * 2 + r.fraction.size()) + 2 + s.suffix.size());
    out += sign;
    out += s.prefix;
    if (s.hasDigits)
        AppendBody(out, r, s, info);
    out += s.suffix;
    return out;
}

void AppendNumber(QString &out, int value, int width, const LocaleInfo &info)
{
    char buffer[12];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    const int size = ec == std::errc() ? int(end - buffer) : 0;
    for (int pad = width - size; pad > 0; --pad)
        AppendDigit(out, 0, info);
    for (int i = 0; i < size; ++i)
        AppendDigit(out, buffer[i] - '0', info);
}

// ---------------------------------------------------------------- reading digits

// The value of the digit at position at (ASCII or the locale's own) and its width in
// UTF-16 units; -1 where there is no digit.
int DigitAt(QStringView t, qsizetype at, const LocaleInfo &info, qsizetype *width)
{
    if (at >= t.size())
        return -1;
    const QChar c = t.at(at);
    if (c >= u'0' && c <= u'9') {
        *width = 1;
        return c.unicode() - u'0';
    }
    if (info.singleUnitDigits) {
        const int d = int(c.unicode()) - int(info.zero);
        if (d >= 0 && d <= 9) {
            *width = 1;
            return d;
        }
        return -1;
    }
    for (int k = 0; k < 10; ++k) {
        if (t.mid(at).startsWith(info.digits[size_t(k)])) {
            *width = info.digits[size_t(k)].size();
            return k;
        }
    }
    return -1;
}

} // namespace

// ==================================================================== the user's locale

QLocale UserLocale()
{
    const QLocale system = QLocale::system();
    return system.language() == QLocale::C ? UnitedStates() : system;
}

void InstallUserLocale()
{
    QLocale::setDefault(UserLocale());
}

// ==================================================================== numbers

QString Number(double value, const QString &pattern, const QLocale &locale)
{
    if (!std::isfinite(value))
        return QString();

    const LocaleInfo &info = Info(locale);
    if (pattern.isEmpty()) {
        // No pattern: the number's own plain form, without grouping.
        QLocale plain = info.data;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        return plain.toString(value, 'f', QLocale::FloatingPointShortest);
    }

    const NumberPattern &p = PatternOf(pattern);
    const bool negative = std::signbit(value);
    const Section &s = negative ? p.negative : p.positive;

    const Decimal::Rounded r = Decimal::Round(std::fabs(value), s.maxDecimals);
    if (r.IsZero()) {
        // A value that shows as zero is not negative: -0.001 gives 0.00, not (0.00).
        return Write(Decimal::Round(0.0, p.zero.maxDecimals), p.zero, info);
    }
    if (negative && !p.hasNegative)
        return Write(r, s, info, info.negativeSign);
    return Write(r, s, info);
}

std::optional<double> ReadNumber(const QString &text, const QLocale &locale)
{
    const QString trimmed = text.trimmed();
    const QStringView t = trimmed;
    if (t.isEmpty())
        return std::nullopt;

    const LocaleInfo &info = Info(locale);

    qsizetype i = 0;
    auto skipBlanks = [&] {
        while (i < t.size() && t.at(i).isSpace())
            ++i;
    };
    auto take = [&](QStringView s) {
        if (!s.isEmpty() && t.mid(i).startsWith(s)) {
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
        if (take(info.negativeSign) || take(u"-"))
            negative = signSeen = true;
        else if (take(info.positiveSign) || take(u"+"))
            signSeen = true;
        return signSeen;
    };
    auto takeCurrency = [&] {
        if (!currencySeen && take(info.currency)) {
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

    // Whole part, with group separators only between digits and at the locale's places.
    std::string whole;
    int separators = 0;
    int firstGroup = 0;
    int group = 0;
    bool innerGroupsFit = true;
    while (true) {
        qsizetype width = 0;
        const int d = DigitAt(t, i, info, &width);
        if (d >= 0) {
            whole += char('0' + d);
            ++group;
            i += width;
            continue;
        }
        qsizetype separator = 0;
        if (t.mid(i).startsWith(info.group) && !info.group.isEmpty())
            separator = info.group.size();
        else if (info.groupIsBlank && i < t.size() && t.at(i) == u' ')
            separator = 1;
        if (separator > 0 && group > 0) {
            if (DigitAt(t, i + separator, info, &width) < 0)
                break; // not a separator after all: "1," is refused below, "5 $" is not
            i += separator;
            if (separators == 0)
                firstGroup = group;
            else if (group != info.grouping.secondary)
                innerGroupsFit = false;
            ++separators;
            group = 0;
            continue;
        }
        break;
    }
    if (separators > 0) {
        // Nobody groups a number that starts with a zero: in de_DE "0.005" is a mistyped
        // 0,005, not five.
        if (whole.front() == '0')
            return std::nullopt;
        if (group != info.grouping.primary || !innerGroupsFit || firstGroup > info.grouping.secondary)
            return std::nullopt;
    }

    std::string fraction;
    if (take(info.point)) {
        while (true) {
            qsizetype width = 0;
            const int d = DigitAt(t, i, info, &width);
            if (d < 0)
                break;
            fraction += char('0' + d);
            i += width;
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
    // A value already within a hair of whole cents (what a typed or stored amount is) is
    // those cents: the nearest double to them is what the decimal text would read back.
    if (std::fabs(value) < 1e9) {
        const double cents = std::nearbyint(value * 100.0);
        if (std::fabs(value * 100.0 - cents) < 1e-6)
            return cents == 0.0 ? 0.0 : cents / 100.0;
    }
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

QString IsoDate(const QDate &date)
{
    if (!date.isValid())
        return QString();
    int y = 0, m = 0, d = 0;
    date.getDate(&y, &m, &d);
    if (y < 1 || y > 9999)
        return date.toString(Qt::ISODate);
    const char16_t text[10] = {char16_t(u'0' + y / 1000), char16_t(u'0' + y / 100 % 10), char16_t(u'0' + y / 10 % 10),
                               char16_t(u'0' + y % 10), u'-', char16_t(u'0' + m / 10), char16_t(u'0' + m % 10), u'-',
                               char16_t(u'0' + d / 10), char16_t(u'0' + d % 10)};
    return QString(reinterpret_cast<const QChar *>(text), 10);
}

QString Date(const QDate &date, const QString &pattern, const QLocale &locale)
{
    if (!date.isValid())
        return QString();
    // "/" in a pattern stands for the locale's date separator.
    const LocaleInfo &info = Info(locale);
    const QString &format = info.datePatterns.Find(pattern, [&] {
        return OutsideQuotes(pattern, [&](QString plain) { return plain.replace(u'/', info.dateSeparator); });
    });
    return info.data.toString(date, format);
}

QString ShortDatePattern(const QLocale &locale)
{
    return Info(locale).shortDatePattern;
}

QString ShortDate(const QDate &date, const QLocale &locale)
{
    if (!date.isValid())
        return QString();
    const LocaleInfo &info = Info(locale);
    // Four-digit years are written here from the known pieces; any other year as Qt
    // writes it.
    if (date.year() < 1000 || date.year() > 9999)
        return info.data.toString(date, info.shortDatePattern);
    QString out;
    out.reserve(16);
    for (const DatePiece &p : info.shortPieces) {
        switch (p.kind) {
        case DatePiece::Literal:
        case DatePiece::Other:
            out += p.text;
            break;
        case DatePiece::Day:
            AppendNumber(out, date.day(), p.width, info);
            break;
        case DatePiece::Month:
            AppendNumber(out, date.month(), p.width, info);
            break;
        case DatePiece::Year:
            AppendNumber(out, date.year(), p.width, info);
            break;
        }
    }
    return out;
}

QString LongDate(const QDate &date, const QLocale &locale)
{
    if (!date.isValid())
        return QString();
    const LocaleInfo &info = Info(locale);
    return info.data.toString(date, info.longFormat);
}

std::optional<QDate> ReadDate(const QString &text, const QLocale &locale)
{
    const QString cleaned = WithoutDirectionMarks(text).trimmed();
    const QStringView t = cleaned;
    if (t.isEmpty())
        return std::nullopt;
    const LocaleInfo &info = Info(locale);

    // Three runs of digits with a separator between them: "/", "-" or "." the same one
    // both times, or the separators the locale itself writes there.
    std::array<int, 3> value{};
    std::array<int, 3> size{};
    std::array<QStringView, 2> separator;
    std::array<bool, 2> own{false, false};
    qsizetype i = 0;
    for (size_t k = 0; k < 3; ++k) {
        while (true) {
            qsizetype width = 0;
            const int d = DigitAt(t, i, info, &width);
            if (d < 0)
                break;
            if (++size[k] > 4)
                return std::nullopt;
            value[k] = value[k] * 10 + d;
            i += width;
        }
        if (size[k] == 0)
            return std::nullopt; // an empty field, or something that is not a digit
        if (k == 2)
            break;
        const QStringView rest = t.mid(i);
        const QString &localeSep = info.fieldSeparators[k];
        const QStringView trimmedSep = QStringView(localeSep).trimmed();
        qsizetype width = 0;
        if (!localeSep.isEmpty() && rest.startsWith(localeSep)) {
            width = localeSep.size();
            own[k] = true;
        } else if (!trimmedSep.isEmpty() && rest.startsWith(trimmedSep)) {
            width = trimmedSep.size();
            own[k] = true;
        } else if (!rest.isEmpty() && (rest.front() == u'/' || rest.front() == u'-' || rest.front() == u'.')) {
            width = 1;
        } else {
            return std::nullopt;
        }
        separator[k] = rest.first(width).trimmed();
        i += width;
    }
    if (!(own[0] && own[1]) && separator[0] != separator[1])
        return std::nullopt;

    // What the locale writes after the last field (hr: "02. 06. 2008.") may follow.
    if (i < t.size() && !info.dateSuffix.isEmpty()) {
        qsizetype j = i;
        while (j < t.size() && t.at(j).isSpace())
            ++j;
        if (t.mid(j) == info.dateSuffix)
            i = t.size();
    }
    if (i != t.size())
        return std::nullopt;

    // yyyy-MM-dd is read as such whatever the locale.
    if (size[0] == 4 && separator[0] == u"-" && separator[1] == u"-") {
        if (size[1] > 2 || size[2] > 2)
            return std::nullopt;
        const QDate d(value[0], value[1], value[2]);
        return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
    }

    int day = -1, month = -1, year = -1;
    for (size_t k = 0; k < 3; ++k) {
        switch (info.order[k]) {
        case Field::Day:
            if (size[k] > 2)
                return std::nullopt;
            day = value[k];
            break;
        case Field::Month:
            if (size[k] > 2)
                return std::nullopt;
            month = value[k];
            break;
        case Field::Year:
            // Two digits: 30 to 99 are 1930 to 1999, 00 to 29 are 2000 to 2029.
            if (size[k] == 2)
                year = value[k] < 30 ? 2000 + value[k] : 1900 + value[k];
            else if (size[k] == 4)
                year = value[k];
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
    if (!std::isfinite(value))
        return false;
    // Only a value at the very limit can round across it.
    return std::abs(value) < MaxAmount || std::abs(RoundToCents(value)) <= MaxAmount;
}

int AmountTextLength(const QLocale &locale)
{
    return int(Number(-MaxAmount, QStringLiteral("##,##0.#0"), locale).size());
}

} // namespace Format
