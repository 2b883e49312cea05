#pragma once

#include <QString>

#include "exchange/Backups.h"

class QWidget;

// The database check made at every start and the backup copy offered then:
// DataBackup/turfwise.twd under the installation folder, and beside it a dated copy
// (turfwise-YYYY-MM-DD-HHMMSS.twd) of which the newest twenty are kept.
namespace Backup {

using Health = Backups::Health;
using Check = Backups::Check;

enum class Result {
    Declined,        // the owner answered No: nothing made
    Copied,          // a fresh, checked copy replaced the earlier one, and a dated copy was kept
    CopiedUndated,   // turfwise.twd was replaced, but the dated copy could not be made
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
// The same for where the store is (a server database: its tables read).
Check CheckDatabase(const StoreLocation &where);
// Where the installation keeps its store: its file, or the server it names.
StoreLocation DatabaseLocation();

// Copies the database through SQLite itself, so the copy is one consistent state even
// while another copy of the program saves, into a temporary file beside the backup;
// checks that copy and only then renames it over the earlier backup. Whatever else
// happens, the temporary file is removed and the earlier backup stays as it was. The
// copy is owner-only. Gives Copied, InUse, CopyDamaged or Failed, with the engine's
// words in *problem.
Result CopyDatabaseToBackup(const QString &databaseFile, const QString &backupFile, QString *problem = nullptr);
// The same for where the store is: a server database is copied into a new file.
Result CopyDatabaseToBackup(const StoreLocation &where, const QString &backupFile, QString *problem = nullptr);

// Asks whether to make a backup and, for a database whose start-up check found it sound,
// makes it and tells the owner how it went. A database in use or damaged is not copied.
// After turfwise.twd, a dated copy is made from it, stamped with Clock::Now(); only once
// that copy is checked are the dated copies beyond the newest twenty removed.
Result OfferBackup(Health databaseHealth, QWidget *parent = nullptr);

} // namespace Backup
