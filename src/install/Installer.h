#pragma once

#include <QString>
#include <QStringList>

// Lays out an installation folder: the program, the assets, Bin/ and lawn/ with the
// database. An existing database is never replaced; its schema is brought up to date
// and its data kept. Run again over a folder in use, it updates the program and assets.
// Without a program file it lays out a data folder only, for a program installed
// elsewhere (the package's first start).
class Installer
{
public:
    Installer(QString programFile, QString assetsDir);

    // False with Error() on the first step that fails; Log() tells what was done.
    bool Install(const QString &folder);
    // For a folder not there yet: laid out under a hidden name beside it and renamed into
    // place when complete, so a lay-out cut short never leaves a folder that looks in use.
    bool InstallNew(const QString &folder);

    const QStringList &Log() const { return m_log; }
    QString Error() const { return m_error; }

    static QString DatabasePath(const QString &folder);

private:
    bool makeFolder(const QString &path);
    bool copyFile(const QString &from, const QString &to, bool executable);
    bool installProgram(const QString &folder);
    bool copyAssets(const QString &folder);
    bool prepareDatabase(const QString &folder);
    bool fail(const QString &error);

    QString m_program;
    QString m_assets;
    QStringList m_log;
    QString m_error;
};
