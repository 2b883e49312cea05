/*
 * Checks a maintenance entry and stores it together with the next due date it sets on the
 * equipment. Problem words a refusal for the user before anything is written. RecordDone tests the
 * order of the dates and the cost again inside its transaction, updates tblEquip, then adds the
 * twMaintenance row that ListDone reads back.
 */
#include "store/MaintenanceBook.h"

#include "format/Format.h"
#include "store/Schema.h"
#include "store/StoreWork.h"

#include <cmath>

namespace MaintenanceBook {

QString Problem(const QDate &done, double cost, const QDate &next, const QDate &today)
{
    if (!done.isValid() || done > today)
        return QStringLiteral("The date the maintenance was done cannot be after today! ");
    // NaN compares false with everything, so cost < 0 alone would let it through; isfinite has to
    // be asked as well.
    if (!std::isfinite(cost) || cost < 0 || !Format::IsStorableAmount(cost))
        return QStringLiteral("The Cost must either be empty or a number, for example 45.00! ");
    if (!next.isValid() || next <= done)
        return QStringLiteral("The next maintenance date must be after the date it was done! ");
    return QString();
}

StoreResult RecordDone(RecordStore &store, const QString &equipId, const QDate &done, const QString &notes, double cost,
                const QDate &next)
{
    return store.WriteWith("RecordMaintenance", [&](RecordStore::Work &work) {
        if (!done.isValid() || !next.isValid() || next <= done)
            return work.Refuse(QStringLiteral("the next date is not after the date done"));
        if (!std::isfinite(cost) || cost < 0 || !Format::IsStorableAmount(cost))
            return work.Refuse(QStringLiteral("the cost is not an amount"));
        int rows = 0;
        if (!work.Exec(QStringLiteral("UPDATE tblEquip SET DateNextMaint = ? WHERE EquipID = ?"),
                       {Schema::DateValue(next), equipId}, &rows))
            return false;
        // The row count is the test that the equipment exists. It comes before the INSERT, so an
        // unknown EquipID is refused before a maintenance row is written for it.
        if (rows != 1)
            return work.Refuse(QStringLiteral("no equipment %1").arg(equipId));
        // A null note becomes an empty string, so the column gets a text whether or not a note was
        // given.
        return work.Exec(QStringLiteral("INSERT INTO twMaintenance (EquipID, DoneDate, Notes, Cost, NextDate) VALUES (?, ?, ?, ?, ?)"),
                         {equipId, Schema::DateValue(done), notes.isNull() ? QStringLiteral("") : notes,
                          Format::RoundToCents(cost), Schema::DateValue(next)});
    });
}

RecordSet ListDone(RecordStore &store, const QString &equipId)
{
    // MaintID settles the order of entries done on the same day, the higher number first.
    return store.Select("ListMaintenance",
                        QStringLiteral("SELECT MaintID, EquipID, DoneDate, Notes, Cost, NextDate FROM twMaintenance "
                                       "WHERE EquipID = ? ORDER BY DoneDate DESC, MaintID DESC"),
                        {equipId});
}

} // namespace MaintenanceBook
