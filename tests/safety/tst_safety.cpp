/*
 * Runs the built turfwise-cli as a child process against throwaway installation folders and checks
 * that the owner's data survives refused outputs, a full disk, a kill part way, damage and locked
 * folders. A test builds an installation with Home, reads the files that matter into memory,
 * starts the program through runCli, then compares exit code, messages and file bytes with what it
 * kept. Home closes its store before returning, so the child meets no lock unless a test opens a
 * store itself. Raw SQL helpers damage or count records past the program's own checks. The umask
 * belongs to the whole process, so the test that changes it puts it back before asserting.
 */
#include "support/StoreChecks.h"
#include "exchange/Backups.h"
#include "store/Database.h"
#include "store/RecordStore.h"
#include "store/StoreCopy.h"
#include "support/TestInstall.h"
#include "support/TestServer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The defaults describe a run that never finished: exit code -1 and not killed. Such a run matches
// none of the outcomes the tests ask for, which are 0, 1 or killed.
struct Run {
    int exitCode = -1;
    bool killed = false;     // ended by a signal (the kill points)
    QString out;
    QString err;
    // Standard output before decoding, because PDF bytes do not survive a trip through QString.
    QByteArray rawOut;
};

// Extra settings for one run of the command line.
struct RunWith {
    QStringList environment;                   // NAME=value
    // It runs between fork and exec, so what it sets, such as a resource limit, holds for the
    // child and leaves the test process alone. Keep it to plain system calls.
    std::function<void()> inChild;             // run in the child before the program starts
    // The first entry is the program and the rest are its arguments; runCli puts the path of
    // turfwise-cli and the command after them.
    QStringList wrapper;                       // a program that runs it (setpriv ...)
};

// Starts turfwise-cli, blocks until it ends and gathers what it printed. It asserts nothing
// itself, so callers check the result.
Run runCli(const QStringList &args, const RunWith &with = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A setting in the tester's own shell must not point the program at another installation or
    // kill it. Both names go before the test's pairs are added, so a test can still set them.
    env.remove("TURFWISE_HOME");
    env.remove("TURFWISE_KILL_AT");
    // Only the first = splits name from value: "TURFWISE_KILL_AT=copy-written:2" sets
    // TURFWISE_KILL_AT to copy-written:2, and a value may hold further = signs.
    for (const QString &pair : with.environment)
        env.insert(pair.section('=', 0, 0), pair.section('=', 1));
    QProcess p;
    p.setProcessEnvironment(env);
    if (with.inChild)
        p.setChildProcessModifier(with.inChild);
    if (with.wrapper.isEmpty())
        p.start(QStringLiteral(TURFWISE_CLI_PROGRAM), args);
    else
        p.start(with.wrapper.first(), with.wrapper.mid(1) + QStringList{QStringLiteral(TURFWISE_CLI_PROGRAM)} + args);
    Run run;
    // This is false after two minutes and also when the program could not start. A child still
    // running is killed when p is destroyed on return.
    if (!p.waitForFinished(120000))
        return run;
    // Qt reports a process ended by a signal as a crash, and its exit code then means nothing, so
    // -1 takes its place.
    run.killed = p.exitStatus() != QProcess::NormalExit;
    run.exitCode = run.killed ? -1 : p.exitCode();
    run.rawOut = p.readAllStandardOutput();
    run.out = QString::fromLocal8Bit(run.rawOut);
    run.err = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}

// A file that is missing or cannot be opened reads as empty, so a caller that needs real content
// must check for it first.
QByteArray readAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the file or empties it first. With no bytes to write it leaves a file of length zero and
// still succeeds, which is how a test empties the database.
bool writeAll(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Runs SQL on the file through a connection of its own, going round RecordStore, so that tests can
// make states the program would not write.
bool exec(const QString &file, const QStringList &statements)
{
    bool ok = true;
    {
        // The inner block ends the life of db and q before removeDatabase is called; Qt warns that
        // the connection is still in use if either outlives it.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "safety-raw");
        db.setDatabaseName(file);
        ok = db.open();
        QSqlQuery q(db);
        // The first failure stops the rest, since ok is tested before each exec. Statements that
        // already ran stay applied, as no transaction surrounds them.
        for (const QString &s : statements)
            ok = ok && q.exec(s);
    }
    QSqlDatabase::removeDatabase("safety-raw");
    return ok;
}

// Gives -1 when the file does not open or the table is absent, so a broken file can never match an
// expected number of records.
int count(const QString &file, const QString &table)
{
    int n = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "safety-count");
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            // A table name cannot be bound as a parameter, so it goes into the text; callers pass
            // fixed names.
            if (q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)) && q.next())
                n = q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase("safety-count");
    return n;
}

// Hidden temporary files that a copy or an output leaves when it is cut short.
QStringList leftovers(const QString &folder)
{
    // The names begin with a dot, and entryList leaves those out unless QDir::Hidden is given.
    // Only the folder itself is searched, not the folders under it.
    return QDir(folder).entryList({QStringLiteral(".*.partial")}, QDir::Files | QDir::Hidden | QDir::System);
}

// An installation folder as turfwise-cli sees it: lawn/turfwise.twd with a profile and
// `accounts` accounts (C-1 has an invoice and a payment), Bin/ and Help/; no store left open.
class Home
{
public:
    // Builds the records through RecordStore, as the program would, and lets the store go at the
    // end so that the child can open the file. Tests count on the totals: `accounts` rows in
    // tblMain and one in twPayments.
    explicit Home(int accounts = 2)
    {
        for (const char *sub : {"lawn", "Bin", "Help", "DataBackup"})
            QDir().mkpath(m_dir.filePath(QLatin1String(sub)));
        // Gives the error log known content, so that a command wrongly writing over it would show
        // as changed bytes.
        writeAll(Path("Bin/error.log"), "earlier log\n");
        QString why;
        // Before :: the name Database means the class, because that lookup passes over functions.
        // Database() is this class's own method and gives the path.
        m_ok = Database::Create(Database(), &why);
        auto store = RecordStore::Open(Database());
        if (!m_ok || !store)
            return;
        ProfileAddFields profile{};
        profile[2] = "Quillmoor Lawns";
        profile[8] = "TWF-1";
        m_ok = store->AddBusinessProfile(profile, 30).Done();
        std::vector<RecordStore::NewAccount> list;
        for (int i = 1; i <= accounts; ++i) {
            RecordStore::NewAccount a{};
            a.fields[Acct::LawnID] = QStringLiteral("C-%1").arg(i);
            // The first name has a character outside WinAnsi, which sends the accounts report to
            // the painter rather than the plain PDF writer. Replacing it with a Latin name would
            // leave the painter untested.
            a.fields[Acct::LName] = i == 1 ? QString::fromUtf8("Li 李") : QStringLiteral("Okafor %1").arg(i);
            a.fields[Acct::Company] = QStringLiteral("Greenway %1").arg(i);
            a.fee = 30;
            a.startDate = QDate(2026, 3, 1);
            list.push_back(a);
        }
        // From here each step runs only if those before it succeeded, so one failure carries
        // through to m_ok.
        m_ok = m_ok && store->AddCustomers(list, {});
        InvoiceFields inv{};
        inv[Inv::InvoiceID] = "I-1";
        inv[Inv::LawnID] = "C-1";
        m_ok = m_ok && store->AddInvoice(inv, {30, 0, 30, 0, 0}, QDate(2026, 4, 1));
        // This is the single payment that later counts start from: importing five more must give
        // 6, and restoring a backup taken now must give 1.
        m_ok = m_ok && store->AddPayment("C-1", 10, QDate(2026, 4, 8));
    }
    bool Ok() const { return m_ok && m_dir.isValid(); }
    QString Folder() const { return m_dir.path(); }
    QString Path(const QString &relative) const { return m_dir.filePath(relative); }
    QString Database() const { return Path(QStringLiteral("lawn/turfwise.twd")); }
    // Names the folder explicitly, since runCli removes TURFWISE_HOME from the child's
    // environment.
    QStringList Args(const QStringList &command) const { return QStringList{"--home", Folder()} + command; }

private:
    // Deletes the whole installation when the Home goes, with whatever backups or partial files a
    // run left in it.
    QTemporaryDir m_dir;
    bool m_ok = false;
};

// A small disk of its own (a tmpfs), or nothing when this system will not mount one.
class SmallDisk
{
public:
    SmallDisk()
    {
        // Mounting needs root. Without it, or when the mount fails, m_mounted stays false and the
        // test falls back to a file-size limit.
        if (::geteuid() != 0)
            return;
        m_mounted = ::mount("tmpfs", qPrintable(m_dir.path()), "tmpfs", 0, "size=256k,mode=0700") == 0;
    }
    ~SmallDisk()
    {
        // The destructor's body runs before m_dir is destroyed, so the mount is gone by the time
        // the folder is removed. MNT_DETACH lets the unmount succeed even if a file there is still
        // open.
        if (m_mounted)
            ::umount2(qPrintable(m_dir.path()), MNT_DETACH);
    }
    bool Mounted() const { return m_mounted; }
    QString Path(const QString &relative) const { return m_dir.filePath(relative); }
    // Fills the disk but for `left` bytes.
    bool Fill(qint64 left)
    {
        // With 204800 bytes available and 8192 to be left, the filler takes 196608. When no more
        // than `left` is free there is nothing to fill and the result is false.
        const qint64 free = QStorageInfo(m_dir.path()).bytesAvailable();
        return free > left && writeAll(Path("filler"), QByteArray(free - left, 'x'));
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

} // namespace

// Qt Test runs the private slots in the order declared. A slot ending in _data fills a table of
// rows, and the slot named without that ending then runs once for each row. Every test makes its
// own folders, so none depends on what another left.
class TestSafety : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void outputsOntoTheDataAreRefused_data();
    void outputsOntoTheDataAreRefused();
    void outputsToStandardOutput();
    void ownerOnlyWhateverTheUmask();
    void fullDiskKeepsTheEarlierFile_data();
    void fullDiskKeepsTheEarlierFile();
    void emptyDatabaseNeverReplacesTheBackup();
    void damagedBackupsListedRefusedAndChecked_data();
    void damagedBackupsListedRefusedAndChecked();
    void checkAfterAKillInsideAWrite();
    void killedCopiesLeaveNothingHalfDone_data();
    void killedCopiesLeaveNothingHalfDone();
    void killedMigrateStartsAgain();
    void depositKilledInsideItsTransaction();
    void restoreBesideARunningCopy();
    void noWriteIntoADamagedDatabase_data();
    void noWriteIntoADamagedDatabase();
    void unreadableFoldersArePermissionDenied();
};

void TestSafety::initTestCase()
{
#ifndef TURFWISE_CLI_PROGRAM
    QSKIP("turfwise-cli is not built in this tree");
#endif
}

// Every command that writes a file, pointed at each kind of path it must not write over.
void TestSafety::outputsOntoTheDataAreRefused_data()
{
    QTest::addColumn<QString>("target");     // {home} the installation, {tmp} a scratch folder
    QTest::addColumn<QString>("reason");
    QTest::newRow("the database") << "{home}/lawn/turfwise.twd" << "Refusing to write over the database";
    // Home leaves no such file, so the name itself must be refused. SQLite looks for a rollback
    // journal under this name, and an export placed there would sit where the database expects its
    // own.
    QTest::newRow("its journal's name") << "{home}/lawn/turfwise.twd-journal" << "Refusing to write over the database";
    QTest::newRow("beside the database") << "{home}/lawn/customers.csv" << "which holds the database";
    // No backup has been made at this point, so the refusal rests on the folder and not on a file
    // being there.
    QTest::newRow("the backup") << "{home}/DataBackup/turfwise.twd" << "which holds the backups";
    QTest::newRow("the error log") << "{home}/Bin/error.log" << "which holds the program's own files";
    // The link lies outside the installation, so comparing paths as typed would miss it; it has to
    // be followed to the database.
    QTest::newRow("a link to the database") << "{tmp}/link.csv" << "Refusing to write over the database";
    QTest::newRow("a device") << "/dev/null" << "it is not a regular file";
    QTest::newRow("a folder") << "{tmp}" << "it is not a regular file";
    QTest::newRow("a pipe") << "{tmp}/pipe" << "it is not a regular file";
    QTest::newRow("a database elsewhere") << "{tmp}/kept.twd" << "it is a database";
    // The expected text is the end of the parent folder's path followed by the message. That
    // folder is never made, by the test or by the command.
    QTest::newRow("a folder that is not there") << "{tmp}/none/out.csv" << "none does not exist";
}

// Eleven targets with five commands each give 55 runs. Each must end with exit code 1, name the
// row's reason and leave both the database and the target as they were.
void TestSafety::outputsOntoTheDataAreRefused()
{
    QFETCH(QString, target);
    QFETCH(QString, reason);
    Home home;
    QVERIFY(home.Ok());
    QTemporaryDir tmp;
    QVERIFY(QFile::link(home.Database(), tmp.filePath("link.csv")));
    // Opening a pipe for writing blocks until something reads it. A command that opened it before
    // looking at its type would hang, run into runCli's time limit and fail on the exit code.
    QVERIFY(::mkfifo(qPrintable(tmp.filePath("pipe")), 0600) == 0);
    QVERIFY(QFile::copy(home.Database(), tmp.filePath("kept.twd")));
    target.replace("{home}", home.Folder()).replace("{tmp}", tmp.path());

    const QByteArray database = readAll(home.Database());
    // isFile follows links, so the link row compares the database's bytes. It is false for the
    // pipe and the device, which keeps readAll from blocking on the pipe.
    const QByteArray before = QFileInfo(target).isFile() ? readAll(target) : QByteArray();
    const QList<QStringList> commands = {
        {"export", "customers", "--csv", target}, {"export", "aging", "--csv", target},
        {"report", "accounts", "--pdf", target}, {"report", "aging", "--pdf", target},
        {"history", "C-1", "--csv", target}};
    for (const QStringList &command : commands) {
        const Run run = runCli(home.Args(command));
        const QString what = command.join(' ') + "\n" + run.err;
        QVERIFY2(run.exitCode == 1, qPrintable(what));
        QVERIFY2(run.err.contains(reason), qPrintable(what));
        QCOMPARE(readAll(home.Database()), database);
        if (QFileInfo(target).isFile())
            QCOMPARE(readAll(target), before);
    }
    // A command that put a finished temporary file in place by renaming could swap the device for
    // a regular file, so its type is checked again afterwards, and the pipe's too.
    QVERIFY(QFileInfo("/dev/null").exists() && !QFileInfo("/dev/null").isFile());
    QCOMPARE(QFileInfo(tmp.filePath("pipe")).isFile(), false);
    QVERIFY(leftovers(home.Path("lawn")).isEmpty() && leftovers(tmp.path()).isEmpty());
}

void TestSafety::outputsToStandardOutput()
{
    Home home;
    QVERIFY(home.Ok());
    Run run = runCli(home.Args({"export", "customers", "--csv", "-"}));
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains("Customer ID") && run.out.contains("Greenway 2"), qPrintable(run.out));
    // The summary goes to standard error, so that standard output holds nothing but the export and
    // can be piped.
    QVERIFY2(run.err.contains("Exported 2 customers to standard output"), qPrintable(run.err));

    // Both PDF writers: the plain one (aging) and the painter, for a name outside WinAnsi.
    for (const char *report : {"aging", "accounts"}) {
        run = runCli(home.Args({"report", report, "--pdf", "-"}));
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // A PDF may end in a line break after its %%EOF mark, so the end is trimmed before the
        // comparison. Both ends being right shows that no message was mixed in.
        QVERIFY2(run.rawOut.startsWith("%PDF-") && run.rawOut.trimmed().endsWith("%%EOF"), report);
    }
    run = runCli(home.Args({"history", "C-1", "--csv", "-"}));
    QVERIFY2(run.exitCode == 0 && run.out.contains("Balance"), qPrintable(run.err));
}

void TestSafety::ownerOnlyWhateverTheUmask()
{
    QTemporaryDir tmp;
    const QString folder = tmp.filePath("Turfwise");
    // With a umask of 0 files get exactly the mode the program asks for, so nothing is hidden by
    // the tester's own setting. The child inherits it. It is put back before any check, because a
    // failed QVERIFY leaves the function at once.
    const mode_t previous = ::umask(0);
    QProcess setup;
    setup.start(QStringLiteral(TURFWISE_SETUP_PROGRAM), {folder});
    const bool finished = setup.waitForFinished(120000);
    ::umask(previous);
    QVERIFY(finished && setup.exitCode() == 0);

    // Nothing the setup made may be changed by another user; the folder itself is private.
    QCOMPARE(QFileInfo(folder).permissions() & 0x0077, QFileDevice::Permissions());
    // Hidden entries and folders are walked as well, not just the visible files.
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    int seen = 0;
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        ++seen;
        // Only write access is tested in here. Reading by others is already stopped at the top
        // folder, which must grant group and others nothing.
        QVERIFY2(!(info.permissions() & (QFileDevice::WriteGroup | QFileDevice::WriteOther)), qPrintable(info.filePath()));
    }
    // An empty folder would pass the loop without a single check, so a minimum number of entries
    // is required.
    QVERIFY(seen > 8);

    // Exports and reports hold customers' and employees' details: owner-only.
    Home home;
    QVERIFY(home.Ok());
    ::umask(0);
    const QList<QStringList> commands = {{"export", "customers", "--csv", tmp.filePath("c.csv")},
                                         {"export", "employees", "--csv", tmp.filePath("e.csv")},
                                         {"report", "aging", "--pdf", tmp.filePath("a.pdf")},
                                         {"report", "accounts", "--pdf", tmp.filePath("c.pdf")},
                                         {"history", "C-1", "--csv", tmp.filePath("h.csv")}};
    // Results are collected while the umask is 0 and checked once it is restored, for the same
    // reason as above.
    QList<Run> runs;
    for (const QStringList &command : commands)
        runs << runCli(home.Args(command));
    ::umask(previous);
    for (int i = 0; i < commands.size(); ++i) {
        QVERIFY2(runs[i].exitCode == 0, qPrintable(runs[i].err));
        // Qt's permission bits have one hexadecimal digit each for owner, current user, group and
        // others. The mask 0x7077 drops the current user's digit, which repeats the access of
        // whoever runs the test; what remains must be 0x6000, that is mode 0600.
        QCOMPARE(QFileInfo(commands[i].last()).permissions() & 0x7077, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

void TestSafety::fullDiskKeepsTheEarlierFile_data()
{
    QTest::addColumn<QStringList>("command");   // the output file is added last
    QTest::newRow("export") << QStringList{"export", "customers", "--csv"};
    QTest::newRow("report through the plain writer") << QStringList{"report", "aging", "--pdf"};
    QTest::newRow("report through the painter") << QStringList{"report", "accounts", "--pdf"};
    QTest::newRow("report's rows") << QStringList{"export", "aging", "--csv"};
}

// Writes a good file from a small installation, then has a large one write to the same path
// without enough room. The second run must fail with the disk-full message and leave the first
// file byte for byte.
void TestSafety::fullDiskKeepsTheEarlierFile()
{
    QFETCH(QStringList, command);
    Home small(2);
    // To fit 1500 accounts into the 16 KiB allowed without a disk of its own, a line would have to
    // stay under 11 bytes; on the small disk, with 8 KiB left, under 6.
    Home large(1500);
    QVERIFY(small.Ok() && large.Ok());
    // Outstanding balances, so that the aging report has a line for every account.
    QVERIFY(exec(large.Database(), {"UPDATE tblMain SET AcctBalance = 12.5, PastDueAmount = 12.5"}));

    SmallDisk disk;
    QTemporaryDir plain;
    // The ending follows the command, and the same path serves both runs, so the second has an
    // earlier file to protect.
    const QString output = (disk.Mounted() ? disk.Path("out") : plain.filePath("out"))
                           + (command.contains("--pdf") ? ".pdf" : ".csv");
    Run run = runCli(small.Args(command + QStringList{output}));
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // An empty earlier file would make the final comparison prove nothing, as readAll also gives
    // empty bytes for a missing file.
    const QByteArray earlier = readAll(output);
    QVERIFY(!earlier.isEmpty());

    RunWith limited;
    // The disk is filled only now, after the earlier file has taken its share, so the 8 KiB is
    // what remains for the second run's output.
    if (disk.Mounted()) {
        QVERIFY(disk.Fill(8 * 1024));
    } else {
        // No disk of its own here: a file-size limit in the child stands in for it.
        limited.inChild = [] {
            // The limit holds for each file the child writes, while reading the larger database is
            // not affected. Going past it raises SIGXFSZ, which ends a process by default, so exit
            // code 1 also shows that the program lives on to report the failure.
            const rlimit limit{16 * 1024, 16 * 1024};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        };
    }
    run = runCli(large.Args(command + QStringList{output}), limited);
    QVERIFY2(run.exitCode == 1, qPrintable(run.out + run.err));
    QVERIFY2(run.err.contains(QStringLiteral("The disk is full: %1 was not written").arg(output)), qPrintable(run.err));
    QCOMPARE(readAll(output), earlier);
    QVERIFY(leftovers(QFileInfo(output).absolutePath()).isEmpty());
}

// A database emptied to nothing checks as sound to SQLite; its copy must not pass.
void TestSafety::emptyDatabaseNeverReplacesTheBackup()
{
    Home home;
    QVERIFY(home.Ok());
    Run run = runCli(home.Args({"backup"}));
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QString backup = home.Path("DataBackup/turfwise.twd");
    const QByteArray good = readAll(backup);
    // The dated copies are listed as well, because a failed backup must add none and remove none,
    // besides keeping turfwise.twd.
    const QStringList dated = QDir(home.Path("DataBackup")).entryList({"turfwise-*.twd"}, QDir::Files);

    QVERIFY(writeAll(home.Database(), QByteArray()));
    run = runCli(home.Args({"backup"}));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("the earlier backup was kept") && run.err.contains("tblMain is missing"),
             qPrintable(run.err));
    QVERIFY(!run.out.contains("Copied the database"));
    QCOMPARE(readAll(backup), good);
    QCOMPARE(QDir(home.Path("DataBackup")).entryList({"turfwise-*.twd"}, QDir::Files), dated);
    QVERIFY(leftovers(home.Path("DataBackup")).isEmpty());
}

// Each row leaves a file that SQLite still opens, so the fault shows only in its tables, columns
// or values. A listing puts "is damaged: " before the sentence that check prints; the last row
// differs in both places.
void TestSafety::damagedBackupsListedRefusedAndChecked_data()
{
    QTest::addColumn<QStringList>("damage");   // statements run on a sound copy
    QTest::addColumn<QString>("listed");       // what backups says of it
    QTest::addColumn<QString>("checked");      // what check says of a database like it
    QTest::newRow("no payment history") << QStringList{"DROP TABLE twPayments"}
                                        << "is damaged: The table twPayments is missing."
                                        << "The table twPayments is missing.";
    QTest::newRow("no identifiers") << QStringList{"DROP TABLE twIdentifiers"}
                                    << "is damaged: The table twIdentifiers is missing."
                                    << "The table twIdentifiers is missing.";
    QTest::newRow("a column gone") << QStringList{"ALTER TABLE twPayments DROP COLUMN VoidDate"}
                                   << "is damaged: The table twPayments has no column VoidDate."
                                   << "The table twPayments has no column VoidDate.";
    // SQLite keeps text in a numeric column when it cannot be converted, so this update succeeds
    // and the wrong type is found only by looking at the value.
    QTest::newRow("text in a balance") << QStringList{"UPDATE tblMain SET AcctBalance = 'lots' WHERE LawnID = 'C-2'"}
                                       << "is damaged: Account C-2: AcctBalance is not a number (lots)."
                                       << "Account C-2: AcctBalance is not a number (lots).";
    QTest::newRow("text in an invoice") << QStringList{"UPDATE tblInvoice SET InvoiceAmount = 'thirty'"}
                                        << "is damaged: Invoice I-1: InvoiceAmount is not a number (thirty)."
                                        << "Invoice I-1: InvoiceAmount is not a number (thirty).";
    QTest::newRow("text in a payment") << QStringList{"UPDATE twPayments SET AmountReceived = 'ten'"}
                                       << "is damaged: Payment 1: AmountReceived is not a number (ten)."
                                       << "Payment 1: AmountReceived is not a number (ten).";
    QTest::newRow("no tables at all") << QStringList{"DROP TABLE tblMain", "DROP TABLE tblInvoice", "DROP TABLE tblConfig",
                                                     "DROP TABLE tblEquip", "DROP TABLE tblEmployees",
                                                     "DROP TABLE twPayments", "DROP TABLE twIdentifiers"}
                                      << "is not a Turfwise database" << "the table tblMain is missing";
}

// Takes one damaged copy through three commands: backups must list it as not restorable, restore
// must refuse it, and check must report the same damage once it stands in for the database.
void TestSafety::damagedBackupsListedRefusedAndChecked()
{
    QFETCH(QStringList, damage);
    QFETCH(QString, listed);
    QFETCH(QString, checked);
    Home home;
    QVERIFY(home.Ok());
    // The name comes from the program's own rule for dated backups, so that the listing recognises
    // the copy as one.
    const QString name = Backups::DatedName(QDateTime(QDate(2026, 1, 5), QTime(8, 0)));
    const QString backup = home.Path("DataBackup/" + name);
    QVERIFY(QFile::copy(home.Database(), backup));
    QVERIFY(exec(backup, damage));

    Run run = runCli(home.Args({"backups"}));
    QCOMPARE(run.exitCode, 0);
    // Finds the listing's line for this copy. If there is none, value(0) gives an empty string and
    // the next check fails with the whole output shown.
    const QString line = run.out.split('\n').filter(name).value(0);
    QVERIFY2(line.contains("cannot be restored: " + name + ' ') && line.contains(listed), qPrintable(run.out));
    QVERIFY(!line.endsWith("sound"));

    const QByteArray database = readAll(home.Database());
    run = runCli(home.Args({"restore", backup}));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(listed), qPrintable(run.err));
    QCOMPARE(readAll(home.Database()), database);
    // A restore that goes ahead saves today's database in this folder first. Finding only the
    // damaged copy shows that the refusal came before that step.
    QCOMPARE(QDir(home.Path("DataBackup")).entryList({"turfwise*.twd"}, QDir::Files), QStringList{name});

    // The same damage in the database itself is what check reports.
    QVERIFY(QFile::remove(home.Database()) && QFile::copy(backup, home.Database()));
    run = runCli(home.Args({"check"}));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(checked), qPrintable(run.err));
}

// A write killed half way leaves SQLite's journal; check must undo it, not call the sound
// database unreadable.
void TestSafety::checkAfterAKillInsideAWrite()
{
    const QString python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty())
        QSKIP("python3 is needed to kill a writer inside its transaction");
    Home home(20);
    QVERIFY(home.Ok());
    QTemporaryDir tmp;
    const QList<QStringList> commands = {{"check"},
                                         {"export", "customers", "--csv", tmp.filePath("c.csv")},
                                         {"report", "accounts", "--pdf", tmp.filePath("a.pdf")},
                                         {"backup"}};
    // Each command gets a newly killed writer, because the one before has already undone its
    // journal. All four share one Home, which must be back at 20 accounts every time.
    for (const QStringList &command : commands) {
        // A small page cache makes the writer spill pages into the file before the kill.
        QProcess writer;
        // With isolation_level=None Python starts no transaction of its own, so all the rows
        // belong to the one BEGIN. The new accounts run from C-100 to C-3099, clear of C-1 to
        // C-20, and their notes alone come to 1.2 million bytes. Signal 9 cannot be caught, so no
        // rollback happens on the way out.
        writer.start(python, {"-c", "import os, sqlite3, sys\n"
                                    "c = sqlite3.connect(sys.argv[1], isolation_level=None)\n"
                                    "c.execute('PRAGMA cache_size = 1')\n"
                                    "c.execute('BEGIN IMMEDIATE')\n"
                                    "for i in range(3000):\n"
                                    "    c.execute('INSERT INTO tblMain (LawnID, Notes) VALUES (?, ?)', ('C-%d' % (i + 100), 'n' * 400))\n"
                                    "os.kill(os.getpid(), 9)\n",
                              home.Database()});
        QVERIFY(writer.waitForFinished(60000));
        // A normal exit means that Python stopped on an error before reaching the kill, so there
        // is nothing to test.
        if (writer.exitStatus() == QProcess::NormalExit)
            QSKIP(qPrintable("python3 could not write: " + writer.readAllStandardError()));
        // A journal with content is what tells SQLite that a write was cut short. Without it the
        // commands below would only meet an ordinary database.
        QVERIFY(QFileInfo(home.Database() + "-journal").size() > 0);

        const Run run = runCli(home.Args(command));
        QVERIFY2(run.exitCode == 0, qPrintable(command.join(' ') + '\n' + run.err));
        if (command.first() == "check")
            QVERIFY2(run.out.contains("an interrupted write was undone") && run.out.contains("is sound."),
                     qPrintable(run.out));
        QCOMPARE(count(home.Database(), "tblMain"), 20);
        // SQLite may delete the journal or cut it to zero length, depending on the journal mode;
        // both mean that it is finished with.
        QVERIFY(!QFileInfo(home.Database() + "-journal").exists() || QFileInfo(home.Database() + "-journal").size() == 0);
    }
}

void TestSafety::killedCopiesLeaveNothingHalfDone_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("killAt");
    QTest::addColumn<QString>("leftIn");        // the folder the killed copy leaves its file in, if any
    QTest::newRow("backup") << "backup" << "copy-written" << "DataBackup";
    // The number after the colon says which time the point is reached. A restore copies twice:
    // first today's database into DataBackup, then the backup into lawn, so 1 and 2 leave their
    // partial file in different folders.
    QTest::newRow("restore, saving today's copy") << "restore" << "copy-written:1" << "DataBackup";
    QTest::newRow("restore, putting the backup in place") << "restore" << "copy-written:2" << "lawn";
    // An export's temporary file may have no name at all until it is put in place.
    QTest::newRow("export") << "export" << "output-written" << "";
}

// Kills a command at the row's point, checks that every finished file is unchanged, then repeats
// the command without the kill and expects it to succeed and clear the partial files.
void TestSafety::killedCopiesLeaveNothingHalfDone()
{
    QFETCH(QString, command);
    QFETCH(QString, killAt);
    QFETCH(QString, leftIn);
    Home home(30);
    QVERIFY(home.Ok());
    Run run = runCli(home.Args({"backup"}));
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QString dated = home.Path("DataBackup/")
                          + QDir(home.Path("DataBackup")).entryList({"turfwise-*.twd"}, QDir::Files).value(0);
    // Makes the database differ from its backup, 29 accounts against 30, so the final count tells
    // which of the two is in place.
    QVERIFY(exec(home.Database(), {"DELETE FROM tblMain WHERE LawnID = 'C-30'"}));
    const QByteArray database = readAll(home.Database());
    const QByteArray backup = readAll(home.Path("DataBackup/turfwise.twd"));
    const QString csv = home.Path("out.csv");
    QVERIFY(writeAll(csv, "an earlier export\n"));
    const QStringList args = command == "backup"    ? QStringList{"backup"}
                             : command == "restore" ? QStringList{"restore", dated}
                                                    : QStringList{"export", "customers", "--csv", csv};

    // The braces fill RunWith in order: environment, then no child function and no wrapper.
    run = runCli(home.Args(args), {{"TURFWISE_KILL_AT=" + killAt}, {}, {}});
    QVERIFY2(run.killed, qPrintable(run.out + run.err));
    QCOMPARE(readAll(home.Database()), database);
    QCOMPARE(readAll(home.Path("DataBackup/turfwise.twd")), backup);
    if (!leftIn.isEmpty())
        QCOMPARE(leftovers(home.Path(leftIn)).size(), 1);
    QCOMPARE(readAll(csv), QByteArray("an earlier export\n"));

    // The next run clears what the killed one left and does the work.
    run = runCli(home.Args(args));
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY(leftovers(home.Path("lawn")).isEmpty());
    QVERIFY(leftovers(home.Path("DataBackup")).isEmpty());
    QVERIFY(leftovers(home.Folder()).isEmpty());
    // Only the restore brings C-30 back. After a backup or an export the database must still have
    // 29 accounts.
    QCOMPARE(count(home.Database(), "tblMain"), command == "restore" ? 30 : 29);
}

void TestSafety::depositKilledInsideItsTransaction()
{
    // A bank's file of five payments, the process killed after the third went in: none of
    // them stays, and the next run records all five.
    Home home(5);
    QVERIFY(home.Ok());
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    QByteArray csv = "Account,Amount,Date,Method,Reference\n";
    // The first placeholder appears twice, so account 2 gives the line C-2,20.00, today's date,
    // Check,102.
    for (int i = 1; i <= 5; ++i)
        csv += QStringLiteral("C-%1,%2.00,%3,Check,10%1\n").arg(i).arg(i * 10).arg(today).toUtf8();
    QTemporaryDir dir;
    const QString file = dir.filePath("payments.csv");
    QVERIFY(writeAll(file, csv));
    const QByteArray before = readAll(home.Database());

    Run run = runCli(home.Args({"import", "payments", file}), {{"TURFWISE_KILL_AT=deposit-row:3"}, {}, {}});
    QVERIFY2(run.killed, qPrintable(run.out + run.err));
    // The bytes are compared before count opens the file, since SQLite would then roll back any
    // journal left by the kill and could hide a change.
    QCOMPARE(readAll(home.Database()), before);
    QCOMPARE(count(home.Database(), "twPayments"), 1);   // C-1's payment from before

    run = runCli(home.Args({"import", "payments", file}));
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(count(home.Database(), "twPayments"), 6);
}

// Fills the server from a file, then copies it back into files: once killed and repeated, once
// over a file with tables but no records, and once over a finished copy, which must be refused.
void TestSafety::killedMigrateStartsAgain()
{
    TestServer::Database server;
    QVERIFY2(server.IsReady(), qPrintable(server.Why()));
    Home home(40);
    QVERIFY(home.Ok());
    QVERIFY(server.WriteInto(home.Folder()));
    Run run = runCli(home.Args({"migrate", "--to-server"}));
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));

    QTemporaryDir tmp;
    const QString copy = tmp.filePath("copy.twd");
    run = runCli(home.Args({"migrate", "--to-file", copy}), {{"TURFWISE_KILL_AT=copy-table:2"}, {}, {}});
    QVERIFY2(run.killed, qPrintable(run.out + run.err));
    // Nothing under the name asked for; the unfinished copy beside it, under its own name.
    QVERIFY(!QFileInfo::exists(copy));
    // The unfinished copy has a name of its own, so that it cannot be mistaken for a complete
    // database and the next run can recognise and remove it.
    QVERIFY(QFileInfo::exists(StoreCopy::UnfinishedName(copy)));

    run = runCli(home.Args({"migrate", "--to-file", copy}));
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.err.contains("from an earlier run was removed; the copy starts again"), qPrintable(run.err));
    QCOMPARE(count(copy, "tblMain"), 40);
    QCOMPARE(count(copy, "twPayments"), 1);
    QVERIFY(leftovers(tmp.path()).isEmpty());

    // What an earlier version left under the name itself: the tables and no record.
    const QString old = tmp.filePath("old.twd");
    QVERIFY(Database::Create(old));
    run = runCli(home.Args({"migrate", "--to-file", old}));
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.err.contains("held an unfinished copy (no records)"), qPrintable(run.err));
    QCOMPARE(count(old, "tblMain"), 40);
    // A file with records is never taken for one.
    run = runCli(home.Args({"migrate", "--to-file", copy}));
    // The file under this name now has 40 accounts, so the rule that lets an empty one be filled
    // must not reach it.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("already exists"), qPrintable(run.err));
}

// A running copy of the program keeps its file: a restore is refused, naming why, and
// that copy goes on saving.
void TestSafety::restoreBesideARunningCopy()
{
    Home home(5);
    QVERIFY(home.Ok());
    Run run = runCli(home.Args({"backup"}));
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // This process plays the running copy by holding the store open while the child tries to
    // restore.
    auto running = RecordStore::Open(home.Database());
    QVERIFY(running);
    QVERIFY_STORED(running->AddPayment("C-2", 5, QDate(2026, 5, 1)));
    const QByteArray database = readAll(home.Database());

    run = runCli(home.Args({"restore", home.Path("DataBackup/turfwise.twd")}));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("in use by another running copy of Turfwise"), qPrintable(run.err));
    QCOMPARE(readAll(home.Database()), database);
    // These payments show that the open store still writes to the file under this name. Had the
    // restore swapped in another file, they would have gone to the old one and the count would
    // miss them. The expected 5 is one from Home, one for C-2 and three here.
    for (int i = 0; i < 3; ++i)
        QVERIFY_STORED(running->AddPayment("C-3", 1 + i, QDate(2026, 5, 2)));
    QCOMPARE(count(home.Database(), "twPayments"), 5);

    // Once that copy is closed the restore goes ahead.
    running.reset();
    run = runCli(home.Args({"restore", home.Path("DataBackup/turfwise.twd")}));
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // The backup was made before the four payments above, so only Home's own remains.
    QCOMPARE(count(home.Database(), "twPayments"), 1);
}

void TestSafety::noWriteIntoADamagedDatabase_data()
{
    QTest::addColumn<QStringList>("command");   // {csv} a file of one new account
    QTest::newRow("import") << QStringList{"import", "customers", "{csv}"};
    // The date is worked out from today, so the command does not come to depend on a fixed day
    // that falls ever further in the past.
    QTest::newRow("bill") << QStringList{"bill", "--date", QDate::currentDate().addDays(1).toString(Qt::ISODate)};
}

void TestSafety::noWriteIntoADamagedDatabase()
{
    QFETCH(QStringList, command);
    // Enough accounts to take the file past 16 pages of 4096 bytes, so that its middle lies well
    // clear of the header.
    Home home(600);
    QVERIFY(home.Ok());
    QTemporaryDir tmp;
    const QString csv = tmp.filePath("new.csv");
    QVERIFY(writeAll(csv, "Last Name,First Name,Company,Fee,Start Date,Schedule\nRowe,Ann,Rowe Yard,25,2026-06-01,Weekly\n"));
    // The bill command has no {csv} in it and passes through unchanged.
    command.replaceInStrings("{csv}", csv);
    // Pages in the middle overwritten; the header still reads.
    {
        // The block closes the file at its end, so the garbage is written out before the bytes are
        // read back and the child starts.
        QFile f(home.Database());
        QVERIFY(f.open(QIODevice::ReadWrite) && f.size() > 16 * 4096);
        // Integer division rounds down to the start of a page: for 315392 bytes, half is 157696,
        // which gives page 38 and offset 155648.
        QVERIFY(f.seek(f.size() / 2 / 4096 * 4096));
        QByteArray garbage(3 * 4096, '\0');
        // A fixed pattern rather than random bytes, so that every run damages the file in the same
        // way. It begins with 13 and 252.
        for (int i = 0; i < garbage.size(); ++i)
            garbage[i] = char((i * 7919 + 13) & 0xff);
        QCOMPARE(f.write(garbage), garbage.size());
    }
    const QByteArray database = readAll(home.Database());
    const Run run = runCli(home.Args(command));
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains("appears to be damaged, so nothing was written"), qPrintable(run.err));
    QVERIFY2(run.err.contains("\"Restoring a damaged database\" in the help file"), qPrintable(run.err));
    QCOMPARE(readAll(home.Database()), database);
}

void TestSafety::unreadableFoldersArePermissionDenied()
{
    // Root reads every folder: the command then runs as an unprivileged user.
    RunWith asOther;
    if (::geteuid() == 0) {
        const QString setpriv = QStandardPaths::findExecutable("setpriv");
        if (setpriv.isEmpty())
            QSKIP("setpriv is needed to run as another user");
        // The user and group become 65534 and the extra groups are dropped, since root's groups
        // could still give access to a locked path.
        asOther.wrapper = QStringList{setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"};
    }
    QTemporaryDir outer;
    // QTemporaryDir makes its folder private to its owner. It is opened to mode 0755 here so that
    // the other user can get through, and the denial comes from the path that the test locks.
    QVERIFY(QFile::setPermissions(outer.path(), QFileDevice::Permissions(0x7755)));
    Home home;
    QVERIFY(home.Ok());
    const QString folder = outer.filePath("Turfwise");
    QVERIFY(QDir().rename(home.Folder(), folder));
    // Puts the folder back on every way out, a failed check included. The guard is declared after
    // home and outer, so it runs before their destructors, and Home then finds its folder under
    // the name it will delete.
    auto restoreName = qScopeGuard([&] { QDir().rename(folder, home.Folder()); });
    // The other user must own the files, so that taking away the permissions of one path is the
    // only thing in its way.
    if (::geteuid() == 0)
        QVERIFY(QProcess::execute("chown", {"-R", "65534:65534", folder}) == 0);

    struct Case {
        QString locked;
        QString said;
    };
    // The lock moves inwards from the folder to lawn to the database file. Each is unlocked before
    // the next, or the outer one would be reported in place of the inner. The import names a file
    // that does not exist, so the locked path must be reported first.
    for (const Case &c : {Case{folder, "permission denied: " + folder},
                          Case{folder + "/lawn", "permission denied: " + folder + "/lawn"},
                          Case{folder + "/lawn/turfwise.twd", "permission denied: " + folder + "/lawn/turfwise.twd"}}) {
        QVERIFY(QFile::setPermissions(c.locked, QFileDevice::Permissions()));
        for (const QStringList &command : {QStringList{"check"}, QStringList{"backup"},
                                           QStringList{"export", "customers", "--csv", outer.filePath("x.csv")},
                                           QStringList{"import", "customers", outer.filePath("none.csv")}}) {
            // home.Args would still give the folder's old name, so the new one is passed directly.
            const Run run = runCli(QStringList{"--home", folder} + command, asOther);
            QVERIFY2(run.exitCode == 1, qPrintable(command.join(' ') + run.err));
            // A message that something is missing would mislead here, because the data is there
            // and only access to it is denied.
            QVERIFY2(run.err.contains(c.said) && !run.err.contains("is missing"), qPrintable(command.join(' ') + run.err));
        }
        QVERIFY(QFile::setPermissions(c.locked, QFileDevice::Permissions(0x7700)));
    }
}

TURFWISE_TEST_MAIN(TestSafety)
#include "tst_safety.moc"
