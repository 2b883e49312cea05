/*
 * Gives the store tests their fixtures: a new database with an open store, a second way into the
 * same file, and the table layout they expect. FreshDatabase creates the file and opens the store
 * over it, and RawFile reads or alters that file through its own SQLite connection, so a test can
 * check what was really written or plant rows, triggers and locks. ExpectedColumns and FiveTables
 * hold the layout as data. ActualColumns reads the real layout for comparison, and MakeOlderFile
 * builds an unversioned file from the same data.
 */
#pragma once

#include "store/Database.h"
#include "store/RecordStore.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantList>

#include <memory>

// A fresh database file in a temporary folder, with a store opened over it.
struct FreshDatabase {
    FreshDatabase()
    {
        // The file sits in a subfolder that does not exist yet in the new temporary folder, so
        // Create also has to make the folder.
        file = QDir(dir.path()).filePath(QStringLiteral("lawn/turfwise.twd"));
        QString error;
        // qFatal ends the whole test run. Without a database no test that uses this struct could
        // say anything, and a constructor cannot hand a QVERIFY failure back to its test.
        if (!Database::Create(file, &error))
            qFatal("cannot create the test database: %s", qPrintable(error));
        RecordStore::OpenError openError;
        store = RecordStore::Open(file, &openError);
        if (!store)
            qFatal("cannot open the test database: %s", qPrintable(openError.description));
    }
    // Members are destroyed in reverse order: first the store, which closes the file, then the
    // folder with its contents. Keep dir ahead of store, or the folder would be removed while the
    // store is still open.
    QTemporaryDir dir;
    QString file;
    std::unique_ptr<RecordStore> store;
};

// A plain connection of the test's own, to look at (or tamper with) a file behind the
// store's back.
class RawFile
{
public:
    // Qt keeps connections in a registry by name, and adding a name again replaces the earlier
    // connection. The counter gives each RawFile its own name (raw-1, raw-2 and so on), so several
    // can be open at once.
    explicit RawFile(const QString &file) : m_name(QStringLiteral("raw-%1").arg(++counter()))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        db.open();
    }
    ~RawFile()
    {
        // The argument false fetches the connection without reopening it. The handle is a
        // temporary that is gone at the end of the statement, as removeDatabase needs no handle or
        // query on that name to be left.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    // A copy would carry the same connection name, and the first of the two to be destroyed would
    // remove the connection under the other.
    RawFile(const RawFile &) = delete;
    RawFile &operator=(const RawFile &) = delete;

    bool Exec(const QString &sql, const QVariantList &values = {})
    {
        // The query is local, so its statement is finished when the method returns and holds no
        // lock on the file. A transaction begun with BEGIN stays open across calls, because it
        // belongs to the connection.
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        q.prepare(sql);
        // Positions count from 0 and match the question marks in the SQL from left to right.
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        const bool ok = q.exec();
        if (!ok)
            m_error = q.lastError().text();
        return ok;
    }

    QList<QVariantList> Rows(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        q.prepare(sql);
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values.at(i));
        QList<QVariantList> rows;
        // A failed query gives the same empty list as a query that finds nothing. The difference
        // is in Error(), which keeps the last failure and is not cleared by a later success.
        if (!q.exec()) {
            m_error = q.lastError().text();
            return rows;
        }
        while (q.next()) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            rows << row;
        }
        return rows;
    }

    QVariant Scalar(const QString &sql, const QVariantList &values = {})
    {
        const QList<QVariantList> rows = Rows(sql, values);
        // No row gives a null QVariant, which toInt() turns into 0 and toString() into an empty
        // text.
        return rows.isEmpty() || rows.first().isEmpty() ? QVariant() : rows.first().first();
    }

    QString Error() const { return m_error; }

private:
    static int &counter()
    {
        // One counter for the whole program, as the connection names it feeds are shared
        // program-wide too.
        static int n = 0;
        return n;
    }
    QString m_name;
    QString m_error;
};

// The columns of every table, in file order, as "Name TYPE".
inline QStringList ExpectedColumns(const QString &table)
{
    if (table == QLatin1String("tblMain"))
        return {"LawnID TEXT", "LawnName TEXT", "LName TEXT", "FName TEXT", "Company TEXT", "Address TEXT",
                "City TEXT", "State TEXT", "Zip TEXT", "Phone1 TEXT", "Phone2 TEXT", "Fee REAL", "StartDate TEXT",
                "StartTime TEXT", "Schedule TEXT", "AssignedTo TEXT", "Mow TEXT", "Edge TEXT", "Mulch TEXT",
                "Rake TEXT", "Vacuum TEXT", "Spray TEXT", "Fertilize TEXT", "Blow TEXT", "Water TEXT", "Seed TEXT",
                "Weed TEXT", "Beds TEXT", "Aerate TEXT", "Other TEXT", "Notes TEXT", "PastDueAmount REAL",
                "AcctBalance REAL"};
    if (table == QLatin1String("tblInvoice"))
        return {"InvoiceID TEXT", "LawnID TEXT", "Company TEXT", "Address TEXT", "City TEXT", "State TEXT",
                "Zip TEXT", "CurrentCharge REAL", "PastDueAmount REAL", "InvoiceAmount REAL", "InvoiceDate TEXT",
                "Notes TEXT"};
    if (table == QLatin1String("tblConfig"))
        return {"ConfigID TEXT", "LName TEXT", "FName TEXT", "FullName TEXT", "Business TEXT", "Address TEXT",
                "City TEXT", "State TEXT", "Zip TEXT", "Phone TEXT", "Terms INTEGER"};
    if (table == QLatin1String("tblEquip"))
        return {"EquipID TEXT", "EquipType TEXT", "EquipBrand TEXT", "EquipModel TEXT", "EquipSN TEXT",
                "EquipColor TEXT", "Schedule TEXT", "DateAccquired TEXT", "DateNextMaint TEXT", "EquipCost REAL",
                "Notes TEXT"};
    if (table == QLatin1String("tblEmployees"))
        return {"EmpID TEXT", "FName TEXT", "MName TEXT", "LName TEXT", "FullName TEXT", "Add1 TEXT", "Add2 TEXT",
                "City TEXT", "State TEXT", "Zip TEXT", "Phone1 TEXT", "Phone2 TEXT", "SSN TEXT", "DOB TEXT",
                "Contact TEXT", "ContactPhone TEXT", "PayRate REAL", "PayType TEXT", "Notes TEXT"};
    // An unknown table name gives an empty list, which is also what ActualColumns gives for a
    // table the file lacks.
    return {};
}

inline const QStringList &FiveTables()
{
    // The order matters to tests that take part of the list: mid(0, 4) leaves out tblEmployees.
    static const QStringList tables = {"tblMain", "tblInvoice", "tblConfig", "tblEquip", "tblEmployees"};
    return tables;
}

// The columns a file actually has, as "Name TYPE", and its primary key column.
inline QStringList ActualColumns(RawFile &raw, const QString &table, QString *key = nullptr)
{
    QStringList columns;
    for (const QVariantList &row : raw.Rows(QStringLiteral("PRAGMA table_info(%1)").arg(table))) {
        columns << row.at(1).toString() + QLatin1Char(' ') + row.at(2).toString();
        if (key && row.at(5).toInt() == 1)
            *key = row.at(1).toString();
    }
    return columns;
}

// Creates, with plain SQL, a file as an older Turfwise left it: the five tables, no
// version number and none of the store's own tables.
inline void MakeOlderFile(const QString &file)
{
    // The checks here return from this helper only, not from the test that called it. A caller has
    // to ask QTest::currentTestFailed() before it goes on.
    RawFile raw(file);
    for (const QString &table : FiveTables()) {
        const QStringList columns = ExpectedColumns(table);
        QStringList defs = columns;
        // The first column becomes the key, for example "LawnID TEXT PRIMARY KEY".
        defs[0] += QStringLiteral(" PRIMARY KEY");
        QVERIFY2(raw.Exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(table, defs.join(QStringLiteral(", ")))), qPrintable(raw.Error()));
    }
    for (int i = 1; i <= 5; ++i)
        QVERIFY(raw.Exec(QStringLiteral("INSERT INTO tblMain (LawnID, Company, AcctBalance, PastDueAmount) VALUES (?, ?, 10, 0)"),
                         {QStringLiteral("C-%1").arg(i), QStringLiteral("Old %1").arg(i)}));
    // The single invoice is numbered 3, so a test can tell whether the last number comes from the
    // identifiers or from the count of rows.
    QVERIFY(raw.Exec(QStringLiteral("INSERT INTO tblInvoice (InvoiceID, LawnID, InvoiceDate) VALUES ('I-3', 'C-1', '2007-01-15')")));
}
