#pragma once

#include <QString>

// The program's name and version as every caption and message box shows them.
namespace AppIdentity {
QString AppTitle();                         // "Turfwise"
QString VersionText();                      // project(VERSION), e.g. "4.0.2"
// "Turfwise  -  4.0.2  " followed by the window's task, e.g. "Update Business".
QString TaskCaption(const QString &task);
} // namespace AppIdentity
