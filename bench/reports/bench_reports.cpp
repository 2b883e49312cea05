// Renders the account list (rptAccounts) to a PDF file for 1,000 and 10,000 accounts,
// each size in a fresh process so that its peak memory is its own, and prints the
// seconds, the pages, the cost per page and the peak resident memory of each.
//
//   bench_reports                 both sizes
//   bench_reports 1000 5000 ...   the sizes given
//   bench_reports --keep DIR N    one size, keeping the database and the PDF in DIR

#include "reports/ReportBuilder.h"
#include "reports/ReportPainter.h"
#include "reports/Reports.h"
#include "store/Database.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <ctime>

namespace {

// Processor seconds of this process: on a shared machine the wall clock also counts
// other programs' turns.
double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + t.tv_nsec / 1e9;
}

bool Seed(const QString &file, int accounts)
{
    const QStringList schedules = {"Weekly", "Bi-Weekly", "Monthly", "As Needed"};
    const QStringList streets = {"Elm Street", "Maple Avenue", "Oak Lane", "Birch Road", "Cedar Court"};
    const QStringList cities = {"Springfield", "Riverton", "Lakeside", "Fairview"};
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("benchSeed"));
        db.setDatabaseName(file);
        ok = db.open() && db.transaction();
        QSqlQuery q(db);
        ok = ok && q.prepare(QStringLiteral(
            "INSERT INTO tblMain (LawnID, LawnName, LName, FName, Company, Address, City, State, Zip, Fee, "
            "Schedule, AcctBalance, PastDueAmount) VALUES (?, ?, ?, ?, ?, ?, ?, 'OH', '44102', ?, ?, ?, 0)"));
        for (int i = 1; ok && i <= accounts; ++i) {
            const QString first = QStringLiteral("First%1").arg(i);
            const QString last = QStringLiteral("Last%1").arg(i);
            q.addBindValue(QStringLiteral("C-%1").arg(i));
            q.addBindValue(first + QLatin1Char(' ') + last);
            q.addBindValue(last);
            q.addBindValue(first);
            q.addBindValue(i % 3 ? first + QLatin1Char(' ') + last : QStringLiteral("Company %1 Ltd").arg(i));
            q.addBindValue(QStringLiteral("%1 %2").arg(i % 900 + 1).arg(streets[i % streets.size()]));
            q.addBindValue(cities[i % cities.size()]);
            q.addBindValue(double(20 + i % 80));
            q.addBindValue(schedules[i % schedules.size()]);
            q.addBindValue(double((i % 7) * 12.5 - 25));
            ok = q.exec();
        }
        if (!ok)
            std::fprintf(stderr, "seeding failed: %s\n", qPrintable(q.lastError().text()));
        ok = ok && db.commit();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("benchSeed"));
    return ok;
}

// One size, in this process: prints "accounts pages seconds cpu-seconds layout-seconds
// peak-kB pdf-bytes".
int RunOne(int accounts, const QString &keepFolder)
{
    QTemporaryDir temporary;
    const QString folder = keepFolder.isEmpty() ? temporary.path() : keepFolder;
    QDir().mkpath(QDir(folder).filePath(QStringLiteral("lawn")));
    const QString database = QDir(folder).filePath(QStringLiteral("lawn/turfwise.twd"));
    QFile::remove(database);
    QString error;
    if (!Database::Create(database, &error) || !Seed(database, accounts)) {
        std::fprintf(stderr, "cannot prepare the database: %s\n", qPrintable(error));
        return 1;
    }
    QDir::setCurrent(folder);
    Reports::Environment environment;
    environment.title = [] { return QStringLiteral("Greenway Lawn Care"); };
    Reports::SetEnvironment(environment);
    const QString pdf = QDir(folder).filePath(QStringLiteral("accounts.pdf"));

    QElapsedTimer timer;
    timer.start();
    const double cpuStart = CpuSeconds();
    const auto document = Reports::BuildReport(ReportId::Accounts, QString(), &error);
    const double layoutSeconds = timer.nsecsElapsed() / 1e9;
    if (!document || !Reports::WritePdf(*document, pdf, &error)) {
        std::fprintf(stderr, "cannot render: %s\n", qPrintable(error));
        return 1;
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    const double cpuSeconds = CpuSeconds() - cpuStart;

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%d %d %.3f %.3f %.3f %ld %lld\n", accounts, document->PageCount(), seconds, cpuSeconds, layoutSeconds,
                usage.ru_maxrss, QFileInfo(pdf).size());
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);

    if (args.value(0) == QLatin1String("--one"))
        return RunOne(args.value(1).toInt(), QString());
    if (args.value(0) == QLatin1String("--keep"))
        return RunOne(args.value(2).toInt(), args.value(1));

    QList<int> sizes;
    for (const QString &arg : args)
        sizes << arg.toInt();
    if (sizes.isEmpty())
        sizes = {1000, 10000};

    std::printf("%10s %7s %9s %9s %9s %12s %10s %10s\n", "accounts", "pages", "seconds", "cpu s", "layout s",
                "cpu ms/page", "peak MiB", "PDF KiB");
    for (int size : sizes) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(app.applicationFilePath(), {QStringLiteral("--one"), QString::number(size)});
        if (!child.waitForFinished(-1) || child.exitCode() != 0) {
            std::fprintf(stderr, "the run for %d accounts failed\n", size);
            return 1;
        }
        const QStringList f = QString::fromLatin1(child.readAllStandardOutput()).split(QLatin1Char(' '));
        const int pages = f.value(1).toInt();
        const double seconds = f.value(2).toDouble();
        const double cpu = f.value(3).toDouble();
        std::printf("%10d %7d %9.3f %9.3f %9.3f %12.2f %10.1f %10.0f\n", size, pages, seconds, cpu,
                    f.value(4).toDouble(), pages ? cpu * 1000 / pages : 0.0, f.value(5).toDouble() / 1024,
                    f.value(6).toDouble() / 1024);
    }
    return 0;
}
