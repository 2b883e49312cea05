#include "support/StoreChecks.h"
#include "support/TestInstall.h"
#include "support/WidgetDriving.h"

#include "forms/customers/frmDayWork.h"
#include "forms/billing/frmBillingRun.h"
#include "app/conventions/KeyedList.h"
#include "app/conventions/TaskWindows.h"
#include "ledger/AccountHistory.h"
#include "ledger/BillingPlan.h"
#include "ledger/DayWork.h"
#include "reports/DataReport.h"
#include "reports/ReportBuilder.h"
#include "format/Format.h"
#include "store/RecordStore.h"
#include "store/VisitBook.h"

#include <QComboBox>
#include <QPointer>
#include <QScopeGuard>
#include <QLabel>
#include <QPushButton>
#include <QFile>
#include <QDateEdit>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

namespace {

struct Account {
    QString id;
    QString crew;
    QString schedule;
    QDate start;
    double fee;
    QString startTime;
};

void AddAccount(RecordStore &store, const Account &a)
{
    AccountFields f;
    f[Acct::LawnID] = a.id;
    f[Acct::LName] = QStringLiteral("Owner ") + a.id;
    f[Acct::FName] = QStringLiteral("Pat");
    f[Acct::Company] = QStringLiteral("Company ") + a.id;
    f[Acct::Address] = QStringLiteral("12 Elm Street");
    f[Acct::City] = QStringLiteral("Springfield");
    f[Acct::State] = QStringLiteral("OH");
    f[Acct::Phone1] = QStringLiteral("555-0101");
    for (int i = Acct::Mow; i <= Acct::Other; ++i)
        f[i] = i == Acct::Mow ? QStringLiteral("YES") : QStringLiteral("NO");
    f[Acct::Schedule] = a.schedule;
    f[Acct::AssignedTo] = a.crew;
    f[Acct::StartTime] = a.startTime;
    QVERIFY_STORED(store.AddCustomer(f, a.fee, a.start));
}

// June 2027: the 1st is a Tuesday. Sam's and Rita's crews.
const QDate kTue(2027, 6, 8);

void Seed(RecordStore &store)
{
    const QString sam = QStringLiteral("Sam Smith");
    const QString rita = QStringLiteral("Rita Reyes");
    for (const Account &a : std::initializer_list<Account>{
             {"C-1", sam, "Weekly", QDate(2027, 6, 1), 30, "8:00 AM"},
             {"C-2", sam, "Weekly", QDate(2027, 6, 1), 25, "10:00 AM"},
             {"C-3", rita, "Daily", QDate(2027, 5, 1), 20, "9:00 AM"},
             {"C-4", rita, "Monthly", QDate(2027, 1, 31), 50, "1:00 PM"},
         })
        AddAccount(store, a);
}

DayWork::Day SheetOf(RecordStore &store, const QDate &day)
{
    const RecordSet accounts = store.ListCustomers();
    const RecordSet recorded = VisitBook::ListDay(store, day);
    const RecordSet movedIn = VisitBook::ListMovedTo(store, day);
    if (!accounts.IsOpen() || !recorded.IsOpen() || !movedIn.IsOpen())
        qWarning("sheet not read: %s", qPrintable(FirstFailure({&accounts, &recorded, &movedIn}).Message()));
    return DayWork::Sheet(day, DayWork::AccountsFrom(accounts), VisitBook::FromRecords(recorded),
                          VisitBook::FromRecords(movedIn));
}

// A sheet as "C-1 Done", "C-2 Moved to 6/10/2027", "C-3 Done (from 6/8/2027)", "C-4 job 45.00",
// a line not yet recorded as "C-1 due".
QStringList Lines(const DayWork::Day &day)
{
    QStringList lines;
    for (const DayWork::Entry &e : day.entries) {
        QString line = e.visit.lawnId + QLatin1Char(' ');
        if (e.visit.oneOff)
            line += QStringLiteral("job %1").arg(e.visit.charge, 0, 'f', 2);
        else
            line += e.recorded ? DayWork::OutcomeText(e.visit) : QStringLiteral("due");
        if (e.visit.movedFrom.isValid())
            line += QStringLiteral(" (from %1)").arg(Format::ShortDate(e.visit.movedFrom));
        lines << line;
    }
    return lines;
}

// Records a day: each named account's sheet line gets the outcome told ("Done",
// "Skipped:Rain", "Moved:2027-06-10"); jobs are "Job:C-4:45". Unnamed lines are left out.
bool Record(RecordStore &store, const QDate &date, const QStringList &told)
{
    DayWork::Day day = SheetOf(store, date);
    std::vector<DayWork::Entry> kept;
    for (const QString &t : told) {
        const QStringList parts = t.split(QLatin1Char(':'));
        if (parts[0] == QLatin1String("Job")) {
            DayWork::Entry e;
            e.visit.lawnId = parts[1];
            for (const DayWork::Account &a : DayWork::AccountsFrom(store.ListCustomers()))
                if (a.lawnId == parts[1])
                    e.visit.employee = a.employee;
            e.visit.oneOff = true;
            e.visit.charge = parts[2].toDouble();
            e.visit.services = QStringLiteral("Hedges");
            kept.push_back(e);
            continue;
        }
        bool found = false;
        for (DayWork::Entry e : day.entries) {
            if (e.visit.lawnId != parts[0] || e.visit.oneOff)
                continue;
            found = true;
            e.visit.outcome = parts[1];
            if (parts[1] == VisitBook::Skipped)
                e.visit.reason = parts[2];
            if (parts[1] == VisitBook::Moved)
                e.visit.movedTo = QDate::fromString(parts[2], Qt::ISODate);
            if (parts[1] == VisitBook::Done)
                e.visit.minutes = 40;
            kept.push_back(e);
            break;
        }
        if (!found)
            qWarning("%s is not on the sheet of %s", qPrintable(parts[0]), qPrintable(date.toString(Qt::ISODate)));
    }
    day.entries = kept;
    const StoreResult ok = VisitBook::RecordDay(store, date, DayWork::ToSave(day), day.replacing);
    if (!ok)
        qWarning("%s", qPrintable(ok.Message()));
    return ok.Done();
}

// The printed "Work for a Day": each crew's accounts, with the note a moved visit carries.
QStringList PrintedSheet(const QDate &day)
{
    Reports::DataReport data(QStringLiteral("conVisitsTest"));
    QString error;
    QStringList lines;
    if (!data.Run(QStringLiteral("cmdDay"), day.toString(Qt::ISODate), &error)) {
        qWarning("%s", qPrintable(error));
        return lines;
    }
    const auto rows = data.SharedRecordSet(QStringLiteral("cmdDay"));
    for (const Reports::ReportGroup &group : rows->groups) {
        for (int r : group.rows) {
            const QString note = rows->Value(r, QStringLiteral("Notes")).toString();
            lines << rows->Value(r, QStringLiteral("LawnID")).toString() + (note.isEmpty() ? QString() : QStringLiteral(" ") + note);
        }
    }
    return lines;
}

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

QProcess *StartCli(const QStringList &args)
{
#ifdef TURFWISE_CLI_PROGRAM
    auto *p = new QProcess;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove("TURFWISE_HOME");
    p->setProcessEnvironment(env);
    p->start(QStringLiteral(TURFWISE_CLI_PROGRAM), args);
    return p;
#else
    Q_UNUSED(args);
    return nullptr;
#endif
}

Run Finish(QProcess *p)
{
    Run run;
    if (!p)
        return run;
    if (p->waitForFinished(120000) && p->exitStatus() == QProcess::NormalExit) {
        run.exitCode = p->exitCode();
        run.out = QString::fromLocal8Bit(p->readAllStandardOutput());
        run.err = QString::fromLocal8Bit(p->readAllStandardError());
    }
    delete p;
    return run;
}

Run RunCli(const QStringList &args)
{
    return Finish(StartCli(args));
}

RecordStore::NewInvoice InvoiceOf(RecordStore &store, const QString &lawnId, const QDate &date)
{
    const RecordSet accounts = store.ListCustomersForInvoice();
    const RecordSet months = store.ListInvoiceMonths();
    for (const BillingPlan::Line &line : BillingPlan::Make(accounts, months, date))
        if (line.account.lawnId == lawnId)
            return BillingPlan::Invoice(line, line.fee, date);
    return {};
}

// The invoice's charge and notes as stored.
std::pair<double, QString> Stored(RecordStore &store, const QString &invoiceId)
{
    RecordSet invoices = store.ListInvoices();
    for (invoices.MoveFirst(); !invoices.IsEOF(); invoices.MoveNext())
        if (invoices.Text(QStringLiteral("InvoiceID")) == invoiceId)
            return {invoices.Field(QStringLiteral("CurrentCharge")).toDouble(), invoices.Text(QStringLiteral("Notes"))};
    return {-1, QString()};
}

} // namespace

class TestVisits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    // Each outcome and what the sheets after it show: done, skipped, moved forward and back,
    // and a one-off job; the day itself opens for correction with what was recorded.
    void outcomesAndTheNextSheets()
    {
        TestInstall install;
        RecordStore &store = install.Store();
        Seed(store);
        QCOMPARE(Lines(SheetOf(store, kTue)), QStringList({"C-3 due", "C-1 due", "C-2 due"}));

        QVERIFY(Record(store, kTue, {"C-1:Done", "C-2:Moved:2027-06-10", "C-3:Skipped:Rain", "Job:C-4:45"}));
        // Moving C-1 of the 15th back to the 14th.
        QVERIFY(Record(store, QDate(2027, 6, 15), {"C-1:Moved:2027-06-14", "C-2:Done"}));

        struct Case {
            QDate day;
            QStringList sheet;       // the window's and the command line's
            QStringList printed;     // the printed "Work for a Day"
        };
        const QList<Case> cases = {
            // The day recorded opens as recorded; the moved visit stays only as its record.
            {kTue,
             {"C-3 Skipped: Rain", "C-4 job 45.00", "C-1 Done", "C-2 Moved to 6/10/2027"},
             {"C-3", "C-1"}},
            {QDate(2027, 6, 9), {"C-3 due"}, {"C-3"}},
            // Moved forward: on the new date, with the day it came from.
            {QDate(2027, 6, 10), {"C-3 due", "C-2 due (from 6/8/2027)"}, {"C-3", "C-2 Moved from 6/8/2027"}},
            // Moved back: on the earlier date, and not on its own.
            {QDate(2027, 6, 14), {"C-3 due", "C-1 due (from 6/15/2027)"}, {"C-3", "C-1 Moved from 6/15/2027"}},
            {QDate(2027, 6, 15), {"C-3 due", "C-1 Moved to 6/14/2027", "C-2 Done"}, {"C-3", "C-2"}},
        };
        for (const Case &c : cases) {
            QCOMPARE(Lines(SheetOf(store, c.day)), c.sheet);
            QCOMPARE(PrintedSheet(c.day), c.printed);
        }

        // Correcting the day replaces what it held: the rain day's C-3 was done after all.
        QVERIFY(Record(store, kTue, {"C-1:Done", "C-2:Moved:2027-06-11", "C-3:Done"}));
        QCOMPARE(Lines(SheetOf(store, kTue)), QStringList({"C-3 Done", "C-1 Done", "C-2 Moved to 6/11/2027"}));
        QCOMPARE(Lines(SheetOf(store, QDate(2027, 6, 10))), QStringList({"C-3 due"}));
        QCOMPARE(Lines(SheetOf(store, QDate(2027, 6, 11))), QStringList({"C-3 due", "C-2 due (from 6/8/2027)"}));
    }

    // What a save refuses, and a day changed elsewhere since it was read.
    void refusals()
    {
        TestInstall install;
        RecordStore &store = install.Store();
        Seed(store);
        const DayWork::Day read = SheetOf(store, kTue);
        struct Case {
            const char *name;
            std::function<void(VisitBook::Visit &)> change;
            QString problem;
        };
        const QList<Case> cases = {
            {"skip without reason", [](VisitBook::Visit &v) { v.outcome = VisitBook::Skipped; }, "give the reason"},
            {"other without note",
             [](VisitBook::Visit &v) {
                 v.outcome = VisitBook::Skipped;
                 v.reason = QStringLiteral("Other");
             },
             "say in the note"},
            {"moved to itself",
             [](VisitBook::Visit &v) {
                 v.outcome = VisitBook::Moved;
                 v.movedTo = kTue;
             },
             "choose the date"},
            {"a day of work", [](VisitBook::Visit &v) { v.minutes = 25 * 60; }, "between 0 and 24 hours"},
        };
        for (const Case &c : cases) {
            DayWork::Day day = read;
            c.change(day.entries.front().visit);
            QString problem;
            QCOMPARE(DayWork::FirstProblem(day, &problem), 0);
            QVERIFY2(problem.contains(c.problem), c.name);
            QVERIFY(!VisitBook::RecordDay(store, kTue, DayWork::ToSave(day), day.replacing));
            QCOMPARE(VisitBook::ListDay(store, kTue).RowCount(), 0);
        }
        // Two windows read the empty day; the first saves; the second is refused, not added.
        QVERIFY(VisitBook::RecordDay(store, kTue, DayWork::ToSave(read), read.replacing));
        const StoreResult late = VisitBook::RecordDay(store, kTue, DayWork::ToSave(read), read.replacing);
        QVERIFY(!late);
        QCOMPARE(late.Kind(), StoreFault::Refused);
        QVERIFY(late.Reason().contains("since it was read"));
        QCOMPARE(VisitBook::ListDay(store, kTue).RowCount(), 3);
    }

    // Per-visit billing across month ends: a visit on the 31st, a visit moved into the next
    // month, a visit recorded after its month was billed; each billed once.
    void perVisitBillingAcrossMonths()
    {
        TestInstall install;
        RecordStore &store = install.Store();
        AddAccount(store, {"C-1", "Sam Smith", "Weekly", QDate(2027, 5, 3), 30, "8:00 AM"});   // Mondays
        AddAccount(store, {"C-2", "Sam Smith", "Weekly", QDate(2027, 5, 3), 40, "9:00 AM"});   // monthly billed
        AddAccount(store, {"C-3", "Rita Reyes", "Daily", QDate(2027, 5, 1), 10, "9:00 AM"});
        QVERIFY_STORED(VisitBook::SetBilling(store, "C-1", "Per Visit"));
        QVERIFY_STORED(VisitBook::SetBilling(store, "C-3", "per visit"));
        QVERIFY(!VisitBook::SetBilling(store, "C-9", "Per Visit"));

        QVERIFY(Record(store, QDate(2027, 5, 17), {"C-1:Done", "C-2:Done", "C-3:Done"}));
        QVERIFY(Record(store, QDate(2027, 5, 24), {"C-1:Skipped:Rain", "C-2:Done", "C-3:Done"}));
        // The 31st: done; C-1's visit moved into June; a job for the monthly account.
        QVERIFY(Record(store, QDate(2027, 5, 31), {"C-1:Moved:2027-06-01", "C-2:Done", "C-3:Done", "Job:C-2:45"}));
        QVERIFY(Record(store, QDate(2027, 6, 1), {"C-1:Done", "C-3:Done"}));

        // What the run's list proposes: the per-visit charge, and the job beside the fee.
        {
            std::vector<BillingPlan::Line> plan =
                BillingPlan::Make(store.ListCustomersForInvoice(), store.ListInvoiceMonths(), QDate(2027, 5, 31));
            BillingPlan::AddVisits(plan, VisitBook::ListBilling(store), VisitBook::ListUnbilled(store, QDate(2027, 6, 30)),
                                   QDate(2027, 5, 31));
            QStringList proposed;
            for (const BillingPlan::Line &line : plan)
                proposed << QStringLiteral("%1 %2 %3 %4").arg(line.account.lawnId).arg(line.fee).arg(line.jobs).arg(line.checked);
            QCOMPARE(proposed, QStringList({"C-1 30 0 1", "C-2 40 45 1", "C-3 30 0 1"}));
        }
        RecordStore::RunOutcome may;
        QVERIFY_STORED(store.AddInvoices({InvoiceOf(store, "C-1", QDate(2027, 5, 31)), InvoiceOf(store, "C-2", QDate(2027, 5, 31)),
                                    InvoiceOf(store, "C-3", QDate(2027, 5, 31))},
                                   {}, &may));
        QCOMPARE(may.accounts, QStringList({"C-1", "C-2", "C-3"}));
        // C-1: the 17th only (the 24th rained off, the 31st moved into June).
        QCOMPARE(Stored(store, may.issued[0]), std::make_pair(30.0, QStringLiteral("Visit 5/17/2027 at 30.00")));
        // C-2 is billed monthly: its fee, and the job beside it.
        QCOMPARE(Stored(store, may.issued[1]), std::make_pair(85.0, QStringLiteral("Job 5/31/2027 Hedges 45.00")));
        // C-3: three visits, the 31st among them.
        QCOMPARE(Stored(store, may.issued[2]),
                 std::make_pair(30.0, QStringLiteral("Visits 5/17/2027, 5/24/2027, 5/31/2027 at 10.00")));

        // May's run again: every account was invoiced in May, none is billed twice.
        RecordStore::RunOutcome again;
        QVERIFY(store.AddInvoices({InvoiceOf(store, "C-1", QDate(2027, 5, 31)), InvoiceOf(store, "C-3", QDate(2027, 5, 31))},
                                  {}, &again));
        QVERIFY(again.issued.isEmpty());
        QCOMPARE(again.skipped, QStringList({"C-1", "C-3"}));

        // A May visit of C-3 recorded after May was billed goes on June's invoice.
        QVERIFY(Record(store, QDate(2027, 5, 10), {"C-3:Done"}));
        // A billed day cannot lose its billed visits by a correction.
        const DayWork::Day billedDay = SheetOf(store, QDate(2027, 5, 31));
        QCOMPARE(billedDay.replacing.size(), 2);   // C-1's move and C-2's visit: not billed
        QVERIFY(VisitBook::RecordDay(store, QDate(2027, 5, 31), DayWork::ToSave(billedDay), billedDay.replacing));

        RecordStore::RunOutcome june;
        QVERIFY(store.AddInvoices({InvoiceOf(store, "C-1", QDate(2027, 6, 30)), InvoiceOf(store, "C-3", QDate(2027, 6, 30))},
                                  {}, &june));
        QCOMPARE(june.accounts, QStringList({"C-1", "C-3"}));
        QCOMPARE(Stored(store, june.issued[0]), std::make_pair(30.0, QStringLiteral("Visit 6/1/2027 at 30.00")));
        QCOMPARE(Stored(store, june.issued[1]), std::make_pair(20.0, QStringLiteral("Visits 5/10/2027, 6/1/2027 at 10.00")));

        // Every visit done of C-3 is billed exactly once.
        int billed = 0;
        for (const VisitBook::Visit &v : VisitBook::FromRecords(VisitBook::ListOf(store, "C-3"))) {
            QVERIFY(!v.invoiceId.isEmpty());
            ++billed;
        }
        QCOMPARE(billed, 5);

        // The history shows the visits beside the invoices, the balance unchanged by them.
        AccountHistory::Statement history = AccountHistory::FromRecords(store.ListInvoicesOf("C-1"), store.ListPayments("C-1"),
                                                                        0, 60);
        AccountHistory::AddVisits(history, DayWork::HistoryVisits(VisitBook::FromRecords(VisitBook::ListOf(store, "C-1"))));
        QStringList described;
        for (const AccountHistory::Line &line : history.lines)
            described << QStringLiteral("%1 %2 %3").arg(line.date.toString(Qt::ISODate), line.description).arg(line.balance);
        QCOMPARE(described, QStringList({"2027-05-17 Visit done (Sam Smith, 40 min, billed on I-1) 0",
                                         "2027-05-24 Visit skipped: Rain (Sam Smith) 0",
                                         "2027-05-31 Invoice 30",
                                         "2027-05-31 Visit moved to 6/1/2027 (Sam Smith) 30",
                                         "2027-06-01 Visit done (Sam Smith, 40 min, billed on I-4) 30",
                                         "2027-06-30 Invoice 60"}));
    }

    // In the billing run's list a per-visit account's charge is the visits': a charge typed
    // over it would not be billed, so it is put back and the owner told why.
    void perVisitChargeIsNotTypedOver()
    {
        TestInstall install;
        ScriptedMessages messages;
        RecordStore &store = install.Store();
        AddAccount(store, {"C-1", "Sam Smith", "Weekly", QDate(2027, 5, 3), 30, "8:00 AM"});
        QVERIFY(VisitBook::SetBilling(store, "C-1", "Per Visit"));
        QVERIFY(Record(store, QDate(2027, 5, 17), {"C-1:Done"}));
        QVERIFY(Record(store, QDate(2027, 5, 24), {"C-1:Done"}));
        QPointer<QWidget> window = TaskWindows::CreateBillingRun();
        QVERIFY(window);
        auto cleanup = qScopeGuard([&] { delete window.data(); });
        window->show();
        window->findChild<QDateEdit *>(QStringLiteral("datBox"))->setDate(QDate(2027, 5, 31));
        auto *list = window->findChild<KeyedList *>(QStringLiteral("lvLawns"));
        QVERIFY(list);
        QCOMPARE(CellsOf(list, list->FindKey("C-1")).value(frmBillingRun::ColCharge), QStringLiteral("60.00"));
        list->setFocus();
        list->setCurrentItem(list->FindKey("C-1"), frmBillingRun::ColCharge);
        QTest::keyClick(list, Qt::Key_F2);
        auto *box = list->findChild<QLineEdit *>(QStringLiteral("txtCharge"));
        QVERIFY(box);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, "99.00");
        QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY2(messages.Last().text.startsWith(QStringLiteral("C-1 is billed per visit")), qPrintable(messages.Last().text));
        QCOMPARE(CellsOf(list, list->FindKey("C-1")).value(frmBillingRun::ColCharge), QStringLiteral("60.00"));
    }

    // Two billing runs at once, in two processes: each visit billed once, on one invoice.
    void twoRunsAtOnce()
    {
#ifndef TURFWISE_CLI_PROGRAM
        QSKIP("turfwise-cli is not built");
#endif
        TestInstall install;
        RecordStore &store = install.Store();
        const QDate today = QDate::currentDate();
        const QDate first(today.year(), today.month(), 1);
        const QDate last = first.addMonths(1).addDays(-1);
        for (int i = 1; i <= 30; ++i)
            AddAccount(store, {QStringLiteral("C-%1").arg(i), "Sam Smith", "Daily", first, 12.5, "8:00 AM"});
        for (int i = 1; i <= 30; ++i)
            QVERIFY(VisitBook::SetBilling(store, QStringLiteral("C-%1").arg(i), VisitBook::PerVisit));
        QStringList all;
        for (int i = 1; i <= 30; ++i)
            all << QStringLiteral("C-%1:Done").arg(i);
        QVERIFY(Record(store, first, all));
        QVERIFY(Record(store, first.addDays(1), all));

        const QStringList args = {"--home", install.Folder(), "bill", "--date", last.toString(Qt::ISODate)};
        QProcess *a = StartCli(args);
        QProcess *b = StartCli(args);
        const Run ra = Finish(a);
        const Run rb = Finish(b);
        QVERIFY2(ra.exitCode == 0 || rb.exitCode == 0, qPrintable(ra.err + rb.err));

        RecordSet invoices = store.ListInvoices();
        QCOMPARE(invoices.RowCount(), 30);
        double total = 0;
        for (invoices.MoveFirst(); !invoices.IsEOF(); invoices.MoveNext())
            total += invoices.Field(QStringLiteral("CurrentCharge")).toDouble();
        QCOMPARE(total, 30 * 2 * 12.5);
        for (int i = 1; i <= 30; ++i)
            for (const VisitBook::Visit &v : VisitBook::FromRecords(VisitBook::ListOf(store, QStringLiteral("C-%1").arg(i))))
                QVERIFY(!v.invoiceId.isEmpty());
    }

    // The window: a rain skip and a moved visit saved in one go; the next sheet shows the
    // moved visit; the day opens again for correction.
    void windowRecordsTheDay()
    {
        TestInstall install;
        ScriptedMessages messages;
        RecordStore &store = install.Store();
        Seed(store);
        {
            frmDayWork window(kTue);
            QVERIFY(window.Load());
            window.show();
            QCOMPARE(KeysOf(window.lvVisits).size(), 3);
            // C-3 (Rita's) is first, then Sam's C-1 and C-2.
            ClickRow(window.lvVisits, "0");
            Click(window.optBox[1]);
            window.cboReason->setCurrentIndex(0);   // Rain
            ClickRow(window.lvVisits, "2");
            Click(window.optBox[2]);
            window.datMoved->setDate(QDate(2027, 6, 10));
            ClickRow(window.lvVisits, "1");
            window.txtMinutes->setValue(35);
            window.cboAccount->setCurrentIndex(3);   // C-4
            TypeInto(window.txtServices, "Hedges");
            TypeInto(window.txtCharge, "45.00");
            Click(window.cmdAddJob);
            Click(window.cmdSave);
            QCOMPARE(messages.Last().text, QStringLiteral("The Day's Work Saved! "));
        }
        QCOMPARE(Lines(SheetOf(store, kTue)),
                 QStringList({"C-3 Skipped: Rain", "C-4 job 45.00", "C-1 Done", "C-2 Moved to 6/10/2027"}));
        for (const VisitBook::Visit &v : VisitBook::FromRecords(VisitBook::ListDay(store, kTue)))
            QCOMPARE(v.minutes, v.lawnId == QLatin1String("C-1") ? 35 : 0);
        {
            frmDayWork next(QDate(2027, 6, 10));
            QVERIFY(next.Load());
            QStringList accounts;
            for (const DayWork::Entry &e : next.Sheet().entries)
                accounts << e.visit.lawnId;
            QCOMPARE(accounts, QStringList({"C-3", "C-2"}));
        }
        {
            frmDayWork again(kTue);
            QVERIFY(again.Load());
            QVERIFY(again.lblDay->text().contains("open for correction"));
            // A skip for "Other" needs its note: refused, nothing changed.
            ClickRow(again.lvVisits, "0");
            again.cboReason->setCurrentIndex(2);
            QVERIFY(!again.Save());
            QVERIFY(messages.Last().text.contains("say in the note"));
        }
        QCOMPARE(VisitBook::FromRecords(VisitBook::ListDay(store, kTue))[0].reason, QStringLiteral("Rain"));
    }

    // How an account is billed comes in with an import: "Per Visit", else monthly; another
    // word refuses the file.
    void importTakesBilling()
    {
#ifndef TURFWISE_CLI_PROGRAM
        QSKIP("turfwise-cli is not built");
#endif
        TestInstall install;
        {
            EmployeeFields f;
            f[Emp::FName] = QStringLiteral("Sam");
            f[Emp::LName] = QStringLiteral("Smith");
            f[Emp::EmpID] = QStringLiteral("E-1");
            f[Emp::FullName] = QStringLiteral("Sam Smith");
            f[Emp::PayType] = QStringLiteral("Hour");
            QVERIFY(install.Store().AddEmployee(f, 15, QDate(1990, 1, 1)));
        }
        const QString file = install.Path("accounts.csv");
        const auto write = [&file](const QByteArray &text) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text);
        };
        write("Last Name,First Name,Address,City,State,Zip,Phone,Fee,Schedule,Assigned To,Start Date,Billing\r\n"
              "Lowe,Arlo,1 Oak,Springfield,IL,62701,555-0101,25,Weekly,Sam Smith,2027-06-01,per visit\r\n"
              "Moss,Ada,2 Elm,Springfield,IL,62701,555-0102,30,Weekly,Sam Smith,2027-06-01,\r\n"
              "Nash,Bo,3 Ash,Springfield,IL,62701,555-0103,35,Weekly,Sam Smith,2027-06-01,Monthly\r\n");
        Run r = RunCli({"--home", install.Folder(), "import", "customers", file});
        QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
        RecordStore &store = install.Store();
        QCOMPARE(VisitBook::BillingOf(store, "C-1"), VisitBook::PerVisit);
        QCOMPARE(VisitBook::BillingOf(store, "C-2"), VisitBook::Monthly);
        QCOMPARE(VisitBook::BillingOf(store, "C-3"), VisitBook::Monthly);
        write("Last Name,First Name,Address,City,State,Zip,Phone,Fee,Schedule,Assigned To,Start Date,Billing\r\n"
              "Orr,Cy,4 Fir,Springfield,IL,62701,555-0104,25,Weekly,Sam Smith,2027-06-01,by the cut\r\n");
        r = RunCli({"--home", install.Folder(), "import", "customers", file});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2((r.out + r.err).contains("Incorrect data in the Billing column"), qPrintable(r.out + r.err));
    }

    // turfwise-cli visits and history, as a script runs them.
    void commandLine()
    {
#ifndef TURFWISE_CLI_PROGRAM
        QSKIP("turfwise-cli is not built");
#endif
        TestInstall install;
        Seed(install.Store());
        const QString home = install.Folder();
        Run r = RunCli({"--home", home, "visits", "--date", "2027-06-08", "--done", "C-1", "--skip", "C-3:rain",
                        "--move", "C-2:2027-06-10"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains("Recorded 3 visits of 2027-06-08"), qPrintable(r.out + r.err));
        QVERIFY(r.out.contains("2027-06-08\tRita Reyes\tC-3\tPat Owner C-3\tSkipped: Rain"));
        r = RunCli({"--home", home, "visits", "--date", "2027-06-10"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains("C-2\tPat Owner C-2\tnot recorded (from 2027-06-08)"), qPrintable(r.out));
        r = RunCli({"--home", home, "visits", "--date", "2027-06-09", "--done", "C-1"});
        QCOMPARE(r.exitCode, 1);
        QVERIFY(r.err.contains("C-1 is not on the sheet of 2027-06-09; nothing was recorded"));
        r = RunCli({"--home", home, "visits", "--date", "2027-06-08", "--skip", "C-3"});
        QCOMPARE(r.exitCode, 2);
        r = RunCli({"--home", home, "history", "C-3"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains("2027-06-08\tVisit "), qPrintable(r.out));
        QVERIFY(r.out.contains("Visit skipped: Rain (Rita Reyes)"));
    }
};

QTEST_MAIN(TestVisits)
#include "tst_visits.moc"
