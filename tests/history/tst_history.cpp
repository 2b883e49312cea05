/*
 * Drives the account history from three sides: the statement worked out by AccountHistory::Build,
 * the history window, and the statement reports read back as documents, CSV or PDF text. The build
 * cases are written as short strings, turned into records by Invoices() and Payments() and
 * compared as text through Describe(). The window and report cases begin with SeedHistory(), which
 * fills the store of the install that init() has made for that case; cleanup() takes it down
 * again. Answers to message boxes are queued before the click that raises the box, and the clock
 * is fixed, so void dates can be compared exactly. Cases that replace the report environment put a
 * default one back at their end, because it is shared beyond the case.
 */
#include <QtTest>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSpinBox>
#include <QStandardPaths>

#include "app/conventions/AppIdentity.h"
#include "app/conventions/KeyedList.h"
#include "app/conventions/TaskWindows.h"
#include "app/conventions/modGlobal.h"
#include "ledger/AccountHistory.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportLayouts.h"
#include "reports/ReportWindow.h"
#include "reports/Reports.h"
#include "store/RecordStore.h"
#include "support/TestInstall.h"
#include "support/WidgetDriving.h"

#include <memory>

namespace {

// "I-3 2026-05-01 50" -> an invoice.
std::vector<AccountHistory::Invoice> Invoices(const QStringList &texts)
{
    // Fields are separated by single spaces and the first three must be present, since they are
    // reached by index. A "-" in the date's place does not parse as an ISO date and leaves an
    // invalid QDate, which is how "I-1 - 15" becomes an undated invoice.
    std::vector<AccountHistory::Invoice> invoices;
    for (const QString &t : texts) {
        const QStringList p = t.split(QLatin1Char(' '));
        invoices.push_back({p[0], QDate::fromString(p[1], Qt::ISODate), p[2].toDouble()});
    }
    return invoices;
}

// "7 2026-05-10 20" or "7 2026-05-10 20 2026-05-12" (voided that day), then optionally its
// method and reference ("7 2026-05-10 20 - Check 1043", "-" for none) -> a payment.
std::vector<AccountHistory::Payment> Payments(const QStringList &texts)
{
    std::vector<AccountHistory::Payment> payments;
    for (const QString &t : texts) {
        // The first three fields are needed; the later ones are read with value(), which gives an
        // empty string when they are absent. A missing or "-" void date thus becomes an invalid
        // QDate, meaning not voided. Method and reference are single words, because the text is
        // split at spaces.
        const QStringList p = t.split(QLatin1Char(' '));
        // Stripping the hyphen turns the placeholder "-" into an empty method, but it removes
        // hyphens inside a method too, so test data must not use one there. The reference is taken
        // as written.
        payments.push_back({p[0].toLongLong(), QDate::fromString(p[1], Qt::ISODate), p[2].toDouble(),
                            QDate::fromString(p.value(3), Qt::ISODate), p.value(4).remove(QLatin1Char('-')),
                            p.value(5)});
    }
    return payments;
}

// A line as "date reference charge payment balance", "-" for an empty date or reference.
QString Describe(const AccountHistory::Line &line)
{
    const QString date = line.date.isValid() ? line.date.toString(Qt::ISODate) : QStringLiteral("-");
    // Taking the last word shortens "Payment 12" to "12" and leaves "I-1" as it is, so expected
    // lines stay free of spaces inside a column.
    const QString reference = line.reference.isEmpty() ? QStringLiteral("-") : line.reference.section(QLatin1Char(' '), -1);
    // Amounts are written with two decimals, so a line compares by cents: a balance held as
    // 0.30000000000000004 still reads 0.30.
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(date, reference)
        .arg(line.charge, 0, 'f', 2)
        .arg(line.payment, 0, 'f', 2)
        .arg(line.balance, 0, 'f', 2);
}

// Reads from the first row, so the caller must pass a query whose first row is the account it
// means.
double AmountOf(RecordSet rs, const QString &column)
{
    rs.MoveFirst();
    return rs.Field(column).toDouble();
}

// Past due comes first and balance second; the expected pairs rely on that order, as in (50.0,
// 75.0) after the balance alone was raised by hand.
std::pair<double, double> Amounts(RecordStore &store, const QString &lawnId)
{
    return {AmountOf(store.GetPastDue(lawnId), QStringLiteral("PastDueAmount")),
            AmountOf(store.GetAccountBalance(lawnId), QStringLiteral("AcctBalance"))};
}

// The account used by the window and report cases: C-1 with two invoices and two payments
// (the first of them the one posted by mistake), and C-2 beside it.
void AddAccount(RecordStore &store, const QString &id, const QString &company)
{
    // Fields start as empty strings so that those not set below hold a definite value.
    AccountFields f;
    f.fill(QString());
    f[Acct::LawnID] = id;
    f[Acct::FName] = QStringLiteral("Ada");
    // The last word of the company becomes the last name, "Ben Reyes" giving "Reyes", while the
    // first name is the same for each account.
    f[Acct::LName] = company.section(QLatin1Char(' '), -1);
    f[Acct::Company] = company;
    f[Acct::Address] = QStringLiteral("4 Elm Street");
    f[Acct::City] = QStringLiteral("Denham Springs");
    f[Acct::State] = QStringLiteral("LA");
    f[Acct::Zip] = QStringLiteral("70726");
    // Counts through the service fields from Mow to Other, both included, which needs those
    // enumerators to stay consecutive.
    for (int i = Acct::Mow; i <= Acct::Other; ++i)
        f[size_t(i)] = QStringLiteral("NO");
    f[Acct::LawnName] = company;
    f[Acct::Schedule] = QStringLiteral("Weekly");
    // A failed QVERIFY in a helper records the failure and returns from the helper alone; the
    // calling case carries on.
    QVERIFY(store.AddCustomer(f, 50, QDate(2026, 1, 5)));
}

void AddInvoice(RecordStore &store, const QString &id, const QString &lawnId, double charge, double pastDue,
                const QDate &date)
{
    InvoiceFields f;
    f.fill(QString());
    f[Inv::InvoiceID] = id;
    f[Inv::Company] = QStringLiteral("Ada Moss");
    f[Inv::Address] = QStringLiteral("4 Elm Street");
    f[Inv::City] = QStringLiteral("Denham Springs");
    f[Inv::State] = QStringLiteral("LA");
    f[Inv::Zip] = QStringLiteral("70726");
    f[Inv::LawnID] = lawnId;
    // The balance is read before the invoice is stored, so the record is given what the account
    // owed without this charge. For I-4 in the aging case that is 50, with a charge of 25 and 50
    // past due, making an invoice total of 75.
    const double balance = AmountOf(store.GetAccountBalance(lawnId), QStringLiteral("AcctBalance"));
    QVERIFY(store.AddInvoice(f, {charge, pastDue, charge + pastDue, balance, 0}, date));
}

// Leaves C-1 owing 80 - 80 + 80 - 30 = 50 and C-2 owing 40. The order of the calls matters:
// payments are numbered as they are added, and the cases pick them by "Payment 1" and "Payment 2".
// Invoice I-3 belongs to C-2, so it must not turn up in C-1's history.
void SeedHistory(RecordStore &store)
{
    ProfileAddFields profile;
    profile.fill(QString());
    profile[2] = QStringLiteral("Greenline Lawns");
    profile[8] = QStringLiteral("TWF-1");
    // Later cases expect an invoice to fall due 30 days after its date, 6/1 giving 7/1, in step
    // with the 30 passed here.
    QVERIFY(store.AddBusinessProfile(profile, 30));
    AddAccount(store, QStringLiteral("C-1"), QStringLiteral("Ada Moss"));
    AddAccount(store, QStringLiteral("C-2"), QStringLiteral("Ben Reyes"));
    AddInvoice(store, QStringLiteral("I-1"), QStringLiteral("C-1"), 80, 0, QDate(2026, 5, 1));
    QVERIFY(store.AddPayment(QStringLiteral("C-1"), 80, QDate(2026, 5, 20)));   // Payment 1
    AddInvoice(store, QStringLiteral("I-2"), QStringLiteral("C-1"), 80, 0, QDate(2026, 6, 1));
    QVERIFY(store.AddPayment(QStringLiteral("C-1"), 30, QDate(2026, 6, 10)));   // Payment 2
    AddInvoice(store, QStringLiteral("I-3"), QStringLiteral("C-2"), 40, 0, QDate(2026, 6, 1));
}

// The history window as the menu opens it, shown; owned until the case ends.
struct HistoryWindow {
    // A QPointer goes null if the window is destroyed earlier by other means, so the destructor
    // then deletes null, which does nothing.
    QPointer<QWidget> window;
    HistoryWindow()
    {
        // A window that could not be made stays null here and is not shown; a case should check it
        // before looking up children.
        window = TaskWindows::CreateAccountHistory();
        if (window)
            window->show();
    }
    ~HistoryWindow() { delete window.data(); }
    // Lets the holder be passed straight to Click() and Child(), which work on the widget.
    operator QWidget *() const { return window.data(); }
    KeyedList *Accounts() const { return Child<KeyedList>(window, QStringLiteral("lvLawns")); }
    KeyedList *History() const { return Child<KeyedList>(window, QStringLiteral("lvHistory")); }
    QString Label(const QString &name) const { return Child<QLabel>(window, name)->text(); }
    // Every history row's cells, top to bottom, joined with "|".
    QStringList Rows() const
    {
        // Reads what the list shows now, so calling it again after a click or a void sees the
        // refreshed rows. Empty cells remain as nothing between two bars, which keeps the column
        // positions countable.
        QStringList rows;
        for (int i = 0; i < History()->topLevelItemCount(); ++i)
            rows << CellsOf(History(), History()->topLevelItem(i)).join(QLatin1Char('|'));
        return rows;
    }
};

// Gives null both when that report has no window and when the widget is of another type, so
// callers verify the pointer before using it.
Reports::ReportWindow *ReportOpen(ReportId id)
{
    return qobject_cast<Reports::ReportWindow *>(Reports::ReportWindowOf(id));
}

} // namespace

// Qt Test calls the private slots in the order they are declared, with init() before and cleanup()
// after each case or data row. No case may therefore count on records, answers or windows left by
// an earlier one.
class TestHistory : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    // The statement worked out from the records.
    void runningBalance_data();
    void runningBalance();
    void linesTellWhatTheyAre();

    // The window.
    void init();
    void cleanup();
    void windowShowsTheHistory();
    void broughtForwardSaidSo();
    void voidThroughTheWindow();
    void voidRefusedForOtherRows();
    void secondWindowCannotVoidAgain();
    void reprintsTheInvoice();
    void printsTheStatement();

    // The report and the command line's rows.
    void statementReport();
    void statementOfUnknownAccount();
    void statementLabelsFit();
    void statementHeadsAgesAndRemits();
    void balanceStatements_data();
    void balanceStatements();
    void balanceStatementsWindow();

private:
    // Usable only between init() and cleanup(), since it goes through m_install, which is null
    // outside them.
    RecordStore &Store() { return m_install->Store(); }
    // Held by pointers so that init() can build these three afresh for each case and cleanup() can
    // destroy them in a chosen order.
    std::unique_ptr<TestInstall> m_install;
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<InstantClock> m_clock;
};

void TestHistory::initTestCase()
{
    // Qt Test runs this once before the first init(), so the name is already set when the first
    // install is built.
    QApplication::setApplicationName(AppIdentity::AppTitle());
}

// The rule behind these rows: what is brought forward equals the stored balance minus the invoices
// plus the payments that are not void. When that is zero there is no opening line; otherwise one
// comes first and the running balance starts from it.
void TestHistory::runningBalance_data()
{
    QTest::addColumn<QStringList>("invoices");
    QTest::addColumn<QStringList>("payments");
    QTest::addColumn<double>("balance");       // as stored on the account
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<double>("broughtForward");

    // No records and a zero balance give no lines at all, not an opening line of 0.00.
    QTest::newRow("nothing on record") << QStringList() << QStringList() << 0.0 << QStringList() << 0.0;
    QTest::newRow("invoices and payments agree")
        << QStringList{"I-1 2026-03-01 50", "I-4 2026-04-01 50"} << QStringList{"1 2026-03-20 50", "2 2026-04-10 20"}
        << 30.0
        << QStringList{"2026-03-01 I-1 50.00 0.00 50.00", "2026-03-20 1 0.00 50.00 0.00",
                       "2026-04-01 I-4 50.00 0.00 50.00", "2026-04-10 2 0.00 20.00 30.00"}
        << 0.0;
    // Invoices go before payments within a day, and numbers are compared as numbers: I-9 comes
    // before I-10, although as text "I-10" would sort first. Running on: 20, 30, 29, 24.
    QTest::newRow("invoice before payment on the same day, then by number")
        << QStringList{"I-10 2026-05-01 10", "I-9 2026-05-01 20"} << QStringList{"8 2026-05-01 5", "3 2026-05-01 1"}
        << 24.0
        << QStringList{"2026-05-01 I-9 20.00 0.00 20.00", "2026-05-01 I-10 10.00 0.00 30.00",
                       "2026-05-01 3 0.00 1.00 29.00", "2026-05-01 8 0.00 5.00 24.00"}
        << 0.0;
    // Both lists arrive newest first, and the expected lines interleave them by date, so the order
    // of the input must not matter.
    QTest::newRow("given out of order")
        << QStringList{"I-7 2026-06-01 40", "I-2 2026-01-01 40"} << QStringList{"9 2026-06-15 40", "4 2026-01-15 40"}
        << 0.0
        << QStringList{"2026-01-01 I-2 40.00 0.00 40.00", "2026-01-15 4 0.00 40.00 0.00",
                       "2026-06-01 I-7 40.00 0.00 40.00", "2026-06-15 9 0.00 40.00 0.00"}
        << 0.0;
    // The voided payment keeps its place and date but shows 0.00 and leaves the running balance at
    // 80. Only the 30 counts, ending at 50.
    QTest::newRow("voided payment listed, not counted")
        << QStringList{"I-1 2026-03-01 80"} << QStringList{"1 2026-03-05 80 2026-03-06", "2 2026-03-07 30"} << 50.0
        << QStringList{"2026-03-01 I-1 80.00 0.00 80.00", "2026-03-05 1 0.00 0.00 80.00",
                       "2026-03-07 2 0.00 30.00 50.00"}
        << 0.0;
    // The records explain 50 - 20 = 30 of the stored 155, so 125 is brought forward. The opening
    // line takes the date of the earliest record and has no reference.
    QTest::newRow("balance older than the records")
        << QStringList{"I-3 2026-03-01 50"} << QStringList{"1 2026-03-10 20"} << 155.0
        << QStringList{"2026-03-01 - 0.00 0.00 125.00", "2026-03-01 I-3 50.00 0.00 175.00",
                       "2026-03-10 1 0.00 20.00 155.00"}
        << 125.0;
    // The difference may be negative: 20 stored against 50 invoiced brings forward -30, and the
    // invoice then lifts it to 20.
    QTest::newRow("account lowered by hand")
        << QStringList{"I-1 2026-03-01 50"} << QStringList() << 20.0
        << QStringList{"2026-03-01 - 0.00 0.00 -30.00", "2026-03-01 I-1 50.00 0.00 20.00"} << -30.0;
    // Without a record there is no date to borrow, so the opening line is undated and carries the
    // whole 42.50.
    QTest::newRow("balance without records")
        << QStringList() << QStringList() << 42.5 << QStringList{"- - 0.00 0.00 42.50"} << 42.5;
    // A negative balance is not by itself a difference: 40 - 100 is the stored -60, so nothing is
    // brought forward.
    QTest::newRow("credit from an overpayment")
        << QStringList{"I-1 2026-03-01 40"} << QStringList{"1 2026-03-02 100"} << -60.0
        << QStringList{"2026-03-01 I-1 40.00 0.00 40.00", "2026-03-02 1 0.00 100.00 -60.00"} << 0.0;
    // In binary 0.1 + 0.2 is slightly more than 0.3. If that remainder were kept, a false opening
    // line of 0.00 would appear, so the difference has to be settled to the cent before it is
    // tested against zero.
    QTest::newRow("cents that do not add up in binary")
        << QStringList{"I-1 2026-03-01 0.1", "I-2 2026-03-01 0.2"} << QStringList() << 0.3
        << QStringList{"2026-03-01 I-1 0.10 0.00 0.10", "2026-03-01 I-2 0.20 0.00 0.30"} << 0.0;
    // An invoice without a date sorts ahead of dated ones and is still counted, 15 and then 10
    // making 25.
    QTest::newRow("undated invoice of an older file first")
        << QStringList{"I-5 2026-02-01 10", "I-1 - 15"} << QStringList() << 25.0
        << QStringList{"- I-1 15.00 0.00 15.00", "2026-02-01 I-5 10.00 0.00 25.00"} << 0.0;
}

void TestHistory::runningBalance()
{
    QFETCH(QStringList, invoices);
    QFETCH(QStringList, payments);
    QFETCH(double, balance);
    QFETCH(QStringList, lines);
    QFETCH(double, broughtForward);

    // The past due of 12.5 is unrelated to the records on purpose: it must come out as it went in,
    // while the balance decides what is brought forward.
    const AccountHistory::Statement s = AccountHistory::Build(Invoices(invoices), Payments(payments), 12.5, balance);
    QStringList described;
    for (const AccountHistory::Line &line : s.lines)
        described << Describe(line);
    QCOMPARE(described, lines);
    QCOMPARE(s.broughtForward, broughtForward);
    // A negative amount brought forward counts as one as well; the flag is false only at zero.
    QCOMPARE(s.HasBroughtForward(), broughtForward != 0);
    QCOMPARE(s.pastDue, 12.5);
    QCOMPARE(s.balance, balance);
    // The last line always ends on the stored balance.
    if (!s.lines.empty())
        QCOMPARE(s.lines.back().balance, balance);
    // The note is present exactly when there is an opening line to explain, so the window and the
    // report can rely on its being empty otherwise.
    QCOMPARE(AccountHistory::BroughtForwardNote(s).isEmpty(), broughtForward == 0);
}

void TestHistory::linesTellWhatTheyAre()
{
    const AccountHistory::Statement s = AccountHistory::Build(
        Invoices({"I-3 2026-03-01 50"}), Payments({"12 2026-03-05 1234.5 2026-03-09", "13 2026-03-06 20"}), 0, 100);
    // Three records and an opening line. The voided 1,234.50 does not count, so 100 - (50 - 20) =
    // 70 is brought forward.
    QCOMPARE(int(s.lines.size()), 4);
    QCOMPARE(s.lines[0].kind, AccountHistory::LineKind::BroughtForward);
    QCOMPARE(s.lines[0].description, QStringLiteral("Balance brought forward"));
    QCOMPARE(s.lines[0].balance, 70.0);
    QCOMPARE(s.lines[1].kind, AccountHistory::LineKind::Invoice);
    QCOMPARE(s.lines[1].invoiceId, QStringLiteral("I-3"));
    QCOMPARE(s.lines[1].description, QStringLiteral("Invoice"));
    QCOMPARE(s.lines[2].reference, QStringLiteral("Payment 12"));
    // The number is kept apart from the reference text, so a void can name the payment without
    // parsing "Payment 12".
    QCOMPARE(s.lines[2].paymentId, 12);
    QVERIFY(s.lines[2].voided);
    QCOMPARE(s.lines[2].voidDate, QDate(2026, 3, 9));
    // The amount of a voided payment survives only in this description, as its payment column is
    // zero. The grouping comma and the month-first date are the en_US formats, so the comparison
    // needs those to be in force.
    QCOMPARE(s.lines[2].description, QStringLiteral("VOID: payment of 1,234.50, voided 3/9/2026"));
    QCOMPARE(s.lines[3].description, QStringLiteral("Payment received"));
    QVERIFY(!s.lines[3].voided);
    QCOMPARE(AccountHistory::BroughtForwardNote(s),
             QStringLiteral("The invoices and payments on record do not account for the whole balance: "
                            "70.00 is brought forward on the first line."));

    // How a payment was made goes with its line, voided or not.
    const AccountHistory::Statement paid = AccountHistory::Build(
        {}, Payments({"4 2026-03-05 55 2026-03-09 Check 1043", "5 2026-03-06 20 - Cash", "6 2026-03-07 10 - - 88"}), 0, -30);
    // With no invoices, -20 - 10 is the whole balance of -30, so no opening line is added and
    // lines[0] is payment 4 itself. Voided, it names its method in brackets; the others put it
    // after a colon, and a payment with a reference but no method shows the reference alone.
    QCOMPARE(paid.lines[0].description, QStringLiteral("VOID: payment of 55.00 (Check 1043), voided 3/9/2026"));
    QCOMPARE(paid.lines[0].method, QStringLiteral("Check"));
    QCOMPARE(paid.lines[0].methodReference, QStringLiteral("1043"));
    QCOMPARE(paid.lines[1].description, QStringLiteral("Payment received: Cash"));
    QCOMPARE(paid.lines[2].description, QStringLiteral("Payment received: 88"));
}

void TestHistory::init()
{
    // The store must exist before a case seeds it or opens a window on it.
    m_install = std::make_unique<TestInstall>();
    m_messages = std::make_unique<ScriptedMessages>();
    // Fixes today at June 15, 2026, the date that voids made through the window must carry.
    m_clock = std::make_unique<InstantClock>(QDateTime(QDate(2026, 6, 15), QTime(9, 0)));
}

void TestHistory::cleanup()
{
    // The report windows go first, while the install is still there.
    Reports::ReleaseAll();
    // Objects given to deleteLater() normally wait for the event loop, which does not run between
    // cases. Sending the deferred deletes now destroys them before the clock, the messages and the
    // store go, in the reverse of the order they were made.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_clock.reset();
    m_messages.reset();
    m_install.reset();
}

void TestHistory::windowShowsTheHistory()
{
    SeedHistory(Store());
    HistoryWindow window;
    QVERIFY(window.window);
    QCOMPARE(KeysOf(window.Accounts()), (QStringList{"C-1", "C-2"}));
    // Nothing is listed until an account is chosen, even though the account list is already
    // filled.
    QVERIFY(window.Rows().isEmpty());

    ClickRow(window.Accounts(), QStringLiteral("C-1"));
    QCOMPARE(window.Label(QStringLiteral("lblCustomer")), QStringLiteral("C-1   Ada Moss"));
    QCOMPARE(window.Label(QStringLiteral("lblPastDue")), QStringLiteral("$50.00"));
    QCOMPARE(window.Label(QStringLiteral("lblBalance")), QStringLiteral("$50.00"));
    // isHidden() tells whether the label itself was hidden, whatever the state of the window
    // around it.
    QVERIFY(Child<QLabel>(window, QStringLiteral("lblNote"))->isHidden());
    QCOMPARE(HeadingsOf(window.History()),
             (QStringList{"Date", "Reference", "Description", "Charge", "Payment", "Balance", "E-mailed"}));
    // A row leaves the column that does not apply empty, yet a balance of zero is written 0.00.
    // The bar at the end stands before the empty E-mailed cell.
    QCOMPARE(window.Rows(), (QStringList{"5/1/2026|I-1|Invoice|80.00||80.00|",
                                         "5/20/2026|Payment 1|Payment received||80.00|0.00|",
                                         "6/1/2026|I-2|Invoice|80.00||80.00|",
                                         "6/10/2026|Payment 2|Payment received||30.00|50.00|"}));
    QVERIFY(m_messages->Shown().isEmpty());

    // Another account replaces the history.
    ClickRow(window.Accounts(), QStringLiteral("C-2"));
    QCOMPARE(window.Rows(), QStringList{"6/1/2026|I-3|Invoice|40.00||40.00|"});
}

void TestHistory::broughtForwardSaidSo()
{
    // Must run before the database is altered, because the UPDATE needs C-1 to be there.
    SeedHistory(Store());
    // Raised by hand behind the records' back.
    QVERIFY(ExecSql(Store().DatabaseFile(), QStringLiteral("UPDATE tblMain SET AcctBalance = 75 WHERE LawnID = 'C-1'")));
    HistoryWindow window;
    ClickRow(window.Accounts(), QStringLiteral("C-1"));
    // 75 stored less the 50 on record brings forward 25, dated as the first entry, with neither a
    // charge nor a payment.
    QCOMPARE(window.Rows().first(), QStringLiteral("5/1/2026||Balance brought forward|||25.00|"));
    QCOMPARE(window.Rows().last(), QStringLiteral("6/10/2026|Payment 2|Payment received||30.00|75.00|"));
    QVERIFY(!Child<QLabel>(window, QStringLiteral("lblNote"))->isHidden());
    QCOMPARE(window.Label(QStringLiteral("lblNote")),
             QStringLiteral("The invoices and payments on record do not account for the whole balance: "
                            "25.00 is brought forward on the first line."));
}

void TestHistory::voidThroughTheWindow()
{
    SeedHistory(Store());
    HistoryWindow window;
    ClickRow(window.Accounts(), QStringLiteral("C-1"));
    ClickRow(window.History(), QStringLiteral("Payment 2"));

    // No, the default, changes nothing.
    m_messages->Answer(MsgAnswer::No);
    // The answer is queued first because the question is put, and answered, while the click is
    // being handled.
    Click(window, QStringLiteral("cmdVoid"));
    QCOMPARE(m_messages->Count(), 1);
    CheckMessage(m_messages->Last(),
                 QStringLiteral("Void Payment 2 of $30.00 received 6/10/2026?\n\n"
                                "Its amount goes back on the account's past due and balance; the payment stays "
                                "in the history, marked void. "),
                 MsgIcon::Question, MsgButtons::YesNo, QStringLiteral("Void Payment"), MsgAnswer::No);
    // The refusal is checked in the stored amounts and not just in what the window shows.
    QCOMPARE(Amounts(Store(), QStringLiteral("C-1")), std::make_pair(50.0, 50.0));
    QVERIFY(Store().ListPayments(QStringLiteral("C-1")).IsNull(QStringLiteral("VoidDate")));

    // Yes: the amounts come back, the payment stays listed, marked void on today's date.
    m_messages->Answer(MsgAnswer::Yes);
    Click(window, QStringLiteral("cmdVoid"));
    QCOMPARE(m_messages->Count(), 2);
    // The voided 30 returns to both figures: 50 + 30 = 80.
    QCOMPARE(Amounts(Store(), QStringLiteral("C-1")), std::make_pair(80.0, 80.0));
    RecordSet payments = Store().ListPayments(QStringLiteral("C-1"));
    QVERIFY(payments.IsNull(QStringLiteral("VoidDate")));
    // The first row is Payment 1, which must stay valid; the second is the one just voided.
    payments.MoveNext();
    QCOMPARE(payments.Field(QStringLiteral("VoidDate")).toDate(), QDate(2026, 6, 15));
    // The row is rewritten without choosing the account again. The payment cell is empty now and
    // the balance stays at the 80 of the invoice before it.
    QCOMPARE(window.Rows().last(),
             QStringLiteral("6/10/2026|Payment 2|VOID: payment of 30.00, voided 6/15/2026|||80.00|"));
    QCOMPARE(window.Label(QStringLiteral("lblBalance")), QStringLiteral("$80.00"));
    QCOMPARE(window.Label(QStringLiteral("lblPastDue")), QStringLiteral("$80.00"));
    // mid(4) skips the first four cells and leaves the two amounts, which shows that the account
    // list is refreshed along with the history.
    QCOMPARE(CellsOf(window.Accounts(), window.Accounts()->FindKey(QStringLiteral("C-1"))).mid(4),
             (QStringList{"80.00", "80.00"}));

    // Not twice: refused before any question, nothing changes.
    ClickRow(window.History(), QStringLiteral("Payment 2"));
    Click(window, QStringLiteral("cmdVoid"));
    // One message more, a plain notice. No answer was queued for it, and the void question did not
    // come up again.
    QCOMPARE(m_messages->Count(), 3);
    CheckMessage(m_messages->Last(), QStringLiteral("Payment 2 was voided on 6/15/2026 and cannot be voided again! "),
                 MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("Account History"));
    QCOMPARE(Amounts(Store(), QStringLiteral("C-1")), std::make_pair(80.0, 80.0));
    // Each scripted answer was used, so no expected question failed to appear.
    QCOMPARE(m_messages->Pending(), 0);
}

void TestHistory::voidRefusedForOtherRows()
{
    SeedHistory(Store());
    // Raises the balance by 25 to bring an opening line into the history, one of the rows that
    // must be refused.
    QVERIFY(ExecSql(Store().DatabaseFile(), QStringLiteral("UPDATE tblMain SET AcctBalance = 75 WHERE LawnID = 'C-1'")));
    HistoryWindow window;
    ClickRow(window.Accounts(), QStringLiteral("C-1"));
    const QString refusal = QStringLiteral("Choose a payment in the history to void! ");
    // Nothing selected, an invoice, the opening line.
    Click(window, QStringLiteral("cmdVoid"));
    ClickRow(window.History(), QStringLiteral("I-2"));
    Click(window, QStringLiteral("cmdVoid"));
    ClickRow(window.History(), QStringLiteral("Balance brought forward"));
    Click(window, QStringLiteral("cmdVoid"));
    QCOMPARE(m_messages->Texts(), (QStringList{refusal, refusal, refusal}));
    CheckMessage(m_messages->Last(), refusal, MsgIcon::Exclamation, MsgButtons::Ok, QStringLiteral("Account History"));
    // Unchanged by the three refusals; only the balance differs from the seeded 50, through the
    // UPDATE above.
    QCOMPARE(Amounts(Store(), QStringLiteral("C-1")), std::make_pair(50.0, 75.0));
    // A payment is not an invoice to reprint.
    ClickRow(window.History(), QStringLiteral("Payment 1"));
    Click(window, QStringLiteral("cmdInvoice"));
    QCOMPARE(m_messages->Last().text, QStringLiteral("Choose an invoice in the history to reprint! "));
    QVERIFY(!Reports::ReportWindowOf(ReportId::Invoice));
}

void TestHistory::secondWindowCannotVoidAgain()
{
    // Two windows show the same payment; the one voiding second is refused by the store.
    SeedHistory(Store());
    HistoryWindow first;
    HistoryWindow second;
    // Both windows load the history and select the payment before either voids it, so the second
    // goes on working from a view that is out of date.
    for (HistoryWindow *w : {&first, &second}) {
        ClickRow(w->Accounts(), QStringLiteral("C-1"));
        ClickRow(w->History(), QStringLiteral("Payment 1"));
    }
    // Two answers are needed: the second window still sees a valid payment and asks its question
    // before the store refuses.
    m_messages->Answer({MsgAnswer::Yes, MsgAnswer::Yes});
    Click(first, QStringLiteral("cmdVoid"));
    // 50 + 80 = 130 after the first void. A second one going through would make it 210.
    QCOMPARE(Amounts(Store(), QStringLiteral("C-1")), std::make_pair(130.0, 130.0));
    Click(second, QStringLiteral("cmdVoid"));
    // Two questions and one refusal.
    QCOMPARE(m_messages->Count(), 3);
    CheckMessage(m_messages->Last(), QStringLiteral("Payment was NOT voided! "), MsgIcon::Exclamation, MsgButtons::Ok,
                 QStringLiteral("Account History"));
    // The reason given by the store travels in the message's detail, with the void date in ISO
    // form.
    QVERIFY2(m_messages->Last().detail.contains(QStringLiteral("already voided on 2026-06-15")),
             qPrintable(m_messages->Last().detail));
    QCOMPARE(Amounts(Store(), QStringLiteral("C-1")), std::make_pair(130.0, 130.0));
    // The refused window now shows the payment as void.
    QCOMPARE(second.Rows().at(1), QStringLiteral("5/20/2026|Payment 1|VOID: payment of 80.00, voided 6/15/2026|||80.00|"));
}

void TestHistory::reprintsTheInvoice()
{
    SeedHistory(Store());
    HistoryWindow window;
    ClickRow(window.Accounts(), QStringLiteral("C-1"));
    ClickRow(window.History(), QStringLiteral("I-2"));
    Click(window, QStringLiteral("cmdInvoice"));
    // On failure the texts of the messages shown are printed, which tells why no invoice opened.
    QVERIFY2(m_messages->Shown().isEmpty(), qPrintable(m_messages->Texts().join(QLatin1Char('|'))));
    Reports::ReportWindow *invoice = ReportOpen(ReportId::Invoice);
    QVERIFY(invoice);
    // I-2 is the account's second invoice, so finding it shows that the selected row was used and
    // not the first one.
    QCOMPARE(invoice->Document().TextsOf(QStringLiteral("txtInvoiceID")), QStringList{"I-2"});
    QCOMPARE(invoice->Document().TextsOf(QStringLiteral("txtInvoiceAmount")), QStringList{"80.00"});

    Click(window, QStringLiteral("cmdPreview"));
    Reports::ReportWindow *statement = ReportOpen(ReportId::Statement);
    QVERIFY(statement);
    QCOMPARE(statement->Document().TextsOf(QStringLiteral("txtCustomer")), QStringList{"Ada Moss"});
}

void TestHistory::printsTheStatement()
{
    SeedHistory(Store());
    const QString file = m_install->Path(QStringLiteral("printed.pdf"));
    QString suggested;
    Reports::Environment environment;
    environment.title = [] { return QStringLiteral("Greenline Lawns"); };
    // Stands in for the printer dialog: the job is sent to a PDF file and returning true lets the
    // printing go on.
    environment.choosePrinter = [&file](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return true;
    };
    // Records the suggested file name, which is checked after SaveAsPdf() below.
    environment.choosePdfFile = [&suggested](QWidget *, const QString &suggestion) {
        suggested = suggestion;
        return QString();
    };
    // Set before the window is used, so that no real dialog can open and stop the test.
    Reports::SetEnvironment(environment);

    HistoryWindow window;
    // Nothing to print before an account is chosen.
    Click(window, QStringLiteral("cmdPrint"));
    QCOMPARE(m_messages->Texts(), QStringList{"Choose an account first! "});
    QVERIFY(!QFileInfo::exists(file));

    ClickRow(window.Accounts(), QStringLiteral("C-1"));
    Click(window, QStringLiteral("cmdPrint"));
    // The count is still that of the first refusal: printing raised no message of its own.
    QCOMPARE(m_messages->Count(), 1);
    QVERIFY(QFileInfo(file).size() > 0);
    Reports::ReportWindow *statement = ReportOpen(ReportId::Statement);
    QVERIFY(statement);
    statement->SaveAsPdf();
    QCOMPARE(QFileInfo(suggested).fileName(), QStringLiteral("Statement of Account C-1 Ada Moss.pdf"));
    // The lambdas refer to this function's local variables, so they have to be dropped before it
    // returns. Doing it here also covers the early return made by QSKIP.
    Reports::SetEnvironment(Reports::Environment());

    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (pdftotext.isEmpty())
        QSKIP("pdftotext is not installed");
    QProcess p;
    // The final "-" sends the text to standard output, and -layout keeps the columns in place.
    p.start(pdftotext, {QStringLiteral("-layout"), file, QStringLiteral("-")});
    QVERIFY(p.waitForFinished(60000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    QVERIFY2(text.contains(QStringLiteral("Greenline Lawns")) && text.contains(QStringLiteral("Payment 2"))
                 && text.contains(QStringLiteral("Balance Due")),
             qPrintable(text));
}

void TestHistory::statementReport()
{
    SeedHistory(Store());
    PaymentRule::Outcome saved;
    // The first payment listed is Payment 1, of 80, so the void takes C-1 from 50 to 130 in both
    // past due and balance.
    QVERIFY(Store().VoidPayment(Store().ListPayments(QStringLiteral("C-1")).Field(QStringLiteral("PaymentID")).toLongLong(),
                                QDate(2026, 6, 12), &saved));
    // Setting 140 against the 130 the records explain leaves 10 to bring forward, while past due
    // stays at 130.
    QVERIFY(ExecSql(Store().DatabaseFile(), QStringLiteral("UPDATE tblMain SET AcctBalance = 140 WHERE LawnID = 'C-1'")));

    QString error;
    const std::optional<Reports::ReportDocument> document = Reports::BuildReport(ReportId::Statement, QStringLiteral("C-1"), &error);
    QVERIFY2(document, qPrintable(error));
    QCOMPARE(document->pages.size(), 1);
    QCOMPARE(document->TextsOf(QStringLiteral("lblReportName")), QStringList{"Statement  of  Account"});
    QCOMPARE(document->TextsOf(QStringLiteral("txtLawnID")), QStringList{"C-1"});
    QCOMPARE(document->TextsOf(QStringLiteral("txtCustomer")), QStringList{"Ada Moss"});
    QCOMPARE(document->TextsOf(QStringLiteral("txtAddress")), QStringList{"4 Elm Street"});
    QCOMPARE(document->TextsOf(QStringLiteral("txtCityLine")), QStringList{"Denham Springs, LA 70726"});
    QCOMPARE(document->TextsOf(QStringLiteral("txtReference")),
             (QStringList{"", "I-1", "Payment 1", "I-2", "Payment 2"}));
    // The first txtDate is not one of the lines, so it is skipped; five remain for five lines, the
    // opening one dated as the first invoice.
    QCOMPARE(document->TextsOf(QStringLiteral("txtDate")).mid(1),
             (QStringList{"05/01/2026", "05/01/2026", "05/20/2026", "06/01/2026", "06/10/2026"}));
    QCOMPARE(document->TextsOf(QStringLiteral("txtDescription")),
             (QStringList{"Balance brought forward", "Invoice", "VOID: payment of 80.00, voided 6/12/2026", "Invoice",
                          "Payment received"}));
    QCOMPARE(document->TextsOf(QStringLiteral("txtCharge")), (QStringList{"", "80.00", "", "80.00", ""}));
    QCOMPARE(document->TextsOf(QStringLiteral("txtPayment")), (QStringList{"", "", "", "", "30.00"}));
    // From 10: plus 80 is 90, the void leaves 90, plus 80 is 170, less 30 is 140, the stored
    // balance.
    QCOMPARE(document->TextsOf(QStringLiteral("txtBalance")),
             (QStringList{"10.00", "90.00", "90.00", "170.00", "140.00"}));
    QCOMPARE(document->TextsOf(QStringLiteral("txtPastDueNow")), QStringList{"130.00"});
    QCOMPARE(document->TextsOf(QStringLiteral("txtBalanceNow")), QStringList{"140.00"});
    QCOMPARE(document->TextsOf(QStringLiteral("txtBalanceEnd")), QStringList{"140.00"});
    QCOMPARE(document->TextsOf(QStringLiteral("txtNote")),
             QStringList{"The invoices and payments on record do not account for the whole balance: "
                         "10.00 is brought forward on the first line."});

    // The same rows as a sheet.
    const QString csv = m_install->Path(QStringLiteral("statement.csv"));
    int rows = 0;
    QVERIFY2(Reports::ExportCsv(ReportId::Statement, QStringLiteral("C-1"), csv, &error, &rows), qPrintable(error));
    // The heading is not counted as a row: lines[0] holds the column names and lines[1] to
    // lines[5] the data.
    QCOMPARE(rows, 5);
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Rows end in CR LF; skipping empty parts drops the empty piece after the last one.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.value(0), QStringLiteral("LawnID,Date,Reference,Due,Description,Charge,Payment,Balance"));
    // Unlike the page, the sheet writes ISO dates. Due is the invoice date plus 30 days, June 1
    // giving July 1, and is empty for a payment. value() turns a missing row into a failed
    // comparison instead of an index out of range.
    QCOMPARE(lines.value(4), QStringLiteral("C-1,2026-06-01,I-2,2026-07-01,Invoice,80.00,,170.00"));
    QCOMPARE(lines.value(5), QStringLiteral("C-1,2026-06-10,Payment 2,,Payment received,,30.00,140.00"));

    // An account with nothing on record still has its statement.
    QString none;
    const auto empty = Reports::BuildReport(ReportId::Statement, QStringLiteral("C-2"), &none);
    QVERIFY(empty);
    // C-2 has one invoice and no payments in the seeded records, so its statement consists of this
    // single line.
    QCOMPARE(empty->TextsOf(QStringLiteral("txtReference")), QStringList{"I-3"});
}

void TestHistory::statementOfUnknownAccount()
{
    SeedHistory(Store());
    QString error;
    // An unknown account gives no document, not an empty one, and the reason comes back through
    // the error text.
    QVERIFY(!Reports::BuildReport(ReportId::Statement, QStringLiteral("C-9"), &error));
    QCOMPARE(error, QStringLiteral("There is no customer account C-9."));
}

void TestHistory::statementLabelsFit()
{
    // Report text is Arial, metric-compatible Liberation Sans here: no fixed text is cut.
    const Reports::ReportLayout layout = Reports::LayoutOf(ReportId::Statement);
    for (const Reports::Control *control : layout.AllControls()) {
        // Checked before labels are singled out, so fields and other controls must keep within the
        // report's width too.
        QVERIFY(control->left + control->width <= layout.reportWidth);
        if (control->kind != Reports::ControlKind::Label)
            continue;
        QFont font(control->font.family);
        // The layout measures 20 units to the point. Taking 20 pixels a point, 200 for a 10 point
        // font, makes the measured advance directly comparable with control->width.
        font.setPixelSize(qRound(control->font.points * 20));
        font.setBold(control->font.bold);
        const qreal advance = QFontMetricsF(font).horizontalAdvance(control->text);
        QVERIFY2(advance <= control->width, qPrintable(control->name));
    }
}

namespace {

// The business's address and telephone, which the statements head their pages with.
void SetBusinessAddress(const QString &databaseFile)
{
    // There is no WHERE, so the profile row must already exist: this is called after
    // SeedHistory().
    QVERIFY(ExecSql(databaseFile, QStringLiteral("UPDATE tblConfig SET Address = '12 Bayou Road', City = 'Walker', "
                                                 "State = 'LA', Zip = '70785', Phone = '(225) 555-0142'")));
}

QString PdfTextOf(const QString &file)
{
    // Callers check first that pdftotext is installed; if it cannot start, the result is simply
    // empty text.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

void SetToday(const QDate &today)
{
    // Replaces the whole environment, so the title has to be set again here. The date is captured
    // by value because the function outlives this call, and it stays in force until another
    // environment is set.
    Reports::Environment environment;
    environment.title = [] { return QStringLiteral("Greenline Lawns"); };
    environment.today = [today] { return today; };
    Reports::SetEnvironment(environment);
}

} // namespace

// The statement heads its page with the business, shows the day each open invoice is due
// (its date and the Late Terms), splits the balance as the aging does, and ends with the
// part that goes back with the payment; all of it read back from the PDF.
void TestHistory::statementHeadsAgesAndRemits()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is not installed");
    SeedHistory(Store());
    SetBusinessAddress(Store().DatabaseFile());
    // A July invoice of 25.00 beside what June's still owes, so two ages show at once.
    AddInvoice(Store(), QStringLiteral("I-4"), QStringLiteral("C-1"), 25, 50, QDate(2026, 7, 10));
    // Needed before the report is built, since the ages are counted from this day.
    SetToday(QDate(2026, 7, 15));

    QString error;
    const auto document = Reports::BuildReport(ReportId::Statement, QStringLiteral("C-1"), &error);
    QVERIFY2(document, qPrintable(error));
    QCOMPARE(document->pages.size(), 1);
    // Balance 75.00: I-4 (July) owes 25.00, I-2 (June) still 50.00, I-1 (May) is paid.
    QCOMPARE(document->TextsOf(QStringLiteral("txtReference")), (QStringList{"I-1", "Payment 1", "I-2", "Payment 2", "I-4"}));
    // Due dates appear for open invoices only: I-1 is paid and stays blank, I-2 is due June 1 + 30
    // days = July 1, and I-4 is due July 10 + 30 days = August 9.
    QCOMPARE(document->TextsOf(QStringLiteral("txtDueDate")), (QStringList{"", "", "07/01/2026", "", "08/09/2026"}));
    const QStringList aging = {document->TextsOf(QStringLiteral("txtAgeCurrent")).value(0),
                               document->TextsOf(QStringLiteral("txtAge1To30")).value(0),
                               document->TextsOf(QStringLiteral("txtAge31To60")).value(0),
                               document->TextsOf(QStringLiteral("txtAge61To90")).value(0),
                               document->TextsOf(QStringLiteral("txtAgeOver90")).value(0)};
    // On July 15 I-4 is not yet due, so its 25 is current; I-2 is 14 days late, so its 50 falls
    // under 1 to 30. Together they make the 75 to remit.
    QCOMPARE(aging, (QStringList{"25.00", "50.00", "0.00", "0.00", "0.00"}));
    QCOMPARE(document->TextsOf(QStringLiteral("txtRemitAmount")), QStringList{"75.00"});

    const QString file = m_install->Path(QStringLiteral("statement.pdf"));
    QVERIFY2(Reports::ExportPdf(ReportId::Statement, QStringLiteral("C-1"), file, &error), qPrintable(error));
    const QString text = PdfTextOf(file);
    // Runs of spaces and line breaks become single spaces, so the expected texts do not depend on
    // how wide pdftotext sets the columns. The raw text is kept for the failure message.
    const QString flat = text.simplified();
    for (const QString &expected :
         {QStringLiteral("Greenline Lawns"), QStringLiteral("12 Bayou Road, Walker, LA 70785"),
          QStringLiteral("Telephone (225) 555-0142"), QStringLiteral("Payment is due within 30 days of the invoice date"),
          QStringLiteral("Wednesday, July 15, 2026"), QStringLiteral("07/01/2026"), QStringLiteral("08/09/2026"),
          QStringLiteral("Current 1-30 31-60 61-90 Over 90"), QStringLiteral("25.00 50.00 0.00 0.00 0.00"),
          QStringLiteral("Please detach and return this part with your payment"), QStringLiteral("Account C-1"),
          QStringLiteral("Amount due 75.00"), QStringLiteral("Name Ada Moss"), QStringLiteral("Amount enclosed"),
          QStringLiteral("Pay to Greenline Lawns, 12 Bayou Road, Walker, LA 70785")}) {
        // Both texts whose positions are compared next are among those found here, so neither
        // indexOf() can yield -1.
        QVERIFY2(flat.contains(expected), qPrintable(expected + QStringLiteral(" not in:\n") + text));
    }
    // The part to send back comes after the aging, at the foot.
    QVERIFY(flat.indexOf(QStringLiteral("Over 90")) < flat.indexOf(QStringLiteral("Amount enclosed")));
    Reports::SetEnvironment(Reports::Environment());
}

void TestHistory::balanceStatements_data()
{
    // The parameter is an ISO date, optionally followed by "min=" with an amount and "over=" with
    // a number of days, separated by spaces.
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QStringList>("accounts");
    // As of July 15, terms of 30: C-1 owes 50.00 and C-2 40.00, both due July 1; C-3 owes
    // 25.00 due May 1; C-4 owes 15.00 that no invoice explains; C-5 owes nothing, C-6 is in
    // credit.
    QTest::newRow("every account owing") << "2026-07-15" << QStringList{"C-1", "C-2", "C-3", "C-4"};
    QTest::newRow("owing more than 30") << "2026-07-15 min=30.00" << QStringList{"C-1", "C-2"};
    // The limit is strict: C-2 owes exactly 40.00 and is left out.
    QTest::newRow("owing exactly the least is left out") << "2026-07-15 min=40.00" << QStringList{"C-1"};
    // July 1 to July 15 is 14 days, so C-1 and C-2 pass over=13 and, the limit being strict, drop
    // out at over=14. C-4 passes whatever number of days is asked in these rows, because its
    // balance has no invoice to give it a due date.
    QTest::newRow("past due more than 13 days") << "2026-07-15 over=13" << QStringList{"C-1", "C-2", "C-3", "C-4"};
    QTest::newRow("past due more than 14 days") << "2026-07-15 over=14" << QStringList{"C-3", "C-4"};
    QTest::newRow("past due more than 60 days") << "2026-07-15 over=60" << QStringList{"C-3", "C-4"};
    // C-3 was due May 1, exactly 75 days before July 15, so it is out here although it passes
    // over=60.
    QTest::newRow("past due more than 75 days") << "2026-07-15 over=75" << QStringList{"C-4"};
    // Both limits must be met: C-1 and C-2 owe enough but are 14 days late, and C-4 is old enough
    // but owes 15.00.
    QTest::newRow("both asked") << "2026-07-15 min=20.00 over=60" << QStringList{"C-3"};
    // On June 20 the invoices due July 1 are not late yet, so even a limit of 0 days leaves C-1
    // and C-2 out.
    QTest::newRow("not yet due on the day") << "2026-06-20 over=0" << QStringList{"C-3", "C-4"};
}

void TestHistory::balanceStatements()
{
    QFETCH(QString, parameter);
    QFETCH(QStringList, accounts);
    SeedHistory(Store());
    // These share one name, so the expected accounts are told apart by their ids. C-5 gets nothing
    // further and stays at zero.
    for (const char *id : {"C-3", "C-4", "C-5", "C-6"})
        AddAccount(Store(), QLatin1String(id), QStringLiteral("Cy Dale"));
    // April 1 plus 30 days makes this due on May 1, the date the rows for over=60 and over=75 turn
    // on.
    AddInvoice(Store(), QStringLiteral("I-4"), QStringLiteral("C-3"), 25, 0, QDate(2026, 4, 1));
    QVERIFY(ExecSql(Store().DatabaseFile(), QStringLiteral("UPDATE tblMain SET AcctBalance = 15 WHERE LawnID = 'C-4'")));
    QVERIFY(ExecSql(Store().DatabaseFile(), QStringLiteral("UPDATE tblMain SET AcctBalance = -10 WHERE LawnID = 'C-6'")));

    QString error;
    const auto document = Reports::BuildReport(ReportId::BalanceStatements, parameter, &error);
    QVERIFY2(document, qPrintable(error));
    // Compares the order as well as the choice of accounts.
    QCOMPARE(document->TextsOf(QStringLiteral("txtLawnID")), accounts);
    // One statement a page, each with the part to send back.
    QCOMPARE(document->pages.size(), std::max<qsizetype>(1, accounts.size()));
    QCOMPARE(document->TextsOf(QStringLiteral("txtRemitLawnID")), accounts);
}

// The report's window: the day and the two limits, an amount refused with the focus on it,
// the statements opened; and a day on which nobody owes said so.
void TestHistory::balanceStatementsWindow()
{
    SeedHistory(Store());
    // Kept in a QPointer because the window may be destroyed when it closes, and the check further
    // down has to notice that.
    QPointer<QWidget> window = TaskWindows::CreateBalanceStatements();
    QVERIFY(window);
    window->show();
    auto *date = Child<QDateEdit>(window, QStringLiteral("datBox"));
    date->setDate(QDate(2026, 7, 15));
    Child<QCheckBox>(window, QStringLiteral("chkBox0"))->click();
    auto *amount = Child<QLineEdit>(window, QStringLiteral("txtBox"));
    // Ticking the box is what opens the amount for typing.
    QVERIFY(amount->isEnabled());
    amount->setText(QStringLiteral("forty"));
    Click(window, QStringLiteral("cmdOK"));
    QCOMPARE(m_messages->Texts(), QStringList{"Enter the amount an account must owe more than! "});
    QVERIFY(!Reports::ReportWindowOf(ReportId::BalanceStatements));
    // The window stayed open after the refusal, so the entry can be corrected in place. Of the two
    // accounts, C-1 owes 50 and passes the limit of 45; C-2 owes 40 and does not.
    amount->setText(QStringLiteral("45"));
    Click(window, QStringLiteral("cmdOK"));
    Reports::ReportWindow *report = ReportOpen(ReportId::BalanceStatements);
    QVERIFY(report);
    QCOMPARE(report->Document().TextsOf(QStringLiteral("txtLawnID")), QStringList{"C-1"});
    // Retries while events are processed, since the closing need not be finished when the click
    // returns. A window already destroyed counts as closed.
    QTRY_VERIFY(!window || !window->isVisible());   // closed once the statements show

    window = TaskWindows::CreateBalanceStatements();
    window->show();
    Child<QDateEdit>(window, QStringLiteral("datBox"))->setDate(QDate(2026, 7, 15));
    Child<QCheckBox>(window, QStringLiteral("chkBox1"))->click();
    // Both seeded accounts are 14 days late on July 15, so a limit of 90 days finds none.
    Child<QSpinBox>(window, QStringLiteral("spnDays"))->setValue(90);
    Click(window, QStringLiteral("cmdOK"));
    QCOMPARE(m_messages->Texts().last(), QStringLiteral("No account owes as asked on that date. "));
    // With nothing to show the window stays open for another try, so this case has to delete it
    // itself.
    QVERIFY(window);
    delete window.data();
}

TURFWISE_TEST_MAIN(TestHistory)
#include "tst_history.moc"
