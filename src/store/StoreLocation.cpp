/*
 * Decides which database an installation folder uses, and reads or writes the small INI file that
 * names a PostgreSQL server. ForInstallFolder is the way in: the presence of the settings file
 * picks the server, and a failed read is kept in the location as its problem text.
 * ReadServerSettings scans the raw text for passwords before QSettings parses it, then checks the
 * values and fills the caller's struct only when every check has passed. Nothing here connects, so
 * a location without a problem may still name a server that does not answer.
 */
#include "store/StoreLocation.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>

// A service can supply the database name by itself, so without a dbname the message names the
// service alone. Otherwise an empty host reads as localhost and port 0 is left out: dbname "lawn"
// with port 5433 gives "the database lawn on the server localhost:5433".
QString ServerSettings::Describe() const
{
    QString text;
    if (dbname.isEmpty() && !service.isEmpty()) {
        text = QStringLiteral("the database of the PostgreSQL service %1").arg(service);
    } else {
        const QString hostPort = (host.isEmpty() ? QStringLiteral("localhost") : host)
                                 + (port != 0 ? QStringLiteral(":%1").arg(port) : QString());
        text = QStringLiteral("the database %1 on the server %2").arg(dbname, hostPort);
        if (!service.isEmpty())
            text += QStringLiteral(" (service %1)").arg(service);
    }
    if (!user.isEmpty())
        text += QStringLiteral(" as %1").arg(user);
    return text;
}

StoreLocation StoreLocation::OfFile(const QString &file)
{
    StoreLocation l;
    l.m_engine = Engine::File;
    l.m_file = file;
    return l;
}

StoreLocation StoreLocation::OfServer(const ServerSettings &settings)
{
    StoreLocation l;
    l.m_engine = Engine::Server;
    l.m_server = settings;
    return l;
}

QString StoreLocation::FileIn(const QString &folder)
{
    return QDir::cleanPath(QDir(folder).filePath(QStringLiteral("lawn/turfwise.twd")));
}

QString StoreLocation::ServerSettingsIn(const QString &folder)
{
    return QDir::cleanPath(QDir(folder).filePath(QStringLiteral("lawn/turfwise.server")));
}

StoreLocation StoreLocation::ForInstallFolder(const QString &folder)
{
    const QString ini = ServerSettingsIn(folder);
    // Existence alone decides: a settings file that is there but cannot be used still gives a
    // server location, with Problem() set, and does not fall back to the database file.
    if (!QFileInfo::exists(ini))
        return OfFile(FileIn(folder));
    ServerSettings settings;
    QString error;
    StoreLocation l = OfServer(settings);
    if (!ReadServerSettings(ini, &settings, &error))
        l.m_problem = error;
    // A failed read leaves settings untouched, so beside a problem the server part keeps its
    // defaults.
    l.m_server = settings;
    return l;
}

bool StoreLocation::ReadServerSettings(const QString &iniFile, ServerSettings *settings, QString *error)
{
    // QSettings reports no error for a file that is missing, so that case has to be caught before
    // it is used.
    if (!QFileInfo(iniFile).isFile()) {
        if (error)
            *error = QStringLiteral("The server settings %1 were not found.").arg(QDir::toNativeSeparators(iniFile));
        return false;
    }
    // A password anywhere in the file, under any key that names one, in any case and any
    // section, or inside a value written libpq's way ("office password=x"), refuses the
    // file: it would be used to log in and could be shown in a description.
    {
        QFile raw(iniFile);
        if (!raw.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("The server settings %1 cannot be read.").arg(QDir::toNativeSeparators(iniFile));
            return false;
        }
        static const QRegularExpression secret(QStringLiteral("(pass(word|file)?|pwd)\\s*[=:]"),
                                               QRegularExpression::CaseInsensitiveOption);
        // Looks only to the left of the first equals sign, so a key such as "dbpwd" is caught
        // whatever its value; the pattern above finds "password=" or "pass:" anywhere in the line,
        // values included.
        static const QRegularExpression secretKey(QStringLiteral("^\\s*[^=]*(pass|pwd)[^=]*="),
                                                  QRegularExpression::CaseInsensitiveOption);
        while (!raw.atEnd()) {
            const QString line = QString::fromUtf8(raw.readLine());
            // Comment lines are passed over, so a note that mentions a password does not refuse
            // the file.
            if (line.trimmed().startsWith(u'#') || line.trimmed().startsWith(u';'))
                continue;
            if (secretKey.match(line).hasMatch() || secret.match(line).hasMatch()) {
                if (error)
                    *error = QStringLiteral("The server settings %1 hold a password. Passwords go in ~/.pgpass or "
                                            "the libpq service file.")
                                 .arg(QDir::toNativeSeparators(iniFile));
                return false;
            }
        }
    }
    QSettings ini(iniFile, QSettings::IniFormat);
    if (ini.status() != QSettings::NoError) {
        if (error)
            *error = QStringLiteral("The server settings %1 cannot be read.").arg(QDir::toNativeSeparators(iniFile));
        return false;
    }
    // The keys may stand at the top or under a [server] heading.
    auto value = [&ini](const char *key) {
        const QString k = QLatin1String(key);
        QString v = ini.value(k).toString();
        // The top-level key wins; the one under [server] counts only when the first is absent or
        // empty.
        if (v.isEmpty())
            v = ini.value(QStringLiteral("server/") + k).toString();
        return v.trimmed();
    };
    ServerSettings s;
    s.host = value("host");
    s.dbname = value("dbname");
    s.user = value("user");
    s.service = value("service");
    const QString port = value("port");
    // A missing port stays 0, libpq's default, but one that is written must lie in 1 to 65535:
    // "0", "70000" and "54x" are all refused.
    if (!port.isEmpty()) {
        bool ok = false;
        s.port = port.toInt(&ok);
        if (!ok || s.port <= 0 || s.port > 65535) {
            if (error)
                *error = QStringLiteral("The server settings %1 give the port \"%2\", which is not a port number.")
                             .arg(QDir::toNativeSeparators(iniFile), port);
            return false;
        }
    }
    if (s.dbname.isEmpty() && s.service.isEmpty()) {
        if (error)
            *error = QStringLiteral("The server settings %1 name no database (dbname) and no service.")
                         .arg(QDir::toNativeSeparators(iniFile));
        return false;
    }
    *settings = s;
    return true;
}

bool StoreLocation::WriteServerSettings(const QString &iniFile, const ServerSettings &s)
{
    QDir().mkpath(QFileInfo(iniFile).absolutePath());
    QSettings ini(iniFile, QSettings::IniFormat);
    // Drops the keys of an earlier file, so a setting that is now empty does not survive from
    // before. Port 0 is left out below because ReadServerSettings would refuse it.
    ini.clear();
    if (!s.host.isEmpty())
        ini.setValue(QStringLiteral("host"), s.host);
    if (s.port != 0)
        ini.setValue(QStringLiteral("port"), s.port);
    if (!s.dbname.isEmpty())
        ini.setValue(QStringLiteral("dbname"), s.dbname);
    if (!s.user.isEmpty())
        ini.setValue(QStringLiteral("user"), s.user);
    if (!s.service.isEmpty())
        ini.setValue(QStringLiteral("service"), s.service);
    // QSettings may put off writing; syncing here makes the status tell whether the file was
    // really written.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

QString StoreLocation::Describe() const
{
    return IsServer() ? m_server.Describe() : QDir::toNativeSeparators(m_file);
}
