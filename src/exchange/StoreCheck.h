#pragma once

#include "store/StoreLocation.h"

#include <QString>
#include <QStringList>

#include <optional>

// A look over a database without changing it: the engine's integrity check (the file),
// then the store's own consistency, all of it in one snapshot.
namespace Exchange {

// The problems found, one sentence each (none: the database is sound): what the file's
// integrity check reports, tables that are not the store's, invoices whose account is
// gone, the store's own tables or columns its version needs and lacks, amounts that are
// not numbers or not whole cents. nullopt with *error when it cannot be opened. In a
// file, a write cut short is undone first (*undone tells whether there was one).
std::optional<QStringList> CheckStore(const StoreLocation &where, QString *error = nullptr, bool *undone = nullptr);
std::optional<QStringList> CheckStore(const QString &databaseFile, QString *error = nullptr, bool *undone = nullptr);

// Whether a table holds a record with the key. False with *error left empty when it does
// not, with *error set when the store cannot be read. Table and key are the program's own.
bool RecordExists(const StoreLocation &where, const QString &table, const QString &key, const QString &value,
                  QString *error = nullptr);
bool RecordExists(const QString &databaseFile, const QString &table, const QString &key, const QString &value,
                  QString *error = nullptr);

// The business name of the profile (tblConfig), or an empty text.
QString BusinessName(const StoreLocation &where);
QString BusinessName(const QString &databaseFile);

} // namespace Exchange
