#pragma once

#include <QString>

// An advisory lock (flock) on a file, held while the object lives. Every running copy of
// the program that writes to the database holds it shared; a restore, which replaces the
// file, needs it alone. It never interferes with SQLite's own locks, which are of another
// kind.
class FileLock
{
public:
    enum class Kind { Shared, Exclusive };
    enum class Result { Held, Busy, Failed };

    FileLock() = default;
    ~FileLock();
    FileLock(FileLock &&other) noexcept;
    FileLock &operator=(FileLock &&other) noexcept;
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

    // Takes the lock on the file as it stands under its name now (a file renamed into place
    // meanwhile is locked instead of the one it replaced). wait: until the lock is free;
    // else Busy at once when another holder keeps it out.
    Result Take(const QString &file, Kind kind, bool wait);
    // Locks an open descriptor of a file this process just made (its temporary copies).
    bool TakeOpen(int descriptor);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }
    QString Error() const { return m_error; }

    // Whether another process holds a lock on the file (false for a missing file).
    static bool IsLockedElsewhere(const QString &file);

private:
    int m_fd = -1;
    bool m_owned = false;      // the descriptor is ours to close
    QString m_error;
};
