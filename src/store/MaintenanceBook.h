#pragma once

#include "store/RecordSet.h"
#include "store/RecordStore.h"

#include <QDate>
#include <QString>

// The maintenance done on each piece of equipment (twMaintenance): the day, a note, what
// it cost, and the next date it set on the equipment.
namespace MaintenanceBook {

// Why the entry cannot be stored; empty when it can.
QString Problem(const QDate &done, double cost, const QDate &next, const QDate &today);

// Stores the maintenance done and moves the equipment's DateNextMaint to next, in one
// transaction; refused for equipment that is not there (the result says why).
StoreResult RecordDone(RecordStore &store, const QString &equipId, const QDate &done, const QString &notes, double cost,
                const QDate &next);

// One piece of equipment's maintenance done, the latest first (MaintID, EquipID,
// DoneDate, Notes, Cost, NextDate).
RecordSet ListDone(RecordStore &store, const QString &equipId);

} // namespace MaintenanceBook
