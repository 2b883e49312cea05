#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

#include <optional>

// Every number and date the program shows or reads goes through here, so that the
// windows, the lists and the reports agree, and all follow the user's locale.
namespace Format {

// The locale the program follows: the system's, except that the C locale (LANG=C,
// C.UTF-8, POSIX) becomes en_US, whose dates and numbers the program reads back.
QLocale UserLocale();
// Makes UserLocale() the default QLocale; works before the application object exists.
void InstallUserLocale();

// Everything below works out a locale's separators, digits, grouping and date form once
// and keeps them per thread, with the parsed number patterns: each thread that formats
// has its own, so any thread may call these functions. The C locale is read and
// written as en_US here too.

// Number patterns: "#" optional digit, "0" required digit, "," grouping, "." decimal
// point, a literal prefix such as "$"; a section after ";" is the form for negatives
// (written without a minus sign). Examples: "##,##0.#0", "0.00;(0.00)", "$##,##0.#0".
QString Number(double value, const QString &pattern, const QLocale &locale = QLocale());

// Date patterns "MM/dd/yyyy" and "dddd,MMMM dd,yyyy"; an invalid date gives "".
QString Date(const QDate &date, const QString &pattern, const QLocale &locale = QLocale());

// The locale's short date with a four-digit year (2/8/1984 in en_US: the short form
// with yyyy), and the locale's long date. A short form that is not all digits (one with
// a month name) gives way to en_US's, so that a written date always reads back.
QString ShortDate(const QDate &date, const QLocale &locale = QLocale());
QString LongDate(const QDate &date, const QLocale &locale = QLocale());
// yyyy-MM-dd, as the store keeps dates; empty for no date. Made by hand: bulk writes
// make one for every row.
QString IsoDate(const QDate &date);
QString ShortDatePattern(const QLocale &locale = QLocale());

// "Reads as a number": an optional sign, digits with the locale's group separators,
// one decimal separator, the currency symbol, blanks around. IsNumber and ToNumber
// accept exactly the same texts; ToNumber gives 0 for a text IsNumber refuses.
std::optional<double> ReadNumber(const QString &text, const QLocale &locale = QLocale());
bool IsNumber(const QString &text, const QLocale &locale = QLocale());
double ToNumber(const QString &text, const QLocale &locale = QLocale());

// "Reads as a date" in the locale's day/month order, with a two- or four-digit year
// (two digits: 30 to 99 are 1930 to 1999, 00 to 29 are 2000 to 2029); "/", "-" and "."
// separate (the same one both times), as do the separators the locale's short date
// writes, with its closing text (hr "2. 6. 2008.") and direction marks; yyyy-MM-dd is
// read too. Incomplete texts such as "07/04/____" are refused.
std::optional<QDate> ReadDate(const QString &text, const QLocale &locale = QLocale());
bool IsDate(const QString &text, const QLocale &locale = QLocale());

// To a 16-bit whole number, halves to the even neighbour; 0 when it does not fit.
qint16 ToInt16(double value);

// Amounts are kept to whole cents wherever they are stored. Halves go away from zero,
// judged on the value as written (1.005 gives 1.01), as Number rounds too.
double RoundToCents(double value);

// The largest amount the store keeps to the cent: every amount box refuses more (and
// less than its negative where negatives are allowed).
inline constexpr double MaxAmount = 999999999.99;
bool IsStorableAmount(double value);
// Room for any storable amount written with the list pattern "##,##0.#0" (sign and
// grouping included), so that a box the program fills never cuts a value.
int AmountTextLength(const QLocale &locale = QLocale());

} // namespace Format
