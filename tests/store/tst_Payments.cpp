/*
 * Tests how payments are checked and stored, from the date rule on its own, through single
 * payments and whole deposits, to rows as a user types them. Accounts are planted with AddAccount,
 * payments go in through the store, and the results are read back through the store or a RawFile.
 * The tables write accounts and payments as short texts such as "C-1 100 300", which the helpers
 * split at the spaces. The last test takes the received date and its companion columns out of a
 * file and checks that opening it brings them back.
 */
#include "support/StoreChecks.h"
#include "tst_Store.h"
#include "StoreTestKit.h"

#include "store/PaymentEntry.h"
#include "store/PaymentRows.h"
#include "store/PaymentRule.h"

#include <QTest>

using PaymentEntry::DateCheck;

namespace {

// Today is fixed and passed into each call, so the results do not depend on the day the tests run.
const QDate kToday(2027, 2, 9);
const QDate kFirstInvoice(2027, 1, 15);

// An account as the store holds it: "C-1 100 300" is past due 100 and balance 300, with
// an invoice dated kFirstInvoice.
void AddAccount(FreshDatabase &db, const QString &account)
{
    // p holds the identifier, the past due and the balance, in that order.
    const QStringList p = account.split(QLatin1Char(' '));
    AccountFields f;
    f[Acct::LawnID] = p[0];
    f[Acct::Company] = QStringLiteral("Company ") + p[0];
    QVERIFY(db.store->AddCustomer(f, 40, kFirstInvoice));
    RawFile raw(db.file);
    // The amounts are written straight to the file because a new invoice or payment through the
    // store would work out its own. That lets a test start from a pair such as past due 30 and
    // balance 200.
    QVERIFY(raw.Exec("UPDATE tblMain SET PastDueAmount = ?, AcctBalance = ? WHERE LawnID = ?", {p[1].toDouble(), p[2].toDouble(), p[0]}));
    // The invoice is planted the same way, since AddInvoice would change the amounts just set. Its
    // number follows the account's: C-1 gets I-1. It gives the account the first invoice date that
    // payments are held to.
    QVERIFY(raw.Exec("INSERT INTO tblInvoice (InvoiceID, LawnID, CurrentCharge, PastDueAmount, InvoiceAmount, InvoiceDate) "
                     "VALUES (?, ?, 40, 0, 40, ?)",
                     {QStringLiteral("I-") + p[0].mid(2), p[0], kFirstInvoice.toString(Qt::ISODate)}));
}

std::pair<double, double> AmountsOf(RecordStore &s, const QString &lawnId)
{
    // An account without a row reads as 0 and 0, because a record set at its end hands out null
    // fields.
    return {s.GetPastDue(lawnId).Field("PastDueAmount").toDouble(), s.GetAccountBalance(lawnId).Field("AcctBalance").toDouble()};
}

PaymentEntry::Details Check(const QString &number, const QDate &received = kToday)
{
    // The order is date received, method, reference and memo.
    return {received, QStringLiteral("Check"), number, QString()};
}

// "C-1 40" -> a cheque of 40 from C-1, received today.
std::vector<RecordStore::NewPayment> Rows(const QStringList &texts)
{
    std::vector<RecordStore::NewPayment> rows;
    int n = 1000;
    for (const QString &text : texts) {
        const QStringList p = text.split(QLatin1Char(' '));
        // Each cheque gets its own number, from 1001 upwards.
        rows.push_back({p[0], p[1].toDouble(), Check(QString::number(++n))});
    }
    return rows;
}

} // namespace

void TestStore::receivedDateRule_data()
{
    QTest::addColumn<QDate>("received");
    QTest::addColumn<QDate>("firstInvoice");
    QTest::addColumn<int>("expected");
    // Both ends of the allowed span are included: today and the day of the first invoice are fine,
    // one day beyond either is not. An invalid first invoice date stands for an account without
    // invoices and sets no lower end, so even 2001 passes.
    QTest::newRow("today") << kToday << kFirstInvoice << int(DateCheck::Fine);
    QTest::newRow("a week ago") << kToday.addDays(-7) << kFirstInvoice << int(DateCheck::Fine);
    QTest::newRow("tomorrow") << kToday.addDays(1) << kFirstInvoice << int(DateCheck::AfterToday);
    QTest::newRow("the day of the first invoice") << kFirstInvoice << kFirstInvoice << int(DateCheck::Fine);
    QTest::newRow("the day before the first invoice") << kFirstInvoice.addDays(-1) << kFirstInvoice
                                                      << int(DateCheck::BeforeFirstInvoice);
    QTest::newRow("long ago, no invoice") << QDate(2001, 1, 1) << QDate() << int(DateCheck::Fine);
    QTest::newRow("no date") << QDate() << kFirstInvoice << int(DateCheck::Missing);
}

void TestStore::receivedDateRule()
{
    QFETCH(QDate, received);
    QFETCH(QDate, firstInvoice);
    QFETCH(int, expected);
    QCOMPARE(int(PaymentEntry::CheckReceived(received, kToday, firstInvoice)), expected);

    // The store holds the same rule inside its transaction, against the invoice it reads.
    FreshDatabase db;
    AccountFields f;
    f[Acct::LawnID] = QStringLiteral("C-1");
    QVERIFY(db.store->AddCustomer(f, 40, kToday));
    // The row without a first invoice leaves the account with no invoice at all, so the store has
    // to find the missing lower end by itself.
    if (firstInvoice.isValid()) {
        RawFile raw(db.file);
        QVERIFY(raw.Exec("INSERT INTO tblInvoice (InvoiceID, LawnID, CurrentCharge, InvoiceDate) VALUES ('I-1', 'C-1', 40, ?)",
                         {firstInvoice.toString(Qt::ISODate)}));
    }
    const StoreResult stored = db.store->AddPayment("C-1", 25, kToday, Check("1043", received));
    // The store has to agree with CheckReceived on each row. A refusal must name the date received
    // and leave the history empty.
    QCOMPARE(stored.Done(), expected == int(DateCheck::Fine));
    if (!stored)
        QVERIFY2(stored.Reason().contains(QLatin1String("date received")), qPrintable(stored.Message()));
    QCOMPARE(db.store->ListPayments("C-1").RowCount(), stored.Done() ? 1 : 0);
}

void TestStore::paymentKeepsWhatCameWithIt_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("memo");
    QTest::addColumn<bool>("stored");
    QTest::newRow("a cheque") << "Check" << "1043" << "for January" << true;
    // These are the longest texts that fit, 30 characters for the reference and 100 for the memo.
    // The last two rows are one character longer and must be refused, not cut short.
    QTest::newRow("a transfer, long numbers") << "Bank Transfer" << QString(30, u'7') << QString(100, u'm') << true;
    QTest::newRow("cash, nothing else") << "Cash" << "" << "" << true;
    QTest::newRow("a method not on the list") << "Barter" << "" << "" << false;
    QTest::newRow("a reference too long") << "Check" << QString(31, u'7') << "" << false;
    QTest::newRow("a memo too long") << "Check" << "" << QString(101, u'm') << false;
}

void TestStore::paymentKeepsWhatCameWithIt()
{
    QFETCH(QString, method);
    QFETCH(QString, reference);
    QFETCH(QString, memo);
    QFETCH(bool, stored);
    FreshDatabase db;
    AddAccount(db, "C-1 100 300");
    // A week before today, so that the payment date and the received date differ and a mix-up of
    // the two columns would show.
    const QDate received = kToday.addDays(-7);
    PaymentRule::Outcome saved;
    QCOMPARE(db.store->AddPayment("C-1", 55, kToday, {received, method, reference, memo}, &saved).Done(), stored);
    RecordSet history = db.store->ListPayments("C-1");
    QCOMPARE(history.RowCount(), stored ? 1 : 0);
    // 55 off 100 and 300 leaves 45 and 245, while a refused payment leaves both as they were.
    // Pairs are compared with ==, exactly, without the tolerance QCOMPARE gives to single doubles.
    QCOMPARE(AmountsOf(*db.store, "C-1"), stored ? std::make_pair(45.0, 245.0) : std::make_pair(100.0, 300.0));
    if (!stored)
        return;
    QCOMPARE(history.Field("PaymentDate").toDate(), kToday);
    QCOMPARE(history.Field("ReceivedDate").toDate(), received);
    QCOMPARE(history.Text("Method"), method);
    QCOMPARE(history.Text("Reference"), reference);
    QCOMPARE(history.Text("Memo"), memo);
    // A payment entered by itself belongs to no deposit, and that is kept as null.
    QVERIFY(history.IsNull("DepositID"));
}

void TestStore::depositAppliesTheRuleRowByRow_data()
{
    QTest::addColumn<QStringList>("accounts");   // "C-1 pastDue balance"
    QTest::addColumn<QStringList>("rows");       // "C-1 amount"
    QTest::addColumn<QStringList>("expected");   // "C-1 pastDue balance" after the deposit
    // C-1 drops by 40 to 60 and 260, and C-2 is cleared. C-3 pays 250 against a balance of 200, so
    // it ends with a credit of -50 while its past due stays at 0.
    QTest::newRow("partial, exact and credit")
        << QStringList{"C-1 100 300", "C-2 50 50", "C-3 0 200"}
        << QStringList{"C-1 40", "C-2 50", "C-3 250"}
        << QStringList{"C-1 60 260", "C-2 0 0", "C-3 0 -50"};
    // The first 60 takes C-1 from 100 and 300 to 40 and 240, the second to 0 and 180. If both rows
    // were worked out from the starting amounts, C-1 would end at 40 and 240.
    QTest::newRow("two cheques from one account, the second after the first")
        << QStringList{"C-1 100 300", "C-2 30 200"}
        << QStringList{"C-1 60", "C-2 10", "C-1 60"}
        << QStringList{"C-1 0 180", "C-2 20 190"};
    QTest::newRow("more than the past due, less than the balance")
        << QStringList{"C-1 30 200"} << QStringList{"C-1 50"} << QStringList{"C-1 0 150"};
    // 0.3 - 0.1 - 0.2 in doubles ends just below 0, so the amounts must be rounded on the way for
    // the exact comparison with 0 to hold.
    QTest::newRow("cents that do not add up in binary")
        << QStringList{"C-1 0.3 0.3"} << QStringList{"C-1 0.1", "C-1 0.2"} << QStringList{"C-1 0 0"};
}

void TestStore::depositAppliesTheRuleRowByRow()
{
    QFETCH(QStringList, accounts);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, expected);
    FreshDatabase db;
    for (const QString &a : accounts)
        AddAccount(db, a);
    RecordStore::DepositOutcome outcome;
    QVERIFY_STORED(db.store->AddDeposit(Rows(rows), kToday, {}, &outcome));
    QCOMPARE(outcome.deposit, qint64(1));
    // The outcome holds one entry per payment, not per account, so two cheques from one account
    // give two entries.
    QCOMPARE(int(outcome.amounts.size()), rows.size());
    for (const QString &e : expected) {
        const QStringList p = e.split(QLatin1Char(' '));
        QCOMPARE(AmountsOf(*db.store, p[0]), std::make_pair(p[1].toDouble(), p[2].toDouble()));
    }
    // Every payment is in its account's history, with the deposit's number; a second
    // deposit takes the next.
    int stored = 0;
    // Each account is visited once and its payments are counted, so the sum equals the number of
    // rows only if none was lost or doubled.
    for (const QString &a : accounts) {
        RecordSet history = db.store->ListPayments(a.section(QLatin1Char(' '), 0, 0));
        for (history.MoveFirst(); !history.IsEOF(); history.MoveNext()) {
            QCOMPARE(history.Field("DepositID").toLongLong(), qint64(1));
            QCOMPARE(history.Text("Method"), QStringLiteral("Check"));
            ++stored;
        }
    }
    QCOMPARE(stored, rows.size());
    QVERIFY(db.store->AddDeposit(Rows({rows.first()}), kToday, {}, &outcome));
    QCOMPARE(outcome.deposit, qint64(2));
}

void TestStore::depositIsAllOrNothing_data()
{
    QTest::addColumn<QString>("fault");
    // The row is counted from 0, so 2 is the third one. It is -1 where no row is to blame: the
    // file failed or the user cancelled.
    QTest::addColumn<int>("refusedRow");
    QTest::newRow("an account that is not there") << "C-9" << 2;
    QTest::newRow("a cheque dated tomorrow") << "tomorrow" << 2;
    QTest::newRow("a cheque from before the first invoice") << "early" << 2;
    QTest::newRow("a payment of nothing") << "nothing" << 2;
    QTest::newRow("a method not on the list") << "method" << 2;
    QTest::newRow("the file refuses the third payment") << "store" << -1;
    QTest::newRow("cancelled on the way") << "cancel" << -1;
}

void TestStore::depositIsAllOrNothing()
{
    QFETCH(QString, fault);
    QFETCH(int, refusedRow);
    FreshDatabase db;
    for (const char *a : {"C-1 100 300", "C-2 50 50", "C-3 0 200", "C-4 10 10"})
        AddAccount(db, a);
    // The fault goes into the third of four payments. Two good ones are ahead of it, so the test
    // can see whether they are taken back.
    std::vector<RecordStore::NewPayment> rows = Rows({"C-1 40", "C-2 50", "C-3 25", "C-4 10"});
    std::function<bool(int)> progress;
    if (fault == "C-9")
        rows[2].lawnId = fault;
    else if (fault == "tomorrow")
        rows[2].details.received = kToday.addDays(1);
    else if (fault == "early")
        rows[2].details.received = kFirstInvoice.addDays(-1);
    else if (fault == "nothing")
        rows[2].received = 0.001;
    else if (fault == "method")
        rows[2].details.method = QStringLiteral("IOU");
    else if (fault == "cancel")
        progress = [](int done) { return done < 3; };
    if (fault == "store") {
        // A failure of the file itself in the middle of the deposit, after two rows went in.
        RawFile raw(db.file);
        // The trigger aborts the insert for C-3 alone. All the rows are valid in themselves, so
        // this reaches a failure that checking the rows beforehand could not catch.
        QVERIFY2(raw.Exec("CREATE TRIGGER failing BEFORE INSERT ON twPayments WHEN NEW.LawnID = 'C-3' "
                          "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END"),
                 qPrintable(raw.Error()));
    }
    RecordStore::DepositOutcome outcome;
    const StoreResult refused = db.store->AddDeposit(rows, kToday, progress, &outcome);
    QVERIFY(!refused);
    QCOMPARE(outcome.refusedRow, refusedRow);
    // The message counts rows from 1, as a user does: refusedRow 2 is told as "row 3".
    if (refusedRow >= 0)
        QVERIFY2(refused.Reason().contains(QStringLiteral("row 3")), qPrintable(refused.Message()));
    // Nothing of it stays: no payment, the amounts as they were, no deposit number spent.
    RawFile raw(db.file);
    QCOMPARE(raw.Scalar("SELECT count(*) FROM twPayments").toInt(), 0);
    // Deposit numbers are recorded in twIdentifiers under the kind D-, so an abandoned deposit
    // must leave no such row and its number stays free.
    QCOMPARE(raw.Scalar("SELECT count(*) FROM twIdentifiers WHERE Kind = 'D-'").toInt(), 0);
    QCOMPARE(AmountsOf(*db.store, "C-1"), std::make_pair(100.0, 300.0));
    QCOMPARE(AmountsOf(*db.store, "C-2"), std::make_pair(50.0, 50.0));
    // A deposit without any payment is refused too.
    QVERIFY(!db.store->AddDeposit({}, kToday));
}

void TestStore::paymentRowsAreCheckedAsTyped_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QDate>("received");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("found");     // the account found, empty for none
    QTest::addColumn<QString>("problem");   // the start of the refusal, empty when fine
    QTest::addColumn<int>("field");
    using F = PaymentRows::Field;
    // Letter case does not matter in an identifier: c-2 finds C-2. The empty method is accepted
    // here, and the end of the test checks what it is turned into.
    QTest::newRow("by identifier") << "c-2" << "55.00" << kToday << "" << "C-2" << "" << int(F::Account);
    // The text offered for completion is the identifier, two spaces and the name, and it must lead
    // back to the same account.
    QTest::newRow("by completion") << "C-2  Moss Lawns" << "55" << kToday << "cash" << "C-2" << "" << int(F::Account);
    // A name is matched whatever its case, and an amount may carry a thousands separator.
    QTest::newRow("by name") << "moss lawns" << "1,055.50" << kToday << "Check" << "C-2" << "" << int(F::Account);
    // A name shared by C-3 and C-4 is refused instead of picking one of them, so no account is
    // reported as found.
    QTest::newRow("by a name two accounts have") << "Twin Oaks" << "55" << kToday << "" << "" << "More than one"
                                                << int(F::Account);
    QTest::newRow("no such account") << "C-77" << "55" << kToday << "" << "" << "No account C-77" << int(F::Account);
    QTest::newRow("no account") << "" << "55" << kToday << "" << "" << "Account is missing" << int(F::Account);
    QTest::newRow("no amount") << "C-2" << "" << kToday << "" << "C-2" << "Amount is missing" << int(F::Amount);
    QTest::newRow("a negative amount") << "C-2" << "-5" << kToday << "" << "C-2" << "Incorrect amount" << int(F::Amount);
    QTest::newRow("words for an amount") << "C-2" << "fifty" << kToday << "" << "C-2" << "Incorrect amount"
                                         << int(F::Amount);
    QTest::newRow("a method not on the list") << "C-2" << "55" << kToday << "Bitcoin" << "C-2" << "The method"
                                              << int(F::Method);
    // The account is still reported for a bad date, amount or method, as it was found before the
    // other field was refused.
    QTest::newRow("received tomorrow") << "C-2" << "55" << kToday.addDays(1) << "" << "C-2" << "The date received is after"
                                       << int(F::Date);
    QTest::newRow("received before the first invoice") << "C-2" << "55" << kFirstInvoice.addDays(-1) << "" << "C-2"
                                                       << "The date received is before" << int(F::Date);
}

void TestStore::paymentRowsAreCheckedAsTyped()
{
    QFETCH(QString, account);
    QFETCH(QString, amount);
    QFETCH(QDate, received);
    QFETCH(QString, method);
    QFETCH(QString, found);
    QFETCH(QString, problem);
    QFETCH(int, field);
    FreshDatabase db;
    AddAccount(db, "C-1 0 0");
    AddAccount(db, "C-2 0 80");
    AddAccount(db, "C-3 0 0");
    AddAccount(db, "C-4 0 0");
    RawFile raw(db.file);
    // AddAccount names each company after its identifier, so the names the rows look for are set
    // afterwards. This has to be done before the accounts are read into the lookup below.
    QVERIFY(raw.Exec("UPDATE tblMain SET Company = 'Moss Lawns' WHERE LawnID = 'C-2'"));
    QVERIFY(raw.Exec("UPDATE tblMain SET Company = 'Twin Oaks' WHERE LawnID IN ('C-3', 'C-4')"));
    // The lookup is built from two lists: the customers, and the dates of their first invoices for
    // the lower end of the date rule.
    const PaymentRows::Accounts accounts =
        PaymentRows::Accounts::FromRecords(db.store->ListCustomersForPayment(), db.store->ListFirstInvoiceDates());
    QVERIFY(accounts.Completions().contains(QStringLiteral("C-2  Moss Lawns")));
    const PaymentRows::Checked checked =
        PaymentRows::Check(accounts, {account, amount, received, method, QStringLiteral("1043"), QString()}, kToday);
    // The pointer is null when no account was found, which the table writes as an empty text.
    QCOMPARE(checked.account ? checked.account->lawnId : QString(), found);
    // The table holds the start of the refusal only, so the rest of the wording may change.
    QVERIFY2(problem.isEmpty() ? checked.IsFine() : checked.problem.startsWith(problem), qPrintable(checked.problem));
    if (!problem.isEmpty())
        QCOMPARE(int(checked.field), field);
    else
        QVERIFY(PaymentEntry::Methods().contains(checked.details.method));
}

void TestStore::versionFourFileGainsReceivedDates()
{
    // A file as the previous version left it: payments without the day received.
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath(QStringLiteral("turfwise.twd"));
    QVERIFY(Database::Create(file));
    {
        RawFile raw(file);
        // The statements run in this order because SQLite will not drop a column that an index
        // uses, so the indexes go first. The version is then set back to 4, and one account and
        // one payment are planted in the old form.
        for (const char *sql : {"DROP INDEX twPaymentsByReceived", "DROP INDEX twPaymentsByDeposit",
                                "ALTER TABLE twPayments DROP COLUMN ReceivedDate", "ALTER TABLE twPayments DROP COLUMN Method",
                                "ALTER TABLE twPayments DROP COLUMN Reference", "ALTER TABLE twPayments DROP COLUMN Memo",
                                "ALTER TABLE twPayments DROP COLUMN DepositID", "PRAGMA user_version = 4",
                                "INSERT INTO tblMain (LawnID, Company, PastDueAmount, AcctBalance) VALUES ('C-1', 'Old', 0, 60)",
                                "INSERT INTO twPayments (LawnID, PaymentDate, AmountReceived, PastDueAmount, AcctBalance) "
                                "VALUES ('C-1', '2026-05-01', 40, 0, 60)"})
            QVERIFY2(raw.Exec(QLatin1String(sql)), qPrintable(raw.Error()));
    }
    std::unique_ptr<RecordStore> store = RecordStore::Open(file);
    QVERIFY(store);
    RecordSet history = store->ListPayments("C-1");
    QCOMPARE(history.RowCount(), 1);
    // The old payment had no received date of its own, so it gets its payment date, 2026-05-01.
    QCOMPARE(history.Field("ReceivedDate").toDate(), QDate(2026, 5, 1));
    // The method is an empty text and not null. QString treats the two as equal, which is why the
    // next line asks for null separately.
    QCOMPARE(history.Text("Method"), QString());
    QVERIFY(!history.IsNull("Method"));
    // An old payment is held to no date rule when it is voided.
    QVERIFY_STORED(store->VoidPayment(history.Field("PaymentID").toLongLong(), kToday));
    // Closes the store before the file is looked at from outside.
    store.reset();
    RawFile raw(file);
    QCOMPARE(raw.Scalar("PRAGMA user_version").toInt(), Database::SchemaVersion);
}
