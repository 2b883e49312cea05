/*
 * Runs Installer, DataFolder and the turfwise-setup program against temporary folders and checks
 * the files, permissions, log and database that result. Sources writes a small program and assets
 * tree, an Installer copies it into a separate target, and the outcome is read back through
 * readFile, ownerOnly and RawFile. The functions ending in _data supply rows that the test of the
 * same name fetches one at a time. Tests make their own folders and so can run in any order; the
 * process environment, which dataFolderLocated changes and puts back, is the state they share.
 */
#include "tst_Store.h"

#include "InstallSettings.h"
#include "install/DataFolder.h"
#include "install/Installer.h"
#include "StoreTestKit.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

namespace {

// Makes the missing parent folders first, and replaces earlier content, which is how a later
// "program version 2" takes the place of version 1. A failed QVERIFY here marks the test as failed
// but returns from this helper only, so the caller carries on.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

// A file that is missing or can't be opened reads as empty, the same as a file with no content.
// failsClearly relies on this when there is no database to compare.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A stand-in program and assets folder, as the build hands them to the setup.
struct Sources {
    // The temporary folder is a member, so the files vanish with the object: keep it alive for as
    // long as an Installer may still copy from these paths.
    Sources()
    {
        program = QDir(dir.path()).filePath("build/turfwise");
        assets = QDir(dir.path()).filePath("assets");
        writeFile(program, "program version 1");
        writeFile(assets + "/images/turfwise.png", "icon");
        writeFile(assets + "/Help/turfwise help.html", "<html>help</html>");
        writeFile(assets + "/text/About.rtf", "{\\rtf1 About}");
        writeFile(assets + "/images/splash/mower.png", "deep");
    }
    QTemporaryDir dir;
    QString program;
    QString assets;
};

// True for exactly read and write by the owner, mode 0600. ExeOwner is in the refused set, so 0700
// fails just as 0640 does. The ReadUser family of flags is in neither set and has no effect on the
// answer.
bool ownerOnly(const QString &file)
{
    const QFileDevice::Permissions p = QFileInfo(file).permissions();
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther | QFileDevice::ExeOwner;
    return p.testFlag(QFileDevice::ReadOwner) && p.testFlag(QFileDevice::WriteOwner) && !(p & others);
}

} // namespace

void TestStore::laysOutAFolder()
{
    Sources src;
    // Neither level of the folder below exists yet, so Install has to create the whole path.
    QTemporaryDir target;
    // Blanks, a hash, a percent sign and an accent in the path: the file is opened by URI.
    const QString folder = QDir(target.path()).filePath(QStringLiteral("Turf Wise #2 %20 José/inst"));
    Installer installer(src.program, src.assets);
    QVERIFY2(installer.Install(folder), qPrintable(installer.Error()));
    QVERIFY(!installer.Log().isEmpty());

    const QDir root(folder);
    for (const char *sub : {"Bin", "lawn", "Help", "text", "images"})
        QVERIFY2(QFileInfo(root.filePath(sub)).isDir(), sub);
    QVERIFY(!root.exists("DataBackup"));

    QCOMPARE(readFile(root.filePath("turfwise")), QByteArray("program version 1"));
    QVERIFY(QFileInfo(root.filePath("turfwise")).isExecutable());
    QCOMPARE(readFile(root.filePath("Help/turfwise help.html")), QByteArray("<html>help</html>"));
    QCOMPARE(readFile(root.filePath("text/About.rtf")), QByteArray("{\\rtf1 About}"));
    QCOMPARE(readFile(root.filePath("images/turfwise.png")), QByteArray("icon"));
    // This file lies two levels down in the assets, so it arrives only if the copy descends into
    // subfolders.
    QCOMPARE(readFile(root.filePath("images/splash/mower.png")), QByteArray("deep"));

    const QString db = root.filePath("lawn/turfwise.twd");
    QVERIFY(ownerOnly(db));
    RawFile raw(db);
    for (const QString &table : FiveTables())
        QCOMPARE(ActualColumns(raw, table), ExpectedColumns(table));
    // A fresh database has the tables and the current schema version, but no rows.
    QCOMPARE(raw.Scalar("SELECT count(*) FROM tblMain").toInt(), 0);
    QCOMPARE(raw.Scalar("PRAGMA user_version").toInt(), Database::SchemaVersion);
}

void TestStore::laysOutADataFolderWithoutTheProgram()
{
    // The package's first start: the program stays in /usr/bin, the data folder gets the
    // assets and a database, and no one else may look in.
    Sources src;
    QTemporaryDir target;
    const QString folder = QDir(target.path()).filePath("Turfwise");
    // The empty program path is what asks for a layout without the program; the check further down
    // finds no file at all directly in the folder.
    Installer installer(QString(), src.assets);
    QVERIFY2(installer.InstallNew(folder), qPrintable(installer.Error()));
    QVERIFY2(installer.Log().join('\n').contains("Created the empty database " + QDir::toNativeSeparators(Installer::DatabasePath(folder))),
             qPrintable(installer.Log().join('\n')));
    // Looks at the parent, hidden entries included, so that nothing but the finished folder may
    // remain beside it.
    QCOMPARE(QDir(target.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"Turfwise"});
    const QDir root(folder);
    QCOMPARE(root.entryList(QDir::Files | QDir::Hidden), QStringList());
    QCOMPARE(readFile(root.filePath("Help/turfwise help.html")), QByteArray("<html>help</html>"));
    QVERIFY(ownerOnly(root.filePath("images/turfwise.png")));
    QVERIFY(ownerOnly(Installer::DatabasePath(folder)));
    constexpr QFileDevice::Permissions ownerAll = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    // The empty name stands for the data folder itself, since filePath("") gives the folder's own
    // path.
    for (const char *sub : {"", "lawn", "Bin", "Help"}) {
        // Qt also reports what the current user may do, through the User flags. They have to be
        // masked out, or the exact comparison with the three Owner flags, mode 0700, would fail.
        const QFileDevice::Permissions p = QFileInfo(root.filePath(sub)).permissions()
            & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
        QVERIFY2(p == ownerAll, sub);
    }
    // Never over a folder that is there: that one is the owner's.
    QVERIFY(!installer.InstallNew(folder));
}

// Where the program and turfwise-cli look for the owner's data, wherever they sit.
void TestStore::dataFolderLocated_data()
{
    QTest::addColumn<QString>("home");            // $TURFWISE_HOME, relative to the temporary root
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QString>("holds");           // a file laid into the program's folder
    QTest::addColumn<QString>("expected");
    QTest::newRow("installed, first start") << "" << "usr/bin" << "" << "user/Turfwise";
    QTest::newRow("build tree") << "" << "build" << "assets/Help/turfwise help.html" << "user/Turfwise";
    // The program's folder holds a database here and still loses to the variable. The folder
    // "elsewhere" is never created, so Locate must return it without needing it to exist.
    QTest::newRow("TURFWISE_HOME wins") << "elsewhere" << "old" << "lawn/turfwise.twd" << "elsewhere";
    QTest::newRow("copy in a folder from before") << "" << "old" << "lawn/turfwise.twd" << "old";
    QTest::newRow("copy in a server installation") << "" << "old" << "lawn/turfwise.server" << "old";
    QTest::newRow("an empty lawn folder is no installation") << "" << "old" << "lawn/readme.txt" << "user/Turfwise";
}

void TestStore::dataFolderLocated()
{
    QFETCH(QString, home);
    QFETCH(QString, programFolder);
    QFETCH(QString, holds);
    QFETCH(QString, expected);
    QTemporaryDir root;
    const QDir r(root.path());
    if (!holds.isEmpty())
        writeFile(r.filePath(programFolder + "/" + holds), "x");
    // Both values are saved because the changes last for the whole process and would reach the
    // following rows and tests.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldTurfwise = qgetenv("TURFWISE_HOME");
    qputenv("HOME", r.filePath("user").toLocal8Bit());
    if (home.isEmpty())
        qunsetenv("TURFWISE_HOME");
    else
        qputenv("TURFWISE_HOME", r.filePath(home).toLocal8Bit());
    const QString located = DataFolder::Locate(r.filePath(programFolder));
    // The environment is restored before the comparison, because a failing QCOMPARE returns at
    // once and would skip it.
    qputenv("HOME", oldHome);
    // A null value means the variable was not set, which differs from set but empty, so it is
    // removed again.
    if (oldTurfwise.isNull())
        qunsetenv("TURFWISE_HOME");
    else
        qputenv("TURFWISE_HOME", oldTurfwise);
    QCOMPARE(located, r.filePath(expected));
}

void TestStore::assetsLocated_data()
{
    QTest::addColumn<QString>("programFolder");
    QTest::addColumn<QStringList>("holds");
    QTest::addColumn<QString>("expected");
    QTest::newRow("build tree") << "build" << QStringList{"build/assets/Help/turfwise help.html"} << "build/assets";
    // From usr/bin the relative path ../share/turfwise leads to usr/share/turfwise. Paths are
    // compared as text, so the result must come back with the ".." resolved. The usr/bin folder
    // itself is not created in this row.
    QTest::newRow("installed under a prefix") << "usr/bin" << QStringList{"usr/share/turfwise/Help/turfwise help.html"}
                                              << "usr/share/turfwise";
    QTest::newRow("folder from before") << "old" << QStringList{"old/Help/turfwise help.html", "old/images/turfwise.png"}
                                        << "old";
}

void TestStore::assetsLocated()
{
    QFETCH(QString, programFolder);
    QFETCH(QStringList, holds);
    QFETCH(QString, expected);
    // The prefix the relative path is written for: what an unpacked package needs too.
    QCOMPARE(QString::fromLatin1(InstallSettings::AssetsFromProgram), QStringLiteral("../share/turfwise"));
    QTemporaryDir root;
    const QDir r(root.path());
    for (const QString &file : holds)
        writeFile(r.filePath(file), "x");
    QCOMPARE(DataFolder::Assets(r.filePath(programFolder)), r.filePath(expected));
}

// Installs four times into one folder: fresh, with the database open, and after the sources have
// changed, each time expecting the customer to survive.
void TestStore::secondRunKeepsTheData()
{
    Sources src;
    QTemporaryDir target;
    Installer installer(src.program, src.assets);
    QVERIFY(installer.Install(target.path()));
    // The block closes the store at its end, so the next update runs with the database no longer
    // open here.
    const QString db = Installer::DatabasePath(target.path());
    {
        std::unique_ptr<RecordStore> store = RecordStore::Open(db);
        AccountFields a;
        a[Acct::LawnID] = "C-1";
        a[Acct::LName] = "O'Brien";
        QVERIFY(store->AddCustomer(a, 30, QDate(2008, 6, 2)));
        // The program is running while the setup updates it.
        QVERIFY(installer.Install(target.path()));
        QCOMPARE(store->ListCustomers().RowCount(), 1);
    }

    // One changed file and one new one, to show that an update both overwrites and adds.
    writeFile(src.program, "program version 2");
    writeFile(src.assets + "/text/License.txt", "new asset");
    QVERIFY2(installer.Install(target.path()), qPrintable(installer.Error()));
    QVERIFY(installer.Log().join('\n').contains("Kept the existing database"));
    QCOMPARE(readFile(QDir(target.path()).filePath("turfwise")), QByteArray("program version 2"));
    QCOMPARE(readFile(QDir(target.path()).filePath("text/License.txt")), QByteArray("new asset"));
    // Opened afresh, so the name is read from the file and not from the earlier store's memory.
    std::unique_ptr<RecordStore> store = RecordStore::Open(db);
    QVERIFY(store);
    QCOMPARE(store->ListCustomers().Text("LName"), QStringLiteral("O'Brien"));
    QVERIFY(ownerOnly(db));
    // No temporary copies are left behind.
    QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"turfwise"});
}

void TestStore::olderDatabaseIsUpgraded()
{
    Sources src;
    QTemporaryDir target;
    const QString db = Installer::DatabasePath(target.path());
    // The older file is put in place before Install runs, and its lawn folder doesn't exist yet.
    QDir().mkpath(QFileInfo(db).absolutePath());
    MakeOlderFile(db);
    // A failed check inside a helper leaves only the helper, so the test has to stop itself here.
    if (QTest::currentTestFailed())
        return;
    Installer installer(src.program, src.assets);
    QVERIFY2(installer.Install(target.path()), qPrintable(installer.Error()));
    RawFile raw(db);
    QCOMPARE(raw.Scalar("PRAGMA user_version").toInt(), Database::SchemaVersion);
    // One string covers both the number of rows and their content: a lost, doubled or altered
    // company changes it.
    QCOMPARE(raw.Scalar("SELECT group_concat(Company, ',') FROM tblMain").toString(), QStringLiteral("Old 1,Old 2,Old 3,Old 4,Old 5"));
}

void TestStore::failsClearly_data()
{
    // The texts in this column must match the ones compared in failsClearly. Any text not matched
    // there ends up in the last branch and tests the foreign database.
    QTest::addColumn<QString>("problem");
    QTest::newRow("folder is a file") << "folder is a file";
    QTest::newRow("program missing") << "program missing";
    QTest::newRow("assets missing") << "assets missing";
    QTest::newRow("database is not Turfwise's") << "foreign database";
}

void TestStore::failsClearly()
{
    QFETCH(QString, problem);
    Sources src;
    QTemporaryDir target;
    QString folder = target.path();
    QString program = src.program;
    QString assets = src.assets;
    // Taken from the target before folder may change, so in the "taken" case it points beside the
    // file and not into it.
    const QString db = Installer::DatabasePath(folder);
    if (problem == "folder is a file") {
        folder = QDir(target.path()).filePath("taken");
        writeFile(folder, "a file");
    } else if (problem == "program missing") {
        program += ".missing";
    } else if (problem == "assets missing") {
        assets += ".missing";
    } else {
        // 12 bytes repeated 100 times give 1200 bytes of plain text without the header of an
        // SQLite file.
        writeFile(db, QByteArray("spreadsheet ").repeated(100));
    }
    const QByteArray dbBefore = readFile(db);

    Installer installer(program, assets);
    QVERIFY(!installer.Install(folder));
    QVERIFY(!installer.Error().isEmpty());
    // A foreign file must come through byte for byte. In the other cases both reads are empty, so
    // a failed Install may not leave a filled database either.
    QCOMPARE(readFile(db), dbBefore);
}

void TestStore::setupProgram()
{
#ifdef TURFWISE_SETUP_PROGRAM
    const QString setup = QStringLiteral(TURFWISE_SETUP_PROGRAM);
#else
    const QString setup;
#endif
    // Without the macro the path is empty and the test is skipped, not failed.
    if (setup.isEmpty() || !QFileInfo(setup).isExecutable())
        QSKIP("turfwise-setup is not built in this tree (build the turfwise-setup target)");

    QTemporaryDir target;
    const QString folder = QDir(target.path()).filePath("inst");
    QProcess p;
    p.start(setup, {folder});
    // Waits up to 60 seconds; the result is also false if the program could not be started.
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(QString::fromLocal8Bit(p.readAllStandardOutput()).contains(folder));
    QVERIFY(QFileInfo(QDir(folder).filePath("turfwise")).isExecutable());
    QVERIFY(ownerOnly(Installer::DatabasePath(folder)));

    // The same QProcess serves all four runs, which works because each has finished before the
    // next start.
    p.start(setup, {folder});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 0);
    QVERIFY(QString::fromLocal8Bit(p.readAllStandardOutput()).contains("Kept the existing database"));

    p.start(setup, {});
    QVERIFY(p.waitForFinished(60000));
    // Exit code 2 is for a call without a folder, 1 for a folder that can't be used, as checked
    // below, and 0 for success.
    QCOMPARE(p.exitCode(), 2);
    QVERIFY(QString::fromLocal8Bit(p.readAllStandardError()).contains("usage: turfwise-setup FOLDER"));

    writeFile(QDir(target.path()).filePath("file"), "x");
    p.start(setup, {QDir(target.path()).filePath("file")});
    QVERIFY(p.waitForFinished(60000));
    QCOMPARE(p.exitCode(), 1);
    QVERIFY(QString::fromLocal8Bit(p.readAllStandardError()).contains("is not a folder"));
}
