/*
 * Routes time queries and event processing through one replaceable Source, a function-local static
 * that starts as the real clock on first use.
 */
#include "app/conventions/Clock.h"

#include <QCoreApplication>
#include <QThread>

namespace Clock {

namespace {

Source RealSource()
{
    Source source;
    source.now = [] { return QDateTime::currentDateTime(); };
    source.processEvents = [] { QCoreApplication::processEvents(QEventLoop::AllEvents); };
    return source;
}

bool &RealTime()
{
    static bool real = true;
    return real;
}

Source &Current()
{
    static Source source = RealSource();
    return source;
}

} // namespace

QDateTime Now()
{
    return Current().now();
}

QDate Today()
{
    return Now().date();
}

void ProcessEvents()
{
    Current().processEvents();
}

void Rest()
{
    if (RealTime())
        QThread::msleep(10);
}

void SetSource(Source source)
{
    // Decided before the gaps are filled, since afterwards now is set in either case. A source
    // with only processEvents still counts as real time, so Rest sleeps.
    RealTime() = !source.now;
    const Source real = RealSource();
    if (!source.now)
        source.now = real.now;
    if (!source.processEvents)
        source.processEvents = real.processEvents;
    Current() = std::move(source);
}

} // namespace Clock
