/*
 * Asks the user at start-up whether to back up the database, makes the copy and tells how it went.
 * The copying, checking and cleaning are done by Backups; the code here picks the folders, turns
 * the outcomes into its own Result and words the messages. OfferBackup drives it all: it takes the
 * health found by an earlier check, copies the database to the backup file only if that health
 * allows it, and then makes a dated copy from that file. Every way through it ends in one Result,
 * which is also returned to the caller.
 */
#include "app/Backup.h"

#include <QDir>
#include <QFileInfo>

#include "app/ScreenPointer.h"
#include "app/conventions/Clock.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/modGlobal.h"
#include "store/Database.h"
#include "store/KillPoint.h"

namespace Backup {

namespace {

QString FolderForMessage()
{
    return QDir::toNativeSeparators(BackupFolder());
}

// Any .twd file counts, not just turfwise.twd. A folder that does not exist lists nothing, so the
// answer is false.
bool HoldsDatabaseCopy(const QString &folder)
{
    return !QDir(folder).entryList({QStringLiteral("*.twd")}, QDir::Files).isEmpty();
}

// Gives an empty text when there was no earlier copy, so the messages can add it without a test of
// their own.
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
    return Backups::QuickCheck(databaseFile);
}

Check CheckDatabase(const StoreLocation &where)
{
    return Backups::QuickCheck(where);
}

StoreLocation DatabaseLocation()
{
    return StoreLocation::ForInstallFolder(modGlobal::InstallFolder());
}

// Wraps the path in a location and goes on to the overload below, so files and servers are copied
// by the same code.
Result CopyDatabaseToBackup(const QString &databaseFile, const QString &backupFile, QString *problem)
{
    return CopyDatabaseToBackup(StoreLocation::OfFile(databaseFile), backupFile, problem);
}

// Translates the outcome of Backups into the Result used here. `problem` is only handed on, so
// what it holds afterwards is up to Backups.
Result CopyDatabaseToBackup(const StoreLocation &where, const QString &backupFile, QString *problem)
{
    Clock::ProcessEvents();
    Clock::ProcessEvents();
    const Backups::Copy copy = Backups::CopyDatabase(where, backupFile, problem);
    Clock::ProcessEvents();
    switch (copy) {
    case Backups::Copy::Copied: return Result::Copied;
    case Backups::Copy::InUse: return Result::InUse;
    case Backups::Copy::CopyDamaged: return Result::CopyDamaged;
    // Leaves the switch for the return below it, which therefore also covers any value not listed.
    case Backups::Copy::Failed: break;
    }
    return Result::Failed;
}

// The caller must have checked the database already, since the health is taken as given and not
// looked up again here. `parent` is the window the messages belong to.
Result OfferBackup(Health databaseHealth, QWidget *parent)
{
    // Start-up has found the database and checked it: a packaged program started offscreen
    // is ended here to show that it got this far (TURFWISE_KILL_AT=backup-question).
    KillPoint("backup-question");
    // Only the answer No declines. It returns before anything on the disk or the pointer has been
    // touched.
    if (ShowMessage(parent,
                    QStringLiteral("Do you want to make a backup copy of your current database before you begin?"),
                    MsgIcon::Question, MsgButtons::YesNo)
        == MsgAnswer::No)
        return Result::Declined;

    ScreenPointer::SetHourglass();
    const QString folder = BackupFolder();
    // What a copy cut short at an earlier start (or a restore) left behind goes first.
    Backups::RemoveLeftovers(folder);
    // Only a database kept in a file has a folder of its own to tidy; for a server there is just
    // the backup folder.
    if (!DatabaseLocation().IsServer())
        Backups::RemoveLeftovers(QFileInfo(DatabaseLocation().File()).absolutePath());
    // Looked up after the tidying, so that a file just removed is not counted, and before the
    // copying, so that the new copy is not taken for an earlier one.
    const bool hadCopy = HoldsDatabaseCopy(folder);

    // Stays Failed if the backup folder can't be made. A database in use or damaged is never
    // copied, so it can't replace an earlier backup with a bad one.
    Result result = Result::Failed;
    if (databaseHealth == Health::InUse)
        result = Result::InUse;
    else if (databaseHealth == Health::Damaged)
        result = Result::Damaged;
    else if (Database::MakeOwnerOnlyFolder(folder))
        result = CopyDatabaseToBackup(DatabaseLocation(), BackupFile());

    // The dated copy is taken from the checked turfwise.twd, so both hold the same state.
    QString datedProblem;
    // Tried only after the main copy has succeeded. If it fails, the main copy still stands, so
    // the result drops to CopiedUndated rather than Failed, and datedProblem supplies the reason
    // for the message.
    if (result == Result::Copied
        && Backups::MakeDatedCopy(BackupFile(), folder, Clock::Now(), nullptr, &datedProblem) != Backups::Copy::Copied)
        result = Result::CopiedUndated;

    modGlobal::Pause(0);
    // The pointer goes back to normal before the messages, which wait for the user.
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
    case Result::CopiedUndated:
        ShowMessage(parent,
                    QStringLiteral("A copy of your database has been placed in the ") + FolderForMessage()
                        + QStringLiteral(" folder, but the dated copy beside it could not be made (")
                        + datedProblem + QStringLiteral("). The earlier dated copies were kept. "),
                    MsgIcon::Exclamation);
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
    // Already returned above; listed so that the switch names every outcome used here.
    case Result::Declined:
        break;
    }
    return result;
}

} // namespace Backup
