#pragma once

#include <QDate>
#include <QDateTime>

#include <functional>

// The one clock of the program: Pause, the splash animation and "today" read it, so
// tests can use a clock that advances at once.
namespace Clock {
QDateTime Now();
QDate Today();

// Lets pending window events run once (the program's own processes Qt events).
void ProcessEvents();
// A short rest between two rounds of a wait, so that waiting does not keep a core busy.
// Only the real clock rests; a replaced clock moves on its own.
void Rest();

struct Source {
    std::function<QDateTime()> now;          // current date and time
    std::function<void()> processEvents;     // called while waiting
};
// Replaces the clock; an empty Source restores the real one.
void SetSource(Source source);
} // namespace Clock
