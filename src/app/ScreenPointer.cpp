/*
 * Turns Qt's stack of override cursors into an on/off switch: the flag lets one push through and
 * pops only that one.
 */
#include "app/ScreenPointer.h"

#include <QApplication>

namespace ScreenPointer {

namespace {
bool g_hourglass = false;
}

void SetHourglass()
{
    if (g_hourglass)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    g_hourglass = true;
}

void SetNormal()
{
    if (!g_hourglass)
        return;
    QApplication::restoreOverrideCursor();
    g_hourglass = false;
}

bool IsHourglass()
{
    return g_hourglass;
}

} // namespace ScreenPointer
