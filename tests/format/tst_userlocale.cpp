// Run under the C locale (LANG/LC_ALL = C.UTF-8, C or POSIX) and once under a German
// locale whose time category is C: installed as the program installs it, the default
// locale writes dates that read back, and under C it writes and reads as en_US.
//
// TURFWISE_EXPECTED_LOCALE names the default locale expected after the install.

#include "format/Format.h"

#include <QCoreApplication>
#include <QtTest>

class TestUserLocale : public QObject
{
    Q_OBJECT

private slots:
    void installedLocaleIsTheExpectedOne();
    void datesAsEnUsUnderC();
    void numbersFollowTheInstalledLocale();
    void writtenDatesReadBack();
};

namespace {

QString Expected()
{
    return qEnvironmentVariable("TURFWISE_EXPECTED_LOCALE");
}

bool SystemIsC()
{
    return QLocale::system().language() == QLocale::C;
}

} // namespace

void TestUserLocale::installedLocaleIsTheExpectedOne()
{
    QVERIFY2(!Expected().isEmpty(), "TURFWISE_EXPECTED_LOCALE is not set");
    QCOMPARE(QLocale().name(), Expected());
    QCOMPARE(Format::UserLocale().name(), Expected());
    if (SystemIsC())
        QCOMPARE(QLocale(), QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestUserLocale::datesAsEnUsUnderC()
{
    // Month first with "/" wherever the system's dates are the C locale's: under C
    // itself, and where only the time category is C.
    const QDate march1(2024, 3, 1);
    QCOMPARE(Format::ShortDatePattern(), QStringLiteral("M/d/yyyy"));
    QCOMPARE(Format::ShortDate(march1), QStringLiteral("3/1/2024"));
    QCOMPARE(Format::Date(march1, QStringLiteral("MM/dd/yyyy")), QStringLiteral("03/01/2024"));
    QCOMPARE(Format::ReadDate(QStringLiteral("3/1/2024")), std::optional<QDate>(march1));
    QCOMPARE(Format::ReadDate(QStringLiteral("03/01/24")), std::optional<QDate>(march1));
    QVERIFY(!Format::IsDate(QStringLiteral("1 Mar 2024")));
    QVERIFY(!Format::IsDate(QStringLiteral("13/1/2024")));
    if (SystemIsC())
        QCOMPARE(Format::LongDate(march1), QStringLiteral("Friday, March 1, 2024"));
}

void TestUserLocale::numbersFollowTheInstalledLocale()
{
    const bool german = Expected().startsWith(QStringLiteral("de"));
    QCOMPARE(Format::Number(1234567.5, QStringLiteral("##,##0.#0")),
             german ? QStringLiteral("1.234.567,50") : QStringLiteral("1,234,567.50"));
    QCOMPARE(Format::Number(-1234.5, QStringLiteral("#,##0.00;(#,##0.00)")),
             german ? QStringLiteral("(1.234,50)") : QStringLiteral("(1,234.50)"));
    QCOMPARE(Format::ReadNumber(german ? QStringLiteral("1.234,5") : QStringLiteral("1,234.5")), std::optional<double>(1234.5));
    QVERIFY(!Format::IsNumber(german ? QStringLiteral("1,234.5") : QStringLiteral("1.234,5")));
    if (!german)
        QCOMPARE(Format::ReadNumber(QStringLiteral("$1,234.50")), std::optional<double>(1234.5));
}

void TestUserLocale::writtenDatesReadBack()
{
    for (QDate d(1995, 1, 1); d.year() < 2035; d = d.addDays(17)) {
        const QString text = Format::ShortDate(d);
        QCOMPARE(Format::ReadDate(text), std::optional<QDate>(d));
    }
}

int main(int argc, char *argv[])
{
    // As the program does: before the application object exists.
    Format::InstallUserLocale();
    QCoreApplication app(argc, argv);
    TestUserLocale test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_userlocale.moc"
