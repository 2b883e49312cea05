#pragma once

#include "store/RecordStore.h"

#include <QString>
#include <QStringList>

// Records for the tests that run on both engines.
namespace ServerKit {

AccountFields Account(const QString &id, const QString &company);
InvoiceFields Invoice(const QString &id, const QString &lawnId);
EmployeeFields Employee(const QString &id, const QString &last);
EquipmentFields Equipment(const QString &id, const QString &brand);
ProfileAddFields Profile(const QString &business);

// Every read the store offers, as text (column names, value types and values), so that
// two stores can be compared whole.
QStringList Snapshot(RecordStore &store);

// Every row of every table a database holds, the store's own included, read through a
// plain connection, as text in key order. Amounts as numbers to the cent.
QStringList Rows(const StoreLocation &where, QString *error = nullptr);

} // namespace ServerKit
