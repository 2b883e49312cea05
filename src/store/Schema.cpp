#include "store/Schema.h"

#include "store/Database.h"

#include <QHash>
#include <QSqlQuery>
#include <QUrl>

#include <functional>

namespace Schema {

namespace {

using K = Kind;

const std::vector<Table> kTables = {
    {"tblMain", "LawnID",
     {{"LawnID", K::Text}, {"LawnName", K::Text}, {"LName", K::Text}, {"FName", K::Text},
      {"Company", K::Text}, {"Address", K::Text}, {"City", K::Text}, {"State", K::Text},
      {"Zip", K::Text}, {"Phone1", K::Text}, {"Phone2", K::Text}, {"Fee", K::Amount},
      {"StartDate", K::Date}, {"StartTime", K::Text}, {"Schedule", K::Text},
      {"AssignedTo", K::Text}, {"Mow", K::Text}, {"Edge", K::Text}, {"Mulch", K::Text},
      {"Rake", K::Text}, {"Vacuum", K::Text}, {"Spray", K::Text}, {"Fertilize", K::Text},
      {"Blow", K::Text}, {"Water", K::Text}, {"Seed", K::Text}, {"Weed", K::Text},
      {"Beds", K::Text}, {"Aerate", K::Text}, {"Other", K::Text}, {"Notes", K::Text},
      {"PastDueAmount", K::Amount}, {"AcctBalance", K::Amount}}},
    {"tblInvoice", "InvoiceID",
     {{"InvoiceID", K::Text}, {"LawnID", K::Text}, {"Company", K::Text}, {"Address", K::Text},
      {"City", K::Text}, {"State", K::Text}, {"Zip", K::Text}, {"CurrentCharge", K::Amount},
      {"PastDueAmount", K::Amount}, {"InvoiceAmount", K::Amount}, {"InvoiceDate", K::Date},
      {"Notes", K::Text}}},
    {"tblConfig", "ConfigID",
     {{"ConfigID", K::Text}, {"LName", K::Text}, {"FName", K::Text}, {"FullName", K::Text},
      {"Business", K::Text}, {"Address", K::Text}, {"City", K::Text}, {"State", K::Text},
      {"Zip", K::Text}, {"Phone", K::Text}, {"Terms", K::Whole}}},
    {"tblEquip", "EquipID",
     {{"EquipID", K::Text}, {"EquipType", K::Text}, {"EquipBrand", K::Text},
      {"EquipModel", K::Text}, {"EquipSN", K::Text}, {"EquipColor", K::Text},
      {"Schedule", K::Text}, {"DateAccquired", K::Date}, {"DateNextMaint", K::Date},
      {"EquipCost", K::Amount}, {"Notes", K::Text}}},
    {"tblEmployees", "EmpID",
     {{"EmpID", K::Text}, {"FName", K::Text}, {"MName", K::Text}, {"LName", K::Text},
      {"FullName", K::Text}, {"Add1", K::Text}, {"Add2", K::Text}, {"City", K::Text},
      {"State", K::Text}, {"Zip", K::Text}, {"Phone1", K::Text}, {"Phone2", K::Text},
      {"SSN", K::Text}, {"DOB", K::Date}, {"Contact", K::Text}, {"ContactPhone", K::Text},
      {"PayRate", K::Amount}, {"PayType", K::Text}, {"Notes", K::Text}}},
};

const char *sqlType(Kind kind)
{
    switch (kind) {
    case K::Amount: return "REAL";
    case K::Whole: return "INTEGER";
    case K::Text:
    case K::Date: break;
    }
    return "TEXT";
}

QString createTableSql(const Table &table)
{
    QStringList parts;
    for (const Column &c : table.columns) {
        QString part = QString::fromLatin1("%1 %2").arg(QLatin1String(c.name), QLatin1String(sqlType(c.kind)));
        if (qstrcmp(c.name, table.key) == 0)
            part += QLatin1String(" NOT NULL PRIMARY KEY");
        parts << part;
    }
    return QString::fromLatin1("CREATE TABLE %1 (%2)").arg(QLatin1String(table.name), parts.join(QLatin1String(", ")));
}

// The store's bookkeeping, version 1: the highest number ever issued per identifier
// prefix (so a deleted record's identifier is never issued again), the payment history,
// and the indexes that keep list order and the highest-number lookups from scanning.
const QStringList kBookkeepingV1 = {
    QStringLiteral("CREATE TABLE twIdentifiers (Kind TEXT NOT NULL PRIMARY KEY, HighestNumber INTEGER NOT NULL DEFAULT 0)"),
    QStringLiteral("INSERT INTO twIdentifiers (Kind, HighestNumber) VALUES "
                   "('C-', max(0, coalesce((SELECT max(CAST(substr(LawnID, 3) AS INTEGER)) FROM tblMain), 0))), "
                   "('I-', max(0, coalesce((SELECT max(CAST(substr(InvoiceID, 3) AS INTEGER)) FROM tblInvoice), 0))), "
                   "('EQ-', max(0, coalesce((SELECT max(CAST(substr(EquipID, 4) AS INTEGER)) FROM tblEquip), 0))), "
                   "('E-', max(0, coalesce((SELECT max(CAST(substr(EmpID, 3) AS INTEGER)) FROM tblEmployees), 0)))"),
    QStringLiteral("CREATE TABLE twPayments (PaymentID INTEGER PRIMARY KEY, LawnID TEXT NOT NULL, "
                   "PaymentDate TEXT, AmountReceived REAL, PastDueAmount REAL, AcctBalance REAL)"),
    QStringLiteral("CREATE INDEX twPaymentsByAccount ON twPayments (LawnID, PaymentID)"),
    QStringLiteral("CREATE INDEX twMainByNumber ON tblMain (CAST(substr(LawnID, 3) AS INTEGER), LawnID)"),
    QStringLiteral("CREATE INDEX twInvoiceByNumber ON tblInvoice (CAST(substr(InvoiceID, 3) AS INTEGER), InvoiceID)"),
    QStringLiteral("CREATE INDEX twEquipByNumber ON tblEquip (CAST(substr(EquipID, 4) AS INTEGER), EquipID)"),
    QStringLiteral("CREATE INDEX twEmployeesByNumber ON tblEmployees (CAST(substr(EmpID, 3) AS INTEGER), EmpID)"),
};

// Version 2: a payment posted by mistake is voided rather than deleted; the day it was
// voided stays with it (null while it counts).
const QStringList kBookkeepingV2 = {
    QStringLiteral("ALTER TABLE twPayments ADD COLUMN VoidDate TEXT"),
};

Outcome runAll(QSqlDatabase &db, const QStringList &statements)
{
    QSqlQuery q(db);
    for (const QString &sql : statements) {
        if (!q.exec(sql))
            return FromError(q.lastError());
        q.finish();
    }
    return {};
}

// Runs body in one transaction that holds the write lock from its start.
Outcome inTransaction(QSqlDatabase &db, const std::function<Outcome()> &body)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return FromError(q.lastError());
    Outcome result = body();
    if (result.ok && !q.exec(QStringLiteral("COMMIT")))
        result = FromError(q.lastError());
    if (!result.ok)
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    return result;
}

Outcome setVersion(QSqlDatabase &db, int version)
{
    // PRAGMA takes no parameters; the number is the program's own constant.
    return runAll(db, {QStringLiteral("PRAGMA user_version = %1").arg(version)});
}

Outcome readVersion(QSqlDatabase &db, int *version)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
        return FromError(q.lastError());
    *version = q.value(0).toInt();
    return {};
}

Outcome countTables(QSqlDatabase &db, int *count)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'")) || !q.next())
        return FromError(q.lastError());
    *count = q.value(0).toInt();
    return {};
}

// The steps from each version to the next; step i lifts version i to i + 1.
const std::vector<std::function<Outcome(QSqlDatabase &)>> kSteps = {
    [](QSqlDatabase &db) { return runAll(db, kBookkeepingV1); },
    [](QSqlDatabase &db) { return runAll(db, kBookkeepingV2); },
};

} // namespace

const std::vector<Table> &Tables()
{
    return kTables;
}

const Table &TableNamed(const QString &name)
{
    for (const Table &t : kTables)
        if (name == QLatin1String(t.name))
            return t;
    Q_ASSERT_X(false, "Schema::TableNamed", "unknown table");
    return kTables.front();
}

QString SelectList(const Table &table)
{
    QStringList names;
    for (const Column &c : table.columns)
        names << QLatin1String(c.name);
    return names.join(QLatin1String(", "));
}

Kind KindOf(const QString &column)
{
    static const QHash<QString, Kind> kinds = [] {
        QHash<QString, Kind> h;
        for (const Table &t : kTables)
            for (const Column &c : t.columns)
                h.insert(QString::fromLatin1(c.name).toLower(), c.kind);
        h.insert(QStringLiteral("paymentdate"), K::Date);
        h.insert(QStringLiteral("amountreceived"), K::Amount);
        h.insert(QStringLiteral("voiddate"), K::Date);
        return h;
    }();
    return kinds.value(column.toLower(), K::Text);
}

QVariant DateValue(const QDate &date)
{
    if (!date.isValid())
        return QVariant(QMetaType::fromType<QString>());
    return date.toString(Qt::ISODate);
}

QSqlDatabase Connect(const QString &file, const QString &connectionName, bool mayCreate)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
    // As a URI so that mode=rw makes SQLite itself refuse to create a missing file.
    QUrl url = QUrl::fromLocalFile(file);
    url.setQuery(mayCreate ? QStringLiteral("mode=rwc") : QStringLiteral("mode=rw"));
    db.setDatabaseName(url.toString(QUrl::FullyEncoded));
    // A second running copy waits up to five seconds for the other's write instead of
    // failing at once.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
    // The journal stays SQLite's default rollback journal (DELETE): the database is then
    // one file at rest, which the owner can copy or restore by hand as the help says.
    db.open();
    return db;
}

Outcome FromError(const QSqlError &error)
{
    bool ok = false;
    int number = error.nativeErrorCode().toInt(&ok);
    if (!ok || number == 0)
        number = NotTurfwiseDatabase;
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    return Outcome::Failed(number, text);
}

Outcome CheckTables(QSqlDatabase &db)
{
    QSqlQuery q(db);
    for (const Table &t : kTables) {
        // The table name is the program's own constant; PRAGMA takes no parameters.
        if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(QLatin1String(t.name))))
            return FromError(q.lastError());
        QStringList present;
        while (q.next())
            present << q.value(1).toString();
        q.finish();
        if (present.isEmpty())
            return Outcome::Failed(NotTurfwiseDatabase,
                                   QStringLiteral("This is not a Turfwise database: the table %1 is missing.")
                                       .arg(QLatin1String(t.name)));
        for (const Column &c : t.columns)
            if (!present.contains(QLatin1String(c.name), Qt::CaseInsensitive))
                return Outcome::Failed(NotTurfwiseDatabase,
                                       QStringLiteral("This is not a Turfwise database: the table %1 has no column %2.")
                                           .arg(QLatin1String(t.name), QLatin1String(c.name)));
    }
    return {};
}

Outcome CreateAll(QSqlDatabase &db)
{
    // Qt's SQLite driver binds and reads every text as UTF-16; keeping the file's texts
    // in UTF-16 spares a conversion of every value both ways (a long list reads about a
    // third faster). It has to be chosen before the first table exists.
    Outcome r = runAll(db, {QStringLiteral("PRAGMA encoding = 'UTF-16le'")});
    if (!r.ok)
        return r;
    return inTransaction(db, [&db] {
        QStringList statements;
        for (const Table &t : kTables)
            statements << createTableSql(t);
        statements << kBookkeepingV1 << kBookkeepingV2;
        Outcome r = runAll(db, statements);
        if (r.ok)
            r = setVersion(db, Database::SchemaVersion);
        return r;
    });
}

Outcome Upgrade(QSqlDatabase &db, bool withEmptyCreate)
{
    int version = 0;
    Outcome r = readVersion(db, &version);
    if (!r.ok)
        return r;
    if (version > Database::SchemaVersion)
        return Outcome::Failed(NotTurfwiseDatabase,
                               QStringLiteral("This database was written by a newer Turfwise (schema version %1; "
                                              "this program knows up to %2).")
                                   .arg(version)
                                   .arg(Database::SchemaVersion));
    if (version == 0 && withEmptyCreate) {
        int tables = 0;
        r = countTables(db, &tables);
        if (!r.ok)
            return r;
        if (tables == 0)
            return CreateAll(db);
    }
    r = CheckTables(db);
    if (!r.ok)
        return r;
    for (int v = version; v < Database::SchemaVersion; ++v) {
        r = inTransaction(db, [&db, v] {
            // Another copy of the program may have taken this step while we waited.
            int now = 0;
            Outcome step = readVersion(db, &now);
            if (!step.ok || now > v)
                return step;
            step = kSteps[size_t(v)](db);
            if (step.ok)
                step = setVersion(db, v + 1);
            return step;
        });
        if (!r.ok)
            return r;
    }
    return {};
}

} // namespace Schema
