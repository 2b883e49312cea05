// CSV export and import of 10,000 customer accounts, each beside the account-list PDF of
// the same rows and a bare SQLite transaction inserting them, in one run.
//
//   bench_exchange [ACCOUNTS]      (default 10000)

#include "exchange/CsvImport.h"
#include "exchange/RecordExport.h"
#include "reports/ReportBuilder.h"
#include "store/Database.h"
#include "store/RecordStore.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <functional>

namespace {

QTextStream out(stdout);

[[noreturn]] void Die(const QString &what)
{
    QTextStream(stderr) << "bench_exchange: " << what << '\n';
    std::exit(1);
}

double Seconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

// The accounts straight into the file, in one transaction: also the anchor's work.
void InsertAccounts(const QString &file, int count, const QString &connection)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        if (!db.open() || !db.transaction())
            Die(db.lastError().text());
        QSqlQuery query(db);
        query.prepare(QStringLiteral(
            "INSERT INTO tblMain (LawnID, LawnName, LName, FName, Company, Address, City, State, Zip, Phone1, Fee, "
            "StartDate, StartTime, Schedule, AssignedTo, Mow, Edge, Notes, PastDueAmount, AcctBalance) VALUES "
            "(?, ?, ?, 'Ann', ?, ?, 'Baton Rouge', 'LA', '70801', '(225) 555-0100', ?, '2024-03-01', '8:00 AM', "
            "'Weekly', 'Bob Jones', 'YES', 'NO', 'Gate code 1234', 0, 0)"));
        for (int i = 1; i <= count; ++i) {
            const QString name = QStringLiteral("Name%1").arg(i);
            query.addBindValue(QStringLiteral("C-%1").arg(i));
            query.addBindValue(QStringLiteral("Lawn ") + name);
            query.addBindValue(name);
            query.addBindValue(QStringLiteral("Company ") + name);
            query.addBindValue(QStringLiteral("%1 Elm St").arg(i % 900 + 1));
            query.addBindValue(20.0 + (i * 13) % 2000 + 0.5);
            if (!query.exec())
                Die(query.lastError().text());
        }
        if (!db.commit())
            Die(db.lastError().text());
    }
    QSqlDatabase::removeDatabase(connection);
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10000;
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("lawn"));
    QDir(dir.path()).mkpath(QStringLiteral("empty/lawn"));
    const QString source = dir.filePath(QStringLiteral("lawn/turfwise.twd"));
    const QString anchor = dir.filePath(QStringLiteral("anchor.twd"));
    const QString target = dir.filePath(QStringLiteral("empty/lawn/turfwise.twd"));
    const QString csv = dir.filePath(QStringLiteral("customers.csv"));
    QString error;
    for (const QString &file : {source, anchor, target}) {
        if (!Database::Create(file, &error))
            Die(error);
    }
    InsertAccounts(source, count, QStringLiteral("seed"));

    const double sqlite = Seconds([&] { InsertAccounts(anchor, count, QStringLiteral("anchor")); });
    int rows = 0;
    const double exported = Seconds([&] {
        if (!Exchange::ExportRecords(source, Exchange::RecordKind::Customers, csv, &error, &rows))
            Die(error);
    });
    int added = 0;
    const double imported = Seconds([&] {
        std::unique_ptr<RecordStore> store = RecordStore::Open(target);
        const std::optional<Exchange::ImportPlan> plan =
            Exchange::PrepareImport(Exchange::RecordKind::Customers, csv, &error);
        if (!plan)
            Die(error);
        const Exchange::ImportOutcome outcome = Exchange::RunImport(*store, *plan, false);
        if (!outcome.ok)
            Die(outcome.error);
        added = outcome.added;
    });
    QDir::setCurrent(dir.path());
    const double pdf = Seconds([&] {
        if (!Reports::ExportPdf(ReportId::Accounts, QString(), dir.filePath(QStringLiteral("accounts.pdf")), &error))
            Die(error);
    });

    out << QStringLiteral("%1 accounts\n").arg(count);
    out << QStringLiteral("  export to CSV            %1 s   (%2 rows)\n").arg(exported, 0, 'f', 3).arg(rows);
    out << QStringLiteral("  import from that CSV     %1 s   (%2 added, every row checked)\n")
               .arg(imported, 0, 'f', 3)
               .arg(added);
    out << QStringLiteral("  account-list PDF         %1 s\n").arg(pdf, 0, 'f', 3);
    out << QStringLiteral("  bare SQLite insert       %1 s   (one transaction, the same rows)\n").arg(sqlite, 0, 'f', 3);
    out << QStringLiteral("Goal under 1 s: export %1, import %2\n")
               .arg(exported < 1 ? QStringLiteral("met") : QStringLiteral("missed"),
                    imported < 1 ? QStringLiteral("met") : QStringLiteral("missed"));
    return added == count && rows == count ? 0 : 1;
}
