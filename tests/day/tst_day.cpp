/*
 * Checks which accounts are due on a day, how start times are read and ordered, how grouped
 * layouts are split into pages, and the day report from its rows to the window that opens it. The
 * early tests feed the ledger functions and Paginate with values made in memory. The later ones
 * fill a store, mostly through SeedDay, and read it back through DayRowsFor, BuildReport or the
 * task window. SeedDay and the expected texts are tied together: changing one account or piece of
 * equipment there shifts counts, order and totals in several tests.
 */
#include "support/StoreChecks.h"
#include "support/TestInstall.h"
#include "support/WidgetDriving.h"

#include "app/conventions/TaskWindows.h"
#include "forms/customers/frmWorkForDay.h"
#include "reports/ReportWindow.h"

#include "ledger/DaySheet.h"
#include "ledger/DueRule.h"
#include "reports/DataReport.h"
#include "reports/LayoutBuilder.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportLayouts.h"
#include "store/RecordStore.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace Ledger;
using namespace Reports;

namespace {

// Holds the parts of an account that differ between fixtures; AddAccount fills in the rest.
// SeedDay initialises it by position, so moving a field here changes the meaning of its list.
struct DayAccount {
    QString id;
    // The employee's full name as text, not the employee id; empty means nobody is assigned.
    QString assignedTo;
    QString schedule;
    // The first day the account can be due, and the day its schedule counts from.
    QDate start;
    QString startTime;
    double fee = 25;
    QStringList services;               // columns whose value is "YES"
    QString notes;
};

// Works the id into the owner, lawn and company names, so a report line can be traced to its
// account: C-1 belongs to "Pat Owner C-1".
void AddAccount(RecordStore &store, const DayAccount &a)
{
    // The order must follow the account columns from Acct::Mow on, because the loop below writes
    // by offset: "Edge" at index 1 goes to Acct::Mow + 1.
    static const QStringList services = {"Mow", "Edge", "Mulch", "Rake", "Vacuum", "Spray", "Fertilize",
                                         "Blow", "Water", "Seed", "Weed", "Beds", "Aerate", "Other"};
    AccountFields f;
    f[Acct::LawnID] = a.id;
    f[Acct::LName] = QStringLiteral("Owner ") + a.id;
    f[Acct::FName] = QStringLiteral("Pat");
    f[Acct::LawnName] = QStringLiteral("Lawn ") + a.id;
    f[Acct::Company] = QStringLiteral("Company ") + a.id;
    f[Acct::Address] = QStringLiteral("12 Elm Street");
    f[Acct::City] = QStringLiteral("Springfield");
    f[Acct::State] = QStringLiteral("OH");
    f[Acct::Zip] = QStringLiteral("44102");
    f[Acct::Phone1] = QStringLiteral("555-0101");
    // Each service column gets an explicit YES or NO. A service name in the fixture that is not in
    // the list above matches nothing and leaves no trace.
    for (int i = 0; i < services.size(); ++i)
        f[Acct::Mow + i] = a.services.contains(services[i]) ? QStringLiteral("YES") : QStringLiteral("NO");
    f[Acct::Notes] = a.notes;
    f[Acct::Schedule] = a.schedule;
    f[Acct::AssignedTo] = a.assignedTo;
    f[Acct::StartTime] = a.startTime;
    QVERIFY_STORED(store.AddCustomer(f, a.fee, a.start));
}

void AddEmployee(RecordStore &store, const QString &empId, const QString &first, const QString &last)
{
    EmployeeFields f;
    f[Emp::FName] = first;
    f[Emp::LName] = last;
    f[Emp::EmpID] = empId;
    // Accounts refer to an employee by this text, so it has to equal what they hold in assignedTo,
    // such as "Sam Smith".
    f[Emp::FullName] = first + QLatin1Char(' ') + last;
    f[Emp::PayType] = QStringLiteral("Hour");
    QVERIFY_STORED(store.AddEmployee(f, 15, QDate(1990, 1, 1)));
}

// The next maintenance date decides whether the day report lists the equipment: on or before the
// report's day it is due, after it is not.
void AddEquipment(RecordStore &store, const QString &equipId, const QString &type, const QDate &next)
{
    EquipmentFields f;
    f[Equip::EquipID] = equipId;
    f[Equip::EquipType] = type;
    f[Equip::EquipBrand] = QStringLiteral("Toro");
    f[Equip::EquipModel] = QStringLiteral("TimeCutter");
    f[Equip::Schedule] = QStringLiteral("Monthly");
    EquipmentDates dates;
    dates[Equip::DateAccquired] = QDate(2020, 4, 9);
    dates[Equip::DateNextMaint] = next;
    QVERIFY_STORED(store.AddEquipment(f, dates, 500));
}

// The day the fixture is read for: a Monday.
const QDate kDay(2026, 6, 15);

// Three employees (one deleted after its accounts were assigned), accounts of every kind
// of schedule, some due on kDay, and three pieces of equipment.
void SeedDay(RecordStore &store)
{
    AddEmployee(store, QStringLiteral("E-1"), QStringLiteral("Sam"), QStringLiteral("Smith"));
    AddEmployee(store, QStringLiteral("E-2"), QStringLiteral("Rita"), QStringLiteral("Reyes"));
    AddEmployee(store, QStringLiteral("E-3"), QStringLiteral("Dan"), QStringLiteral("Doe"));
    const QString sam = QStringLiteral("Sam Smith");
    const QString rita = QStringLiteral("Rita Reyes");
    // Due on 15 June are C-1 and C-5 (14 days on), C-6 (7 days on), C-3 (same day of the month)
    // and the daily C-2, C-7 and C-11. C-4 is only one week into a two-week schedule, C-10 starts
    // a week later, and C-8 and C-9 have schedules outside the known list.
    const QList<DayAccount> accounts = {
        {"C-1", sam, "Weekly", QDate(2026, 6, 1), "2:30 PM", 30, {"Mow", "Edge", "Blow"}, "Gate code 1234"},
        {"C-2", sam, "Daily", QDate(2026, 6, 10), "8:00 AM", 20, {"Water"}, ""},
        {"C-3", sam, "Monthly", QDate(2026, 5, 15), "whenever", 45.5, {}, ""},
        {"C-4", rita, "Bi-Weekly", QDate(2026, 6, 8), "9:00", 40, {}, ""},
        {"C-5", rita, "Bi-Weekly", QDate(2026, 6, 1), "9:00", 40, {"Aerate"}, ""},
        {"C-6", QStringLiteral("Dan Doe"), "Weekly", QDate(2026, 6, 8), "10 AM", 25, {}, ""},
        {"C-7", QString(), "Daily", QDate(2026, 1, 1), "", 15, {}, ""},
        {"C-8", sam, "Other", QDate(2026, 6, 15), "8:00 AM", 99, {}, ""},
        {"C-9", rita, "as needed", QDate(2026, 6, 15), "8:00 AM", 99, {}, ""},
        {"C-10", sam, "Weekly", QDate(2026, 6, 22), "8:00 AM", 99, {}, ""},
        {"C-11", sam, "  daily ", QDate(2026, 6, 1), "8:00 AM", 12.25, {}, ""},
    };
    for (const DayAccount &a : accounts)
        AddAccount(store, a);
    // The deletion has to follow the accounts, so that C-6 still names Dan Doe when no such
    // employee is left.
    QVERIFY_STORED(store.DeleteEmployee(QStringLiteral("E-3")));
    // Against 15 June, EQ-1 is five days ahead, EQ-2 falls on the day and EQ-3 is 45 days late (30
    // days to 31 May, then 15).
    AddEquipment(store, QStringLiteral("EQ-1"), QStringLiteral("Mower"), QDate(2026, 6, 20));
    AddEquipment(store, QStringLiteral("EQ-2"), QStringLiteral("Edger"), kDay);
    AddEquipment(store, QStringLiteral("EQ-3"), QStringLiteral("Blower"), QDate(2026, 5, 1));
}

// Runs the day command alone, without layout or pages, so the rows can be checked by column. On
// failure it returns null and passes the caller's error pointer on to Run. The record set is
// shared, so it outlives the DataReport that is local to this function.
std::shared_ptr<const ReportRecordSet> DayRowsFor(const QDate &day, QString *error = nullptr)
{
    DataReport data(QStringLiteral("conDayTest"));
    if (!data.Run(QStringLiteral("cmdDay"), day.toString(Qt::ISODate), error))
        return nullptr;
    return data.SharedRecordSet(QStringLiteral("cmdDay"));
}

// The first band of a page after its page header.
const DocBand *FirstBand(const DocPage &page)
{
    // Returns null for a page that holds nothing but page headers. Otherwise the pointer leads
    // into the page's own bands, so the document must stay alive while it is used.
    for (const DocBand &band : page.bands) {
        if (band.kind != SectionKind::PageHeader)
            return &band;
    }
    return nullptr;
}

} // namespace

// QtTest runs the private slots in the order they are declared and pairs a _data slot with the
// test of the same name. init and cleanup run around every data row, so even the tests that never
// touch the store get an install.
class TestDay : public QObject
{
    Q_OBJECT
    std::unique_ptr<TestInstall> m_install;
private slots:
    void dueRule_data();
    void dueRule();
    void otherSchedules_data();
    void otherSchedules();
    void startTimes_data();
    void startTimes();
    void visitOrder();

    void newPagePerGroup();
    void groupHeaderOnEachPage();
    void closingPart();

    void init();
    void cleanup();
    void groupsOrderAndTotals();
    void sheetsPerEmployee();
    void badDateRefused();
    void nothingDue();
    void manyAccountsDue();
    void windowOpensTheDay();
    void windowSaysWhenTheReportFails();
};

// The rows pin down three rules. Nothing is due before the start; the weekly schedules count whole
// days from it; the monthly ones need a whole number of steps in months and the start's day of the
// month. Where a month is too short for that day, its last day takes over.
void TestDay::dueRule_data()
{
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QString>("schedule");
    QTest::addColumn<QDate>("day");
    QTest::addColumn<bool>("due");

    // The day is taken from the start each time, not from the previous visit: 31 January gives 28
    // February, and then 31 March again rather than the 28th.
    const QDate jan31(2026, 1, 31);
    const QDate monday(2026, 3, 2);
    QTest::newRow("daily on the start") << monday << "Daily" << monday << true;
    QTest::newRow("daily any later day") << monday << "Daily" << QDate(2027, 8, 19) << true;
    QTest::newRow("daily the day before the start") << monday << "Daily" << monday.addDays(-1) << false;
    QTest::newRow("weekly a week on") << monday << "Weekly" << monday.addDays(7) << true;
    // 53 weeks are 371 days, so the count has to run on across a year's end without starting over.
    QTest::newRow("weekly 53 weeks on") << monday << "Weekly" << monday.addDays(7 * 53) << true;
    QTest::newRow("weekly six days on") << monday << "Weekly" << monday.addDays(6) << false;
    QTest::newRow("weekly a week before the start") << monday << "Weekly" << monday.addDays(-7) << false;
    QTest::newRow("bi-weekly one week on") << monday << "Bi-Weekly" << monday.addDays(7) << false;
    QTest::newRow("bi-weekly two weeks on") << monday << "Bi-Weekly" << monday.addDays(14) << true;
    // 20 February to 5 March is 14 days only because February 2028 has 29 days; in a common year
    // it would be 13.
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
    // The months have to be counted with the year: November 2025 to January 2026 is 12 + 1 - 11 =
    // 2.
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
    // 29 February falls back to the 28th in 2029, but in 2032 the 29th exists again and the 28th
    // is not due.
    QTest::newRow("annually leap day in a common year") << QDate(2028, 2, 29) << "Annually" << QDate(2029, 2, 28)
                                                        << true;
    QTest::newRow("annually leap day not on March 1st") << QDate(2028, 2, 29) << "Annually" << QDate(2029, 3, 1)
                                                        << false;
    QTest::newRow("annually leap day in the next leap year") << QDate(2028, 2, 29) << "Annually"
                                                             << QDate(2032, 2, 29) << true;
    QTest::newRow("annually leap day not on the 28th of a leap year")
        << QDate(2028, 2, 29) << "Annually" << QDate(2032, 2, 28) << false;
    // Blanks around the word and its letter case do not matter, and 14 days is also a multiple of
    // 7.
    QTest::newRow("case and blanks") << monday << "  wEEKLY " << monday.addDays(14) << true;
    QTest::newRow("case of a hyphened word") << monday << "BI-WEEKLY" << monday.addDays(28) << true;
    // An invalid start date is never due, even on a daily schedule.
    QTest::newRow("no start date") << QDate() << "Daily" << monday << false;
}

void TestDay::dueRule()
{
    QFETCH(QDate, start);
    QFETCH(QString, schedule);
    QFETCH(QDate, day);
    QFETCH(bool, due);
    QCOMPARE(IsDue(start, schedule, day), due);
    // An unknown schedule is never due, so a row expecting false could pass merely because its
    // word was not recognised. This check rules that out.
    QVERIFY(ScheduleOf(schedule) != Schedule::OtherSchedule);
}

// Texts that must not be taken for a known schedule. The match forgives case and outer blanks, as
// dueRule_data shows, but not a missing hyphen or a shortened word.
void TestDay::otherSchedules_data()
{
    QTest::addColumn<QString>("schedule");
    QTest::newRow("Other") << "Other";
    QTest::newRow("a word not in the list") << "As Needed";
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "   ";
    QTest::newRow("without the hyphen") << "Biweekly";
    // Accounts say "Semi-Annually"; the shorter form must not be accepted in its place.
    QTest::newRow("the equipment's word") << "Semi-Annual";
}

void TestDay::otherSchedules()
{
    QFETCH(QString, schedule);
    QCOMPARE(ScheduleOf(schedule), Schedule::OtherSchedule);
    // Never due, not even on the start date.
    const QDate start(2026, 3, 2);
    // Offsets 0 to 399 cover more than a year, so a text wrongly read as any known schedule, even
    // the annual one, would come due at least once.
    for (int d = 0; d < 400; d += 1)
        QVERIFY(!IsDue(start, schedule, start.addDays(d)));
}

// Start times are free text on the account, so the rows mix 12-hour and 24-hour spellings with
// texts that must be refused rather than guessed at.
void TestDay::startTimes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QTime>("time");   // invalid: does not read as a time
    QTest::newRow("2:30 PM") << "2:30 PM" << QTime(14, 30);
    QTest::newRow("lower case, no blank") << "9:05am" << QTime(9, 5);
    QTest::newRow("dotted") << "7 p.m." << QTime(19, 0);
    QTest::newRow("hour and AM") << "8 AM" << QTime(8, 0);
    // On the 12-hour clock 12 stands for zero: 12:15 AM is 0:15, while 12 PM stays 12:00.
    QTest::newRow("12 AM is midnight") << "12:15 AM" << QTime(0, 15);
    QTest::newRow("12 PM is noon") << "12 PM" << QTime(12, 0);
    QTest::newRow("24-hour") << "14:45" << QTime(14, 45);
    QTest::newRow("hour alone") << " 8 " << QTime(8, 0);
    QTest::newRow("empty") << "" << QTime();
    QTest::newRow("a word") << "morning" << QTime();
    QTest::newRow("hour past the day") << "25:00" << QTime();
    // With AM or PM the hour has to fit the 12-hour clock, so 13 PM is refused and not read as
    // 13:00.
    QTest::newRow("13 PM") << "13 PM" << QTime();
    QTest::newRow("minutes past the hour") << "9:75" << QTime();
}

void TestDay::startTimes()
{
    QFETCH(QString, text);
    QFETCH(QTime, time);
    const std::optional<QTime> read = ReadStartTime(text);
    // An invalid QTime in the data row means that no value may come back. Comparing the two flags
    // first also keeps the dereference below to the rows that have a value.
    QCOMPARE(read.has_value(), time.isValid());
    if (read)
        QCOMPARE(*read, time);
}

// Visits with a time come first, by time, and those without one go last. Ties are settled by the
// number in the id: at 8:00 C-9 precedes C-10, although plain text order would put C-10 first.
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

// A layout of one line per row, small enough to count pages by hand.
ReportLayout SmallLayout(bool newPage)
{
    ReportLayout layout;
    layout.name = QStringLiteral("rptSmall");
    layout.reportWidth = 10000;
    // Has to name the same column that SmallRows groups by.
    layout.groupField = QStringLiteral("Crew");
    // SmallRows has no "When" column. Only closingPart supplies a value, through the record set's
    // summary.
    SectionBuilder(layout, SectionKind::PageHeader, 400)
        .TextBox(QStringLiteral("txtWhen"), QStringLiteral("When"), 0, 0, 4000, Font(8.25));
    SectionBuilder(layout, SectionKind::GroupHeader, 300)
        .TextBox(QStringLiteral("txtCrew"), QStringLiteral("Crew"), 0, 0, 4000, Font(8.25));
    layout.section(SectionKind::GroupHeader).forceNewPage = newPage;
    SectionBuilder(layout, SectionKind::Detail, 300)
        .TextBox(QStringLiteral("txtName"), QStringLiteral("Name"), 0, 0, 4000, Font(8.25));
    return layout;
}

// Builds one row per entry, named row0, row1 and so on. A new group starts whenever the crew
// differs from the one before, so equal crews must stand next to each other: A, B, A would make
// three groups.
std::shared_ptr<ReportRecordSet> SmallRows(const QStringList &crews)
{
    auto set = std::make_shared<ReportRecordSet>();
    set->columns = {QStringLiteral("Crew"), QStringLiteral("Name")};
    set->groupColumn = QStringLiteral("Crew");
    for (int i = 0; i < crews.size(); ++i) {
        set->rows.Append({crews[i], QStringLiteral("row%1").arg(i)});
        if (set->groups.isEmpty() || set->groups.last().key != crews[i])
            set->groups.append(ReportGroup{crews[i], {}});
        // A group holds row numbers, not copies: for A, A, B the first group holds 0 and 1 and the
        // second holds 2.
        set->groups.last().rows.append(i);
    }
    return set;
}

// Fixes the paper size, because the page counts expected below depend on how many rows fit.
PageSetup TallPage()
{
    PageSetup setup;
    setup.pageSize = QPageSize(QPageSize::Letter);
    return setup;
}

void TestDay::newPagePerGroup()
{
    // Three groups of two, one and three rows, so the number of details on a page also tells which
    // group it carries.
    const auto rows = SmallRows({"A", "A", "B", "C", "C", "C"});
    // Without the flag the three small groups share one page; with it each has its own,
    // and the first does not leave an empty page before it.
    QCOMPARE(Paginate(SmallLayout(false), rows.get(), {}, TallPage()).PageCount(), 1);
    const ReportDocument document = Paginate(SmallLayout(true), rows.get(), {}, TallPage());
    QCOMPARE(document.PageCount(), 3);
    const QStringList crews = {"A", "B", "C"};
    const QList<int> details = {2, 1, 3};
    for (int p = 0; p < 3; ++p) {
        const DocBand *first = FirstBand(document.pages[p]);
        QVERIFY(first);
        QCOMPARE(first->kind, SectionKind::GroupHeader);
        // With one group to a page, the group's index equals the page's index.
        QCOMPARE(first->group, p);
        // row0 belongs to the first group, so it may appear once on the first page and nowhere
        // else.
        QCOMPARE(document.Texts(p).count(QStringLiteral("row%1").arg(0)) + 0, p == 0 ? 1 : 0);
        int count = 0;
        for (const DocBand &band : document.pages[p].bands)
            count += band.kind == SectionKind::Detail;
        QCOMPARE(count, details[p]);
        QVERIFY(document.Lines(p).contains(crews[p]));
    }
}

// Splits one long group over several pages, first without and then with the repeated header, and
// checks that the repeat neither loses rows nor overfills a page.
void TestDay::groupHeaderOnEachPage()
{
    QStringList crews;
    // Rows 0 to 96 belong to A and the last three to B.
    for (int i = 0; i < 100; ++i)
        crews << (i < 97 ? "A" : "B");
    const auto rows = SmallRows(crews);
    ReportLayout layout = SmallLayout(true);
    // Without the flag a carried-over group goes on with its rows alone.
    ReportDocument document = Paginate(layout, rows.get(), {}, TallPage());
    // A fills three pages and B, which starts a new page, takes the fourth.
    QCOMPARE(document.PageCount(), 4);
    QCOMPARE(FirstBand(document.pages[1])->kind, SectionKind::Detail);

    layout.section(SectionKind::GroupHeader).repeatOnEachPage = true;
    document = Paginate(layout, rows.get(), {}, TallPage());
    QCOMPARE(document.PageCount(), 4);
    // The group index expected on each page: A on the first three, B on the last.
    const QList<int> groups = {0, 0, 0, 1};
    QStringList details;
    for (int p = 0; p < document.PageCount(); ++p) {
        const DocBand *first = FirstBand(document.pages[p]);
        QCOMPARE(first->kind, SectionKind::GroupHeader);
        QCOMPARE(first->group, groups[p]);
        int bottom = 0;
        for (const DocBand &band : document.pages[p].bands) {
            if (band.kind == SectionKind::Detail)
                details << QString::number(band.row);
            // Page footers are left out, since only the bands of the body have to end within it.
            // The last other band sets the value.
            if (band.kind != SectionKind::PageFooter)
                bottom = band.top + band.height;
        }
        // The header printed again is counted when the page is planned: nothing runs off it.
        QVERIFY(bottom <= document.body.bottom() + 1);
    }
    // Every row once, in order.
    QCOMPARE(details.size(), 100);
    for (int i = 0; i < 100; ++i)
        QCOMPARE(details[i], QString::number(i));
}

// Covers the part printed after the groups, which has its own header, rows and columns. It is
// checked three ways: following the body on the same page, on a page of its own without rows, and
// with a layout that has no such part.
void TestDay::closingPart()
{
    ReportLayout layout = SmallLayout(false);
    SectionBuilder header(layout, SectionKind::ClosingHeader, 300);
    header.Label(QStringLiteral("lblTools"), QStringLiteral("Tools"), 0, 0, 4000, Font(8.25));
    // "None" has no value in the first run, so the header line reads just "Tools"; once the
    // summary holds one, the line becomes "Tools nothing".
    header.TextBox(QStringLiteral("txtNone"), QStringLiteral("None"), 4000, 0, 4000, Font(8.25));
    SectionBuilder(layout, SectionKind::ClosingDetail, 300)
        .TextBox(QStringLiteral("txtTool"), QStringLiteral("Tool"), 0, 0, 4000, Font(8.25));
    SectionBuilder(layout, SectionKind::ReportFooter, 300)
        .TextBox(QStringLiteral("txtCount"), QStringLiteral("Counted"), 0, 0, 4000, Font(8.25));

    auto rows = SmallRows({"A", "B"});
    // Closing rows have a column list of their own, separate from the columns of the body rows.
    rows->closingColumns = {QStringLiteral("Tool")};
    rows->closingRows.Append({QStringLiteral("rake")});
    rows->closingRows.Append({QStringLiteral("hoe")});
    // Summary keys are matched with the field names of the text boxes, so "Counted" fills the
    // report footer and "When" the page header.
    rows->summary.insert(QStringLiteral("Counted"), QStringLiteral("3 counted"));
    rows->summary.insert(QStringLiteral("When"), QDate(2026, 6, 15));

    ReportDocument document = Paginate(layout, rows.get(), {}, TallPage());
    QCOMPARE(document.PageCount(), 1);
    // The closing rows read their own columns, after the body and before the footer; the
    // sections without a row read the report's values.
    QCOMPARE(document.Lines(0), (QStringList{"6/15/2026", "A", "row0", "B", "row1", "Tools", "rake", "hoe",
                                              "3 counted"}));

    // Asked for, the closing part starts its own page; with no rows its header stands alone.
    layout.section(SectionKind::ClosingHeader).forceNewPage = true;
    // Only the rows are emptied; the closing columns stay, as in a report that found nothing to
    // list.
    rows->closingRows = PackedRows();
    rows->summary.insert(QStringLiteral("None"), QStringLiteral("nothing"));
    document = Paginate(layout, rows.get(), {}, TallPage());
    QCOMPARE(document.PageCount(), 2);
    // The page header is printed on the closing page too, and the report footer follows the
    // closing header directly.
    QCOMPARE(document.Lines(1), (QStringList{"6/15/2026", "Tools nothing", "3 counted"}));

    // A layout without a closing part ignores closing rows.
    rows->closingRows.Append({QStringLiteral("rake")});
    document = Paginate(SmallLayout(false), rows.get(), {}, TallPage());
    QVERIFY(!document.AllLines().contains(QStringLiteral("rake")));
}

void TestDay::init()
{
    m_install = std::make_unique<TestInstall>();
}

// QtTest calls this even when a failed check has ended the test early. The reports are released
// first, while the install still exists.
void TestDay::cleanup()
{
    Reports::ReleaseAll();
    m_install.reset();
}

// Checks the day's rows as the report receives them, before any layout, so a failure here points
// to the selection, grouping or ordering and not to the printing.
void TestDay::groupsOrderAndTotals()
{
    SeedDay(m_install->Store());
    QString error;
    const auto rows = DayRowsFor(kDay, &error);
    QVERIFY2(rows, qPrintable(error));

    // One group per employee by stored name: nobody first, the deleted employee kept.
    QStringList groups;
    QStringList order;
    for (const ReportGroup &group : rows->groups) {
        // The crew is read from the group's first row, so it is the text the report shows for that
        // group.
        groups << rows->Value(group.rows.first(), QStringLiteral("Crew")).toString();
        QStringList ids;
        for (int r : group.rows)
            ids << rows->Value(r, QStringLiteral("LawnID")).toString();
        order << ids.join(QLatin1Char(' '));
    }
    QCOMPARE(groups, (QStringList{"Not assigned to anyone", "Dan Doe", "Rita Reyes", "Sam Smith"}));
    // By start time, C-2 before C-11 at the same time, "whenever" last; not due, before
    // the start or on another schedule: not listed.
    QCOMPARE(order, (QStringList{"C-7", "C-6", "C-5", "C-2 C-11 C-1 C-3"}));
    // "Not assigned to anyone" is text for display only; the account's own column stays null.
    QVERIFY(rows->Value(rows->groups[0].rows.first(), QStringLiteral("Assigned To")).isNull());

    // Sam's group is the fourth and C-1 is third in it, after C-2 and C-11 at 8:00.
    const int c1 = rows->groups[3].rows[2];
    // The column "Blow" is shown as "Blower", so the printed name differs from the one used in the
    // fixture.
    QCOMPARE(rows->Value(c1, QStringLiteral("Services")).toString(), QStringLiteral("Mow, Edge, Blower"));
    QCOMPARE(rows->Value(c1, QStringLiteral("Customer")).toString(), QStringLiteral("Pat Owner C-1"));
    QCOMPARE(rows->Value(c1, QStringLiteral("Notes")).toString(), QStringLiteral("Gate code 1234"));
    // C-8 and C-9 are not listed as visits but are counted here, so the reader learns that they
    // exist.
    QCOMPARE(rows->summary.value(QStringLiteral("OtherSchedules")).toString(),
             QStringLiteral("2 accounts with other schedules"));

    // The equipment due, the longest overdue first; EQ-1 is due after the day.
    QCOMPARE(rows->closingRows.Count(), 2);
    QCOMPARE(rows->closingRows.At(0, rows->ClosingColumn(QStringLiteral("EquipID"))).toString(),
             QStringLiteral("EQ-3"));
    QCOMPARE(rows->closingRows.At(0, rows->ClosingColumn(QStringLiteral("MaintStatus"))).toString(),
             QStringLiteral("45 days overdue"));
    QCOMPARE(rows->closingRows.At(1, rows->ClosingColumn(QStringLiteral("MaintStatus"))).toString(),
             QStringLiteral("due today"));
}

// Takes the same fixture through layout and pagination and compares the printed lines, one sheet
// per crew in the order that groupsOrderAndTotals expects.
void TestDay::sheetsPerEmployee()
{
    SeedDay(m_install->Store());
    QString error;
    const auto document = BuildReport(ReportId::Day, kDay.toString(Qt::ISODate), &error);
    QVERIFY2(document, qPrintable(error));
    // Four sheets and the equipment page.
    QCOMPARE(document->PageCount(), 5);
    const QStringList crews = {"Not assigned to anyone", "Dan Doe", "Rita Reyes", "Sam Smith"};
    // Sam's total is 20.00 + 12.25 + 30.00 + 45.50 = 107.75. Fees of accounts that are not due,
    // such as the 99 of C-8 and C-10, must not enter it.
    const QStringList visits = {"Visits 1 Total Fees 15.00", "Visits 1 Total Fees 25.00", "Visits 1 Total Fees 40.00",
                                "Visits 4 Total Fees 107.75"};
    for (int p = 0; p < 4; ++p) {
        const QStringList lines = document->Lines(p);
        const DocBand *first = FirstBand(document->pages[p]);
        QVERIFY(first && first->kind == SectionKind::GroupHeader);
        QVERIFY2(lines.contains(crews[p] + QStringLiteral(" Monday, June 15, 2026")), qPrintable(lines.join('|')));
        QVERIFY2(lines.contains(visits[p]), qPrintable(lines.join('|')));
    }
    const QStringList sam = document->Lines(3);
    QVERIFY2(sam.contains(QStringLiteral("2:30 PM C-1 Pat Owner C-1 12 Elm Street 555-0101 30.00")),
             qPrintable(sam.join('|')));
    QVERIFY(sam.contains(QStringLiteral("Services: Mow, Edge, Blower")));
    QVERIFY(sam.contains(QStringLiteral("Notes: Gate code 1234")));
    const QStringList equipment = document->Lines(4);
    QVERIFY2(equipment.contains(QStringLiteral("Equipment due for maintenance")), qPrintable(equipment.join('|')));
    // The pattern skips the columns between the type and the status. indexOf gives -1 when no line
    // matches, so the check below proves both that the lines exist and that the overdue one comes
    // first.
    const int overdue = equipment.indexOf(QRegularExpression(QStringLiteral("^EQ-3 Blower .* 45 days overdue$")));
    const int today = equipment.indexOf(QRegularExpression(QStringLiteral("^EQ-2 Edger .* due today$")));
    QVERIFY2(overdue >= 0 && today > overdue, qPrintable(equipment.join('|')));
    QVERIFY(!equipment.join(QLatin1Char(' ')).contains(QStringLiteral("EQ-1")));
    QVERIFY(equipment.contains(QStringLiteral("2 accounts with other schedules")));
}

// The three texts are a day that does not exist, a real day in the wrong format, and no text at
// all. Each must give no document and an error that names the expected format.
void TestDay::badDateRefused()
{
    SeedDay(m_install->Store());
    for (const QString &bad : {QStringLiteral("2026-02-30"), QStringLiteral("06/15/2026"), QString()}) {
        QString error;
        QVERIFY(!BuildReport(ReportId::Day, bad, &error));
        QVERIFY2(error.contains(QStringLiteral("yyyy-MM-dd")), qPrintable(error));
    }
}

void TestDay::nothingDue()
{
    SeedDay(m_install->Store());
    // A day before every account's start: nothing is due, and the report says so.
    const auto document = BuildReport(ReportId::Day, QStringLiteral("2025-12-31"));
    QVERIFY(document);
    // With no crew sheets before it, the equipment part stays on the first page instead of taking
    // one of its own.
    QCOMPARE(document->PageCount(), 1);
    const QStringList lines = document->Lines(0);
    QVERIFY2(lines.contains(QStringLiteral("No accounts are due on this date.")), qPrintable(lines.join('|')));
    QVERIFY(lines.contains(QStringLiteral("Equipment due for maintenance No equipment is due for maintenance.")));
    // The count does not depend on the day asked for: both accounts start in June 2026 and are
    // still counted here.
    QVERIFY(lines.contains(QStringLiteral("2 accounts with other schedules")));
    // The date has to appear even though there is no group header to carry it.
    QVERIFY(lines.join(' ').contains(QStringLiteral("Wednesday, December 31, 2025")));
}

void TestDay::manyAccountsDue()
{
    // Accounts due from more start dates than one statement reads: every one is listed
    // once, in order.
    std::vector<RecordStore::NewAccount> accounts;
    for (int i = 1; i <= 1000; ++i) {
        RecordStore::NewAccount a;
        a.fields[Acct::LawnID] = QStringLiteral("C-%1").arg(i);
        a.fields[Acct::LName] = QStringLiteral("Owner");
        // Multiples of three are weekly and not yet started. There are 333 of them up to 1000,
        // which leaves the 667 rows expected below.
        a.fields[Acct::Schedule] = i % 3 ? QStringLiteral("Daily") : QStringLiteral("Weekly");
        // This test adds no employee; the name stored on the accounts is enough to form the single
        // group.
        a.fields[Acct::AssignedTo] = QStringLiteral("Sam Smith");
        a.fields[Acct::StartTime] = QStringLiteral("9:00");
        a.fee = 1;
        // The daily ones from 450 different days; the weekly ones start the day after: not due.
        a.startDate = i % 3 ? kDay.addDays(-(i % 450)) : kDay.addDays(1);
        accounts.push_back(a);
    }
    QVERIFY_STORED(m_install->Store().AddCustomers(accounts));
    const auto rows = DayRowsFor(kDay);
    QVERIFY(rows);
    QCOMPARE(rows->RowCount(), 667);
    QCOMPARE(rows->groups.size(), 1);
    int previous = 0;
    for (int r : rows->groups.first().rows) {
        // Drops the "C-" and compares the rest as a number, so C-10 counts as 10.
        const int number = rows->Value(r, QStringLiteral("LawnID")).toString().mid(2).toInt();
        // All start times are equal, so the id alone decides the order. Strictly rising numbers
        // also prove that no account is listed twice.
        QVERIFY(number > previous && number % 3 != 0);
        previous = number;
    }
}

// Goes the whole way by keyboard: the window offers today's date, the user types another, and the
// report opens for the typed day.
void TestDay::windowOpensTheDay()
{
    SeedDay(m_install->Store());
    ScriptedMessages messages;
    // Sets the current time the window sees, so that its date box starts on kDay whatever day the
    // test runs.
    InstantClock clock(QDateTime(kDay, QTime(7, 30)));
    InFrame frame(TaskWindows::CreateWorkForDay());
    auto *window = qobject_cast<frmWorkForDay *>(frame.window.data());
    QVERIFY(window);
    QCOMPARE(window->datBox->date(), kDay);
    QCOMPARE(FocusName(), QStringLiteral("datBox"));

    // The owner types the next day, Enter moves to OK, Enter presses it.
    window->datBox->selectAll();
    Type(QStringLiteral("06/16/2026"));
    QCOMPARE(window->datBox->date(), kDay.addDays(1));
    // The first Enter only moves on from the date box; it takes the second one, on the button, to
    // open the report.
    Press(Qt::Key_Return);
    QCOMPARE(FocusName(), QStringLiteral("cmdOK"));
    Press(Qt::Key_Return);
    QVERIFY2(messages.Shown().isEmpty(), qPrintable(messages.Texts().join('|')));
    // The task window goes away by itself once the report is open.
    QVERIFY(frame.Gone());

    auto *report = qobject_cast<ReportWindow *>(ReportWindowOf(ReportId::Day));
    QVERIFY(report);
    QCOMPARE(report->windowTitle(), QStringLiteral("Turfwise  -  Work for a Day"));
    const QStringList lines = report->Document().AllLines();
    QVERIFY2(lines.contains(QStringLiteral("Sam Smith Tuesday, June 16, 2026")), qPrintable(lines.join('|')));
    // Tuesday: the daily accounts only (C-2, C-11 and the unassigned C-7).
    QVERIFY(lines.contains(QStringLiteral("Visits 2 Total Fees 32.25")));
    QVERIFY(lines.contains(QStringLiteral("Not assigned to anyone Tuesday, June 16, 2026")));
    // Rita's accounts are every two weeks or on another schedule, so a day with only daily visits
    // must have no sheet for her.
    QVERIFY(!lines.join(' ').contains(QStringLiteral("Rita Reyes")));
}

// Takes the database file away after the window is open, so the failure comes when the report is
// asked for and not when the window is made.
void TestDay::windowSaysWhenTheReportFails()
{
    SeedDay(m_install->Store());
    ScriptedMessages messages;
    InFrame frame(TaskWindows::CreateWorkForDay());
    auto *window = qobject_cast<frmWorkForDay *>(frame.window.data());
    QVERIFY(window);
    // The reports read the database from the installation folder: gone, nothing opens.
    QVERIFY(QFile::rename(m_install->Path(QStringLiteral("lawn/turfwise.twd")),
                          m_install->Path(QStringLiteral("lawn/moved.twd"))));
    Click(window->cmdOK);
    // Exactly one message: the failure must be reported, but not a second time by another layer.
    QCOMPARE(messages.Count(), 1);
    QCOMPARE(messages.Last().icon, MsgIcon::Critical);
    QVERIFY2(messages.Last().text.contains(QStringLiteral("was not found")), qPrintable(messages.Last().text));
    QVERIFY(!ReportWindowOf(ReportId::Day));
    // After a failure the task window stays open, unlike after a successful report, so the user
    // can try again.
    QVERIFY(!frame.Gone());
    // Puts the file back under its own name, so that cleanup meets the install as it was seeded.
    QVERIFY(QFile::rename(m_install->Path(QStringLiteral("lawn/moved.twd")),
                          m_install->Path(QStringLiteral("lawn/turfwise.twd"))));
}

// The test class is defined in a .cpp file, so the moc output included below has to be compiled in
// this same file, after the class.
TURFWISE_TEST_MAIN(TestDay)
#include "tst_day.moc"
