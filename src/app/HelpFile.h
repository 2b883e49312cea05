#pragma once

#include <QString>

// The program's help file, noted at start-up and opened by the Help menu.
namespace HelpFile {
void Set(const QString &file);
QString Get();          // the noted file, or Help/turfwise help.html under the installation folder
// Opens the help file with the desktop's handler; the outcome is not examined.
void Open();
} // namespace HelpFile
