#include "exchange/StoreCheck.h"

#include "store/Database.h"
#include "store/Schema.h"

#include <QAtomicInt>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <functional>

namespace Exchange {

namespace {

// Runs body over a read-only connection of its own, removed afterwards. False with
// *error when the file is missing or cannot be opened.
bool withReadOnly(const QString &file, QString *error, const std::function<void(QSqlDatabase &)> &body,
                  bool *undone = nullptr)
{
    const QString path = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
    if (const QString denied = Database::AccessProblem(file); !denied.isEmpty()) {
        if (error)
            *error = denied;
        return false;
    }
    if (!QFileInfo(file).isFile()) {
        if (error)
            *error = QStringLiteral("The database %1 does not exist.").arg(path);
        return false;
    }
    // A read-only connection cannot play back the journal of a write cut short, and would
    // call the file unreadable: that is done first, on a connection that may write.
    bool playedBack = false;
    QString why;
    if (!Database::UndoInterruptedWrite(file, &playedBack, &why)) {
        if (error)
            *error = QStringLiteral("The database %1 cannot be opened: %2").arg(path, why);
        return false;
    }
    if (undone)
        *undone = playedBack;
    static QAtomicInt counter;
    const QString name = QStringLiteral("twcheck-%1").arg(counter.fetchAndAddRelaxed(1));
    bool opened = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        QUrl url = QUrl::fromLocalFile(file);
        url.setQuery(QStringLiteral("mode=ro"));
        db.setDatabaseName(url.toString(QUrl::FullyEncoded));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        opened = db.open();
        if (opened)
            body(db);
        else if (error)
            *error = QStringLiteral("The database %1 cannot be opened: %2").arg(path, db.lastError().text().trimmed());
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return opened;
}

} // namespace

std::optional<QStringList> CheckStore(const QString &databaseFile, QString *error, bool *undone)
{
    QStringList problems;
    bool ran = true;
    const bool opened = withReadOnly(databaseFile, error, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("PRAGMA integrity_check"))) {
            // A file that is not a database at all fails here.
            ran = false;
            if (error)
                *error = QStringLiteral("The database %1 cannot be read: %2")
                             .arg(QDir::toNativeSeparators(QFileInfo(databaseFile).absoluteFilePath()),
                                  q.lastError().text().trimmed());
            return;
        }
        while (q.next()) {
            const QString line = q.value(0).toString();
            if (line != QLatin1String("ok"))
                problems << QStringLiteral("Integrity check: %1").arg(line);
        }
        int version = 0;
        if (q.exec(QStringLiteral("PRAGMA user_version")) && q.next())
            version = q.value(0).toInt();
        q.finish();
        const Schema::Outcome tables = Schema::CheckTables(db);
        if (!tables.ok) {
            problems << QStringLiteral("The file does not hold the Turfwise tables: %1").arg(tables.description);
            return;
        }
        // The store's own tables as its version has them, and amounts stored as text.
        const QStringList missing = Schema::MissingParts(db, version);
        problems << missing;
        if (!missing.isEmpty())
            return;
        if (!q.exec(QStringLiteral("SELECT InvoiceID, LawnID FROM tblInvoice "
                                   "WHERE LawnID IS NULL OR LawnID NOT IN (SELECT LawnID FROM tblMain) "
                                   "ORDER BY CAST(substr(InvoiceID, 3) AS INTEGER), InvoiceID"))) {
            problems << QStringLiteral("The invoices cannot be read: %1").arg(q.lastError().text().trimmed());
        }
        while (q.isActive() && q.next()) {
            problems << QStringLiteral("Invoice %1 belongs to account %2, which does not exist.")
                            .arg(q.value(0).toString(), q.value(1).toString());
        }
        problems << Schema::WrongKinds(db, version) << Schema::InexactAmounts(db, version);
    }, undone);
    if (!opened || !ran)
        return std::nullopt;
    return problems;
}

bool RecordExists(const QString &databaseFile, const QString &table, const QString &key, const QString &value,
                  QString *error)
{
    bool found = false;
    withReadOnly(databaseFile, error, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(table, key));
        q.addBindValue(value);
        if (!q.exec()) {
            if (error)
                *error = QStringLiteral("The database cannot be read: %1").arg(q.lastError().text().trimmed());
            return;
        }
        found = q.next();
    });
    return found;
}

QString BusinessName(const QString &databaseFile)
{
    QString name;
    withReadOnly(databaseFile, nullptr, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT Business FROM tblConfig WHERE ConfigID = 'TWF-1'")) && q.next())
            name = q.value(0).toString();
    });
    return name;
}

} // namespace Exchange
