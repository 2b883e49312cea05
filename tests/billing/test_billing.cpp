/*
 * Drives the add-invoice, add-payment and delete-invoice windows through simulated mouse and key
 * input, then checks the widgets, the recorded message boxes and the rows read back from the
 * store. One data-driven test calls the payment arithmetic directly, with no window. A window test
 * sets up a TestInstall, a ScriptedMessages and an InstantClock, seeds accounts or invoices, opens
 * the window through Opened and works it with ClickRow, TypeInto and Click. Seeding comes before
 * opening, because the lists are expected to be filled by the time Opened is constructed, and the
 * answer to a question is set before the click that raises it. The report windows are shared
 * between tests, so cleanup releases them after each one.
 */
#include <QtTest>

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextEdit>

#include "app/conventions/KeyedList.h"
#include "app/conventions/modGlobal.h"
#include "format/Format.h"
#include "forms/billing/PaymentRule.h"
#include "forms/billing/frmAddInvoice.h"
#include "forms/billing/frmAddPayment.h"
#include "forms/billing/frmDeleteInvoice.h"
#include "reports/ReportWindow.h"
#include "reports/Reports.h"
#include "store/RecordStore.h"
#include "support/TestInstall.h"

namespace {

// The current date the windows are expected to show. Tests compare against it without calling
// SetNow, so it has to agree with the day InstantClock starts on; changing one without the other
// breaks the date checks.
const QDate Today(2026, 6, 15);

// Seed data for one customer row. Moss and Reyes fill it by position, so a member added or moved
// here changes what their initializer lists mean.
struct Account {
    QString id;
    QString company;
    QString address;
    QString city;
    QString state;
    QString zip;
    double fee = 0;
    double pastDue = 0;
    double balance = 0;
};

// Writes amounts straight into the file, so that an account can start from any past-due
// amount and balance without a payment in its history.
void SetAmounts(const QString &file, const QString &lawnId, double pastDue, double balance)
{
    // A connection name of its own keeps this short-lived connection apart from the default one
    // and from any other open on the same file.
    const QString name = QStringLiteral("billing-test-seed");
    {
        // The inner block ends the life of db and query before removeDatabase runs. Qt warns that
        // a connection is still in use, and breaks its queries, if it is removed while such
        // objects exist.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery query(db);
        query.prepare(QStringLiteral("UPDATE tblMain SET PastDueAmount = ?, AcctBalance = ? WHERE LawnID = ?"));
        query.addBindValue(pastDue);
        query.addBindValue(balance);
        query.addBindValue(lawnId);
        QVERIFY(query.exec());
        // An UPDATE that matches no row still succeeds in SQL, so the row count is what catches a
        // mistyped or not yet added LawnID.
        QCOMPARE(query.numRowsAffected(), 1);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Runs one statement on the install's database file from outside the store, on a separate
// connection that is scoped and removed in the same way as in SetAmounts. On failure the statement
// itself becomes the failure text.
void ExecSql(const QString &file, const QString &sql)
{
    const QString name = QStringLiteral("billing-test-sql");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY2(query.exec(sql), qPrintable(sql));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Adds the customer through the store, then overwrites the past-due amount and balance with
// SetAmounts, which needs the row to exist already. A QVERIFY that fails in here returns from this
// helper and marks the test as failed, but the calling test function runs on.
void AddAccount(TestInstall &install, const Account &account)
{
    AccountFields fields;
    fields.fill(QString());
    // The contact name is cut from the company name: "Ada Moss" gives FName "Ada" and LName
    // "Moss". QStringList::value returns an empty string when a part is missing, so a one-word
    // company does not go out of range.
    const QStringList names = account.company.split(QLatin1Char(' '));
    fields[Acct::LawnID] = account.id;
    fields[Acct::FName] = names.value(0);
    fields[Acct::LName] = names.value(1);
    fields[Acct::Company] = account.company;
    fields[Acct::Address] = account.address;
    fields[Acct::City] = account.city;
    fields[Acct::State] = account.state;
    fields[Acct::Zip] = account.zip;
    fields[Acct::Phone1] = QStringLiteral("555-0100");
    // Sets the whole run of service fields from Mow to Other to NO, and the line after the loop
    // turns Mow back to YES. The order matters, since the loop includes Mow, and it relies on the
    // Acct values between the two being consecutive.
    for (int i = Acct::Mow; i <= Acct::Other; ++i)
        fields[i] = QStringLiteral("NO");
    fields[Acct::Mow] = QStringLiteral("YES");
    fields[Acct::LawnName] = account.company;
    fields[Acct::Schedule] = QStringLiteral("Weekly");
    fields[Acct::AssignedTo] = QStringLiteral("Dale Hurst");
    fields[Acct::StartTime] = QStringLiteral("8:00 AM");
    QVERIFY(install.Store().AddCustomer(fields, account.fee, QDate(2026, 4, 1)));
    // SetAmounts comes last so that the account ends up with exactly the amounts in the Account
    // record, whatever AddCustomer stored for them.
    SetAmounts(install.Path(QStringLiteral("lawn/turfwise.twd")), account.id, account.pastDue, account.balance);
}

// Stores a business profile and sets the global business name to match. Tests that check lblHeader
// call this before opening the window and expect "Greenline Lawns" there.
void AddProfile(TestInstall &install)
{
    ProfileAddFields fields;
    fields.fill(QString());
    fields[0] = QStringLiteral("Hurst");
    fields[1] = QStringLiteral("Dale");
    fields[2] = QStringLiteral("Greenline Lawns");
    fields[3] = QStringLiteral("12 Mill Road");
    fields[4] = QStringLiteral("Baton Rouge");
    fields[5] = QStringLiteral("LA");
    fields[6] = QStringLiteral("70801");
    fields[7] = QStringLiteral("Dale Hurst");
    fields[8] = QStringLiteral("TWF-1");
    fields[9] = QStringLiteral("225-555-0199");
    QVERIFY(install.Store().AddBusinessProfile(fields, 30));
    // The global is set by hand next to the stored profile, and both take the name from fields[2],
    // so the two cannot drift apart.
    modGlobal::BusinessName = fields[2];
}

// An invoice stored straight through the store, for the windows that list invoices.
void AddStoredInvoice(TestInstall &install, const QString &id, const QString &lawnId, double charge,
                      double pastDue, double total, const QDate &date)
{
    // The customer name and address below are those of Ada Moss whatever lawnId is passed.
    // invoiceIdentifiers stores such an invoice for C-2, which does no harm there because it
    // compares identifiers alone.
    InvoiceFields fields;
    fields.fill(QString());
    fields[Inv::InvoiceID] = id;
    fields[Inv::Company] = QStringLiteral("Ada Moss");
    fields[Inv::Address] = QStringLiteral("4 Elm Street");
    fields[Inv::City] = QStringLiteral("Denham Springs");
    fields[Inv::State] = QStringLiteral("LA");
    fields[Inv::Zip] = QStringLiteral("70726");
    fields[Inv::LawnID] = lawnId;
    // The braces set the whole array to zero before the three amounts are filled in. The total is
    // taken as given and is not worked out from charge and pastDue.
    InvoiceAmounts amounts{};
    amounts[Inv::CurrentCharge] = charge;
    amounts[Inv::PastDueAmount] = pastDue;
    amounts[Inv::InvoiceAmount] = total;
    QVERIFY(install.Store().AddInvoice(fields, amounts, date));
}

// The state and zip are in lower case, which lets the tests tell shown from saved: the lists show
// "la" and "ab1 2cd" as stored, while a saved invoice must hold "LA" and "AB1 2CD". The fee of
// 1234.5 is large enough to need a group separator, "1,234.50".
const Account Moss{QStringLiteral("C-1"), QStringLiteral("Ada Moss"), QStringLiteral("4 Elm Street"),
                   QStringLiteral("Denham Springs"), QStringLiteral("la"), QStringLiteral("ab1 2cd"), 1234.5, 20, 100};
// Starts with nothing past due and a zero balance, so an amount found on this account later comes
// from the test itself. In several tests it is also the second account, there to show that it
// stays untouched.
const Account Reyes{QStringLiteral("C-2"), QStringLiteral("Tomas Reyes"), QStringLiteral("77 Bayou Drive"),
                    QStringLiteral("Zachary"), QStringLiteral("LA"), QStringLiteral("70791"), 45, 0, 0};

template <typename T>
T *Child(QWidget *window, const QString &name)
{
    // Looks the widget up by its object name and C++ type together, so a widget of the right name
    // but another class is not found either. Many callers use the result at once without a null
    // check; the warning then tells which name was missing.
    T *child = window->findChild<T *>(name);
    if (!child)
        qWarning("no child %s", qPrintable(name));
    return child;
}

// Reads the column captions from left to right, so comparing the result fixes their number and
// order as well as their text.
QStringList Headers(KeyedList *list)
{
    QStringList headers;
    for (int i = 0; i < list->columnCount(); ++i)
        headers << list->headerItem()->text(i);
    return headers;
}

// Collects the cells of one row as displayed, after formatting. For a row that does not exist the
// loop condition stops at the null item and the list comes back empty, so the caller's comparison
// fails instead of reading through a null pointer.
QStringList RowTexts(KeyedList *list, int row)
{
    QStringList texts;
    const KeyedList::Row item = list->topLevelItem(row);
    for (int i = 0; item && i < list->columnCount(); ++i)
        texts << item->text(i);
    return texts;
}

// Selects a row the way a user does, by a mouse click at its centre, so that the window's own
// click handling runs. The row is found by its key, the customer or invoice identifier, and a key
// that is not in the list is named in the failure.
void ClickRow(KeyedList *list, const QString &key)
{
    const KeyedList::Row item = list->FindKey(key);
    QVERIFY2(item, qPrintable(key));
    // Scrolling comes before the rectangle is taken, because visualItemRect gives viewport
    // coordinates and a row out of view would put the click outside the viewport.
    list->scrollToItem(item);
    const QRect rect = list->visualItemRect(item);
    QVERIFY(rect.isValid());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

// Presses a button by object name. The handler runs inside mouseClick, so the messages it raises
// have already been recorded when this returns.
void Click(QWidget *window, const QString &button)
{
    auto *b = Child<QPushButton>(window, button);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
}

// Replaces the content of a box through key events, so the box's length limit and its edit signals
// apply as they do for a user; setText would pass by the key handling. An empty text leaves the
// box cleared.
void TypeInto(QLineEdit *box, const QString &text)
{
    // Focus goes first, so that anything tied to gaining focus happens before the old text is
    // selected and deleted.
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    if (!text.isEmpty())
        QTest::keyClicks(box, text);
}

// True once a window that closed itself is gone.
bool Gone(const QPointer<QWidget> &window)
{
    // deleteLater takes effect when a DeferredDelete event is delivered, and a test body has no
    // event loop running to do that. Sending those events here by hand makes the answer reliable
    // right after a click.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return window.isNull();
}

// Opens a billing window as the main window would and owns it until the test ends.
template <typename Window>
struct Opened {
    // A QPointer, because the window may delete itself while the test still holds this object. It
    // turns null at that moment, which makes the delete in the destructor a no-op instead of a
    // second deletion.
    QPointer<Window> window;
    // What Load returned. The tests expect false when there is nothing to list; show is called in
    // either case.
    bool loaded = false;
    // Creates the window, loads it and shows it, in that order. Tests declare this after the
    // install, the messages and the clock, so C++ destroys the window first, while the objects it
    // may use still exist.
    Opened()
    {
        window = new Window;
        loaded = window->Load();
        window->show();
    }
    ~Opened() { delete window.data(); }
    // Gives null once the window has deleted itself, so tests stop using the window after a click
    // that closes it and ask a separate QPointer instead.
    Window *operator->() const { return window.data(); }
    // The implicit conversion lets an Opened be passed straight to Child, Click and
    // qWaitForWindowActive.
    operator QWidget *() const { return window.data(); }
};

// Compares a recorded message box in full. The defaults describe a plain box with an Ok button and
// the title "Turfwise"; questions pass the last three arguments too. The text must match to the
// character, and many of the expected texts end in a blank.
void CheckMessage(const Message &message, const QString &text, MsgIcon icon,
                  MsgButtons buttons = MsgButtons::Ok, const QString &title = QStringLiteral("Turfwise"),
                  MsgAnswer defaultButton = MsgAnswer::Ok)
{
    QCOMPARE(message.text, text);
    QCOMPARE(message.icon, icon);
    QCOMPARE(message.buttons, buttons);
    QCOMPARE(message.title, title);
    QCOMPARE(message.defaultButton, defaultButton);
}

// Reads one amount from the row the set stands on, without moving it. When there is no row it
// returns -99999, so a missing account cannot pass for one with a zero amount; several tests
// expect exactly 0.0 and depend on this difference.
double AmountOf(RecordSet rows, const QString &column)
{
    return rows.IsEOF() ? -99999 : rows.Field(column).toDouble();
}

// One invoice as read back from the store, copied out so that a test can look at it without
// keeping a record set.
struct Invoice {
    QString id, lawnId, company, address, city, state, zip, notes;
    double charge = 0, pastDue = 0, total = 0;
    QDate date;
};

// Reads the stored invoices through the store and not from a window, so that the tests see what
// was really saved or deleted. They come in the order ListInvoices gives them, and an empty table
// gives an empty vector.
QVector<Invoice> StoredInvoices(RecordStore &store)
{
    QVector<Invoice> invoices;
    RecordSet rows = store.ListInvoices();
    // MoveFirst puts the set on its first row before IsEOF is asked. MoveNext has to stay in the
    // loop header, since nothing in the body moves the set on.
    for (rows.MoveFirst(); !rows.IsEOF(); rows.MoveNext()) {
        Invoice invoice;
        invoice.id = rows.Text(QStringLiteral("InvoiceID"));
        invoice.lawnId = rows.Text(QStringLiteral("LawnID"));
        invoice.company = rows.Text(QStringLiteral("Company"));
        invoice.address = rows.Text(QStringLiteral("Address"));
        invoice.city = rows.Text(QStringLiteral("City"));
        invoice.state = rows.Text(QStringLiteral("State"));
        invoice.zip = rows.Text(QStringLiteral("Zip"));
        invoice.notes = rows.Text(QStringLiteral("Notes"));
        invoice.charge = rows.Field(QStringLiteral("CurrentCharge")).toDouble();
        invoice.pastDue = rows.Field(QStringLiteral("PastDueAmount")).toDouble();
        invoice.total = rows.Field(QStringLiteral("InvoiceAmount")).toDouble();
        invoice.date = rows.Field(QStringLiteral("InvoiceDate")).toDate();
        invoices << invoice;
    }
    return invoices;
}

// Finds the open invoice statement. The result is null when there is no such window, because
// qobject_cast passes null through, and tests use that to show that no statement was opened.
Reports::ReportWindow *OpenStatement()
{
    return qobject_cast<Reports::ReportWindow *>(Reports::ReportWindowOf(ReportId::Invoice));
}

} // namespace

class TestBilling : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this after every test function and after every data row, also when the test has
    // failed. The other private slots run in the order of declaration, and a slot whose name ends
    // in _data supplies the rows for the one it is named after.
    void cleanup();

    // The payment rule on its own.
    void paymentRule_data();
    void paymentRule();

    // New invoice
    void invoiceWindowShowsAccounts();
    void invoiceWithoutAccountsCloses();
    void invoiceValidation_data();
    void invoiceValidation();
    void invoiceDateRule_data();
    void invoiceDateRule();
    void invoiceSavedWithStatement();
    void invoiceIdentifiers_data();
    void invoiceIdentifiers();
    void invoiceInertWithoutSelection();
    void invoiceEnterOrder();
    void invoiceNotSaved();

    // Payments received
    void paymentWindowShowsAccounts();
    void paymentSaved_data();
    void paymentSaved();
    void paymentInput_data();
    void paymentInput();
    void paymentInertWithoutSelection();
    void paymentAnotherReloadsList();
    void paymentOnUnreadableAccount();
    void paymentCreditCard();

    // Delete invoice
    void deleteWindowShowsInvoices();
    void deleteWithoutSelection();
    void deleteAndClose();
    void deleteLastLeavesEmptyWindow();
    void deleteWithoutInvoicesCloses();

    // The whole round: invoices, payments, a deletion.
    void billingRound();
};

void TestBilling::cleanup()
{
    // Releases the reports first and then delivers the pending deletions, so that a statement
    // opened by one test cannot be found by OpenStatement in the next. The locals of the test, its
    // window among them, are already destroyed by then.
    Reports::ReleaseAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// ---- the payment rule -------------------------------------------------------------------

void TestBilling::paymentRule_data()
{
    // The rows follow two formulas: the past due falls by the payment but stops at zero, and the
    // balance falls by the whole payment and may go negative. With 50 received on 30 past due and
    // a balance of 200, the past due becomes 0 and the balance 150.
    QTest::addColumn<double>("received");
    QTest::addColumn<double>("pastDue");
    QTest::addColumn<double>("balance");
    QTest::addColumn<double>("newPastDue");
    QTest::addColumn<double>("newBalance");
    QTest::newRow("part of the past due") << 40.0 << 100.0 << 300.0 << 60.0 << 260.0;
    QTest::newRow("everything owed") << 50.0 << 50.0 << 50.0 << 0.0 << 0.0;
    QTest::newRow("nothing past due") << 80.0 << 0.0 << 200.0 << 0.0 << 120.0;
    QTest::newRow("more than the past due") << 50.0 << 30.0 << 200.0 << 0.0 << 150.0;
    // The past due has a floor of zero but the balance has none: 200 - 250 leaves -50, a credit
    // for the customer.
    QTest::newRow("more than the balance") << 250.0 << 0.0 << 200.0 << 0.0 << -50.0;
    QTest::newRow("on a clear account") << 25.0 << 0.0 << 0.0 << 0.0 << -25.0;
    // 0.1 + 0.2 is stored as slightly more than 0.3, so a bare subtraction would leave about
    // 0.00000000000000006 past due. QCOMPARE compares doubles with a relative tolerance, which is
    // no help against zero, so the rule has to return exactly 0.
    QTest::newRow("cents that do not add up in binary") << 0.3 << 0.1 + 0.2 << 0.3 << 0.0 << 0.0;
    // A past due below zero is raised to 0 and not carried on, while the balance still falls by
    // the payment, 40 - 10 = 30.
    QTest::newRow("negative past due") << 10.0 << -5.0 << 40.0 << 0.0 << 30.0;
}

void TestBilling::paymentRule()
{
    QFETCH(double, received);
    QFETCH(double, pastDue);
    QFETCH(double, balance);
    QFETCH(double, newPastDue);
    QFETCH(double, newBalance);
    // Apply gets plain numbers and returns both new amounts together, so this test needs no
    // install, clock or window.
    const PaymentRule::Outcome outcome = PaymentRule::Apply(received, pastDue, balance);
    QCOMPARE(outcome.pastDue, newPastDue);
    QCOMPARE(outcome.balance, newBalance);
}

// ---- new invoice ------------------------------------------------------------------------

void TestBilling::invoiceWindowShowsAccounts()
{
    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock;
    AddProfile(install);
    AddAccount(install, Moss);
    AddAccount(install, Reyes);

    Opened<frmAddInvoice> window;
    QVERIFY(window.loaded);
    QVERIFY(messages.Shown().isEmpty());
    QCOMPARE(window->windowTitle(), QStringLiteral("Turfwise  -  4.0.2  Add Invoice"));
    QCOMPARE(Child<QLabel>(window, QStringLiteral("lblHeader"))->text(), QStringLiteral("Greenline Lawns"));
    // The date box starts at the date of the test clock and not at that of the machine, so the
    // result does not depend on the day the test runs.
    QCOMPARE(Child<QDateEdit>(window, QStringLiteral("datBox"))->date(), Today);

    auto *list = Child<KeyedList>(window, QStringLiteral("lvLawns"));
    QCOMPARE(Headers(list), (QStringList{"Customer ID", "Customer", "Address", "City", "State", "Zip", "Fee",
                                         "Past Due", "Acct Balance"}));
    QCOMPARE(list->topLevelItemCount(), 2);
    // The list shows state and zip in the case they were stored in. Amounts appear with two
    // decimals and a group separator, so 1234.5 becomes "1,234.50".
    QCOMPARE(RowTexts(list, 0), (QStringList{"C-1", "Ada Moss", "4 Elm Street", "Denham Springs", "la", "ab1 2cd",
                                             "1,234.50", "20.00", "100.00"}));
    // mid(6) skips the six text columns and leaves Fee, Past Due and Acct Balance. Zero amounts
    // are shown as "0.00" and not as blanks.
    QCOMPARE(RowTexts(list, 1).mid(6), (QStringList{"45.00", "0.00", "0.00"}));

    ClickRow(list, QStringLiteral("C-1"));
    QCOMPARE(Child<QLabel>(window, QStringLiteral("lblCustID"))->text(), QStringLiteral("C-1"));
    // The identifier of the selected account sits in a label the user does not see. The tests
    // treat it as the sign of a selection: it is filled by a click on a row and empty after Clear.
    QVERIFY(Child<QLabel>(window, QStringLiteral("lblCustID"))->isHidden());
    // Labels lblData0 to lblData4 take name, address, city, state and zip. The amounts go
    // elsewhere: the fee to txtBox0, the past due to txtBox1 and the balance to lblData15, while
    // txtBox2 is left for the invoice total.
    const QStringList shown = {"Ada Moss", "4 Elm Street", "Denham Springs", "la", "ab1 2cd"};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(Child<QLabel>(window, QStringLiteral("lblData%1").arg(i))->text(), shown[i]);
    QCOMPARE(Child<QLineEdit>(window, QStringLiteral("txtBox0"))->text(), QStringLiteral("1,234.50"));
    QCOMPARE(Child<QLineEdit>(window, QStringLiteral("txtBox1"))->text(), QStringLiteral("20.00"));
    QCOMPARE(Child<QLabel>(window, QStringLiteral("lblData15"))->text(), QStringLiteral("100.00"));
    // Nine characters hold "1,234.50", which has eight, with one to spare. The text "1,254.50 "
    // typed in invoiceSavedWithStatement uses all nine, so a lower limit would cut it.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(Child<QLineEdit>(window, QStringLiteral("txtBox%1").arg(i))->maxLength(), 9);
    QCOMPARE(Child<QTextEdit>(window, QStringLiteral("rtBox"))->toolTip(), QStringLiteral(" 250 characters max "));
    QCOMPARE(Child<QPushButton>(window, QStringLiteral("cmdPrint"))->text(), QStringLiteral("&Save and Print"));

    // A second account's click replaces the amounts but keeps what was typed for the invoice.
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox2")), QStringLiteral("99"));
    ClickRow(list, QStringLiteral("C-2"));
    QCOMPARE(Child<QLineEdit>(window, QStringLiteral("txtBox0"))->text(), QStringLiteral("45.00"));
    QCOMPARE(Child<QLineEdit>(window, QStringLiteral("txtBox2"))->text(), QStringLiteral("99"));
}

// With no account added there is nothing to bill: Load must show one message and return false.
void TestBilling::invoiceWithoutAccountsCloses()
{
    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock;
    Opened<frmAddInvoice> window;
    QVERIFY(!window.loaded);
    QCOMPARE(messages.Shown().size(), 1);
    CheckMessage(messages.Last(), QStringLiteral("No Customer records were found! "), MsgIcon::Exclamation);
}

void TestBilling::invoiceValidation_data()
{
    // The rows follow the order in which the window must check: the charge, then the invoice
    // amount, then the date. The column selected tells whether the faulty text must be left
    // selected, which is expected for unreadable input but not for a missing one.
    QTest::addColumn<QString>("charge");
    QTest::addColumn<QString>("total");
    QTest::addColumn<int>("daysFromToday");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("selected");
    // Each row also breaks every later check, so only the first problem may be named.
    QTest::newRow("charge missing") << "" << "" << -1 << "Current Charge is missing! " << "txtBox0" << false;
    // Blanks alone count as missing and not as a wrong number, so the message is the same as for
    // an empty box and nothing is selected.
    QTest::newRow("charge only blanks") << "   " << "12abc" << -1 << "Current Charge is missing! " << "txtBox0" << false;
    QTest::newRow("charge not a number") << "4x5" << "" << -1 << "Incorrect data in the Current Charge box! "
                                         << "txtBox0" << true;
    QTest::newRow("total missing") << "45" << "" << -1 << "Invoice Amount is missing! " << "txtBox2" << false;
    QTest::newRow("total not a number") << "45" << "12abc" << -1 << "Incorrect data in the Invoice Amount box! "
                                        << "txtBox2" << true;
    // Charge and total are valid here, so the date is the one problem left. Focus must go to the
    // date box, where the selected column is not checked.
    QTest::newRow("date before today") << "45" << "45" << -1 << "Invoice date is earlier than the current date! "
                                       << "datBox" << false;
}

void TestBilling::invoiceValidation()
{
    QFETCH(QString, charge);
    QFETCH(QString, total);
    QFETCH(int, daysFromToday);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(bool, selected);

    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock;
    AddAccount(install, Reyes);
    Opened<frmAddInvoice> window;
    QVERIFY(window.loaded);

    ClickRow(Child<KeyedList>(window, QStringLiteral("lvLawns")), QStringLiteral("C-2"));
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox0")), charge);
    // The past-due box is not touched, so it keeps the "0.00" filled in by the click on the row
    // and raises no message of its own.
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox2")), total);
    Child<QDateEdit>(window, QStringLiteral("datBox"))->setDate(Today.addDays(daysFromToday));
    // Moves the focus away from the boxes under test, so that finding it on the expected widget
    // afterwards shows that the window put it there.
    Child<QTextEdit>(window, QStringLiteral("rtBox"))->setFocus();
    Click(window, QStringLiteral("cmdPrint"));

    QCOMPARE(messages.Shown().size(), 1);
    CheckMessage(messages.Last(), message, MsgIcon::Critical);
    // QWidget::focusWidget gives the child that has, or would have, the focus within this window.
    // It works even when the window is not the active one, so the test need not wait for
    // activation here.
    QCOMPARE(window->focusWidget() ? window->focusWidget()->objectName() : QString(), focus);
    // For the date row the focus widget is a QDateEdit, the cast gives null and the selection
    // check is left out. For the two number boxes a selection, where expected, must cover the
    // whole text.
    if (auto *box = qobject_cast<QLineEdit *>(window->focusWidget())) {
        QCOMPARE(box->hasSelectedText(), selected);
        if (selected)
            QCOMPARE(box->selectedText(), box->text());
    }
    // A rejected invoice must leave no trace in the store, and the window stays open for a
    // correction.
    QVERIFY(StoredInvoices(install.Store()).isEmpty());
    QVERIFY(window->isVisible());
}

void TestBilling::invoiceDateRule_data()
{
    // Covers both sides of the limit: one day before the current date is refused, the current date
    // itself is accepted, and so is a later one.
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("yesterday") << Today.addDays(-1) << false;
    QTest::newRow("today") << Today << true;
    QTest::newRow("next month") << Today.addMonths(1) << true;
}

void TestBilling::invoiceDateRule()
{
    QFETCH(QDate, date);
    QFETCH(bool, accepted);
    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock;
    // Late in the evening: the date alone counts, not the hour.
    clock.SetNow(QDateTime(Today, QTime(23, 59, 0)));
    AddAccount(install, Reyes);
    Opened<frmAddInvoice> window;
    // Taken while the window exists, and turns null together with it. It is a QPointer to QWidget
    // because that is what Gone accepts.
    QPointer<QWidget> watched = window.window.data();

    ClickRow(Child<KeyedList>(window, QStringLiteral("lvLawns")), QStringLiteral("C-2"));
    // The total is all that has to be typed: the click on the row has already filled the charge
    // with the account's fee, 45.00.
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox2")), QStringLiteral("45"));
    Child<QDateEdit>(window, QStringLiteral("datBox"))->setDate(date);
    Click(window, QStringLiteral("cmdPrint"));

    const QVector<Invoice> stored = StoredInvoices(install.Store());
    if (accepted) {
        // A failed QCOMPARE returns from the test at once, so stored[0] is reached only when there
        // is exactly one invoice.
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0].date, date);
        QVERIFY(Gone(watched));
    } else {
        QVERIFY(stored.isEmpty());
        CheckMessage(messages.Last(), QStringLiteral("Invoice date is earlier than the current date! "), MsgIcon::Critical);
        // Gone delivers pending deletions before it looks, so this also rules out a window that
        // has merely been scheduled for deletion.
        QVERIFY(!Gone(watched));
    }
}

void TestBilling::invoiceSavedWithStatement()
{
    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock;
    AddProfile(install);
    AddAccount(install, Moss);
    AddAccount(install, Reyes);
    Opened<frmAddInvoice> window;
    QPointer<QWidget> watched = window.window.data();

    ClickRow(Child<KeyedList>(window, QStringLiteral("lvLawns")), QStringLiteral("C-1"));
    // The past-due box emptied: no amount past due on this invoice.
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox1")), QString());
    // The group separator and the trailing blank have to be accepted and dropped, since the stored
    // total is compared with 1254.5.
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox2")), QStringLiteral("1,254.50 "));
    auto *notes = Child<QTextEdit>(window, QStringLiteral("rtBox"));
    notes->setFocus();
    QTest::keyClicks(notes, QStringLiteral("  Front and back lawns. "));
    // The counters are read after the window has opened and the data has been typed, so what the
    // clock counts from here on belongs to the save and to opening the statement.
    const int readsBefore = clock.Reads();
    const int roundsBefore = clock.EventRounds();
    Click(window, QStringLiteral("cmdPrint"));

    QCOMPARE(messages.Shown().size(), 1);
    CheckMessage(messages.Last(),
                 QStringLiteral("Invoice Record saved! \n\nClick OK to view the invoice. \n\n"
                                "To print the invoice click the printer icon \n"
                                "in upper left corner of the Invoice screen. "),
                 MsgIcon::Information);

    const QVector<Invoice> stored = StoredInvoices(install.Store());
    QCOMPARE(stored.size(), 1);
    const Invoice &invoice = stored[0];
    QCOMPARE(invoice.id, QStringLiteral("I-1"));
    QCOMPARE(invoice.lawnId, QStringLiteral("C-1"));
    QCOMPARE(invoice.company, QStringLiteral("Ada Moss"));
    QCOMPARE(invoice.address, QStringLiteral("4 Elm Street"));
    QCOMPARE(invoice.city, QStringLiteral("Denham Springs"));
    // The account holds "la" and "ab1 2cd", so the upper case comes from saving the invoice. The
    // notes below were typed with blanks at both ends and must be stored without them.
    QCOMPARE(invoice.state, QStringLiteral("LA"));
    QCOMPARE(invoice.zip, QStringLiteral("AB1 2CD"));
    QCOMPARE(invoice.charge, 1234.5);
    QCOMPARE(invoice.pastDue, 0.0);
    QCOMPARE(invoice.total, 1254.5);
    QCOMPARE(invoice.date, Today);
    QCOMPARE(invoice.notes, QStringLiteral("Front and back lawns."));

    // The store's rule: the charge goes onto the balance, the invoice amount is now past due.
    QCOMPARE(AmountOf(install.Store().GetAccountBalance(QStringLiteral("C-1")), QStringLiteral("AcctBalance")), 1334.5);
    QCOMPARE(AmountOf(install.Store().GetPastDue(QStringLiteral("C-1")), QStringLiteral("PastDueAmount")), 1254.5);
    // The other account is untouched.
    QCOMPARE(AmountOf(install.Store().GetAccountBalance(QStringLiteral("C-2")), QStringLiteral("AcctBalance")), 0.0);

    // The statement of the new invoice is open, after the pause of a second; the window is gone.
    QVERIFY(clock.Reads() - readsBefore >= 3);
    QVERIFY(clock.EventRounds() > roundsBefore);
    Reports::ReportWindow *statement = OpenStatement();
    QVERIFY(statement);
    QCOMPARE(statement->Document().TextsOf(QStringLiteral("txtInvoiceID")), QStringList{QStringLiteral("I-1")});
    // The statement prints the amount without a group separator, "1254.50", unlike the lists and
    // boxes of the windows.
    QCOMPARE(statement->Document().TextsOf(QStringLiteral("txtInvoiceAmount")), QStringList{QStringLiteral("1254.50")});
    QVERIFY(Gone(watched));
}

void TestBilling::invoiceIdentifiers_data()
{
    // The next number follows from what is already stored: "I-41" gives "I-42", and with no
    // invoice at all the numbering starts at "I-1". An empty existing value stands for the second
    // case.
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first invoice") << QString() << "I-1";
    QTest::newRow("after I-41") << "I-41" << "I-42";
}

void TestBilling::invoiceIdentifiers()
{
    QFETCH(QString, existing);
    QFETCH(QString, expected);
    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock;
    AddProfile(install);
    AddAccount(install, Reyes);
    if (!existing.isEmpty())
        AddStoredInvoice(install, existing, QStringLiteral("C-2"), 45, 0, 45, Today);

    Opened<frmAddInvoice> window;
    ClickRow(Child<KeyedList>(window, QStringLiteral("lvLawns")), QStringLiteral("C-2"));
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox2")), QStringLiteral("45"));
    Click(window, QStringLiteral("cmdPrint"));

    // The identifiers are gathered first and searched with contains, so the test does not depend
    // on the order in which the store lists invoices. The size check then makes sure that exactly
    // one was added.
    QStringList ids;
    for (const Invoice &invoice : StoredInvoices(install.Store()))
        ids << invoice.id;
    QVERIFY(ids.contains(expected));
    QCOMPARE(ids.size(), existing.isEmpty() ? 1 : 2);
    QVERIFY(OpenStatement());
    // The statement must be the one for the new invoice, so with I-41 already stored it has to
    // show I-42 alone.
    QCOMPARE(OpenStatement()->Document().TextsOf(QStringLiteral("txtInvoiceID")), QStringList{expected});
}

void TestBilling::invoiceInertWithoutSelection()
{
    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock;
    AddAccount(install, Reyes);
    Opened<frmAddInvoice> window;

    // Nothing selected yet.
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox0")), QStringLiteral("45"));
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox2")), QStringLiteral("45"));
    // Charge and total are both valid at this point, so the silence cannot be put down to a failed
    // input check. Save must neither store nor complain when no account is selected.
    Click(window, QStringLiteral("cmdPrint"));
    QVERIFY(messages.Shown().isEmpty());

    // Selected, then cleared: everything empties, the date is today again, Save is inert.
    ClickRow(Child<KeyedList>(window, QStringLiteral("lvLawns")), QStringLiteral("C-2"));
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox2")), QStringLiteral("45"));
    Child<QTextEdit>(window, QStringLiteral("rtBox"))->setPlainText(QStringLiteral("note"));
    // Moved off the current date on purpose, as otherwise the check that Clear sets it back to
    // Today would pass without Clear doing anything.
    Child<QDateEdit>(window, QStringLiteral("datBox"))->setDate(Today.addDays(9));
    Click(window, QStringLiteral("cmdClear"));
    // The loop names its labels because not every lblData label holds account data: lblData11 and
    // lblData12, for instance, are captions that turn bold in invoiceEnterOrder and keep their
    // text.
    for (int i : {0, 1, 2, 3, 4, 15})
        QVERIFY(Child<QLabel>(window, QStringLiteral("lblData%1").arg(i))->text().isEmpty());
    for (int i = 0; i < 3; ++i)
        QVERIFY(Child<QLineEdit>(window, QStringLiteral("txtBox%1").arg(i))->text().isEmpty());
    QVERIFY(Child<QTextEdit>(window, QStringLiteral("rtBox"))->toPlainText().isEmpty());
    QVERIFY(Child<QLabel>(window, QStringLiteral("lblCustID"))->text().isEmpty());
    QCOMPARE(Child<QDateEdit>(window, QStringLiteral("datBox"))->date(), Today);
    // The list keeps its rows.
    QCOMPARE(Child<KeyedList>(window, QStringLiteral("lvLawns"))->topLevelItemCount(), 1);

    // The same valid amounts as in the first part are typed again, so a selection left behind by
    // Clear would show up here as a message, a stored invoice or an open statement.
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox0")), QStringLiteral("45"));
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox2")), QStringLiteral("45"));
    Click(window, QStringLiteral("cmdPrint"));
    QVERIFY(messages.Shown().isEmpty());
    QVERIFY(StoredInvoices(install.Store()).isEmpty());
    QVERIFY(!OpenStatement());
    QVERIFY(window->isVisible());
}

void TestBilling::invoiceEnterOrder()
{
    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock;
    AddAccount(install, Reyes);
    Opened<frmAddInvoice> window;
    window->activateWindow();
    // hasFocus is true only in the active window, so the focus checks below would fail if they ran
    // before the window system has activated it.
    QVERIFY(QTest::qWaitForWindowActive(window));

    auto *charge = Child<QLineEdit>(window, QStringLiteral("txtBox0"));
    auto *pastDue = Child<QLineEdit>(window, QStringLiteral("txtBox1"));
    auto *total = Child<QLineEdit>(window, QStringLiteral("txtBox2"));
    auto *notes = Child<QTextEdit>(window, QStringLiteral("rtBox"));
    // lblData11 is the caption of the charge box and lblData12 that of the past-due box. A caption
    // is bold while its box has the focus, which is how the test sees the highlight move along.
    auto *chargeCaption = Child<QLabel>(window, QStringLiteral("lblData11"));

    charge->setFocus();
    // QTRY_VERIFY keeps processing events until the condition holds or a timeout runs out, which
    // the focus changes need because they may arrive a little later.
    QTRY_VERIFY(charge->hasFocus());
    QVERIFY(chargeCaption->font().bold());
    QTest::keyClick(charge, Qt::Key_Return);
    QTRY_VERIFY(pastDue->hasFocus());
    // No account is selected and the box is empty, yet Enter moves on: stepping through the boxes
    // does not check their content.
    QVERIFY(charge->text().isEmpty());
    QVERIFY(!chargeCaption->font().bold());
    QVERIFY(Child<QLabel>(window, QStringLiteral("lblData12"))->font().bold());
    QTest::keyClick(pastDue, Qt::Key_Return);
    QTRY_VERIFY(total->hasFocus());
    QTest::keyClick(total, Qt::Key_Return);
    QTRY_VERIFY(notes->hasFocus());
    // Inside the notes Enter breaks the line.
    QTest::keyClicks(notes, QStringLiteral("a"));
    QTest::keyClick(notes, Qt::Key_Return);
    QTest::keyClicks(notes, QStringLiteral("b"));
    QCOMPARE(notes->toPlainText(), QStringLiteral("a\nb"));
    QVERIFY(messages.Shown().isEmpty());
}

void TestBilling::invoiceNotSaved()
{
    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock;
    AddAccount(install, Reyes);
    Opened<frmAddInvoice> window;
    ClickRow(Child<KeyedList>(window, QStringLiteral("lvLawns")), QStringLiteral("C-2"));
    // With the charge filled in from the account this is a complete, valid invoice, so the input
    // checks pass and the failure must come from the store.
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox2")), QStringLiteral("50"));
    // The invoice table is gone from under the window: the store cannot add.
    ExecSql(install.Path(QStringLiteral("lawn/turfwise.twd")), QStringLiteral("DROP TABLE tblInvoice"));
    Click(window, QStringLiteral("cmdPrint"));

    // One message means that the failure is reported once and that the text about a saved record
    // does not appear as well.
    QCOMPARE(messages.Shown().size(), 1);
    CheckMessage(messages.Last(), QStringLiteral("Invoice was NOT saved! "), MsgIcon::Critical);
    // Everything typed stays for another try; no statement opened.
    QVERIFY(window->isVisible());
    QCOMPARE(Child<QLabel>(window, QStringLiteral("lblCustID"))->text(), QStringLiteral("C-2"));
    QCOMPARE(Child<QLineEdit>(window, QStringLiteral("txtBox0"))->text(), QStringLiteral("45.00"));
    QCOMPARE(Child<QLineEdit>(window, QStringLiteral("txtBox2"))->text(), QStringLiteral("50"));
    QVERIFY(!OpenStatement());
    // The account must not be charged for an invoice that was not stored: had the fee been added,
    // the balance would read 45 instead of 0.
    QCOMPARE(AmountOf(install.Store().GetAccountBalance(QStringLiteral("C-2")), QStringLiteral("AcctBalance")), 0.0);
}

// ---- payments received ----------------------------------------------------------------

void TestBilling::paymentWindowShowsAccounts()
{
    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock;
    AddProfile(install);
    AddAccount(install, Moss);
    AddAccount(install, Reyes);
    Opened<frmAddPayment> window;
    QVERIFY(window.loaded);
    QCOMPARE(window->windowTitle(), QStringLiteral("Turfwise  -  4.0.2  Add Payment"));
    QCOMPARE(Child<QLabel>(window, QStringLiteral("lblHeader"))->text(), QStringLiteral("Greenline Lawns"));

    auto *list = Child<KeyedList>(window, QStringLiteral("lvLawns"));
    // The column headed "Amount" holds the past due, 20.00 for Moss, and "Balance" the account
    // balance. The payment tests address them as columns 6 and 7.
    QCOMPARE(Headers(list), (QStringList{"Account ID", "Customer", "Address", "City", "State", "Zip Code", "Amount",
                                         "Balance"}));
    QCOMPARE(RowTexts(list, 0), (QStringList{"C-1", "Ada Moss", "4 Elm Street", "Denham Springs", "la", "ab1 2cd",
                                             "20.00", "100.00"}));

    // Changes the amounts in the file behind the open window. The test then closes that window and
    // opens a new one, which has to read the amounts afresh.
    SetAmounts(install.Path(QStringLiteral("lawn/turfwise.twd")), QStringLiteral("C-2"), 1234.5, 0);
    Click(window, QStringLiteral("cmdExit"));
    QPointer<QWidget> first = window.window.data();
    QVERIFY(Gone(first));

    Opened<frmAddPayment> again;
    // The list of the first window was deleted along with it, so the pointer has to be fetched
    // again from the new one.
    list = Child<KeyedList>(again, QStringLiteral("lvLawns"));
    ClickRow(list, QStringLiteral("C-2"));
    QCOMPARE(Child<QLabel>(again, QStringLiteral("lblID"))->text(), QStringLiteral("C-2"));
    // The labels show amounts with a currency sign, "$1,234.50", while the list shows the bare
    // number. Labels 0 to 4 are text, 5 is the past due and 6 the balance.
    const QStringList shown = {"Tomas Reyes", "77 Bayou Drive", "Zachary", "LA", "70791", "$1,234.50", "$0.00"};
    for (int i = 0; i < 7; ++i)
        QCOMPARE(Child<QLabel>(again, QStringLiteral("lblData%1").arg(i))->text(), shown[i]);
    auto *pastDue = Child<QLabel>(again, QStringLiteral("lblData5"));
    QCOMPARE(pastDue->palette().color(QPalette::Window), QColor(255, 255, 192));
    QVERIFY(pastDue->font().bold());
    // Tests one flag and not equality, because the alignment value also carries the vertical flag.
    QVERIFY(pastDue->alignment() & Qt::AlignRight);
    QCOMPARE(Child<QPushButton>(again, QStringLiteral("cmdCreditCard"))->text(), QStringLiteral("&Process Credit Card"));
    QCOMPARE(Child<QPushButton>(again, QStringLiteral("cmdCreditCard"))->toolTip(),
             QStringLiteral(" Click here to process a credit card payment "));
    QVERIFY(messages.Shown().isEmpty());
}

void TestBilling::paymentSaved_data()
{
    // Five of the rows repeat cases from paymentRule_data, this time typed into the window and
    // read back from the store. The column received is the number the payment history must hold
    // for the text in typed.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("pastDue");
    QTest::addColumn<double>("balance");
    QTest::addColumn<double>("received");
    QTest::addColumn<double>("newPastDue");
    QTest::addColumn<double>("newBalance");
    QTest::newRow("part of the past due") << "40" << 100.0 << 300.0 << 40.0 << 60.0 << 260.0;
    QTest::newRow("everything owed") << "50.00" << 50.0 << 50.0 << 50.0 << 0.0 << 0.0;
    QTest::newRow("nothing past due") << "80" << 0.0 << 200.0 << 80.0 << 0.0 << 120.0;
    QTest::newRow("more than the past due") << "50" << 30.0 << 200.0 << 50.0 << 0.0 << 150.0;
    QTest::newRow("more than the balance") << "250" << 0.0 << 200.0 << 250.0 << 0.0 << -50.0;
    // The blanks and the comma must be dropped to give 1234.5. The past due is then 2000 - 1234.5
    // = 765.5 and the balance 3000 - 1234.5 = 1765.5.
    QTest::newRow("with group separators") << " 1,234.50 " << 2000.0 << 3000.0 << 1234.5 << 765.5 << 1765.5;
}

void TestBilling::paymentSaved()
{
    QFETCH(QString, typed);
    QFETCH(double, pastDue);
    QFETCH(double, balance);
    QFETCH(double, received);
    QFETCH(double, newPastDue);
    QFETCH(double, newBalance);
    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock;
    AddAccount(install, Moss);
    AddAccount(install, Reyes);
    // Comes before the window is opened, so that the list already shows the amounts of this row
    // when the account is clicked.
    SetAmounts(install.Path(QStringLiteral("lawn/turfwise.twd")), QStringLiteral("C-2"), pastDue, balance);

    Opened<frmAddPayment> window;
    QPointer<QWidget> watched = window.window.data();
    ClickRow(Child<KeyedList>(window, QStringLiteral("lvLawns")), QStringLiteral("C-2"));
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox")), typed);
    // The question is raised while the click on Save is being handled, so its answer has to be
    // ready beforehand. No means that no further payment follows, and the window closes.
    messages.Answer(MsgAnswer::No);
    Click(window, QStringLiteral("cmdSave"));

    QCOMPARE(messages.Shown().size(), 1);
    CheckMessage(messages.Last(),
                 QStringLiteral("Account Payment Saved!\n\nDo you want to add another Received Payment? "),
                 MsgIcon::Question, MsgButtons::YesNo, QStringLiteral("Record Saved Successfully"), MsgAnswer::No);
    QVERIFY(Gone(watched));

    // Read from the store after the window has gone, so these amounts cannot be values the window
    // merely displayed.
    QCOMPARE(AmountOf(install.Store().GetPastDue(QStringLiteral("C-2")), QStringLiteral("PastDueAmount")), newPastDue);
    QCOMPARE(AmountOf(install.Store().GetAccountBalance(QStringLiteral("C-2")), QStringLiteral("AcctBalance")), newBalance);
    // The other account keeps its amounts.
    QCOMPARE(AmountOf(install.Store().GetAccountBalance(QStringLiteral("C-1")), QStringLiteral("AcctBalance")), 100.0);

    // One payment must leave exactly one history row, with the full amount received even where it
    // exceeds what was owed, dated by the test clock. The other account must have none.
    RecordSet history = install.Store().ListPayments(QStringLiteral("C-2"));
    QCOMPARE(history.RowCount(), 1);
    // Puts the set on its first row before fields are read from it; the row count above has
    // already shown that there is one.
    history.MoveFirst();
    QCOMPARE(history.Field(QStringLiteral("AmountReceived")).toDouble(), received);
    QCOMPARE(history.Field(QStringLiteral("PaymentDate")).toDate(), Today);
    QCOMPARE(install.Store().ListPayments(QStringLiteral("C-1")).RowCount(), 0);
}

void TestBilling::paymentInput_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("selected");
    // Blanks alone are treated like an empty box. Unreadable text gets another message and stays
    // selected, so that the next key typed replaces it.
    QTest::newRow("empty") << "" << "Amount Received is missing! " << false;
    QTest::newRow("only blanks") << "   " << "Amount Received is missing! " << false;
    QTest::newRow("not a number") << "12abc" << "Incorrect data in the Amount Received box! " << true;
    QTest::newRow("two decimal points") << "1.2.3" << "Incorrect data in the Amount Received box! " << true;
}

void TestBilling::paymentInput()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(bool, selected);
    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock;
    AddAccount(install, Moss);
    Opened<frmAddPayment> window;
    ClickRow(Child<KeyedList>(window, QStringLiteral("lvLawns")), QStringLiteral("C-1"));
    auto *box = Child<QLineEdit>(window, QStringLiteral("txtBox"));
    TypeInto(box, typed);
    Click(window, QStringLiteral("cmdSave"));

    QCOMPARE(messages.Shown().size(), 1);
    CheckMessage(messages.Last(), message, MsgIcon::Critical);
    // The cast gives both sides the same pointer type, which QCOMPARE needs in order to compare
    // them.
    QCOMPARE(window->focusWidget(), static_cast<QWidget *>(box));
    QCOMPARE(box->hasSelectedText(), selected);
    // Nothing was stored and the account stays selected.
    QCOMPARE(install.Store().ListPayments(QStringLiteral("C-1")).RowCount(), 0);
    QCOMPARE(AmountOf(install.Store().GetAccountBalance(QStringLiteral("C-1")), QStringLiteral("AcctBalance")), 100.0);
    QCOMPARE(Child<QLabel>(window, QStringLiteral("lblID"))->text(), QStringLiteral("C-1"));
}

void TestBilling::paymentInertWithoutSelection()
{
    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock;
    AddAccount(install, Moss);
    Opened<frmAddPayment> window;
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox")), QStringLiteral("10"));
    Click(window, QStringLiteral("cmdSave"));
    // The amount 10 is valid, so the silence means that Save does nothing while no account is
    // selected.
    QVERIFY(messages.Shown().isEmpty());

    ClickRow(Child<KeyedList>(window, QStringLiteral("lvLawns")), QStringLiteral("C-1"));
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox")), QStringLiteral("10"));
    Click(window, QStringLiteral("cmdClear"));
    // All seven data labels are emptied, the amounts included. The empty lblID checked below is
    // what marks the window as having no selection.
    for (int i = 0; i < 7; ++i)
        QVERIFY(Child<QLabel>(window, QStringLiteral("lblData%1").arg(i))->text().isEmpty());
    QVERIFY(Child<QLineEdit>(window, QStringLiteral("txtBox"))->text().isEmpty());
    QVERIFY(Child<QLabel>(window, QStringLiteral("lblID"))->text().isEmpty());

    // Types a valid amount again after Clear, so a selection that had survived would now store a
    // payment or raise a message.
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox")), QStringLiteral("10"));
    Click(window, QStringLiteral("cmdSave"));
    QVERIFY(messages.Shown().isEmpty());
    QCOMPARE(install.Store().ListPayments(QStringLiteral("C-1")).RowCount(), 0);
    QVERIFY(window->isVisible());
}

void TestBilling::paymentAnotherReloadsList()
{
    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock;
    AddAccount(install, Moss);
    AddAccount(install, Reyes);
    Opened<frmAddPayment> window;
    auto *list = Child<KeyedList>(window, QStringLiteral("lvLawns"));

    ClickRow(list, QStringLiteral("C-1"));
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox")), QStringLiteral("15"));
    // Yes keeps the window open for another payment, so the rest of the test can go on using
    // window and list.
    messages.Answer(MsgAnswer::Yes);
    Click(window, QStringLiteral("cmdSave"));

    QVERIFY(window->isVisible());
    QCOMPARE(list->topLevelItemCount(), 2);
    // The amounts 20 and 100 less the payment of 15 give 5 and 85. The row is looked up again by
    // its key after each save and no row pointer is kept, since the reload may have replaced the
    // items.
    QCOMPARE(list->FindKey(QStringLiteral("C-1"))->text(6), QStringLiteral("5.00"));
    QCOMPARE(list->FindKey(QStringLiteral("C-1"))->text(7), QStringLiteral("85.00"));
    QVERIFY(Child<QLabel>(window, QStringLiteral("lblID"))->text().isEmpty());
    QVERIFY(Child<QLabel>(window, QStringLiteral("lblData5"))->text().isEmpty());
    QVERIFY(Child<QLineEdit>(window, QStringLiteral("txtBox"))->text().isEmpty());

    // A second payment on the same account works from the amounts now stored.
    ClickRow(list, QStringLiteral("C-1"));
    QCOMPARE(Child<QLabel>(window, QStringLiteral("lblData5"))->text(), QStringLiteral("$5.00"));
    // Paying 85 on 5 past due and a balance of 85 clears both. Had the window still worked from
    // the 100 shown at first, a balance of 15 would remain.
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox")), QStringLiteral("85"));
    messages.Answer(MsgAnswer::Yes);
    Click(window, QStringLiteral("cmdSave"));
    QCOMPARE(list->FindKey(QStringLiteral("C-1"))->text(6), QStringLiteral("0.00"));
    QCOMPARE(list->FindKey(QStringLiteral("C-1"))->text(7), QStringLiteral("0.00"));
    QCOMPARE(install.Store().ListPayments(QStringLiteral("C-1")).RowCount(), 2);
}

void TestBilling::paymentOnUnreadableAccount()
{
    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock;
    AddAccount(install, Moss);
    AddAccount(install, Reyes);
    Opened<frmAddPayment> window;
    ClickRow(Child<KeyedList>(window, QStringLiteral("lvLawns")), QStringLiteral("C-2"));
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox")), QStringLiteral("30"));
    // The account goes after the list was filled: its amounts cannot be read any more.
    QVERIFY(install.Store().DeleteCustomer(QStringLiteral("C-2")));
    Click(window, QStringLiteral("cmdSave"));

    QCOMPARE(messages.Shown().size(), 1);
    CheckMessage(messages.Last(), QStringLiteral("Record was NOT Saved! "), MsgIcon::Critical);
    // No payment may be recorded for an account whose amounts could not be updated.
    QCOMPARE(install.Store().ListPayments(QStringLiteral("C-2")).RowCount(), 0);
    QVERIFY(window->isVisible());
    // The selection and the amount are cleared here, unlike after a typing mistake in
    // paymentInput, where they stay so that the user can correct them.
    QVERIFY(Child<QLabel>(window, QStringLiteral("lblID"))->text().isEmpty());
    QVERIFY(Child<QLineEdit>(window, QStringLiteral("txtBox"))->text().isEmpty());
}

void TestBilling::paymentCreditCard()
{
    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock;
    AddAccount(install, Moss);
    Opened<frmAddPayment> window;
    ClickRow(Child<KeyedList>(window, QStringLiteral("lvLawns")), QStringLiteral("C-1"));
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox")), QStringLiteral("40"));
    Click(window, QStringLiteral("cmdCreditCard"));

    // It tells how card payments are taken and changes nothing.
    QCOMPARE(messages.Shown().size(), 1);
    QCOMPARE(messages.Last().icon, MsgIcon::Information);
    QCOMPARE(messages.Last().buttons, MsgButtons::Ok);
    // Only two phrases are checked and not the whole text, so the rest of the message may be
    // reworded without touching this test.
    QVERIFY(messages.Last().text.contains(QStringLiteral("not connected to a card processor")));
    QVERIFY(messages.Last().text.contains(QStringLiteral("click Save")));
    QCOMPARE(install.Store().ListPayments(QStringLiteral("C-1")).RowCount(), 0);
    QCOMPARE(AmountOf(install.Store().GetAccountBalance(QStringLiteral("C-1")), QStringLiteral("AcctBalance")), 100.0);
    // The amount and the selection have to survive, because the message sends the user on to the
    // Save button.
    QCOMPARE(Child<QLineEdit>(window, QStringLiteral("txtBox"))->text(), QStringLiteral("40"));
    QCOMPARE(Child<QLabel>(window, QStringLiteral("lblID"))->text(), QStringLiteral("C-1"));
}

// ---- delete invoice -----------------------------------------------------------------------

void TestBilling::deleteWindowShowsInvoices()
{
    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock;
    AddProfile(install);
    AddAccount(install, Moss);
    // The amounts add up as on a real invoice, 1200 + 34.50 = 1234.50, and the two larger ones
    // show the group separator in the list.
    AddStoredInvoice(install, QStringLiteral("I-1"), QStringLiteral("C-1"), 1200, 34.5, 1234.5, QDate(2026, 7, 4));
    AddStoredInvoice(install, QStringLiteral("I-2"), QStringLiteral("C-1"), 45, 0, 45, QDate(2026, 7, 11));

    Opened<frmDeleteInvoice> window;
    QVERIFY(window.loaded);
    QCOMPARE(window->windowTitle(), QStringLiteral("Turfwise  -  4.0.2  Delete Invoice"));
    QCOMPARE(Child<QLabel>(window, QStringLiteral("lblHeader"))->text(), QStringLiteral("Greenline Lawns"));
    auto *list = Child<KeyedList>(window, QStringLiteral("lvInvoices"));
    QCOMPARE(Headers(list), (QStringList{"Invoice ID", "Customer", "Address", "City", "Customer ID", "Fee", "Past Due",
                                         "Total", "Invoice Date"}));
    // The expected date goes through Format::ShortDate, so the test asks for the program's short
    // form without fixing what it looks like.
    QCOMPARE(RowTexts(list, 0), (QStringList{"I-1", "Ada Moss", "4 Elm Street", "Denham Springs", "C-1", "1,200.00",
                                             "34.50", "1,234.50", Format::ShortDate(QDate(2026, 7, 4))}));

    ClickRow(list, QStringLiteral("I-1"));
    // The four labels repeat only part of the row: the identifier, the customer, the date and the
    // total, in this order.
    const QStringList shown = {"I-1", "Ada Moss", Format::ShortDate(QDate(2026, 7, 4)), "1,234.50"};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(Child<QLabel>(window, QStringLiteral("lblData%1").arg(i))->text(), shown[i]);
    QCOMPARE(Child<QLabel>(window, QStringLiteral("lblData0"))->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(Child<QLabel>(window, QStringLiteral("Label2"))->text(), QStringLiteral("Amount"));
    QVERIFY(messages.Shown().isEmpty());
}

void TestBilling::deleteWithoutSelection()
{
    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock;
    AddAccount(install, Moss);
    AddStoredInvoice(install, QStringLiteral("I-1"), QStringLiteral("C-1"), 45, 0, 45, Today);
    Opened<frmDeleteInvoice> window;

    // Nothing has been clicked yet, so Delete must stay silent. The invoice in the list shows that
    // the missing selection, and not an empty list, is what holds it back.
    Click(window, QStringLiteral("cmdDelete"));
    QVERIFY(messages.Shown().isEmpty());

    // A row chosen and then cleared is not deleted either.
    ClickRow(Child<KeyedList>(window, QStringLiteral("lvInvoices")), QStringLiteral("I-1"));
    Click(window, QStringLiteral("cmdClear"));
    for (int i = 0; i < 4; ++i)
        QVERIFY(Child<QLabel>(window, QStringLiteral("lblData%1").arg(i))->text().isEmpty());
    Click(window, QStringLiteral("cmdDelete"));
    QVERIFY(messages.Shown().isEmpty());
    // The invoice is still stored after both attempts, the one before a selection and the one
    // after Clear.
    QCOMPARE(StoredInvoices(install.Store()).size(), 1);
}

void TestBilling::deleteAndClose()
{
    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock;
    AddAccount(install, Moss);
    AddStoredInvoice(install, QStringLiteral("I-1"), QStringLiteral("C-1"), 45, 0, 45, Today);
    AddStoredInvoice(install, QStringLiteral("I-2"), QStringLiteral("C-1"), 50, 0, 50, Today);
    Opened<frmDeleteInvoice> window;
    QPointer<QWidget> watched = window.window.data();

    // Picks the second of two invoices, so the checks at the end can tell that the chosen one was
    // deleted and not simply the first.
    ClickRow(Child<KeyedList>(window, QStringLiteral("lvInvoices")), QStringLiteral("I-2"));
    // No closes the window, as with payments. The deletion is done before the question is asked,
    // so this answer does not undo it.
    messages.Answer(MsgAnswer::No);
    Click(window, QStringLiteral("cmdDelete"));

    // No question before: the one message is the one after the deletion.
    QCOMPARE(messages.Shown().size(), 1);
    CheckMessage(messages.Last(), QStringLiteral("Invoice Record Deleted! \n\nDo you want to delete another Invoice? "),
                 MsgIcon::Question, MsgButtons::YesNo, QStringLiteral("Record Deleted Successfully"), MsgAnswer::No);
    QVERIFY(Gone(watched));
    const QVector<Invoice> left = StoredInvoices(install.Store());
    QCOMPARE(left.size(), 1);
    QCOMPARE(left[0].id, QStringLiteral("I-1"));
}

void TestBilling::deleteLastLeavesEmptyWindow()
{
    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock;
    AddAccount(install, Moss);
    AddStoredInvoice(install, QStringLiteral("I-1"), QStringLiteral("C-1"), 45, 0, 45, Today);
    AddStoredInvoice(install, QStringLiteral("I-2"), QStringLiteral("C-1"), 50, 0, 50, Today);
    Opened<frmDeleteInvoice> window;
    auto *list = Child<KeyedList>(window, QStringLiteral("lvInvoices"));

    ClickRow(list, QStringLiteral("I-1"));
    messages.Answer(MsgAnswer::Yes);
    Click(window, QStringLiteral("cmdDelete"));
    // Yes reloads the list, leaving the one remaining invoice, and clears the labels so that the
    // deleted one is no longer selected.
    QCOMPARE(list->topLevelItemCount(), 1);
    QVERIFY(Child<QLabel>(window, QStringLiteral("lblData0"))->text().isEmpty());

    ClickRow(list, QStringLiteral("I-2"));
    messages.Answer(MsgAnswer::Yes);
    Click(window, QStringLiteral("cmdDelete"));
    // The three messages are the question after each of the two deletions and then the notice that
    // no invoice is left.
    QCOMPARE(messages.Shown().size(), 3);
    CheckMessage(messages.Last(), QStringLiteral("No Invoice records were found! "), MsgIcon::Exclamation);
    QVERIFY(StoredInvoices(install.Store()).isEmpty());
    // A window that runs out of invoices while in use stays open with an empty list.
    // deleteWithoutInvoicesCloses covers the other case, where there is nothing to list at the
    // start and Load returns false.
    QVERIFY(window->isVisible());
    QCOMPARE(list->topLevelItemCount(), 0);

    // With an empty list and no selection Delete does nothing, so the count of messages stays at
    // three.
    Click(window, QStringLiteral("cmdDelete"));
    QCOMPARE(messages.Shown().size(), 3);
    QVERIFY(window->isVisible());
}

// The account alone is not enough to open this window: it lists invoices, and none is stored.
void TestBilling::deleteWithoutInvoicesCloses()
{
    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock;
    AddAccount(install, Moss);
    Opened<frmDeleteInvoice> window;
    QVERIFY(!window.loaded);
    QCOMPARE(messages.Shown().size(), 1);
    CheckMessage(messages.Last(), QStringLiteral("No Invoice records were found! "), MsgIcon::Exclamation);
}

// ---- the whole round ----------------------------------------------------------------------

void TestBilling::billingRound()
{
    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock;
    AddProfile(install);
    AddAccount(install, Moss);
    AddAccount(install, Reyes);

    // An invoice for each account.
    for (const QString &lawnId : {QStringLiteral("C-2"), QStringLiteral("C-1")}) {
        // Declared inside the loop, so each pass opens a fresh window and has destroyed it before
        // the next one starts. C-2 comes first and so gets I-1, which leaves I-2 for C-1; the
        // checks below depend on that order.
        Opened<frmAddInvoice> invoice;
        ClickRow(Child<KeyedList>(invoice, QStringLiteral("lvLawns")), lawnId);
        TypeInto(Child<QLineEdit>(invoice, QStringLiteral("txtBox2")),
                 lawnId == QLatin1String("C-2") ? QStringLiteral("45") : QStringLiteral("1,254.50"));
        Click(invoice, QStringLiteral("cmdPrint"));
    }
    QCOMPARE(StoredInvoices(install.Store()).size(), 2);
    // Two statements were opened one after the other, and the one found now must show the later
    // invoice alone.
    QCOMPARE(OpenStatement()->Document().TextsOf(QStringLiteral("txtInvoiceID")), QStringList{QStringLiteral("I-2")});
    // Reyes started at zero, so the typed total of 45 is now past due, and the fee of 45 added to
    // the balance gives 45 as well.
    QCOMPARE(AmountOf(install.Store().GetPastDue(QStringLiteral("C-2")), QStringLiteral("PastDueAmount")), 45.0);
    QCOMPARE(AmountOf(install.Store().GetAccountBalance(QStringLiteral("C-2")), QStringLiteral("AcctBalance")), 45.0);

    // A part payment, then the rest.
    {
        Opened<frmAddPayment> payment;
        auto *list = Child<KeyedList>(payment, QStringLiteral("lvLawns"));
        QCOMPARE(list->FindKey(QStringLiteral("C-2"))->text(7), QStringLiteral("45.00"));
        ClickRow(list, QStringLiteral("C-2"));
        // The payments run down both amounts together: 45 - 20 = 25, then 25 - 25 = 0.
        TypeInto(Child<QLineEdit>(payment, QStringLiteral("txtBox")), QStringLiteral("20"));
        messages.Answer(MsgAnswer::Yes);
        Click(payment, QStringLiteral("cmdSave"));
        QCOMPARE(list->FindKey(QStringLiteral("C-2"))->text(6), QStringLiteral("25.00"));
        QCOMPARE(list->FindKey(QStringLiteral("C-2"))->text(7), QStringLiteral("25.00"));
        // The save has cleared the selection, so the account must be clicked again before the
        // second payment; without that, Save would do nothing.
        ClickRow(list, QStringLiteral("C-2"));
        TypeInto(Child<QLineEdit>(payment, QStringLiteral("txtBox")), QStringLiteral("25"));
        messages.Answer(MsgAnswer::Yes);
        Click(payment, QStringLiteral("cmdSave"));
        QCOMPARE(list->FindKey(QStringLiteral("C-2"))->text(6), QStringLiteral("0.00"));
        QCOMPARE(list->FindKey(QStringLiteral("C-2"))->text(7), QStringLiteral("0.00"));
    }
    QCOMPARE(install.Store().ListPayments(QStringLiteral("C-2")).RowCount(), 2);

    // One invoice deleted.
    {
        // The block destroys this window before the store is checked, as the block around the
        // payment window does.
        Opened<frmDeleteInvoice> remove;
        // I-1 is the invoice of C-2, paid in full by now. What remains must be I-2, the one made
        // for C-1.
        ClickRow(Child<KeyedList>(remove, QStringLiteral("lvInvoices")), QStringLiteral("I-1"));
        messages.Answer(MsgAnswer::No);
        Click(remove, QStringLiteral("cmdDelete"));
    }
    const QVector<Invoice> left = StoredInvoices(install.Store());
    QCOMPARE(left.size(), 1);
    QCOMPARE(left[0].id, QStringLiteral("I-2"));
}

// The moc file is included after this line because TestBilling is declared with Q_OBJECT in a
// source file and not in a header. Its meta-object code, through which Qt Test finds the private
// slots, has to be compiled where the class is visible.
TURFWISE_TEST_MAIN(TestBilling)
#include "test_billing.moc"
