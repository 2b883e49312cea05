/*
 * Pins down how the Format functions write numbers and dates for a locale, read them back, and
 * round or convert amounts. QtTest calls each test once per row of the matching _data function,
 * which supplies the locale, the input and the exact expected result. Fixed tables cover single
 * cases, while the read-back tests send what Format writes straight into the function that reads
 * it. The process-wide default locale is shared state: it is set to en_US before the first test,
 * and calls that name no locale depend on it.
 */
#include "format/Format.h"

#include <QtTest>

#include <cmath>
#include <limits>
#include <thread>

// QtTest finds tests through the meta-object, so a function runs only if it is declared under
// private slots, and the tests run in that order. A slot whose name ends in _data is not a test:
// it fills the table for the slot with the same name without the suffix.
class TestFormat : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void number_data();
    void number();
    void numberFollowsDefaultLocale();
    void numberReadsBack_data();
    void numberReadsBack();

    void readNumber_data();
    void readNumber();

    void date_data();
    void date();
    void shortDatePattern_data();
    void shortDatePattern();
    void readDate_data();
    void readDate();
    void shortDateReadsBack_data();
    void shortDateReadsBack();
    void everyLocaleReadsItsShortDateBack();
    void shortDateAsTheLocaleWritesIt();
    void eachThreadFormatsInItsOwnLocale();

    void toInt16_data();
    void toInt16();
    void roundToCents_data();
    void roundToCents();
    void isoDateIsQtsIsoForm();
};

// Runs once before the first test. Without it the calls that pass no locale would follow the
// settings of the machine, and the texts expected from them would hold only on some machines.
void TestFormat::initTestCase()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// ------------------------------------------------------------------ number patterns

void TestFormat::number_data()
{
    // Columns must be added before the first row. Their names and types must match the QFETCH
    // lines of the test, because a mismatch shows up only at run time.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    struct Row { const char *locale; const char *pattern; double value; const char *expected; };
    // Rounding goes half away from zero on the decimal value, not on the stored binary one: 2.675
    // is held as slightly less than 2.675 and must still give 2.68. The sign is judged after
    // rounding: with "0.00;(0.00)", -0.001 becomes 0.00 and takes the first section, while -0.005
    // becomes 0.01 in parentheses. NaN and infinity give an empty text.
    const Row rows[] = {
        // The list pattern: grouped, two decimals always.
        {"en_US", "##,##0.#0", 1234.5, "1,234.50"},
        {"en_US", "##,##0.#0", 0, "0.00"},
        {"en_US", "##,##0.#0", 0.5, "0.50"},
        {"en_US", "##,##0.#0", 123, "123.00"},
        {"en_US", "##,##0.#0", 1234567.891, "1,234,567.89"},
        {"en_US", "##,##0.#0", -1234.5, "-1,234.50"},
        {"en_US", "##,##0.#0", 2.675, "2.68"},
        {"en_US", "##,##0.#0", 1.005, "1.01"},
        {"en_US", "##,##0.#0", 999.995, "1,000.00"},
        {"en_US", "##,##0.#0", 0.004, "0.00"},
        {"en_US", "##,##0.#0", -0.004, "0.00"},
        {"en_US", "##,#0.#0", 1234.5, "1,234.50"},
        {"en_US", "##,#0.#0", 12, "12.00"},
        {"en_US", "###,##0.#0", 1234567.5, "1,234,567.50"},
        {"en_US", "####0.#0", 12.5, "12.50"},
        {"en_US", "####0.#0", 12345.5, "12345.50"},
        {"en_US", "$##,##0.#0", 1234.5, "$1,234.50"},
        {"en_US", "$##,##0.#0", 0, "$0.00"},
        {"en_US", "$##,##0.#0", -5, "-$5.00"},
        // Report patterns: a second section is the negative form, without a minus.
        {"en_US", "0.00;(0.00)", 1234.5, "1234.50"},
        {"en_US", "0.00;(0.00)", -12, "(12.00)"},
        {"en_US", "0.00;(0.00)", 0, "0.00"},
        {"en_US", "0.00;(0.00)", -0.001, "0.00"},
        {"en_US", "0.00;(0.00)", -0.005, "(0.01)"},
        {"en_US", "#,##0.00;(#,##0.00)", 1234.5, "1,234.50"},
        {"en_US", "#,##0.00;(#,##0.00)", -1234.5, "(1,234.50)"},
        {"en_US", "#,##0.00;(#,##0.00)", -999.999, "(1,000.00)"},
        {"en_US", "#,##0.00", -1234.5, "-1,234.50"},
        {"en_US", "#,##0.00", 999, "999.00"},
        {"en_US", "#,##0.00", 1e15, "1,000,000,000,000,000.00"},
        {"en_US", "#,##0.00", 1e20, "100,000,000,000,000,000,000.00"},
        {"en_US", "#,##0.00", 12345678.125, "12,345,678.13"},
        {"en_US", "0", 1234, "1234"},
        {"en_US", "0", 2.5, "3"},
        {"en_US", "0", -2.5, "-3"},
        {"en_US", "0", 0.4, "0"},
        {"en_US", "0", 12345678901.0, "12345678901"},
        {"en_US", "0;(0)", 30, "30"},
        {"en_US", "0;(0)", -7, "(7)"},
        {"en_US", "0;(0)", -0.4, "0"},
        {"en_US", "0.00;(0.00);\"none\"", 0, "none"},
        {"en_US", "", 1234.5, "1234.5"},
        {"en_US", "#,##0.00", nan, ""},
        {"en_US", "#,##0.00", inf, ""},
        // Separators as the locale writes them.
        {"de_DE", "##,##0.#0", 1234.5, "1.234,50"},
        {"de_DE", "0.00;(0.00)", -12, "(12,00)"},
        {"de_DE", "#,##0.00", -1234567.5, "-1.234.567,50"},
        {"en_IN", "#,##0.00", 1234567.5, "12,34,567.50"},
        // The C locale writes as en_US.
        {"C", "##,##0.#0", 1234567.5, "1,234,567.50"},
        {"C", "#,##0.00;(#,##0.00)", -1234.5, "(1,234.50)"},
        {"C", "##,##0.#0", -5, "-5.00"},
        {"C", "", 1234.5, "1234.5"},
    };
    // The row name prints the value with %g, which keeps six significant digits: 1234567.891
    // appears as 1.23457e+06. Rows with the same locale and pattern need values that still differ
    // in that form, or their names coincide. Expected texts go through fromUtf8, so they may hold
    // characters outside Latin-1.
    for (const Row &r : rows)
        QTest::addRow("%s %s %g", r.locale, r.pattern, r.value)
                << QString::fromLatin1(r.locale) << QString::fromLatin1(r.pattern) << r.value
                << QString::fromUtf8(r.expected);
}

void TestFormat::number()
{
    QFETCH(QString, locale);
    QFETCH(QString, pattern);
    QFETCH(double, value);
    QFETCH(QString, expected);
    // The locale is passed explicitly, so these rows do not depend on the default locale. The
    // comparison is exact, down to separators and blanks.
    QCOMPARE(Format::Number(value, pattern, QLocale(locale)), expected);
}

// Shows that the calls without a locale look up the default when they are called: the same value
// and pattern give "1,234.50" before the switch to German and "1.234,50" after it.
void TestFormat::numberFollowsDefaultLocale()
{
    QCOMPARE(Format::Number(1234.5, QStringLiteral("##,##0.#0")), QStringLiteral("1,234.50"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString german = Format::Number(1234.5, QStringLiteral("##,##0.#0"));
    const std::optional<double> read = Format::ReadNumber(QStringLiteral("1.234,5"));
    // The default goes back to en_US before the German results are compared. A failing QCOMPARE or
    // QVERIFY returns from the function at once, so a check made earlier could leave German in
    // force for the tests that follow.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(german, QStringLiteral("1.234,50"));
    // Must come before the dereference below: QVERIFY leaves the function on failure, and reading
    // an empty optional is undefined.
    QVERIFY(read.has_value());
    QCOMPARE(*read, 1234.5);
}

// What a list shows with the list pattern must read back as the same amount in cents.
void TestFormat::numberReadsBack_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<double>("value");

    const char *locales[] = {"en_US", "de_DE", "fr_FR", "en_IN"};
    const char *patterns[] = {"##,##0.#0", "$##,##0.#0", "####0.#0", "#,##0.00"};
    // No value has more than two decimals, so the patterns lose nothing when they round and the
    // number read back can equal the original. A value such as 0.005 would come back as 0.01 and
    // fail. The three loops give 4 x 4 x 7 = 112 rows.
    const double values[] = {0, 0.01, 12.5, 1234.5, -1234.56, 1234567.89, 99999999.99};
    for (const char *l : locales)
        for (const char *p : patterns)
            for (double v : values)
                QTest::addRow("%s %s %g", l, p, v) << QString::fromLatin1(l) << QString::fromLatin1(p) << v;
}

void TestFormat::numberReadsBack()
{
    QFETCH(QString, locale);
    QFETCH(QString, pattern);
    QFETCH(double, value);
    QLocale l(locale);
    // "$" in a pattern is a literal dollar sign; elsewhere the symbol is the locale's own.
    if (pattern.startsWith(u'$'))
        pattern.replace(0, 1, l.currencySymbol());
    // For de_DE the pattern "$##,##0.#0" has become "€##,##0.#0" by now. The swap is needed
    // because ReadNumber refuses a dollar sign there, as the "$5" row of readNumber_data shows.
    // QFETCH made a copy, so the table keeps its own pattern.
    const QString text = Format::Number(value, pattern, l);
    const std::optional<double> read = Format::ReadNumber(text, l);
    QVERIFY2(read.has_value(), qPrintable(text));
    // QCOMPARE on doubles allows a relative difference of about one part in 10^12, far less than a
    // cent at these sizes. For the value 0 only zero itself passes.
    QCOMPARE(*read, value);
}

// ------------------------------------------------------------------ reading numbers

void TestFormat::readNumber_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<double>("value");

    // The value counts only where accepted is true. For a refused text the test expects 0 from
    // ToNumber whatever stands here.
    struct Row { const char *locale; const char *text; bool accepted; double value; };
    // Grouping is checked, not skipped: "12,34.5" is refused in en_US, while en_IN takes
    // "12,34,567.5" and refuses "1,234,567.5". One sign and one currency symbol may lead in either
    // order, and the symbol may also close the text, but neither may occur twice and a sign may
    // not follow the digits. Digits may be absent on one side of the decimal point, as in "12."
    // and ".5", but not on both.
    const Row rows[] = {
        {"en_US", "1,234.50", true, 1234.5},
        {"en_US", "$1,234.50", true, 1234.5},
        {"en_US", "1234.5", true, 1234.5},
        {"en_US", "  12  ", true, 12},
        {"en_US", "0", true, 0},
        {"en_US", "-12", true, -12},
        {"en_US", "+12", true, 12},
        {"en_US", "-$5.00", true, -5},
        {"en_US", "$-5.00", true, -5},
        {"en_US", "$ 5", true, 5},
        {"en_US", "5.00$", true, 5},
        {"en_US", "12.", true, 12},
        {"en_US", ".5", true, 0.5},
        {"en_US", "1,234,567.891", true, 1234567.891},
        {"en_US", "007", true, 7},
        {"en_US", "0.1", true, 0.1},
        {"en_US", "", false, 0},
        {"en_US", "   ", false, 0},
        {"en_US", "12abc", false, 0},
        {"en_US", "1.2.3", false, 0},
        {"en_US", "ab", false, 0},
        {"en_US", "$", false, 0},
        {"en_US", "-", false, 0},
        {"en_US", ".", false, 0},
        {"en_US", "-.", false, 0},
        {"en_US", "1,2", false, 0},
        {"en_US", "12,34.5", false, 0},
        {"en_US", "1,2345", false, 0},
        {"en_US", ",123", false, 0},
        {"en_US", "1,", false, 0},
        {"en_US", "1,,234", false, 0},
        {"en_US", "1.234,5", false, 0},
        {"en_US", "--5", false, 0},
        {"en_US", "+-5", false, 0},
        {"en_US", "5-", false, 0},
        {"en_US", "(5)", false, 0},
        {"en_US", "1e5", false, 0},
        {"en_US", "$$5", false, 0},
        {"en_US", "$5$", false, 0},
        {"en_US", "1 234", false, 0},
        {"en_US", "0x10", false, 0},
        {"en_US", "inf", false, 0},
        {"en_US", "nan", false, 0},
        {"en_US", "07/04/2000", false, 0},
        {"de_DE", "1.234,50", true, 1234.5},
        {"de_DE", "1.234,50 €", true, 1234.5},
        {"de_DE", "12,5", true, 12.5},
        {"de_DE", "1,234.50", false, 0},
        {"de_DE", "$5", false, 0},
        {"fr_FR", "1 234,5", true, 1234.5},
        {"en_IN", "12,34,567.5", true, 1234567.5},
        {"en_IN", "1,234,567.5", false, 0},
        // A group separator after a lone leading zero is misplaced: "0.005" in de_DE is
        // not five.
        {"de_DE", "0.005", false, 0},
        {"de_DE", "0.005,5", false, 0},
        {"de_DE", "-0.005", false, 0},
        {"de_DE", "00.005", false, 0},
        {"de_DE", "0,005", true, 0.005},
        {"de_DE", "0", true, 0},
        {"de_DE", "1.005", true, 1005},
        {"de_DE", "10.005", true, 10005},
        {"en_US", "0,005", false, 0},
        {"en_US", "0,123,456", false, 0},
        {"en_US", "01,234", false, 0},
        {"en_US", "0.005", true, 0.005},
        {"en_US", "10,005", true, 10005},
        {"fr_FR", "0 005", false, 0},
        {"en_IN", "0,00,005", false, 0},
        // The C locale reads as en_US.
        {"C", "1,234.50", true, 1234.5},
        {"C", "$1,234.50", true, 1234.5},
        {"C", "-1,234,567.5", true, -1234567.5},
        {"C", "1.234,50", false, 0},
        {"C", "0,005", false, 0},
    };
    for (const Row &r : rows)
        QTest::addRow("%s \"%s\"", r.locale, r.text)
                << QString::fromLatin1(r.locale) << QString::fromUtf8(r.text) << r.accepted << r.value;
}

// The test and the conversion are checked on the same texts: they must agree.
void TestFormat::readNumber()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(double, value);
    const QLocale l(locale);

    const std::optional<double> read = Format::ReadNumber(text, l);
    QCOMPARE(read.has_value(), accepted);
    QCOMPARE(Format::IsNumber(text, l), accepted);
    // ToNumber gives 0 for a refused text, which is also its answer for "0". Only ReadNumber and
    // IsNumber tell the two apart, so both are checked above.
    QCOMPARE(Format::ToNumber(text, l), accepted ? value : 0.0);
    if (accepted)
        QCOMPARE(*read, value);
}

// ------------------------------------------------------------------ dates

void TestFormat::date_data()
{
    QTest::addColumn<QString>("locale");
    // Selects the function under test: "short" and "long" stand for ShortDate and LongDate, and
    // other texts are handed to Format::Date as the pattern.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("expected");

    const QDate june2(2008, 6, 2);
    QTest::newRow("en_US MM/dd/yyyy") << "en_US" << "MM/dd/yyyy" << june2 << "06/02/2008";
    // The slash in a pattern stands for the locale's own separator, but the order of the fields
    // stays as the pattern has it. June 2 therefore comes out month first as 06.02.2008, unlike
    // the German short form 02.06.2008.
    QTest::newRow("de_DE MM/dd/yyyy") << "de_DE" << "MM/dd/yyyy" << june2 << "06.02.2008";
    QTest::newRow("en_US long pattern") << "en_US" << "dddd,MMMM dd,yyyy" << june2 << "Monday,June 02,2008";
    QTest::newRow("en_US long pattern December") << "en_US" << "dddd,MMMM dd,yyyy" << QDate(1999, 12, 31) << "Friday,December 31,1999";
    QTest::newRow("de_DE long pattern") << "de_DE" << "dddd,MMMM dd,yyyy" << june2 << "Montag,Juni 02,2008";
    // An invalid date gives an empty text rather than an error, here with a pattern and further
    // down with the short form.
    QTest::newRow("en_US invalid") << "en_US" << "MM/dd/yyyy" << QDate() << "";
    QTest::newRow("en_US short") << "en_US" << "short" << june2 << "6/2/2008";
    QTest::newRow("en_US short 2029") << "en_US" << "short" << QDate(2029, 12, 31) << "12/31/2029";
    QTest::newRow("en_GB short") << "en_GB" << "short" << june2 << "02/06/2008";
    QTest::newRow("de_DE short") << "de_DE" << "short" << june2 << "02.06.2008";
    QTest::newRow("en_US short invalid") << "en_US" << "short" << QDate() << "";
    QTest::newRow("en_US long") << "en_US" << "long" << june2 << "Monday, June 2, 2008";
    QTest::newRow("de_DE long") << "de_DE" << "long" << june2 << "Montag, 2. Juni 2008";
    // The C locale writes "2 Jun 2008", which no date box reads: en_US's forms instead.
    QTest::newRow("C short") << "C" << "short" << june2 << "6/2/2008";
    QTest::newRow("C MM/dd/yyyy") << "C" << "MM/dd/yyyy" << june2 << "06/02/2008";
    QTest::newRow("C long") << "C" << "long" << june2 << "Monday, June 2, 2008";
    QTest::newRow("hr_HR short") << "hr_HR" << "short" << june2 << "02. 06. 2008.";
    // The short form can carry text after the year, which ReadDate has to cope with when it reads
    // the form back. QtTest takes a plain literal for a QString column as UTF-8, so the Cyrillic
    // letter arrives intact.
    QTest::newRow("bg_BG short") << "bg_BG" << "short" << june2 << "2.06.2008 г.";
}

void TestFormat::date()
{
    QFETCH(QString, locale);
    QFETCH(QString, kind);
    QFETCH(QDate, date);
    QFETCH(QString, expected);
    const QLocale l(locale);
    if (kind == u"short")
        QCOMPARE(Format::ShortDate(date, l), expected);
    else if (kind == u"long")
        QCOMPARE(Format::LongDate(date, l), expected);
    else
        QCOMPARE(Format::Date(date, kind, l), expected);
}

void TestFormat::shortDatePattern_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");
    // The year has four digits in each expected pattern. ReadDate places two-digit years between
    // 1930 and 2029, so a shorter form could not carry dates outside that span.
    QTest::newRow("en_US") << "en_US" << "M/d/yyyy";
    QTest::newRow("en_GB") << "en_GB" << "dd/MM/yyyy";
    QTest::newRow("de_DE") << "de_DE" << "dd.MM.yyyy";
    QTest::newRow("fr_FR") << "fr_FR" << "dd/MM/yyyy";
    QTest::newRow("C") << "C" << "M/d/yyyy";
}

// The second check names no locale and gives the same result on each row. It holds only while
// en_US is the default, which is why numberFollowsDefaultLocale, running earlier, has to put it
// back.
void TestFormat::shortDatePattern()
{
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    QCOMPARE(Format::ShortDatePattern(QLocale(locale)), expected);
    // The default locale is en_US here.
    QCOMPARE(Format::ShortDate(QDate(2008, 6, 2)), QStringLiteral("6/2/2008"));
}

void TestFormat::readDate_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("expected"); // invalid: refused

    struct Row { const char *locale; const char *text; QDate expected; };
    // The locale decides the order of day and month: "2/8/1984" is February 8 in en_US and August
    // 2 in en_GB. In en_US a slash, hyphen or dot will do, but both separators must match, so
    // "1/2-2000" is refused. Year first is read only in the hyphenated ISO form, whatever the
    // locale. Day and month take one or two digits, the year two or four, and a date missing from
    // the calendar, such as 2/29/1900, is refused rather than moved.
    const Row rows[] = {
        {"en_US", "2/8/1984", QDate(1984, 2, 8)},
        {"en_GB", "2/8/1984", QDate(1984, 8, 2)},
        {"de_DE", "2.8.1984", QDate(1984, 8, 2)},
        {"de_DE", "02.08.84", QDate(1984, 8, 2)},
        {"en_US", "02/08/1984", QDate(1984, 2, 8)},
        {"en_US", "2-8-1984", QDate(1984, 2, 8)},
        {"en_US", "2.8.1984", QDate(1984, 2, 8)},
        {"en_US", " 6/2/2008 ", QDate(2008, 6, 2)},
        {"en_US", "07/04/76", QDate(1976, 7, 4)},
        // Two-digit years: 30 to 99 are 1930 to 1999, 00 to 29 are 2000 to 2029.
        {"en_US", "1/1/29", QDate(2029, 1, 1)},
        {"en_US", "1/1/30", QDate(1930, 1, 1)},
        {"en_US", "1/1/00", QDate(2000, 1, 1)},
        {"en_US", "1/1/99", QDate(1999, 1, 1)},
        {"en_US", "2/29/2000", QDate(2000, 2, 29)},
        {"en_US", "2008-06-02", QDate(2008, 6, 2)},
        {"en_GB", "2008-06-02", QDate(2008, 6, 2)},
        {"de_DE", "2008-06-02", QDate(2008, 6, 2)},
        {"en_GB", "13/01/2000", QDate(2000, 1, 13)},
        {"en_US", "07/04/____", QDate()},
        {"en_US", "__/__/____", QDate()},
        {"en_US", "07/04", QDate()},
        {"en_US", "", QDate()},
        {"en_US", "   ", QDate()},
        {"en_US", "13/01/2000", QDate()},
        {"en_US", "02/30/2000", QDate()},
        {"en_US", "2/29/1900", QDate()},
        {"en_US", "0/1/2000", QDate()},
        {"en_US", "1/0/2000", QDate()},
        {"en_US", "1/2/3", QDate()},
        {"en_US", "1/2/200", QDate()},
        {"en_US", "1/2/20000", QDate()},
        {"en_US", "001/2/2000", QDate()},
        {"en_US", "1/2-2000", QDate()},
        {"en_US", "1//2000", QDate()},
        {"en_US", "1/2/2000/5", QDate()},
        {"en_US", "/1/2/2000", QDate()},
        {"en_US", "1/2/2000/", QDate()},
        {"en_US", "1 2 2000", QDate()},
        {"en_US", "a/b/c", QDate()},
        {"en_US", "June 2, 2008", QDate()},
        {"en_US", "2008/06/02", QDate()},
        {"en_US", "2008-13-02", QDate()},
        {"en_US", "+1/2/2000", QDate()},
        {"en_US", "1/2/2000.", QDate()},
        // The C locale reads as en_US, month first.
        {"C", "3/1/2024", QDate(2024, 3, 1)},
        {"C", "03/01/24", QDate(2024, 3, 1)},
        {"C", "1 Mar 2024", QDate()},
        {"C", "13/1/2024", QDate()},
        // Separators as other locales write them: with a blank, with closing text,
        // two different ones, behind direction marks, in the locale's own digits.
        {"hr_HR", "02. 06. 2008.", QDate(2008, 6, 2)},
        {"hr_HR", "2.6.2008.", QDate(2008, 6, 2)},
        {"hr_HR", "2.6.2008", QDate(2008, 6, 2)},
        {"hr_HR", "2. 6. 2008..", QDate()},
        {"hr_HR", "2. 6 2008", QDate()},
        {"ko_KR", "2008. 6. 2.", QDate(2008, 6, 2)},
        {"hu_HU", "2008. 06. 02.", QDate(2008, 6, 2)},
        {"bg_BG", "2.06.2008 г.", QDate(2008, 6, 2)},
        {"bg_BG", "2.06.2008", QDate(2008, 6, 2)},
        {"bg_BG", "2.06.2008 x", QDate()},
        {"kkj_CM", "02/06 2008", QDate(2008, 6, 2)},
        {"kkj_CM", "02/06/2008", QDate(2008, 6, 2)},
        {"kkj_CM", "02 06/2008", QDate()},
        {"ar_EG", "٢‏/٦‏/٢٠٠٨", QDate(2008, 6, 2)},
        {"ar_EG", "2/6/2008", QDate(2008, 6, 2)},
        {"fr_FR", "02/06/2008", QDate(2008, 6, 2)},
    };
    for (const Row &r : rows)
        QTest::addRow("%s \"%s\"", r.locale, r.text)
                << QString::fromLatin1(r.locale) << QString::fromUtf8(r.text) << r.expected;
}

void TestFormat::readDate()
{
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(QDate, expected);
    const QLocale l(locale);
    const std::optional<QDate> read = Format::ReadDate(text, l);
    // An invalid expected date means the text must be refused, so its validity serves as the
    // expected answer for both ReadDate and IsDate.
    QCOMPARE(read.has_value(), expected.isValid());
    QCOMPARE(Format::IsDate(text, l), expected.isValid());
    if (read)
        QCOMPARE(*read, expected);
}

// A date written into a list in the short form and read back is the same date.
void TestFormat::shortDateReadsBack_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QDate>("date");
    const char *locales[] = {"en_US", "en_GB", "de_DE", "fr_FR", "C"};
    // 1929 and 2031 lie just outside the span for two-digit years. Written as "29" and "31" they
    // would come back as 2029 and 1931, so these rows pass only if the short form keeps the full
    // year.
    const QDate dates[] = {QDate(2008, 6, 2), QDate(1984, 2, 8), QDate(1929, 12, 31), QDate(2031, 1, 1), QDate(2000, 2, 29),
                           QDate(2024, 3, 1), QDate(2024, 12, 13)};
    for (const char *l : locales)
        for (const QDate &d : dates)
            QTest::addRow("%s %s", l, qPrintable(d.toString(Qt::ISODate))) << QString::fromLatin1(l) << d;
}

void TestFormat::shortDateReadsBack()
{
    QFETCH(QString, locale);
    QFETCH(QDate, date);
    const QLocale l(locale);
    const QString text = Format::ShortDate(date, l);
    const std::optional<QDate> read = Format::ReadDate(text, l);
    QVERIFY2(read.has_value(), qPrintable(text));
    QCOMPARE(*read, date);
}

// Every locale Qt knows: what the lists write with ShortDate, ReadDate reads back.
void TestFormat::everyLocaleReadsItsShortDateBack()
{
    // June 2 and October 9 turn into other valid dates if day and month are swapped, so a wrong
    // field order shows up as a wrong date. December 31 cannot be swapped at all, and 2031 needs
    // its four digits.
    const QDate dates[] = {QDate(2008, 6, 2), QDate(1984, 12, 31), QDate(2031, 1, 1), QDate(1930, 10, 9)};
    // Failures are gathered and reported together at the end. A QCOMPARE inside the loop would
    // stop at the first bad locale and hide the rest.
    QStringList failures;
    const QList<QLocale> locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    // Guards against an empty or very short list, with which the loop below would pass without
    // having checked much.
    QVERIFY(locales.size() > 300);
    for (const QLocale &l : locales) {
        for (const QDate &d : dates) {
            const QString text = Format::ShortDate(d, l);
            const std::optional<QDate> read = Format::ReadDate(text, l);
            // Comparing the optionals catches both kinds of failure, a refused text and a wrong
            // date, without dereferencing an empty result.
            if (read != std::optional<QDate>(d))
                failures << l.name() + QStringLiteral(": ") + text;
        }
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral(", "))));
}

// ShortDate writes the digits itself: the same text as Qt writes with the same pattern,
// in every locale but C (which writes as en_US), years outside 1000 to 9999 included.
void TestFormat::shortDateAsTheLocaleWritesIt()
{
    const QDate dates[] = {QDate(2008, 6, 2), QDate(1984, 12, 31), QDate(1000, 1, 1), QDate(9999, 12, 31),
                           QDate(999, 7, 4), QDate(10000, 1, 1)};
    QStringList failures;
    for (const QLocale &l : QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory)) {
        if (l.language() == QLocale::C)
            continue;
        for (const QDate &d : dates) {
            const QString ours = Format::ShortDate(d, l);
            // The expected text comes from Qt at run time, using the pattern that Format itself
            // reports. This checks the digits and separators that ShortDate writes; whether the
            // pattern is right is the business of shortDatePattern.
            const QString qts = l.toString(d, Format::ShortDatePattern(l));
            if (ours != qts)
                failures << l.name() + QStringLiteral(": ") + ours + QStringLiteral(" / ") + qts;
        }
    }
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral(", "))));
}

// What is worked out for one locale is kept per thread: another thread formatting in
// another locale at the same time gets its own locale's texts.
void TestFormat::eachThreadFormatsInItsOwnLocale()
{
    const QLocale german(QLocale::German, QLocale::Germany);
    const QLocale american(QLocale::English, QLocale::UnitedStates);
    QStringList germanTexts;
    // Each thread appends only to its own list, and the shared locales are const, so the loops
    // need no lock. Number and date are joined into one text, so a mix-up in either one changes
    // the result.
    std::thread other([&] {
        for (int i = 0; i < 2000; ++i)
            germanTexts << Format::Number(1234.5 + i, QStringLiteral("##,##0.#0"), german) + Format::ShortDate(QDate(2008, 6, 2), german);
    });
    QStringList americanTexts;
    for (int i = 0; i < 2000; ++i)
        americanTexts << Format::Number(1234.5 + i, QStringLiteral("##,##0.#0"), american) + Format::ShortDate(QDate(2008, 6, 2), american);
    // The join must come before the lists are read and before the first check. A failing QCOMPARE
    // returns early, and destroying a std::thread that has not been joined ends the program.
    other.join();
    QCOMPARE(germanTexts.first(), QStringLiteral("1.234,5002.06.2008"));
    // The last pass has i = 1999, so the value is 1234.5 + 1999 = 3233.5, followed directly by the
    // date.
    QCOMPARE(germanTexts.last(), QStringLiteral("3.233,5002.06.2008"));
    QCOMPARE(americanTexts.first(), QStringLiteral("1,234.506/2/2008"));
    QCOMPARE(americanTexts.last(), QStringLiteral("3,233.506/2/2008"));
}

// ------------------------------------------------------------------ conversions

void TestFormat::toInt16_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");

    const double inf = std::numeric_limits<double>::infinity();
    struct Row { double value; int expected; };
    // Halves go to the even neighbour, unlike the amounts elsewhere here: 2.5 gives 2 and 3.5
    // gives 4. The range is tested after rounding: 32767.4 becomes 32767 and fits, 32767.5 becomes
    // 32768 and gives 0, and -32768.5 goes to the even -32768 and still fits. NaN and infinities
    // also give 0, so a result of 0 does not prove that the input was near zero.
    const Row rows[] = {
        {2.5, 2}, {3.5, 4}, {-2.5, -2}, {-3.5, -4}, {0.5, 0}, {1.5, 2}, {-0.5, 0},
        {2.4, 2}, {2.6, 3}, {-2.6, -3}, {0, 0}, {30, 30},
        {32767, 32767}, {32767.4, 32767}, {32767.5, 0}, {32768, 0},
        {-32768, -32768}, {-32768.5, -32768}, {-32768.6, 0}, {-32769, 0},
        {1e10, 0}, {-1e300, 0},
        {std::numeric_limits<double>::quiet_NaN(), 0}, {inf, 0}, {-inf, 0},
    };
    for (const Row &r : rows)
        QTest::addRow("%g", r.value) << r.value << r.expected;
}

void TestFormat::toInt16()
{
    QFETCH(double, value);
    QFETCH(int, expected);
    QCOMPARE(int(Format::ToInt16(value)), expected);
}

void TestFormat::roundToCents_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    struct Row { double value; double expected; };
    // Halves go away from zero as decimals: 1.005 is stored slightly below that value and must
    // still give 1.01. The allowance for this has to stay small, since 1234.564999 must remain
    // 1234.56 and 0.0049999999 must become 0. The 12.34f row carries the error of a float widened
    // to double, about 0.00000015, which has to disappear.
    const Row rows[] = {
        {1.005, 1.01}, {2.675, 2.68}, {-1.005, -1.01}, {0.125, 0.13}, {-0.125, -0.13},
        {1234.564999, 1234.56}, {0.1 + 0.2, 0.3}, {19.999, 20.0}, {1234.5, 1234.5},
        {0, 0}, {-0.004, 0}, {99999999.995, 100000000.0}, {double(12.34f), 12.34},
        {12.345, 12.35}, {12.3400000001, 12.34}, {-12.34, -12.34}, {0.0049999999, 0}, {999999999.99, 999999999.99},
        {-0.0000001, 0}, {2500000000.125, 2500000000.13},
    };
    // Seventeen digits keep the row names apart: with %g both 12.3400000001 and the widened 12.34f
    // would be called 12.34.
    for (const Row &r : rows)
        QTest::addRow("%.17g", r.value) << r.value << r.expected;
}

void TestFormat::roundToCents()
{
    QFETCH(double, value);
    QFETCH(double, expected);
    const double rounded = Format::RoundToCents(value);
    QCOMPARE(rounded, expected);
    // QCOMPARE treats -0.0 and 0.0 as equal, so the sign needs a check of its own. The rows for
    // -0.004 and -0.0000001 are the ones that could produce it; a result such as -1.01 passes
    // because it is not zero.
    QVERIFY(!std::signbit(rounded) || rounded != 0.0); // never a negative zero
}

void TestFormat::isoDateIsQtsIsoForm()
{
    // The expected texts come from Qt, including the zero-padded 0001-01-01. Qt's ISO form covers
    // the years 0 to 9999 and is empty beyond them, so the years 10000 and -44 require an empty
    // text from IsoDate too.
    const QDate dates[] = {QDate(2027, 2, 3), QDate(1, 1, 1), QDate(9999, 12, 31), QDate(2024, 2, 29),
                           QDate(10000, 1, 1), QDate(-44, 3, 15), QDate(1970, 10, 9)};
    for (const QDate &d : dates)
        QCOMPARE(Format::IsoDate(d), d.toString(Qt::ISODate));
    QVERIFY(Format::IsoDate(QDate()).isEmpty());
}

QTEST_GUILESS_MAIN(TestFormat)
#include "tst_format.moc"
