#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A look over a database file without changing it: the engine's integrity check, then
// the store's own consistency.
namespace Exchange {

// The problems found, one sentence each (none: the file is sound): what the integrity
// check reports, tables that are not the store's, invoices whose account is gone,
// the store's own tables or columns its version needs and lacks, amounts that are not
// numbers. nullopt with *error when the file cannot be opened. A write cut short is
// undone first (*undone tells whether there was one).
std::optional<QStringList> CheckStore(const QString &databaseFile, QString *error = nullptr, bool *undone = nullptr);

// Whether a table holds a record with the key. False with *error left empty when it does
// not, with *error set when the file cannot be read. Table and key are the program's own.
bool RecordExists(const QString &databaseFile, const QString &table, const QString &key, const QString &value,
                  QString *error = nullptr);

// The business name of the profile (tblConfig), or an empty text.
QString BusinessName(const QString &databaseFile);

} // namespace Exchange
