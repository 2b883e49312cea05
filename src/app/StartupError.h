#pragma once

#include <QString>

// Writes the log entry and shows the start-up error box. The start-up ends after it.
void StartupErrorHandler(int number, const QString &description);
