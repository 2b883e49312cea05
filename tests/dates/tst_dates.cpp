/*
 * Types dates into the date boxes of four windows and checks that the spellings give the intended
 * QDate and that one Tab leaves the box. Around each data row, init builds a fresh install with
 * one business profile and one customer, and cleanup takes it down. The data function pairs window
 * names and box object names with texts; typedDates opens the named window and drives the box
 * through key events.
 */
#include <QApplication>
#include <QDateEdit>
#include <QPointer>
#include <QtTest>

#include "app/conventions/DateBox.h"
#include "app/conventions/TaskWindows.h"
#include "store/RecordStore.h"
#include "support/TestInstall.h"
#include "support/WidgetDriving.h"

#include <memory>

// Every window that takes a date takes it as people type it, through the one date box.
class TestDates : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void typedDates_data();
    void typedDates();

private:
    std::unique_ptr<TestInstall> m_install;
    std::unique_ptr<ScriptedMessages> m_messages;
    std::unique_ptr<InstantClock> m_clock;
};

void TestDates::init()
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
}

void TestDates::cleanup()
{
    // Deferred deletions run here while the install, messages and clock still exist, so a window's
    // destructor cannot find them gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_clock.reset();
    m_messages.reset();
    m_install.reset();
}

void TestDates::typedDates_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("expected");

    const QDate february(2027, 2, 1);
    const QList<std::pair<const char *, const char *>> windows = {
        {"billing run", "datBox"}, {"work for a day", "datBox"}, {"add equipment", "datBox1"}, {"add customer", "datBox"}};
    // Four windows times eight texts make 32 rows; six of the eight texts spell the same 1
    // February 2027.
    for (const auto &[window, box] : windows) {
        for (const char *typed : {"2/1/2027", "02/01/2027", "2-1-2027", "2.1.2027", "2/1/27", "02012027"})
            QTest::addRow("%s: %s", window, typed) << window << box << typed << february;
        QTest::addRow("%s: 12/31/2026", window) << window << box << "12/31/2026" << QDate(2026, 12, 31);
        QTest::addRow("%s: 11/9/26", window) << window << box << "11/9/26" << QDate(2026, 11, 9);
    }
}

void TestDates::typedDates()
{
    QFETCH(QString, window);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QDate, expected);

    QPointer<QWidget> opened;
    // The names must match the data rows exactly, because any other name falls through to the add
    // customer window.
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
    // QApplication::focusWidget() reports a widget only in the active window, so the focus checks
    // below depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(opened));
    auto *date = opened->findChild<QDateEdit *>(box);
    QVERIFY(date);
    QVERIFY(qobject_cast<DateBox *>(date));

    date->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(date, typed);
    QTest::keyClick(date, Qt::Key_Tab);
    QCOMPARE(date->date(), expected);
    // One Tab leaves the box, whichever part it was in.
    QVERIFY(QApplication::focusWidget() != date);
    // A date edit holds an inner line edit, and focus on a child would still count as being in the
    // box.
    QVERIFY(!date->isAncestorOf(QApplication::focusWidget()));
    delete opened.data();
}

TURFWISE_TEST_MAIN(TestDates)
#include "tst_dates.moc"
