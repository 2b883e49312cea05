/*
 * Works out the next free number from the store's highest one, reading it through the shared
 * record set and releasing that before returning.
 */
#include "app/conventions/NextIdentifier.h"

#include "app/conventions/modGlobal.h"

std::optional<qint64> NextIdentifierNumber(RecordSet (RecordStore::*lastNumber)(), const QString &field)
{
    RecordStore *store = modGlobal::Store();
    if (!store)
        return std::nullopt;
    modGlobal::SharedRecordSet = (store->*lastNumber)();
    const RecordSet &last = *modGlobal::SharedRecordSet;
    std::optional<qint64> next;
    // Read where the cursor stands; without a row the highest number is unknown.
    if (last.IsOpen() && !last.IsEOF()) {
        const QVariant highest = last.Field(field);
        bool readable = false;
        const qint64 value = highest.toLongLong(&readable);
        // Null is tested apart because toLongLong reports it as unreadable. Null or 0 gives 1, 41
        // gives 42, and unreadable text leaves nullopt.
        if (highest.isNull() || (readable && value == 0))
            next = 1;
        else if (readable)
            next = value + 1;
    }
    modGlobal::ReleaseRecordSet();
    return next;
}
