#include "support/TestInstall.h"

#include "ledger/DaySheet.h"
#include "ledger/DueRule.h"

#include <QtTest>

using namespace Ledger;

class TestDay : public QObject
{
    Q_OBJECT
private slots:
    void dueRule_data();
    void dueRule();
    void otherSchedules_data();
    void otherSchedules();
    void startTimes_data();
    void startTimes();
    void visitOrder();
};

void TestDay::dueRule_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QString>("schedule");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<bool>("due");

    const QDate jan31(2026, 1, 31);
    const QDate monday(2026, 3, 2);
    QTest::newRow("daily on the start") << monday << "Daily" << monday << true;
    QTest::newRow("daily any later day") << monday << "Daily" << QDate(2027, 8, 19) << true;
    QTest::newRow("daily the day before the start") << monday << "Daily" << monday.addDays(-1) << false;
    QTest::newRow("weekly a week on") << monday << "Weekly" << monday.addDays(7) << true;
    QTest::newRow("weekly 53 weeks on") << monday << "Weekly" << monday.addDays(7 * 53) << true;
    QTest::newRow("weekly six days on") << monday << "Weekly" << monday.addDays(6) << false;
    QTest::newRow("weekly a week before the start") << monday << "Weekly" << monday.addDays(-7) << false;
    QTest::newRow("bi-weekly one week on") << monday << "Bi-Weekly" << monday.addDays(7) << false;
    QTest::newRow("bi-weekly two weeks on") << monday << "Bi-Weekly" << monday.addDays(14) << true;
    QTest::newRow("bi-weekly across a leap day") << QDate(2028, 2, 20) << "Bi-Weekly" << QDate(2028, 3, 5) << true;
    QTest::newRow("monthly the same day") << QDate(2026, 1, 15) << "Monthly" << QDate(2026, 7, 15) << true;
    QTest::newRow("monthly another day") << QDate(2026, 1, 15) << "Monthly" << QDate(2026, 7, 16) << false;
    QTest::newRow("monthly 31st in February") << jan31 << "Monthly" << QDate(2026, 2, 28) << true;
    QTest::newRow("monthly 31st not the 27th") << jan31 << "Monthly" << QDate(2026, 2, 27) << false;
    QTest::newRow("monthly 31st in a leap February") << QDate(2028, 1, 31) << "Monthly" << QDate(2028, 2, 29) << true;
    QTest::newRow("monthly 31st not the 28th of a leap February")
        << QDate(2028, 1, 31) << "Monthly" << QDate(2028, 2, 28) << false;
    QTest::newRow("monthly 31st in April is the 30th") << jan31 << "Monthly" << QDate(2026, 4, 30) << true;
    QTest::newRow("monthly 31st in March is the 31st") << jan31 << "Monthly" << QDate(2026, 3, 31) << true;
    QTest::newRow("monthly 31st in March not the 30th") << jan31 << "Monthly" << QDate(2026, 3, 30) << false;
    QTest::newRow("monthly 30th in January") << QDate(2025, 11, 30) << "Monthly" << QDate(2026, 1, 30) << true;
    QTest::newRow("monthly before the start") << QDate(2026, 5, 10) << "Monthly" << QDate(2026, 4, 10) << false;
    QTest::newRow("bi-monthly two months on") << QDate(2026, 1, 10) << "Bi-Monthly" << QDate(2026, 3, 10) << true;
    QTest::newRow("bi-monthly one month on") << QDate(2026, 1, 10) << "Bi-Monthly" << QDate(2026, 2, 10) << false;
    QTest::newRow("bi-monthly across the year") << QDate(2025, 11, 10) << "Bi-Monthly" << QDate(2026, 1, 10) << true;
    QTest::newRow("quarterly three months on") << QDate(2026, 1, 10) << "Quarterly" << QDate(2026, 4, 10) << true;
    QTest::newRow("quarterly two months on") << QDate(2026, 1, 10) << "Quarterly" << QDate(2026, 3, 10) << false;
    QTest::newRow("quarterly 31st in June is the 30th") << QDate(2026, 3, 31) << "Quarterly" << QDate(2026, 6, 30)
                                                        << true;
    QTest::newRow("semi-annually six months on") << QDate(2026, 2, 3) << "Semi-Annually" << QDate(2026, 8, 3) << true;
    QTest::newRow("semi-annually three months on") << QDate(2026, 2, 3) << "Semi-Annually" << QDate(2026, 5, 3)
                                                   << false;
    QTest::newRow("annually a year on") << QDate(2026, 6, 1) << "Annually" << QDate(2029, 6, 1) << true;
    QTest::newRow("annually six months on") << QDate(2026, 6, 1) << "Annually" << QDate(2026, 12, 1) << false;
    QTest::newRow("annually leap day in a common year") << QDate(2028, 2, 29) << "Annually" << QDate(2029, 2, 28)
                                                        << true;
    QTest::newRow("annually leap day not on March 1st") << QDate(2028, 2, 29) << "Annually" << QDate(2029, 3, 1)
                                                        << false;
    QTest::newRow("annually leap day in the next leap year") << QDate(2028, 2, 29) << "Annually"
                                                             << QDate(2032, 2, 29) << true;
    QTest::newRow("annually leap day not on the 28th of a leap year")
        << QDate(2028, 2, 29) << "Annually" << QDate(2032, 2, 28) << false;
    QTest::newRow("case and blanks") << monday << "  wEEKLY " << monday.addDays(14) << true;
    QTest::newRow("case of a hyphened word") << monday << "BI-WEEKLY" << monday.addDays(28) << true;
    QTest::newRow("no start date") << QDate() << "Daily" << monday << false;
}

void TestDay::dueRule()
{
    QFETCH(QDate, start);
    QFETCH(QString, schedule);
    QFETCH(QDate, day);
    QFETCH(bool, due);
    QCOMPARE(IsDue(start, schedule, day), due);
    QVERIFY(ScheduleOf(schedule) != Schedule::OtherSchedule);
}

void TestDay::otherSchedules_data()
{
    QTest::addColumn<QString>("schedule");
    QTest::newRow("Other") << "Other";
    QTest::newRow("a word not in the list") << "As Needed";
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "   ";
    QTest::newRow("without the hyphen") << "Biweekly";
    QTest::newRow("the equipment's word") << "Semi-Annual";
}

void TestDay::otherSchedules()
{
    QFETCH(QString, schedule);
    QCOMPARE(ScheduleOf(schedule), Schedule::OtherSchedule);
    // Never due, not even on the start date.
    const QDate start(2026, 3, 2);
    for (int d = 0; d < 400; d += 1)
        QVERIFY(!IsDue(start, schedule, start.addDays(d)));
}

void TestDay::startTimes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTime>("time");   // invalid: does not read as a time
    QTest::newRow("2:30 PM") << "2:30 PM" << QTime(14, 30);
    QTest::newRow("lower case, no blank") << "9:05am" << QTime(9, 5);
    QTest::newRow("dotted") << "7 p.m." << QTime(19, 0);
    QTest::newRow("hour and AM") << "8 AM" << QTime(8, 0);
    QTest::newRow("12 AM is midnight") << "12:15 AM" << QTime(0, 15);
    QTest::newRow("12 PM is noon") << "12 PM" << QTime(12, 0);
    QTest::newRow("24-hour") << "14:45" << QTime(14, 45);
    QTest::newRow("hour alone") << " 8 " << QTime(8, 0);
    QTest::newRow("empty") << "" << QTime();
    QTest::newRow("a word") << "morning" << QTime();
    QTest::newRow("hour past the day") << "25:00" << QTime();
    QTest::newRow("13 PM") << "13 PM" << QTime();
    QTest::newRow("minutes past the hour") << "9:75" << QTime();
}

void TestDay::startTimes()
{
    QFETCH(QString, text);
    QFETCH(QTime, time);
    const std::optional<QTime> read = ReadStartTime(text);
    QCOMPARE(read.has_value(), time.isValid());
    if (read)
        QCOMPARE(*read, time);
}

void TestDay::visitOrder()
{
    QVector<VisitKey> visits = {
        {std::nullopt, QStringLiteral("C-3")}, {QTime(14, 0), QStringLiteral("C-1")},
        {QTime(8, 0), QStringLiteral("C-10")}, {std::nullopt, QStringLiteral("C-2")},
        {QTime(8, 0), QStringLiteral("C-9")},
    };
    std::sort(visits.begin(), visits.end(), VisitBefore);
    QStringList order;
    for (const VisitKey &v : visits)
        order << v.lawnId;
    QCOMPARE(order, (QStringList{"C-9", "C-10", "C-1", "C-2", "C-3"}));
}

TURFWISE_TEST_MAIN(TestDay)
#include "tst_day.moc"
