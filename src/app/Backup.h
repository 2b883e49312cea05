#pragma once

#include <QString>

class QWidget;

// The database check made at every start and the backup copy offered then:
// DataBackup/turfwise.twd under the installation folder, one copy at a time.
namespace Backup {

enum class Health {
    Sound,           // SQLite's quick check answered "ok"
    InUse,           // another connection kept the file locked: it could not be checked
    Damaged          // the check found a problem, or the file could not be read
};

struct Check {
    Health health = Health::Damaged;
    int number = 0;      // the engine's error number when not sound
    QString problem;     // what the check or the engine reported
};

enum class Result {
    Declined,        // the owner answered No: nothing made
    Copied,          // a fresh, checked copy replaced the earlier one
    InUse,           // the database is in use: nothing copied, the earlier copy kept
    Damaged,         // the database failed its check: nothing copied, the earlier copy kept
    CopyDamaged,     // the copy failed its check: it was removed, the earlier copy kept
    Failed           // the folder could not be made or the copy failed: the earlier copy kept
};

QString BackupFolder();              // DataBackup under the installation folder
QString BackupFile();                // DataBackup/turfwise.twd

// SQLite's quick check on a connection of its own, which waits for another copy's write
// as the store does.
Check CheckDatabase(const QString &databaseFile);

// Copies the database through SQLite itself, so the copy is one consistent state even
// while another copy of the program saves, into a temporary file beside the backup;
// checks that copy and only then renames it over the earlier backup. Whatever else
// happens, the temporary file is removed and the earlier backup stays as it was. The
// copy is owner-only. Gives Copied, InUse, CopyDamaged or Failed, with the engine's
// words in *problem.
Result CopyDatabaseToBackup(const QString &databaseFile, const QString &backupFile, QString *problem = nullptr);

// Asks whether to make a backup and, for a database whose start-up check found it sound,
// makes it and tells the owner how it went. A database in use or damaged is not copied.
Result OfferBackup(Health databaseHealth, QWidget *parent = nullptr);

} // namespace Backup
