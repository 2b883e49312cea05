#include "exchange/Backups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <unistd.h>
#include <utility>

#include "store/Database.h"
#include "store/FileLock.h"
#include "store/KillPoint.h"
#include "store/Schema.h"
#include "store/StoreConnection.h"
#include "store/StoreCopy.h"

namespace Backups {

namespace {

// SQLite's numbers: a file another connection keeps locked, and a damaged file.
constexpr int SqliteBusy = 5;
constexpr int SqliteLocked = 6;
constexpr int SqliteCorrupt = 11;
constexpr int SqliteCantOpen = 14;

const QString kCurrentName = QStringLiteral("turfwise.twd");
const QString kDatedFormat = QStringLiteral("'turfwise-'yyyy-MM-dd-HHmmss'.twd'");

int EngineNumber(const QSqlError &error)
{
    bool ok = false;
    const int number = error.nativeErrorCode().toInt(&ok);
    return ok ? number : 0;
}

QString EngineText(const QSqlError &error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.text().trimmed() : text;
}

// Busy and locked, extended codes included, mean another connection holds the file.
bool IsInUse(int number)
{
    const int primary = number & 0xff;
    return primary == SqliteBusy || primary == SqliteLocked;
}

// A connection of its own, removed again when the work is done.
template<typename Work>
auto WithConnection(const QString &file, StoreConnection::Access access, Work work)
{
    StoreConnection connection(StoreLocation::OfFile(file), access);
    return work(connection.Db());
}

bool RenameOver(const QString &from, const QString &to, QString *problem)
{
    // Replaces the target in one step: there is never a moment without one.
    std::error_code error;
    std::filesystem::rename(QFileInfo(from).filesystemAbsoluteFilePath(), QFileInfo(to).filesystemAbsoluteFilePath(),
                            error);
    if (error && problem)
        *problem = QString::fromStdString(error.message());
    return !error;
}

const QString kLeftoverPattern = QStringLiteral(".turfwise-*.partial");

QString TemporaryPattern(const QString &targetFile)
{
    return QDir(QFileInfo(targetFile).absolutePath()).filePath(QStringLiteral(".turfwise-XXXXXX.partial"));
}

// Opens a temporary file for a copy and locks it, so that a later run tells a copy under
// way from the leftover of one that was killed.
bool OpenTemporary(QTemporaryFile &file, FileLock &lock, QString *problem)
{
    if (!file.open()) {
        *problem = file.errorString();
        return false;
    }
    lock.TakeOpen(int(file.handle()));
    return true;
}

// The check a copy passes before it takes a name: what Examine finds, told by the name
// of the file copied rather than the temporary one.
bool CopyHolds(const QString &copy, const QString &source, QString *problem)
{
    const Entry entry = Examine(copy, QFileInfo(source).fileName());
    if (!entry.restorable)
        *problem = entry.problem;
    return entry.restorable;
}

// The file's bytes as they are, for a database SQLite cannot read whole: kept so that a
// restore never loses what was there, even damaged.
bool CopyBytes(const QString &file, const QString &targetFile, QString *problem)
{
    QTemporaryFile copy(TemporaryPattern(targetFile));
    FileLock lock;
    QFile source(file);
    if (!OpenTemporary(copy, lock, problem) || !source.open(QIODevice::ReadOnly)) {
        *problem = copy.isOpen() ? source.errorString() : copy.errorString();
        return false;
    }
    while (!source.atEnd()) {
        const QByteArray block = source.read(1 << 20);
        if (block.isEmpty() && source.error() != QFileDevice::NoError) {
            *problem = source.errorString();
            return false;
        }
        if (copy.write(block) != block.size()) {
            *problem = copy.errorString();
            return false;
        }
    }
    if (!copy.flush() || ::fsync(int(copy.handle())) != 0) {
        *problem = copy.errorString();
        return false;
    }
    copy.close();
    Database::MakeOwnerOnly(copy.fileName());
    if (!RenameOver(copy.fileName(), targetFile, problem))
        return false;
    copy.setAutoRemove(false);
    return true;
}

// The dated name for the moment, moved on by a second while a copy of that name exists:
// a copy made within the same second is never overwritten, least of all the one being
// restored.
QString FreeDatedFile(const QString &backupFolder, QDateTime when)
{
    QString file = QDir(backupFolder).filePath(DatedName(when));
    while (QFileInfo::exists(file)) {
        when = when.addSecs(1);
        file = QDir(backupFolder).filePath(DatedName(when));
    }
    return file;
}

int Count(QSqlDatabase &db, const char *table)
{
    QSqlQuery query(db);
    // The table name is the program's own constant.
    if (!query.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(table))) || !query.next())
        return 0;
    return query.value(0).toInt();
}

} // namespace

Check QuickCheck(const QString &databaseFile)
{
    if (!QFileInfo(databaseFile).isFile())
        return {Health::Damaged, SqliteCantOpen, QStringLiteral("no database file")};
    return WithConnection(databaseFile, StoreConnection::Access::Read, [](QSqlDatabase &db) {
        if (!db.isOpen()) {
            const int number = EngineNumber(db.lastError());
            return Check{IsInUse(number) ? Health::InUse : Health::Damaged, number ? number : SqliteCantOpen,
                         EngineText(db.lastError())};
        }
        QSqlQuery query(db);
        if (!query.exec(QStringLiteral("PRAGMA quick_check"))) {
            const int number = EngineNumber(query.lastError());
            return Check{IsInUse(number) ? Health::InUse : Health::Damaged, number ? number : SqliteCorrupt,
                         EngineText(query.lastError())};
        }
        // A sound file answers with the single row "ok".
        QStringList rows;
        while (query.next())
            rows << query.value(0).toString();
        if (rows == QStringList{QStringLiteral("ok")})
            return Check{Health::Sound, 0, QString()};
        return Check{Health::Damaged, SqliteCorrupt, rows.join(QLatin1Char('\n'))};
    });
}

Check QuickCheck(const StoreLocation &where)
{
    if (!where.IsServer())
        return QuickCheck(where.File());
    bool empty = false;
    QString why;
    // Reading every table of the store tells a database that answers and holds them.
    if (!StoreCopy::IsEmpty(where, &empty, &why))
        return Check{Health::Damaged, Schema::NotTurfwiseDatabase, why};
    return Check{Health::Sound, 0, QString()};
}

Copy CopyDatabase(const StoreLocation &where, const QString &targetFile, QString *problem)
{
    if (!where.IsServer())
        return CopyDatabase(where.File(), targetFile, problem);
    QString found;
    auto give = [&](Copy result) {
        if (problem)
            *problem = found;
        return result;
    };
    // A free temporary name beside the target: the copy makes the file itself.
    QString temporary;
    {
        QTemporaryFile name(TemporaryPattern(targetFile));
        if (!name.open()) {
            found = name.errorString();
            return give(Copy::Failed);
        }
        temporary = name.fileName();
    }
    if (!StoreCopy::Copy(where, StoreLocation::OfFile(temporary), &found)) {
        QFile::remove(temporary);
        return give(Copy::Failed);
    }
    if (!CopyHolds(temporary, where.Describe(), &found)) {
        QFile::remove(temporary);
        return give(Copy::CopyDamaged);
    }
    Database::MakeOwnerOnly(temporary);
    if (!RenameOver(temporary, targetFile, &found)) {
        QFile::remove(temporary);
        return give(Copy::Failed);
    }
    return give(Copy::Copied);
}

Copy CopyDatabase(const QString &databaseFile, const QString &targetFile, QString *problem)
{
    QString found;
    auto give = [&](Copy result) {
        if (problem)
            *problem = found;
        return result;
    };
    if (!QFileInfo(databaseFile).isFile()) {
        found = QStringLiteral("no database file");
        return give(Copy::Failed);
    }

    // The temporary file is made owner-only and empty; SQLite writes the copy into it.
    QTemporaryFile copy(TemporaryPattern(targetFile));
    FileLock lock;
    if (!OpenTemporary(copy, lock, &found))
        return give(Copy::Failed);
    copy.close();

    // VACUUM INTO reads the database inside one read transaction: a writer of another
    // copy waits for it (or it for the writer), so the copy is one committed state.
    // VACUUM INTO writes the copy, so the connection is one that may write.
    const int number = WithConnection(databaseFile, StoreConnection::Access::Write, [&](QSqlDatabase &db) {
        if (!db.isOpen()) {
            found = EngineText(db.lastError());
            return EngineNumber(db.lastError());
        }
        QSqlQuery query(db);
        if (!query.prepare(QStringLiteral("VACUUM INTO ?"))) {
            found = EngineText(query.lastError());
            return EngineNumber(query.lastError());
        }
        query.addBindValue(copy.fileName());
        if (!query.exec()) {
            found = EngineText(query.lastError());
            return qMax(1, EngineNumber(query.lastError()));
        }
        return 0;
    });
    if (number != 0)
        return give(IsInUse(number) ? Copy::InUse : Copy::Failed);
    KillPoint("copy-written");

    // A copy of an empty or foreign file is as sound to SQLite as any: it must also hold
    // what the program needs, or it would replace a good copy with nothing.
    if (!CopyHolds(copy.fileName(), databaseFile, &found))
        return give(Copy::CopyDamaged);
    Database::MakeOwnerOnly(copy.fileName());
    if (!RenameOver(copy.fileName(), targetFile, &found))
        return give(Copy::Failed);
    copy.setAutoRemove(false);
    return give(Copy::Copied);
}

QString DatedName(const QDateTime &when)
{
    return when.toString(kDatedFormat);
}

QDateTime DateOfName(const QString &fileName)
{
    return QDateTime::fromString(fileName, kDatedFormat);
}

Copy MakeDatedCopy(const QString &databaseFile, const QString &backupFolder, const QDateTime &when, QString *made,
                   QString *problem)
{
    if (!Database::MakeOwnerOnlyFolder(backupFolder)) {
        if (problem)
            *problem = QStringLiteral("the folder %1 could not be made").arg(QDir::toNativeSeparators(backupFolder));
        return Copy::Failed;
    }
    const QString target = FreeDatedFile(backupFolder, when);
    const Copy result = CopyDatabase(databaseFile, target, problem);
    if (result != Copy::Copied)
        return result;
    if (made)
        *made = target;
    PruneDatedCopies(backupFolder);
    return result;
}

void PruneDatedCopies(const QString &backupFolder, int keep)
{
    QStringList dated;
    const QStringList names = QDir(backupFolder).entryList({QStringLiteral("turfwise-*.twd")}, QDir::Files);
    for (const QString &name : names)
        if (DateOfName(name).isValid())
            dated << name;
    // The name holds the moment with fixed widths, so the name's order is the time's.
    std::sort(dated.begin(), dated.end());
    for (qsizetype i = 0; i + keep < dated.size(); ++i)
        QFile::remove(QDir(backupFolder).filePath(dated.at(i)));
}

Entry Examine(const QString &file)
{
    return Examine(file, QFileInfo(file).fileName());
}

Entry Examine(const QString &file, const QString &shownName)
{
    const QFileInfo info(file);
    Entry entry;
    entry.file = info.absoluteFilePath();
    entry.date = DateOfName(info.fileName());
    entry.dated = entry.date.isValid();
    if (!entry.dated)
        entry.date = info.lastModified();
    entry.size = info.size();
    if (!info.isFile()) {
        entry.problem = QStringLiteral("The file %1 does not exist.").arg(QDir::toNativeSeparators(file));
        return entry;
    }

    const QString notTurfwise = QStringLiteral("%1 is not a Turfwise database").arg(shownName);
    const QString damaged = QStringLiteral("%1 is damaged: ").arg(shownName);
    // A file SQLite finds malformed is damaged; any other file it cannot read is not ours.
    auto unreadable = [&](const QSqlError &error) {
        const bool corrupt = (EngineNumber(error) & 0xff) == SqliteCorrupt;
        return (corrupt ? damaged : notTurfwise + QStringLiteral(": ")) + EngineText(error) + QLatin1Char('.');
    };
    WithConnection(file, StoreConnection::Access::Read, [&](QSqlDatabase &db) {
        if (!db.isOpen()) {
            entry.problem = unreadable(db.lastError());
            return 0;
        }
        QSqlQuery query(db);
        // Reading the version is the first read of the file: a file that is not SQLite's
        // fails here.
        if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
            entry.problem = unreadable(query.lastError());
            return 0;
        }
        const int version = query.value(0).toInt();
        query.finish();

        if (!query.exec(QStringLiteral("PRAGMA integrity_check"))) {
            entry.problem = damaged + EngineText(query.lastError()) + QLatin1Char('.');
            return 0;
        }
        QStringList rows;
        while (query.next())
            rows << query.value(0).toString();
        query.finish();
        if (rows != QStringList{QStringLiteral("ok")}) {
            entry.problem = damaged + QStringLiteral("it failed its integrity check (%1).")
                                         .arg(rows.join(QStringLiteral("; ")));
            return 0;
        }

        if (version > Database::SchemaVersion) {
            entry.problem = QStringLiteral("%1 was written by a newer Turfwise (schema version %2; this Turfwise "
                                           "reads up to version %3).")
                                .arg(shownName)
                                .arg(version)
                                .arg(Database::SchemaVersion);
            return 0;
        }
        const Schema::Outcome tables = Schema::CheckTables(db);
        if (!tables.ok) {
            const QStringList missing = Schema::MissingParts(db, 0);
            entry.problem = notTurfwise + QStringLiteral(": ") + (missing.isEmpty() ? tables.description : missing.first());
            return 0;
        }
        // What its version needs beyond the five tables, and amounts that read as amounts:
        // without them every payment, or every balance, would fail once it is restored.
        QStringList problems = Schema::MissingParts(db, version) + Schema::WrongKinds(db, version, 3);
        if (!problems.isEmpty()) {
            if (problems.size() > 3)
                problems = problems.mid(0, 3) << QStringLiteral("and %1 more.").arg(problems.size() - 3);
            entry.problem = damaged + problems.join(QLatin1Char(' '));
            return 0;
        }
        entry.accounts = Count(db, "tblMain");
        entry.invoices = Count(db, "tblInvoice");
        entry.payments = Count(db, "twPayments");
        entry.equipment = Count(db, "tblEquip");
        entry.employees = Count(db, "tblEmployees");
        entry.restorable = true;
        return 0;
    });
    return entry;
}

QList<Entry> List(const QString &backupFolder)
{
    QList<Entry> entries;
    const QDir folder(backupFolder);
    const QStringList names = folder.entryList({QStringLiteral("turfwise*.twd")}, QDir::Files);
    for (const QString &name : names)
        if (name == kCurrentName || DateOfName(name).isValid())
            entries << Examine(folder.filePath(name));
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry &a, const Entry &b) { return a.date > b.date; });
    return entries;
}

int RemoveLeftovers(const QString &folder)
{
    int removed = 0;
    const QDir dir(folder);
    const QStringList names = dir.entryList({kLeftoverPattern}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QString file = dir.filePath(name);
        if (!FileLock::IsLockedElsewhere(file) && QFile::remove(file))
            ++removed;
    }
    return removed;
}

QString InUseByAnotherCopy()
{
    return QStringLiteral("The database is in use by another running copy of Turfwise. Close that copy, then "
                          "restore again. Nothing was restored.");
}

QString DamagedHelp(const QString &backupFolder, const QString &helpFile)
{
    const QString folder = QDir::toNativeSeparators(backupFolder);
    const QString help = QStringLiteral("\"Restoring a damaged database\" in the help file, ")
                         + QDir::toNativeSeparators(helpFile) + QLatin1Char('.');
    return QFileInfo(QDir(backupFolder).filePath(kCurrentName)).isFile()
               ? QStringLiteral("A backup copy is in the ") + folder + QStringLiteral(" folder: to put it back, follow ")
                     + help
               : QStringLiteral("No backup copy was found in the ") + folder + QStringLiteral(" folder; see ") + help;
}

Restored Restore(const QString &backupFile, const QString &databaseFile, const QString &backupFolder,
                 const QDateTime &now)
{
    Restored result;
    const Entry entry = Examine(backupFile);
    if (!entry.restorable) {
        result.reason = entry.problem;
        return result;
    }
    RemoveLeftovers(QFileInfo(databaseFile).absolutePath());
    RemoveLeftovers(backupFolder);

    // Another running copy of the program holds the database (shared) for as long as it
    // has it open: replaced under it, the file would leave that copy unable to save.
    FileLock alone;
    if (QFileInfo::exists(databaseFile)) {
        if (alone.Take(databaseFile, FileLock::Kind::Exclusive, false) == FileLock::Result::Busy) {
            result.reason = InUseByAnotherCopy();
            result.inUse = true;
            return result;
        }
        // A write cut short is undone first; a journal left after that is a write under way.
        bool undone = false;
        Database::UndoInterruptedWrite(databaseFile, &undone);
    }

    // The database being replaced is kept first, as a dated copy; when SQLite cannot read
    // it whole, its bytes are kept as they are.
    if (QFileInfo::exists(databaseFile)) {
        if (!Database::MakeOwnerOnlyFolder(backupFolder)) {
            result.reason = QStringLiteral("The folder %1 could not be made, so the current database could not be "
                                           "saved first. Nothing was restored.")
                                .arg(QDir::toNativeSeparators(backupFolder));
            return result;
        }
        const QString saved = FreeDatedFile(backupFolder, now);
        QString problem;
        const Copy copy = CopyDatabase(databaseFile, saved, &problem);
        if (copy == Copy::InUse) {
            result.reason = QStringLiteral("The database is in use, perhaps by another copy of Turfwise that is "
                                           "saving. Nothing was restored.");
            return result;
        }
        if (copy != Copy::Copied && !CopyBytes(databaseFile, saved, &problem)) {
            result.reason = QStringLiteral("The current database could not be saved first (%1). Nothing was "
                                           "restored.")
                                .arg(problem);
            return result;
        }
        result.savedAs = saved;
    }

    // A journal beside the database means a write is under way or was cut short; SQLite
    // would play it back into the restored file.
    if (QFileInfo::exists(databaseFile + QStringLiteral("-journal"))) {
        result.reason = QStringLiteral("The database is in use, perhaps by another copy of Turfwise that is saving. "
                                       "Nothing was restored.");
        return result;
    }

    QString problem;
    if (CopyDatabase(backupFile, databaseFile, &problem) != Copy::Copied) {
        result.reason = QStringLiteral("The backup could not be copied into place (%1). The current database was "
                                       "kept.")
                            .arg(problem);
        return result;
    }
    PruneDatedCopies(backupFolder);
    result.done = true;
    return result;
}

} // namespace Backups
