#pragma once

#include <QString>

// Writes the log entry and shows the start-up error box. The start-up ends after it.
// A detail (what the engine reported) goes into the log entry after the description and
// behind the box's details button, for support.
void StartupErrorHandler(int number, const QString &description, const QString &detail = QString());
