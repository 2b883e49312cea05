#pragma once

#include <QIODevice>
#include <QString>

#include <memory>

#include "store/FileLock.h"

class QTemporaryFile;

// Every file the program and turfwise-cli write for the owner (a CSV export, a report's
// PDF) goes through here: a path onto the installation's own files is refused, "-" is
// standard output, and a regular file is written under a temporary name beside it and
// renamed into place only once complete, owner-only (it may hold customers' and
// employees' details). On a full disk the earlier file stays as it was.
class OutputFile
{
public:
    explicit OutputFile(QString path);
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // The installation folder whose lawn/, DataBackup/ and Bin/ are never written over
    // (set once by the program and by turfwise-cli).
    static void SetInstallFolder(const QString &folder);
    static QString InstallFolder();

    // Why the path may not be written, or an empty text.
    static QString Refusal(const QString &path);
    static bool IsStandardOutput(const QString &path) { return path == QLatin1String("-"); }

    // False with Error() when refused or when no temporary file can be made.
    bool Open();
    QIODevice *Device();
    // Puts the file in place; false with Error(), the earlier file left as it was.
    bool Commit();
    QString Error() const { return m_error; }
    // The path as it is shown: the file's full path, or "standard output".
    QString Shown() const;

private:
    QString m_path;
    QString m_target;      // where the file goes, links resolved
    QString m_error;
    std::unique_ptr<QTemporaryFile> m_temporary;
    FileLock m_lock;                         // tells this file from a killed run's leftover
    std::unique_ptr<QIODevice> m_device;    // writes to the temporary file or standard output
    bool m_standard = false;
};
