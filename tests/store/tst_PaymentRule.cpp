/*
 * Checks the payment arithmetic on plain numbers, with no database. Each _data function fills a
 * table, and Qt Test runs the function of the same name once per row, fetching the columns by
 * name. Apply takes a payment off the past due and the balance, Voided puts one back, and both
 * hand back the two new amounts.
 */
#include "tst_Store.h"

#include "store/PaymentRule.h"

#include <QTest>

void TestStore::paymentRule_data()
{
    QTest::addColumn<double>("received");
    QTest::addColumn<double>("pastDue");
    QTest::addColumn<double>("balance");
    QTest::addColumn<double>("newPastDue");
    QTest::addColumn<double>("newBalance");
    QTest::newRow("part of the past due") << 40.0 << 100.0 << 300.0 << 60.0 << 260.0;
    QTest::newRow("everything owed") << 50.0 << 50.0 << 50.0 << 0.0 << 0.0;
    QTest::newRow("nothing past due") << 80.0 << 0.0 << 200.0 << 0.0 << 120.0;
    QTest::newRow("more than the past due") << 50.0 << 30.0 << 200.0 << 0.0 << 150.0;
    QTest::newRow("more than the balance") << 250.0 << 0.0 << 200.0 << 0.0 << -50.0;
    QTest::newRow("on a clear account") << 25.0 << 0.0 << 0.0 << 0.0 << -25.0;
    // In doubles 0.1 + 0.2 is slightly more than 0.3, so a plain subtraction leaves a tiny rest.
    // QCOMPARE's tolerance is relative and does not take that rest for 0, so the result has to be
    // rounded.
    QTest::newRow("cents that do not add up in binary") << 0.3 << 0.1 + 0.2 << 0.3 << 0.0 << 0.0;
    QTest::newRow("negative past due") << 10.0 << -5.0 << 40.0 << 0.0 << 30.0;
}

void TestStore::paymentRule()
{
    QFETCH(double, received);
    QFETCH(double, pastDue);
    QFETCH(double, balance);
    QFETCH(double, newPastDue);
    QFETCH(double, newBalance);
    const PaymentRule::Outcome outcome = PaymentRule::Apply(received, pastDue, balance);
    QCOMPARE(outcome.pastDue, newPastDue);
    QCOMPARE(outcome.balance, newBalance);
}

void TestStore::voidedRule_data()
{
    QTest::addColumn<double>("received");
    QTest::addColumn<double>("pastDue");
    QTest::addColumn<double>("balance");
    QTest::addColumn<double>("newPastDue");
    QTest::addColumn<double>("newBalance");
    // What a payment took off the past due comes back on it.
    QTest::newRow("undoes a part payment") << 40.0 << 60.0 << 260.0 << 100.0 << 300.0;
    QTest::newRow("undoes a full payment") << 50.0 << 0.0 << 0.0 << 50.0 << 50.0;
    // The rule sees only the present amounts, so the whole 80 goes to the past due, even if the
    // payment took nothing off it.
    QTest::newRow("nothing past due") << 80.0 << 0.0 << 120.0 << 80.0 << 200.0;
    // 100 + 30 would be 130, but the balance comes to only 20 + 30 = 50, and the past due may not
    // exceed it.
    QTest::newRow("past due capped by the new balance") << 30.0 << 100.0 << 20.0 << 50.0 << 50.0;
    QTest::newRow("credit stays a credit") << 250.0 << 0.0 << -300.0 << 0.0 << -50.0;
    // The balance comes to -50 + 250 = 200, which caps the past due of 0 + 250.
    QTest::newRow("credit turned to a balance") << 250.0 << 0.0 << -50.0 << 200.0 << 200.0;
    QTest::newRow("negative past due") << 10.0 << -25.0 << 40.0 << 0.0 << 50.0;
    QTest::newRow("cents that do not add up in binary") << 0.1 << 0.2 << 0.2 << 0.3 << 0.3;
    QTest::newRow("rounded to cents") << 10.005 << 1.0 << 1.0 << 11.01 << 11.01;
}

void TestStore::voidedRule()
{
    QFETCH(double, received);
    QFETCH(double, pastDue);
    QFETCH(double, balance);
    QFETCH(double, newPastDue);
    QFETCH(double, newBalance);
    const PaymentRule::Outcome outcome = PaymentRule::Voided(received, pastDue, balance);
    QCOMPARE(outcome.pastDue, newPastDue);
    QCOMPARE(outcome.balance, newBalance);
}
