#include "install/Installer.h"

#include "store/Database.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

Installer::Installer(QString programFile, QString assetsDir)
    : m_program(std::move(programFile)), m_assets(std::move(assetsDir))
{
}

QString Installer::DatabasePath(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("lawn/turfwise.twd"));
}

bool Installer::fail(const QString &error)
{
    m_error = error;
    return false;
}

bool Installer::makeFolder(const QString &path)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isDir())
        return fail(QStringLiteral("%1 exists and is not a folder.").arg(QDir::toNativeSeparators(path)));
    if (info.isDir()) {
        // A folder from before keeps what others may read, but none but the owner may
        // change the program or its files, whatever the umask was when it was made.
        constexpr QFileDevice::Permissions othersWrite = QFileDevice::WriteGroup | QFileDevice::WriteOther;
        if ((info.permissions() & othersWrite) && !QFile::setPermissions(path, info.permissions() & ~othersWrite))
            return fail(QStringLiteral("The folder %1 cannot be made private.").arg(QDir::toNativeSeparators(path)));
        return true;
    }
    // Made owner-only from the start, whatever the umask.
    if (!Database::MakeOwnerOnlyFolder(path))
        return fail(QStringLiteral("The folder %1 cannot be created.").arg(QDir::toNativeSeparators(path)));
    m_log << QStringLiteral("Created folder %1").arg(QDir::toNativeSeparators(path));
    return true;
}

// Writes a new copy beside the target and renames it over the target when complete, so a
// copy of the program that is running keeps its old file untouched and a failed copy
// leaves the old file in place.
bool Installer::copyFile(const QString &from, const QString &to, bool executable)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("%1 cannot be read: %2").arg(QDir::toNativeSeparators(from), source.errorString()));
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("%1 cannot be written: %2").arg(QDir::toNativeSeparators(to), target.errorString()));
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            return fail(QStringLiteral("%1 cannot be read: %2").arg(QDir::toNativeSeparators(from), source.errorString()));
        if (target.write(chunk) != chunk.size())
            return fail(QStringLiteral("%1 cannot be written: %2").arg(QDir::toNativeSeparators(to), target.errorString()));
    }
    if (!target.commit())
        return fail(QStringLiteral("%1 cannot be written: %2").arg(QDir::toNativeSeparators(to), target.errorString()));
    // Owner-only: no other user of the computer may replace the program or read the
    // owner's folder.
    QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (executable)
        mode |= QFileDevice::ExeOwner;
    if (!QFile::setPermissions(to, mode))
        return fail(QStringLiteral("The permissions of %1 cannot be set.").arg(QDir::toNativeSeparators(to)));
    return true;
}

// Everything under the assets folder (images/, Help/, text/, ...) keeps its place
// relative to the installation folder.
bool Installer::copyAssets(const QString &folder)
{
    const QDir assets(m_assets);
    if (!assets.exists())
        return fail(QStringLiteral("The assets folder %1 was not found.").arg(QDir::toNativeSeparators(m_assets)));
    int copied = 0;
    QDirIterator it(m_assets, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString relative = assets.relativeFilePath(from);
        const QString to = QDir(folder).filePath(relative);
        if (!makeFolder(QFileInfo(to).absolutePath()) || !copyFile(from, to, false))
            return false;
        ++copied;
    }
    m_log << QStringLiteral("Copied %1 asset file(s) from %2").arg(copied).arg(QDir::toNativeSeparators(m_assets));
    return true;
}

bool Installer::prepareDatabase(const QString &folder)
{
    const QString file = DatabasePath(folder);
    // The database's folder also holds its journal: owner-only whatever the umask.
    if (!Database::MakeOwnerOnlyFolder(QFileInfo(file).absolutePath()))
        return fail(QStringLiteral("The folder %1 cannot be made private.").arg(QDir::toNativeSeparators(QFileInfo(file).absolutePath())));
    QString error;
    if (QFileInfo::exists(file)) {
        if (!Database::Migrate(file, &error))
            return fail(error);
        Database::MakeOwnerOnly(file);
        m_log << QStringLiteral("Kept the existing database %1 and its data").arg(QDir::toNativeSeparators(file));
        return true;
    }
    if (!Database::Create(file, &error))
        return fail(error);
    m_log << QStringLiteral("Created the empty database %1").arg(QDir::toNativeSeparators(file));
    return true;
}

bool Installer::installProgram(const QString &folder)
{
    const QString program = QDir(folder).filePath(QStringLiteral("turfwise"));
    if (!copyFile(m_program, program, true))
        return false;
    m_log << QStringLiteral("Installed the program %1").arg(QDir::toNativeSeparators(program));
    // The command line goes beside the program when the build made it.
    const QFileInfo programInfo(m_program);
    const QString cliName = QStringLiteral("turfwise-cli") + (programInfo.suffix().isEmpty() ? QString()
                                                              : QLatin1Char('.') + programInfo.suffix());
    const QString cliSource = programInfo.dir().filePath(cliName);
    if (QFileInfo(cliSource).isFile()) {
        const QString cli = QDir(folder).filePath(cliName);
        if (!copyFile(cliSource, cli, true))
            return false;
        m_log << QStringLiteral("Installed the command line %1").arg(QDir::toNativeSeparators(cli));
    }
    return true;
}

bool Installer::Install(const QString &folderArgument)
{
    m_log.clear();
    m_error.clear();
    const QString folder = QDir::cleanPath(QDir(folderArgument).absolutePath());
    if (!makeFolder(folder))
        return false;
    // DataBackup/ is left to start-up: it makes the folder when the owner asks for a backup.
    for (const char *sub : {"Bin", "lawn", "Help", "text", "images"})
        if (!makeFolder(QDir(folder).filePath(QLatin1String(sub))))
            return false;
    if (!m_program.isEmpty() && !installProgram(folder))
        return false;
    return copyAssets(folder) && prepareDatabase(folder);
}

bool Installer::InstallNew(const QString &folderArgument)
{
    const QString folder = QDir::cleanPath(QDir(folderArgument).absolutePath());
    const QFileInfo info(folder);
    if (info.exists())
        return fail(QStringLiteral("%1 exists already.").arg(QDir::toNativeSeparators(folder)));
    if (!QDir().mkpath(info.absolutePath()))
        return fail(QStringLiteral("The folder %1 cannot be created.").arg(QDir::toNativeSeparators(info.absolutePath())));
    QTemporaryDir staging(QDir(info.absolutePath()).filePath(QLatin1Char('.') + info.fileName() + QStringLiteral("-new-XXXXXX")));
    if (!staging.isValid())
        return fail(QStringLiteral("The folder %1 cannot be created: %2")
                        .arg(QDir::toNativeSeparators(info.absolutePath()), staging.errorString()));
    if (!Install(staging.path()))
        return false;
    if (!QDir().rename(staging.path(), folder))
        return fail(QStringLiteral("The folder %1 cannot be created.").arg(QDir::toNativeSeparators(folder)));
    staging.setAutoRemove(false);
    m_log.replaceInStrings(QDir::toNativeSeparators(staging.path()), QDir::toNativeSeparators(folder));
    return true;
}
