#include <QtTest>

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QMenu>

#include "support/StoreChecks.h"
#include "app/conventions/AppIdentity.h"
#include "app/conventions/KeyedList.h"
#include "app/conventions/TaskWindows.h"
#include "app/conventions/modGlobal.h"
#include "exchange/Csv.h"
#include "forms/billing/frmAddInvoice.h"
#include "forms/billing/frmBillingRun.h"
#include "ledger/BillingPlan.h"
#include "ledger/DueRule.h"
#include "reports/ReportWindow.h"
#include "reports/Reports.h"
#include "store/RecordStore.h"
#include "store/VisitBook.h"
#include "support/TestInstall.h"
#include "support/WidgetDriving.h"

#include <memory>

namespace {

const QDate Today(2026, 6, 15);   // the instant clock's day

struct Account {
    QString id;
    QString company;
    double fee = 0;
    double balance = 0;
    QString schedule = QStringLiteral("Weekly");
    QDate start = QDate(2026, 1, 5);
};

QString DatabaseFile()
{
    return modGlobal::DatabaseFile();
}

void AddAccount(RecordStore &store, const Account &account)
{
    AccountFields fields;
    fields.fill(QString());
    fields[Acct::LawnID] = account.id;
    fields[Acct::FName] = account.company.section(QLatin1Char(' '), 0, 0);
    fields[Acct::LName] = account.company.section(QLatin1Char(' '), 1);
    fields[Acct::Company] = account.company;
    fields[Acct::Address] = QStringLiteral("4 Elm Street");
    fields[Acct::City] = QStringLiteral("Denham Springs");
    fields[Acct::State] = QStringLiteral("la");
    fields[Acct::Zip] = QStringLiteral("ab1 2cd");
    fields[Acct::Schedule] = account.schedule;
    QVERIFY_STORED(store.AddCustomer(fields, account.fee, account.start));
    // The amounts straight into the file: an account may start from any balance.
    QVERIFY(ExecSql(DatabaseFile(), QStringLiteral("UPDATE tblMain SET PastDueAmount = %1, AcctBalance = %2 "
                                                   "WHERE LawnID = '%3'")
                                        .arg(std::max(0.0, account.balance), 0, 'f', 2)
                                        .arg(account.balance, 0, 'f', 2)
                                        .arg(account.id)));
}

void AddProfile(RecordStore &store)
{
    ProfileAddFields fields;
    fields.fill(QString());
    fields[0] = QStringLiteral("Hurst");
    fields[1] = QStringLiteral("Dale");
    fields[2] = QStringLiteral("Greenline Lawns");
    fields[7] = QStringLiteral("Dale Hurst");
    fields[8] = QStringLiteral("TWF-1");
    QVERIFY(store.AddBusinessProfile(fields, 30));
    modGlobal::BusinessName = fields[2];
}

// An invoice row written straight into the file, leaving the account's amounts alone.
void AddInvoiceRow(const QString &id, const QString &lawnId, const QDate &date)
{
    QVERIFY(ExecSql(DatabaseFile(), QStringLiteral("INSERT INTO tblInvoice (InvoiceID, LawnID, Company, CurrentCharge, "
                                                   "PastDueAmount, InvoiceAmount, InvoiceDate) "
                                                   "VALUES ('%1', '%2', 'x', 10, 0, 10, '%3')")
                                        .arg(id, lawnId, date.toString(Qt::ISODate))));
}

int InvoiceCount()
{
    return SqlValue(DatabaseFile(), QStringLiteral("SELECT count(*) FROM tblInvoice")).toInt();
}

// An invoice row and its account's amounts afterwards, as the file holds them.
struct Stored {
    QStringList texts;     // InvoiceID, Company, Address, City, State, Zip, LawnID, Notes, InvoiceDate
    QList<double> amounts; // CurrentCharge, PastDueAmount, InvoiceAmount, then the account's PastDue, Balance
};

Stored StoredInvoice(const QString &invoiceId)
{
    Stored s;
    const QString where = QStringLiteral(" FROM tblInvoice WHERE InvoiceID = '%1'").arg(invoiceId);
    for (const char *c : {"InvoiceID", "Company", "Address", "City", "State", "Zip", "LawnID", "Notes", "InvoiceDate"})
        s.texts << SqlValue(DatabaseFile(), QStringLiteral("SELECT %1").arg(QLatin1String(c)) + where).toString();
    for (const char *c : {"CurrentCharge", "PastDueAmount", "InvoiceAmount"})
        s.amounts << SqlValue(DatabaseFile(), QStringLiteral("SELECT %1").arg(QLatin1String(c)) + where).toDouble();
    const QString account = QStringLiteral(" FROM tblMain WHERE LawnID = '%1'").arg(s.texts.value(6));
    s.amounts << SqlValue(DatabaseFile(), QStringLiteral("SELECT PastDueAmount") + account).toDouble()
              << SqlValue(DatabaseFile(), QStringLiteral("SELECT AcctBalance") + account).toDouble();
    return s;
}

std::pair<double, double> AccountAmounts(const QString &lawnId)
{
    const QString account = QStringLiteral(" FROM tblMain WHERE LawnID = '%1'").arg(lawnId);
    return {SqlValue(DatabaseFile(), QStringLiteral("SELECT PastDueAmount") + account).toDouble(),
            SqlValue(DatabaseFile(), QStringLiteral("SELECT AcctBalance") + account).toDouble()};
}

std::vector<BillingPlan::Line> PlanOn(RecordStore &store, const QDate &date, const QString &schedule = QString())
{
    return BillingPlan::Make(store.ListCustomersForInvoice(), store.ListInvoiceMonths(), date, schedule);
}

// What the run bills by default, as the command line bills it.
std::vector<RecordStore::NewInvoice> DefaultInvoices(const std::vector<BillingPlan::Line> &lines, const QDate &date)
{
    std::vector<RecordStore::NewInvoice> invoices;
    for (const BillingPlan::Line &line : lines) {
        if (line.checked)
            invoices.push_back(BillingPlan::Invoice(line, line.fee, date));
    }
    return invoices;
}

// The billing run window as the menu opens it, shown; owned until the test ends.
struct RunWindow {
    QPointer<frmBillingRun> window;
    explicit RunWindow()
    {
        window = qobject_cast<frmBillingRun *>(TaskWindows::CreateBillingRun());
        if (window) {
            window->show();
            window->activateWindow();
        }
    }
    ~RunWindow() { delete window.data(); }
    frmBillingRun *operator->() const { return window.data(); }
    operator QWidget *() const { return window.data(); }
    KeyedList *List() const { return Child<KeyedList>(window, QStringLiteral("lvLawns")); }
    KeyedList::Row Row(const QString &lawnId) const { return List()->FindKey(lawnId); }
    QStringList Cells(const QString &lawnId) const
    {
        const KeyedList::Row row = Row(lawnId);
        return row ? CellsOf(List(), row) : QStringList();
    }
    bool Checked(const QString &lawnId) const
    {
        const KeyedList::Row row = Row(lawnId);
        return row && row->isChecked();
    }
    QStringList Keys() const { return KeysOf(List()); }
    // Space on the row flips its check box, as the owner toggles it from the keyboard.
    void Toggle(const QString &lawnId) const
    {
        List()->setFocus();
        List()->setCurrentItem(Row(lawnId), frmBillingRun::ColAccount);
        QTest::keyClick(List(), Qt::Key_Space);
    }
    // F2 on the row's charge opens its box; the text is typed and Enter keeps it (without
    // Enter the box stays open).
    void TypeCharge(const QString &lawnId, const QString &text, bool enter = true) const
    {
        List()->setFocus();
        List()->setCurrentItem(Row(lawnId), frmBillingRun::ColCharge);
        QTest::keyClick(List(), Qt::Key_F2);
        auto *box = List()->findChild<QLineEdit *>(QStringLiteral("txtCharge"));
        QVERIFY(box);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
        if (!enter)
            return;
        QTest::keyClick(box, Qt::Key_Return);
        // The delegate keeps the text once the key has been handled; the closed box goes.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

const Account Moss{QStringLiteral("C-1"), QStringLiteral("Ada Moss"), 1234.5, 100};
const Account Reyes{QStringLiteral("C-2"), QStringLiteral("Tomas Reyes"), 45, 0};
const Account Quist{QStringLiteral("C-3"), QStringLiteral("Lena Quist"), 0, 0, QStringLiteral("Monthly")};

} // namespace

class TestBillingRun : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // The plan and the store
    void planMarksAndChecks_data();
    void planMarksAndChecks();
    void planBySchedule();
    void planReadsTheMonthByIndexAlike();
    void planChecksWhatFallsDue_data();
    void planChecksWhatFallsDue();
    void nextDueAgreesWithTheDueRule();
    void planTexts();
    void runBillsEachAccountOnceAMonth();
    void runRefusesAnAmountTooLargeNamingTheAccount();
    void runWritesWhatTheInvoiceWindowWrites_data();
    void runWritesWhatTheInvoiceWindowWrites();
    void runIsAllOrNothing();
    void runCancelledWritesNothing();
    void runInBatchesBillsWhatTheWholeListWould();

    // The window
    void windowListsAccounts();
    void windowCreatesInvoices();
    void windowRefuses_data();
    void windowRefuses();
    void windowStoreFailure();
    void windowPreviewsStatements();
    void windowCancelWritesNothing();
    void secondWindowSeesTheMonthBilled();
    void windowListSortsAndExports();
    void windowNeverOffersABilledMonth();
    void windowBillsTheBalanceAsLocked();
    void windowLeavesOutAnAmountTooLarge();

private:
    RecordStore &Store() { return m_install->Store(); }
    void AddThree();

    std::unique_ptr<TestInstall> m_install;
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<InstantClock> m_clock;
};

void TestBillingRun::initTestCase()
{
    QApplication::setApplicationName(AppIdentity::AppTitle());
}

void TestBillingRun::init()
{
    m_install = std::make_unique<TestInstall>();
    m_messages = std::make_unique<ScriptedMessages>();
    m_clock = std::make_unique<InstantClock>();
}

void TestBillingRun::cleanup()
{
    Reports::ReleaseAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_clock.reset();
    m_messages.reset();
    m_install.reset();
}

void TestBillingRun::AddThree()
{
    AddProfile(Store());
    AddAccount(Store(), Moss);
    AddAccount(Store(), Reyes);
    AddAccount(Store(), Quist);
}

// ---- the plan and the store --------------------------------------------------------------

void TestBillingRun::planMarksAndChecks_data()
{
    QTest::addColumn<double>("fee");
    QTest::addColumn<double>("balance");
    QTest::addColumn<QDate>("invoiced");   // null: never
    QTest::addColumn<bool>("billed");
    QTest::addColumn<bool>("checked");

    QTest::newRow("fee, never invoiced") << 45.0 << 0.0 << QDate() << false << true;
    QTest::newRow("fee, invoiced last month") << 45.0 << 0.0 << QDate(2026, 5, 31) << false << true;
    QTest::newRow("fee, invoiced on the 1st") << 45.0 << 0.0 << QDate(2026, 6, 1) << true << false;
    QTest::newRow("fee, invoiced at the month's end") << 45.0 << 0.0 << QDate(2026, 6, 30) << true << false;
    QTest::newRow("same month a year before") << 45.0 << 0.0 << QDate(2025, 6, 15) << false << true;
    QTest::newRow("next month already") << 45.0 << 0.0 << QDate(2026, 7, 1) << false << true;
    QTest::newRow("no fee, nothing owed") << 0.0 << 0.0 << QDate() << false << false;
    QTest::newRow("no fee, owing") << 0.0 << 30.0 << QDate() << false << true;
    QTest::newRow("no fee, a credit") << 0.0 << -20.0 << QDate() << false << false;
    QTest::newRow("owing, billed this month") << 0.0 << 30.0 << QDate(2026, 6, 2) << true << false;
}

void TestBillingRun::planMarksAndChecks()
{
    QFETCH(double, fee);
    QFETCH(double, balance);
    QFETCH(QDate, invoiced);
    QFETCH(bool, billed);
    QFETCH(bool, checked);

    AddAccount(Store(), {QStringLiteral("C-1"), QStringLiteral("Ada Moss"), fee, balance});
    if (invoiced.isValid()) {
        // An older invoice too: the latest one is the one shown.
        AddInvoiceRow(QStringLiteral("I-1"), QStringLiteral("C-1"), QDate(2024, 1, 10));
        AddInvoiceRow(QStringLiteral("I-2"), QStringLiteral("C-1"), invoiced);
    }
    const std::vector<BillingPlan::Line> lines = PlanOn(Store(), Today);
    QCOMPARE(lines.size(), std::size_t(1));
    const BillingPlan::Line &line = lines.front();
    QCOMPARE(line.billed, billed);
    QCOMPARE(line.checked, checked);
    QCOMPARE(line.lastInvoice, invoiced);
    QCOMPARE(line.fee, fee);
    QCOMPARE(line.PastDue(), balance);
    QCOMPARE(line.InvoiceAmount(fee), fee + balance);
    // The run's own read (two rows an account at most, by index) plans the same.
    const std::vector<BillingPlan::Line> byIndex =
        BillingPlan::Make(Store().ListCustomersForInvoice(), Store().ListInvoiceMonths(Today), Today);
    QCOMPARE(byIndex.size(), std::size_t(1));
    QCOMPARE(byIndex.front().billed, billed);
    QCOMPARE(byIndex.front().checked, checked);
    QCOMPARE(byIndex.front().lastInvoice, invoiced);
}

// The run's read of the invoices (each account's latest, and its latest in the month)
// against the whole history's, for accounts invoiced before, in, twice in and after the
// month, and never, on dates around them.
void TestBillingRun::planReadsTheMonthByIndexAlike()
{
    for (const char *id : {"C-1", "C-2", "C-3", "C-4", "C-5"})
        AddAccount(Store(), {QLatin1String(id), QStringLiteral("Ada Moss"), 40, 0});
    AddInvoiceRow(QStringLiteral("I-1"), QStringLiteral("C-1"), QDate(2026, 4, 30));
    AddInvoiceRow(QStringLiteral("I-2"), QStringLiteral("C-2"), QDate(2026, 6, 1));
    AddInvoiceRow(QStringLiteral("I-3"), QStringLiteral("C-2"), QDate(2026, 6, 30));
    AddInvoiceRow(QStringLiteral("I-4"), QStringLiteral("C-3"), QDate(2026, 5, 15));
    AddInvoiceRow(QStringLiteral("I-5"), QStringLiteral("C-3"), QDate(2026, 7, 1));
    AddInvoiceRow(QStringLiteral("I-6"), QStringLiteral("C-4"), QDate(2025, 6, 20));
    for (const QDate &date : {Today, QDate(2026, 5, 1), QDate(2026, 7, 31), QDate(2025, 6, 1), QDate(2027, 1, 1)}) {
        const std::vector<BillingPlan::Line> whole = PlanOn(Store(), date);
        const std::vector<BillingPlan::Line> byIndex =
            BillingPlan::Make(Store().ListCustomersForInvoice(), Store().ListInvoiceMonths(date), date);
        QCOMPARE(byIndex.size(), whole.size());
        for (std::size_t i = 0; i < whole.size(); ++i) {
            const QString where = date.toString(Qt::ISODate) + QLatin1Char(' ') + whole[i].account.lawnId;
            QVERIFY2(byIndex[i].billed == whole[i].billed, qPrintable(where));
            QVERIFY2(byIndex[i].lastInvoice == whole[i].lastInvoice, qPrintable(where));
            QVERIFY2(byIndex[i].checked == whole[i].checked, qPrintable(where));
        }
    }
    // And what the whole history says on the run's day, worked by hand.
    const std::vector<BillingPlan::Line> lines =
        BillingPlan::Make(Store().ListCustomersForInvoice(), Store().ListInvoiceMonths(Today), Today);
    QCOMPARE(lines.size(), std::size_t(5));
    QCOMPARE(lines[1].billed, true);
    QCOMPARE(lines[1].lastInvoice, QDate(2026, 6, 30));
    QCOMPARE(lines[2].billed, false);
    QCOMPARE(lines[2].lastInvoice, QDate(2026, 7, 1));
    QCOMPARE(lines[4].lastInvoice, QDate());
}

void TestBillingRun::planBySchedule()
{
    AddAccount(Store(), {QStringLiteral("C-1"), QStringLiteral("Ada Moss"), 40, 0, QStringLiteral("Weekly")});
    AddAccount(Store(), {QStringLiteral("C-2"), QStringLiteral("Tomas Reyes"), 40, 0, QStringLiteral("Monthly")});
    AddAccount(Store(), {QStringLiteral("C-10"), QStringLiteral("Lena Quist"), 40, 0, QStringLiteral("weekly ")});
    QCOMPARE(BillingPlan::Schedules(Store().ListCustomersForInvoice()), (QStringList{"Monthly", "Weekly"}));
    QStringList ids;
    for (const BillingPlan::Line &line : PlanOn(Store(), Today, QStringLiteral(" WEEKLY")))
        ids << line.account.lawnId;
    // In the order of the accounts' numbers: the order the identifiers are issued in.
    QCOMPARE(ids, (QStringList{"C-1", "C-10"}));
    QCOMPARE(PlanOn(Store(), Today).size(), std::size_t(3));
}

void TestBillingRun::planChecksWhatFallsDue_data()
{
    QTest::addColumn<QString>("schedule");
    QTest::addColumn<QDate>("start");
    QTest::addColumn<QDate>("runDate");
    QTest::addColumn<double>("balance");
    QTest::addColumn<bool>("checked");

    const QDate june(2026, 6, 15);
    QTest::newRow("weekly") << "Weekly" << QDate(2026, 1, 5) << june << 0.0 << true;
    QTest::newRow("daily") << "Daily" << QDate(2026, 6, 30) << june << 0.0 << true;
    QTest::newRow("bi-weekly") << "Bi-Weekly" << QDate(2026, 1, 5) << june << 0.0 << true;
    QTest::newRow("monthly on the 31st") << "Monthly" << QDate(2026, 1, 31) << june << 0.0 << true;
    QTest::newRow("bi-monthly due") << "Bi-Monthly" << QDate(2026, 4, 15) << june << 0.0 << true;
    QTest::newRow("bi-monthly not due") << "Bi-Monthly" << QDate(2026, 5, 15) << june << 0.0 << false;
    QTest::newRow("quarterly due") << "Quarterly" << QDate(2026, 3, 10) << june << 0.0 << true;
    QTest::newRow("quarterly not due") << "Quarterly" << QDate(2026, 4, 10) << june << 0.0 << false;
    QTest::newRow("quarterly not due, owing") << "Quarterly" << QDate(2026, 4, 10) << june << 30.0 << true;
    QTest::newRow("quarterly in its month") << "Quarterly" << QDate(2026, 4, 10) << QDate(2026, 7, 1) << 0.0 << true;
    QTest::newRow("semi-annual due") << "Semi-Annually" << QDate(2025, 12, 1) << june << 0.0 << true;
    QTest::newRow("semi-annual not due") << "Semi-Annually" << QDate(2026, 1, 20) << june << 0.0 << false;
    QTest::newRow("annual due") << "Annually" << QDate(2025, 6, 30) << june << 0.0 << true;
    QTest::newRow("annual not due") << "Annually" << QDate(2025, 7, 1) << june << 0.0 << false;
    QTest::newRow("annual from 29 February") << "Annually" << QDate(2024, 2, 29) << QDate(2027, 2, 1) << 0.0 << true;
    QTest::newRow("starts later this month") << "Weekly" << QDate(2026, 6, 30) << june << 0.0 << true;
    QTest::newRow("starts next month") << "Weekly" << QDate(2026, 7, 1) << june << 0.0 << false;
    QTest::newRow("starts next month, owing") << "Weekly" << QDate(2026, 7, 1) << june << 20.0 << true;
    QTest::newRow("monthly not started") << "Monthly" << QDate(2026, 8, 5) << june << 0.0 << false;
    QTest::newRow("no start date") << "Weekly" << QDate() << june << 0.0 << false;
    QTest::newRow("on call") << "On Call" << QDate(2026, 1, 5) << june << 0.0 << false;
    QTest::newRow("other") << "Other" << QDate(2026, 1, 5) << june << 0.0 << false;
    QTest::newRow("other, owing") << "Other" << QDate(2026, 1, 5) << june << 15.0 << true;
    QTest::newRow("case and blanks") << " mONTHLY " << QDate(2026, 1, 5) << june << 0.0 << true;
}

void TestBillingRun::planChecksWhatFallsDue()
{
    QFETCH(QString, schedule);
    QFETCH(QDate, start);
    QFETCH(QDate, runDate);
    QFETCH(double, balance);
    QFETCH(bool, checked);

    Account account{QStringLiteral("C-1"), QStringLiteral("Ada Moss"), 40, balance, schedule, start};
    AddAccount(Store(), account);
    const std::vector<BillingPlan::Line> lines = PlanOn(Store(), runDate);
    QCOMPARE(lines.size(), std::size_t(1));
    QCOMPARE(lines.front().start, start);
    QCOMPARE(lines.front().checked, checked);
    // The next due day shown agrees with whether the month is due.
    const QDate due = lines.front().nextDue;
    QCOMPARE(lines.front().dueInMonth, due.isValid() && due.year() == runDate.year() && due.month() == runDate.month());
}

// The next due day is the first day the due rule says is due, for every schedule, starts on
// month ends and leap days, and days before and after the start.
void TestBillingRun::nextDueAgreesWithTheDueRule()
{
    const QStringList words{"Daily", "Weekly", "Bi-Weekly", "Monthly", "Bi-Monthly", "Quarterly", "Semi-Annually",
                            "Annually", "Other"};
    const QList<QDate> starts{QDate(2024, 2, 29), QDate(2025, 1, 31), QDate(2025, 8, 30), QDate(2025, 12, 1)};
    for (const QString &word : words) {
        const Ledger::Schedule schedule = Ledger::ScheduleOf(word);
        for (const QDate &start : starts) {
            for (QDate from = QDate(2024, 1, 1); from <= QDate(2027, 3, 1); from = from.addDays(5)) {
                QDate expected;
                for (QDate d = from; d <= qMax(from, start).addDays(400); d = d.addDays(1)) {
                    if (Ledger::IsDue(start, schedule, d)) {
                        expected = d;
                        break;
                    }
                }
                const QDate next = Ledger::NextDue(start, schedule, from);
                if (next != expected)
                    QFAIL(qPrintable(QStringLiteral("%1 from %2, asked on %3: %4, the due rule says %5")
                                         .arg(word, start.toString(Qt::ISODate), from.toString(Qt::ISODate),
                                              next.toString(Qt::ISODate), expected.toString(Qt::ISODate))));
            }
        }
    }
}

void TestBillingRun::planTexts()
{
    QStringList many;
    for (int i = 1; i <= 23; ++i)
        many << QStringLiteral("C-%1").arg(i);
    QCOMPARE(BillingPlan::SkippedText(many),
             QStringLiteral("23 accounts were invoiced in this month already and were left out: "
                            "C-1, C-2, C-3, C-4, C-5, C-6, C-7, C-8, C-9, C-10, ... and 13 more"));
    QCOMPARE(BillingPlan::SkippedText({QStringLiteral("C-4")}),
             QStringLiteral("1 account was invoiced in this month already and was left out: C-4"));
    QCOMPARE(BillingPlan::ShortList(many.mid(0, 10)), many.mid(0, 10).join(QStringLiteral(", ")));
    QCOMPARE(BillingPlan::TotalsText(23, 2136, 2253),
             QStringLiteral("23 invoices, new charges 2,136.00; with amounts past due, 2,253.00"));
    QCOMPARE(BillingPlan::TotalsText(1, 0.1 + 0.2, 0.3), QStringLiteral("1 invoice, new charges 0.30; with amounts past due, 0.30"));
}

// Once a month is the store's rule: whatever the caller hands it, an account invoiced in
// the month is skipped and named, in the same call and in a later one.
void TestBillingRun::runBillsEachAccountOnceAMonth()
{
    AddAccount(Store(), Moss);
    AddAccount(Store(), Reyes);
    AddAccount(Store(), Quist);
    AddInvoiceRow(QStringLiteral("I-1"), QStringLiteral("C-3"), QDate(2026, 6, 30));
    AddInvoiceRow(QStringLiteral("I-2"), QStringLiteral("C-2"), QDate(2026, 5, 31));
    const std::vector<BillingPlan::Line> lines = PlanOn(Store(), Today);
    std::vector<RecordStore::NewInvoice> invoices;
    for (const BillingPlan::Line &line : lines)
        invoices.push_back(BillingPlan::Invoice(line, 10, Today));
    invoices.push_back(invoices.front());   // C-1 a second time in the same run
    RecordStore::RunOutcome run;
    QVERIFY_STORED(Store().AddInvoices(invoices, {}, &run));
    QCOMPARE(run.issued, (QStringList{"I-3", "I-4"}));
    QCOMPARE(run.accounts, (QStringList{"C-1", "C-2"}));
    QCOMPARE(run.skipped, (QStringList{"C-3", "C-1"}));
    QCOMPARE(run.amounts.at(0)[Inv::InvoiceAmount], 110.0);

    // The same run again, on another day of the month: nothing is billed twice.
    for (RecordStore::NewInvoice &invoice : invoices)
        invoice.invoiceDate = QDate(2026, 6, 1);
    QVERIFY_STORED(Store().AddInvoices(invoices, {}, &run));
    QVERIFY(run.issued.isEmpty());
    QCOMPARE(run.skipped, (QStringList{"C-1", "C-2", "C-3", "C-1"}));
    QCOMPARE(InvoiceCount(), 4);
    QCOMPARE(AccountAmounts("C-1"), std::make_pair(110.0, 110.0));
    QCOMPARE(SqlValue(DatabaseFile(), QStringLiteral("SELECT HighestNumber FROM twIdentifiers WHERE Kind = 'I-'")).toInt(), 4);
    // Next month is a month of its own.
    for (RecordStore::NewInvoice &invoice : invoices)
        invoice.invoiceDate = QDate(2026, 7, 1);
    QVERIFY_STORED(Store().AddInvoices(invoices, {}, &run));
    QCOMPARE(run.accounts, (QStringList{"C-1", "C-2", "C-3"}));
}

void TestBillingRun::runRefusesAnAmountTooLargeNamingTheAccount()
{
    AddAccount(Store(), Reyes);
    AddAccount(Store(), {QStringLiteral("C-7"), QStringLiteral("Vast Estates"), 20, 999999990.00});
    const std::vector<BillingPlan::Line> lines = PlanOn(Store(), Today);
    QCOMPARE(lines.size(), std::size_t(2));
    const BillingPlan::Line &vast = lines.back();
    QVERIFY(!vast.checked);
    QCOMPARE(vast.refusal, QStringLiteral("The invoice of C-7 would be 1,000,000,010.00, more than 999,999,999.99. "));
    QVERIFY(lines.front().checked);
    QVERIFY(BillingPlan::AmountRefusal(vast, 9.99).isEmpty());

    // Handed to the store anyway, the run is refused whole, naming the account.
    const StoreResult refused =
        Store().AddInvoices({BillingPlan::Invoice(lines.front(), 45, Today), BillingPlan::Invoice(vast, 20, Today)});
    QVERIFY(!refused);
    QCOMPARE(refused.Kind(), StoreFault::Refused);
    QVERIFY2(refused.Reason().contains(QLatin1String("C-7")), qPrintable(refused.Message()));
    QVERIFY2(refused.Reason().contains(QLatin1String("1000000010.00")), qPrintable(refused.Message()));
    QCOMPARE(InvoiceCount(), 0);
}

void TestBillingRun::runWritesWhatTheInvoiceWindowWrites_data()
{
    QTest::addColumn<double>("fee");
    QTest::addColumn<double>("balance");

    QTest::newRow("fee and a balance") << 1234.5 << 100.0;
    QTest::newRow("nothing owed") << 45.0 << 0.0;
    QTest::newRow("a credit") << 40.0 << -15.5;
    QTest::newRow("no fee, owing") << 0.0 << 30.0;
    QTest::newRow("cents") << 19.99 << 0.01;
}

void TestBillingRun::runWritesWhatTheInvoiceWindowWrites()
{
    QFETCH(double, fee);
    QFETCH(double, balance);
    const Account account{QStringLiteral("C-1"), QStringLiteral("Ada Moss"), fee, balance};

    // The invoice window, driven as the owner does: choose the account, Save and Print.
    AddProfile(Store());
    AddAccount(Store(), account);
    Stored byWindow;
    {
        QPointer<QWidget> window = TaskWindows::CreateAddInvoice();
        QVERIFY(window);
        window->show();
        ClickRow(Child<KeyedList>(window, QStringLiteral("lvLawns")), account.id);
        Click(window, QStringLiteral("cmdPrint"));
        delete window.data();
        QCOMPARE(InvoiceCount(), 1);
        byWindow = StoredInvoice(QStringLiteral("I-1"));
    }
    Reports::ReleaseAll();

    // The same account in a fresh installation, billed by the run.
    m_install.reset();
    m_install = std::make_unique<TestInstall>();
    AddProfile(Store());
    AddAccount(Store(), account);
    RecordStore::RunOutcome run;
    QVERIFY_STORED(Store().AddInvoices({BillingPlan::Invoice(PlanOn(Store(), Today).front(), fee, Today)}, {}, &run));
    QCOMPARE(run.issued, QStringList{QStringLiteral("I-1")});
    const Stored byRun = StoredInvoice(QStringLiteral("I-1"));

    QCOMPARE(byRun.texts, byWindow.texts);
    QCOMPARE(byRun.amounts, byWindow.amounts);
    QCOMPARE(byRun.texts.mid(4, 2), (QStringList{"LA", "AB1 2CD"}));
    QCOMPARE(byRun.amounts.value(2), std::round((fee + balance) * 100) / 100);
}

void TestBillingRun::runIsAllOrNothing()
{
    AddAccount(Store(), {QStringLiteral("C-2"), QStringLiteral("Ada Moss"), 40, 10});
    AddAccount(Store(), {QStringLiteral("C-10"), QStringLiteral("Tomas Reyes"), 50, 0});
    AddAccount(Store(), {QStringLiteral("C-3"), QStringLiteral("Lena Quist"), 60, -5});
    // I-9 was issued and deleted: its number is never issued again.
    AddInvoiceRow(QStringLiteral("I-1"), QStringLiteral("C-2"), QDate(2026, 4, 1));
    AddInvoiceRow(QStringLiteral("I-9"), QStringLiteral("C-2"), QDate(2026, 4, 2));
    QVERIFY(ExecSql(DatabaseFile(), QStringLiteral("DELETE FROM tblInvoice WHERE InvoiceID = 'I-9'")));
    QVERIFY(ExecSql(DatabaseFile(), QStringLiteral("UPDATE twIdentifiers SET HighestNumber = 9 WHERE Kind = 'I-'")));
    const auto before = std::make_tuple(AccountAmounts("C-2"), AccountAmounts("C-3"), AccountAmounts("C-10"));

    // The last account's insert fails: the first two are taken back with it.
    QVERIFY(ExecSql(DatabaseFile(), QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tblInvoice "
                                                   "WHEN NEW.LawnID = 'C-10' BEGIN SELECT RAISE(ABORT, 'refused'); END")));
    const std::vector<RecordStore::NewInvoice> invoices = DefaultInvoices(PlanOn(Store(), Today), Today);
    QCOMPARE(invoices.size(), std::size_t(3));
    RecordStore::RunOutcome run;
    run.issued = QStringList{QStringLiteral("untouched")};
    const StoreResult refused = Store().AddInvoices(invoices, {}, &run);
    QVERIFY(!refused);
    QVERIFY2(refused.Reason().contains(QLatin1String("refused")), qPrintable(refused.Message()));
    QCOMPARE(run.issued, QStringList{QStringLiteral("untouched")});
    QCOMPARE(InvoiceCount(), 1);
    QCOMPARE(std::make_tuple(AccountAmounts("C-2"), AccountAmounts("C-3"), AccountAmounts("C-10")), before);
    QCOMPARE(SqlValue(DatabaseFile(), QStringLiteral("SELECT HighestNumber FROM twIdentifiers WHERE Kind = 'I-'")).toInt(), 9);

    // Once the file takes them, the next numbers go in account order.
    QVERIFY(ExecSql(DatabaseFile(), QStringLiteral("DROP TRIGGER refuse")));
    QVERIFY_STORED(Store().AddInvoices(invoices, {}, &run));
    QCOMPARE(run.issued, (QStringList{"I-10", "I-11", "I-12"}));
    QCOMPARE(run.accounts, (QStringList{"C-2", "C-3", "C-10"}));
    QVERIFY(run.skipped.isEmpty());
    QCOMPARE(StoredInvoice(QStringLiteral("I-10")).texts.value(6), QStringLiteral("C-2"));
    QCOMPARE(StoredInvoice(QStringLiteral("I-11")).texts.value(6), QStringLiteral("C-3"));
    QCOMPARE(StoredInvoice(QStringLiteral("I-12")).texts.value(6), QStringLiteral("C-10"));
    // The invoice rule on each account: past due and balance become the invoice amount (a
    // credit leaves nothing past due).
    QCOMPARE(AccountAmounts("C-2"), std::make_pair(50.0, 50.0));
    QCOMPARE(AccountAmounts("C-3"), std::make_pair(55.0, 55.0));
    QCOMPARE(AccountAmounts("C-10"), std::make_pair(50.0, 50.0));
    QCOMPARE(SqlValue(DatabaseFile(), QStringLiteral("SELECT HighestNumber FROM twIdentifiers WHERE Kind = 'I-'")).toInt(), 12);
}

void TestBillingRun::runCancelledWritesNothing()
{
    for (int i = 1; i <= 5; ++i)
        AddAccount(Store(), {QStringLiteral("C-%1").arg(i), QStringLiteral("Ann Lee"), 40, 0});
    int heard = 0;
    const StoreResult stopped = Store().AddInvoices(DefaultInvoices(PlanOn(Store(), Today), Today), [&heard](int done) {
        heard = done;
        return done < 3;
    });
    QVERIFY(!stopped);
    QCOMPARE(heard, 3);
    QVERIFY(stopped.Reason().contains(QLatin1String("cancelled")));
    QCOMPARE(InvoiceCount(), 0);
    QCOMPARE(AccountAmounts("C-1"), std::make_pair(0.0, 0.0));
}

// ---- the window ----------------------------------------------------------------------------

// The command line's run, planned a batch of accounts at a time as it is written, bills
// exactly what the window's whole list checks, in the same order, across several batches:
// accounts invoiced in the month already are not planned, and the refusals are named.
void TestBillingRun::runInBatchesBillsWhatTheWholeListWould()
{
    const int accounts = 1203;
    {
        std::vector<RecordStore::NewAccount> all;
        for (int i = 1; i <= accounts; ++i) {
            AccountFields f;
            f.fill(QString());
            f[Acct::LawnID] = QStringLiteral("C-%1").arg(i);
            f[Acct::FName] = QStringLiteral("Ada");
            f[Acct::LName] = QStringLiteral("Moss %1").arg(i);
            f[Acct::Company] = QStringLiteral("Moss %1").arg(i);
            f[Acct::Schedule] = i % 4 == 0 ? QStringLiteral("As Needed") : QStringLiteral("Weekly");
            all.push_back({f, double(i % 5 == 0 ? 0 : 20 + i % 7), QDate(2026, 1, 5)});
        }
        QVERIFY_STORED(Store().AddCustomers(all));
    }
    // Owing, too large to bill, and billed in the month already, in each batch.
    QVERIFY(ExecSql(DatabaseFile(), QStringLiteral("UPDATE tblMain SET PastDueAmount = 30, AcctBalance = 30 "
                                                   "WHERE CAST(substr(LawnID, 3) AS INTEGER) % 10 = 0")));
    QVERIFY(ExecSql(DatabaseFile(), QStringLiteral("UPDATE tblMain SET PastDueAmount = 999999999.99, AcctBalance = 999999999.99 "
                                                   "WHERE LawnID IN ('C-7', 'C-707', 'C-1201')")));
    int number = 0;
    for (const int i : {3, 12, 499, 500, 501, 1000, 1203})
        AddInvoiceRow(QStringLiteral("I-%1").arg(++number), QStringLiteral("C-%1").arg(i), QDate(2026, 6, 2));
    AddInvoiceRow(QStringLiteral("I-%1").arg(++number), QStringLiteral("C-4"), QDate(2026, 5, 2));

    QStringList expected;
    QStringList refusedExpected;
    for (const BillingPlan::Line &line : PlanOn(Store(), Today)) {
        if (line.checked)
            expected << line.account.lawnId;
        else if (!line.refusal.isEmpty())
            refusedExpected << line.account.lawnId;
    }
    QVERIFY(expected.size() > 600);
    QCOMPARE(refusedExpected, (QStringList{"C-7", "C-707", "C-1201"}));

    BillingPlan::BatchRun planned(Today, QString(), {}, false, {}, VisitBook::ListBilling(Store()),
                                  VisitBook::ListUnbilled(Store(), Today.addMonths(1)));
    RecordStore::RunOutcome run;
    QVERIFY_STORED(Store().AddPlannedInvoices(Today, planned.Plan(), {}, &run));
    QCOMPARE(run.accounts, expected);
    QCOMPARE(run.skipped, QStringList());
    QCOMPARE(planned.Planned(), int(expected.size()));
    QCOMPARE(run.issued.first(), QStringLiteral("I-%1").arg(number + 1));
    QCOMPARE(run.issued.last(), QStringLiteral("I-%1").arg(number + int(expected.size())));
    QCOMPARE(planned.Refused().size(), 3);
    QVERIFY(planned.Refused().first().startsWith(QStringLiteral("C-7 Moss 7: left out: ")));
    QCOMPARE(planned.CompanyOf(QStringLiteral("C-2")), QStringLiteral("Moss 2"));
    QCOMPARE(InvoiceCount(), number + int(expected.size()));

    // Again: what the list checks is invoiced in the month now, so nothing is planned and
    // the run is refused with nothing written.
    BillingPlan::BatchRun again(Today, QString(), {}, false, {}, VisitBook::ListBilling(Store()),
                                VisitBook::ListUnbilled(Store(), Today.addMonths(1)));
    QVERIFY(!Store().AddPlannedInvoices(Today, again.Plan()));
    QCOMPARE(again.Planned(), 0);
    QCOMPARE(InvoiceCount(), number + int(expected.size()));
    // Named accounts, one of them unknown: refused, nothing written.
    BillingPlan::BatchRun named(Today.addMonths(1), QString(), {"C-2", "C-9999"}, true, {}, VisitBook::ListBilling(Store()),
                                VisitBook::ListUnbilled(Store(), Today.addMonths(2)));
    QVERIFY(!Store().AddPlannedInvoices(Today.addMonths(1), named.Plan()));
    QCOMPARE(named.Unknown(), QStringList{"C-9999"});
    QCOMPARE(InvoiceCount(), number + int(expected.size()));
}

void TestBillingRun::windowListsAccounts()
{
    AddThree();
    AddInvoiceRow(QStringLiteral("I-1"), QStringLiteral("C-2"), QDate(2026, 6, 2));
    RunWindow window;
    QVERIFY(window.window);
    QCOMPARE(window->windowTitle(), WithVersion("Turfwise  -  {version}  Invoice All Accounts"));
    QCOMPARE(Child<QDateEdit>(window, QStringLiteral("datBox"))->date(), Today);
    QCOMPARE(HeadingsOf(window.List()),
             (QStringList{"Customer ID", "Customer", "Schedule", "Start Date", "Next Due", "Current Charge", "Past Due",
                          "Invoice Amount", "Last Invoice", "This Month", "E-mailed"}));
    // Weekly from Monday 5 January: 1 June is the month's first visit; monthly: the 5th.
    QCOMPARE(window.Cells("C-1"), (QStringList{"C-1", "Ada Moss", "Weekly", "1/5/2026", "6/1/2026", "1,234.50",
                                               "100.00", "1,334.50", "", "", ""}));
    QCOMPARE(window.Cells("C-2"), (QStringList{"C-2", "Tomas Reyes", "Weekly", "1/5/2026", "6/1/2026", "45.00", "", "",
                                               "6/2/2026", "Billed", ""}));
    QCOMPARE(window.Cells("C-3"), (QStringList{"C-3", "Lena Quist", "Monthly", "1/5/2026", "6/5/2026", "0.00", "0.00",
                                               "0.00", "", "", ""}));
    QVERIFY(window.Checked("C-1"));
    QVERIFY(!window.Checked("C-2"));   // billed this month
    QVERIFY(window.List()->IsCheckLocked("C-2"));
    QVERIFY(!window.Checked("C-3"));   // nothing to bill
    QCOMPARE(Child<QLabel>(window, QStringLiteral("lblSummary"))->text(),
             QStringLiteral("1 of 3 accounts checked; new charges 1,234.50; with amounts past due, 1,334.50"));

    // Another month: the June invoice no longer counts.
    Child<QDateEdit>(window, QStringLiteral("datBox"))->setDate(QDate(2026, 7, 1));
    QVERIFY(window.Checked("C-2"));
    QCOMPARE(window.Cells("C-2").value(frmBillingRun::ColMonth), QString());
    // A schedule lists its accounts only.
    auto *schedules = Child<QComboBox>(window, QStringLiteral("cboSchedule"));
    QCOMPARE(schedules->count(), 3);
    schedules->setCurrentText(QStringLiteral("Monthly"));
    QCOMPARE(window.Keys(), QStringList{QStringLiteral("C-3")});
    QVERIFY(m_messages->Shown().isEmpty());
}

void TestBillingRun::windowCreatesInvoices()
{
    AddThree();
    AddInvoiceRow(QStringLiteral("I-1"), QStringLiteral("C-2"), QDate(2026, 6, 2));
    RunWindow window;
    QVERIFY(window.window);

    window.Toggle("C-1");          // off
    window.Toggle("C-2");          // billed already: Space does not check it
    window.Toggle("C-3");
    window.TypeCharge("C-3", QStringLiteral("25.5"));
    QVERIFY(!window.Checked("C-1"));
    QVERIFY(!window.Checked("C-2"));
    QVERIFY(window.Checked("C-3"));
    QCOMPARE(window.Cells("C-3").value(frmBillingRun::ColAmount), QStringLiteral("25.50"));
    QCOMPARE(Child<QLabel>(window, QStringLiteral("lblSummary"))->text(),
             QStringLiteral("1 of 3 accounts checked; new charges 25.50; with amounts past due, 25.50"));

    m_messages->Answer(MsgAnswer::No);
    Click(window, QStringLiteral("cmdCreate"));
    QCOMPARE(m_messages->Count(), 1);
    CheckMessage(m_messages->Last(),
                 QStringLiteral("Saved I-2: 1 invoice, new charges 25.50; with amounts past due, 25.50. \n\n"
                                "Do you want to preview the new statements? "),
                 MsgIcon::Question, MsgButtons::YesNo, QStringLiteral("Invoices Saved"), MsgAnswer::Yes);
    QVERIFY(!Reports::ReportWindowOf(ReportId::Statements));

    QCOMPARE(InvoiceCount(), 2);
    const Stored quist = StoredInvoice(QStringLiteral("I-2"));
    QCOMPARE(quist.texts.value(6), QStringLiteral("C-3"));
    QCOMPARE(quist.texts.value(8), QStringLiteral("2026-06-15"));
    QCOMPARE(quist.amounts, (QList<double>{25.5, 0, 25.5, 25.5, 25.5}));
    QCOMPARE(AccountAmounts("C-1"), std::make_pair(100.0, 100.0));
    QCOMPARE(AccountAmounts("C-2"), std::make_pair(0.0, 0.0));

    // The list is read again: C-3 is billed for the month now and shows what was stored;
    // the account the owner left out is still left out, and the focus is on eXit, so one
    // more Enter bills nothing.
    QCOMPARE(window.Cells("C-3").value(frmBillingRun::ColMonth), QStringLiteral("Billed"));
    QCOMPARE(window.Cells("C-3").value(frmBillingRun::ColLastInvoice), QStringLiteral("6/15/2026"));
    QCOMPARE(window.Cells("C-3").value(frmBillingRun::ColPastDue), QStringLiteral("0.00"));
    QCOMPARE(window.Cells("C-3").value(frmBillingRun::ColAmount), QStringLiteral("25.50"));
    QVERIFY(!window.Checked("C-2"));
    QVERIFY(!window.Checked("C-3"));
    QVERIFY(!window.Checked("C-1"));
    QCOMPARE(QApplication::focusWidget(), Child<QWidget>(window, QStringLiteral("cmdExit")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(InvoiceCount(), 2);
    QCOMPARE(m_messages->Count(), 1);
}

void TestBillingRun::windowRefuses_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("message");

    QTest::newRow("nothing checked") << "none" << "No account is checked to invoice! ";
    QTest::newRow("yesterday") << "yesterday" << "Invoice date is earlier than the current date! ";
    QTest::newRow("charge not a number") << "12abc"
                                         << "Incorrect data in the Current Charge of row 2 (C-2, Tomas Reyes)! ";
    QTest::newRow("negative charge") << "-5" << "Incorrect data in the Current Charge of row 2 (C-2, Tomas Reyes)! ";
    QTest::newRow("empty charge") << "" << "Incorrect data in the Current Charge of row 2 (C-2, Tomas Reyes)! ";
}

void TestBillingRun::windowRefuses()
{
    QFETCH(QString, action);
    QFETCH(QString, message);

    AddThree();
    RunWindow window;
    QVERIFY(window.window);
    if (action == QLatin1String("none")) {
        Click(window, QStringLiteral("cmdCheckNone"));
    } else if (action == QLatin1String("yesterday")) {
        Child<QDateEdit>(window, QStringLiteral("datBox"))->setDate(Today.addDays(-1));
    } else {
        window.TypeCharge("C-2", action);
        QCOMPARE(window.Cells("C-2").value(frmBillingRun::ColAmount), QString());
    }
    Click(window, QStringLiteral("cmdCreate"));
    QCOMPARE(m_messages->Count(), 1);
    CheckMessage(m_messages->Last(), message, MsgIcon::Critical);
    QCOMPARE(InvoiceCount(), 0);
    QCOMPARE(AccountAmounts("C-1"), std::make_pair(100.0, 100.0));
    if (action != QLatin1String("none") && action != QLatin1String("yesterday"))
        QCOMPARE(window.List()->KeyOf(window.List()->currentItem()), QStringLiteral("C-2"));
}

void TestBillingRun::windowStoreFailure()
{
    AddThree();
    AddInvoiceRow(QStringLiteral("I-1"), QStringLiteral("C-3"), QDate(2026, 5, 2));
    RunWindow window;
    QVERIFY(window.window);
    QVERIFY(ExecSql(DatabaseFile(), QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tblInvoice "
                                                   "WHEN NEW.LawnID = 'C-2' BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
    Click(window, QStringLiteral("cmdCreate"));
    QCOMPARE(m_messages->Count(), 1);
    CheckMessage(m_messages->Last(), QStringLiteral("Invoices were NOT saved! "), MsgIcon::Critical);
    CheckStoreFailureExplained(m_messages->Last(), QStringLiteral("frmBillingRun"), QStringLiteral("AddInvoices: disk full"));
    QCOMPARE(InvoiceCount(), 1);
    QCOMPARE(AccountAmounts("C-1"), std::make_pair(100.0, 100.0));
    // Nothing changed: the checks stay for another try, which takes the next free numbers.
    QVERIFY(window.Checked("C-1"));
    QVERIFY(window.Checked("C-2"));
    QVERIFY(ExecSql(DatabaseFile(), QStringLiteral("DROP TRIGGER refuse")));
    m_messages->Answer(MsgAnswer::No);
    Click(window, QStringLiteral("cmdCreate"));
    QCOMPARE(InvoiceCount(), 3);
    QCOMPARE(SqlValue(DatabaseFile(), QStringLiteral("SELECT group_concat(InvoiceID || '=' || LawnID) FROM "
                                                     "(SELECT * FROM tblInvoice ORDER BY InvoiceID)"))
                 .toString(),
             QStringLiteral("I-1=C-3,I-2=C-1,I-3=C-2"));
}

void TestBillingRun::windowPreviewsStatements()
{
    AddThree();
    RunWindow window;
    QVERIFY(window.window);
    window.Toggle("C-3");
    // Create Invoices is pressed while the charge is still being typed: it counts.
    window.TypeCharge("C-3", QStringLiteral("12"), false);
    m_messages->Answer(MsgAnswer::Yes);
    Click(window, QStringLiteral("cmdCreate"));
    QCOMPARE(InvoiceCount(), 3);

    auto *statements = qobject_cast<Reports::ReportWindow *>(Reports::ReportWindowOf(ReportId::Statements));
    QVERIFY(statements);
    const Reports::ReportDocument &document = statements->Document();
    // One statement a page, in the order of the identifiers, each as the invoice prints.
    QCOMPARE(document.PageCount(), 3);
    QCOMPARE(document.TextsOf(QStringLiteral("txtInvoiceID")), (QStringList{"I-1", "I-2", "I-3"}));
    QCOMPARE(document.TextsOf(QStringLiteral("txtCompany")), (QStringList{"Ada Moss", "Tomas Reyes", "Lena Quist"}));
    QCOMPARE(document.TextsOf(QStringLiteral("txtInvoiceAmount")), (QStringList{"1334.50", "45.00", "12.00"}));
    QCOMPARE(document.TextsOf(QStringLiteral("txtPastDueAmount")), (QStringList{"100.00", "0.00", "0.00"}));
    for (int page = 0; page < 3; ++page)
        QVERIFY(document.Texts(page).contains(QStringLiteral("Greenline Lawns")));
    // Save as PDF proposes the run's date and count, not every invoice's number.
    QCOMPARE(statements->PdfFileName(), QStringLiteral("Statements 2026-06-15 (3 invoices).pdf"));
}

void TestBillingRun::windowCancelWritesNothing()
{
    AddProfile(Store());
    std::vector<RecordStore::NewAccount> accounts(frmBillingRun::ProgressFrom);
    for (int i = 0; i < frmBillingRun::ProgressFrom; ++i) {
        accounts[i].fields.fill(QString());
        accounts[i].fields[Acct::LawnID] = QStringLiteral("C-%1").arg(i + 1);
        accounts[i].fields[Acct::Company] = QStringLiteral("Account %1").arg(i + 1);
        accounts[i].fields[Acct::Schedule] = QStringLiteral("Weekly");
        accounts[i].fee = 30;
        accounts[i].startDate = QDate(2026, 1, 5);
    }
    QVERIFY(Store().AddCustomers(accounts));
    RunWindow window;
    QVERIFY(window.window);
    // Cancel is pressed as soon as the progress shows.
    bool seen = false;
    QTimer::singleShot(0, window.window, [&] {
        if (auto *progress = window->findChild<QProgressDialog *>()) {
            seen = true;
            progress->cancel();
        }
    });
    Click(window, QStringLiteral("cmdCreate"));
    QVERIFY(seen);
    QCOMPARE(m_messages->Count(), 1);
    CheckMessage(m_messages->Last(), QStringLiteral("The billing run was cancelled; no invoice was written. "),
                 MsgIcon::Information);
    QCOMPARE(InvoiceCount(), 0);
    QCOMPARE(SqlValue(DatabaseFile(), QStringLiteral("SELECT total(AcctBalance) FROM tblMain")).toDouble(), 0.0);
}

void TestBillingRun::secondWindowSeesTheMonthBilled()
{
    AddThree();
    RunWindow first;
    RunWindow second;
    QVERIFY(first.window && second.window);
    m_messages->Answer(MsgAnswer::No);
    Click(first, QStringLiteral("cmdCreate"));
    QCOMPARE(InvoiceCount(), 2);
    m_messages->Clear();

    // The second window's list is older than the invoices: the store bills nothing twice,
    // says which it left out, and the list is read again.
    QVERIFY(second.Checked("C-1"));
    Click(second, QStringLiteral("cmdCreate"));
    QCOMPARE(m_messages->Count(), 1);
    CheckMessage(m_messages->Last(),
                 QStringLiteral("2 accounts were invoiced in this month already and were left out: C-1, C-2. \n\n"
                                "No invoice was written. "),
                 MsgIcon::Exclamation);
    QCOMPARE(InvoiceCount(), 2);
    QVERIFY(!second.Checked("C-1"));
    QCOMPARE(second.Cells("C-1").value(frmBillingRun::ColMonth), QStringLiteral("Billed"));
}

// The list sorts by a heading click as every list does (amounts as numbers, identifiers by
// their number, both directions), checks and typed charges going with their rows; the run
// still bills in account order and names a bad row by its place on screen; "Export to
// CSV..." writes the rows as shown.
void TestBillingRun::windowListSortsAndExports()
{
    AddThree();
    AddAccount(Store(), {QStringLiteral("C-10"), QStringLiteral("Bo Park"), 300, 0, QStringLiteral("Monthly")});
    AddInvoiceRow(QStringLiteral("I-1"), QStringLiteral("C-2"), QDate(2026, 5, 2));
    RunWindow window;
    QVERIFY(window.window);
    KeyedList *list = window.List();
    QCOMPARE(window.Keys(), (QStringList{"C-1", "C-2", "C-3", "C-10"}));
    window.Toggle("C-3");
    window.TypeCharge("C-2", QStringLiteral("50"));

    ClickHeader(list, frmBillingRun::ColCharge);
    QCOMPARE(window.Keys(), (QStringList{"C-1", "C-10", "C-2", "C-3"}));
    ClickHeader(list, frmBillingRun::ColCharge);
    QCOMPARE(window.Keys(), (QStringList{"C-3", "C-2", "C-10", "C-1"}));
    ClickHeader(list, frmBillingRun::ColLastInvoice);
    QCOMPARE(window.Keys(), (QStringList{"C-2", "C-3", "C-10", "C-1"}));
    ClickHeader(list, frmBillingRun::ColAccount);
    QCOMPARE(window.Keys(), (QStringList{"C-1", "C-2", "C-3", "C-10"}));
    ClickHeader(list, frmBillingRun::ColAccount);
    QCOMPARE(window.Keys(), (QStringList{"C-10", "C-3", "C-2", "C-1"}));
    QVERIFY(window.Checked("C-3") && window.Checked("C-1") && window.Checked("C-2") && window.Checked("C-10"));
    QCOMPARE(window.Cells("C-2"), (QStringList{"C-2", "Tomas Reyes", "Weekly", "1/5/2026", "6/1/2026", "50", "0.00",
                                               "50.00", "5/2/2026", "", ""}));
    QCOMPARE(Child<QLabel>(window, QStringLiteral("lblSummary"))->text(),
             QStringLiteral("4 of 4 accounts checked; new charges 1,584.50; with amounts past due, 1,684.50"));

    // The rows as shown, amounts as plain numbers and dates as dates.
    QTemporaryDir folder;
    QStringList proposed;
    const QString chosen = folder.filePath(QStringLiteral("run.csv"));
    const KeyedList::CsvFileChooser previous = KeyedList::SetCsvFileChooser([&](QWidget *, const QString &suggestion) {
        proposed << QFileInfo(suggestion).fileName();
        return chosen;
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), list->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(list->viewport(), &event);
    auto *menu = list->findChild<QMenu *>(QStringLiteral("mnuListContext"));
    QVERIFY(menu);
    auto *exportCsv = menu->findChild<QAction *>(QStringLiteral("actExportCsv"));
    QVERIFY(exportCsv);
    QCOMPARE(exportCsv->text(), QStringLiteral("Export to CSV..."));
    exportCsv->trigger();
    menu->close();
    KeyedList::SetCsvFileChooser(previous);
    QCOMPARE(proposed, QStringList{QStringLiteral("Invoice All Accounts 2026-06-15.csv")});
    QString error;
    const auto table = Exchange::ReadCsv(chosen, &error);
    QVERIFY2(table, qPrintable(error));
    QCOMPARE(table->header, HeadingsOf(list));
    QCOMPARE(table->rows.size(), 4);
    QCOMPARE(table->rows[0], (QStringList{"C-10", "Bo Park", "Monthly", "2026-01-05", "2026-06-05", "300.00", "0.00",
                                          "300.00", "", "", ""}));
    QCOMPARE(table->rows[2], (QStringList{"C-2", "Tomas Reyes", "Weekly", "2026-01-05", "2026-06-01", "50.00", "0.00",
                                          "50.00", "2026-05-02", "", ""}));
    QCOMPARE(table->rows[3], (QStringList{"C-1", "Ada Moss", "Weekly", "2026-01-05", "2026-06-01", "1234.50", "100.00",
                                          "1334.50", "", "", ""}));

    // A charge the run cannot bill is named by the row the owner sees it on.
    window.TypeCharge("C-3", QStringLiteral("x"));
    Click(window, QStringLiteral("cmdCreate"));
    QCOMPARE(m_messages->Count(), 1);
    CheckMessage(m_messages->Last(), QStringLiteral("Incorrect data in the Current Charge of row 2 (C-3, Lena Quist)! "),
                 MsgIcon::Critical);
    QCOMPARE(list->KeyOf(list->currentItem()), QStringLiteral("C-3"));
    QCOMPARE(InvoiceCount(), 1);

    // The identifiers go in account order, whatever the order on screen.
    window.TypeCharge("C-3", QStringLiteral("20"));
    m_messages->Answer(MsgAnswer::No);
    Click(window, QStringLiteral("cmdCreate"));
    QCOMPARE(InvoiceCount(), 5);
    QCOMPARE(SqlValue(DatabaseFile(), QStringLiteral("SELECT group_concat(InvoiceID || '=' || LawnID || '=' || InvoiceAmount) "
                                                     "FROM (SELECT * FROM tblInvoice WHERE InvoiceID <> 'I-1' "
                                                     "ORDER BY CAST(substr(InvoiceID, 3) AS INTEGER))"))
                 .toString(),
             QStringLiteral("I-2=C-1=1334.5,I-3=C-2=50.0,I-4=C-3=20.0,I-5=C-10=300.0"));
}

// The owner reopens the run on a day the month is billed: nothing can be checked, Check All
// passes every billed account by, and Create writes nothing.
void TestBillingRun::windowNeverOffersABilledMonth()
{
    AddThree();
    {
        RunWindow first;
        QVERIFY(first.window);
        m_messages->Answer(MsgAnswer::No);
        Click(first, QStringLiteral("cmdCreate"));
        QCOMPARE(InvoiceCount(), 2);
    }
    m_messages->Clear();
    RunWindow window;
    QVERIFY(window.window);
    for (const char *id : {"C-1", "C-2"}) {
        QCOMPARE(window.Cells(id).value(frmBillingRun::ColMonth), QStringLiteral("Billed"));
        QVERIFY(window.List()->IsCheckLocked(id));
    }
    Click(window, QStringLiteral("cmdCheckAll"));
    QVERIFY(!window.Checked("C-1"));
    QVERIFY(!window.Checked("C-2"));
    QVERIFY(window.Checked("C-3"));   // not billed: Check All checks it (nothing to charge)
    window.Toggle("C-1");
    QVERIFY(!window.Checked("C-1"));
    window.Toggle("C-3");
    QCOMPARE(Child<QLabel>(window, QStringLiteral("lblSummary"))->text(),
             QStringLiteral("0 of 3 accounts checked; new charges 0.00; with amounts past due, 0.00"));
    Click(window, QStringLiteral("cmdCreate"));
    QCOMPARE(m_messages->Count(), 1);
    CheckMessage(m_messages->Last(), QStringLiteral("No account is checked to invoice! "), MsgIcon::Critical);
    QCOMPARE(InvoiceCount(), 2);
}

// A payment saved on another computer after the list was read is on the invoice: its past
// due and amount come from the account as the run locks it.
void TestBillingRun::windowBillsTheBalanceAsLocked()
{
    AddThree();
    RunWindow window;
    QVERIFY(window.window);
    QCOMPARE(window.Cells("C-1").value(frmBillingRun::ColPastDue), QStringLiteral("100.00"));
    {
        std::unique_ptr<RecordStore> other = RecordStore::Open(DatabaseFile());
        QVERIFY(other);
        QVERIFY_STORED(other->AddPayment(QStringLiteral("C-1"), 30, Today));
    }
    m_messages->Answer(MsgAnswer::No);
    Click(window, QStringLiteral("cmdCreate"));
    CheckMessage(m_messages->Last(),
                 QStringLiteral("Saved I-1 to I-2: 2 invoices, new charges 1,279.50; with amounts past due, 1,349.50. \n\n"
                                "Do you want to preview the new statements? "),
                 MsgIcon::Question, MsgButtons::YesNo, QStringLiteral("Invoices Saved"), MsgAnswer::Yes);
    const Stored moss = StoredInvoice(QStringLiteral("I-1"));
    QCOMPARE(moss.amounts, (QList<double>{1234.5, 70, 1304.5, 1304.5, 1304.5}));
    // The window shows what was stored, not what it had planned.
    QCOMPARE(window.Cells("C-1").value(frmBillingRun::ColPastDue), QStringLiteral("70.00"));
    QCOMPARE(window.Cells("C-1").value(frmBillingRun::ColAmount), QStringLiteral("1,304.50"));
}

void TestBillingRun::windowLeavesOutAnAmountTooLarge()
{
    AddThree();
    AddAccount(Store(), {QStringLiteral("C-7"), QStringLiteral("Vast Estates"), 20, 999999990.00});
    RunWindow window;
    QVERIFY(window.window);
    QVERIFY(!window.Checked("C-7"));
    QCOMPARE(window.Cells("C-7").value(frmBillingRun::ColMonth), QStringLiteral("Amount too large"));
    QCOMPARE(window.Cells("C-7").value(frmBillingRun::ColAmount), QString());
    // Checked by hand, the run is refused with the reason before anything is written.
    window.Toggle("C-7");
    QVERIFY(window.Checked("C-7"));
    Click(window, QStringLiteral("cmdCreate"));
    QCOMPARE(m_messages->Count(), 1);
    CheckMessage(m_messages->Last(), QStringLiteral("The invoice of C-7 would be 1,000,000,010.00, more than 999,999,999.99. "),
                 MsgIcon::Critical);
    QCOMPARE(window.List()->KeyOf(window.List()->currentItem()), QStringLiteral("C-7"));
    QCOMPARE(InvoiceCount(), 0);
}

TURFWISE_TEST_MAIN(TestBillingRun)
#include "tst_billingrun.moc"
