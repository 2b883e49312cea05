#pragma once

#include <QString>

// The program's name and version as every caption and message box shows them.
namespace AppIdentity {
inline constexpr int MajorVersion = 4;
inline constexpr int MinorVersion = 0;

QString AppTitle();                         // "Turfwise"
QString VersionText();                      // "4.0.2"
// "Turfwise  -  4.0.2  " followed by the window's task, e.g. "Update Business".
QString TaskCaption(const QString &task);
} // namespace AppIdentity
