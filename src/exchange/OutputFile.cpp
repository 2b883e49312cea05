/*
 * Writes an output so that the target path holds either its earlier content or the complete new
 * one. Open checks the path through Refusal, resolves links to find the real target, and sets up a
 * Guarded device over a temporary file in the target's folder, or over standard output for "-".
 * The caller writes to Device(), and Commit then drains what is still held back, syncs it to disk
 * and renames the temporary file onto the target. A write error met on the way is kept in the
 * device and turned into Error() at Commit, so output counts as written only once Commit has
 * returned true.
 */
#include "exchange/OutputFile.h"

#include "exchange/Backups.h"
#include "store/Database.h"
#include "store/KillPoint.h"
#include "store/StoreLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace {

// Empty until SetInstallFolder is called, and while it is empty Refusal skips its checks against
// the installation's folders.
QString &installFolder()
{
    static QString folder;
    return folder;
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The path with every link resolved that exists: where a write would really land.
QString resolved(const QString &path)
{
    const QFileInfo info(path);
    // canonicalFilePath gives an empty text for a path that does not exist, so a new file is
    // resolved through its folder instead. If the folder is missing too, the plain absolute path
    // is returned and Refusal reports the folder.
    if (info.exists())
        return info.canonicalFilePath();
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : QDir(folder).filePath(info.fileName());
}

// Both paths must already be absolute and resolved, since this compares text only. The added slash
// keeps a sibling out: "/a/Bin2/x" is not inside "/a/Bin", while "/a/Bin/x" is.
bool inside(const QString &path, const QString &folder)
{
    return !folder.isEmpty() && (path == folder || path.startsWith(folder + QLatin1Char('/')));
}

// What the file begins with when it is an SQLite database: never a report's or an export's.
bool isDatabase(const QString &path)
{
    QFile file(path);
    // The literal has 15 characters, and the length of 16 takes in its closing zero byte, which is
    // part of SQLite's header. A shorter or unreadable file compares unequal and counts as no
    // database.
    return file.open(QIODevice::ReadOnly) && file.read(16) == QByteArray("SQLite format 3", 16);
}

bool noRoom(int number)
{
    return number == ENOSPC || number == EDQUOT || number == EFBIG;
}

// QTemporaryFile reports its failure as text only, so the text is compared with the system's own
// wording for the same three error numbers.
bool noRoom(const QString &error)
{
    for (const int number : {ENOSPC, EDQUOT, EFBIG})
        if (error == QString::fromLocal8Bit(std::strerror(number)))
            return true;
    return false;
}

// Writes to a descriptor and remembers the first failure with its reason: a QFile takes
// a write cut short by a full disk for a short write and says nothing, and the writers
// (QPdfWriter among them) do not look at what a write returns.
class Guarded : public QIODevice
{
public:
    // The descriptor is borrowed and is not closed here, so whoever owns it must keep it open for
    // as long as this device is written to or drained.
    explicit Guarded(int descriptor) : m_fd(descriptor) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    ~Guarded() override = default;

    // Writes what is held back; false when any write failed.
    bool Drain()
    {
        if (!m_failed && !m_pending.isEmpty())
            Put(m_pending.constData(), m_pending.size());
        // Cleared after a failure as well: the output is already lost, and later writes are turned
        // away before they add to it.
        m_pending.clear();
        return !m_failed;
    }
    int Failure() const { return m_errno; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override
    {
        if (m_failed)
            return -1;
        // Bytes are gathered and handed on once 65536 or more are waiting. A returned length
        // therefore means accepted, not written, and the tail reaches the descriptor only through
        // a last Drain.
        m_pending.append(data, length);
        if (m_pending.size() >= (1 << 16))
            Drain();
        return m_failed ? -1 : length;
    }

private:
    void Put(const char *data, qint64 length)
    {
        qint64 done = 0;
        // The system may take only part of a block. With 100 bytes of which 60 are taken, done
        // becomes 60 and the next turn offers the remaining 40. An interrupted call is repeated,
        // and a result of zero is recorded as EIO because errno is not set for it.
        while (done < length) {
            const ssize_t n = ::write(m_fd, data + done, size_t(length - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_errno = n < 0 ? errno : EIO;
                m_failed = true;
                setErrorString(QString::fromLocal8Bit(std::strerror(m_errno)));
                return;
            }
            done += n;
        }
    }

    int m_fd;
    QByteArray m_pending;
    bool m_failed = false;
    int m_errno = 0;
};

} // namespace

OutputFile::OutputFile(QString path) : m_path(std::move(path)) {}

OutputFile::~OutputFile() = default;

void OutputFile::SetInstallFolder(const QString &folder)
{
    // An empty folder is kept empty, because QDir would turn it into the current directory and the
    // checks would then guard that.
    installFolder() = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
}

QString OutputFile::InstallFolder()
{
    return installFolder();
}

// The checks look at the resolved target, so a link leading into a guarded folder is caught, while
// the messages show the path as it was given. Nothing is created or changed here.
QString OutputFile::Refusal(const QString &path)
{
    if (IsStandardOutput(path))
        return QString();
    if (path.isEmpty())
        return QStringLiteral("No file was named.");
    const QFileInfo info(path);
    const QString target = resolved(path);
    if (!installFolder().isEmpty()) {
        const QString home = resolved(installFolder());
        const QString database = resolved(StoreLocation::FileIn(installFolder()));
        // The dash covers the files SQLite keeps beside a database under its name, such as those
        // ending in -wal and -journal.
        if (target == database || target.startsWith(database + QLatin1Char('-')))
            return QStringLiteral("Refusing to write over the database: %1").arg(shown(path));
        // This local struct hides the device class of the same name inside this block only. It
        // pairs a folder with the words that describe it in the message.
        struct Guarded {
            const char *folder;
            const char *holds;
        };
        for (const Guarded &g : {Guarded{"lawn", "the database"}, Guarded{"DataBackup", "the backups"},
                                 Guarded{"Bin", "the program's own files"}}) {
            if (inside(target, QDir(home).filePath(QLatin1String(g.folder))))
                return QStringLiteral("Refusing to write into %1, which holds %2: %3")
                    .arg(shown(QDir(home).filePath(QLatin1String(g.folder))), QLatin1String(g.holds), shown(path));
        }
    }
    // exists() follows the link, so a link to nothing looks like a new file. Without this check
    // the rename in Commit would replace the link itself.
    if (info.isSymLink() && !info.exists())
        return QStringLiteral("Refusing to write through %1: it is a link to nothing.").arg(shown(path));
    if (info.exists() && !info.isFile())
        return QStringLiteral("Refusing to write over %1: it is not a regular file.").arg(shown(path));
    if (info.exists() && isDatabase(target))
        return QStringLiteral("Refusing to write over %1: it is a database.").arg(shown(path));
    const QString denied = Database::AccessProblem(target);
    if (!denied.isEmpty() && !info.exists())
        return denied;
    const QFileInfo folder(QFileInfo(target).absolutePath());
    if (!folder.isDir())
        return QStringLiteral("Cannot write %1: %2 %3.")
            .arg(shown(path), shown(folder.filePath()),
                 folder.exists() ? QStringLiteral("is not a folder") : QStringLiteral("does not exist"));
    return QString();
}

bool OutputFile::Open()
{
    // The path is checked again here, so a caller need not have asked Refusal first. This also
    // clears the error of an earlier attempt.
    m_error = Refusal(m_path);
    if (!m_error.isEmpty())
        return false;
    if (IsStandardOutput(m_path)) {
        // The device writes straight to the descriptor, past the buffer of stdout. Text printed
        // earlier has to leave that buffer first or it would come out after the data.
        std::fflush(stdout);
        m_standard = true;
        m_device = std::make_unique<Guarded>(STDOUT_FILENO);
        return true;
    }
    m_target = resolved(m_path);
    // Beside the target, so that the rename stays on one disk; QTemporaryFile makes it
    // owner-only whatever the umask.
    // What a killed export left in this folder goes first; one under way elsewhere holds
    // its lock and stays.
    Backups::RemoveLeftovers(QFileInfo(m_target).absolutePath());
    m_temporary = std::make_unique<QTemporaryFile>(
        QDir(QFileInfo(m_target).absolutePath()).filePath(QStringLiteral(".turfwise-XXXXXX.partial")));
    if (!m_temporary->open()) {
        const QString why = m_temporary->errorString();
        m_error = noRoom(why) ? QStringLiteral("The disk is full: %1 was not written").arg(shown(m_path))
                              : QStringLiteral("Cannot write %1: %2").arg(shown(m_path), why);
        return false;
    }
    // Locked as soon as it is open, so that another export clearing leftovers in the same folder
    // passes over it.
    m_lock.TakeOpen(int(m_temporary->handle()));
    m_device = std::make_unique<Guarded>(int(m_temporary->handle()));
    return true;
}

QIODevice *OutputFile::Device()
{
    return m_device.get();
}

bool OutputFile::Commit()
{
    // Device() hands out a plain QIODevice, but Open makes nothing other than a Guarded, which is
    // what allows this cast. It is null when Open was not called or failed.
    auto *device = static_cast<Guarded *>(m_device.get());
    if (!device) {
        m_error = QStringLiteral("%1 was not opened.").arg(shown(m_path));
        return false;
    }
    if (m_standard) {
        if (!device->Drain()) {
            m_error = QStringLiteral("Standard output cannot be written: %1").arg(device->errorString());
            return false;
        }
        return true;
    }
    // A write that failed on the way (the disk full mid-file) was remembered.
    bool written = device->Drain();
    int failure = device->Failure();
    // The data must be on disk before the rename. Otherwise a power cut could leave the target's
    // name on a file whose content never arrived.
    if (written && ::fsync(int(m_temporary->handle())) != 0) {
        failure = errno;
        written = false;
    }
    if (!written) {
        // The free space is asked as well, so a failure with another error number is still
        // reported as a full disk when no bytes are left.
        const QStorageInfo disk(QFileInfo(m_target).absolutePath());
        m_error = noRoom(failure) || (disk.isValid() && disk.bytesAvailable() == 0)
                      ? QStringLiteral("The disk is full: %1 was not written").arg(shown(m_path))
                      : QStringLiteral("Cannot write %1: %2")
                            .arg(shown(m_path), QString::fromLocal8Bit(std::strerror(failure)));
        return false;   // the temporary file goes with the object; the earlier file stays
    }
    m_temporary->close();
    KillPoint("output-written");
    std::error_code error;
    // A rename within one folder replaces the target in a single step, so a reader finds the old
    // file or the new one and no mixture.
    std::filesystem::rename(QFileInfo(m_temporary->fileName()).filesystemAbsoluteFilePath(),
                            QFileInfo(m_target).filesystemAbsoluteFilePath(), error);
    if (error) {
        m_error = QStringLiteral("Cannot write %1: %2").arg(shown(m_path), QString::fromStdString(error.message()));
        return false;
    }
    // Automatic removal stays on until the rename has succeeded, so that every earlier return
    // leaves the temporary file to be deleted with this object.
    m_temporary->setAutoRemove(false);
    return true;
}

QString OutputFile::Shown() const
{
    return IsStandardOutput(m_path) ? QStringLiteral("standard output") : shown(QFileInfo(m_path).absoluteFilePath());
}
