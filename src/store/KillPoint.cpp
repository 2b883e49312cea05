/*
 * With TURFWISE_KILL_AT set, counts the calls for each name and raises SIGKILL when name and count
 * both match: for copy:3, two calls with "copy" return and the third ends the process.
 */
#include "store/KillPoint.h"

#include <QByteArray>
#include <QHash>

#include <csignal>
#include <cstdlib>

void KillPoint(const char *moment)
{
    static const QByteArray wanted = qgetenv("TURFWISE_KILL_AT");
    if (wanted.isEmpty())
        return;
    static QHash<QByteArray, int> passed;
    const QByteArray name(moment);
    const int count = ++passed[name];
    const qsizetype colon = wanted.indexOf(':');
    const QByteArray wantedName = colon < 0 ? wanted : wanted.left(colon);
    const int wantedCount = colon < 0 ? 1 : wanted.mid(colon + 1).toInt();
    // SIGKILL cannot be caught, so no destructor or exit handler tidies up first.
    if (wantedName == name && count == wantedCount)
        std::raise(SIGKILL);
}
