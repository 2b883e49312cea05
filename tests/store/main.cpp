/*
 * Runs the TestStore tests under a QCoreApplication, without a GUI.
 */
#include "tst_Store.h"

#include <QTest>

QTEST_GUILESS_MAIN(TestStore)
