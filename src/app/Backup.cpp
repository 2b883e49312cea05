#include "app/Backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QUuid>

#include <filesystem>
#include <system_error>
#include <utility>

#include "app/ScreenPointer.h"
#include "app/conventions/Clock.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/modGlobal.h"
#include "store/Database.h"
#include "store/Schema.h"

namespace Backup {

namespace {

// SQLite's numbers: a file another connection keeps locked, and a damaged file.
constexpr int SqliteBusy = 5;
constexpr int SqliteLocked = 6;
constexpr int SqliteCorrupt = 11;
constexpr int SqliteCantOpen = 14;

QString FolderForMessage()
{
    return QDir::toNativeSeparators(BackupFolder());
}

bool HoldsDatabaseCopy(const QString &folder)
{
    return !QDir(folder).entryList({QStringLiteral("*.twd")}, QDir::Files).isEmpty();
}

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

// A connection of its own under a unique name, removed again when the work is done.
template<typename Work>
auto WithConnection(const QString &file, Work work)
{
    const QString name = QStringLiteral("turfwise-backup-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    decltype(work(std::declval<QSqlDatabase &>())) result;
    {
        QSqlDatabase db = Schema::Connect(file, name);
        result = work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

bool RenameOver(const QString &from, const QString &to, QString *problem)
{
    // Replaces the earlier backup in one step: there is never a moment without one.
    std::error_code error;
    std::filesystem::rename(QFileInfo(from).filesystemAbsoluteFilePath(), QFileInfo(to).filesystemAbsoluteFilePath(),
                            error);
    if (error && problem)
        *problem = QString::fromStdString(error.message());
    return !error;
}

QString EarlierCopyKept(bool hadCopy)
{
    return hadCopy ? QStringLiteral("The earlier backup copy in the ") + FolderForMessage()
                         + QStringLiteral(" folder was kept. ")
                   : QString();
}

} // namespace

QString BackupFolder()
{
    return modGlobal::InstallPath(QStringLiteral("DataBackup"));
}

QString BackupFile()
{
    return modGlobal::InstallPath(QStringLiteral("DataBackup/turfwise.twd"));
}

Check CheckDatabase(const QString &databaseFile)
{
    if (!QFileInfo(databaseFile).isFile())
        return {Health::Damaged, SqliteCantOpen, QStringLiteral("no database file")};
    return WithConnection(databaseFile, [](QSqlDatabase &db) {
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

Result CopyDatabaseToBackup(const QString &databaseFile, const QString &backupFile, QString *problem)
{
    QString found;
    auto give = [&](Result result) {
        if (problem)
            *problem = found;
        return result;
    };
    Clock::ProcessEvents();
    Clock::ProcessEvents();
    if (!QFileInfo(databaseFile).isFile()) {
        found = QStringLiteral("no database file");
        return give(Result::Failed);
    }

    // The temporary file is made owner-only and empty; SQLite writes the copy into it.
    QTemporaryFile copy(QDir(QFileInfo(backupFile).absolutePath()).filePath(QStringLiteral(".turfwise-XXXXXX.partial")));
    if (!copy.open()) {
        found = copy.errorString();
        return give(Result::Failed);
    }
    copy.close();

    // VACUUM INTO reads the database inside one read transaction: a writer of another
    // copy waits for it (or it for the writer), so the copy is one committed state.
    const int number = WithConnection(databaseFile, [&](QSqlDatabase &db) {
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
        return give(IsInUse(number) ? Result::InUse : Result::Failed);

    const Check check = CheckDatabase(copy.fileName());
    if (check.health != Health::Sound) {
        found = check.problem;
        return give(Result::CopyDamaged);
    }
    Database::MakeOwnerOnly(copy.fileName());
    if (!RenameOver(copy.fileName(), backupFile, &found))
        return give(Result::Failed);
    copy.setAutoRemove(false);
    Clock::ProcessEvents();
    return give(Result::Copied);
}

Result OfferBackup(Health databaseHealth, QWidget *parent)
{
    if (ShowMessage(parent,
                    QStringLiteral("Do you want to make a backup copy of your current database before you begin?"),
                    MsgIcon::Question, MsgButtons::YesNo)
        == MsgAnswer::No)
        return Result::Declined;

    ScreenPointer::SetHourglass();
    const QString folder = BackupFolder();
    const bool hadCopy = HoldsDatabaseCopy(folder);

    Result result = Result::Failed;
    if (databaseHealth == Health::InUse)
        result = Result::InUse;
    else if (databaseHealth == Health::Damaged)
        result = Result::Damaged;
    else if (Database::MakeOwnerOnlyFolder(folder))
        result = CopyDatabaseToBackup(modGlobal::DatabaseFile(), BackupFile());

    modGlobal::Pause(0);
    ScreenPointer::SetNormal();

    switch (result) {
    case Result::Copied:
        ShowMessage(parent,
                    QStringLiteral("A copy of your database has been placed in the ") + FolderForMessage()
                        + QStringLiteral(" folder \n\n")
                        + QStringLiteral("Refer to the help file for instructions on restoring this ")
                        + QStringLiteral("database in case your current database is lost or damaged. "),
                    MsgIcon::Information);
        break;
    case Result::InUse:
        ShowMessage(parent,
                    QStringLiteral("Your database is in use, perhaps by another copy of Turfwise that is saving, ")
                        + QStringLiteral("so it could not be checked and copied. No backup copy was made.\n\n")
                        + EarlierCopyKept(hadCopy)
                        + QStringLiteral("To make a backup, close the other copy of Turfwise and start Turfwise again. "),
                    MsgIcon::Exclamation);
        break;
    case Result::Damaged:
        ShowMessage(parent,
                    QStringLiteral("Your database appears to be damaged, so it was not copied. ")
                        + QStringLiteral("No backup copy was made.\n\n") + EarlierCopyKept(hadCopy)
                        + QStringLiteral("Refer to the help file for instructions on restoring the backup copy. "),
                    MsgIcon::Critical);
        break;
    case Result::CopyDamaged:
        ShowMessage(parent,
                    QStringLiteral("No backup copy was made: the new copy of your database did not pass its check, ")
                        + QStringLiteral("so it was removed.\n\n") + EarlierCopyKept(hadCopy)
                        + QStringLiteral("Start Turfwise again to make a backup. "),
                    MsgIcon::Critical);
        break;
    case Result::Failed:
        ShowMessage(parent,
                    QStringLiteral("No backup copy was made: the ") + FolderForMessage()
                        + QStringLiteral(" folder could not be made or the database could not be copied. ")
                        + (hadCopy ? QStringLiteral("\n\nThe earlier backup copy was kept. ") : QString()),
                    MsgIcon::Critical);
        break;
    case Result::Declined:
        break;
    }
    return result;
}

} // namespace Backup
