/*
 * Checks how an account's balance is spread over Current, 1-30, 31-60, 61-90 and Over 90, first
 * through Ledger::AgeBalance alone and then through the printed report and its CSV export. The
 * first check takes its cases from a data table and needs no stored records; the report checks
 * seed accounts, invoices and balances into a fresh store and read the finished document back by
 * control name. Today's date comes from an environment set before each test, so the results do not
 * depend on the machine's date. The last check measures the layout's labels and builds no report.
 */
#include "ReportSeed.h"
#include "support/TestInstall.h"

#include "format/Format.h"
#include "ledger/Aging.h"
#include "reports/DataReport.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportLayouts.h"
#include "reports/Reports.h"
#include "store/RecordStore.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <memory>
#include <numeric>

using namespace Reports;
using Ledger::AgingInvoice;

// Lets a vector of invoices be a QTest data column, which is stored by its meta type. The macro
// specialises a Qt template, so it stands at global scope, outside the unnamed namespace, and
// ahead of the column that uses it.
Q_DECLARE_METATYPE(std::vector<AgingInvoice>)

namespace {

// Fixed, so that dates in expected texts can be written out, as in the PDF name checked below.
const QDate kToday(2026, 6, 15);
const QString kBusiness = QStringLiteral("Greenway Lawn Care");

// An invoice due `late` days before today (negative: not yet due) under the terms.
AgingInvoice Late(int late, double charge, int terms = 30)
{
    // Works back from lateness to the invoice's date, the due date being that date plus the terms.
    // Late(31, 50) is dated 61 days before today, 15 April 2026, and fell due on 15 May; Late(-10,
    // 50) is dated 20 days before today and falls due in 10.
    return AgingInvoice{kToday.addDays(-late - terms), charge};
}

using Buckets = QVector<double>;   // Current, 1-30, 31-60, 61-90, Over 90

QStringList LinesStartingWith(const ReportDocument &document, const QString &start)
{
    QStringList found;
    for (const QString &line : document.AllLines()) {
        if (line.startsWith(start))
            found << line;
    }
    return found;
}

} // namespace

// QTest runs init and cleanup around each test and around each data row of ageBalance, so no test
// sees records seeded by another. The _data slot is not a test of its own: it fills the table for
// the slot it is named after.
class TestAging : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void ageBalance_data();
    void ageBalance();
    void reportRowsAndTotals();
    void reportSheetColumns();
    void manyAccountsAddUpOnEveryPage();
    void labelsFitTheirBoxes();

private:
    RecordStore &store() { return m_install->Store(); }
    std::unique_ptr<TestInstall> m_install;
};

void TestAging::init()
{
    m_install = std::make_unique<TestInstall>();
    // Set again for each test, which also undoes the later date that reportRowsAndTotals leaves
    // behind.
    Environment environment;
    environment.title = [] { return kBusiness; };
    environment.today = [] { return kToday; };
    SetEnvironment(environment);
}

void TestAging::cleanup()
{
    // Comes before the install goes, so that whatever it releases is released while the store
    // still exists.
    ReleaseAll();
    m_install.reset();
}

// The expected columns follow from spending the balance on the invoices from the newest back, each
// taking at most its own charge, with any rest going to Over 90. In the row where the oldest is
// settled first, 100 goes as 40 to the invoice due in 10 days, 40 to the one 20 days late and 20
// to the one 50 days late. That row lists its invoices out of date order, so the result cannot
// rest on the order given.
void TestAging::ageBalance_data()
{
    QTest::addColumn<double>("balance");
    QTest::addColumn<std::vector<AgingInvoice>>("invoices");
    QTest::addColumn<int>("terms");
    QTest::addColumn<Buckets>("expected");

    using V = std::vector<AgingInvoice>;
    // The edges are tried from both sides: 30 days late is still 1-30 and 31 is 31-60, and
    // likewise at 60 and 90. The due day itself is current, so lateness starts the day after it.
    QTest::newRow("not yet due") << 50.0 << V{Late(-10, 50)} << 30 << Buckets{50, 0, 0, 0, 0};
    QTest::newRow("due today is current") << 50.0 << V{Late(0, 50)} << 30 << Buckets{50, 0, 0, 0, 0};
    QTest::newRow("1 day late") << 50.0 << V{Late(1, 50)} << 30 << Buckets{0, 50, 0, 0, 0};
    QTest::newRow("30 days late") << 50.0 << V{Late(30, 50)} << 30 << Buckets{0, 50, 0, 0, 0};
    QTest::newRow("31 days late") << 50.0 << V{Late(31, 50)} << 30 << Buckets{0, 0, 50, 0, 0};
    QTest::newRow("60 days late") << 50.0 << V{Late(60, 50)} << 30 << Buckets{0, 0, 50, 0, 0};
    QTest::newRow("61 days late") << 50.0 << V{Late(61, 50)} << 30 << Buckets{0, 0, 0, 50, 0};
    QTest::newRow("90 days late") << 50.0 << V{Late(90, 50)} << 30 << Buckets{0, 0, 0, 50, 0};
    QTest::newRow("91 days late") << 50.0 << V{Late(91, 50)} << 30 << Buckets{0, 0, 0, 0, 50};
    QTest::newRow("dated in the future") << 50.0 << V{{kToday.addDays(3), 50}} << 30 << Buckets{50, 0, 0, 0, 0};
    // Payments settle the oldest invoices first: what is left is the newest ones.
    QTest::newRow("partial payment, oldest settled first")
        << 100.0 << V{Late(50, 40), Late(-10, 40), Late(20, 40)} << 30 << Buckets{40, 40, 20, 0, 0};
    // The balance runs out inside the newest invoice, so the one 20 days late counts as paid.
    QTest::newRow("partial payment of the newest")
        << 25.0 << V{Late(20, 40), Late(-10, 40)} << 30 << Buckets{25, 0, 0, 0, 0};
    // The two invoices explain only 80 of the 150; the other 70 has no date to go by and falls to
    // Over 90.
    QTest::newRow("each invoice takes at most its current charge")
        << 150.0 << V{Late(-10, 40), Late(45, 40)} << 30 << Buckets{40, 0, 40, 0, 70};
    // A charge of 0 takes nothing, so the whole 60 passes on to the invoice 40 days late.
    QTest::newRow("an invoice of past due only takes nothing")
        << 60.0 << V{Late(-5, 0), Late(40, 60)} << 30 << Buckets{0, 0, 60, 0, 0};
    // A credit is not set against the invoice: it stays whole and negative in Current.
    QTest::newRow("credit balance") << -15.0 << V{Late(10, 40)} << 30 << Buckets{-15, 0, 0, 0, 0};
    QTest::newRow("balance without invoices") << 80.0 << V{} << 30 << Buckets{0, 0, 0, 0, 80};
    QTest::newRow("zero balance") << 0.0 << V{Late(10, 40)} << 30 << Buckets{0, 0, 0, 0, 0};
    // With terms of 0 an invoice is due on its own date, so today's is current and yesterday's is
    // one day late.
    QTest::newRow("Late Terms 0, dated today") << 30.0 << V{{kToday, 30}} << 0 << Buckets{30, 0, 0, 0, 0};
    QTest::newRow("Late Terms 0, dated yesterday") << 30.0 << V{{kToday.addDays(-1), 30}} << 0
                                                   << Buckets{0, 30, 0, 0, 0};
    QTest::newRow("Late Terms 0, 91 days") << 30.0 << V{{kToday.addDays(-91), 30}} << 0 << Buckets{0, 0, 0, 0, 30};
    // 46 days old less 15 days of terms is 31 days late, the first day of 31-60.
    QTest::newRow("Late Terms 15") << 30.0 << V{{kToday.addDays(-46), 30}} << 15 << Buckets{0, 0, 30, 0, 0};
    // Cents: the buckets add up to the balance to the cent, the cent no invoice explains
    // in the oldest column.
    QTest::newRow("rounded to cents") << 100.004 << V{Late(-1, 33.333), Late(10, 33.333), Late(40, 33.333)} << 30
                                      << Buckets{33.33, 33.33, 33.33, 0, 0.01};
}

void TestAging::ageBalance()
{
    QFETCH(double, balance);
    QFETCH(std::vector<AgingInvoice>, invoices);
    QFETCH(int, terms);
    QFETCH(Buckets, expected);

    const Ledger::AgingRow row = Ledger::AgeBalance(balance, invoices, kToday, terms);
    // qFuzzyCompare's tolerance is relative and so fails against 0; adding 1 to both sides makes
    // empty columns comparable.
    for (int i = 0; i < Ledger::AgingBucketCount; ++i)
        QVERIFY2(qFuzzyCompare(1 + row.buckets[size_t(i)], 1 + expected[i]),
                 qPrintable(QStringLiteral("bucket %1: %2, expected %3").arg(i).arg(row.buckets[size_t(i)]).arg(expected[i])));
    const double expectedTotal = std::accumulate(expected.begin(), expected.end(), 0.0);
    QVERIFY(qFuzzyCompare(1 + row.total, 1 + expectedTotal));
    // Compared in whole cents, as the report prints them. In the rounded row three times 33.33 and
    // the odd 0.01 make 100.00, not the 100.004 passed in.
    QCOMPARE(qRound64(std::accumulate(row.buckets.begin(), row.buckets.end(), 0.0) * 100), qRound64(row.total * 100));
}

// One row per account that owes or is owed, in account order, aged as of the report's
// today under the profile's Late Terms; the totals add up to the stored balances.
void TestAging::reportRowsAndTotals()
{
    Seed::Profile(store(), 15);
    Seed::AddAccount(store(), {QStringLiteral("C-1"), "Ann", "Baker"});
    Seed::AddAccount(store(), {QStringLiteral("C-2"), "Bob", "Cole", "Cole Gardens"});
    Seed::AddAccount(store(), {QStringLiteral("C-3"), "Cy", "Dunn"});
    Seed::AddAccount(store(), {QStringLiteral("C-10"), "Di", "Eno"});
    // C-1 has an invoice but a balance of 0, so it must not appear: the balance decides, not the
    // invoices.
    Seed::AddInvoice(store(), "I-1", "C-1", 25, 0, 25, kToday.addDays(-200), QString());
    Seed::AddInvoice(store(), "I-2", "C-2", 70, 0, 70, kToday.addDays(-100), QString());
    // Due 35 days ago under terms of 15 (it would be 1-30 under 30).
    Seed::AddInvoice(store(), "I-3", "C-2", 60, 70, 130, kToday.addDays(-50), QString());
    // Due in 10 days, so it takes the first 50 of C-2's 150 as current. I-3, 35 days late, takes
    // 60 in 31-60, and the last 40 falls on I-2, 85 days late, in 61-90.
    Seed::AddInvoice(store(), "I-4", "C-2", 50, 130, 180, kToday.addDays(-5), QString());
    Seed::SetBalance(store(), "C-1", 0, 0);
    Seed::SetBalance(store(), "C-2", 100, 150);
    Seed::SetBalance(store(), "C-3", 0, -15);
    // Without an invoice the 20 goes to Over 90. The number also tests the order, since plain text
    // order would put C-10 before C-2.
    Seed::SetBalance(store(), "C-10", 20, 20);

    QString error;
    const auto document = BuildReport(ReportId::Aging, QString(), &error);
    QVERIFY2(document, qPrintable(error));
    QCOMPARE(document->PageCount(), 1);
    QCOMPARE(document->TextsOf("lblReportName"), QStringList{"Accounts  Receivable  Aging"});
    QCOMPARE(document->TextsOf("txtDate"), QStringList{Format::LongDate(kToday)});
    QCOMPARE(document->TextsOf("txtLawnID"), (QStringList{"C-2", "C-3", "C-10"}));
    QCOMPARE(document->TextsOf("txtCompany"), (QStringList{"Cole Gardens", "Cy Dunn", "Di Eno"}));
    QCOMPARE(document->TextsOf("txtCurrent"), (QStringList{"50.00", "(15.00)", "0.00"}));
    QCOMPARE(document->TextsOf("txtDays1To30"), (QStringList{"0.00", "0.00", "0.00"}));
    QCOMPARE(document->TextsOf("txtDays31To60"), (QStringList{"60.00", "0.00", "0.00"}));
    QCOMPARE(document->TextsOf("txtDays61To90"), (QStringList{"40.00", "0.00", "0.00"}));
    QCOMPARE(document->TextsOf("txtOver90"), (QStringList{"0.00", "0.00", "20.00"}));
    QCOMPARE(document->TextsOf("txtTotal"), (QStringList{"150.00", "(15.00)", "20.00"}));
    QCOMPARE(LinesStartingWith(*document, "Total Accounts"),
             QStringList{"Total Accounts 3 Totals 35.00 0.00 60.00 40.00 20.00 155.00"});

    // The overall total is the sum of the stored balances.
    double stored = 0;
    {
        // Reads the balances straight from the file, so the report is not compared with its own
        // sums. The block ends the query and the handle before removeDatabase, which must not be
        // called while either is in use.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "aging-sum");
        db.setDatabaseName(store().DatabaseFile());
        QVERIFY(db.open());
        QSqlQuery query(db);
        QVERIFY(query.exec("SELECT SUM(AcctBalance) FROM tblMain"));
        QVERIFY(query.next());
        stored = query.value(0).toDouble();
    }
    QSqlDatabase::removeDatabase("aging-sum");
    QCOMPARE(document->TextsOf("txtSumTotal"), QStringList{Format::Number(stored, "#,##0.00;(#,##0.00)")});

    // A day later the newest invoice is still current; 11 days later it is past due.
    Environment environment = CurrentEnvironment();
    // I-4 fell due on day 10, so on day 11 it is one day late and its 50 moves to 1-30. The credit
    // has no due date and stays in Current.
    environment.today = [] { return kToday.addDays(11); };
    SetEnvironment(environment);
    const auto later = BuildReport(ReportId::Aging);
    QVERIFY(later);
    QCOMPARE(later->TextsOf("txtCurrent"), (QStringList{"0.00", "(15.00)", "0.00"}));
    QCOMPARE(later->TextsOf("txtDays1To30"), (QStringList{"50.00", "0.00", "0.00"}));
}

// The sheet exported from the report: the account, the five columns and the total, as
// amounts; no totals row.
void TestAging::reportSheetColumns()
{
    Seed::Profile(store(), 30);
    Seed::AddAccount(store(), {QStringLiteral("C-1"), "Ann", "Baker"});
    // 45 days old under terms of 30 is 15 days late, so the 25 belongs in 1-30.
    Seed::AddInvoice(store(), "I-1", "C-1", 25, 0, 25, kToday.addDays(-45), QString());
    Seed::SetBalance(store(), "C-1", 25, 25);
    const QString file = m_install->Path("aging.csv");
    QString error;
    int count = 0;
    QVERIFY2(ExportCsv(ReportId::Aging, QString(), file, &error, &count), qPrintable(error));
    QCOMPARE(count, 1);
    const auto table = Exchange::ReadCsv(file, &error);
    QVERIFY2(table, qPrintable(error));
    QCOMPARE(table->header, (QStringList{"Acct ID", "Customer / Company", "Current", "1-30", "31-60", "61-90",
                                         "Over 90", "Total"}));
    QCOMPARE(table->rows.size(), 1);
    QCOMPARE(table->rows.at(0), (QStringList{"C-1", "Ann Baker", "0.00", "25.00", "0.00", "0.00", "0.00", "25.00"}));
}

// Over several pages every row's columns add up to its balance, and the report's
// totals to the stored balances.
void TestAging::manyAccountsAddUpOnEveryPage()
{
    Seed::Profile(store(), 30);
    double stored = 0;
    int owing = 0;
    int invoice = 0;
    for (int i = 1; i <= 45; ++i) {
        const QString id = QStringLiteral("C-%1").arg(i);
        Seed::AddAccount(store(), {id});
        // Gives an account 0 to 3 invoices, each 20 days older and 10.35 larger than the one
        // before. C-3 gets 10.35, 20.70 and 31.05, dated 9, 29 and 49 days back.
        for (int k = 0; k < i % 4; ++k) {
            Seed::AddInvoice(store(), QStringLiteral("I-%1").arg(++invoice), id, 10.35 * (k + 1), 0, 10.35 * (k + 1),
                             kToday.addDays(-i * 3 - k * 20), QString());
        }
        // Zero, credits, and balances more or less than the invoices explain.
        const double balance = (i % 5 == 0) ? 0 : (i % 7 == 0 ? -12.4 : i * 4.17);
        // C-1 owes 4.17, less than its one invoice of 10.35; C-9 owes 37.53, more than its 10.35.
        // C-35 divides by both 5 and 7 and gets 0, not the credit.
        Seed::SetBalance(store(), id, 0, balance);
        stored += balance;
        // Credits count as well as debts; only the nine multiples of 5 are left out, which makes
        // 36 rows.
        owing += balance != 0;
    }
    const auto document = BuildReport(ReportId::Aging);
    QVERIFY(document);
    QVERIFY(document->PageCount() > 1);
    const QStringList ids = document->TextsOf("txtLawnID");
    QCOMPARE(ids.size(), owing);
    QCOMPARE(ids.first(), QStringLiteral("C-1"));
    // C-45 has a balance of 0, so C-44 closes the list.
    QCOMPARE(ids.last(), QStringLiteral("C-44"));
    // Turns a printed amount back into whole cents, so that sums compare exactly: "(12.40)" loses
    // its brackets and becomes -1240.
    const auto cents = [](const QString &text) {
        const bool negative = text.startsWith(QLatin1Char('('));
        QString digits = text;
        digits.remove(QRegularExpression(QStringLiteral("[(),]")));
        return qRound64(digits.toDouble() * 100) * (negative ? -1 : 1);
    };
    const QStringList fields = {"Current", "Days1To30", "Days31To60", "Days61To90", "Over90"};
    QVector<QStringList> columns;
    for (const QString &field : fields)
        columns << document->TextsOf(QStringLiteral("txt") + field);
    const QStringList totals = document->TextsOf("txtTotal");
    for (int row = 0; row < ids.size(); ++row) {
        // Adds the amounts as printed, so a cent lost in rounding a column would show.
        qint64 sum = 0;
        for (const QStringList &column : columns)
            sum += cents(column.at(row));
        QCOMPARE(sum, cents(totals.at(row)));
    }
    QCOMPARE(cents(document->TextsOf("txtSumTotal").value(0)), qRound64(stored * 100));
    qint64 columnTotals = 0;
    for (const QString &field : fields)
        columnTotals += cents(document->TextsOf(QStringLiteral("txtSum") + field).value(0));
    QCOMPARE(columnTotals, qRound64(stored * 100));
    // Each page repeats the headings; the totals come once, at the end.
    QCOMPARE(document->TextsOf("lblDays61To90").size(), document->PageCount());
    QCOMPARE(document->TextsOf("txtSumOver90").size(), 1);
    QCOMPARE(PdfFileName(ReportId::Aging, QString(), QString(), kToday),
             QStringLiteral("Accounts Receivable Aging 2026-06-15.pdf"));
}

void TestAging::labelsFitTheirBoxes()
{
    const ReportLayout layout = LayoutOf(ReportId::Aging);
    QCOMPARE(layout.orientation, QPageLayout::Landscape);
    for (const Control *control : layout.AllControls()) {
        QVERIFY(control->left + control->width <= layout.reportWidth);
        if (control->kind != ControlKind::Label)
            continue;
        QFont font(control->font.family);
        // Sizes the font at 20 pixels to the point, the scale the layout's widths are compared in,
        // so the text's advance can be held against the box directly: 10 points becomes 200.
        font.setPixelSize(qRound(control->font.points * 20));
        font.setBold(control->font.bold);
        const qreal advance = QFontMetricsF(font).horizontalAdvance(control->text);
        QVERIFY2(advance <= control->width, qPrintable(control->name));
    }
}

TURFWISE_TEST_MAIN(TestAging)
#include "tst_aging.moc"
