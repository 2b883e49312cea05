#include "store/Database.h"

#include "store/Schema.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <QSqlQuery>

#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace Database {

namespace {

QString uniqueConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("turfwise-database-%1").arg(counter.fetchAndAddRelaxed(1));
}

// Opens a private connection to an existing file, runs work on it and removes the
// connection again, whatever work did.
Schema::Outcome withConnection(const QString &file, const std::function<Schema::Outcome(QSqlDatabase &)> &work)
{
    const QString name = uniqueConnectionName();
    Schema::Outcome result;
    {
        QSqlDatabase db = Schema::Connect(file, name);
        result = db.isOpen() ? work(db) : Schema::FromError(db.lastError());
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return result;
}

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

QString describe(const Schema::Outcome &o)
{
    return QStringLiteral("%1 (error %2)").arg(o.description).arg(o.number);
}

} // namespace

bool Create(const QString &file, QString *error)
{
    const QFileInfo info(file);
    if (info.exists() || info.isSymLink())
        return fail(error, QStringLiteral("The database %1 already exists; it was left as it is.").arg(file));
    // A folder made here holds nothing but the database and its journal: owner-only.
    if (!info.absoluteDir().exists() && !MakeOwnerOnlyFolder(info.absolutePath()))
        return fail(error, QStringLiteral("The folder %1 cannot be created.").arg(info.absolutePath()));

    // Built under a temporary name and renamed when complete, so that no half-made
    // database ever stands under the real name. QTemporaryFile makes it owner-only.
    QTemporaryFile temp(QDir(info.absolutePath()).filePath(QStringLiteral(".turfwise-XXXXXX.twd")));
    if (!temp.open())
        return fail(error, QStringLiteral("A new file cannot be created in %1: %2").arg(info.absolutePath(), temp.errorString()));
    temp.close();

    const Schema::Outcome made = withConnection(temp.fileName(), [](QSqlDatabase &db) { return Schema::CreateAll(db); });
    if (!made.ok)
        return fail(error, QStringLiteral("The database %1 cannot be created: %2").arg(file, describe(made)));

    MakeOwnerOnly(temp.fileName());
    // rename() refuses an existing target, so a file that appeared meanwhile is kept.
    if (!QFile::rename(temp.fileName(), file))
        return fail(error, QStringLiteral("The database %1 cannot be created: %2").arg(file, QFile(temp.fileName()).errorString()));
    temp.setAutoRemove(false);
    MakeOwnerOnly(file);
    return true;
}

bool Migrate(const QString &file, QString *error)
{
    if (!QFileInfo::exists(file))
        return fail(error, QStringLiteral("The database %1 was not found.").arg(file));
    const Schema::Outcome r = withConnection(file, [](QSqlDatabase &db) { return Schema::Upgrade(db, true); });
    if (!r.ok)
        return fail(error, QStringLiteral("The database %1 cannot be brought up to date: %2").arg(file, describe(r)));
    return true;
}

void MakeOwnerOnly(const QString &file)
{
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

bool MakeOwnerOnlyFolder(const QString &folder)
{
    constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const QFileInfo info(folder);
    if (!info.exists()) {
        const QDir parent = info.absoluteDir();
        if (!QDir().mkpath(parent.absolutePath()))
            return false;
        // Made with the owner's rights alone, so it is never open to others, not even
        // until the rights below are set; the umask can only take rights away.
#if QT_VERSION >= QT_VERSION_CHECK(6, 3, 0)
        const bool made = parent.mkdir(info.fileName(), ownerOnly);
#else
        const bool made = parent.mkdir(info.fileName());
#endif
        if (!made && !QFileInfo(folder).isDir())
            return false;
    } else if (!info.isDir()) {
        return false;
    }
    return QFile::setPermissions(folder, ownerOnly);
}

void KeepToOwner(const QString &file)
{
    const QFileInfo info(file);
    if (!info.isFile())
        return;
    MakeOwnerOnlyFolder(info.absolutePath());
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                                | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if (info.permissions() & others)
        MakeOwnerOnly(file);
}

namespace {

// SQLite's lock bytes: a writer holds the byte after PENDING_BYTE (RESERVED) for the
// length of its transaction.
constexpr off_t kReservedByte = 0x40000001;

// A journal is hot when it holds a header and no writer is at work: SQLite's own test.
bool IsHotJournal(const QString &file)
{
    const QString journal = file + QStringLiteral("-journal");
    QFile header(journal);
    if (!header.open(QIODevice::ReadOnly))
        return false;
    const QByteArray start = header.read(8);
    if (start.size() < 8 || start == QByteArray(8, '\0'))
        return false;
    header.close();
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = kReservedByte;
    probe.l_len = 1;
    const bool free = ::fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type == F_UNLCK;
    ::close(fd);
    return free;
}

} // namespace

bool UndoInterruptedWrite(const QString &file, bool *undone, QString *error)
{
    *undone = false;
    if (!IsHotJournal(file))
        return true;
    // The first read of a connection that may write plays the journal back.
    const Schema::Outcome r = withConnection(file, [](QSqlDatabase &db) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master")))
            return Schema::FromError(q.lastError());
        return Schema::Outcome{};
    });
    if (!r.ok)
        return fail(error, r.description);
    *undone = !QFileInfo(file + QStringLiteral("-journal")).exists() || !IsHotJournal(file);
    return true;
}

QString AccessProblem(const QString &file)
{
    const QFileInfo info(file);
    QStringList parts = QDir::cleanPath(info.absolutePath()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path;
    for (const QString &part : parts) {
        path += QLatin1Char('/') + part;
        const QByteArray native = QFile::encodeName(path);
        // A name that is not there, or not a folder, is told by whoever opens it.
        if (::access(native.constData(), F_OK) == 0 && !QFileInfo(path).isDir())
            return QString();
        if (::access(native.constData(), X_OK) != 0 && errno == EACCES)
            return QStringLiteral("permission denied: %1").arg(QDir::toNativeSeparators(path));
        if (!QFileInfo(path).isDir())
            return QString();
    }
    const QByteArray native = QFile::encodeName(info.absoluteFilePath());
    if (::access(native.constData(), F_OK) == 0 && ::access(native.constData(), R_OK | W_OK) != 0 && errno == EACCES)
        return QStringLiteral("permission denied: %1").arg(QDir::toNativeSeparators(info.absoluteFilePath()));
    return QString();
}

} // namespace Database
