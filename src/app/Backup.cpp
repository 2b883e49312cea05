#include "app/Backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include "app/ScreenPointer.h"
#include "app/conventions/Clock.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/modGlobal.h"

namespace Backup {

namespace {

QString FolderForMessage()
{
    return QDir::toNativeSeparators(BackupFolder());
}

bool HoldsDatabaseCopy(const QString &folder)
{
    return !QDir(folder).entryList({QStringLiteral("*.twd")}, QDir::Files).isEmpty();
}

} // namespace

QString BackupFolder()
{
    return modGlobal::InstallPath(QStringLiteral("DataBackup"));
}

QString BackupFile()
{
    return modGlobal::InstallPath(QStringLiteral("DataBackup/turfwise.twd"));
}

bool PassesQuickCheck(const QString &databaseFile, QString *problem)
{
    if (!QFileInfo(databaseFile).isFile()) {
        if (problem)
            *problem = QStringLiteral("no database file");
        return false;
    }
    const QString name = QStringLiteral("turfwise-quickcheck-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = false;
    QString found;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(databaseFile);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            found = db.lastError().text();
        } else {
            QSqlQuery query(db);
            if (!query.exec(QStringLiteral("PRAGMA quick_check"))) {
                found = query.lastError().text();
            } else {
                // A sound file answers with the single row "ok".
                QStringList rows;
                while (query.next())
                    rows << query.value(0).toString();
                ok = rows == QStringList{QStringLiteral("ok")};
                if (!ok)
                    found = rows.join(QLatin1Char('\n'));
            }
            query.finish();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (problem)
        *problem = found;
    return ok;
}

bool CopyDatabaseToBackup(const QString &databaseFile, const QString &backupFile)
{
    Clock::ProcessEvents();
    Clock::ProcessEvents();
    QFile source(databaseFile);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    // The copy is written beside the earlier one and renamed over it only when whole,
    // so a failed copy leaves the earlier backup as it was.
    QSaveFile target(backupFile);
    target.setDirectWriteFallback(false);
    if (!target.open(QIODevice::WriteOnly))
        return false;
    target.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    qint64 copied = 0;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 20);
        if (chunk.isEmpty() && source.error() != QFileDevice::NoError)
            break;
        if (target.write(chunk) != chunk.size())
            break;
        copied += chunk.size();
    }
    if (copied != source.size() || source.error() != QFileDevice::NoError) {
        target.cancelWriting();
        target.commit();
        return false;
    }
    const bool committed = target.commit();
    if (committed)
        QFile::setPermissions(backupFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    Clock::ProcessEvents();
    return committed;
}

Result OfferBackup(QWidget *parent)
{
    if (ShowMessage(parent,
                    QStringLiteral("Do you want to make a backup copy of your current database before you begin?"),
                    MsgIcon::Question, MsgButtons::YesNo)
        == MsgAnswer::No)
        return Result::Declined;

    ScreenPointer::SetHourglass();
    const QString folder = BackupFolder();
    const bool hadCopy = HoldsDatabaseCopy(folder);
    const bool ready = QDir().mkpath(folder) && QFileInfo(folder).isDir();

    Result result = Result::Failed;
    if (!PassesQuickCheck(modGlobal::DatabaseFile()))
        result = Result::Damaged;
    else if (ready && CopyDatabaseToBackup(modGlobal::DatabaseFile(), BackupFile()))
        result = Result::Copied;

    modGlobal::Pause(0);
    ScreenPointer::SetNormal();

    switch (result) {
    case Result::Copied:
        ShowMessage(parent,
                    QStringLiteral("A copy of your database has been placed in the ") + FolderForMessage()
                        + QStringLiteral(" folder \n\n")
                        + QStringLiteral("Refer to the help file for instructions on restoring this ")
                        + QStringLiteral("database in case your current database is lost or damaged. "),
                    MsgIcon::Information);
        break;
    case Result::Damaged:
        ShowMessage(parent,
                    QStringLiteral("Your database appears to be damaged, so it was not copied. ")
                        + QStringLiteral("No backup copy was made.\n\n")
                        + (hadCopy ? QStringLiteral("The earlier backup copy in the ") + FolderForMessage()
                                         + QStringLiteral(" folder was kept. ")
                                   : QString())
                        + QStringLiteral("Refer to the help file for instructions on restoring the backup copy. "),
                    MsgIcon::Critical);
        break;
    case Result::Failed:
        ShowMessage(parent,
                    QStringLiteral("No backup copy was made: the ") + FolderForMessage()
                        + QStringLiteral(" folder could not be made or the database could not be copied. ")
                        + (hadCopy ? QStringLiteral("\n\nThe earlier backup copy was kept. ") : QString()),
                    MsgIcon::Critical);
        break;
    case Result::Declined:
        break;
    }
    return result;
}

} // namespace Backup
