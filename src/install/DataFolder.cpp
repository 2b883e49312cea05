/*
 * Picks folders by probing the file system and one environment variable; it writes nothing and
 * keeps no state. Answers can therefore change between calls: unless the variable is set, a
 * database that appears in the program's folder makes Locate prefer that folder.
 */
#include "install/DataFolder.h"

#include <QDir>
#include <QFileInfo>

#include "InstallSettings.h"
#include "store/StoreLocation.h"

namespace DataFolder {

bool InUse(const QString &folder)
{
    return QFileInfo::exists(StoreLocation::FileIn(folder)) || QFileInfo::exists(StoreLocation::ServerSettingsIn(folder));
}

QString Locate(const QString &programFolder)
{
    const QString home = qEnvironmentVariable("TURFWISE_HOME");
    // A variable set to nothing counts as unset; the absolute path of an empty QDir would be the
    // current directory.
    if (!home.isEmpty())
        return QDir::cleanPath(QDir(home).absolutePath());
    if (!programFolder.isEmpty() && InUse(programFolder))
        return QDir::cleanPath(QDir(programFolder).absolutePath());
    return QDir::cleanPath(QDir::home().filePath(QStringLiteral("Turfwise")));
}

QString Assets(const QString &programFolder)
{
    const QDir here(programFolder);
    if (QFileInfo(here.filePath(QStringLiteral("assets"))).isDir())
        return here.filePath(QStringLiteral("assets"));
    if (QFileInfo(here.filePath(QStringLiteral("Help"))).isDir() && QFileInfo(here.filePath(QStringLiteral("images"))).isDir())
        return here.path();
    // Relative to the program, so an unpacked package finds its own share/ wherever it lies.
    return QDir::cleanPath(here.filePath(QString::fromUtf8(InstallSettings::AssetsFromProgram)));
}

} // namespace DataFolder
