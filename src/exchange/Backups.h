#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include "store/StoreLocation.h"

// Backup copies of the database in a folder of their own (DataBackup): the copy itself,
// made through SQLite and checked before it takes a name; the dated copies beside
// turfwise.twd; the list of what each copy holds; and putting a copy back. No widgets and
// no installation folder: the caller names the files, and the time, so the program and
// the command line share every rule here.
namespace Backups {

// Dated copies kept in the backup folder; older ones go once a newer one is checked.
inline constexpr int DatedCopiesKept = 20;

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

enum class Copy {
    Copied,          // a checked copy now stands under the target name
    InUse,           // the database is in use: nothing copied
    CopyDamaged,     // the copy failed its check: it was removed
    Failed           // the copy could not be made or renamed into place
};

// SQLite's quick check on a connection of its own, which waits for another copy's write
// as the store does.
Check QuickCheck(const QString &databaseFile);
// The same for where the store is: a server database is checked by reading its tables
// (the server keeps its own files sound); Damaged with the server's reason when it
// cannot be read.
Check QuickCheck(const StoreLocation &where);

// Copies the database through SQLite itself (one consistent state even while another
// copy of the program saves) into a temporary file beside the target, checks it, makes it
// owner-only and only then renames it over the target. On any failure the temporary file
// is removed and the target stays as it was; *problem holds the engine's words.
Copy CopyDatabase(const QString &databaseFile, const QString &targetFile, QString *problem = nullptr);
// The same for where the store is: a server database is copied into a new database file
// (the copy turfwise-cli migrate --to-file makes), checked and renamed over the target.
Copy CopyDatabase(const StoreLocation &where, const QString &targetFile, QString *problem = nullptr);

// "turfwise-2026-06-15-090000.twd" for that moment.
QString DatedName(const QDateTime &when);
// The moment in a dated copy's name; invalid for any other name.
QDateTime DateOfName(const QString &fileName);

// Copies the database to a dated copy in the folder (made owner-only when missing; a
// second later when a copy of that moment exists) and,
// once that copy is checked, removes the oldest dated copies beyond DatedCopiesKept.
// *made gets the new copy's path.
Copy MakeDatedCopy(const QString &databaseFile, const QString &backupFolder, const QDateTime &when,
                   QString *made = nullptr, QString *problem = nullptr);

// Removes the oldest dated copies beyond `keep`; the newest stay.
void PruneDatedCopies(const QString &backupFolder, int keep = DatedCopiesKept);

// One backup copy as the owner sees it before choosing.
struct Entry {
    QString file;            // full path
    QDateTime date;          // from the name for a dated copy, else when the file was written
    bool dated = false;      // a dated copy (turfwise-....twd) rather than turfwise.twd
    qint64 size = 0;         // bytes
    bool restorable = false; // sound, a Turfwise database, of a version this program reads
    QString problem;         // why it cannot be restored, when it cannot
    int accounts = 0;
    int invoices = 0;
    int payments = 0;
    int equipment = 0;
    int employees = 0;
};

// Examines one file: the integrity check, the tables and columns its schema version
// needs, amounts that read as amounts, and the counts.
Entry Examine(const QString &file);
// The same, naming the file in the problem as shownName.
Entry Examine(const QString &file, const QString &shownName);

// Removes what killed copies left in the folder (their temporary files); a copy under
// way in another running program keeps its own. The number removed.
int RemoveLeftovers(const QString &folder);

// Why a restore is refused while another running copy of the program has the database open.
QString InUseByAnotherCopy();

// The start-up's help for a damaged database: where the backup copy is and the help
// file's steps to put it back.
QString DamagedHelp(const QString &backupFolder, const QString &helpFile);

// Every backup in the folder, dated copies and turfwise.twd, newest first.
QList<Entry> List(const QString &backupFolder);

struct Restored {
    bool done = false;
    QString reason;          // why it was refused or failed, when not done
    QString savedAs;         // the dated copy the replaced database was saved as
    bool inUse = false;      // refused: another running copy has the database open
};

// Puts a backup back as the database: refused, with the reason, for a file that is not a
// Turfwise database, was written by a newer schema or fails its integrity check, and
// while another running copy of the program has the database open.
// Otherwise the current database is first saved as a dated copy in backupFolder (stamped
// `now`, or the next free second), then the backup is copied through SQLite into a
// temporary file beside the database, checked, and renamed over it. On any failure the
// current database stays as it was.
Restored Restore(const QString &backupFile, const QString &databaseFile, const QString &backupFolder,
                 const QDateTime &now);

} // namespace Backups
