#pragma once

#include <QString>

// The database file itself: its schema, creation and version.
namespace Database {

inline constexpr int SchemaVersion = 10;

// Creates a new database file with the five tables (and the store's own bookkeeping),
// readable and writable by its owner only. Refuses to touch an existing file.
bool Create(const QString &file, QString *error = nullptr);

// Brings an existing file's schema up to SchemaVersion; false with *error if it cannot.
bool Migrate(const QString &file, QString *error = nullptr);

// Restricts a file to its owner (read and write).
void MakeOwnerOnly(const QString &file);

// Makes a folder that only its owner can open, whatever the umask, or restricts an
// existing one so. False when it cannot be made or restricted.
bool MakeOwnerOnlyFolder(const QString &folder);

// Keeps an existing database to its owner: its folder, which also holds the journal,
// owner-only, and the file itself owner-only when others could read or write it.
void KeepToOwner(const QString &file);

// A write cut short (the program killed, the power gone) leaves a journal beside the
// file, which SQLite plays back at the next connection that may write. A look that only
// reads cannot do that and would call a sound file unreadable, so it comes here first.
// *undone tells whether such a journal was played back; false with *error when the file
// cannot be opened for it.
bool UndoInterruptedWrite(const QString &file, bool *undone, QString *error = nullptr);

// "permission denied: PATH" for the first folder on the way to the file, or the file
// itself, that this user cannot open; empty when nothing stands in the way.
QString AccessProblem(const QString &file);

} // namespace Database
