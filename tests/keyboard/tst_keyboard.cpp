/*
 * Checks two keyboard habits against real windows opened over a store filled afresh. Before each
 * test function, and before each data row of a function that has them, a new installation is built
 * and given one record of each kind. One test runs from a table of window, box, text and leaving
 * key, types into the box and compares the date and the focus afterwards. The other gathers the
 * letters marked with "&" in the menu bar, then in one window after another, and reports the
 * clashes together at the end.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QtTest>

#include "app/conventions/DateBox.h"
#include "app/frmMain.h"
#include "app/frmRestore.h"
#include "forms/utilities/frmImport.h"
#include "app/conventions/TaskWindows.h"
#include "store/RecordStore.h"
#include "support/TestInstall.h"
#include "support/WidgetDriving.h"

#include <memory>

namespace {

// The access letter of a caption ("C&reate" -> R); none for "&&" or no "&".
QChar AccessLetter(const QString &text)
{
    // The bound leaves room for the character after the "&", so an "&" at the very end of a
    // caption marks nothing.
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        // A doubled "&" is a literal one, so both are stepped over. In "R&&D" the second would
        // otherwise be read as marking D.
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        // Upper case makes "C&reate" and "&Run" both give R, so they count as a clash.
        return text.at(i + 1).toUpper();
    }
    return {};
}

// Every access letter a window offers: its buttons, options and check boxes, and the
// captions that lead to a box.
QMultiHash<QChar, QString> LettersOf(const QWidget *window)
{
    // A multi-hash, because a letter used twice must keep both captions for the clash to be seen.
    QMultiHash<QChar, QString> letters;
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        // Visibility is asked relative to the window, so this works on a window not yet shown
        // while still leaving out buttons hidden inside it.
        if (const QChar letter = AccessLetter(button->text()); !letter.isNull() && button->isVisibleTo(window))
            letters.insert(letter, button->text());
    }
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        // Without a buddy a label has no box to lead to, so an "&" in it is no access letter.
        if (!label->buddy())
            continue;
        if (const QChar letter = AccessLetter(label->text()); !letter.isNull())
            letters.insert(letter, label->text());
    }
    return letters;
}

} // namespace

// Dates typed as people type them, through the one date box of every window that takes a
// date; access letters that never clash.
class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void typedDates_data();
    void typedDates();
    void accessLettersNeverClash();

private:
    std::unique_ptr<TestInstall> m_install;
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<InstantClock> m_clock;
};

// A QVERIFY that fails here keeps the test function from running, so the tests can count on these
// records being stored.
void TestKeyboard::init()
{
    m_install = std::make_unique<TestInstall>();
    m_messages = std::make_unique<ScriptedMessages>();
    m_clock = std::make_unique<InstantClock>();
    ProfileAddFields profile;
    profile.fill(QString());
    profile[0] = QStringLiteral("Hurst");
    profile[1] = QStringLiteral("Dale");
    profile[2] = QStringLiteral("Greenline Lawns");
    profile[7] = QStringLiteral("Dale Hurst");
    profile[8] = QStringLiteral("TWF-1");
    QVERIFY(m_install->Store().AddBusinessProfile(profile, 30));
    AccountFields account;
    account.fill(QString());
    account[Acct::LawnID] = QStringLiteral("C-1");
    account[Acct::LName] = QStringLiteral("Moss");
    account[Acct::FName] = QStringLiteral("Ada");
    account[Acct::Schedule] = QStringLiteral("Weekly");
    QVERIFY(m_install->Store().AddCustomer(account, 40, QDate(2026, 1, 5)));
    // One record of each kind, so that every window has something to open on.
    InvoiceFields invoice;
    invoice.fill(QString());
    invoice[Inv::InvoiceID] = QStringLiteral("I-1");
    // Ties the invoice to the customer stored above, so the two identifiers must stay the same.
    invoice[Inv::LawnID] = QStringLiteral("C-1");
    QVERIFY(m_install->Store().AddInvoice(invoice, {40, 0, 40, 0, 0}, QDate(2026, 5, 1)));
    EmployeeFields employee;
    employee.fill(QString());
    employee[Emp::EmpID] = QStringLiteral("E-1");
    employee[Emp::FName] = QStringLiteral("Kayla");
    employee[Emp::LName] = QStringLiteral("Brooks");
    employee[Emp::FullName] = QStringLiteral("Kayla Brooks");
    QVERIFY(m_install->Store().AddEmployee(employee, 15, QDate(1990, 5, 6)));
    EquipmentFields equipment;
    equipment.fill(QString());
    equipment[Equip::EquipID] = QStringLiteral("EQ-1");
    equipment[Equip::EquipType] = QStringLiteral("Mower");
    QVERIFY(m_install->Store().AddEquipment(equipment, {QDate(2025, 2, 1), QDate(2026, 8, 1), QDate()}, 899));
}

void TestKeyboard::cleanup()
{
    // Windows closed with deleteLater are still waiting, as no event loop runs between tests. They
    // are destroyed here, while the installation made in init() still exists; the three helpers
    // then go in the reverse of the order they were made.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_clock.reset();
    m_messages.reset();
    m_install.reset();
}

void TestKeyboard::typedDates_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("expected");
    // The key travels as an int and is turned back into Qt::Key where it is pressed.
    QTest::addColumn<int>("leave");

    const QDate february(2027, 2, 1);
    const QList<std::pair<const char *, const char *>> windows = {
        {"billing run", "datBox"}, {"work for a day", "datBox"}, {"add equipment", "datBox1"}, {"add customer", "datBox"}};
    for (const auto &[window, box] : windows) {
        // Six spellings of the same day, month first. Day and month differ, so a box that swapped
        // them would give January 2 and fail. With two leaving keys each and the three rows below,
        // every window gets 15 rows.
        for (const char *typed : {"2/1/2027", "02/01/2027", "2-1-2027", "2.1.2027", "2/1/27", "02012027"}) {
            QTest::addRow("%s: %s, Tab", window, typed) << window << box << typed << february << int(Qt::Key_Tab);
            QTest::addRow("%s: %s, Enter", window, typed) << window << box << typed << february << int(Qt::Key_Return);
        }
        QTest::addRow("%s: 12/31/2026", window) << window << box << "12/31/2026" << QDate(2026, 12, 31) << int(Qt::Key_Tab);
        // A two-digit month beside a one-digit day: read the other way round it would be September
        // 11.
        QTest::addRow("%s: 11/9/26", window) << window << box << "11/9/26" << QDate(2026, 11, 9) << int(Qt::Key_Tab);
        // What is not a date is not taken: the box keeps the date it had (null: as opened).
        QTest::addRow("%s: letters", window) << window << box << "ab/cd/efgh" << QDate() << int(Qt::Key_Tab);
    }
}

void TestKeyboard::typedDates()
{
    QFETCH(QString, window);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QDate, expected);
    QFETCH(int, leave);

    // Becomes null if the window destroys itself when the key is pressed, which keeps the delete
    // at the end harmless.
    QPointer<QWidget> opened;
    // These names must match those in typedDates_data(); a name not listed here falls through to
    // the add customer window.
    if (window == QLatin1String("billing run"))
        opened = TaskWindows::CreateBillingRun();
    else if (window == QLatin1String("work for a day"))
        opened = TaskWindows::CreateWorkForDay();
    else if (window == QLatin1String("add equipment"))
        opened = TaskWindows::CreateAddEquipment();
    else
        opened = TaskWindows::CreateAddCustomer();
    QVERIFY(opened);
    opened->show();
    opened->activateWindow();
    // QApplication::focusWidget() reports only the active window's focus, so the checks below need
    // the window active first.
    QVERIFY(QTest::qWaitForWindowActive(opened));
    auto *date = opened->findChild<QDateEdit *>(box);
    QVERIFY(date);
    // The lookup by QDateEdit would accept a plain Qt box too; this insists on the shared one.
    QVERIFY(qobject_cast<DateBox *>(date));

    // Taken before typing, since rows with a null expected date compare against it.
    const QDate opening = date->date();
    // Reached with Tab, or back with Shift+Tab: either way typing starts at the first part.
    date->setFocus(leave == Qt::Key_Tab ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    QTest::keyClicks(date, typed);
    QTest::keyClick(date, Qt::Key(leave));
    QCOMPARE(date->date(), expected.isValid() ? expected : opening);
    // One Tab (or Enter, along the window's Enter chain: the billing run has none, and its
    // Enter bills nothing) leaves the box, whichever part it was in.
    if (leave == Qt::Key_Return && window == QLatin1String("billing run")) {
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(date));
        delete opened.data();
        return;
    }
    QVERIFY(QApplication::focusWidget() != date);
    // Focus inside the box, on its line edit for example, would not count as having left it.
    QVERIFY(!date->isAncestorOf(QApplication::focusWidget()));
    delete opened.data();
}

// Within a window and the menu bar, each access letter belongs to one command; within a
// menu, to one item; every menu item and menu has one.
void TestKeyboard::accessLettersNeverClash()
{
    frmMain main;
    main.Load();
    QHash<QChar, QString> bar;
    // Collected rather than failed at once, so one run can name several clashes.
    QStringList faults;
    for (QAction *menu : main.menuBar()->actions()) {
        const QChar letter = AccessLetter(menu->text());
        if (letter.isNull())
            faults << QStringLiteral("menu %1 has no access letter").arg(menu->text());
        else if (bar.contains(letter))
            faults << QStringLiteral("menus %1 and %2 share %3").arg(bar.value(letter), menu->text(), letter);
        // Replaces an earlier menu with the same letter, after the clash is noted. A menu without
        // a letter lands under the null letter, which LettersOf() never returns.
        bar.insert(letter, menu->text());
        QHash<QChar, QString> items;
        for (QAction *item : menu->menu()->actions()) {
            // Entries that open a submenu are passed over along with separators, and their
            // contents are not visited.
            if (item->isSeparator() || item->menu())
                continue;
            const QChar itemLetter = AccessLetter(item->text());
            if (itemLetter.isNull())
                faults << QStringLiteral("%1 has no access letter").arg(item->text());
            else if (items.contains(itemLetter))
                faults << QStringLiteral("%1 and %2 share %3").arg(items.value(itemLetter), item->text(), itemLetter);
            items.insert(itemLetter, item->text());
        }
    }

    const QList<std::pair<const char *, QWidget *(*)()>> windows = {
        {"frmUpdateConfig", TaskWindows::CreateUpdateConfig},     {"frmAddCustomer", TaskWindows::CreateAddCustomer},
        {"frmUpdateCustomer", TaskWindows::CreateUpdateCustomer}, {"frmDeleteLawn", TaskWindows::CreateDeleteLawn},
        {"frmWorkForDay", TaskWindows::CreateWorkForDay},         {"frmAddInvoice", TaskWindows::CreateAddInvoice},
        {"frmBillingRun", TaskWindows::CreateBillingRun},         {"frmAddPayment", TaskWindows::CreateAddPayment},
        {"frmDeleteInvoice", TaskWindows::CreateDeleteInvoice},   {"frmAccountHistory", TaskWindows::CreateAccountHistory},
        {"frmAddEmployee", TaskWindows::CreateAddEmployee},       {"frmUpdateEmployee", TaskWindows::CreateUpdateEmployee},
        {"frmAddEquipment", TaskWindows::CreateAddEquipment},     {"frmUpdateEquipment", TaskWindows::CreateUpdateEquipment},
        {"frmDeleteEquipment", TaskWindows::CreateDeleteEquipment},
    };
    int walked = 0;
    // Takes ownership: the window is deleted once its letters are read, so it must come from the
    // heap.
    const auto walk = [&](const QString &name, QWidget *window) {
        if (!window) {
            faults << QStringLiteral("%1 did not open").arg(name);
            return;
        }
        ++walked;
        const QMultiHash<QChar, QString> letters = LettersOf(window);
        for (const QChar letter : letters.uniqueKeys()) {
            const QStringList owners = letters.values(letter);
            if (owners.size() > 1)
                faults << QStringLiteral("%1: %2 share %3").arg(name, owners.join(QStringLiteral(", ")), letter);
            // A window's letter is also compared with the menu bar's, but not with the items
            // inside the menus.
            if (bar.contains(letter))
                faults << QStringLiteral("%1: %2 shares %3 with the menu %4").arg(name, owners.first(), letter, bar.value(letter));
        }
        delete window;
    };
    for (const auto &[name, factory] : windows)
        walk(QString::fromLatin1(name), factory());
    {
        // The import window asks for its file as it opens.
        const QString file = m_install->Path(QStringLiteral("accounts.csv"));
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::WriteOnly));
        csv.write("Last Name,First Name,Address,City,State,Zip,Phone,Fee,Schedule\r\nLowe,Arlo,1 Oak,Springfield,IL,62701,555,25,Weekly\r\n");
        // Closing writes the text out, so the window finds the whole file when it reads it.
        csv.close();
        const frmImport::FileChooser previous = frmImport::SetFileChooser([file](QWidget *, const QString &) { return file; });
        walk(QStringLiteral("frmImport"), TaskWindows::CreateImportCustomers());
        // The chooser is set for the whole class, so the previous one is put back once the window
        // is gone.
        frmImport::SetFileChooser(previous);
    }
    {
        auto *restore = new frmRestore;
        restore->Load();
        walk(QStringLiteral("frmRestore"), restore);
    }
    // The 15 windows of the table plus import and restore make 17; one that did not open leaves
    // the count short.
    QCOMPARE(walked, int(windows.size()) + 2);
    if (!faults.isEmpty())
        QFAIL(qPrintable(faults.join(QLatin1Char('\n'))));
}

TURFWISE_TEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
