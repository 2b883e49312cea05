#pragma once

#include "store/RecordSet.h"
#include "store/RecordStore.h"

#include <QString>

#include <optional>

// The number of a new record: asks the shared store for the highest number in use
// (through SharedRecordSet, released again), and gives that number plus 1, or 1 when
// the table has none. nullopt when the store gave no readable answer; each add window
// decides what it does then.
std::optional<qint64> NextIdentifierNumber(RecordSet (RecordStore::*lastNumber)(), const QString &field);
