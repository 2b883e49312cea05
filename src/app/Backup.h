#pragma once

#include <QString>

class QWidget;

// The backup copy of the database offered at start-up: DataBackup/turfwise.twd under the
// installation folder, one copy at a time.
namespace Backup {

enum class Result {
    Declined,        // the owner answered No: nothing made
    Copied,          // a fresh copy replaced the earlier one
    Damaged,         // the database failed its check: nothing copied, the earlier copy kept
    Failed           // the folder could not be made or the copy failed: the earlier copy kept
};

QString BackupFolder();              // DataBackup under the installation folder
QString BackupFile();                // DataBackup/turfwise.twd

// SQLite's quick check on a read-only connection of its own; false when the file cannot
// be opened or the check reports any problem.
bool PassesQuickCheck(const QString &databaseFile, QString *problem = nullptr);

// Copies the database over the backup through a temporary file in the backup folder,
// renamed over the earlier copy only when the copy is whole. The copy is owner-only.
bool CopyDatabaseToBackup(const QString &databaseFile, const QString &backupFile);

// Asks whether to make a backup, makes it and tells the owner how it went.
Result OfferBackup(QWidget *parent = nullptr);

} // namespace Backup
