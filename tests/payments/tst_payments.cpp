/*
 * Drives the Add Payment, Deposit and Account History windows through their own widgets and checks
 * the messages, the focused box, the stored rows and the payment reports that result. Each test
 * function gets a new installation, scripted message answers and a fixed clock from init(), and
 * AddAccount seeds the accounts. A test opens its window through Opened, fills it in, queues the
 * answers it needs before the click that asks for them, then reads the result back through the
 * store or straight from the database file. For the waiting tests, OtherCopy holds the file's
 * write lock from a second thread while timers act from inside the blocked save.
 */
#include <QtTest>

#include <QAbstractItemView>

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QSemaphore>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <QPushButton>

#include "support/StoreChecks.h"
#include "app/conventions/AppIdentity.h"
#include "app/conventions/DateBox.h"
#include "app/conventions/KeyedList.h"
#include "app/conventions/TaskWindows.h"
#include "app/conventions/modGlobal.h"
#include "forms/billing/frmAccountHistory.h"
#include "forms/billing/frmAddPayment.h"
#include "forms/billing/frmDeposit.h"
#include "reports/ReportBuilder.h"
#include "reports/Reports.h"
#include "store/RecordStore.h"
#include "support/TestInstall.h"
#include "support/WidgetDriving.h"

#include <thread>

namespace {

// The instant clock's day.
const QDate Today(2026, 6, 15);
// Later than the 1 April date given to AddCustomer, and the earliest date of receipt that the
// windows accept for a seeded account.
const QDate FirstInvoice(2026, 5, 1);

// An account with its amounts and one invoice dated FirstInvoice.
void AddAccount(TestInstall &install, const QString &id, const QString &company, double pastDue, double balance)
{
    // Every field starts as a null string, so the ones not named below are stored without a value
    // chosen here.
    AccountFields fields;
    fields.fill(QString());
    fields[Acct::LawnID] = id;
    fields[Acct::Company] = company;
    // The first word becomes FName and all that follows the first space becomes LName: "Ada Moss"
    // gives "Ada" and "Moss".
    fields[Acct::FName] = company.section(QLatin1Char(' '), 0, 0);
    fields[Acct::LName] = company.section(QLatin1Char(' '), 1);
    fields[Acct::Address] = QStringLiteral("4 Elm Street");
    fields[Acct::Schedule] = QStringLiteral("Weekly");
    // A failing QVERIFY in this helper returns from the helper alone. The test is marked as
    // failed, yet its body goes on with a half-seeded account.
    QVERIFY(install.Store().AddCustomer(fields, 40, QDate(2026, 4, 1)));
    const QString file = install.Path(QStringLiteral("lawn/turfwise.twd"));
    // mid(2) drops the "C-", so account C-1 gets invoice I-1. The values are pasted into the SQL
    // as text, so an id must have that two-character prefix and hold no quotes.
    QVERIFY(ExecSql(file, QStringLiteral("INSERT INTO tblInvoice (InvoiceID, LawnID, CurrentCharge, PastDueAmount, "
                                         "InvoiceAmount, InvoiceDate) VALUES ('I-%1', '%2', 40, 0, 40, '%3')")
                              .arg(id.mid(2), id, FirstInvoice.toString(Qt::ISODate))));
    // Written last and straight into the file, so the two amounts are exactly the caller's,
    // whatever the new customer or the 40.00 invoice would have made them.
    QVERIFY(ExecSql(file, QStringLiteral("UPDATE tblMain SET PastDueAmount = %1, AcctBalance = %2 WHERE LawnID = '%3'")
                              .arg(pastDue)
                              .arg(balance)
                              .arg(id)));
}

// Past due comes first and balance second. Expected pairs must keep that order: (45.0, 245.0)
// means 45 past due out of a balance of 245.
std::pair<double, double> AmountsOf(RecordStore &store, const QString &lawnId)
{
    return {store.GetPastDue(lawnId).Field(QStringLiteral("PastDueAmount")).toDouble(),
            store.GetAccountBalance(lawnId).Field(QStringLiteral("AcctBalance")).toDouble()};
}

// Opened as the menu opens it, shown and active so that it takes the keyboard.
struct Opened {
    // Becomes null by itself if the window is destroyed during the test, so the destructor does
    // not delete it twice.
    QPointer<QWidget> window;
    explicit Opened(QWidget *opened) : window(opened)
    {
        // A null window is accepted here so that the test can report it with its own check
        // afterwards.
        if (window) {
            window->show();
            window->activateWindow();
        }
    }
    // Runs when the test function ends, also on the early return of a failed check, and so before
    // cleanup() takes the installation away from under the window.
    ~Opened() { delete window.data(); }
    // Lets an Opened be passed straight to Child, Click and the QTest calls that take a widget.
    operator QWidget *() const { return window.data(); }
};

// Keys go to whatever holds the focus and not to a named box, so the window must be active first.
// Tests that type this way wait for that with qWaitForWindowActive.
void TypeHere(const QString &text)
{
    QTest::keyClicks(QApplication::focusWidget(), text);
}

// In the deposit window this also moves the focus to the next box, which the typing helpers depend
// on.
void Enter()
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

// Types one deposit row by the keyboard, from its account box: account, amount, method
// (typed as the list shows it), reference, each closed with Enter.
void TypeRow(const QString &account, const QString &amount, const QString &method, const QString &reference)
{
    TypeHere(account);
    // The completion list opens on the typing; Escape closes it without taking a choice.
    if (auto *edit = qobject_cast<QLineEdit *>(QApplication::focusWidget()); edit && edit->completer()
        && edit->completer()->popup()->isVisible())
        QTest::keyClick(edit->completer()->popup(), Qt::Key_Escape);
    // The focus moves from the account box to the amount box, so the next text lands there.
    // Leaving out one Enter would put every later value one box too early.
    Enter();
    TypeHere(amount);
    Enter();
    // An empty method leaves the box at the choice it already shows. The row typed that way in
    // depositByKeyboard is stored as "Check".
    if (!method.isEmpty())
        TypeHere(method);
    // Sent even when no method was typed, or the reference would go into the method box.
    Enter();
    TypeHere(reference);
    // Closes the row and lands in the next row's account box, so calls can follow one another
    // without setting the focus.
    Enter();
}

// Counts in the database file itself, so a test can tell that nothing was stored without relying
// on the store's own listing.
int PaymentCount(TestInstall &install)
{
    return SqlValue(install.Path(QStringLiteral("lawn/turfwise.twd")), QStringLiteral("SELECT count(*) FROM twPayments")).toInt();
}


// Another copy of the program holding the file's write lock from its start until LetGo.
class OtherCopy
{
public:
    // The connection is opened, used and closed inside the thread because a Qt SQL connection may
    // only be used by the thread that created it. The constructor returns once the thread has
    // issued its BEGIN, so the caller can start its save straight away.
    explicit OtherCopy(const QString &file)
        : m_thread([this, file] {
              {
                  // The inner block ends the life of db before removeDatabase is called. Qt warns
                  // that the connection is still in use if a copy of it is alive at that point.
                  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("otherCopy"));
                  db.setDatabaseName(file);
                  db.open();
                  // BEGIN IMMEDIATE takes SQLite's write lock at once, without waiting for a first
                  // write, and this is what makes another writer find the file busy.
                  QSqlQuery(db).exec(QStringLiteral("BEGIN IMMEDIATE"));
                  m_locked.release();
                  // Parks the thread with the lock held until LetGo. Nothing was written, so the
                  // COMMIT that follows only gives the lock back.
                  m_release.acquire();
                  QSqlQuery(db).exec(QStringLiteral("COMMIT"));
                  db.close();
              }
              QSqlDatabase::removeDatabase(QStringLiteral("otherCopy"));
          })
    {
        // Blocks until the thread signals m_locked. Without it the test could save before the lock
        // was taken and never have to wait.
        m_locked.acquire();
    }
    // Destroying a std::thread that is still joinable ends the whole process, so a test that
    // returns early on a failed check must still pass through LetGo.
    ~OtherCopy() { LetGo(); }
    void LetGo()
    {
        // After the first call the thread is no longer joinable, so further calls do nothing. This
        // lets a timer, the test body and the destructor all call it.
        if (!m_thread.joinable())
            return;
        m_release.release();
        m_thread.join();
    }

private:
    // Declared before m_thread because members are built in this order and the thread uses both
    // semaphores as soon as it starts.
    QSemaphore m_locked, m_release;
    std::thread m_thread;
};

} // namespace

// QtTest calls the private slots itself: initTestCase once, then init and cleanup around each test
// function and around each data row of paymentDateRule. No test sees payments left by another.
class TestPayments : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void paymentWindowKeepsWhatCameWithIt();
    void paymentDateRule_data();
    void paymentDateRule();
    void depositByKeyboard();
    void depositRowRefusedInPlace();
    void depositAboveWhatIsOwedIsAsked();
    void depositNotSavedLeavesNothing();
    void paymentWaitsForAnotherCopyWithCancel();
    void depositWaitsForAnotherCopy();
    void historyAndStatementShowHowPaid();
    void paymentsReceivedTotals();

private:
    std::unique_ptr<TestInstall> m_install;
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<InstantClock> m_clock;
};

void TestPayments::initTestCase()
{
    // Runs before the first init(), so the name is already set when an installation or a window is
    // made.
    QApplication::setApplicationName(AppIdentity::AppTitle());
}

void TestPayments::init()
{
    m_install = std::make_unique<TestInstall>();
    m_messages = std::make_unique<ScriptedMessages>();
    m_clock = std::make_unique<InstantClock>();
}

void TestPayments::cleanup()
{
    // Open report windows go first, while the installation they were made from still exists.
    Reports::ReleaseAll();
    // Objects handed to deleteLater wait for an event loop that may not run again before the next
    // test. Delivering those events here destroys them before the clock, messages and installation
    // go, in the reverse of the order init() made them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_clock.reset();
    m_messages.reset();
    m_install.reset();
}

void TestPayments::paymentWindowKeepsWhatCameWithIt()
{
    AddAccount(*m_install, QStringLiteral("C-1"), QStringLiteral("Ada Moss"), 100, 300);
    Opened window(TaskWindows::CreateAddPayment());
    QVERIFY(window.window);
    auto *date = Child<QDateEdit>(window, QStringLiteral("datReceived"));
    auto *method = Child<QComboBox>(window, QStringLiteral("cboMethod"));
    // From here to the length checks the untouched window is tested: its starting date and method,
    // the methods in their listed order, and the limits on reference and memo.
    QCOMPARE(date->date(), Today);
    QStringList methods;
    for (int i = 0; i < method->count(); ++i)
        methods << method->itemText(i);
    QCOMPARE(methods, (QStringList{"Check", "Cash", "Card", "Bank Transfer", "Other"}));
    QCOMPARE(method->currentText(), QStringLiteral("Check"));
    QCOMPARE(Child<QLineEdit>(window, QStringLiteral("txtReference"))->maxLength(), 30);
    QCOMPARE(Child<QLineEdit>(window, QStringLiteral("txtMemo"))->maxLength(), 100);

    // The corrected 55.00 typed on the 15th for a cheque that came on the 2nd.
    ClickRow(Child<KeyedList>(window, QStringLiteral("lvLawns")), QStringLiteral("C-1"));
    // The 55 comes off both amounts: 100 - 55 = 45 past due and 300 - 55 = 245 balance, as checked
    // after the save.
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox")), QStringLiteral("55.00"));
    date->setDate(QDate(2026, 6, 2));
    method->setCurrentText(QStringLiteral("Bank Transfer"));
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtReference")), QStringLiteral("TRF 88120"));
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtMemo")), QStringLiteral("May and June"));
    // Yes to the question shown with the save keeps the window open for another payment, which the
    // last checks of this test rely on.
    m_messages->Answer(MsgAnswer::Yes);
    Click(window, QStringLiteral("cmdSave"));
    QCOMPARE(m_messages->Last().title, QStringLiteral("Record Saved Successfully"));

    RecordSet history = m_install->Store().ListPayments(QStringLiteral("C-1"));
    QCOMPARE(history.RowCount(), 1);
    // The day of entry and the day of receipt are kept apart: PaymentDate stays at 15 June
    // although the date box was set to 2 June.
    QCOMPARE(history.Field(QStringLiteral("PaymentDate")).toDate(), Today);
    QCOMPARE(history.Field(QStringLiteral("ReceivedDate")).toDate(), QDate(2026, 6, 2));
    QCOMPARE(history.Text(QStringLiteral("Method")), QStringLiteral("Bank Transfer"));
    QCOMPARE(history.Text(QStringLiteral("Reference")), QStringLiteral("TRF 88120"));
    QCOMPARE(history.Text(QStringLiteral("Memo")), QStringLiteral("May and June"));
    // The payment rule as ever.
    QCOMPARE(AmountsOf(m_install->Store(), QStringLiteral("C-1")), std::make_pair(45.0, 245.0));
    // Another payment starts from today and a cheque again.
    QCOMPARE(date->date(), Today);
    // Bank Transfer was chosen for the first payment, so this shows that the method was put back
    // and not merely left alone.
    QCOMPARE(method->currentText(), QStringLiteral("Check"));
    QVERIFY(Child<QLineEdit>(window, QStringLiteral("txtReference"))->text().isEmpty());
}

void TestPayments::paymentDateRule_data()
{
    // Both ends of the allowed range are included. 1 May and 15 June are stored, while the days
    // just outside, 30 April and 16 June, are refused.
    QTest::addColumn<QDate>("received");
    QTest::addColumn<bool>("stored");
    QTest::newRow("today") << Today << true;
    QTest::newRow("the day of the first invoice") << FirstInvoice << true;
    QTest::newRow("tomorrow") << Today.addDays(1) << false;
    QTest::newRow("before the first invoice") << FirstInvoice.addDays(-1) << false;
}

void TestPayments::paymentDateRule()
{
    QFETCH(QDate, received);
    QFETCH(bool, stored);
    AddAccount(*m_install, QStringLiteral("C-1"), QStringLiteral("Ada Moss"), 100, 300);
    Opened window(TaskWindows::CreateAddPayment());
    QVERIFY(QTest::qWaitForWindowActive(window));
    ClickRow(Child<KeyedList>(window, QStringLiteral("lvLawns")), QStringLiteral("C-1"));
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox")), QStringLiteral("40"));
    Child<QDateEdit>(window, QStringLiteral("datReceived"))->setDate(received);
    // Answers the question that comes with a successful save. A refused date shows a single
    // message too, so the count below is 1 on both paths.
    m_messages->Answer(MsgAnswer::No);
    Click(window, QStringLiteral("cmdSave"));
    QCOMPARE(m_messages->Count(), 1);
    if (stored) {
        QCOMPARE(m_messages->Last().title, QStringLiteral("Record Saved Successfully"));
        QCOMPARE(PaymentCount(*m_install), 1);
        return;
    }
    CheckMessage(m_messages->Last(), QStringLiteral("Incorrect data in the Date Received box! "), MsgIcon::Critical);
    // A refusal leaves the focus in the box to correct and changes neither the payments nor the
    // amounts.
    QCOMPARE(FocusName(), QStringLiteral("datReceived"));
    QCOMPARE(PaymentCount(*m_install), 0);
    QCOMPARE(AmountsOf(m_install->Store(), QStringLiteral("C-1")), std::make_pair(100.0, 300.0));
}

void TestPayments::depositByKeyboard()
{
    AddAccount(*m_install, QStringLiteral("C-1"), QStringLiteral("Ada Moss"), 100, 300);
    AddAccount(*m_install, QStringLiteral("C-2"), QStringLiteral("Tomas Reyes"), 50, 50);
    AddAccount(*m_install, QStringLiteral("C-3"), QStringLiteral("Lena Ortiz"), 0, 200);
    Opened window(TaskWindows::CreateDeposit());
    QVERIFY(QTest::qWaitForWindowActive(window));
    // Retries for a while, since the focus may settle only after the window has become active.
    QTRY_COMPARE(FocusName(), QStringLiteral("datDeposit"));
    Enter();
    QCOMPARE(FocusName(), QStringLiteral("txtAccount0"));
    // By identifier, by name as typed, and a third that takes a new row past the twelfth.
    TypeRow(QStringLiteral("C-1"), QStringLiteral("40"), QString(), QStringLiteral("1043"));
    QCOMPARE(FocusName(), QStringLiteral("txtAccount1"));
    QCOMPARE(Child<QLabel>(window, QStringLiteral("lblCustomer0"))->text(), QStringLiteral("Ada Moss"));
    // The name is stored as "Tomas Reyes", so the lower-case typing also shows that case does not
    // matter.
    TypeRow(QStringLiteral("tomas reyes"), QStringLiteral("50.00"), QStringLiteral("Cash"), QString());
    TypeRow(QStringLiteral("C-3"), QStringLiteral("25"), QStringLiteral("Card"), QStringLiteral("4411"));
    // The totals follow the typing, before anything is saved: 40 + 50 + 25 = 115, with a count and
    // sum for each method used.
    QCOMPARE(Child<QLabel>(window, QStringLiteral("lblTotals"))->text(),
             QStringLiteral("3 payments, 115.00 (Check 1: 40.00; Cash 1: 50.00; Card 1: 25.00)"));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(Child<QLabel>(window, QStringLiteral("lblNote%1").arg(i))->text(), QString());

    // No other deposit; the slip is wanted.
    m_messages->Answer({MsgAnswer::No, MsgAnswer::Yes});
    Click(window, QStringLiteral("cmdSave"));
    // The first text is read and not the last, because the question about the slip comes after it.
    QCOMPARE(m_messages->Texts().first(), QStringLiteral("Deposit Saved! \n\nDo you want to record another Deposit? "));
    // Past due stops at zero while the balance takes the full amount. C-1 goes from 100 and 300 to
    // 60 and 260, C-2 from 50 and 50 to nothing, and C-3, with nothing past due, only from 200 to
    // 175.
    QCOMPARE(AmountsOf(m_install->Store(), QStringLiteral("C-1")), std::make_pair(60.0, 260.0));
    QCOMPARE(AmountsOf(m_install->Store(), QStringLiteral("C-2")), std::make_pair(0.0, 0.0));
    QCOMPARE(AmountsOf(m_install->Store(), QStringLiteral("C-3")), std::make_pair(0.0, 175.0));
    const QString file = m_install->Path(QStringLiteral("lawn/turfwise.twd"));
    // The two spaces after "Cash" are an empty reference. It must be stored as empty text: in
    // SQLite a null would make that row's whole string null, and group_concat would skip it. The
    // closing 1 shows that the three rows share one deposit.
    QCOMPARE(SqlValue(file, QStringLiteral("SELECT group_concat(LawnID || ' ' || Method || ' ' || Reference || ' ' || "
                                           "ReceivedDate || ' ' || DepositID, '|') FROM twPayments")).toString(),
             QStringLiteral("C-1 Check 1043 2026-06-15 1|C-2 Cash  2026-06-15 1|C-3 Card 4411 2026-06-15 1"));

    // The slip: the deposit's rows and its totals by method.
    QWidget *slip = Reports::ReportWindowOf(ReportId::DepositSlip);
    QVERIFY(slip);
    // The window above proves that the slip was opened by the Yes. Its content is checked on a
    // report built again from the deposit's number, "1".
    const auto document = Reports::BuildReport(ReportId::DepositSlip, QStringLiteral("1"));
    QVERIFY(document);
    const QString all = document->AllLines().join(QLatin1Char('\n'));
    for (const char *expected : {"Deposit 1", "Ada Moss", "1043", "Total of the deposit", "115.00"})
        QVERIFY2(all.contains(QLatin1String(expected)), qPrintable(all));
}

void TestPayments::depositRowRefusedInPlace()
{
    AddAccount(*m_install, QStringLiteral("C-1"), QStringLiteral("Ada Moss"), 100, 300);
    Opened window(TaskWindows::CreateDeposit());
    QVERIFY(QTest::qWaitForWindowActive(window));
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtAccount0")), QStringLiteral("C-1"));
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtAmount0")), QStringLiteral("40"));
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtAccount1")), QStringLiteral("C-9"));
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtAmount1")), QStringLiteral("25"));
    // Putting the focus in the account box and then moving it on makes the box be left, as by a
    // person tabbing through, before the note is read.
    Child<QLineEdit>(window, QStringLiteral("txtAccount1"))->setFocus();
    Child<QLineEdit>(window, QStringLiteral("txtAmount1"))->setFocus();
    QCOMPARE(Child<QLabel>(window, QStringLiteral("lblNote1"))->text(), QStringLiteral("No account C-9"));

    Click(window, QStringLiteral("cmdSave"));
    // Messages count rows from 1 while box names count from 0, so row 2 is txtAccount1. C-1 in the
    // first row is valid, yet it is not stored either.
    CheckMessage(m_messages->Last(), QStringLiteral("Incorrect data in row 2 of the deposit: No account C-9! "),
                 MsgIcon::Critical);
    QCOMPARE(FocusName(), QStringLiteral("txtAccount1"));
    QCOMPARE(PaymentCount(*m_install), 0);

    // A deposit date after today is refused at its box.
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtAccount1")), QStringLiteral("C-1"));
    // Row 2 now holds a known account, so the date, 16 June, is the only thing left to refuse.
    Child<QDateEdit>(window, QStringLiteral("datDeposit"))->setDate(Today.addDays(1));
    Click(window, QStringLiteral("cmdSave"));
    CheckMessage(m_messages->Last(), QStringLiteral("Incorrect data in the Deposit Date box! "), MsgIcon::Critical);
    QCOMPARE(FocusName(), QStringLiteral("datDeposit"));
    // Before the account's first invoice: the row says why.
    Child<QDateEdit>(window, QStringLiteral("datDeposit"))->setDate(FirstInvoice.addDays(-1));
    Click(window, QStringLiteral("cmdSave"));
    // 30 April is before the invoice of 1 May. Both rows are for C-1, and the first of them is the
    // one named. Only the start of the text is compared.
    QVERIFY2(m_messages->Last().text.startsWith(QStringLiteral("Incorrect data in row 1 of the deposit: The date received is before")),
             qPrintable(m_messages->Last().text));
    QCOMPARE(PaymentCount(*m_install), 0);
}

void TestPayments::depositAboveWhatIsOwedIsAsked()
{
    AddAccount(*m_install, QStringLiteral("C-1"), QStringLiteral("Ada Moss"), 60, 60);
    Opened window(TaskWindows::CreateDeposit());
    QVERIFY(QTest::qWaitForWindowActive(window));
    // Two cheques from one account: the second is more than the first leaves owing.
    for (int row : {0, 1}) {
        // The account owes 60. The first 40 leaves 20, so the second 40 is 20 too much, although
        // each cheque alone would fit. The question therefore has to count the earlier rows of the
        // same deposit.
        TypeInto(Child<QLineEdit>(window, QStringLiteral("txtAccount%1").arg(row)), QStringLiteral("C-1"));
        TypeInto(Child<QLineEdit>(window, QStringLiteral("txtAmount%1").arg(row)), QStringLiteral("40"));
    }
    m_messages->Answer(MsgAnswer::No);
    Click(window, QStringLiteral("cmdSave"));
    CheckMessage(m_messages->Last(), QStringLiteral("C-1 owes 20.00. Record a payment of 40.00? "), MsgIcon::Question,
                 MsgButtons::YesNo, QString(), MsgAnswer::No);
    // No sends the user back to the amount in question and stores neither row, not even the first,
    // which was in order.
    QCOMPARE(FocusName(), QStringLiteral("txtAmount1"));
    QCOMPARE(PaymentCount(*m_install), 0);

    // Yes accepts the payment above what is owed. The two that follow decline the questions asked
    // after a saved deposit, another deposit and the slip.
    m_messages->Answer({MsgAnswer::Yes, MsgAnswer::No, MsgAnswer::No});
    Click(window, QStringLiteral("cmdSave"));
    QCOMPARE(PaymentCount(*m_install), 2);
    // 60 - 80 leaves a balance of -20, a credit, while past due stops at 0.
    QCOMPARE(AmountsOf(m_install->Store(), QStringLiteral("C-1")), std::make_pair(0.0, -20.0));
}

void TestPayments::depositNotSavedLeavesNothing()
{
    AddAccount(*m_install, QStringLiteral("C-1"), QStringLiteral("Ada Moss"), 100, 300);
    AddAccount(*m_install, QStringLiteral("C-2"), QStringLiteral("Tomas Reyes"), 50, 50);
    // The file fails on the second payment of the deposit, after the first went in.
    QVERIFY(ExecSql(m_install->Path(QStringLiteral("lawn/turfwise.twd")),
                    QStringLiteral("CREATE TRIGGER failing BEFORE INSERT ON twPayments WHEN NEW.LawnID = 'C-2' "
                                   "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END")));
    Opened window(TaskWindows::CreateDeposit());
    QVERIFY(QTest::qWaitForWindowActive(window));
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtAccount0")), QStringLiteral("C-1"));
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtAmount0")), QStringLiteral("40"));
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtAccount1")), QStringLiteral("C-2"));
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtAmount1")), QStringLiteral("50"));
    Click(window, QStringLiteral("cmdSave"));
    CheckMessage(m_messages->Last(), QStringLiteral("Record was NOT Saved! "), MsgIcon::Critical);
    QVERIFY(m_messages->Last().detail.contains(QStringLiteral("disk I/O error")));
    // RAISE(ABORT) undoes only the statement that failed, so the first payment disappears only if
    // the whole deposit is rolled back as one transaction.
    QCOMPARE(PaymentCount(*m_install), 0);
    QCOMPARE(AmountsOf(m_install->Store(), QStringLiteral("C-1")), std::make_pair(100.0, 300.0));
    // What was typed stays for another try.
    QCOMPARE(Child<QLineEdit>(window, QStringLiteral("txtAmount1"))->text(), QStringLiteral("50"));
}

// Another copy of the program holds the file: the payment's save shows the wait with
// Cancel while the window goes on drawing; Cancel stores nothing and says why, what was
// typed stays, and once the other is done the same save goes through.
void TestPayments::paymentWaitsForAnotherCopyWithCancel()
{
    AddAccount(*m_install, QStringLiteral("C-1"), QStringLiteral("Ada Moss"), 100, 300);
    Opened window(TaskWindows::CreateAddPayment());
    QVERIFY(window.window);
    ClickRow(Child<KeyedList>(window, QStringLiteral("lvLawns")), QStringLiteral("C-1"));
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox")), QStringLiteral("55.00"));

    // Taken only after the window is open and filled in, so that the save is the first step to
    // meet the lock.
    OtherCopy other(m_install->Path(QStringLiteral("lawn/turfwise.twd")));
    QString shown;
    int ticks = 0;
    QTimer ticker;
    // The ticks advance only while events are being processed, so they measure whether the window
    // stays alive during the save.
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    QTimer cancel;
    // Click does not return until the save has ended, so Cancel has to be pressed by a timer
    // running inside that wait. The box is looked for by object name among the top-level windows.
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *wait = qobject_cast<QProgressDialog *>(w); wait && wait->objectName() == QLatin1String("storeWait")) {
                shown = wait->labelText();
                // Holding Cancel back until more than 20 ticks of 20 ms, over 400 ms, guarantees
                // that the wait lasted long enough for the check on ticks below.
                if (ticks > 20)
                    wait->cancel();
            }
    });
    cancel.start(50);
    Click(window, QStringLiteral("cmdSave"));
    cancel.stop();
    ticker.stop();
    // The text names the account whose payment is being saved. It would be empty if the wait box
    // had never appeared.
    QCOMPARE(shown, QStringLiteral("Waiting for another computer that is changing C-1..."));
    QVERIFY(ticks > 20);   // the window's own timers ran while the save waited
    CheckMessage(m_messages->Last(), QStringLiteral("Record was NOT Saved! \n\nAnother computer is changing the same record. "
                                                     "What you entered is still here; save again in a moment."),
                 MsgIcon::Critical);
    QCOMPARE(Child<QLineEdit>(window, QStringLiteral("txtBox"))->text(), QStringLiteral("55.00"));
    // The lock is given back before the count and the second save, which must now go through with
    // the same typed amount.
    other.LetGo();
    QCOMPARE(PaymentCount(*m_install), 0);

    m_messages->Answer(MsgAnswer::No);
    Click(window, QStringLiteral("cmdSave"));
    QCOMPARE(m_messages->Last().title, QStringLiteral("Record Saved Successfully"));
    QCOMPARE(PaymentCount(*m_install), 1);
    QCOMPARE(AmountsOf(m_install->Store(), QStringLiteral("C-1")), std::make_pair(45.0, 245.0));
}

// A deposit (a write with a progress bar) kept waiting by another copy: the wait box shows
// between its tries, the window goes on drawing, and once the other is done the deposit is
// stored whole.
void TestPayments::depositWaitsForAnotherCopy()
{
    AddAccount(*m_install, QStringLiteral("C-1"), QStringLiteral("Ada Moss"), 100, 300);
    AddAccount(*m_install, QStringLiteral("C-2"), QStringLiteral("Tomas Reyes"), 50, 50);
    Opened window(TaskWindows::CreateDeposit());
    QVERIFY(QTest::qWaitForWindowActive(window));
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtAccount0")), QStringLiteral("C-1"));
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtAmount0")), QStringLiteral("40"));
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtAccount1")), QStringLiteral("C-2"));
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtAmount1")), QStringLiteral("50"));

    OtherCopy other(m_install->Path(QStringLiteral("lawn/turfwise.twd")));
    QString shown;
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    QTimer letGo;
    // When the wait box is first seen its text is kept and the ticks start again from zero, so the
    // lock is held for more than 20 further ticks with the box already shown.
    QObject::connect(&letGo, &QTimer::timeout, [&] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *wait = qobject_cast<QProgressDialog *>(w); wait && wait->objectName() == QLatin1String("storeWait")
                                                                 && wait->isVisible() && shown.isEmpty()) {
                shown = wait->labelText();
                ticks = 0;
            }
        if (!shown.isEmpty() && ticks > 20) {
            // Stopped before letting go so that this timer does not fire again for the rest of the
            // save.
            letGo.stop();
            other.LetGo();
        }
    });
    letGo.start(50);
    m_messages->Answer(MsgAnswer::No);
    Click(window, QStringLiteral("cmdSave"));
    letGo.stop();
    ticker.stop();
    // Does nothing if the timer has already let go. Otherwise it frees the file before the checks
    // read it.
    other.LetGo();
    // With two accounts in the deposit the text speaks of "these records", where a single payment
    // names its account.
    QCOMPARE(shown, QStringLiteral("Waiting for another computer that is changing these records..."));
    QCOMPARE(PaymentCount(*m_install), 2);
    QCOMPARE(AmountsOf(m_install->Store(), QStringLiteral("C-1")), std::make_pair(60.0, 260.0));
    QCOMPARE(AmountsOf(m_install->Store(), QStringLiteral("C-2")), std::make_pair(0.0, 0.0));
}

void TestPayments::historyAndStatementShowHowPaid()
{
    AddAccount(*m_install, QStringLiteral("C-1"), QStringLiteral("Ada Moss"), 100, 300);
    RecordStore &store = m_install->Store();
    // Today is the day of entry. The braces hold the date received, method, reference and an empty
    // memo.
    QVERIFY(store.AddPayment(QStringLiteral("C-1"), 55, Today,
                             {QDate(2026, 6, 2), QStringLiteral("Check"), QStringLiteral("1043"), QString()}));
    // A payment from before methods were kept.
    QVERIFY(store.AddPayment(QStringLiteral("C-1"), 5, QDate(2026, 6, 10)));

    auto *window = qobject_cast<frmAccountHistory *>(TaskWindows::CreateAccountHistory());
    Opened opened(window);
    // The check comes after Opened, which accepts null, so a failed creation or cast is reported
    // here before the window is used.
    QVERIFY(window);
    ClickRow(Child<KeyedList>(window, QStringLiteral("lvLawns")), QStringLiteral("C-1"));
    auto *history = Child<KeyedList>(window, QStringLiteral("lvHistory"));
    QStringList lines;
    for (int i = 0; i < history->topLevelItemCount(); ++i)
        lines << CellsOf(history, history->topLevelItem(i)).mid(0, 3).join(QLatin1Char('|'));
    // The first three cells are compared. The row carries the date received, 6/2, and not the day
    // of entry, 6/15.
    QVERIFY2(lines.contains(QStringLiteral("6/2/2026|Payment 1|Payment received: Check 1043")), qPrintable(lines.join('\n')));
    // Without details the row falls back on the date given as the payment's own and shows neither
    // method nor reference.
    QVERIFY2(lines.contains(QStringLiteral("6/10/2026|Payment 2|Payment received")), qPrintable(lines.join('\n')));

    // Voiding names the cheque.
    for (int i = 0; i < history->topLevelItemCount(); ++i) {
        // The payment is found by its caption in the second column and then clicked by its key, so
        // the test does not depend on where the row stands.
        if (history->topLevelItem(i)->text(1) == QLatin1String("Payment 1"))
            ClickRow(history, history->KeyOf(history->topLevelItem(i)));
    }
    // No leaves the payment in force, which the statement built below needs in order to show it.
    m_messages->Answer(MsgAnswer::No);
    Click(window, QStringLiteral("cmdVoid"));
    QVERIFY2(m_messages->Last().text.startsWith(QStringLiteral("Void Payment 1 (Check 1043) of $55.00 received 6/2/2026?")),
             qPrintable(m_messages->Last().text));

    const auto statement = Reports::BuildReport(ReportId::Statement, QStringLiteral("C-1"));
    QVERIFY(statement);
    QVERIFY2(statement->AllLines().join('\n').contains(QStringLiteral("Payment received: Check 1043")),
             qPrintable(statement->AllLines().join('\n')));
}

void TestPayments::paymentsReceivedTotals()
{
    AddAccount(*m_install, QStringLiteral("C-1"), QStringLiteral("Ada Moss"), 500, 500);
    AddAccount(*m_install, QStringLiteral("C-2"), QStringLiteral("Tomas Reyes"), 500, 500);
    RecordStore &store = m_install->Store();
    // Every payment is entered on 15 June and only the day of receipt differs, so the report can
    // find the right ones only by the date received. The reference is made from that day: 2 gives
    // "R2".
    const auto pay = [&](const char *id, double amount, int day, const char *method) {
        QVERIFY_STORED(store.AddPayment(QLatin1String(id), amount, Today,
                                  {QDate(2026, 6, day), QLatin1String(method), QStringLiteral("R%1").arg(day), QString()}));
    };
    pay("C-1", 40, 2, "Check");
    pay("C-2", 10.5, 2, "Cash");
    pay("C-1", 20, 3, "Check");
    pay("C-2", 7.25, 3, "Card");
    pay("C-1", 99, 1, "Check");    // before the range
    pay("C-2", 30, 3, "Other");    // voided below
    RecordSet c2 = store.ListPayments(QStringLiteral("C-2"));
    // Steps to the third of C-2's payments, the 30.00 entered last. Voiding another one would
    // upset the totals below.
    c2.MoveFirst();
    c2.MoveNext();
    c2.MoveNext();
    QVERIFY(store.VoidPayment(c2.Field(QStringLiteral("PaymentID")).toLongLong(), Today));

    // The range includes both its ends, so payments received on 2 and 3 June are in it.
    const auto document = Reports::BuildReport(ReportId::PaymentsReceived, QStringLiteral("2026-06-02..2026-06-03"));
    QVERIFY(document);
    const QStringList lines = document->AllLines();
    const QString all = lines.join(QLatin1Char('\n'));
    QVERIFY2(all.contains(QStringLiteral("From 6/2/2026 to 6/3/2026")), qPrintable(all));
    // Each day's count and total, then the range's, with the totals by method.
    QCOMPARE(lines.filter(QStringLiteral("Total for the day")).size(), 2);
    // 2 June is 40 + 10.50 = 50.50 and 3 June is 20 + 7.25 = 27.25. Together they make 77.75, and
    // the cheques alone 40 + 20 = 60.00.
    QVERIFY2(all.contains(QStringLiteral("50.50")) && all.contains(QStringLiteral("27.25")), qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("Total received")) && all.contains(QStringLiteral("77.75")), qPrintable(all));
    QVERIFY2(all.contains(QStringLiteral("60.00")), qPrintable(all));    // by cheque, both days
    // The 99.00 was received on 1 June, before the range, and the 30.00 was voided, so neither may
    // be listed or counted.
    QVERIFY2(!all.contains(QStringLiteral("99.00")) && !all.contains(QStringLiteral("30.00")), qPrintable(all));

    // The CSV has a row per payment under the printed captions.
    QTemporaryDir out;
    const QString csv = QDir(out.path()).filePath(QStringLiteral("received.csv"));
    QString error;
    int rows = 0;
    QVERIFY2(Reports::ExportCsv(ReportId::PaymentsReceived, QStringLiteral("2026-06-02..2026-06-03"), csv, &error, &rows),
             qPrintable(error));
    // One row for each of 40, 10.50, 20 and 7.25. Totals and the header are not counted.
    QCOMPARE(rows, 4);
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // trimmed() drops the line ending, so the comparison does not depend on which one the export
    // writes.
    const QString header = QString::fromUtf8(file.readLine()).trimmed();
    QCOMPARE(header, QStringLiteral("Date Received,Account,Customer,Method,Reference,Amount"));
}

// The .moc include that follows is needed because a class with Q_OBJECT is declared in this .cpp.
// Without it the class's generated code would be missing at link time.
TURFWISE_TEST_MAIN(TestPayments)
#include "tst_payments.moc"
