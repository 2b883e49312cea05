#include <QtTest>

#include <QApplication>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QTextEdit>
#include <QTreeWidget>

#include "app/conventions/AppIdentity.h"
#include "app/conventions/KeyedList.h"
#include "app/conventions/TaskWindows.h"
#include "app/conventions/modGlobal.h"
#include "format/Format.h"
#include "forms/billing/frmAddInvoice.h"
#include "forms/billing/frmAddPayment.h"
#include "forms/billing/frmDeleteInvoice.h"
#include "reports/ReportWindow.h"
#include "reports/Reports.h"
#include "store/RecordStore.h"
#include "support/TestInstall.h"
#include "support/WidgetDriving.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

namespace {

const QDate Today(2026, 6, 15);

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
    QCOMPARE(SqlValue(file, QStringLiteral("SELECT COUNT(*) FROM tblMain WHERE LawnID = '%1'").arg(lawnId)).toInt(), 1);
    QVERIFY(ExecSql(file, QStringLiteral("UPDATE tblMain SET PastDueAmount = %1, AcctBalance = %2 WHERE LawnID = '%3'")
                              .arg(pastDue, 0, 'f', 2)
                              .arg(balance, 0, 'f', 2)
                              .arg(lawnId)));
}

void AddAccount(TestInstall &install, const Account &account)
{
    AccountFields fields;
    fields.fill(QString());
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
    for (int i = Acct::Mow; i <= Acct::Other; ++i)
        fields[i] = QStringLiteral("NO");
    fields[Acct::Mow] = QStringLiteral("YES");
    fields[Acct::LawnName] = account.company;
    fields[Acct::Schedule] = QStringLiteral("Weekly");
    fields[Acct::AssignedTo] = QStringLiteral("Dale Hurst");
    fields[Acct::StartTime] = QStringLiteral("8:00 AM");
    QVERIFY(install.Store().AddCustomer(fields, account.fee, QDate(2026, 4, 1)));
    SetAmounts(install.Path(QStringLiteral("lawn/turfwise.twd")), account.id, account.pastDue, account.balance);
}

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
    modGlobal::BusinessName = fields[2];
}

// An invoice stored straight through the store, for the windows that list invoices.
void AddStoredInvoice(TestInstall &install, const QString &id, const QString &lawnId, double charge,
                      double pastDue, double total, const QDate &date)
{
    InvoiceFields fields;
    fields.fill(QString());
    fields[Inv::InvoiceID] = id;
    fields[Inv::Company] = QStringLiteral("Ada Moss");
    fields[Inv::Address] = QStringLiteral("4 Elm Street");
    fields[Inv::City] = QStringLiteral("Denham Springs");
    fields[Inv::State] = QStringLiteral("LA");
    fields[Inv::Zip] = QStringLiteral("70726");
    fields[Inv::LawnID] = lawnId;
    InvoiceAmounts amounts{};
    amounts[Inv::CurrentCharge] = charge;
    amounts[Inv::PastDueAmount] = pastDue;
    amounts[Inv::InvoiceAmount] = total;
    QVERIFY(install.Store().AddInvoice(fields, amounts, date));
}

const Account Moss{QStringLiteral("C-1"), QStringLiteral("Ada Moss"), QStringLiteral("4 Elm Street"),
                   QStringLiteral("Denham Springs"), QStringLiteral("la"), QStringLiteral("ab1 2cd"), 1234.5, 20, 100};
const Account Reyes{QStringLiteral("C-2"), QStringLiteral("Tomas Reyes"), QStringLiteral("77 Bayou Drive"),
                    QStringLiteral("Zachary"), QStringLiteral("LA"), QStringLiteral("70791"), 45, 0, 0};

// The family's menu commands, by window.
template <typename Window>
QWidget *OpenFromMenu();
template <>
QWidget *OpenFromMenu<frmAddInvoice>()
{
    return TaskWindows::CreateAddInvoice();
}
template <>
QWidget *OpenFromMenu<frmAddPayment>()
{
    return TaskWindows::CreateAddPayment();
}
template <>
QWidget *OpenFromMenu<frmDeleteInvoice>()
{
    return TaskWindows::CreateDeleteInvoice();
}

// Opens a billing window as the main window's menu does and owns it until the test ends;
// nothing is opened when the window had nothing to show.
template <typename Window>
struct Opened {
    QPointer<Window> window;
    bool loaded = false;
    Opened()
    {
        QWidget *opened = OpenFromMenu<Window>();
        window = qobject_cast<Window *>(opened);
        loaded = window;
        if (window)
            window->show();
        else
            delete opened;
    }
    ~Opened() { delete window.data(); }
    Window *operator->() const { return window.data(); }
    operator QWidget *() const { return window.data(); }
};

double AmountOf(RecordSet rows, const QString &column)
{
    return rows.IsEOF() ? -99999 : rows.Field(column).toDouble();
}

struct Invoice {
    QString id, lawnId, company, address, city, state, zip, notes;
    double charge = 0, pastDue = 0, total = 0;
    QDate date;
};

QVector<Invoice> StoredInvoices(RecordStore &store)
{
    QVector<Invoice> invoices;
    RecordSet rows = store.ListInvoices();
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

Reports::ReportWindow *OpenStatement()
{
    return qobject_cast<Reports::ReportWindow *>(Reports::ReportWindowOf(ReportId::Invoice));
}

std::pair<double, double> AccountAmounts(RecordStore &store, const QString &lawnId)
{
    return {AmountOf(store.GetPastDue(lawnId), QStringLiteral("PastDueAmount")),
            AmountOf(store.GetAccountBalance(lawnId), QStringLiteral("AcctBalance"))};
}

// A "NOT Saved" box as the window always showed it, now with the store's reason (detail)
// behind it, and the same reason in the error log under the window's name.
void CheckStoreFailure(const Message &message, const QString &text, MsgIcon icon, const QString &window,
                       const QString &detail)
{
    CheckMessage(message, text, icon);
    QCOMPARE(message.detail, detail);
    CheckStoreFailureExplained(message, window, detail);
}

// A billing window by its class name, opened as the menu does, shown and made active so
// that it takes the keyboard; owned until the test ends.
struct OpenedByName {
    QPointer<QWidget> window;
    explicit OpenedByName(const QString &name)
    {
        if (name == QLatin1String("frmAddInvoice"))
            window = TaskWindows::CreateAddInvoice();
        else if (name == QLatin1String("frmAddPayment"))
            window = TaskWindows::CreateAddPayment();
        else if (name == QLatin1String("frmDeleteInvoice"))
            window = TaskWindows::CreateDeleteInvoice();
        if (window) {
            window->show();
            window->activateWindow();
        }
    }
    ~OpenedByName() { delete window.data(); }
    operator QWidget *() const { return window.data(); }
};

// Every billing window's accounts and invoices: two accounts, two invoices.
void AddAccountsAndInvoices(TestInstall &install)
{
    AddAccount(install, Moss);
    AddAccount(install, Reyes);
    AddStoredInvoice(install, QStringLiteral("I-1"), QStringLiteral("C-1"), 50, 0, 50, Today);
    AddStoredInvoice(install, QStringLiteral("I-2"), QStringLiteral("C-2"), 45, 0, 45, Today);
}

} // namespace

class TestBilling : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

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
    void invoiceAmountsNotCut_data();
    void invoiceAmountsNotCut();
    void invoiceAmountWorkedOut();

    // Payments received
    void paymentWindowShowsAccounts();
    void paymentSaved_data();
    void paymentSaved();
    void paymentInput_data();
    void paymentInput();
    void paymentInertWithoutSelection();
    void paymentAboveTheBalanceIsAsked();
    void paymentAnotherReloadsList();
    void paymentOnUnreadableAccount();
    void paymentCreditCard();
    void paymentShowsWhatWasSaved();
    void paymentsWhileAnotherCopyPays();

    // Delete invoice
    void deleteWindowShowsInvoices();
    void deleteWithoutSelection();
    void deleteAndClose();
    void deleteLastLeavesEmptyWindow();
    void deleteWithoutInvoicesCloses();
    void deleteAsksFirst();
    void deleteNotDone();

    // The whole round: invoices, payments, a deletion.
    void billingRound();
    void overpaymentCarriedAsCredit();
    void storedTextShownPlain();

    // The keyboard: where the focus starts and goes, what Enter and Space do, how a row
    // is chosen.
    void windowsOpenInTheirFirstField_data();
    void windowsOpenInTheirFirstField();
    void tabFollowsTheLayout_data();
    void tabFollowsTheLayout();
    void boxEnteredWithoutSelection_data();
    void boxEnteredWithoutSelection();
    void rowChosenByClickOnly_data();
    void rowChosenByClickOnly();
    void invoiceByKeyboard();
    void paymentByKeyboard_data();
    void paymentByKeyboard();
    void deleteByKeyboard();

private:
    QString DatabaseFile() const { return m_install->Path(QStringLiteral("lawn/turfwise.twd")); }

    // Each case's own installation, scripted message boxes and instant clock.
    std::unique_ptr<TestInstall> m_install;
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<InstantClock> m_clock;
};

void TestBilling::initTestCase()
{
    // As start-up names it: a box without a title of its own carries this name.
    QApplication::setApplicationName(AppIdentity::AppTitle());
}

void TestBilling::init()
{
    m_install = std::make_unique<TestInstall>();
    m_messages = std::make_unique<ScriptedMessages>();
    m_clock = std::make_unique<InstantClock>();
}

void TestBilling::cleanup()
{
    Reports::ReleaseAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_clock.reset();
    m_messages.reset();
    m_install.reset();
}

// ---- new invoice ------------------------------------------------------------------------

void TestBilling::invoiceWindowShowsAccounts()
{
    AddProfile(*m_install);
    AddAccount(*m_install, Moss);
    AddAccount(*m_install, Reyes);

    Opened<frmAddInvoice> window;
    QVERIFY(window.loaded);
    QVERIFY(m_messages->Shown().isEmpty());
    QCOMPARE(window->windowTitle(), WithVersion("Turfwise  -  {version}  Add Invoice"));
    QCOMPARE(Child<QLabel>(window, QStringLiteral("lblHeader"))->text(), QStringLiteral("Greenline Lawns"));
    QCOMPARE(Child<QDateEdit>(window, QStringLiteral("datBox"))->date(), Today);

    auto *list = Child<KeyedList>(window, QStringLiteral("lvLawns"));
    QCOMPARE(HeadingsOf(list), (QStringList{"Customer ID", "Customer", "Address", "City", "State", "Zip",
                                                       "Fee", "Past Due", "Acct Balance"}));
    QCOMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(CellsOf(list, list->topLevelItem(0)), (QStringList{"C-1", "Ada Moss", "4 Elm Street", "Denham Springs", "la",
                                                          "ab1 2cd", "1,234.50", "20.00", "100.00"}));
    QCOMPARE(CellsOf(list, list->topLevelItem(1)).mid(6), (QStringList{"45.00", "0.00", "0.00"}));

    ClickRow(list, QStringLiteral("C-1"));
    QCOMPARE(Child<QLabel>(window, QStringLiteral("lblCustID"))->text(), QStringLiteral("C-1"));
    QVERIFY(Child<QLabel>(window, QStringLiteral("lblCustID"))->isHidden());
    const QStringList shown = {"Ada Moss", "4 Elm Street", "Denham Springs", "la", "ab1 2cd"};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(Child<QLabel>(window, QStringLiteral("lblData%1").arg(i))->text(), shown[i]);
    // The past due is the whole balance before this invoice; the invoice amount adds them.
    QCOMPARE(Child<QLineEdit>(window, QStringLiteral("txtBox0"))->text(), QStringLiteral("1,234.50"));
    QCOMPARE(Child<QLineEdit>(window, QStringLiteral("txtBox1"))->text(), QStringLiteral("100.00"));
    QCOMPARE(Child<QLineEdit>(window, QStringLiteral("txtBox2"))->text(), QStringLiteral("1,334.50"));
    QCOMPARE(Child<QLabel>(window, QStringLiteral("lblData15"))->text(), QStringLiteral("100.00"));
    QVERIFY(Child<QLineEdit>(window, QStringLiteral("txtBox2"))->isReadOnly());
    QCOMPARE(Child<QTextEdit>(window, QStringLiteral("rtBox"))->toolTip(), QStringLiteral(" 250 characters max "));
    QCOMPARE(Child<QPushButton>(window, QStringLiteral("cmdPrint"))->text(), QStringLiteral("&Save and Print"));

    // A second account's click replaces the amounts but keeps the notes.
    Child<QTextEdit>(window, QStringLiteral("rtBox"))->setPlainText(QStringLiteral("gate"));
    ClickRow(list, QStringLiteral("C-2"));
    QCOMPARE(Child<QLineEdit>(window, QStringLiteral("txtBox0"))->text(), QStringLiteral("45.00"));
    QCOMPARE(Child<QLineEdit>(window, QStringLiteral("txtBox1"))->text(), QStringLiteral("0.00"));
    QCOMPARE(Child<QLineEdit>(window, QStringLiteral("txtBox2"))->text(), QStringLiteral("45.00"));
    QCOMPARE(Child<QTextEdit>(window, QStringLiteral("rtBox"))->toPlainText(), QStringLiteral("gate"));
}

void TestBilling::invoiceWithoutAccountsCloses()
{
    Opened<frmAddInvoice> window;
    QVERIFY(!window.loaded);
    QCOMPARE(m_messages->Shown().size(), 1);
    CheckMessage(m_messages->Last(), QStringLiteral("No Customer records were found! "), MsgIcon::Exclamation);
}

void TestBilling::invoiceValidation_data()
{
    QTest::addColumn<QString>("charge");
    QTest::addColumn<QString>("pastDue");
    QTest::addColumn<int>("daysFromToday");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("selected");
    // Each row also breaks every later check, so only the first problem may be named.
    const QString chargeWrong = QStringLiteral("Incorrect data in the Current Charge box! ");
    QTest::newRow("charge missing") << "" << "" << -1 << "Current Charge is missing! " << "txtBox0" << false;
    QTest::newRow("charge only blanks") << "   " << "12abc" << -1 << "Current Charge is missing! " << "txtBox0" << false;
    QTest::newRow("charge not a number") << "4x5" << "" << -1 << chargeWrong << "txtBox0" << true;
    QTest::newRow("charge negative") << "-0.01" << "" << -1 << chargeWrong << "txtBox0" << true;
    QTest::newRow("charge beyond the largest amount") << "1,000,000,000.00" << "" << -1 << chargeWrong << "txtBox0"
                                                      << true;
    QTest::newRow("past due beyond the largest credit") << "45" << "-1000000000" << -1
                                                        << "Incorrect data in the Past Due Amount box! " << "txtBox1"
                                                        << true;
    QTest::newRow("invoice amount beyond the largest amount") << "999,999,999.99" << "0.01" << -1
                                                              << "Incorrect data in the Invoice Amount box! "
                                                              << "txtBox2" << true;
    QTest::newRow("date before today") << "45" << "" << -1 << "Invoice date is earlier than the current date! "
                                       << "datBox" << false;
}

void TestBilling::invoiceValidation()
{
    QFETCH(QString, charge);
    QFETCH(QString, pastDue);
    QFETCH(int, daysFromToday);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(bool, selected);

    AddAccount(*m_install, Reyes);
    Opened<frmAddInvoice> window;
    QVERIFY(window.loaded);

    ClickRow(Child<KeyedList>(window, QStringLiteral("lvLawns")), QStringLiteral("C-2"));
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox0")), charge);
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox1")), pastDue);
    Child<QDateEdit>(window, QStringLiteral("datBox"))->setDate(Today.addDays(daysFromToday));
    Child<QTextEdit>(window, QStringLiteral("rtBox"))->setFocus();
    Click(window, QStringLiteral("cmdPrint"));

    QCOMPARE(m_messages->Shown().size(), 1);
    CheckMessage(m_messages->Last(), message, MsgIcon::Critical);
    QCOMPARE(window->focusWidget() ? window->focusWidget()->objectName() : QString(), focus);
    if (auto *box = qobject_cast<QLineEdit *>(window->focusWidget())) {
        QCOMPARE(box->hasSelectedText(), selected);
        if (selected)
            QCOMPARE(box->selectedText(), box->text());
    }
    QVERIFY(StoredInvoices(m_install->Store()).isEmpty());
    QVERIFY(window->isVisible());
}

void TestBilling::invoiceDateRule_data()
{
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
    // Late in the evening: the date alone counts, not the hour.
    m_clock->SetNow(QDateTime(Today, QTime(23, 59, 0)));
    AddAccount(*m_install, Reyes);
    Opened<frmAddInvoice> window;
    QPointer<QWidget> watched = window.window.data();

    ClickRow(Child<KeyedList>(window, QStringLiteral("lvLawns")), QStringLiteral("C-2"));
    Child<QDateEdit>(window, QStringLiteral("datBox"))->setDate(date);
    Click(window, QStringLiteral("cmdPrint"));

    const QVector<Invoice> stored = StoredInvoices(m_install->Store());
    if (accepted) {
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0].date, date);
        QVERIFY(Gone(watched));
    } else {
        QVERIFY(stored.isEmpty());
        CheckMessage(m_messages->Last(), QStringLiteral("Invoice date is earlier than the current date! "), MsgIcon::Critical);
        QVERIFY(!Gone(watched));
    }
}

void TestBilling::invoiceSavedWithStatement()
{
    AddProfile(*m_install);
    AddAccount(*m_install, Moss);
    AddAccount(*m_install, Reyes);
    Opened<frmAddInvoice> window;
    QPointer<QWidget> watched = window.window.data();

    ClickRow(Child<KeyedList>(window, QStringLiteral("lvLawns")), QStringLiteral("C-1"));
    // The past-due box emptied: no amount past due on this invoice, and the 100.00 the
    // account owed is let go.
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox1")), QString());
    QCOMPARE(Child<QLineEdit>(window, QStringLiteral("txtBox2"))->text(), QStringLiteral("1,234.50"));
    auto *notes = Child<QTextEdit>(window, QStringLiteral("rtBox"));
    notes->setFocus();
    QTest::keyClicks(notes, QStringLiteral("  Front and back lawns. "));
    const int readsBefore = m_clock->Reads();
    const int roundsBefore = m_clock->EventRounds();
    Click(window, QStringLiteral("cmdPrint"));

    QCOMPARE(m_messages->Shown().size(), 1);
    CheckMessage(m_messages->Last(),
                 QStringLiteral("Invoice Record saved! \n\nClick OK to view the invoice. \n\n"
                                "To print the invoice click the printer icon \n"
                                "in upper left corner of the Invoice screen. "),
                 MsgIcon::Information);

    const QVector<Invoice> stored = StoredInvoices(m_install->Store());
    QCOMPARE(stored.size(), 1);
    const Invoice &invoice = stored[0];
    QCOMPARE(invoice.id, QStringLiteral("I-1"));
    QCOMPARE(invoice.lawnId, QStringLiteral("C-1"));
    QCOMPARE(invoice.company, QStringLiteral("Ada Moss"));
    QCOMPARE(invoice.address, QStringLiteral("4 Elm Street"));
    QCOMPARE(invoice.city, QStringLiteral("Denham Springs"));
    QCOMPARE(invoice.state, QStringLiteral("LA"));
    QCOMPARE(invoice.zip, QStringLiteral("AB1 2CD"));
    QCOMPARE(invoice.charge, 1234.5);
    QCOMPARE(invoice.pastDue, 0.0);
    QCOMPARE(invoice.total, 1234.5);
    QCOMPARE(invoice.date, Today);
    QCOMPARE(invoice.notes, QStringLiteral("Front and back lawns."));

    // The store's rule: what the invoice asks for is what is past due and the balance.
    QCOMPARE(AccountAmounts(m_install->Store(), QStringLiteral("C-1")), std::make_pair(1234.5, 1234.5));
    // The other account is untouched.
    QCOMPARE(AmountOf(m_install->Store().GetAccountBalance(QStringLiteral("C-2")), QStringLiteral("AcctBalance")), 0.0);

    // The statement of the new invoice is open, after the pause of a second; the window is gone.
    QVERIFY(m_clock->Reads() - readsBefore >= 3);
    QVERIFY(m_clock->EventRounds() > roundsBefore);
    Reports::ReportWindow *statement = OpenStatement();
    QVERIFY(statement);
    QCOMPARE(statement->Document().TextsOf(QStringLiteral("txtInvoiceID")), QStringList{QStringLiteral("I-1")});
    QCOMPARE(statement->Document().TextsOf(QStringLiteral("txtInvoiceAmount")), QStringList{QStringLiteral("1234.50")});
    QVERIFY(Gone(watched));
}

void TestBilling::invoiceIdentifiers_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first invoice") << QString() << "I-1";
    QTest::newRow("after I-41") << "I-41" << "I-42";
}

void TestBilling::invoiceIdentifiers()
{
    QFETCH(QString, existing);
    QFETCH(QString, expected);
    AddProfile(*m_install);
    AddAccount(*m_install, Reyes);
    if (!existing.isEmpty())
        AddStoredInvoice(*m_install, existing, QStringLiteral("C-2"), 45, 0, 45, Today);

    Opened<frmAddInvoice> window;
    ClickRow(Child<KeyedList>(window, QStringLiteral("lvLawns")), QStringLiteral("C-2"));
    Click(window, QStringLiteral("cmdPrint"));

    QStringList ids;
    for (const Invoice &invoice : StoredInvoices(m_install->Store()))
        ids << invoice.id;
    QVERIFY(ids.contains(expected));
    QCOMPARE(ids.size(), existing.isEmpty() ? 1 : 2);
    QVERIFY(OpenStatement());
    QCOMPARE(OpenStatement()->Document().TextsOf(QStringLiteral("txtInvoiceID")), QStringList{expected});
}

void TestBilling::invoiceInertWithoutSelection()
{
    AddAccount(*m_install, Reyes);
    Opened<frmAddInvoice> window;

    // Nothing selected yet.
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox0")), QStringLiteral("45"));
    Click(window, QStringLiteral("cmdPrint"));
    QVERIFY(m_messages->Shown().isEmpty());

    // Selected, then cleared: everything empties, the date is today again, Save is inert.
    ClickRow(Child<KeyedList>(window, QStringLiteral("lvLawns")), QStringLiteral("C-2"));
    Child<QTextEdit>(window, QStringLiteral("rtBox"))->setPlainText(QStringLiteral("note"));
    Child<QDateEdit>(window, QStringLiteral("datBox"))->setDate(Today.addDays(9));
    Click(window, QStringLiteral("cmdClear"));
    for (int i : {0, 1, 2, 3, 4, 15})
        QVERIFY(Child<QLabel>(window, QStringLiteral("lblData%1").arg(i))->text().isEmpty());
    for (int i = 0; i < 3; ++i)
        QVERIFY(Child<QLineEdit>(window, QStringLiteral("txtBox%1").arg(i))->text().isEmpty());
    QVERIFY(Child<QTextEdit>(window, QStringLiteral("rtBox"))->toPlainText().isEmpty());
    QVERIFY(Child<QLabel>(window, QStringLiteral("lblCustID"))->text().isEmpty());
    QCOMPARE(Child<QDateEdit>(window, QStringLiteral("datBox"))->date(), Today);
    // The list keeps its rows.
    QCOMPARE(Child<KeyedList>(window, QStringLiteral("lvLawns"))->topLevelItemCount(), 1);

    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox0")), QStringLiteral("45"));
    Click(window, QStringLiteral("cmdPrint"));
    QVERIFY(m_messages->Shown().isEmpty());
    QVERIFY(StoredInvoices(m_install->Store()).isEmpty());
    QVERIFY(!OpenStatement());
    QVERIFY(window->isVisible());
}

void TestBilling::invoiceEnterOrder()
{
    AddAccount(*m_install, Reyes);
    Opened<frmAddInvoice> window;
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));

    auto *charge = Child<QLineEdit>(window, QStringLiteral("txtBox0"));
    auto *pastDue = Child<QLineEdit>(window, QStringLiteral("txtBox1"));
    auto *total = Child<QLineEdit>(window, QStringLiteral("txtBox2"));
    auto *notes = Child<QTextEdit>(window, QStringLiteral("rtBox"));
    auto *chargeCaption = Child<QLabel>(window, QStringLiteral("lblData11"));

    // The chain starts at the date, which keeps its date and lets the focus go.
    auto *date = Child<QDateEdit>(window, QStringLiteral("datBox"));
    date->setFocus();
    QTRY_VERIFY(date->hasFocus());
    QTest::keyClick(date, Qt::Key_Return);
    QTRY_VERIFY(charge->hasFocus());
    QCOMPARE(date->date(), Today);
    QVERIFY(chargeCaption->font().bold());
    QTest::keyClick(charge, Qt::Key_Return);
    QTRY_VERIFY(pastDue->hasFocus());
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
    QVERIFY(m_messages->Shown().isEmpty());
}

void TestBilling::invoiceNotSaved()
{
    AddAccount(*m_install, Reyes);
    Opened<frmAddInvoice> window;
    ClickRow(Child<KeyedList>(window, QStringLiteral("lvLawns")), QStringLiteral("C-2"));
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox1")), QStringLiteral("5"));
    // The invoice table is refused from under the window: the store cannot add.
    QVERIFY(ExecSql(DatabaseFile(),
                    QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON tblInvoice BEGIN SELECT RAISE(ABORT, 'no room'); END")));
    Click(window, QStringLiteral("cmdPrint"));

    QCOMPARE(m_messages->Shown().size(), 1);
    CheckStoreFailure(m_messages->Last(), QStringLiteral("Invoice was NOT saved! "), MsgIcon::Critical,
                      QStringLiteral("frmAddInvoice"), QStringLiteral("AddInvoice: no room"));
    // Everything typed stays for another try; no statement opened.
    QVERIFY(window->isVisible());
    QCOMPARE(Child<QLabel>(window, QStringLiteral("lblCustID"))->text(), QStringLiteral("C-2"));
    QCOMPARE(Child<QLineEdit>(window, QStringLiteral("txtBox0"))->text(), QStringLiteral("45.00"));
    QCOMPARE(Child<QLineEdit>(window, QStringLiteral("txtBox1"))->text(), QStringLiteral("5"));
    QCOMPARE(Child<QLineEdit>(window, QStringLiteral("txtBox2"))->text(), QStringLiteral("50.00"));
    QVERIFY(!OpenStatement());
    QCOMPARE(AmountOf(m_install->Store().GetAccountBalance(QStringLiteral("C-2")), QStringLiteral("AcctBalance")), 0.0);
}

// ---- payments received ----------------------------------------------------------------

void TestBilling::paymentWindowShowsAccounts()
{
    AddProfile(*m_install);
    AddAccount(*m_install, Moss);
    AddAccount(*m_install, Reyes);
    Opened<frmAddPayment> window;
    QVERIFY(window.loaded);
    QCOMPARE(window->windowTitle(), WithVersion("Turfwise  -  {version}  Add Payment"));
    QCOMPARE(Child<QLabel>(window, QStringLiteral("lblHeader"))->text(), QStringLiteral("Greenline Lawns"));

    auto *list = Child<KeyedList>(window, QStringLiteral("lvLawns"));
    QCOMPARE(HeadingsOf(list), (QStringList{"Account ID", "Customer", "Address", "City", "State", "Zip Code",
                                                       "Amount", "Balance"}));
    QCOMPARE(CellsOf(list, list->topLevelItem(0)), (QStringList{"C-1", "Ada Moss", "4 Elm Street", "Denham Springs", "la",
                                                          "ab1 2cd", "20.00", "100.00"}));

    SetAmounts(DatabaseFile(), QStringLiteral("C-2"), 1234.5, 0);
    Click(window, QStringLiteral("cmdExit"));
    QPointer<QWidget> first = window.window.data();
    QVERIFY(Gone(first));

    Opened<frmAddPayment> again;
    list = Child<KeyedList>(again, QStringLiteral("lvLawns"));
    ClickRow(list, QStringLiteral("C-2"));
    QCOMPARE(Child<QLabel>(again, QStringLiteral("lblID"))->text(), QStringLiteral("C-2"));
    const QStringList shown = {"Tomas Reyes", "77 Bayou Drive", "Zachary", "LA", "70791", "$1,234.50", "$0.00"};
    for (int i = 0; i < 7; ++i)
        QCOMPARE(Child<QLabel>(again, QStringLiteral("lblData%1").arg(i))->text(), shown[i]);
    auto *pastDue = Child<QLabel>(again, QStringLiteral("lblData5"));
    QCOMPARE(pastDue->palette().color(QPalette::Window), QColor(255, 255, 192));
    QVERIFY(pastDue->font().bold());
    QVERIFY(pastDue->alignment() & Qt::AlignRight);
    QCOMPARE(Child<QPushButton>(again, QStringLiteral("cmdCreditCard"))->text(), QStringLiteral("&Process Credit Card"));
    QCOMPARE(Child<QPushButton>(again, QStringLiteral("cmdCreditCard"))->toolTip(),
             QStringLiteral(" Click here to process a credit card payment "));
    QVERIFY(m_messages->Shown().isEmpty());
}

void TestBilling::paymentSaved_data()
{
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
    AddAccount(*m_install, Moss);
    AddAccount(*m_install, Reyes);
    SetAmounts(DatabaseFile(), QStringLiteral("C-2"), pastDue, balance);

    Opened<frmAddPayment> window;
    QPointer<QWidget> watched = window.window.data();
    ClickRow(Child<KeyedList>(window, QStringLiteral("lvLawns")), QStringLiteral("C-2"));
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox")), typed);
    // More than is owed is asked about first.
    const bool asked = received > balance;
    if (asked)
        m_messages->Answer(MsgAnswer::Yes);
    m_messages->Answer(MsgAnswer::No);
    Click(window, QStringLiteral("cmdSave"));

    QCOMPARE(m_messages->Shown().size(), asked ? 2 : 1);
    if (asked)
        CheckMessage(m_messages->Shown().first(), QStringLiteral("C-2 owes 200.00. Record a payment of 250.00? "),
                     MsgIcon::Question, MsgButtons::YesNo, QString(), MsgAnswer::No);
    CheckMessage(m_messages->Last(),
                 QStringLiteral("Account Payment Saved!\n\nDo you want to add another Received Payment? "),
                 MsgIcon::Question, MsgButtons::YesNo, QStringLiteral("Record Saved Successfully"), MsgAnswer::No);
    QVERIFY(Gone(watched));

    QCOMPARE(AmountOf(m_install->Store().GetPastDue(QStringLiteral("C-2")), QStringLiteral("PastDueAmount")), newPastDue);
    QCOMPARE(AmountOf(m_install->Store().GetAccountBalance(QStringLiteral("C-2")), QStringLiteral("AcctBalance")), newBalance);
    // The other account keeps its amounts.
    QCOMPARE(AmountOf(m_install->Store().GetAccountBalance(QStringLiteral("C-1")), QStringLiteral("AcctBalance")), 100.0);

    RecordSet history = m_install->Store().ListPayments(QStringLiteral("C-2"));
    QCOMPARE(history.RowCount(), 1);
    history.MoveFirst();
    QCOMPARE(history.Field(QStringLiteral("AmountReceived")).toDouble(), received);
    QCOMPARE(history.Field(QStringLiteral("PaymentDate")).toDate(), Today);
    QCOMPARE(m_install->Store().ListPayments(QStringLiteral("C-1")).RowCount(), 0);
}

void TestBilling::paymentInput_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("selected");
    QTest::newRow("empty") << "" << "Amount Received is missing! " << false;
    QTest::newRow("only blanks") << "   " << "Amount Received is missing! " << false;
    QTest::newRow("not a number") << "12abc" << "Incorrect data in the Amount Received box! " << true;
    QTest::newRow("two decimal points") << "1.2.3" << "Incorrect data in the Amount Received box! " << true;
    QTest::newRow("negative") << "-50" << "Incorrect data in the Amount Received box! " << true;
    QTest::newRow("zero") << "0.00" << "Incorrect data in the Amount Received box! " << true;
    QTest::newRow("less than a cent") << "0.004" << "Incorrect data in the Amount Received box! " << true;
    QTest::newRow("beyond the largest amount") << "1,000,000,000.00" << "Incorrect data in the Amount Received box! "
                                               << true;
    // The box takes no more than the largest amount needs: the rest is never typed.
    QTest::newRow("beyond the box") << "999999999999999.99" << "Incorrect data in the Amount Received box! " << true;
}

void TestBilling::paymentInput()
{
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(bool, selected);
    AddAccount(*m_install, Moss);
    Opened<frmAddPayment> window;
    ClickRow(Child<KeyedList>(window, QStringLiteral("lvLawns")), QStringLiteral("C-1"));
    auto *box = Child<QLineEdit>(window, QStringLiteral("txtBox"));
    TypeInto(box, typed);
    Click(window, QStringLiteral("cmdSave"));

    QCOMPARE(m_messages->Shown().size(), 1);
    CheckMessage(m_messages->Last(), message, MsgIcon::Critical);
    QCOMPARE(window->focusWidget(), static_cast<QWidget *>(box));
    QCOMPARE(box->hasSelectedText(), selected);
    // Nothing was stored and the account stays selected.
    QCOMPARE(m_install->Store().ListPayments(QStringLiteral("C-1")).RowCount(), 0);
    QCOMPARE(AmountOf(m_install->Store().GetAccountBalance(QStringLiteral("C-1")), QStringLiteral("AcctBalance")), 100.0);
    QCOMPARE(Child<QLabel>(window, QStringLiteral("lblID"))->text(), QStringLiteral("C-1"));
}

void TestBilling::paymentInertWithoutSelection()
{
    AddAccount(*m_install, Moss);
    Opened<frmAddPayment> window;
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox")), QStringLiteral("10"));
    Click(window, QStringLiteral("cmdSave"));
    QCOMPARE(m_messages->Shown().size(), 1);
    CheckMessage(m_messages->Last(), QStringLiteral("No account selected! "), MsgIcon::Information);
    QCOMPARE(window->focusWidget(), static_cast<QWidget *>(Child<KeyedList>(window, QStringLiteral("lvLawns"))));
    m_messages->Clear();

    ClickRow(Child<KeyedList>(window, QStringLiteral("lvLawns")), QStringLiteral("C-1"));
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox")), QStringLiteral("10"));
    Click(window, QStringLiteral("cmdClear"));
    for (int i = 0; i < 7; ++i)
        QVERIFY(Child<QLabel>(window, QStringLiteral("lblData%1").arg(i))->text().isEmpty());
    QVERIFY(Child<QLineEdit>(window, QStringLiteral("txtBox"))->text().isEmpty());
    QVERIFY(Child<QLabel>(window, QStringLiteral("lblID"))->text().isEmpty());

    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox")), QStringLiteral("10"));
    Click(window, QStringLiteral("cmdSave"));
    QCOMPARE(m_messages->Shown().size(), 1);
    QCOMPARE(m_install->Store().ListPayments(QStringLiteral("C-1")).RowCount(), 0);
    QVERIFY(window->isVisible());
}

// Ten times what is owed is asked about, No first; No keeps what was typed for a correction.
void TestBilling::paymentAboveTheBalanceIsAsked()
{
    AddAccount(*m_install, Moss);
    SetAmounts(DatabaseFile(), QStringLiteral("C-1"), 55, 55);
    Opened<frmAddPayment> window;
    ClickRow(Child<KeyedList>(window, QStringLiteral("lvLawns")), QStringLiteral("C-1"));
    auto *box = Child<QLineEdit>(window, QStringLiteral("txtBox"));
    TypeInto(box, QStringLiteral("550"));
    m_messages->Answer(MsgAnswer::No);
    Click(window, QStringLiteral("cmdSave"));
    QCOMPARE(m_messages->Shown().size(), 1);
    CheckMessage(m_messages->Last(), QStringLiteral("C-1 owes 55.00. Record a payment of 550.00? "), MsgIcon::Question,
                 MsgButtons::YesNo, QString(), MsgAnswer::No);
    QCOMPARE(m_install->Store().ListPayments(QStringLiteral("C-1")).RowCount(), 0);
    QCOMPARE(window->focusWidget(), static_cast<QWidget *>(box));
    QCOMPARE(box->text(), QStringLiteral("550"));
    // What is owed exactly is not asked about.
    TypeInto(box, QStringLiteral("55"));
    m_messages->Answer(MsgAnswer::Yes);
    Click(window, QStringLiteral("cmdSave"));
    QCOMPARE(m_messages->Shown().size(), 2);
    QCOMPARE(m_install->Store().ListPayments(QStringLiteral("C-1")).RowCount(), 1);
    // Another payment starts with choosing the account.
    QCOMPARE(window->focusWidget(), static_cast<QWidget *>(Child<KeyedList>(window, QStringLiteral("lvLawns"))));
}

void TestBilling::paymentAnotherReloadsList()
{
    AddAccount(*m_install, Moss);
    AddAccount(*m_install, Reyes);
    Opened<frmAddPayment> window;
    auto *list = Child<KeyedList>(window, QStringLiteral("lvLawns"));

    ClickRow(list, QStringLiteral("C-1"));
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox")), QStringLiteral("15"));
    m_messages->Answer(MsgAnswer::Yes);
    Click(window, QStringLiteral("cmdSave"));

    QVERIFY(window->isVisible());
    QCOMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(list->FindKey(QStringLiteral("C-1"))->text(6), QStringLiteral("5.00"));
    QCOMPARE(list->FindKey(QStringLiteral("C-1"))->text(7), QStringLiteral("85.00"));
    QVERIFY(Child<QLabel>(window, QStringLiteral("lblID"))->text().isEmpty());
    QVERIFY(Child<QLabel>(window, QStringLiteral("lblData5"))->text().isEmpty());
    QVERIFY(Child<QLineEdit>(window, QStringLiteral("txtBox"))->text().isEmpty());

    // A second payment on the same account works from the amounts now stored.
    ClickRow(list, QStringLiteral("C-1"));
    QCOMPARE(Child<QLabel>(window, QStringLiteral("lblData5"))->text(), QStringLiteral("$5.00"));
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox")), QStringLiteral("85"));
    m_messages->Answer(MsgAnswer::Yes);
    Click(window, QStringLiteral("cmdSave"));
    QCOMPARE(list->FindKey(QStringLiteral("C-1"))->text(6), QStringLiteral("0.00"));
    QCOMPARE(list->FindKey(QStringLiteral("C-1"))->text(7), QStringLiteral("0.00"));
    QCOMPARE(m_install->Store().ListPayments(QStringLiteral("C-1")).RowCount(), 2);
}

void TestBilling::paymentOnUnreadableAccount()
{
    AddAccount(*m_install, Moss);
    AddAccount(*m_install, Reyes);
    Opened<frmAddPayment> window;
    ClickRow(Child<KeyedList>(window, QStringLiteral("lvLawns")), QStringLiteral("C-2"));
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox")), QStringLiteral("30"));
    // The account goes after the list was filled: its amounts cannot be read any more.
    QVERIFY(m_install->Store().DeleteCustomer(QStringLiteral("C-2")));
    // It owed nothing as listed: the payment is confirmed first.
    m_messages->Answer(MsgAnswer::Yes);
    Click(window, QStringLiteral("cmdSave"));

    QCOMPARE(m_messages->Shown().size(), 2);
    CheckStoreFailure(m_messages->Last(), QStringLiteral("Record was NOT Saved! "), MsgIcon::Critical,
                      QStringLiteral("frmAddPayment"), QStringLiteral("AddPayment: no account C-2"));
    QCOMPARE(m_install->Store().ListPayments(QStringLiteral("C-2")).RowCount(), 0);
    // What was typed stays, with the account it was typed for.
    QVERIFY(window->isVisible());
    QCOMPARE(Child<QLabel>(window, QStringLiteral("lblID"))->text(), QStringLiteral("C-2"));
    QCOMPARE(Child<QLabel>(window, QStringLiteral("lblData0"))->text(), QStringLiteral("Tomas Reyes"));
    QCOMPARE(Child<QLineEdit>(window, QStringLiteral("txtBox"))->text(), QStringLiteral("30"));
}

void TestBilling::paymentCreditCard()
{
    AddAccount(*m_install, Moss);
    Opened<frmAddPayment> window;
    ClickRow(Child<KeyedList>(window, QStringLiteral("lvLawns")), QStringLiteral("C-1"));
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox")), QStringLiteral("40"));
    Click(window, QStringLiteral("cmdCreditCard"));

    // It tells how card payments are taken and changes nothing.
    QCOMPARE(m_messages->Shown().size(), 1);
    QCOMPARE(m_messages->Last().icon, MsgIcon::Information);
    QCOMPARE(m_messages->Last().buttons, MsgButtons::Ok);
    QVERIFY(m_messages->Last().text.contains(QStringLiteral("not connected to a card processor")));
    QVERIFY(m_messages->Last().text.contains(QStringLiteral("click Save")));
    QCOMPARE(m_install->Store().ListPayments(QStringLiteral("C-1")).RowCount(), 0);
    QCOMPARE(AmountOf(m_install->Store().GetAccountBalance(QStringLiteral("C-1")), QStringLiteral("AcctBalance")), 100.0);
    QCOMPARE(Child<QLineEdit>(window, QStringLiteral("txtBox"))->text(), QStringLiteral("40"));
    QCOMPARE(Child<QLabel>(window, QStringLiteral("lblID"))->text(), QStringLiteral("C-1"));
}

// ---- delete invoice -----------------------------------------------------------------------

void TestBilling::deleteWindowShowsInvoices()
{
    AddProfile(*m_install);
    AddAccount(*m_install, Moss);
    AddStoredInvoice(*m_install, QStringLiteral("I-1"), QStringLiteral("C-1"), 1200, 34.5, 1234.5, QDate(2026, 7, 4));
    AddStoredInvoice(*m_install, QStringLiteral("I-2"), QStringLiteral("C-1"), 45, 0, 45, QDate(2026, 7, 11));

    Opened<frmDeleteInvoice> window;
    QVERIFY(window.loaded);
    QCOMPARE(window->windowTitle(), WithVersion("Turfwise  -  {version}  Delete Invoice"));
    QCOMPARE(Child<QLabel>(window, QStringLiteral("lblHeader"))->text(), QStringLiteral("Greenline Lawns"));
    auto *list = Child<KeyedList>(window, QStringLiteral("lvInvoices"));
    QCOMPARE(HeadingsOf(list), (QStringList{"Invoice ID", "Customer", "Address", "City", "Customer ID",
                                                       "Fee", "Past Due", "Total", "Invoice Date"}));
    QCOMPARE(CellsOf(list, list->topLevelItem(0)), (QStringList{"I-1", "Ada Moss", "4 Elm Street", "Denham Springs", "C-1",
                                                          "1,200.00", "34.50", "1,234.50",
                                                          Format::ShortDate(QDate(2026, 7, 4))}));

    ClickRow(list, QStringLiteral("I-1"));
    const QStringList shown = {"I-1", "Ada Moss", Format::ShortDate(QDate(2026, 7, 4)), "1,234.50"};
    for (int i = 0; i < 4; ++i)
        QCOMPARE(Child<QLabel>(window, QStringLiteral("lblData%1").arg(i))->text(), shown[i]);
    QCOMPARE(Child<QLabel>(window, QStringLiteral("lblData0"))->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    QCOMPARE(Child<QLabel>(window, QStringLiteral("Label2"))->text(), QStringLiteral("Amount"));
    QVERIFY(m_messages->Shown().isEmpty());
}

void TestBilling::deleteWithoutSelection()
{
    AddAccount(*m_install, Moss);
    AddStoredInvoice(*m_install, QStringLiteral("I-1"), QStringLiteral("C-1"), 45, 0, 45, Today);
    Opened<frmDeleteInvoice> window;

    Click(window, QStringLiteral("cmdDelete"));
    QVERIFY(m_messages->Shown().isEmpty());

    // A row chosen and then cleared is not deleted either.
    ClickRow(Child<KeyedList>(window, QStringLiteral("lvInvoices")), QStringLiteral("I-1"));
    Click(window, QStringLiteral("cmdClear"));
    for (int i = 0; i < 4; ++i)
        QVERIFY(Child<QLabel>(window, QStringLiteral("lblData%1").arg(i))->text().isEmpty());
    Click(window, QStringLiteral("cmdDelete"));
    QVERIFY(m_messages->Shown().isEmpty());
    QCOMPARE(StoredInvoices(m_install->Store()).size(), 1);
}

void TestBilling::deleteAndClose()
{
    AddAccount(*m_install, Moss);
    AddStoredInvoice(*m_install, QStringLiteral("I-1"), QStringLiteral("C-1"), 45, 0, 45, Today);
    AddStoredInvoice(*m_install, QStringLiteral("I-2"), QStringLiteral("C-1"), 50, 0, 50, Today);
    Opened<frmDeleteInvoice> window;
    QPointer<QWidget> watched = window.window.data();

    ClickRow(Child<KeyedList>(window, QStringLiteral("lvInvoices")), QStringLiteral("I-2"));
    m_messages->Answer({MsgAnswer::Yes, MsgAnswer::No});
    Click(window, QStringLiteral("cmdDelete"));

    // Asked first, then told.
    QCOMPARE(m_messages->Shown().size(), 2);
    CheckMessage(m_messages->Last(), QStringLiteral("Invoice Record Deleted! \n\nDo you want to delete another Invoice? "),
                 MsgIcon::Question, MsgButtons::YesNo, QStringLiteral("Record Deleted Successfully"), MsgAnswer::No);
    QVERIFY(Gone(watched));
    const QVector<Invoice> left = StoredInvoices(m_install->Store());
    QCOMPARE(left.size(), 1);
    QCOMPARE(left[0].id, QStringLiteral("I-1"));
}

void TestBilling::deleteLastLeavesEmptyWindow()
{
    AddAccount(*m_install, Moss);
    AddStoredInvoice(*m_install, QStringLiteral("I-1"), QStringLiteral("C-1"), 45, 0, 45, Today);
    AddStoredInvoice(*m_install, QStringLiteral("I-2"), QStringLiteral("C-1"), 50, 0, 50, Today);
    Opened<frmDeleteInvoice> window;
    auto *list = Child<KeyedList>(window, QStringLiteral("lvInvoices"));

    ClickRow(list, QStringLiteral("I-1"));
    m_messages->Answer({MsgAnswer::Yes, MsgAnswer::Yes});
    Click(window, QStringLiteral("cmdDelete"));
    QCOMPARE(list->topLevelItemCount(), 1);
    QVERIFY(Child<QLabel>(window, QStringLiteral("lblData0"))->text().isEmpty());

    ClickRow(list, QStringLiteral("I-2"));
    m_messages->Answer({MsgAnswer::Yes, MsgAnswer::Yes});
    Click(window, QStringLiteral("cmdDelete"));
    QCOMPARE(m_messages->Shown().size(), 5);
    CheckMessage(m_messages->Last(), QStringLiteral("No Invoice records were found! "), MsgIcon::Exclamation);
    QVERIFY(StoredInvoices(m_install->Store()).isEmpty());
    QVERIFY(window->isVisible());
    QCOMPARE(list->topLevelItemCount(), 0);

    Click(window, QStringLiteral("cmdDelete"));
    QCOMPARE(m_messages->Shown().size(), 5);
    QVERIFY(window->isVisible());
}

void TestBilling::deleteWithoutInvoicesCloses()
{
    AddAccount(*m_install, Moss);
    Opened<frmDeleteInvoice> window;
    QVERIFY(!window.loaded);
    QCOMPARE(m_messages->Shown().size(), 1);
    CheckMessage(m_messages->Last(), QStringLiteral("No Invoice records were found! "), MsgIcon::Exclamation);
}

// ---- the whole round ----------------------------------------------------------------------

void TestBilling::billingRound()
{
    AddProfile(*m_install);
    AddAccount(*m_install, Moss);
    AddAccount(*m_install, Reyes);

    // An invoice for each account.
    for (const QString &lawnId : {QStringLiteral("C-2"), QStringLiteral("C-1")}) {
        Opened<frmAddInvoice> invoice;
        ClickRow(Child<KeyedList>(invoice, QStringLiteral("lvLawns")), lawnId);
        Click(invoice, QStringLiteral("cmdPrint"));
    }
    QCOMPARE(StoredInvoices(m_install->Store()).size(), 2);
    QCOMPARE(OpenStatement()->Document().TextsOf(QStringLiteral("txtInvoiceID")), QStringList{QStringLiteral("I-2")});
    QCOMPARE(AmountOf(m_install->Store().GetPastDue(QStringLiteral("C-2")), QStringLiteral("PastDueAmount")), 45.0);
    QCOMPARE(AmountOf(m_install->Store().GetAccountBalance(QStringLiteral("C-2")), QStringLiteral("AcctBalance")), 45.0);

    // A part payment, then the rest.
    {
        Opened<frmAddPayment> payment;
        auto *list = Child<KeyedList>(payment, QStringLiteral("lvLawns"));
        QCOMPARE(list->FindKey(QStringLiteral("C-2"))->text(7), QStringLiteral("45.00"));
        ClickRow(list, QStringLiteral("C-2"));
        TypeInto(Child<QLineEdit>(payment, QStringLiteral("txtBox")), QStringLiteral("20"));
        m_messages->Answer(MsgAnswer::Yes);
        Click(payment, QStringLiteral("cmdSave"));
        QCOMPARE(list->FindKey(QStringLiteral("C-2"))->text(6), QStringLiteral("25.00"));
        QCOMPARE(list->FindKey(QStringLiteral("C-2"))->text(7), QStringLiteral("25.00"));
        ClickRow(list, QStringLiteral("C-2"));
        TypeInto(Child<QLineEdit>(payment, QStringLiteral("txtBox")), QStringLiteral("25"));
        m_messages->Answer(MsgAnswer::Yes);
        Click(payment, QStringLiteral("cmdSave"));
        QCOMPARE(list->FindKey(QStringLiteral("C-2"))->text(6), QStringLiteral("0.00"));
        QCOMPARE(list->FindKey(QStringLiteral("C-2"))->text(7), QStringLiteral("0.00"));
    }
    QCOMPARE(m_install->Store().ListPayments(QStringLiteral("C-2")).RowCount(), 2);

    // One invoice deleted.
    {
        Opened<frmDeleteInvoice> remove;
        ClickRow(Child<KeyedList>(remove, QStringLiteral("lvInvoices")), QStringLiteral("I-1"));
        m_messages->Answer({MsgAnswer::Yes, MsgAnswer::No});
        Click(remove, QStringLiteral("cmdDelete"));
    }
    const QVector<Invoice> left = StoredInvoices(m_install->Store());
    QCOMPARE(left.size(), 1);
    QCOMPARE(left[0].id, QStringLiteral("I-2"));
    // The deleted invoice's charge is no longer owed.
    QCOMPARE(AccountAmounts(m_install->Store(), QStringLiteral("C-2")), std::make_pair(0.0, -45.0));
}

// ---- amounts kept whole, credits carried, stored text shown as it is ----------------------

void TestBilling::invoiceAmountsNotCut_data()
{
    QTest::addColumn<double>("fee");
    QTest::addColumn<double>("balance");
    QTest::addColumn<QString>("chargeText");
    QTest::addColumn<QString>("pastDueText");
    QTest::addColumn<QString>("totalText");
    QTest::newRow("past due 123,456.78") << 45.0 << 123456.78 << "45.00" << "123,456.78" << "123,501.78";
    QTest::newRow("fee 1,234,567.89") << 1234567.89 << 0.0 << "1,234,567.89" << "0.00" << "1,234,567.89";
    QTest::newRow("fee 999,999,999.00") << 999999999.0 << 0.0 << "999,999,999.00" << "0.00" << "999,999,999.00";
    QTest::newRow("both large") << 1234567.89 << 123456.78 << "1,234,567.89" << "123,456.78" << "1,358,024.67";
    QTest::newRow("large credit") << 45.0 << -123456.78 << "45.00" << "-123,456.78" << "-123,411.78";
}

void TestBilling::invoiceAmountsNotCut()
{
    QFETCH(double, fee);
    QFETCH(double, balance);
    QFETCH(QString, chargeText);
    QFETCH(QString, pastDueText);
    QFETCH(QString, totalText);
    Account account = Reyes;
    account.fee = fee;
    account.pastDue = std::max(balance, 0.0);
    account.balance = balance;
    AddAccount(*m_install, account);

    Opened<frmAddInvoice> window;
    ClickRow(Child<KeyedList>(window, QStringLiteral("lvLawns")), QStringLiteral("C-2"));
    // The boxes show the amounts whole, as the list does.
    QCOMPARE(Child<QLineEdit>(window, QStringLiteral("txtBox0"))->text(), chargeText);
    QCOMPARE(Child<QLineEdit>(window, QStringLiteral("txtBox1"))->text(), pastDueText);
    QCOMPARE(Child<QLineEdit>(window, QStringLiteral("txtBox2"))->text(), totalText);
    Click(window, QStringLiteral("cmdPrint"));
    QCOMPARE(m_messages->Shown().size(), 1);
    QCOMPARE(m_messages->Last().icon, MsgIcon::Information);

    // Read back from the file itself.
    const QString file = DatabaseFile();
    const auto value = [&file](const QString &sql) { return SqlValue(file, sql).toDouble(); };
    const double total = Format::RoundToCents(fee + balance);
    QCOMPARE(value(QStringLiteral("SELECT CurrentCharge FROM tblInvoice")), fee);
    QCOMPARE(value(QStringLiteral("SELECT PastDueAmount FROM tblInvoice")), balance);
    QCOMPARE(value(QStringLiteral("SELECT InvoiceAmount FROM tblInvoice")), total);
    QCOMPARE(value(QStringLiteral("SELECT PastDueAmount FROM tblMain WHERE LawnID = 'C-2'")), std::max(total, 0.0));
    QCOMPARE(value(QStringLiteral("SELECT AcctBalance FROM tblMain WHERE LawnID = 'C-2'")), total);
}

void TestBilling::invoiceAmountWorkedOut()
{
    AddAccount(*m_install, Moss);
    Opened<frmAddInvoice> window;
    ClickRow(Child<KeyedList>(window, QStringLiteral("lvLawns")), QStringLiteral("C-1"));
    auto *charge = Child<QLineEdit>(window, QStringLiteral("txtBox0"));
    auto *pastDue = Child<QLineEdit>(window, QStringLiteral("txtBox1"));
    auto *total = Child<QLineEdit>(window, QStringLiteral("txtBox2"));

    // Either part typed changes the amount; the amount itself takes no typing.
    TypeInto(charge, QStringLiteral("60"));
    QCOMPARE(total->text(), QStringLiteral("160.00"));
    TypeInto(pastDue, QStringLiteral("-25.5"));
    QCOMPARE(total->text(), QStringLiteral("34.50"));
    TypeInto(total, QStringLiteral("999"));
    QCOMPARE(total->text(), QStringLiteral("34.50"));
    // An unreadable past due counts as none; no charge, no amount.
    TypeInto(pastDue, QStringLiteral("12abc"));
    QCOMPARE(total->text(), QStringLiteral("60.00"));
    TypeInto(charge, QString());
    QVERIFY(total->text().isEmpty());

    TypeInto(charge, QStringLiteral("60"));
    TypeInto(pastDue, QStringLiteral("-25.5"));
    // Another copy takes a payment of 10 meanwhile: the account owes that much less than
    // the invoice asks, and the window shows the balance as stored.
    std::unique_ptr<RecordStore> other = RecordStore::Open(DatabaseFile());
    QVERIFY(other && other->AddPayment(QStringLiteral("C-1"), 10, Today));
    QString balanceShown;
    SetMessageAnswerer([&](QWidget *, const Message &) {
        balanceShown = Child<QLabel>(window, QStringLiteral("lblData15"))->text();
        return MsgAnswer::Ok;
    });
    Click(window, QStringLiteral("cmdPrint"));
    SetMessageAnswerer(nullptr);
    QCOMPARE(balanceShown, QStringLiteral("24.50"));
    const QVector<Invoice> stored = StoredInvoices(m_install->Store());
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0].charge, 60.0);
    QCOMPARE(stored[0].pastDue, -25.5);
    QCOMPARE(stored[0].total, 34.5);
    QCOMPARE(AccountAmounts(m_install->Store(), QStringLiteral("C-1")), std::make_pair(24.5, 24.5));
}

void TestBilling::paymentShowsWhatWasSaved()
{
    AddAccount(*m_install, Moss);
    SetAmounts(DatabaseFile(), QStringLiteral("C-1"), 100, 300);
    Opened<frmAddPayment> window;
    ClickRow(Child<KeyedList>(window, QStringLiteral("lvLawns")), QStringLiteral("C-1"));
    QCOMPARE(Child<QLabel>(window, QStringLiteral("lblData5"))->text(), QStringLiteral("$100.00"));

    // Another copy takes a payment of 40 after this window showed the account.
    std::unique_ptr<RecordStore> other = RecordStore::Open(DatabaseFile());
    QVERIFY(other && other->AddPayment(QStringLiteral("C-1"), 40, Today));

    // While the question is up, the labels show the amounts as stored.
    QStringList shown;
    SetMessageAnswerer([&](QWidget *, const Message &) {
        shown << Child<QLabel>(window, QStringLiteral("lblData5"))->text()
              << Child<QLabel>(window, QStringLiteral("lblData6"))->text();
        return MsgAnswer::Yes;
    });
    TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox")), QStringLiteral("50"));
    Click(window, QStringLiteral("cmdSave"));
    SetMessageAnswerer(nullptr);
    QCOMPARE(shown, (QStringList{"$10.00", "$210.00"}));
    QCOMPARE(AccountAmounts(m_install->Store(), QStringLiteral("C-1")), std::make_pair(10.0, 210.0));
    QCOMPARE(m_install->Store().ListPayments(QStringLiteral("C-1")).RowCount(), 2);
}

void TestBilling::paymentsWhileAnotherCopyPays()
{
    AddAccount(*m_install, Moss);
    const QString file = DatabaseFile();
    const double start = 50000;
    SetAmounts(file, QStringLiteral("C-1"), start, start);
    Opened<frmAddPayment> window;
    auto *list = Child<KeyedList>(window, QStringLiteral("lvLawns"));
    auto *box = Child<QLineEdit>(window, QStringLiteral("txtBox"));

    // A second copy of the program posts payments of 0.25 to the same account, through
    // its own store, all the while the owner saves payments of 1.00 in this window.
    constexpr int count = 150;
    std::atomic<bool> stop = false;
    std::atomic<int> otherSaved = 0;
    QString otherError;
    QSemaphore ready;
    std::thread other([&] {
        std::unique_ptr<RecordStore> store = RecordStore::Open(file);
        if (!store)
            otherError = QStringLiteral("not opened");
        ready.release();
        while (store && !stop && otherError.isEmpty()) {
            if (const StoreResult paid = store->AddPayment(QStringLiteral("C-1"), 0.25, Today))
                ++otherSaved;
            else
                otherError = paid.Message();
            // A copy run by a person leaves the file free between its saves.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    ready.acquire();
    int saved = 0;
    for (int i = 0; i < count; ++i) {
        // The other copy has saved again since this window's last save; SQLite does not
        // take turns, so without this one writer could keep the file to itself.
        const int before = otherSaved;
        for (int wait = 0; wait < 200 && otherSaved == before && otherError.isEmpty(); ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ClickRow(list, QStringLiteral("C-1"));
        TypeInto(box, QStringLiteral("1"));
        m_messages->Answer(MsgAnswer::Yes);
        Click(window, QStringLiteral("cmdSave"));
        if (m_messages->Last().title == QLatin1String("Record Saved Successfully"))
            ++saved;
    }
    stop = true;
    other.join();
    QVERIFY2(otherError.isEmpty(), qPrintable(otherError));
    // On a busy machine a save may now and then wait out the store's timeout: it is then
    // refused and said to be refused, which loses nothing. What must hold is below.
    QVERIFY2(saved >= count * 9 / 10, qPrintable(QString::number(saved)));

    const double paid = saved * 1.0 + otherSaved * 0.25;
    QCOMPARE(m_install->Store().ListPayments(QStringLiteral("C-1")).RowCount(), saved + otherSaved);
    QCOMPARE(AccountAmounts(m_install->Store(), QStringLiteral("C-1")), std::make_pair(start - paid, start - paid));
    // Both really wrote at the same time.
    QVERIFY2(otherSaved >= count / 2, qPrintable(QString::number(otherSaved)));
}

void TestBilling::deleteAsksFirst()
{
    Account account = Reyes;
    account.company = QStringLiteral("Thibodeaux");
    AddAccount(*m_install, account);
    AddStoredInvoice(*m_install, QStringLiteral("I-11"), QStringLiteral("C-2"), 50, 0, 50, Today);
    AddStoredInvoice(*m_install, QStringLiteral("I-12"), QStringLiteral("C-2"), 110, 0, 110, Today);
    QCOMPARE(AccountAmounts(m_install->Store(), QStringLiteral("C-2")), std::make_pair(160.0, 160.0));
    QVERIFY(ExecSql(DatabaseFile(), QStringLiteral("UPDATE tblInvoice SET Company = 'Thibodeaux'")));
    Opened<frmDeleteInvoice> window;
    QPointer<QWidget> watched = window.window.data();
    auto *list = Child<KeyedList>(window, QStringLiteral("lvInvoices"));

    // No: nothing is deleted and the invoice stays chosen.
    ClickRow(list, QStringLiteral("I-12"));
    m_messages->Answer(MsgAnswer::No);
    Click(window, QStringLiteral("cmdDelete"));
    QCOMPARE(m_messages->Shown().size(), 1);
    CheckMessage(m_messages->Last(), QStringLiteral("Delete invoice I-12, Thibodeaux? Its amount is 110.00."),
                 MsgIcon::Question, MsgButtons::YesNo, QStringLiteral("Turfwise"), MsgAnswer::No);
    QCOMPARE(StoredInvoices(m_install->Store()).size(), 2);
    QCOMPARE(Child<QLabel>(window, QStringLiteral("lblData0"))->text(), QStringLiteral("I-12"));
    QCOMPARE(list->topLevelItemCount(), 2);
    QCOMPARE(AccountAmounts(m_install->Store(), QStringLiteral("C-2")), std::make_pair(160.0, 160.0));

    // Yes: deleted, and its current charge is no longer owed.
    m_messages->Answer({MsgAnswer::Yes, MsgAnswer::No});
    Click(window, QStringLiteral("cmdDelete"));
    QCOMPARE(m_messages->Shown().size(), 3);
    QCOMPARE(m_messages->Shown().at(1).text, QStringLiteral("Delete invoice I-12, Thibodeaux? Its amount is 110.00."));
    QCOMPARE(m_messages->Last().title, QStringLiteral("Record Deleted Successfully"));
    const QVector<Invoice> left = StoredInvoices(m_install->Store());
    QCOMPARE(left.size(), 1);
    QCOMPARE(left[0].id, QStringLiteral("I-11"));
    QCOMPARE(AccountAmounts(m_install->Store(), QStringLiteral("C-2")), std::make_pair(50.0, 50.0));
    QVERIFY(Gone(watched));
}

void TestBilling::deleteNotDone()
{
    AddAccount(*m_install, Moss);
    AddStoredInvoice(*m_install, QStringLiteral("I-1"), QStringLiteral("C-1"), 45, 0, 45, Today);
    const std::pair<double, double> before = AccountAmounts(m_install->Store(), QStringLiteral("C-1"));
    Opened<frmDeleteInvoice> window;
    ClickRow(Child<KeyedList>(window, QStringLiteral("lvInvoices")), QStringLiteral("I-1"));
    QVERIFY(ExecSql(DatabaseFile(),
                    QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON tblInvoice BEGIN SELECT RAISE(ABORT, 'kept by a rule'); END")));
    m_messages->Answer(MsgAnswer::Yes);
    Click(window, QStringLiteral("cmdDelete"));

    QCOMPARE(m_messages->Shown().size(), 2);
    CheckStoreFailure(m_messages->Last(), QStringLiteral("Invoice Record Was NOT Deleted! "), MsgIcon::Exclamation,
                      QStringLiteral("frmDeleteInvoice"), QStringLiteral("DeleteInvoice: kept by a rule"));
    QCOMPARE(StoredInvoices(m_install->Store()).size(), 1);
    QCOMPARE(AccountAmounts(m_install->Store(), QStringLiteral("C-1")), before);
    // As before: the labels are cleared, the list stays.
    QVERIFY(Child<QLabel>(window, QStringLiteral("lblData0"))->text().isEmpty());
    QCOMPARE(Child<KeyedList>(window, QStringLiteral("lvInvoices"))->topLevelItemCount(), 1);
    QVERIFY(window->isVisible());
}

void TestBilling::overpaymentCarriedAsCredit()
{
    Account account = Reyes;
    account.fee = 55;
    AddAccount(*m_install, account);
    const QString lawnId = QStringLiteral("C-2");

    const auto invoice = [&](const QString &charge, const QString &expectedPastDue, const QString &expectedTotal) {
        Opened<frmAddInvoice> window;
        ClickRow(Child<KeyedList>(window, QStringLiteral("lvLawns")), lawnId);
        QCOMPARE(Child<QLineEdit>(window, QStringLiteral("txtBox1"))->text(), expectedPastDue);
        TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox0")), charge);
        QCOMPARE(Child<QLineEdit>(window, QStringLiteral("txtBox2"))->text(), expectedTotal);
        Click(window, QStringLiteral("cmdPrint"));
        QCOMPARE(m_messages->Last().icon, MsgIcon::Information);
    };
    const auto pay = [&](const QString &amount) {
        Opened<frmAddPayment> window;
        ClickRow(Child<KeyedList>(window, QStringLiteral("lvLawns")), lawnId);
        TypeInto(Child<QLineEdit>(window, QStringLiteral("txtBox")), amount);
        // Paying more than is owed is confirmed.
        m_messages->Answer({MsgAnswer::Yes, MsgAnswer::No});
        Click(window, QStringLiteral("cmdSave"));
        QCOMPARE(m_messages->Last().title, QStringLiteral("Record Saved Successfully"));
    };

    // Two visits at the fee of 55, overpaid by 40.
    invoice(QStringLiteral("110"), QStringLiteral("0.00"), QStringLiteral("110.00"));
    QCOMPARE(AccountAmounts(m_install->Store(), lawnId), std::make_pair(110.0, 110.0));
    pay(QStringLiteral("150"));
    QCOMPARE(AccountAmounts(m_install->Store(), lawnId), std::make_pair(0.0, -40.0));
    // The credit is brought forward on the next invoice, which asks for 70.
    invoice(QStringLiteral("110"), QStringLiteral("-40.00"), QStringLiteral("70.00"));
    QCOMPARE(AccountAmounts(m_install->Store(), lawnId), std::make_pair(70.0, 70.0));
    QCOMPARE(StoredInvoices(m_install->Store()).last().pastDue, -40.0);
    QCOMPARE(StoredInvoices(m_install->Store()).last().total, 70.0);
    pay(QStringLiteral("70"));
    QCOMPARE(AccountAmounts(m_install->Store(), lawnId), std::make_pair(0.0, 0.0));
}

void TestBilling::storedTextShownPlain()
{
    AddProfile(*m_install);
    const QString markup = QStringLiteral("<b>Big</b>");
    modGlobal::BusinessName = markup;
    Account account = Reyes;
    account.company = markup;
    AddAccount(*m_install, account);
    AddStoredInvoice(*m_install, QStringLiteral("I-1"), QStringLiteral("C-2"), 45, 0, 45, Today);
    QVERIFY(ExecSql(DatabaseFile(), QStringLiteral("UPDATE tblInvoice SET Company = '<b>Big</b>'")));

    // Shown as plain text, the label needs room for every character of the markup; read
    // as markup it would show a short bold "Big".
    const auto checkShown = [&](QWidget *window, const QStringList &labels) {
        for (const QString &name : labels) {
            auto *label = Child<QLabel>(window, name);
            QVERIFY(label);
            QCOMPARE(label->text(), markup);
            QVERIFY2(label->sizeHint().width() >= label->fontMetrics().horizontalAdvance(markup), qPrintable(name));
        }
    };
    {
        Opened<frmAddInvoice> window;
        ClickRow(Child<KeyedList>(window, QStringLiteral("lvLawns")), QStringLiteral("C-2"));
        checkShown(window, {QStringLiteral("lblHeader"), QStringLiteral("lblData0")});
    }
    {
        Opened<frmAddPayment> window;
        ClickRow(Child<KeyedList>(window, QStringLiteral("lvLawns")), QStringLiteral("C-2"));
        checkShown(window, {QStringLiteral("lblHeader"), QStringLiteral("lblData0")});
    }
    {
        Opened<frmDeleteInvoice> window;
        ClickRow(Child<KeyedList>(window, QStringLiteral("lvInvoices")), QStringLiteral("I-1"));
        checkShown(window, {QStringLiteral("lblHeader"), QStringLiteral("lblData1")});
    }
    modGlobal::BusinessName.clear();
}

// ---- the keyboard -----------------------------------------------------------------------

void TestBilling::windowsOpenInTheirFirstField_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("typed");
    // Each window starts at its list, where typing finds a row by its identifier.
    QTest::newRow("invoice") << "frmAddInvoice" << "lvLawns" << "lblCustID" << "C-2";
    QTest::newRow("payment") << "frmAddPayment" << "lvLawns" << "lblID" << "C-2";
    QTest::newRow("delete invoice") << "frmDeleteInvoice" << "lvInvoices" << "lblData0" << "I-2";
}

void TestBilling::windowsOpenInTheirFirstField()
{
    QFETCH(QString, window);
    QFETCH(QString, list);
    QFETCH(QString, chosen);
    QFETCH(QString, typed);
    AddAccountsAndInvoices(*m_install);

    OpenedByName opened(window);
    QVERIFY(QTest::qWaitForWindowActive(opened));
    QTRY_COMPARE(FocusName(), list);
    QTest::keyClicks(QApplication::focusWidget(), typed);
    auto *rows = Child<KeyedList>(opened, list);
    QCOMPARE(rows->KeyOf(rows->currentItem()), typed);
    // Found and highlighted, not chosen.
    QVERIFY(Child<QLabel>(opened, chosen)->text().isEmpty());
    QVERIFY(m_messages->Shown().isEmpty());
}

void TestBilling::tabFollowsTheLayout_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QStringList>("order");
    // Top to bottom, left to right: the list, the fields of the left column, the notes on
    // the right, the buttons from left to right.
    QTest::newRow("invoice") << "frmAddInvoice"
                             << QStringList{"lvLawns", "datBox", "txtBox0", "txtBox1", "txtBox2", "rtBox",
                                            "cmdPrint", "cmdClear", "cmdExit"};
    QTest::newRow("payment") << "frmAddPayment"
                             << QStringList{"lvLawns", "txtBox", "datReceived", "cboMethod", "txtReference", "txtMemo",
                                            "cmdSave", "cmdClear", "cmdCreditCard", "cmdExit"};
    QTest::newRow("delete invoice") << "frmDeleteInvoice"
                                    << QStringList{"lvInvoices", "cmdDelete", "cmdClear", "cmdExit"};
}

void TestBilling::tabFollowsTheLayout()
{
    QFETCH(QString, window);
    QFETCH(QStringList, order);
    AddAccountsAndInvoices(*m_install);

    OpenedByName opened(window);
    QVERIFY(QTest::qWaitForWindowActive(opened));
    QTRY_COMPARE(FocusName(), order.first());
    // Round the window and back to the start, then the other way.
    QCOMPARE(FocusWalk(Qt::Key_Tab, int(order.size())), QStringList(order) << order.first());
    QStringList backwards = order;
    std::reverse(backwards.begin(), backwards.end());
    backwards.prepend(order.first());
    QCOMPARE(FocusWalk(Qt::Key_Backtab, int(order.size())), backwards);
    // Tab passed through the notes without writing into them.
    if (auto *notes = Child<QTextEdit>(opened, QStringLiteral("rtBox")))
        QVERIFY(notes->toPlainText().isEmpty());
    QVERIFY(m_messages->Shown().isEmpty());
}

void TestBilling::boxEnteredWithoutSelection_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");   // Tab, Backtab, or 0 for a mouse click
    // The caret simply enters a billing box: no text is selected, however it is reached.
    QTest::newRow("current charge by Tab") << "frmAddInvoice" << "txtBox0" << "datBox" << int(Qt::Key_Tab);
    QTest::newRow("past due by Tab") << "frmAddInvoice" << "txtBox1" << "txtBox0" << int(Qt::Key_Tab);
    QTest::newRow("invoice amount by Tab") << "frmAddInvoice" << "txtBox2" << "txtBox1" << int(Qt::Key_Tab);
    QTest::newRow("past due by Backtab") << "frmAddInvoice" << "txtBox1" << "txtBox2" << int(Qt::Key_Backtab);
    QTest::newRow("current charge by mouse") << "frmAddInvoice" << "txtBox0" << "lvLawns" << 0;
    QTest::newRow("amount received by Tab") << "frmAddPayment" << "txtBox" << "lvLawns" << int(Qt::Key_Tab);
    QTest::newRow("amount received by Backtab") << "frmAddPayment" << "txtBox" << "datReceived" << int(Qt::Key_Backtab);
    QTest::newRow("amount received by mouse") << "frmAddPayment" << "txtBox" << "lvLawns" << 0;
}

void TestBilling::boxEnteredWithoutSelection()
{
    QFETCH(QString, window);
    QFETCH(QString, box);
    QFETCH(QString, from);
    QFETCH(int, key);
    AddAccountsAndInvoices(*m_install);

    OpenedByName opened(window);
    QVERIFY(QTest::qWaitForWindowActive(opened));
    ClickRow(Child<KeyedList>(opened, QStringLiteral("lvLawns")), QStringLiteral("C-1"));
    auto *entered = Child<QLineEdit>(opened, box);
    QVERIFY(entered);
    if (entered->text().isEmpty())
        entered->setText(QStringLiteral("12.50"));
    const QString before = entered->text();

    auto *start = Child<QWidget>(opened, from);
    start->setFocus(Qt::OtherFocusReason);
    QTRY_VERIFY(start->hasFocus());
    if (key)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    else
        QTest::mouseClick(entered, Qt::LeftButton);
    QTRY_VERIFY(entered->hasFocus());
    QVERIFY(!entered->hasSelectedText());
    // Typing goes in beside the text, replacing nothing.
    QTest::keyClicks(entered, QStringLiteral("7"));
    QCOMPARE(entered->text().size(), before.size() + (entered->isReadOnly() ? 0 : 1));
}

void TestBilling::rowChosenByClickOnly_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("chooses");
    // The billing lists choose a row on a click; keys move the highlight only, but for
    // Space, the keyboard's click (spaceClicks).
    const struct {
        const char *window, *list, *chosen;
        bool spaceClicks;
    } windows[] = {{"frmAddInvoice", "lvLawns", "lblCustID", true},
                   {"frmAddPayment", "lvLawns", "lblID", true},
                   {"frmDeleteInvoice", "lvInvoices", "lblData0", true}};
    const struct {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"Return", Qt::Key_Return, Qt::NoModifier},
                {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
                {"Space", Qt::Key_Space, Qt::NoModifier}};
    for (const auto &w : windows) {
        for (const auto &k : keys) {
            QTest::addRow("%s, %s", w.window, k.name)
                << QString::fromLatin1(w.window) << QString::fromLatin1(w.list) << QString::fromLatin1(w.chosen)
                << int(k.key) << int(k.modifiers) << (w.spaceClicks && k.key == Qt::Key_Space);
        }
    }
}

void TestBilling::rowChosenByClickOnly()
{
    QFETCH(QString, window);
    QFETCH(QString, list);
    QFETCH(QString, chosen);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, chooses);
    AddAccountsAndInvoices(*m_install);

    OpenedByName opened(window);
    QVERIFY(QTest::qWaitForWindowActive(opened));
    auto *rows = Child<KeyedList>(opened, list);
    auto *shown = Child<QLabel>(opened, chosen);
    const QString first = rows->KeyOf(rows->topLevelItem(0));
    const QString second = rows->KeyOf(rows->topLevelItem(1));
    const auto press = [&] {
        QTest::keyClick(rows, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    };
    rows->setFocus();
    QTRY_VERIFY(rows->hasFocus());

    if (chooses) {
        // Space chooses the highlighted row, as a click on it would.
        QTest::keyClick(rows, Qt::Key_Down);
        const QString highlighted = rows->KeyOf(rows->currentItem());
        press();
        QCOMPARE(shown->text(), highlighted);
        ClickRow(rows, first);
        QCOMPARE(shown->text(), first);
        QTest::keyClick(rows, Qt::Key_Down);
        press();
        QCOMPARE(shown->text(), second);
        QVERIFY(m_messages->Shown().isEmpty());
        return;
    }
    // Before any click the keys choose nothing.
    QTest::keyClick(rows, Qt::Key_Down);
    press();
    QVERIFY(shown->text().isEmpty());

    ClickRow(rows, first);
    QCOMPARE(shown->text(), first);
    // The highlight moves on; the chosen row stays the clicked one.
    QTest::keyClick(rows, Qt::Key_Down);
    QCOMPARE(rows->KeyOf(rows->currentItem()), second);
    press();
    QCOMPARE(shown->text(), first);
    ClickRow(rows, second);
    QCOMPARE(shown->text(), second);
    QVERIFY(m_messages->Shown().isEmpty());
}

void TestBilling::invoiceByKeyboard()
{
    AddAccountsAndInvoices(*m_install);
    OpenedByName opened(QStringLiteral("frmAddInvoice"));
    QPointer<QWidget> watched = opened.window;
    QVERIFY(QTest::qWaitForWindowActive(opened));
    QTRY_COMPARE(FocusName(), QStringLiteral("lvLawns"));
    const auto key = [](Qt::Key pressed, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), pressed, modifiers);
    };
    const auto type = [](const QString &text) { QTest::keyClicks(QApplication::focusWidget(), text); };

    // The account is found by typing and chosen by a click, as the window has it.
    type(QStringLiteral("C-2"));
    auto *list = Child<KeyedList>(opened, QStringLiteral("lvLawns"));
    ClickRow(list, list->KeyOf(list->currentItem()));
    QCOMPARE(Child<QLabel>(opened, QStringLiteral("lblCustID"))->text(), QStringLiteral("C-2"));

    // Then the keyboard alone: the date, Enter on to the charge, through the amounts into
    // the notes, Tab to Save and Enter.
    key(Qt::Key_Tab);
    QCOMPARE(FocusName(), QStringLiteral("datBox"));
    // Month and day with two digits each: a full section moves on to the next.
    type(QStringLiteral("07012026"));
    QCOMPARE(Child<QDateEdit>(opened, QStringLiteral("datBox"))->date(), QDate(2026, 7, 1));
    key(Qt::Key_Return);
    QCOMPARE(FocusName(), QStringLiteral("txtBox0"));
    key(Qt::Key_A, Qt::ControlModifier);
    type(QStringLiteral("60"));
    key(Qt::Key_Return);
    QCOMPARE(FocusName(), QStringLiteral("txtBox1"));
    key(Qt::Key_Return);
    QCOMPARE(FocusName(), QStringLiteral("txtBox2"));
    key(Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(FocusName(), QStringLiteral("rtBox"));
    type(QStringLiteral("Back gate"));
    key(Qt::Key_Tab);
    QCOMPARE(FocusName(), QStringLiteral("cmdPrint"));
    key(Qt::Key_Return);

    QCOMPARE(m_messages->Shown().size(), 1);
    QCOMPARE(m_messages->Last().icon, MsgIcon::Information);
    QVERIFY(Gone(watched));
    const QVector<Invoice> stored = StoredInvoices(m_install->Store());
    QCOMPARE(stored.size(), 3);
    const Invoice &invoice = stored.last();
    QCOMPARE(invoice.id, QStringLiteral("I-3"));
    QCOMPARE(invoice.lawnId, QStringLiteral("C-2"));
    QCOMPARE(invoice.charge, 60.0);
    QCOMPARE(invoice.pastDue, 45.0);
    QCOMPARE(invoice.total, 105.0);
    QCOMPARE(invoice.date, QDate(2026, 7, 1));
    QCOMPARE(invoice.notes, QStringLiteral("Back gate"));
}

void TestBilling::paymentByKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // The focused Save button is pressed by Enter as by Space.
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier);
    QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::NoModifier);
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
}

void TestBilling::paymentByKeyboard()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    AddAccountsAndInvoices(*m_install);
    OpenedByName opened(QStringLiteral("frmAddPayment"));
    QPointer<QWidget> watched = opened.window;
    QVERIFY(QTest::qWaitForWindowActive(opened));
    QTRY_COMPARE(FocusName(), QStringLiteral("lvLawns"));

    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("C-2"));
    auto *list = Child<KeyedList>(opened, QStringLiteral("lvLawns"));
    ClickRow(list, list->KeyOf(list->currentItem()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(FocusName(), QStringLiteral("txtBox"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("30"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(FocusName(), QStringLiteral("datReceived"));
    // Enter walks the date received, the method, the reference and the memo to Save.
    for (const char *next : {"cboMethod", "txtReference", "txtMemo", "cmdSave"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(FocusName(), QLatin1String(next));
    }
    m_messages->Answer(MsgAnswer::No);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));

    QCOMPARE(m_messages->Shown().size(), 1);
    QCOMPARE(m_messages->Last().title, QStringLiteral("Record Saved Successfully"));
    QVERIFY(Gone(watched));
    RecordSet history = m_install->Store().ListPayments(QStringLiteral("C-2"));
    QCOMPARE(history.RowCount(), 1);
    history.MoveFirst();
    QCOMPARE(history.Field(QStringLiteral("AmountReceived")).toDouble(), 30.0);
    QCOMPARE(AccountAmounts(m_install->Store(), QStringLiteral("C-2")), std::make_pair(15.0, 15.0));
}

void TestBilling::deleteByKeyboard()
{
    AddAccountsAndInvoices(*m_install);
    OpenedByName opened(QStringLiteral("frmDeleteInvoice"));
    QPointer<QWidget> watched = opened.window;
    QVERIFY(QTest::qWaitForWindowActive(opened));
    QTRY_COMPARE(FocusName(), QStringLiteral("lvInvoices"));

    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("I-2"));
    auto *list = Child<KeyedList>(opened, QStringLiteral("lvInvoices"));
    ClickRow(list, list->KeyOf(list->currentItem()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(FocusName(), QStringLiteral("cmdDelete"));
    m_messages->Answer({MsgAnswer::Yes, MsgAnswer::No});
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    QCOMPARE(m_messages->Shown().size(), 2);
    QVERIFY(m_messages->Shown().first().text.startsWith(QStringLiteral("Delete invoice I-2, ")));
    QVERIFY(Gone(watched));
    const QVector<Invoice> left = StoredInvoices(m_install->Store());
    QCOMPARE(left.size(), 1);
    QCOMPARE(left[0].id, QStringLiteral("I-1"));
}

TURFWISE_TEST_MAIN(TestBilling)
#include "tst_billing.moc"
