/*
 * Checks the dated copies of the database, their listing and their restore against real files in
 * temporary folders. The helpers build a small database, harm it in chosen ways and read back what
 * a file holds; the tests hand such files to the Backups functions, or make copies through
 * Backup::OfferBackup as at start-up, and then look at the result and at the folders themselves.
 * Files that must not change are compared byte for byte, and folder listings take in hidden files
 * so that leftovers show. Times come from a fixed moment or the program's test clock, because a
 * copy's name carries its time.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

#include <memory>

#include "app/Backup.h"
#include "app/conventions/modGlobal.h"
#include "exchange/Backups.h"
#include "store/Database.h"
#include "store/RecordSet.h"
#include "store/RecordStore.h"
#include "support/TestInstall.h"

namespace {

// The moment passed as now when copying and restoring. Names of older and newer copies are counted
// from it, so the tests know each file name beforehand.
const QDateTime kMorning(QDate(2026, 6, 15), QTime(9, 0));

// A file that cannot be opened reads as empty bytes, the same as an empty file.
QByteArray ReadAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE return only from this helper: a failed write marks the test as failed, but
// the caller carries on with its next line.
void WriteAll(const QString &file, const QByteArray &bytes)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Statements run on a connection of their own, closed again at once.
bool Exec(const QString &file, const QStringList &statements)
{
    // A name of its own for each call keeps this connection apart from those the program has open,
    // since Qt would replace an existing connection of the same name.
    const QString name = QUuid::createUuid().toString();
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(file);
        ok = db.open();
        QSqlQuery q(db);
        for (const QString &s : statements) {
            // Stops at the first failure. Statements already run outside a transaction stay in the
            // file; an open transaction is rolled back when the connection closes.
            if (!ok)
                break;
            ok = q.exec(s);
            if (!ok)
                qWarning() << s << q.lastError().text();
        }
        db.close();
    }
    // Called after the block, when the query and the database handle are gone; Qt warns and the
    // connection stops working if either still exists.
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// A fresh Turfwise database with the given business and so many records of each kind.
QString MakeDatabase(const QString &file, const QString &business, int accounts, int invoices = 0, int payments = 0,
                     int equipment = 0, int employees = 0)
{
    // Returns the file's path, or an empty string when creating or filling it fails, so callers
    // test the result before they use the file.
    if (!Database::Create(file))
        return QString();
    QStringList s{QStringLiteral("INSERT INTO tblConfig (ConfigID, Business) VALUES ('TWF-1', '%1')").arg(business),
                  QStringLiteral("BEGIN")};
    // The 200 characters of notes give the file bulk. With 300 accounts they alone come to 60,000
    // bytes, past the 32,768 that Damage needs, while a few accounts keep the other databases
    // small. BEGIN and COMMIT put the inserts in one transaction, which spares a commit for each
    // row.
    for (int i = 1; i <= accounts; ++i)
        s << QStringLiteral("INSERT INTO tblMain (LawnID, LawnName, Notes, AcctBalance) VALUES ('C-%1', '%2 %1', '%3', 0)")
                 .arg(i)
                 .arg(business)
                 .arg(QString(200, QLatin1Char('n')));
    // Invoices and payments all belong to C-1, so a database with any of them should have at least
    // one account.
    for (int i = 1; i <= invoices; ++i)
        s << QStringLiteral("INSERT INTO tblInvoice (InvoiceID, LawnID, InvoiceAmount) VALUES ('I-%1', 'C-1', 10)").arg(i);
    for (int i = 1; i <= payments; ++i)
        s << QStringLiteral("INSERT INTO twPayments (LawnID, AmountReceived) VALUES ('C-1', 5)");
    for (int i = 1; i <= equipment; ++i)
        s << QStringLiteral("INSERT INTO tblEquip (EquipID) VALUES ('E-%1')").arg(i);
    for (int i = 1; i <= employees; ++i)
        s << QStringLiteral("INSERT INTO tblEmployees (EmpID) VALUES ('P-%1')").arg(i);
    s << QStringLiteral("COMMIT");
    return Exec(file, s) ? file : QString();
}

// Overwrites pages in the middle of the file, leaving its header readable.
void Damage(const QString &file)
{
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadWrite));
    // More than 8 pages of 4096 bytes puts the middle at page 4 or later, so the start of the file
    // is spared and the three pages written end inside the file, leaving its length as it was.
    QVERIFY(f.size() > 8 * 4096);
    // The integer divisions round the middle down to a page boundary: for 100,000 bytes, 50,000 /
    // 4096 is 12 and the write starts at 49,152.
    QVERIFY(f.seek(f.size() / 2 / 4096 * 4096));
    QByteArray garbage(3 * 4096, '\0');
    // Computed rather than random, so the damage is the same on each run.
    for (int i = 0; i < garbage.size(); ++i)
        garbage[i] = char((i * 7919 + 13) & 0xff);
    QCOMPARE(f.write(garbage), garbage.size());
}

// Picks files by name alone, so a dated file counts even if it holds no database. QDir sorts by
// name by default, which for these names is also time order, so two lists can be compared
// directly.
QStringList DatedIn(const QString &folder)
{
    QStringList dated;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
        if (Backups::DateOfName(name).isValid())
            dated << name;
    return dated;
}

// Reads the name through RecordStore, which also shows that the program can open the file. A file
// that does not open gives "(not opened)", so it cannot be taken for a database without a business
// name.
QString Business(const QString &file)
{
    std::unique_ptr<RecordStore> store = RecordStore::Open(file);
    if (!store)
        return QStringLiteral("(not opened)");
    RecordSet profile = store->GetBusinessProfile();
    return profile.IsEOF() ? QString() : profile.Text(QStringLiteral("Business"));
}

} // namespace

// There is no init or cleanup: each test that needs files makes its own folder, removed when the
// test ends. Tests that go through the program's own paths use a TestInstall; the others pass
// their paths to the Backups functions directly.
class TestBackups : public QObject
{
    Q_OBJECT
private slots:
    void datedNames();
    void startUpKeepsTwentyDatedCopies();
    void failedDatedCopyPrunesNothing();
    void listShowsEachBackup();
    void restoreRefused_data();
    void restoreRefused();
    void restoreReplacesDatabase();
    void restoreOfDamagedCurrentKeepsItsBytes();
    void restoreOfCopyMadeThisSecond();
};

// The name and the date must convert both ways, with each part padded to full width: 3:04:05 is
// 030405. Refused are a name without a time, month 13, another prefix, and a suffix after .twd, so
// a .partial file never counts as a dated copy here.
void TestBackups::datedNames()
{
    QCOMPARE(Backups::DatedName(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5))),
             QStringLiteral("turfwise-2026-01-02-030405.twd"));
    QCOMPARE(Backups::DateOfName(QStringLiteral("turfwise-2026-01-02-030405.twd")),
             QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)));
    for (const char *other : {"turfwise.twd", "turfwise-2026-01-02.twd", "turfwise-2026-13-02-030405.twd",
                              "other-2026-01-02-030405.twd", "turfwise-2026-01-02-030405.twd.partial"})
        QVERIFY2(!Backups::DateOfName(QLatin1String(other)).isValid(), other);
}

void TestBackups::startUpKeepsTwentyDatedCopies()
{
    // Declared first and so destroyed last: the scripted messages and the clock end while the
    // install still exists.
    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock;
    const QString folder = install.Path(QStringLiteral("DataBackup"));

    QString first;
    QString newest;
    for (int start = 1; start <= 21; ++start) {
        const QStringList before = DatedIn(folder);
        // The answer is queued before each offer, so the backup question is answered without a
        // person.
        messages.Answer(MsgAnswer::Yes);
        QCOMPARE(Backup::OfferBackup(Backup::Health::Sound), Backup::Result::Copied);
        const QStringList after = DatedIn(folder);
        QStringList added;
        // Looks only for names that are new. On a start that also removes an old copy the count of
        // files stays the same, yet exactly one name must still be new.
        for (const QString &name : after)
            if (!before.contains(name))
                added << name;
        QCOMPARE(added.size(), 1);
        newest = added.first();
        if (start == 1)
            first = newest;
        // Stamped with the program's clock, not the machine's.
        QVERIFY(Backups::DateOfName(newest) >= kMorning && Backups::DateOfName(newest) <= clock.Current());
    }
    const QStringList dated = DatedIn(folder);
    // One start more than the number kept: the first copy must have made way, while the newest
    // stays.
    QCOMPARE(dated.size(), Backups::DatedCopiesKept);
    QVERIFY(!dated.contains(first));
    QVERIFY(dated.contains(newest));
    // The one file more than the dated copies is an undated one; a leftover temporary file, even a
    // hidden one, would break the count.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), Backups::DatedCopiesKept + 1);
    QCOMPARE(Backup::CheckDatabase(QDir(folder).filePath(newest)).health, Backup::Health::Sound);
    // The copy holds the whole database, so group and others must have no rights to it.
    QCOMPARE(QFile::permissions(QDir(folder).filePath(newest))
                 & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
             QFileDevice::Permissions());
}

void TestBackups::failedDatedCopyPrunesNothing()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("DataBackup"));
    QVERIFY(QDir().mkpath(folder));
    // Fills the folder exactly to the limit, so that one more copy must push one out. Only the
    // names matter. With 20 kept, they run from 15 June back to 27 May 2026.
    for (int i = 0; i < Backups::DatedCopiesKept; ++i)
        WriteAll(QDir(folder).filePath(Backups::DatedName(kMorning.addDays(-i))), "older");
    const QStringList before = DatedIn(folder);

    // A source that cannot be copied: nothing new, nothing removed.
    const QString notThere = dir.filePath(QStringLiteral("missing.twd"));
    QCOMPARE(Backups::MakeDatedCopy(notThere, folder, kMorning.addDays(1)), Backups::Copy::Failed);
    const QString garbage = dir.filePath(QStringLiteral("garbage.twd"));
    // Unlike the missing file, this one exists and can be read but is no database, so the copy has
    // to fail on its content.
    WriteAll(garbage, QByteArray(9000, 'x'));
    QCOMPARE(Backups::MakeDatedCopy(garbage, folder, kMorning.addDays(1)), Backups::Copy::Failed);
    QCOMPARE(DatedIn(folder), before);
    // Counts other names too, so a half-written copy left behind by either failure would show.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), Backups::DatedCopiesKept);

    // A good one takes the place of the oldest.
    const QString database = MakeDatabase(dir.filePath(QStringLiteral("turfwise.twd")), QStringLiteral("Kept"), 1);
    QVERIFY(!database.isEmpty());
    QString made;
    QCOMPARE(Backups::MakeDatedCopy(database, folder, kMorning.addDays(1), &made), Backups::Copy::Copied);
    QCOMPARE(QFileInfo(made).fileName(), Backups::DatedName(kMorning.addDays(1)));
    const QStringList after = DatedIn(folder);
    QCOMPARE(after.size(), Backups::DatedCopiesKept);
    // The copy that goes is the oldest by its name. The files were written newest date first, so
    // choosing by time of writing would have removed the one for kMorning instead, which the next
    // check rules out.
    QVERIFY(!after.contains(Backups::DatedName(kMorning.addDays(-(Backups::DatedCopiesKept - 1)))));
    QVERIFY(after.contains(Backups::DatedName(kMorning)));
}

void TestBackups::listShowsEachBackup()
{
    QTemporaryDir dir;
    const QString folder = dir.path();
    const QString older = Backups::DatedName(kMorning.addDays(-2));
    const QString newer = Backups::DatedName(kMorning.addDays(-1));
    // Five different counts, so that two kinds mixed up in the entry would show.
    QVERIFY(!MakeDatabase(QDir(folder).filePath(QStringLiteral("turfwise.twd")), QStringLiteral("Now"), 4, 3, 2, 1, 5)
                 .isEmpty());
    QVERIFY(!MakeDatabase(QDir(folder).filePath(older), QStringLiteral("Then"), 2, 1).isEmpty());
    // 300 accounts make the file large enough for Damage.
    QVERIFY(!MakeDatabase(QDir(folder).filePath(newer), QStringLiteral("Broken"), 300).isEmpty());
    Damage(QDir(folder).filePath(newer));
    WriteAll(QDir(folder).filePath(QStringLiteral("notes.txt")), "not a backup");
    WriteAll(QDir(folder).filePath(QStringLiteral("other.twd")), "not a backup either");

    // notes.txt and other.twd are left out, while the damaged copy is listed, marked as not
    // restorable and with its problem.
    const QList<Backups::Entry> entries = Backups::List(folder);
    QCOMPARE(entries.size(), 3);
    // turfwise.twd was written just now, so it comes first; then the dated copies, newest first.
    QCOMPARE(QFileInfo(entries.at(0).file).fileName(), QStringLiteral("turfwise.twd"));
    QCOMPARE(QFileInfo(entries.at(1).file).fileName(), newer);
    QCOMPARE(QFileInfo(entries.at(2).file).fileName(), older);

    const Backups::Entry &current = entries.at(0);
    QVERIFY(!current.dated);
    QVERIFY2(current.restorable, qPrintable(current.problem));
    QCOMPARE(current.size, QFileInfo(current.file).size());
    QCOMPARE((QList<int>{current.accounts, current.invoices, current.payments, current.equipment, current.employees}),
             (QList<int>{4, 3, 2, 1, 5}));

    const Backups::Entry &damaged = entries.at(1);
    QVERIFY(damaged.dated);
    // The date comes from the name, so it is known even when the content is damaged.
    QCOMPARE(damaged.date, kMorning.addDays(-1));
    QVERIFY(!damaged.restorable);
    QVERIFY2(damaged.problem.contains(QStringLiteral("damaged")), qPrintable(damaged.problem));

    const Backups::Entry &good = entries.at(2);
    QCOMPARE(good.date, kMorning.addDays(-2));
    QVERIFY2(good.restorable, qPrintable(good.problem));
    QCOMPARE((QList<int>{good.accounts, good.invoices, good.payments, good.equipment, good.employees}),
             (QList<int>{2, 1, 0, 0, 0}));
}

// Each row names a way to spoil the backup, which restoreRefused turns into a file, and a part of
// the reason that Restore must give.
void TestBackups::restoreRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("damaged copy") << "damaged" << "is damaged: ";
    QTest::newRow("not a database") << "text" << "is not a Turfwise database";
    QTest::newRow("database of another program") << "foreign" << "is not a Turfwise database";
    // The semicolon after the number makes the match cover the whole version number and not just
    // its first digits.
    QTest::newRow("newer schema") << "newer"
                                  << QStringLiteral("was written by a newer Turfwise (schema version %1;")
                                         .arg(Database::SchemaVersion + 1);
    QTest::newRow("missing file") << "missing" << "does not exist";
    QTest::newRow("empty file") << "empty" << "is not a Turfwise database";
    QTest::newRow("no payment history") << "no payments" << "is damaged: The table twPayments is missing.";
    QTest::newRow("no void date column") << "no void date"
                                         << "is damaged: The table twPayments has no column VoidDate.";
    // These two files are intact as databases. SQLite stores text in a numeric column when it
    // cannot convert it, so only a look at the values finds the fault.
    QTest::newRow("text in an amount") << "text amount" << "is damaged: Account C-2: AcctBalance is not a number (lots).";
    QTest::newRow("text in a payment") << "text payment"
                                       << "is damaged: Payment 1: AmountReceived is not a number (five).";
}

void TestBackups::restoreRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    // The database gets a folder to itself, so that anything a refused restore put beside it would
    // show in the listing at the end.
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("lawn"))));
    const QString folder = dir.filePath(QStringLiteral("DataBackup"));
    QVERIFY(QDir().mkpath(folder));
    const QString database =
        MakeDatabase(dir.filePath(QStringLiteral("lawn/turfwise.twd")), QStringLiteral("Current"), 3);
    QVERIFY(!database.isEmpty());
    // Taken before the backup is listed or restored, to compare with afterwards.
    const QByteArray before = ReadAll(database);

    const QString backup = QDir(folder).filePath(Backups::DatedName(kMorning.addDays(-1)));
    // Exactly one thing is wrong in each case. For "missing" no branch applies, and the backup is
    // simply never written.
    if (kind == QLatin1String("damaged")) {
        QVERIFY(!MakeDatabase(backup, QStringLiteral("Old"), 300).isEmpty());
        Damage(backup);
    } else if (kind == QLatin1String("text")) {
        WriteAll(backup, QByteArray("LawnID,LawnName\nC-1,Front yard\n").repeated(200));
    } else if (kind == QLatin1String("foreign")) {
        // A sound SQLite file, created by opening it, but without Turfwise's tables.
        QVERIFY(Exec(backup, {QStringLiteral("CREATE TABLE recipes (name TEXT)")}));
    } else if (kind == QLatin1String("empty")) {
        // SQLite itself accepts a file of no bytes as an empty database, so opening it without an
        // error is not enough to pass.
        WriteAll(backup, QByteArray());
    } else if (kind == QLatin1String("no payments")) {
        QVERIFY(!MakeDatabase(backup, QStringLiteral("Old"), 3, 1, 2).isEmpty());
        QVERIFY(Exec(backup, {QStringLiteral("DROP TABLE twPayments")}));
    } else if (kind == QLatin1String("no void date")) {
        QVERIFY(!MakeDatabase(backup, QStringLiteral("Old"), 3, 1, 2).isEmpty());
        // The index goes first, because SQLite refuses to drop a column that an index uses.
        QVERIFY(Exec(backup, {QStringLiteral("DROP INDEX twPaymentsByAccount"),
                              QStringLiteral("ALTER TABLE twPayments DROP COLUMN VoidDate")}));
    } else if (kind == QLatin1String("text amount")) {
        QVERIFY(!MakeDatabase(backup, QStringLiteral("Old"), 3, 1, 2).isEmpty());
        QVERIFY(Exec(backup, {QStringLiteral("UPDATE tblMain SET AcctBalance = 'lots' WHERE LawnID = 'C-2'")}));
    } else if (kind == QLatin1String("text payment")) {
        QVERIFY(!MakeDatabase(backup, QStringLiteral("Old"), 3, 1, 2).isEmpty());
        QVERIFY(Exec(backup, {QStringLiteral("UPDATE twPayments SET AmountReceived = 'five' WHERE PaymentID = 1")}));
    } else if (kind == QLatin1String("newer")) {
        QVERIFY(!MakeDatabase(backup, QStringLiteral("Future"), 2).isEmpty());
        // The tables stay those of the current version; only the version number in the file is
        // raised, so that alone must cause the refusal.
        QVERIFY(Exec(backup, {QStringLiteral("PRAGMA user_version = %1").arg(Database::SchemaVersion + 1)}));
    }

    const QList<Backups::Entry> listed = Backups::List(folder);
    if (kind != QLatin1String("missing")) {
        // The list and Restore must agree: what Restore refuses below is already shown as not
        // restorable.
        QCOMPARE(listed.size(), 1);
        QVERIFY(!listed.first().restorable);
    }

    const Backups::Restored restored = Backups::Restore(backup, database, folder, kMorning);
    QVERIFY(!restored.done);
    QVERIFY2(restored.reason.contains(reason), qPrintable(restored.reason));
    // A refusal comes before anything is saved: no path is reported, and the folder has no copy
    // named for kMorning.
    QVERIFY(restored.savedAs.isEmpty());
    // The current database untouched, byte for byte, and nothing added beside it.
    QCOMPARE(ReadAll(database), before);
    QCOMPARE(QDir(dir.filePath(QStringLiteral("lawn"))).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("turfwise.twd")});
    QVERIFY(!QFile::exists(QDir(folder).filePath(Backups::DatedName(kMorning))));
}

void TestBackups::restoreReplacesDatabase()
{
    TestInstall install;
    ScriptedMessages messages;
    InstantClock clock;
    const QString database = modGlobal::DatabaseFile();
    const QString folder = Backup::BackupFolder();
    QVERIFY(QDir().mkpath(folder));
    const QString backup = QDir(folder).filePath(Backups::DatedName(kMorning.addDays(-1)));
    QVERIFY(!MakeDatabase(backup, QStringLiteral("Yesterday Lawns"), 3, 2, 1, 1, 1).isEmpty());
    // Lets go of the program's store first, so that it does not hold the database open while the
    // file is changed here and then replaced.
    modGlobal::ReleaseStore();
    QVERIFY(Exec(database, {QStringLiteral("INSERT INTO tblConfig (ConfigID, Business) VALUES ('TWF-1', 'Today Lawns')"),
                            QStringLiteral("INSERT INTO tblMain (LawnID, LawnName) VALUES ('C-9', 'Only today')")}));
    const QByteArray replaced = ReadAll(database);

    const Backups::Restored restored = Backups::Restore(backup, database, folder, kMorning);
    QVERIFY2(restored.done, qPrintable(restored.reason));

    // The replaced database kept, as it was, as a dated copy.
    QCOMPARE(restored.savedAs, QDir(folder).filePath(Backups::DatedName(kMorning)));
    // Only the database that was replaced holds Today Lawns and the single account C-9, so finding
    // them in the saved copy shows that it was taken before the swap.
    QCOMPARE(Business(restored.savedAs), QStringLiteral("Today Lawns"));
    QCOMPARE(Backups::Examine(restored.savedAs).accounts, 1);

    // The backup's data through the store.
    QCOMPARE(Business(database), QStringLiteral("Yesterday Lawns"));
    {
        // The block closes the store before the folders are listed, so that no file SQLite keeps
        // beside an open database is counted.
        std::unique_ptr<RecordStore> store = RecordStore::Open(database);
        QVERIFY(store);
        RecordSet customers = store->ListCustomers();
        QCOMPARE(customers.RowCount(), 3);
        QCOMPARE(store->ListInvoices().RowCount(), 2);
        QCOMPARE(store->ListEmployees().RowCount(), 1);
    }
    QVERIFY(ReadAll(database) != replaced);
    QCOMPARE(QFile::permissions(database)
                 & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
             QFileDevice::Permissions());
    // No temporary file left beside the database or the backups.
    QCOMPARE(QDir(QFileInfo(database).absolutePath()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QFileInfo(database).fileName()});
    // The backup that was restored and the copy of the database it replaced: a restore uses up
    // neither.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

void TestBackups::restoreOfDamagedCurrentKeepsItsBytes()
{
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("lawn"))));
    const QString folder = dir.filePath(QStringLiteral("DataBackup"));
    // Large enough for Damage. The backup folder is not made here, so Restore has to create it.
    const QString database = MakeDatabase(dir.filePath(QStringLiteral("lawn/turfwise.twd")), QStringLiteral("Hurt"), 300);
    QVERIFY(!database.isEmpty());
    Damage(database);
    const QByteArray damaged = ReadAll(database);
    // Neither dated nor in the backup folder: Restore takes the path it is given.
    const QString backup = MakeDatabase(dir.filePath(QStringLiteral("saved.twd")), QStringLiteral("Whole"), 2);
    QVERIFY(!backup.isEmpty());

    const Backups::Restored restored = Backups::Restore(backup, database, folder, kMorning);
    QVERIFY2(restored.done, qPrintable(restored.reason));
    // A damaged database may not open or copy as a database, so what counts is that its bytes are
    // kept exactly, for a later attempt to recover the data.
    QCOMPARE(ReadAll(restored.savedAs), damaged);
    QCOMPARE(Business(database), QStringLiteral("Whole"));
}

void TestBackups::restoreOfCopyMadeThisSecond()
{
    // The copy being put back bears the very name the current database would be saved
    // under: it must not be overwritten before it is read.
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("lawn"))));
    const QString folder = dir.filePath(QStringLiteral("DataBackup"));
    QVERIFY(QDir().mkpath(folder));
    const QString database = MakeDatabase(dir.filePath(QStringLiteral("lawn/turfwise.twd")), QStringLiteral("Later"), 1);
    // Named for kMorning, the same moment that is passed to Restore as now.
    const QString backup = MakeDatabase(QDir(folder).filePath(Backups::DatedName(kMorning)), QStringLiteral("Earlier"), 2);
    QVERIFY(!database.isEmpty() && !backup.isEmpty());

    const Backups::Restored restored = Backups::Restore(backup, database, folder, kMorning);
    QVERIFY2(restored.done, qPrintable(restored.reason));
    QCOMPARE(Business(database), QStringLiteral("Earlier"));
    // The backup still holds its own data, so the save of the current database did not land on it.
    QCOMPARE(Business(backup), QStringLiteral("Earlier"));
    // The name for 09:00:00 is taken, so the save moves on one second, to
    // turfwise-2026-06-15-090001.twd.
    QCOMPARE(restored.savedAs, QDir(folder).filePath(Backups::DatedName(kMorning.addSecs(1))));
    QCOMPARE(Business(restored.savedAs), QStringLiteral("Later"));
}

TURFWISE_TEST_MAIN(TestBackups)
#include "tst_backups.moc"
