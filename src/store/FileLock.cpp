/*
 * Keeps a flock on a file for as long as a descriptor stays open: taking the lock stores the
 * descriptor, and Release, the destructor and move assignment give it up by closing it. Both ways
 * of taking a lock release the old one first, so an object holds at most one, and a try that does
 * not succeed leaves it holding none.
 */
#include "store/FileLock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

FileLock::~FileLock()
{
    Release();
}

FileLock::FileLock(FileLock &&other) noexcept : m_fd(other.m_fd), m_owned(other.m_owned), m_error(other.m_error)
{
    // The source gives up the descriptor, or its destructor would close it and end the lock that
    // moved here.
    other.m_fd = -1;
}

FileLock &FileLock::operator=(FileLock &&other) noexcept
{
    if (this != &other) {
        Release();
        m_fd = other.m_fd;
        m_owned = other.m_owned;
        m_error = other.m_error;
        other.m_fd = -1;
    }
    return *this;
}

FileLock::Result FileLock::Take(const QString &file, Kind kind, bool wait)
{
    Release();
    const QByteArray path = QFile::encodeName(file);
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            return Result::Failed;
        }
        const int operation = (kind == Kind::Shared ? LOCK_SH : LOCK_EX) | (wait ? 0 : LOCK_NB);
        int locked;
        // A signal can interrupt a waiting flock; that is no refusal, so it is asked again.
        do {
            locked = ::flock(fd, operation);
        } while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            // close may change errno, so the reason is kept first.
            const int why = errno;
            ::close(fd);
            if (why == EWOULDBLOCK)
                return Result::Busy;
            m_error = QString::fromLocal8Bit(std::strerror(why));
            return Result::Failed;
        }
        // A restore may have renamed another file into place while we waited: the lock
        // is only worth having on the file the name stands for now.
        struct stat held {};
        struct stat named {};
        // Device and inode together tell one file from another. If they differ, the name is opened
        // afresh, ten tries at most.
        if (::fstat(fd, &held) == 0 && ::stat(path.constData(), &named) == 0 && held.st_dev == named.st_dev
            && held.st_ino == named.st_ino) {
            m_fd = fd;
            m_owned = true;
            return Result::Held;
        }
        ::close(fd);
    }
    m_error = QStringLiteral("the file kept changing");
    return Result::Failed;
}

bool FileLock::TakeOpen(int descriptor)
{
    Release();
    // The duplicate shares the caller's open file description, and the lock belongs to that: it
    // lasts until both descriptors are closed.
    const int fd = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    if (fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    m_fd = fd;
    m_owned = true;
    return true;
}

void FileLock::Release()
{
    if (m_fd >= 0 && m_owned)
        ::close(m_fd);
    m_fd = -1;
}

bool FileLock::IsLockedElsewhere(const QString &file)
{
    FileLock probe;
    // An exclusive try is refused by a shared holder as well as an exclusive one. If it succeeds,
    // the probe's destructor drops the lock again.
    return probe.Take(file, Kind::Exclusive, false) == Result::Busy;
}
