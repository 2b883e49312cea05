/*
 * Tests payroll and equipment upkeep end to end, from the pure rules through the record store to
 * the windows, the reports and the command line. The helpers fill a store with a small,
 * hand-worked set of employees, accounts, visits and equipment, and each test that needs records
 * builds its own TestInstall, so none depends on what another left behind. The payroll test
 * compares one month through three routes: the summary in memory, the report rows and the separate
 * command line program. The window tests fix the clock first, then type into the forms and read
 * the result back from the store.
 */
#include "support/StoreChecks.h"
#include "support/TestInstall.h"
#include "support/WidgetDriving.h"

#include "forms/employees/frmEmployeeHours.h"
#include "forms/equipment/frmMaintenanceDone.h"
#include "ledger/MaintenanceRule.h"
#include "ledger/Payroll.h"
#include "reports/DataReport.h"
#include "store/HoursBook.h"
#include "store/MaintenanceBook.h"
#include "store/RecordStore.h"
#include "store/VisitBook.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QSpinBox>
#include <QtTest>

// QTest::addColumn and QFETCH carry values through the Qt meta-type system, so std::optional<int>
// has to be declared to it here, at global scope and ahead of the test that uses it as a column.
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// The rate is money per unit of the basis: per hour for "Hour", per visit done for "Job", per week
// with work in it for "Week". FullName is built as "first last", and the accounts and visits below
// refer to the employee by exactly that text, while hours refer to the EmpID.
void AddEmployee(RecordStore &store, const QString &id, const QString &first, const QString &last, const QString &basis,
                 double rate)
{
    EmployeeFields f;
    f[Emp::FName] = first;
    f[Emp::LName] = last;
    f[Emp::EmpID] = id;
    f[Emp::FullName] = first + QLatin1Char(' ') + last;
    f[Emp::PayType] = basis;
    QVERIFY_STORED(store.AddEmployee(f, rate, QDate(1990, 1, 1)));
}

// The crew is an employee's full name, not an ID, so it has to match the FullName that AddEmployee
// builds.
void AddAccount(RecordStore &store, const QString &id, const QString &crew)
{
    AccountFields f;
    f[Acct::LawnID] = id;
    f[Acct::LName] = QStringLiteral("Owner ") + id;
    f[Acct::FName] = QStringLiteral("Pat");
    f[Acct::Schedule] = QStringLiteral("Other");
    f[Acct::AssignedTo] = crew;
    QVERIFY_STORED(store.AddCustomer(f, 30, QDate(2027, 1, 1)));
}

// Only the acquired and next dates are filled in. The last maintenance date stays unset, so any
// value a report shows for it later must come from maintenance recorded during the test.
void AddEquipment(RecordStore &store, const QString &id, const QString &schedule, const QDate &next)
{
    EquipmentFields f;
    f[Equip::EquipID] = id;
    f[Equip::EquipType] = QStringLiteral("Mower");
    f[Equip::EquipBrand] = QStringLiteral("Toro");
    f[Equip::Schedule] = schedule;
    EquipmentDates dates;
    dates[Equip::DateAccquired] = QDate(2020, 4, 9);
    dates[Equip::DateNextMaint] = next;
    QVERIFY_STORED(store.AddEquipment(f, dates, 500));
}

// One visit of the day, done or skipped, for a crew.
VisitBook::Visit Visit(const QString &lawnId, const QString &crew, const QString &outcome, int minutes = 0)
{
    VisitBook::Visit v;
    v.lawnId = lawnId;
    v.employee = crew;
    v.outcome = outcome;
    v.minutes = minutes;
    // Only a skipped visit carries a reason; a done one leaves it empty.
    if (outcome == VisitBook::Skipped)
        v.reason = QStringLiteral("Rain");
    return v;
}

// The month the payroll is worked by hand for (June 2027; the 1st is a Tuesday):
// Sam (by the hour, 15.50): 8 hours on the 1st (7:30 AM to 4:00 PM, a 30-minute break) and
//   7.25 on the 2nd; 10 hours on 31 May, outside. 15.25 x 15.50 = 236.375 -> 236.38.
// Rita (by the job, 12.00): 3 visits done on the 1st, 2 on the 15th, one skipped, one done
//   on 31 May, outside. 5 x 12.00 = 60.00.
// Dan (by the week, 400.00): hours on Tuesday the 1st and Sunday the 6th (one week), a
//   visit done on Monday the 14th, one on Wednesday the 30th, one skipped on the 21st.
//   3 weeks x 400.00 = 1,200.00.
void SeedMonth(RecordStore &store)
{
    AddEmployee(store, "E-1", "Sam", "Smith", "Hour", 15.50);
    AddEmployee(store, "E-2", "Rita", "Reyes", "Job", 12.00);
    AddEmployee(store, "E-3", "Dan", "Doe", "Week", 400.00);
    // C-1 to C-4 go to E-2 and C-5 and C-6 to E-3, matching the crews named in the visits recorded
    // below.
    for (int i = 1; i <= 6; ++i)
        AddAccount(store, QStringLiteral("C-%1").arg(i), i <= 4 ? QStringLiteral("Rita Reyes") : QStringLiteral("Dan Doe"));
    // The minutes are passed in, not worked out here, so a row with times must agree with them:
    // 7:30 AM to 4:00 PM is 510 minutes, less a 30-minute break gives 480. Rows with blank times
    // carry a bare total, such as 435 for 7.25 hours.
    const auto hours = [&store](const QDate &day, const QString &empId, const QString &start, const QString &end,
                                int breakMinutes, int minutes) {
        QVERIFY_STORED(HoursBook::RecordDay(store, day, {{empId, start, end, breakMinutes, minutes}}));
    };
    hours(QDate(2027, 5, 31), "E-1", "", "", 0, 600);
    hours(QDate(2027, 6, 1), "E-1", "7:30 AM", "4:00 PM", 30, 480);
    hours(QDate(2027, 6, 2), "E-1", "", "", 0, 435);
    // This is a second write for 1 June, after the one for E-1. The expected totals need both, so
    // recording one employee must leave the others of that day in place.
    hours(QDate(2027, 6, 1), "E-3", "", "", 0, 240);
    // Sunday the 6th shares a week with Tuesday the 1st only if weeks run Monday to Sunday. Weeks
    // starting on Sunday would give E-3 four paid weeks instead of three.
    hours(QDate(2027, 6, 6), "E-3", "", "", 0, 120);
    // One day past the end of June, to catch a range that runs over its last day, as the 31 May
    // rows catch one that starts early.
    hours(QDate(2027, 7, 1), "E-1", "", "", 0, 480);
    const auto day = [&store](const QDate &date, const std::vector<VisitBook::Visit> &visits) {
        QVERIFY_STORED(VisitBook::RecordDay(store, date, visits, {}));
    };
    const QString rita = QStringLiteral("Rita Reyes"), dan = QStringLiteral("Dan Doe");
    day(QDate(2027, 5, 31), {Visit("C-1", rita, VisitBook::Done)});
    day(QDate(2027, 6, 1), {Visit("C-1", rita, VisitBook::Done, 40), Visit("C-2", rita, VisitBook::Done, 50),
                            Visit("C-3", rita, VisitBook::Done, 30), Visit("C-4", rita, VisitBook::Skipped)});
    day(QDate(2027, 6, 14), {Visit("C-5", dan, VisitBook::Done)});
    day(QDate(2027, 6, 15), {Visit("C-1", rita, VisitBook::Done), Visit("C-2", rita, VisitBook::Done)});
    day(QDate(2027, 6, 21), {Visit("C-6", dan, VisitBook::Skipped)});
    // The visit falls on the last day of the range, so E-3's third week is counted only if the end
    // date is inclusive.
    day(QDate(2027, 6, 30), {Visit("C-6", dan, VisitBook::Done)});
}

// The exit code starts at -1, so a run that never started, timed out or crashed cannot be mistaken
// for an exit with 0 or 2.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the command line program and waits up to two minutes for it. Output is read only after a
// normal exit; otherwise, or when the build defines no program path, the default Run comes back
// with exit code -1 and empty text.
Run RunCli(const QStringList &args)
{
    Run run;
#ifdef TURFWISE_CLI_PROGRAM
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child would otherwise inherit a TURFWISE_HOME set on the machine; with it removed, the
    // folder comes from the --home argument alone.
    env.remove("TURFWISE_HOME");
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TURFWISE_CLI_PROGRAM), args);
    if (p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit) {
        run.exitCode = p.exitCode();
        run.out = QString::fromLocal8Bit(p.readAllStandardOutput());
        run.err = QString::fromLocal8Bit(p.readAllStandardError());
    }
#else
    Q_UNUSED(args);
#endif
    return run;
}

} // namespace

// QtTest runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name without that ending.
class TestCrew : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this once before the first test. Fixing the default locale keeps times such as
    // "7:30 AM" and decimal points from depending on the machine's settings.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Month steps keep the day of the month where it exists and otherwise fall back to the month's
    // last day: 31 January plus one month is 28 February 2027, but 29 February in 2028. An invalid
    // QDate as the expected value means the schedule gives no date. The " monthly " row covers
    // surrounding spaces as well as letter case.
    void nextMaintenance_data()
    {
        QTest::addColumn<QString>("schedule");
        QTest::addColumn<QDate>("done");
        QTest::addColumn<QDate>("next");
        QTest::newRow("daily, year end") << "Daily" << QDate(2027, 12, 31) << QDate(2028, 1, 1);
        QTest::newRow("daily, 28 Feb of a leap year") << "Daily" << QDate(2028, 2, 28) << QDate(2028, 2, 29);
        QTest::newRow("weekly over 29 Feb") << "Weekly" << QDate(2028, 2, 26) << QDate(2028, 3, 4);
        QTest::newRow("monthly, 31 Jan") << "Monthly" << QDate(2027, 1, 31) << QDate(2027, 2, 28);
        QTest::newRow("monthly, 31 Jan of a leap year") << "Monthly" << QDate(2028, 1, 31) << QDate(2028, 2, 29);
        QTest::newRow("monthly, 31 Mar") << "Monthly" << QDate(2027, 3, 31) << QDate(2027, 4, 30);
        QTest::newRow("monthly, over the year") << "Monthly" << QDate(2027, 12, 15) << QDate(2028, 1, 15);
        QTest::newRow("semi-annual, 31 Aug") << "Semi-Annual" << QDate(2027, 8, 31) << QDate(2028, 2, 29);
        QTest::newRow("semi-annual, 31 Aug, no leap") << "Semi-Annual" << QDate(2028, 8, 31) << QDate(2029, 2, 28);
        QTest::newRow("annually, 29 Feb") << "Annually" << QDate(2028, 2, 29) << QDate(2029, 2, 28);
        QTest::newRow("annually, 1 Mar") << "Annually" << QDate(2027, 3, 1) << QDate(2028, 3, 1);
        QTest::newRow("a word in another case") << " monthly " << QDate(2027, 5, 10) << QDate(2027, 6, 10);
        QTest::newRow("other: the owner names it") << "Other" << QDate(2027, 5, 10) << QDate();
        QTest::newRow("no schedule") << "" << QDate(2027, 5, 10) << QDate();
    }
    void nextMaintenance()
    {
        QFETCH(QString, schedule);
        QFETCH(QDate, done);
        QFETCH(QDate, next);
        QCOMPARE(MaintenanceRule::NextDate(done, schedule), next);
        // The same column checks both functions: a date must be asked for exactly when the rule
        // yields none.
        QCOMPARE(MaintenanceRule::AsksForDate(schedule), !next.isValid());
    }

    // An empty optional means the entry cannot be read or makes no sense, which differs from zero
    // minutes. For example, 9:00 to 10:00 is 60 minutes, and a 90-minute break would leave -30, so
    // no value is expected.
    void hoursAsTyped_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("breakMinutes");
        QTest::addColumn<std::optional<int>>("minutes");
        QTest::newRow("a day with a break") << "7:30 AM" << "4:00 PM" << 30 << std::optional<int>(480);
        QTest::newRow("whole hours") << "8" << "12" << 0 << std::optional<int>(240);
        QTest::newRow("end before start") << "4 PM" << "8 AM" << 0 << std::optional<int>();
        QTest::newRow("break longer than the day") << "9:00" << "10:00" << 90 << std::optional<int>();
        QTest::newRow("not a time") << "noon" << "5" << 0 << std::optional<int>();
    }
    void hoursAsTyped()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(int, breakMinutes);
        QFETCH(std::optional<int>, minutes);
        QCOMPARE(Payroll::MinutesWorked(start, end, breakMinutes), minutes);
        // These checks do not use the row's data and simply repeat for each row. Decimal and clock
        // forms must agree, 7.5 and 7:30 both being 450 minutes, while 25 is more than a day holds
        // and gives no value.
        QCOMPARE(Payroll::ReadHours("7.5"), std::optional<int>(450));
        QCOMPARE(Payroll::ReadHours("7:30"), std::optional<int>(450));
        QCOMPARE(Payroll::ReadHours("25"), std::optional<int>());
        QCOMPARE(Payroll::ReadHours("seven"), std::optional<int>());
    }

    // Each basis of pay against the month worked by hand; the report, its totals and the
    // command line say the same.
    void payrollByBasis()
    {
        TestInstall install;
        RecordStore &store = install.Store();
        SeedMonth(store);
        const QDate from(2027, 6, 1), to(2027, 6, 30);
        const Payroll::Summary summary =
            Payroll::FromRecords(store.ListEmployees(), HoursBook::ListRange(store, from, to),
                                 HoursBook::ListVisitsDone(store, from, to), from, to);
        // A wrong count ends the test here, before the loop below indexes three lines.
        QCOMPARE(int(summary.lines.size()), 3);
        struct Expected {
            const char *empId;
            const char *units;
            double pay;
        };
        const Expected expected[] = {{"E-1", "15.25 hours", 236.38}, {"E-2", "5 visits", 60.00}, {"E-3", "3 weeks", 1200.00}};
        for (size_t i = 0; i < 3; ++i) {
            QCOMPARE(summary.lines[i].employee.empId, QString::fromLatin1(expected[i].empId));
            QCOMPARE(summary.lines[i].Units(), QString::fromLatin1(expected[i].units));
            QCOMPARE(summary.lines[i].pay, expected[i].pay);
        }
        // The total adds the rounded lines: 236.38 + 60.00 + 1200.00. Adding the unrounded 236.375
        // would give 1496.375 and fail.
        QCOMPARE(summary.total, 1496.38);
        // 915 + 360 = 1275 minutes, the 21.25 hours that the command line prints in its total.
        QCOMPARE(summary.minutes, 15 * 60 + 15 + 6 * 60);   // Sam's and Dan's hours
        // Five visits of E-2 and two of E-3. Visits count here even for someone paid by the week,
        // though they do not set the pay by their number.
        QCOMPARE(summary.visits, 7);

        // The report's rows, read as the report reads them.
        Reports::DataReport data(QStringLiteral("conPayrollTest"));
        QString error;
        // The report takes its range as one text, two ISO dates joined by "..", and the totals
        // below must equal those of the summary computed directly.
        QVERIFY2(data.Run(QStringLiteral("cmdPayroll"), QStringLiteral("2027-06-01..2027-06-30"), &error), qPrintable(error));
        const auto rows = data.SharedRecordSet(QStringLiteral("cmdPayroll"));
        QCOMPARE(rows->RowCount(), 3);
        double total = 0;
        for (int r = 0; r < rows->RowCount(); ++r)
            total += rows->Value(r, QStringLiteral("Pay")).toDouble();
        QCOMPARE(total, 1496.38);
        // Rows are by name: Dan, Rita, Sam.
        QCOMPARE(rows->Value(0, QStringLiteral("Weeks")).toInt(), 3);

#ifdef TURFWISE_CLI_PROGRAM
        // The program runs as a separate process on the same folder, so this also checks that the
        // seeded records can be read from outside the test.
        const Run run = RunCli({"--home", install.Folder(), "payroll", "--from", "2027-06-01", "--to", "2027-06-30"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.contains("E-1\tSam Smith\tHour\t15.50\t15.25 hours\t236.38"), qPrintable(run.out + run.err));
        QVERIFY(run.out.contains("E-3\tDan Doe\tWeek\t400.00\t3 weeks\t1200.00"));
        QVERIFY(run.out.contains("Total\t21.25 hours, 7 visits done\t1496.38"));
        // A range that ends before it starts must give exit code 2, not an empty payroll.
        QCOMPARE(RunCli({"--home", install.Folder(), "payroll", "--from", "2027-06-30", "--to", "2027-06-01"}).exitCode, 2);
#endif
    }

    // The hours window starts from the time the day's visits took, and stores what is typed.
    void hoursWindow()
    {
        TestInstall install;
        ScriptedMessages messages;
        // The window is given no date and takes its day from the clock, so the clock has to be set
        // before the window is made.
        InstantClock clock(QDateTime(QDate(2027, 6, 1), QTime(18, 0)));
        RecordStore &store = install.Store();
        SeedMonth(store);
        // Recording zero minutes clears the 480 seeded for this day, leaving E-1 without hours so
        // that the times can be typed afresh.
        QVERIFY(HoursBook::RecordDay(store, QDate(2027, 6, 1), {{"E-1", "", "", 0, 0}}));   // Sam's hours taken off
        frmEmployeeHours window;
        QVERIFY(window.Load());
        window.show();
        // E-2 Rita: no hours recorded, 120 minutes of visits; E-3 Dan: 4 hours recorded.
        QCOMPARE(CellsOf(window.lvHours, window.lvHours->FindKey("1")).value(frmEmployeeHours::ColHours), QStringLiteral("2.00"));
        QCOMPARE(CellsOf(window.lvHours, window.lvHours->FindKey("1")).value(frmEmployeeHours::ColVisits), QStringLiteral("3"));
        QCOMPARE(CellsOf(window.lvHours, window.lvHours->FindKey("2")).value(frmEmployeeHours::ColHours), QStringLiteral("4.00"));
        ClickRow(window.lvHours, "0");
        TypeInto(window.txtStart, "7:00 AM");
        TypeInto(window.txtEnd, "3:30 PM");
        window.txtBreak->setValue(45);
        // 7:00 AM to 3:30 PM is 510 minutes, less 45 is 465, shown as 7.75 hours.
        QCOMPARE(window.txtHours->text(), QStringLiteral("7.75"));
        ClickRow(window.lvHours, "2");
        TypeInto(window.txtHours, "x");
        // One unreadable entry stops the whole save, and the message names the employee whose row
        // is at fault.
        QVERIFY(!window.Save());
        QVERIFY(messages.Last().text.contains("The Hours of Dan Doe"));
        TypeInto(window.txtHours, "5:15");
        // Hours typed over worked-out times stand alone.
        ClickRow(window.lvHours, "0");
        TypeInto(window.txtHours, "7.75");
        // Typing a total clears the times, since they might no longer add up to it. The times are
        // then entered again so that the stored row has both.
        QVERIFY(window.txtStart->text().isEmpty());
        TypeInto(window.txtStart, "7:00 AM");
        TypeInto(window.txtEnd, "3:30 PM");
        window.txtBreak->setValue(45);
        QVERIFY(window.Save());
        QCOMPARE(messages.Last().text, QStringLiteral("Employee Hours Saved! "));
        QStringList stored;
        const RecordSet day = HoursBook::ListDay(store, QDate(2027, 6, 1));
        for (const QVector<QVariant> &row : day.Rows())
            stored << QStringLiteral("%1 %2-%3 %4 %5").arg(row[0].toString(), row[2].toString(), row[3].toString())
                          .arg(row[4].toInt()).arg(row[5].toInt());
        // Each entry reads ID, start-end, break and minutes. E-2's row was never touched, yet
        // saving stores the 120 minutes suggested from her visits. E-3's 5:15 became 315 and
        // survived the move to another row before saving.
        QCOMPARE(stored, QStringList({"E-1 7:00 AM-3:30 PM 45 465", "E-2 - 0 120", "E-3 - 0 315"}));
    }

    // Maintenance done moves the next date by the schedule; the day's sheet and the
    // maintenance report read it, the report with the last done.
    void maintenanceDone()
    {
        TestInstall install;
        ScriptedMessages messages;
        InstantClock clock(QDateTime(QDate(2028, 1, 31), QTime(9, 0)));
        RecordStore &store = install.Store();
        AddEquipment(store, "EQ-1", "Monthly", QDate(2028, 1, 31));
        AddEquipment(store, "EQ-2", "Other", QDate(2028, 1, 20));
        // Lists the IDs of the equipment due on a day, from the closing rows of the day's sheet. A
        // failed report returns its error text as the only entry, so it cannot pass for an empty
        // list and shows up in the comparison.
        const auto dueOn = [](const QDate &day) {
            Reports::DataReport data(QStringLiteral("conDueTest"));
            QString error;
            QStringList due;
            if (!data.Run(QStringLiteral("cmdDay"), day.toString(Qt::ISODate), &error))
                return QStringList{error};
            const auto rows = data.SharedRecordSet(QStringLiteral("cmdDay"));
            for (int r = 0; r < rows->closingRows.Count(); ++r)
                due << rows->closingRows.At(r, 0).toString();
            return due;
        };
        // Equipment stays on the sheet once its date has passed: EQ-2 was due on the 20th and
        // comes ahead of EQ-1, due on the day itself.
        QCOMPARE(dueOn(QDate(2028, 1, 31)), QStringList({"EQ-2", "EQ-1"}));
        {
            // The window closes itself once saved.
            QPointer<frmMaintenanceDone> window = new frmMaintenanceDone("EQ-1", "Mower Toro", "Monthly");
            QVERIFY(window->Load());
            // The window proposes the date by the schedule, counting from the clock's day: one
            // month after 31 January 2028 is 29 February.
            QCOMPARE(window->datNext->date(), QDate(2028, 2, 29));
            TypeInto(window->txtNote, "Blades sharpened");
            TypeInto(window->txtCost, "45.00");
            QVERIFY(window->Save());
            // The window deletes itself, so the test never does. QPointer turns null when that
            // happens, where a plain pointer would be left dangling.
            QVERIFY(Gone(window.data()));
        }
        {
            // "Other": the owner names the date; the done day itself is refused.
            QPointer<frmMaintenanceDone> window = new frmMaintenanceDone("EQ-2", "Mower Toro", "Other");
            QVERIFY(window->Load());
            QVERIFY(!window->Save());
            QVERIFY(messages.Last().text.contains("next maintenance date must be after"));
            // The refused save left the window open, so the date can be corrected and saved in the
            // same window.
            window->datNext->setDate(QDate(2028, 5, 1));
            QVERIFY(window->Save());
            QVERIFY(Gone(window.data()));
        }
        // Both items have moved on: EQ-1 to 29 February and EQ-2 to 1 May, which is why only EQ-1
        // appears in the next check.
        QVERIFY(dueOn(QDate(2028, 1, 31)).isEmpty());
        QCOMPARE(dueOn(QDate(2028, 2, 29)), QStringList({"EQ-1"}));
        RecordSet done = MaintenanceBook::ListDone(store, "EQ-1");
        QCOMPARE(done.RowCount(), 1);
        QCOMPARE(done.Field(QStringLiteral("Cost")).toDouble(), 45.0);
        QCOMPARE(done.Text(QStringLiteral("Notes")), QStringLiteral("Blades sharpened"));
        // No equipment EQ-9 was added, so recording maintenance for it must fail.
        QVERIFY(!MaintenanceBook::RecordDone(store, "EQ-9", QDate(2028, 1, 31), QString(), 0, QDate(2028, 2, 1)));

        Reports::DataReport data(QStringLiteral("conMaintTest"));
        QString error;
        QVERIFY2(data.Run(QStringLiteral("cmdMaintSchedule_Grouping"), QString(), &error), qPrintable(error));
        const auto rows = data.SharedRecordSet(QStringLiteral("cmdMaintSchedule_Grouping"));
        QStringList lines;
        for (int r = 0; r < rows->RowCount(); ++r)
            lines << QStringLiteral("%1 %2 %3").arg(rows->Value(r, QStringLiteral("EquipID")).toString(),
                                                    rows->Value(r, QStringLiteral("DateLastMaint")).toDate().toString(Qt::ISODate),
                                                    rows->Value(r, QStringLiteral("DateNextMaint")).toDate().toString(Qt::ISODate));
        // The middle date is the last maintenance, which was unset when the equipment was added;
        // 31 January is the day the two windows saved.
        QCOMPARE(lines, QStringList({"EQ-1 2028-01-31 2028-02-29", "EQ-2 2028-01-31 2028-05-01"}));
    }
};

// Supplies main() with the application object that the windows need, then runs the slots. The moc
// file is included after it because a Q_OBJECT class declared in a .cpp file needs its generated
// code in the same unit.
QTEST_MAIN(TestCrew)
#include "tst_crew.moc"
