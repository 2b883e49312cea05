#pragma once

#include <QString>

// Where the store is: the database file lawn/turfwise.twd of an installation folder, or
// the PostgreSQL server named by lawn/turfwise.server (an INI file with host, port,
// dbname, user and optionally service). No password is ever kept in the installation
// folder: libpq finds it in its own password file (~/.pgpass) or service file.
struct ServerSettings {
    QString host;       // a name, an address, or the folder of a local socket
    int port = 0;       // 0: libpq's default
    QString dbname;
    QString user;
    QString service;    // a libpq service name (pg_service.conf), optional

    // "dbname on host:port as user", for messages.
    QString Describe() const;
};

class StoreLocation
{
public:
    enum class Engine { File, Server };

    StoreLocation() = default;
    static StoreLocation OfFile(const QString &file);
    static StoreLocation OfServer(const ServerSettings &settings);

    // The installation folder's choice: lawn/turfwise.server when it is there, else
    // lawn/turfwise.twd. A settings file that cannot be read leaves Problem() set.
    static StoreLocation ForInstallFolder(const QString &folder);

    // Reads a server settings file; false with *error when it is missing or names no
    // database.
    static bool ReadServerSettings(const QString &iniFile, ServerSettings *settings, QString *error = nullptr);
    // Writes one (tests and setup); never a password.
    static bool WriteServerSettings(const QString &iniFile, const ServerSettings &settings);

    static QString FileIn(const QString &folder);            // <folder>/lawn/turfwise.twd
    static QString ServerSettingsIn(const QString &folder);  // <folder>/lawn/turfwise.server

    Engine engine() const { return m_engine; }
    bool IsServer() const { return m_engine == Engine::Server; }
    QString File() const { return m_file; }                   // empty for a server
    const ServerSettings &Server() const { return m_server; }
    QString Problem() const { return m_problem; }              // why the settings cannot be used

    // The database for messages: the file's path or the server's description.
    QString Describe() const;

private:
    Engine m_engine = Engine::File;
    QString m_file;
    ServerSettings m_server;
    QString m_problem;
};
