#pragma once

#include <QTest>

#include "store/StoreResult.h"

// A store operation that must be done, failing the test with the store's own reason.
#define QVERIFY_STORED(operation)                                                                                      \
    do {                                                                                                               \
        const StoreResult stored_ = (operation);                                                                       \
        QVERIFY2(stored_, qPrintable(stored_.Message()));                                                              \
    } while (false)
