#pragma once

#include <QString>

// Where the owner's data lives and where the program's own assets are, apart from each
// other: the program may sit in /usr/bin, in a build tree, or (from before) inside the
// data folder itself. The program and turfwise-cli both ask here.
namespace DataFolder {

// $TURFWISE_HOME; else the program's own folder when it is an installation folder from
// before (it holds lawn/), so a copy started from there keeps its database; else
// ~/Turfwise.
QString Locate(const QString &programFolder);

// The assets a data folder is laid out from (Help/, text/, images/): assets/ beside the
// program in a build tree, the program's own folder in an installation folder from
// before, else share/turfwise of the prefix the program was installed under.
QString Assets(const QString &programFolder);

// True when the folder holds a database or names a server: a data folder in use.
bool InUse(const QString &folder);

} // namespace DataFolder
