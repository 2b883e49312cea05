#include <QtTest>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "app/conventions/AppIdentity.h"
#include "app/conventions/KeyedList.h"
#include "app/conventions/TaskWindows.h"
#include "app/conventions/modGlobal.h"
#include "ledger/AccountHistory.h"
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
    std::vector<AccountHistory::Invoice> invoices;
    for (const QString &t : texts) {
        const QStringList p = t.split(QLatin1Char(' '));
        invoices.push_back({p[0], QDate::fromString(p[1], Qt::ISODate), p[2].toDouble()});
    }
    return invoices;
}

// "7 2026-05-10 20" or "7 2026-05-10 20 2026-05-12" (voided that day) -> a payment.
std::vector<AccountHistory::Payment> Payments(const QStringList &texts)
{
    std::vector<AccountHistory::Payment> payments;
    for (const QString &t : texts) {
        const QStringList p = t.split(QLatin1Char(' '));
        payments.push_back({p[0].toLongLong(), QDate::fromString(p[1], Qt::ISODate), p[2].toDouble(),
                            QDate::fromString(p.value(3), Qt::ISODate)});
    }
    return payments;
}

// A line as "date reference charge payment balance", "-" for an empty date or reference.
QString Describe(const AccountHistory::Line &line)
{
    const QString date = line.date.isValid() ? line.date.toString(Qt::ISODate) : QStringLiteral("-");
    const QString reference = line.reference.isEmpty() ? QStringLiteral("-") : line.reference.section(QLatin1Char(' '), -1);
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(date, reference)
        .arg(line.charge, 0, 'f', 2)
        .arg(line.payment, 0, 'f', 2)
        .arg(line.balance, 0, 'f', 2);
}

} // namespace

class TestHistory : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();

    // The statement worked out from the records.
    void runningBalance_data();
    void runningBalance();
    void linesTellWhatTheyAre();
};

void TestHistory::initTestCase()
{
    QApplication::setApplicationName(AppIdentity::AppTitle());
}

void TestHistory::runningBalance_data()
{
    QTest::addColumn<QStringList>("invoices");
    QTest::addColumn<QStringList>("payments");
    QTest::addColumn<double>("balance");       // as stored on the account
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<double>("broughtForward");

    QTest::newRow("nothing on record") << QStringList() << QStringList() << 0.0 << QStringList() << 0.0;
    QTest::newRow("invoices and payments agree")
        << QStringList{"I-1 2026-03-01 50", "I-4 2026-04-01 50"} << QStringList{"1 2026-03-20 50", "2 2026-04-10 20"}
        << 30.0
        << QStringList{"2026-03-01 I-1 50.00 0.00 50.00", "2026-03-20 1 0.00 50.00 0.00",
                       "2026-04-01 I-4 50.00 0.00 50.00", "2026-04-10 2 0.00 20.00 30.00"}
        << 0.0;
    QTest::newRow("invoice before payment on the same day, then by number")
        << QStringList{"I-10 2026-05-01 10", "I-9 2026-05-01 20"} << QStringList{"8 2026-05-01 5", "3 2026-05-01 1"}
        << 24.0
        << QStringList{"2026-05-01 I-9 20.00 0.00 20.00", "2026-05-01 I-10 10.00 0.00 30.00",
                       "2026-05-01 3 0.00 1.00 29.00", "2026-05-01 8 0.00 5.00 24.00"}
        << 0.0;
    QTest::newRow("given out of order")
        << QStringList{"I-7 2026-06-01 40", "I-2 2026-01-01 40"} << QStringList{"9 2026-06-15 40", "4 2026-01-15 40"}
        << 0.0
        << QStringList{"2026-01-01 I-2 40.00 0.00 40.00", "2026-01-15 4 0.00 40.00 0.00",
                       "2026-06-01 I-7 40.00 0.00 40.00", "2026-06-15 9 0.00 40.00 0.00"}
        << 0.0;
    QTest::newRow("voided payment listed, not counted")
        << QStringList{"I-1 2026-03-01 80"} << QStringList{"1 2026-03-05 80 2026-03-06", "2 2026-03-07 30"} << 50.0
        << QStringList{"2026-03-01 I-1 80.00 0.00 80.00", "2026-03-05 1 0.00 0.00 80.00",
                       "2026-03-07 2 0.00 30.00 50.00"}
        << 0.0;
    QTest::newRow("balance older than the records")
        << QStringList{"I-3 2026-03-01 50"} << QStringList{"1 2026-03-10 20"} << 155.0
        << QStringList{"2026-03-01 - 0.00 0.00 125.00", "2026-03-01 I-3 50.00 0.00 175.00",
                       "2026-03-10 1 0.00 20.00 155.00"}
        << 125.0;
    QTest::newRow("account lowered by hand")
        << QStringList{"I-1 2026-03-01 50"} << QStringList() << 20.0
        << QStringList{"2026-03-01 - 0.00 0.00 -30.00", "2026-03-01 I-1 50.00 0.00 20.00"} << -30.0;
    QTest::newRow("balance without records")
        << QStringList() << QStringList() << 42.5 << QStringList{"- - 0.00 0.00 42.50"} << 42.5;
    QTest::newRow("credit from an overpayment")
        << QStringList{"I-1 2026-03-01 40"} << QStringList{"1 2026-03-02 100"} << -60.0
        << QStringList{"2026-03-01 I-1 40.00 0.00 40.00", "2026-03-02 1 0.00 100.00 -60.00"} << 0.0;
    QTest::newRow("cents that do not add up in binary")
        << QStringList{"I-1 2026-03-01 0.1", "I-2 2026-03-01 0.2"} << QStringList() << 0.3
        << QStringList{"2026-03-01 I-1 0.10 0.00 0.10", "2026-03-01 I-2 0.20 0.00 0.30"} << 0.0;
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

    const AccountHistory::Statement s = AccountHistory::Build(Invoices(invoices), Payments(payments), 12.5, balance);
    QStringList described;
    for (const AccountHistory::Line &line : s.lines)
        described << Describe(line);
    QCOMPARE(described, lines);
    QCOMPARE(s.broughtForward, broughtForward);
    QCOMPARE(s.HasBroughtForward(), broughtForward != 0);
    QCOMPARE(s.pastDue, 12.5);
    QCOMPARE(s.balance, balance);
    // The last line always ends on the stored balance.
    if (!s.lines.empty())
        QCOMPARE(s.lines.back().balance, balance);
    QCOMPARE(AccountHistory::BroughtForwardNote(s).isEmpty(), broughtForward == 0);
}

void TestHistory::linesTellWhatTheyAre()
{
    const AccountHistory::Statement s = AccountHistory::Build(
        Invoices({"I-3 2026-03-01 50"}), Payments({"12 2026-03-05 1234.5 2026-03-09", "13 2026-03-06 20"}), 0, 100);
    QCOMPARE(int(s.lines.size()), 4);
    QCOMPARE(s.lines[0].kind, AccountHistory::LineKind::BroughtForward);
    QCOMPARE(s.lines[0].description, QStringLiteral("Balance brought forward"));
    QCOMPARE(s.lines[0].balance, 70.0);
    QCOMPARE(s.lines[1].kind, AccountHistory::LineKind::Invoice);
    QCOMPARE(s.lines[1].invoiceId, QStringLiteral("I-3"));
    QCOMPARE(s.lines[1].description, QStringLiteral("Invoice"));
    QCOMPARE(s.lines[2].reference, QStringLiteral("Payment 12"));
    QCOMPARE(s.lines[2].paymentId, 12);
    QVERIFY(s.lines[2].voided);
    QCOMPARE(s.lines[2].voidDate, QDate(2026, 3, 9));
    QCOMPARE(s.lines[2].description, QStringLiteral("VOID: payment of 1,234.50, voided 3/9/2026"));
    QCOMPARE(s.lines[3].description, QStringLiteral("Payment received"));
    QVERIFY(!s.lines[3].voided);
    QCOMPARE(AccountHistory::BroughtForwardNote(s),
             QStringLiteral("The invoices and payments on record do not account for the whole balance: "
                            "70.00 is brought forward on the first line."));
}

TURFWISE_TEST_MAIN(TestHistory)
#include "tst_history.moc"
