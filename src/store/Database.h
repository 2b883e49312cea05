#pragma once

#include <QString>

// The database file itself: its schema, creation and version.
namespace Database {

inline constexpr int SchemaVersion = 1;

// Creates a new database file with the five tables (and the store's own bookkeeping),
// readable and writable by its owner only. Refuses to touch an existing file.
bool Create(const QString &file, QString *error = nullptr);

// Brings an existing file's schema up to SchemaVersion; false with *error if it cannot.
bool Migrate(const QString &file, QString *error = nullptr);

// Restricts a file to its owner (read and write).
void MakeOwnerOnly(const QString &file);

} // namespace Database
