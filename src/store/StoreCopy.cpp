/*
 * Copies the store's tables from one database to another, file or server, and tells whether a
 * database holds any records. One list of tables and columns drives both the emptiness count and
 * the copy, so a table missing from it is neither counted nor carried over. Copy() checks the
 * target, upgrades the source's schema, refuses values that would change, then moves the rows
 * inside one snapshot of the source and one write transaction on the target. A file target is
 * built under a temporary name and renamed after the commit. Failures return false, with the
 * reason in the caller's error string if it gave one.
 */
#include "store/StoreCopy.h"

#include "store/Database.h"
#include "store/Dialect.h"
#include "store/FileLock.h"
#include "store/KillPoint.h"
#include "store/Schema.h"
#include "store/StoreConnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

namespace StoreCopy {

namespace {

struct CopyColumn {
    QString name;
    Schema::Kind kind;
    // Left false, a Whole goes through toInt(), which holds no more than 2147483647; the keys
    // numbered by the engine, such as PaymentID, are therefore marked wide.
    bool wide = false;   // a 64-bit whole number
};

struct CopyTable {
    QString name;
    QList<CopyColumn> columns;
    QString serial;      // the column numbered by the engine, if any
};

// Every table a database holds, the store's own included, in an order that copies.
const QList<CopyTable> &copyTables()
{
    static const QList<CopyTable> tables = [] {
        QList<CopyTable> list;
        for (const Schema::Table &t : Schema::Tables()) {
            // The empty last member means no column numbered by the engine, so copyRows() skips
            // AfterCopy() for these tables.
            CopyTable c{QString::fromLatin1(t.name), {}, {}};
            for (const Schema::Column &col : t.columns)
                c.columns << CopyColumn{QString::fromLatin1(col.name), col.kind};
            list << c;
        }
        list << CopyTable{QStringLiteral("twIdentifiers"),
                          {{QStringLiteral("Kind"), Schema::Kind::Text}, {QStringLiteral("HighestNumber"), Schema::Kind::Whole, true}},
                          {}};
        list << CopyTable{QStringLiteral("twPayments"),
                          {{QStringLiteral("PaymentID"), Schema::Kind::Whole, true},
                           {QStringLiteral("LawnID"), Schema::Kind::Text},
                           {QStringLiteral("PaymentDate"), Schema::Kind::Date},
                           {QStringLiteral("AmountReceived"), Schema::Kind::Amount},
                           {QStringLiteral("PastDueAmount"), Schema::Kind::Amount},
                           {QStringLiteral("AcctBalance"), Schema::Kind::Amount},
                           {QStringLiteral("VoidDate"), Schema::Kind::Date},
                           {QStringLiteral("ReceivedDate"), Schema::Kind::Date},
                           {QStringLiteral("Method"), Schema::Kind::Text},
                           {QStringLiteral("Reference"), Schema::Kind::Text},
                           {QStringLiteral("Memo"), Schema::Kind::Text},
                           {QStringLiteral("DepositID"), Schema::Kind::Whole, true}},
                          QStringLiteral("PaymentID")};
        list << CopyTable{QStringLiteral("twOpenings"),
                          {{QStringLiteral("LawnID"), Schema::Kind::Text},
                           {QStringLiteral("OpeningDate"), Schema::Kind::Date},
                           {QStringLiteral("PastDueAmount"), Schema::Kind::Amount},
                           {QStringLiteral("AcctBalance"), Schema::Kind::Amount}},
                          {}};
        list << CopyTable{QStringLiteral("twVisits"),
                          {{QStringLiteral("VisitID"), Schema::Kind::Whole, true},
                           {QStringLiteral("LawnID"), Schema::Kind::Text},
                           {QStringLiteral("VisitDate"), Schema::Kind::Date},
                           {QStringLiteral("Employee"), Schema::Kind::Text},
                           {QStringLiteral("Outcome"), Schema::Kind::Text},
                           {QStringLiteral("Reason"), Schema::Kind::Text},
                           {QStringLiteral("MovedTo"), Schema::Kind::Date},
                           {QStringLiteral("MovedFrom"), Schema::Kind::Date},
                           {QStringLiteral("Minutes"), Schema::Kind::Whole},
                           {QStringLiteral("Charge"), Schema::Kind::Amount},
                           {QStringLiteral("Services"), Schema::Kind::Text},
                           {QStringLiteral("Notes"), Schema::Kind::Text},
                           {QStringLiteral("OneOff"), Schema::Kind::Text},
                           {QStringLiteral("InvoiceID"), Schema::Kind::Text}},
                          QStringLiteral("VisitID")};
        list << CopyTable{QStringLiteral("twBilling"),
                          {{QStringLiteral("LawnID"), Schema::Kind::Text}, {QStringLiteral("Billing"), Schema::Kind::Text}},
                          {}};
        list << CopyTable{QStringLiteral("twHours"),
                          {{QStringLiteral("HoursID"), Schema::Kind::Whole, true},
                           {QStringLiteral("EmpID"), Schema::Kind::Text},
                           {QStringLiteral("WorkDate"), Schema::Kind::Date},
                           {QStringLiteral("StartTime"), Schema::Kind::Text},
                           {QStringLiteral("EndTime"), Schema::Kind::Text},
                           {QStringLiteral("BreakMinutes"), Schema::Kind::Whole},
                           {QStringLiteral("Minutes"), Schema::Kind::Whole}},
                          QStringLiteral("HoursID")};
        list << CopyTable{QStringLiteral("twMaintenance"),
                          {{QStringLiteral("MaintID"), Schema::Kind::Whole, true},
                           {QStringLiteral("EquipID"), Schema::Kind::Text},
                           {QStringLiteral("DoneDate"), Schema::Kind::Date},
                           {QStringLiteral("Notes"), Schema::Kind::Text},
                           {QStringLiteral("Cost"), Schema::Kind::Amount},
                           {QStringLiteral("NextDate"), Schema::Kind::Date}},
                          QStringLiteral("MaintID")};
        list << CopyTable{QStringLiteral("twEmail"),
                          {{QStringLiteral("LawnID"), Schema::Kind::Text}, {QStringLiteral("Email"), Schema::Kind::Text}},
                          {}};
        list << CopyTable{QStringLiteral("twSent"),
                          {{QStringLiteral("SentID"), Schema::Kind::Whole, true},
                           {QStringLiteral("Document"), Schema::Kind::Text},
                           {QStringLiteral("DocumentID"), Schema::Kind::Text},
                           {QStringLiteral("AsOf"), Schema::Kind::Date},
                           {QStringLiteral("LawnID"), Schema::Kind::Text},
                           {QStringLiteral("Email"), Schema::Kind::Text},
                           {QStringLiteral("SentAt"), Schema::Kind::Text},
                           {QStringLiteral("Accepted"), Schema::Kind::Whole},
                           {QStringLiteral("Reply"), Schema::Kind::Text}},
                          QStringLiteral("SentID")};
        return list;
    }();
    return tables;
}

// A connection of its own for the length of one piece of work; a copy brings the
// schema up to date and writes, so it may write.
class Connection
{
public:
    // No name is passed, so each Connection gets one of its own and source and target can be open
    // side by side. A missing file makes the open fail unless mayCreate is set.
    explicit Connection(const StoreLocation &where, bool mayCreate = false)
        : m_connection(where, StoreConnection::Access::Write, mayCreate)
    {
    }
    QSqlDatabase &db() { return m_connection.Db(); }
    // Why it did not open, in the engine's words.
    QString problem() const { return m_connection.Reason(); }

private:
    StoreConnection m_connection;
};

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// A value as the target column keeps it, whatever the source engine handed out.
QVariant converted(const QVariant &v, const CopyColumn &c)
{
    // Without this a null amount or whole number would be stored as 0.
    if (v.isNull())
        return v;
    switch (c.kind) {
    case Schema::Kind::Amount: return v.toDouble();
    case Schema::Kind::Whole: return c.wide ? QVariant(v.toLongLong()) : QVariant(v.toInt());
    case Schema::Kind::Text:
    case Schema::Kind::Date: break;
    }
    return v.toString();
}

// Sets *empty to false at the first table that counts a row, and to true when none does. On
// failure it returns false and leaves *empty untouched, so a caller must look at the result first.
bool countRows(QSqlDatabase &db, bool *empty, QString *error)
{
    QSqlQuery q(db);
    for (const CopyTable &t : copyTables()) {
        // A row whose HighestNumber is 0 is bookkeeping and does not count as a record, while a
        // single row at 7 makes the database not empty.
        const QString sql = t.name == QLatin1String("twIdentifiers")
                                ? QStringLiteral("SELECT count(*) FROM twIdentifiers WHERE HighestNumber <> 0")
                                : QStringLiteral("SELECT count(*) FROM %1").arg(t.name);
        if (!q.exec(sql) || !q.next())
            return fail(error, Schema::FromError(q.lastError()).description);
        if (q.value(0).toLongLong() != 0) {
            *empty = false;
            return true;
        }
        q.finish();
    }
    *empty = true;
    return true;
}

// Opens a database that holds the Turfwise tables, brought up to this program's version.
bool openTurfwise(Connection &c, bool createWhenEmpty, QString *error)
{
    if (!c.db().isOpen())
        return fail(error, c.problem());
    // copyRows() and countRows() ask for every listed table, so the schema must be current first.
    // The upgrade writes to the database itself, a source included, before anything is copied.
    const Schema::Outcome r = Schema::Upgrade(c.db(), createWhenEmpty);
    return r.ok || fail(error, r.description);
}

// Neither begins nor commits: Copy() holds the snapshot on source and the write transaction on
// target, so when this returns false the tables already done are undone too.
bool copyRows(QSqlDatabase &source, QSqlDatabase &target, QString *error, const std::function<void(qint64)> &progress)
{
    const Dialect &targetDialect = Dialect::Of(target);
    qint64 copied = 0;
    for (const CopyTable &t : copyTables()) {
        // One list of names serves both statements, so value i of the SELECT belongs to mark i of
        // the INSERT; twBilling gives INSERT INTO twBilling (LawnID, Billing) VALUES (?, ?).
        QStringList names;
        QStringList marks;
        for (const CopyColumn &c : t.columns) {
            names << c.name;
            marks << QStringLiteral("?");
        }
        QSqlQuery read(source);
        read.setForwardOnly(true);
        if (!read.exec(QStringLiteral("SELECT %1 FROM %2").arg(names.join(QLatin1String(", ")), t.name)))
            return fail(error, QStringLiteral("%1: %2").arg(t.name, Schema::FromError(read.lastError()).description));
        QSqlQuery write(target);
        // The bookkeeping rows a new database starts with give way to the copied ones.
        if (!write.exec(QStringLiteral("DELETE FROM %1").arg(t.name)))
            return fail(error, QStringLiteral("%1: %2").arg(t.name, Schema::FromError(write.lastError()).description));
        if (!write.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                               .arg(t.name, names.join(QLatin1String(", ")), marks.join(QLatin1String(", ")))))
            return fail(error, QStringLiteral("%1: %2").arg(t.name, Schema::FromError(write.lastError()).description));
        while (read.next()) {
            for (int i = 0; i < t.columns.size(); ++i)
                write.bindValue(i, converted(read.value(i), t.columns.at(i)));
            if (!write.exec())
                return fail(error, QStringLiteral("%1: %2").arg(t.name, Schema::FromError(write.lastError()).description));
            // The count moves only when a callback is given. With 2500 rows in all it is told
            // 1000, 2000 and, after the last table, 2500.
            if (progress && ++copied % 1000 == 0)
                progress(copied);
        }
        // next() returns false at the end and on a read error alike; without this check a source
        // lost halfway would pass for a shorter table and be committed.
        if (read.lastError().isValid())
            return fail(error, QStringLiteral("%1: %2").arg(t.name, Schema::FromError(read.lastError()).description));
        KillPoint("copy-table");
        // The rows brought their own numbers instead of drawing them from the engine, so the
        // target's dialect gets to run its statements for the numbered column once they are all
        // in.
        if (!t.serial.isEmpty()) {
            for (const QString &sql : targetDialect.AfterCopy(t.name, t.serial)) {
                if (!write.exec(sql))
                    return fail(error, QStringLiteral("%1: %2").arg(t.name, Schema::FromError(write.lastError()).description));
            }
        }
    }
    if (progress)
        progress(copied);
    return true;
}

} // namespace

// Answers through *empty, and returns false when the question could not be answered, a missing
// file among the reasons. Asking can change the database: one that holds tables is upgraded before
// its rows are counted.
bool IsEmpty(const StoreLocation &where, bool *empty, QString *error)
{
    if (!where.Problem().isEmpty())
        return fail(error, where.Problem());
    Connection c(where);
    if (!c.db().isOpen())
        return fail(error, c.problem());
    int tables = 0;
    const Schema::Outcome r = Dialect::Of(c.db()).CountTables(c.db(), &tables);
    if (!r.ok)
        return fail(error, r.description);
    if (tables == 0) {
        *empty = true;
        return true;
    }
    const Schema::Outcome check = Schema::Upgrade(c.db(), false);
    if (!check.ok)
        return fail(error, check.description);
    return countRows(c.db(), empty, error);
}

// Turns /data/lawns.db into /data/.lawns.db.partial. Staying in the target's folder lets the final
// rename be a plain change of name on the same volume.
QString UnfinishedName(const QString &file)
{
    const QFileInfo info(file);
    return QDir(info.absolutePath()).filePath(QLatin1Char('.') + info.fileName() + QStringLiteral(".partial"));
}

namespace {

// A file at the target that a killed copy of an earlier version left: a Turfwise database
// without a single record. Replacing it loses nothing.
bool IsUnfinishedCopy(const QString &file)
{
    // A file of 0 bytes counts as unfinished; a folder, or a path that leads to no file, does not.
    if (!QFileInfo(file).isFile() || QFileInfo(file).size() == 0)
        return QFileInfo(file).isFile();
    bool empty = false;
    int tables = 0;
    {
        // IsEmpty() calls a database without tables empty, so that case is turned down here first
        // and such a file is kept. The block closes this connection before IsEmpty() opens the
        // next.
        Connection c(StoreLocation::OfFile(file));
        if (!c.db().isOpen() || !Dialect::Of(c.db()).CountTables(c.db(), &tables).ok || tables == 0)
            return false;
    }
    return IsEmpty(StoreLocation::OfFile(file), &empty) && empty;
}

} // namespace

// Returns true only after the commit and, for a file, the rename. The target's path is checked and
// cleared before the source is opened, so notice can be set even when the copy fails later.
bool Copy(const StoreLocation &from, const StoreLocation &to, QString *error, const std::function<void(qint64)> &progress,
          QString *notice)
{
    if (!from.Problem().isEmpty())
        return fail(error, from.Problem());
    if (!to.Problem().isEmpty())
        return fail(error, to.Problem());
    // A file is made under a name of its own beside the target, held locked while the copy
    // runs, and renamed to the target only when complete: a copy cut short never stands
    // under the target's name, and the next run knows its leftover from a copy under way.
    QString unfinished;
    FileLock unfinishedLock;
    auto tell = [notice](const QString &text) {
        if (notice)
            *notice = text;
    };
    if (!to.IsServer()) {
        // Compared as absolute paths, so lawns.db and /data/lawns.db are the same file when the
        // program runs in /data.
        if (!from.IsServer() && QFileInfo(from.File()).absoluteFilePath() == QFileInfo(to.File()).absoluteFilePath())
            return fail(error, QStringLiteral("The database cannot be copied onto itself."));
        unfinished = UnfinishedName(to.File());
        // exists() follows a link and is false when the file it points to is gone, so isSymLink()
        // is asked too; a dangling link would otherwise go unnoticed here.
        if (QFileInfo::exists(unfinished) || QFileInfo(unfinished).isSymLink()) {
            if (FileLock::IsLockedElsewhere(unfinished))
                return fail(error, QStringLiteral("Another copy into %1 is under way; nothing was copied.").arg(to.File()));
            if (!QFile::remove(unfinished))
                return fail(error, QStringLiteral("The unfinished copy %1 of an earlier run cannot be removed.").arg(unfinished));
            tell(QStringLiteral("An unfinished copy into %1 from an earlier run was removed; the copy starts again.")
                     .arg(to.File()));
        }
        if (QFileInfo::exists(to.File()) || QFileInfo(to.File()).isSymLink()) {
            // The order matters: remove() runs only when IsUnfinishedCopy() has said yes, so a
            // file with records is left alone.
            if (!IsUnfinishedCopy(to.File()) || !QFile::remove(to.File()))
                return fail(error, QStringLiteral("The file %1 already exists; it was left as it is.").arg(to.File()));
            tell(QStringLiteral("%1 held an unfinished copy (no records) from an earlier run; the copy starts again.")
                     .arg(to.File()));
        }
    }

    Connection source(from);
    if (!openTurfwise(source, false, error))
        return false;
    // Copied exactly or not at all: a value the target would keep otherwise is listed.
    if (const QStringList changed = Schema::WrongKinds(source.db(), Database::SchemaVersion) + Schema::InexactAmounts(source.db(), Database::SchemaVersion);
        !changed.isEmpty())
        return fail(error, QStringLiteral("Nothing was copied: these stored values would change in the copy. Correct them "
                                          "(in the windows, or by hand) and copy again.\n%1")
                               .arg(changed.join(QLatin1Char('\n'))));

    bool madeFile = false;
    const StoreLocation into = to.IsServer() ? to : StoreLocation::OfFile(unfinished);
    if (!to.IsServer()) {
        QString why;
        if (!Database::Create(unfinished, &why))
            return fail(error, why);
        unfinishedLock.Take(unfinished, FileLock::Kind::Exclusive, false);
        madeFile = true;
    }
    bool ok = false;
    {
        // The block closes the target's connection before the file is renamed or removed, which
        // some systems refuse while it is open.
        Connection target(into);
        // A server without tables gets the whole schema here. The file was made by
        // Database::Create() and is only brought up to date.
        if (openTurfwise(target, to.IsServer(), error)) {
            bool empty = false;
            // Nothing is left to do in the empty branch: countRows() has filled error already and
            // ok is still false.
            if (!countRows(target.db(), &empty, error)) {
            } else if (!empty) {
                // copyRows() begins each table with a DELETE, so a target with records must be
                // stopped here, before its rows are touched.
                fail(error, QStringLiteral("%1 is not empty; nothing was copied.").arg(into.Describe()));
            } else {
                // The source is read in one snapshot, so the copy is one state of it.
                ReadSnapshot snapshot(source.db());
                if (!snapshot.IsOpen()) {
                    fail(error, Schema::FromError(snapshot.Error()).description);
                } else {
                    // Declared after snapshot, so it goes first. Unless Commit() succeeds, its
                    // destructor rolls back the deletes and inserts; when copyRows() fails, it has
                    // already set error.
                    WriteScope write(target.db());
                    if (!write.IsOpen())
                        fail(error, Schema::FromError(write.Error()).description);
                    else if (copyRows(source.db(), target.db(), error, progress)) {
                        ok = write.Commit();
                        if (!ok)
                            fail(error, Schema::FromError(write.Error()).description);
                    }
                }
            }
        }
    }
    if (ok && madeFile) {
        // rename() refuses a target that appeared meanwhile: it is left as it is.
        if (!QFile::rename(unfinished, to.File())) {
            ok = fail(error, QStringLiteral("The file %1 already exists; it was left as it is.").arg(to.File()));
        }
    }
    // A server has no file to remove: its rows are rolled back by WriteScope, while tables made by
    // openTurfwise() stay, without records, and the next run accepts them as an empty target.
    if (!ok && madeFile)
        QFile::remove(unfinished);
    return ok;
}

} // namespace StoreCopy
