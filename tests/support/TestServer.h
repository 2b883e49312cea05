#pragma once

#include "store/StoreLocation.h"

#include <QString>

// The private PostgreSQL cluster the test run starts (tests/support/pg-cluster.sh, a
// CTest fixture): its settings come from the file named by TURFWISE_PG_SETTINGS.
namespace TestServer {

// The cluster's settings for the given database; false with *why when the cluster is not
// there (the fixture failed, or the test was run without it).
bool Settings(ServerSettings *settings, QString *why, const QString &dbname = QStringLiteral("postgres"));

// A database of its own on the test cluster, made empty and dropped again at the end.
class Database
{
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    bool IsReady() const { return m_ready; }
    QString Why() const { return m_why; }
    const ServerSettings &Settings() const { return m_settings; }
    StoreLocation Location() const { return StoreLocation::OfServer(m_settings); }
    // Writes lawn/turfwise.server into an installation folder, pointing at this database.
    bool WriteInto(const QString &installFolder) const;
    // One statement on the database behind the store's back; false with the reason.
    bool Exec(const QString &sql, QString *why = nullptr) const;

private:
    ServerSettings m_settings;
    bool m_ready = false;
    QString m_why;
};

} // namespace TestServer

// Fails the test at once, with the reason, when the test cluster is not there.
#define REQUIRE_TEST_SERVER(db)                                                                  \
    do {                                                                                         \
        if (!(db).IsReady())                                                                     \
            QFAIL(qPrintable(QStringLiteral("The test PostgreSQL cluster is not available: ") + (db).Why())); \
    } while (false)
