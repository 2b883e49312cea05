/*
 * Keeps the store's database layout: the column list of the owner's tables, the numbered steps
 * that add the bookkeeping tables and indexes, and the checks that tell whether an opened database
 * fits. A connection from Connect goes to Upgrade, which reads the stored version, makes
 * everything at once in an empty database, or else checks the owner's tables and runs the steps
 * still lacking, each in a transaction with its new version number. What differs between a file
 * and a server is asked of the Dialect. The static column lists are shared by creation, checking
 * and the lookups of kinds and spellings, so a change to them reaches all of these. Failures
 * travel back as an Outcome, made from a driver error by FromError.
 */
#include "store/Schema.h"

#include "store/Database.h"
#include "store/Dialect.h"
#include "store/ListPages.h"
#include "format/Format.h"

#include <QHash>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QLocale>
#include <QSqlQuery>
#include <QUrl>

#include <cmath>
#include <functional>

namespace Schema {

namespace {

using K = Kind;

// The one description of the owner's tables. CheckTables demands each column named here, and
// Upgrade calls it before the steps run, so a column added or respelled here makes existing
// databases fail the check before a step could bring it. The second entry of a table must equal
// one column name exactly, capitals included, or createTableSql writes no primary key.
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

// Gives the column type in the dialect's own words. Dates share the text type, because DateValue
// writes them as ISO text, which sorts in date order without a date type.
QString sqlType(const Dialect &dialect, Kind kind)
{
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when a Kind is added. Until it gets a case, such a kind falls through to text.
    switch (kind) {
    case K::Amount: return dialect.AmountType();
    case K::Whole: return dialect.WholeType();
    case K::Text:
    case K::Date: break;
    }
    return dialect.TextType();
}

// Builds the statement from the column list in its order, for example "CREATE TABLE tblConfig
// (ConfigID ... NOT NULL PRIMARY KEY, LName ..., ...)". The names go in unquoted, so a server may
// store them in lower case; this is why the checks compare names without regard to case.
QString createTableSql(const Dialect &dialect, const Table &table)
{
    QStringList parts;
    for (const Column &c : table.columns) {
        QString part = QString::fromLatin1("%1 %2").arg(QLatin1String(c.name), sqlType(dialect, c.kind));
        if (qstrcmp(c.name, table.key) == 0)
            part += QLatin1String(" NOT NULL PRIMARY KEY");
        parts << part;
    }
    return QString::fromLatin1("CREATE TABLE %1 (%2)").arg(QLatin1String(table.name), parts.join(QLatin1String(", ")));
}

// The store's bookkeeping, version 1: the highest number ever issued per identifier
// prefix (so a deleted record's identifier is never issued again), the payment history,
// and the indexes that keep list order and the highest-number lookups from scanning.
QStringList bookkeepingV1(const Dialect &d)
{
    // The same expression serves the highest-number lookup and the four indexes below. An index on
    // an expression helps only queries that use that same expression, so both are built through
    // this one helper.
    auto number = [&d](const char *column, int prefixLength) { return d.IdentifierNumber(QLatin1String(column), prefixLength); };
    // Yields the highest number in use under a prefix, and never less than 0. In an empty table
    // max() is null, which the inner call turns into 0. The prefix length counts the hyphen: 2 for
    // 'C-', 3 for 'EQ-'.
    auto highest = [&](const char *column, int prefixLength, const char *table) {
        return QStringLiteral("%1(0, %4((SELECT max(%2) FROM %3), 0))")
            .arg(d.Greatest(), number(column, prefixLength), QLatin1String(table), d.NullJoin());
    };
    // The order matters: the INSERT reads the owner's tables, which must exist by now, and fills
    // the table made just before it. Each index likewise follows its table. None of these
    // statements tolerates an existing table, so the list must run once only, which the version
    // number stored with it ensures.
    return {
        QStringLiteral("CREATE TABLE twIdentifiers (Kind %1 NOT NULL PRIMARY KEY, HighestNumber %2 NOT NULL DEFAULT 0)")
            .arg(d.TextType(), d.NumberType()),
        QStringLiteral("INSERT INTO twIdentifiers (Kind, HighestNumber) VALUES ('C-', %1), ('I-', %2), ('EQ-', %3), ('E-', %4)")
            .arg(highest("LawnID", 2, "tblMain"), highest("InvoiceID", 2, "tblInvoice"),
                 highest("EquipID", 3, "tblEquip"), highest("EmpID", 2, "tblEmployees")),
        QStringLiteral("CREATE TABLE twPayments (PaymentID %1, LawnID %2 NOT NULL, "
                       "PaymentDate %2, AmountReceived %3, PastDueAmount %3, AcctBalance %3)")
            .arg(d.SerialKey(), d.TextType(), d.AmountType()),
        QStringLiteral("CREATE INDEX twPaymentsByAccount ON twPayments (LawnID, PaymentID)"),
        QStringLiteral("CREATE INDEX twMainByNumber ON tblMain (%1, LawnID)").arg(number("LawnID", 2)),
        QStringLiteral("CREATE INDEX twInvoiceByNumber ON tblInvoice (%1, InvoiceID)").arg(number("InvoiceID", 2)),
        QStringLiteral("CREATE INDEX twEquipByNumber ON tblEquip (%1, EquipID)").arg(number("EquipID", 3)),
        QStringLiteral("CREATE INDEX twEmployeesByNumber ON tblEmployees (%1, EmpID)").arg(number("EmpID", 2)),
    };
}

// Version 2: a payment posted by mistake is voided rather than deleted; the day it was
// voided stays with it (null while it counts).
QStringList bookkeepingV2(const Dialect &d)
{
    // Rows already stored get null in the new column, so payments from before this version go on
    // counting.
    return {QStringLiteral("ALTER TABLE twPayments ADD COLUMN VoidDate %1").arg(d.TextType())};
}

// Version 3: the day's work finds the accounts due on a date by their start date and
// schedule, and should not read every account to do it.
QStringList bookkeepingV3(const Dialect &)
{
    // StartDate leads the index, so a condition on the date can narrow the rows before Schedule is
    // looked at.
    return {QStringLiteral("CREATE INDEX IF NOT EXISTS twMainByStart ON tblMain (StartDate, Schedule)")};
}

// Version 4: amounts an account was brought in with (an import from another program or
// spreadsheet) and the day they were brought in, so that its history can open with them.
QStringList bookkeepingV4(const Dialect &d)
{
    // LawnID is the primary key, so an account has at most one opening. The two amounts have the
    // names they have in tblMain, and so KindOf knows them as amounts without an entry of their
    // own.
    return {QStringLiteral("CREATE TABLE IF NOT EXISTS twOpenings (LawnID %1 NOT NULL PRIMARY KEY, "
                           "OpeningDate %1, PastDueAmount %2, AcctBalance %2)")
                .arg(d.TextType(), d.AmountType())};
}

// Version 5: a payment keeps the day the money came in, how it was paid, its cheque or
// transfer number, a memo and the deposit it came in with. Payments from before keep the
// day they were stored as the day received, and no method.
// Each write's request identifier, stored in the write's own transaction: when the
// answer to a COMMIT is lost, the identifier tells whether the write was stored.
QStringList bookkeepingV6(const Dialect &d)
{
    // The primary key makes a second insert of the same request identifier fail, so one request
    // cannot be recorded twice.
    return {QStringLiteral("CREATE TABLE IF NOT EXISTS twWrites (RequestID %1 NOT NULL PRIMARY KEY, Written %1)")
                .arg(d.TextType())};
}

// Adds to twPayments the columns not named in present, then fills and indexes them. CreateAll
// passes no list, since it has just made the table in its version 1 form and all five columns are
// lacking; the upgrade step passes the columns it found.
QStringList bookkeepingV5(const Dialect &d, const QStringList &present = {})
{
    QStringList statements;
    // A column a damaged or hand-mended file has already is left as it is.
    const std::pair<const char *, QString> columns[] = {{"ReceivedDate", d.TextType()}, {"Method", d.TextType()},
                                                        {"Reference", d.TextType()}, {"Memo", d.TextType()},
                                                        {"DepositID", d.NumberType()}};
    // ADD COLUMN fails on a name that exists, and one failure would roll the whole step back. The
    // comparison ignores case because a server may report "receiveddate" for ReceivedDate.
    for (const auto &[name, type] : columns) {
        if (!present.contains(QLatin1String(name), Qt::CaseInsensitive))
            statements << QStringLiteral("ALTER TABLE twPayments ADD COLUMN %1 %2").arg(QLatin1String(name), type);
    }
    // The UPDATE comes after the columns it sets. Its condition leaves alone the rows that have a
    // received day already, which matters when the column was there before this step.
    return statements
        << QStringLiteral("UPDATE twPayments SET ReceivedDate = PaymentDate, Method = '', Reference = '', Memo = '' "
                          "WHERE ReceivedDate IS NULL")
        << QStringLiteral("CREATE INDEX IF NOT EXISTS twPaymentsByReceived ON twPayments (ReceivedDate)")
        << QStringLiteral("CREATE INDEX IF NOT EXISTS twPaymentsByDeposit ON twPayments (DepositID)");
}

// Version 7: the day's work as it was done (each visit done, skipped or moved, and one-off
// jobs), which invoice billed a visit, and how each account is billed: an account without
// a row is billed monthly, as every account was before. Beside it, each employee's hours
// of a day, and the maintenance done on each piece of equipment.
QStringList bookkeepingVisits(const Dialect &d)
{
    // Each table stands before its own indexes. UNIQUE (EmpID, WorkDate) allows one row of hours
    // per employee and day, so a second entry for that day has to update the first. twVisits has
    // no such rule, and an account may have several visits on one date.
    return {QStringLiteral("CREATE TABLE IF NOT EXISTS twVisits (VisitID %1, LawnID %2 NOT NULL, VisitDate %2 NOT NULL, "
                           "Employee %2, Outcome %2 NOT NULL, Reason %2, MovedTo %2, MovedFrom %2, Minutes %3, "
                           "Charge %4, Services %2, Notes %2, OneOff %2, InvoiceID %2)")
                .arg(d.SerialKey(), d.TextType(), d.WholeType(), d.AmountType()),
            QStringLiteral("CREATE INDEX IF NOT EXISTS twVisitsByDate ON twVisits (VisitDate)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS twVisitsByMove ON twVisits (MovedTo)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS twVisitsByAccount ON twVisits (LawnID, VisitDate)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS twBilling (LawnID %1 NOT NULL PRIMARY KEY, Billing %1 NOT NULL)")
                .arg(d.TextType()),
            QStringLiteral("CREATE TABLE IF NOT EXISTS twHours (HoursID %1, EmpID %2 NOT NULL, WorkDate %2 NOT NULL, "
                           "StartTime %2, EndTime %2, BreakMinutes %3, Minutes %3, UNIQUE (EmpID, WorkDate))")
                .arg(d.SerialKey(), d.TextType(), d.WholeType()),
            QStringLiteral("CREATE INDEX IF NOT EXISTS twHoursByDate ON twHours (WorkDate)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS twMaintenance (MaintID %1, EquipID %2 NOT NULL, DoneDate %2 NOT NULL, "
                           "Notes %2, Cost %3, NextDate %2)")
                .arg(d.SerialKey(), d.TextType(), d.AmountType()),
            QStringLiteral("CREATE INDEX IF NOT EXISTS twMaintenanceByEquipment ON twMaintenance (EquipID, DoneDate)")};
}

// Version 8: each account's e-mail address (an account without a row has none), and every
// attempt to e-mail an invoice or a statement with what the server answered: a document
// counts as sent only by a row the server accepted.
QStringList bookkeepingEmail(const Dialect &d)
{
    // twEmail is keyed by account and so holds one address for each, while twSent gets a serial
    // key so that repeated attempts for one document stand side by side. Email is kept in both:
    // the row of an attempt does not change when the account's address does.
    return {QStringLiteral("CREATE TABLE IF NOT EXISTS twEmail (LawnID %1 NOT NULL PRIMARY KEY, Email %1 NOT NULL)")
                .arg(d.TextType()),
            QStringLiteral("CREATE TABLE IF NOT EXISTS twSent (SentID %1, Document %2 NOT NULL, DocumentID %2 NOT NULL, "
                           "AsOf %2, LawnID %2 NOT NULL, Email %2, SentAt %2 NOT NULL, Accepted %3 NOT NULL, Reply %2)")
                .arg(d.SerialKey(), d.TextType(), d.WholeType()),
            QStringLiteral("CREATE INDEX IF NOT EXISTS twSentByDocument ON twSent (Document, DocumentID)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS twSentByAccount ON twSent (LawnID, SentID)")};
}

// Version 9: an index for every column the list windows sort by, so that a list of a
// million invoices reads one page in any order without sorting the table.
QStringList bookkeepingLists(const Dialect &d)
{
    // The list comes from ListPages, but databases receive it only here, on creation or in the
    // step to version 9. An index added there later does not reach a database already past that
    // version unless a new step creates it.
    return ListPages::Indexes(d);
}

// Version 10: a billing run asks, for each account, for its latest invoice and whether it
// has one in the run's month; by these indexes, not by reading the invoice history.
QStringList bookkeepingInvoiceDates(const Dialect &)
{
    // With LawnID first and InvoiceDate second, the invoices of one account lie together in date
    // order, so the latest is at the end of its range. The second index serves questions by date
    // across accounts, for which the first is no help.
    return {QStringLiteral("CREATE INDEX IF NOT EXISTS twInvoiceByAccount ON tblInvoice (LawnID, InvoiceDate)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS twInvoiceByDate ON tblInvoice (InvoiceDate)")};
}

// Runs the statements in order and stops at the first that fails. What ran before it stays applied
// unless the caller holds a transaction, so schema changes go through inTransaction. An empty list
// succeeds.
Outcome runAll(QSqlDatabase &db, const QStringList &statements)
{
    QSqlQuery q(db);
    for (const QString &sql : statements) {
        if (!q.exec(sql))
            return FromError(q.lastError());
        // Releases the statement before the next one, so that no open statement stands in the way
        // of a later schema change or the COMMIT.
        q.finish();
    }
    return {};
}

// Runs body in one transaction that holds the write lock from its start.
Outcome inTransaction(QSqlDatabase &db, const std::function<Outcome()> &body)
{
    // If the begin fails, body is not run and there is nothing to roll back. Body must not begin
    // or end a transaction itself, as the COMMIT and ROLLBACK here belong to this one.
    QSqlQuery q(db);
    if (!q.exec(Dialect::Of(db).BeginWrite()))
        return FromError(q.lastError());
    Outcome result = body();
    // A failed COMMIT replaces the good result of body, so the caller hears of it and the rollback
    // below runs as for a failed body.
    if (result.ok && !q.exec(QStringLiteral("COMMIT")))
        result = FromError(q.lastError());
    // Runs on a query of its own with its answer ignored, so the caller gets the error that caused
    // the rollback and not one from the rollback itself.
    if (!result.ok)
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
    return result;
}

// Called inside the transaction that changed the tables, so that the number and the layout it
// stands for are stored together or not at all.
Outcome setVersion(QSqlDatabase &db, int version)
{
    return Dialect::Of(db).SetVersion(db, version);
}

Outcome readVersion(QSqlDatabase &db, int *version)
{
    return Dialect::Of(db).ReadVersion(db, version);
}

Outcome countTables(QSqlDatabase &db, int *count)
{
    return Dialect::Of(db).CountTables(db, count);
}

// The steps from each version to the next; step i lifts version i to i + 1.
const std::vector<std::function<Outcome(QSqlDatabase &)>> kSteps = {
    [](QSqlDatabase &db) { return runAll(db, bookkeepingV1(Dialect::Of(db))); },
    [](QSqlDatabase &db) { return runAll(db, bookkeepingV2(Dialect::Of(db))); },
    [](QSqlDatabase &db) { return runAll(db, bookkeepingV3(Dialect::Of(db))); },
    [](QSqlDatabase &db) { return runAll(db, bookkeepingV4(Dialect::Of(db))); },
    [](QSqlDatabase &db) {
        // This step looks at the table first, because some of its columns may be there already. If
        // they cannot be read, the step fails without changing anything and the version stays at
        // 4.
        QStringList present;
        const Outcome r = Dialect::Of(db).ColumnsOf(db, QStringLiteral("twPayments"), &present);
        return r.ok ? runAll(db, bookkeepingV5(Dialect::Of(db), present)) : r;
    },
    [](QSqlDatabase &db) { return runAll(db, bookkeepingV6(Dialect::Of(db))); },
    [](QSqlDatabase &db) { return runAll(db, bookkeepingVisits(Dialect::Of(db))); },
    [](QSqlDatabase &db) { return runAll(db, bookkeepingEmail(Dialect::Of(db))); },
    [](QSqlDatabase &db) { return runAll(db, bookkeepingLists(Dialect::Of(db))); },
    [](QSqlDatabase &db) { return runAll(db, bookkeepingInvoiceDates(Dialect::Of(db))); },
};

} // namespace

const std::vector<Table> &Tables()
{
    return kTables;
}

// Finds a table by its exact spelling, capitals included. An unknown name is a programming error:
// it stops a debug build at the assertion, while a build without assertions gets the first table,
// tblMain, since a reference has to refer to something.
const Table &TableNamed(const QString &name)
{
    for (const Table &t : kTables)
        if (name == QLatin1String(t.name))
            return t;
    Q_ASSERT_X(false, "Schema::TableNamed", "unknown table");
    return kTables.front();
}

// The names come in the order of table.columns, so the value at position i of a row selected with
// this list belongs to columns[i].
QString SelectList(const Table &table)
{
    QStringList names;
    for (const Column &c : table.columns)
        names << QLatin1String(c.name);
    return names.join(QLatin1String(", "));
}

// Looks a column up by name alone, without its table, so a name used in several tables must have
// the same kind in each. Case does not matter, and a name not listed is Text; a new date or amount
// column outside kTables therefore needs an entry here.
Kind KindOf(const QString &column)
{
    // Built once, on the first call, and only read after that.
    static const QHash<QString, Kind> kinds = [] {
        QHash<QString, Kind> h;
        for (const Table &t : kTables)
            for (const Column &c : t.columns)
                h.insert(QString::fromLatin1(c.name).toLower(), c.kind);
        // From here on come names that kTables lacks: columns of the bookkeeping tables and names
        // that results carry. They are written in lower case because the lookup lowers the name it
        // is given.
        h.insert(QStringLiteral("paymentdate"), K::Date);
        h.insert(QStringLiteral("amountreceived"), K::Amount);
        h.insert(QStringLiteral("voiddate"), K::Date);
        h.insert(QStringLiteral("openingdate"), K::Date);
        h.insert(QStringLiteral("receiveddate"), K::Date);
        h.insert(QStringLiteral("firstinvoicedate"), K::Date);
        h.insert(QStringLiteral("visitdate"), K::Date);
        h.insert(QStringLiteral("movedto"), K::Date);
        h.insert(QStringLiteral("movedfrom"), K::Date);
        h.insert(QStringLiteral("charge"), K::Amount);
        h.insert(QStringLiteral("minutes"), K::Whole);
        h.insert(QStringLiteral("breakminutes"), K::Whole);
        h.insert(QStringLiteral("workdate"), K::Date);
        h.insert(QStringLiteral("donedate"), K::Date);
        h.insert(QStringLiteral("nextdate"), K::Date);
        h.insert(QStringLiteral("datelastmaint"), K::Date);
        h.insert(QStringLiteral("cost"), K::Amount);
        h.insert(QStringLiteral("asof"), K::Date);
        h.insert(QStringLiteral("accepted"), K::Whole);
        // The payment reports' group of days.
        h.insert(QStringLiteral("date received"), K::Date);
        return h;
    }();
    return kinds.value(column.toLower(), K::Text);
}

// Gives back the program's spelling of a name that came in another case, for example "acctbalance"
// becomes "AcctBalance". A name not listed gives an empty string, so the caller can tell an
// unknown column from a known one.
QString ColumnSpelling(const QString &column)
{
    static const QHash<QString, QString> names = [] {
        QHash<QString, QString> h;
        for (const Table &t : kTables)
            for (const Column &c : t.columns)
                h.insert(QString::fromLatin1(c.name).toLower(), QString::fromLatin1(c.name));
        for (const char *c : {"PaymentID", "PaymentDate", "AmountReceived", "VoidDate", "Kind", "HighestNumber", "Version", "OpeningDate",
                              "ReceivedDate", "Method", "Reference", "Memo", "DepositID", "FirstInvoiceDate",
                              "VisitID", "VisitDate", "Employee", "Outcome", "Reason", "MovedTo", "MovedFrom", "Minutes",
                              "Charge", "Services", "OneOff", "Billing", "HoursID", "WorkDate", "EndTime",
                              "BreakMinutes", "MaintID", "DoneDate", "Cost", "NextDate", "DateLastMaint",
                              "Email", "SentID", "Document", "DocumentID", "AsOf", "SentAt", "Accepted", "Reply"})
            h.insert(QString::fromLatin1(c).toLower(), QString::fromLatin1(c));
        return h;
    }();
    return names.value(column.toLower());
}

// The form in which a date is bound to a statement. An invalid date becomes a null of string type,
// so the column holds NULL and not an empty text, and conditions such as IS NULL find it.
QVariant DateValue(const QDate &date)
{
    if (!date.isValid())
        return QVariant(QMetaType::fromType<QString>());
    return Format::IsoDate(date);
}

// Turns a stored value back into a date, the reverse of DateValue. Null or empty text gives an
// invalid variant. Text that is no date comes back unchanged, so the caller can still show it and
// must check the type before treating the result as a date.
QVariant ReadDate(const QVariant &stored)
{
    const QString s = stored.toString();
    if (s.isEmpty())
        return {};
    // The first ten characters must be a date, and either nothing follows or a time set off by T
    // or a space. "2024-03-05" and "2024-03-05 08:00:00" both give 5 March 2024, while
    // "2024-03-051" stays text.
    if (s.size() >= 10) {
        const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
        if (d.isValid() && (s.size() == 10 || s.at(10) == u'T' || s.at(10) == u' '))
            return d;
    }
    return stored;
}

QSqlDatabase Connect(const QString &file, const QString &connectionName, bool mayCreate)
{
    return Connect(StoreLocation::OfFile(file), connectionName, mayCreate);
}

QSqlDatabase Connect(const StoreLocation &where, const QString &connectionName, bool mayCreate)
{
    return Dialect::Of(where.engine()).Connect(where, connectionName, mayCreate);
}

// Turns a driver error into a failed Outcome with a number, a text and the engine's own code. The
// code goes along as text because a server's codes need not be numbers.
Outcome FromError(const QSqlError &error)
{
    bool ok = false;
    int number = error.nativeErrorCode().toInt(&ok);
    // A code such as "42P01" does not convert, and 0 would look like no error, so both get the
    // general number. "42501" converts and is kept as 42501.
    if (!ok || number == 0)
        number = NotTurfwiseDatabase;
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    return Outcome::Failed(number, text, error.nativeErrorCode());
}

// Explains a refused right in words the owner can act on. Any code but 42501, the server's code
// for insufficient privilege, gives an empty string, which tells the caller to use the ordinary
// error text.
QString RightsText(const QString &code, const QString &engineText, const QString &user, const QString &sql)
{
    if (code != QLatin1String("42501"))
        return QString();
    static const QRegularExpression denied(QStringLiteral("permission denied for (?:table|relation|sequence|schema) \"?([^\"\\s]+)"));
    static const QRegularExpression owner(QStringLiteral("must be (?:the )?owner of (?:table|relation|sequence) \"?([^\"\\s]+)"));
    // With no user name the sentence still reads well: "The server account in use lacks ...".
    const QString account = user.isEmpty() ? QStringLiteral("in use") : user;
    // Ownership is tried first because its remedy differs: no granted right replaces it. The
    // pattern takes the name up to a quote or space, so both "owner of table tblmain" and the
    // quoted form give tblmain.
    if (const QRegularExpressionMatch m = owner.match(engineText); m.hasMatch())
        return QStringLiteral("The server account %1 is not the owner of %2, and bringing the database up to this version "
                              "of Turfwise needs the owner: start Turfwise once as the account that owns the tables; "
                              "see Help, Several computers")
            .arg(account, m.captured(1));
    // The first word of the statement names the right that was lacking. "INSERT INTO tblMain ..."
    // gives "the INSERT right"; a verb outside the list, such as ALTER, is not the name of a right
    // and gets the general wording.
    const QString verb = sql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
    static const QStringList rights = {QStringLiteral("SELECT"), QStringLiteral("INSERT"), QStringLiteral("UPDATE"),
                                       QStringLiteral("DELETE"), QStringLiteral("CREATE")};
    const QString right = rights.contains(verb) ? QStringLiteral("the %1 right").arg(verb) : QStringLiteral("a right it needs");
    const QRegularExpressionMatch m = denied.match(engineText);
    return QStringLiteral("The server account %1 lacks %2 on %3; see Help, Several computers")
        .arg(account, right, m.hasMatch() ? m.captured(1) : QStringLiteral("the Turfwise tables"));
}

// Tells whether the owner's tables are all here, and stops at the first thing lacking. Extra
// tables and columns are no fault, and column types are not looked at. MissingParts is the fuller
// form, which goes on and lists everything.
Outcome CheckTables(QSqlDatabase &db)
{
    const Dialect &dialect = Dialect::Of(db);
    for (const Table &t : kTables) {
        QStringList present;
        const Outcome r = dialect.ColumnsOf(db, QLatin1String(t.name), &present);
        if (!r.ok)
            return r;
        // A table that does not exist is not an error to ColumnsOf: it shows as an empty column
        // list.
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

namespace {

// The store's own tables as each version has them: the version that brought the table,
// and for each column the version that brought it.
struct Bookkeeping {
    const char *table;
    const char *key;
    int since;
    std::vector<std::pair<const char *, int>> columns;
};

// Must agree with the bookkeeping statements above: a column a new version adds is entered with
// that version's number. With a lower number, MissingParts would report it missing from older
// databases that rightly lack it.
const std::vector<Bookkeeping> kBookkeeping = {
    {"twIdentifiers", "Kind", 1, {{"Kind", 1}, {"HighestNumber", 1}}},
    {"twPayments", "PaymentID", 1,
     {{"PaymentID", 1}, {"LawnID", 1}, {"PaymentDate", 1}, {"AmountReceived", 1}, {"PastDueAmount", 1},
      {"AcctBalance", 1}, {"VoidDate", 2}, {"ReceivedDate", 5}, {"Method", 5}, {"Reference", 5}, {"Memo", 5},
      {"DepositID", 5}}},
    {"twOpenings", "LawnID", 4, {{"LawnID", 4}, {"OpeningDate", 4}, {"PastDueAmount", 4}, {"AcctBalance", 4}}},
    {"twWrites", "RequestID", 6, {{"RequestID", 6}, {"Written", 6}}},
    {"twVisits", "VisitID", 7,
     {{"VisitID", 7}, {"LawnID", 7}, {"VisitDate", 7}, {"Employee", 7}, {"Outcome", 7}, {"Reason", 7}, {"MovedTo", 7},
      {"MovedFrom", 7}, {"Minutes", 7}, {"Charge", 7}, {"Services", 7}, {"Notes", 7}, {"OneOff", 7}, {"InvoiceID", 7}}},
    {"twBilling", "LawnID", 7, {{"LawnID", 7}, {"Billing", 7}}},
    {"twHours", "HoursID", 7,
     {{"HoursID", 7}, {"EmpID", 7}, {"WorkDate", 7}, {"StartTime", 7}, {"EndTime", 7}, {"BreakMinutes", 7}, {"Minutes", 7}}},
    {"twMaintenance", "MaintID", 7,
     {{"MaintID", 7}, {"EquipID", 7}, {"DoneDate", 7}, {"Notes", 7}, {"Cost", 7}, {"NextDate", 7}}},
    {"twEmail", "LawnID", 8, {{"LawnID", 8}, {"Email", 8}}},
    {"twSent", "SentID", 8,
     {{"SentID", 8}, {"Document", 8}, {"DocumentID", 8}, {"AsOf", 8}, {"LawnID", 8}, {"Email", 8}, {"SentAt", 8},
      {"Accepted", 8}, {"Reply", 8}}},
};

} // namespace

// Lists everything a database of the given version lacks, in sentences for the owner; an empty
// list means nothing is lacking. It only reads, and looks at tables and columns but not at
// indexes.
QStringList MissingParts(QSqlDatabase &db, int version)
{
    QStringList missing;
    const Dialect &dialect = Dialect::Of(db);
    auto check = [&](const QString &table, const QStringList &columns) {
        QStringList present;
        const Outcome r = dialect.ColumnsOf(db, table, &present);
        if (!r.ok) {
            // A table that cannot be read gets one line, and the check goes on with the next, so
            // one damaged table does not hide the state of the others.
            missing << QStringLiteral("The table %1 cannot be read: %2").arg(table, r.description);
            return;
        }
        if (present.isEmpty()) {
            missing << QStringLiteral("The table %1 is missing.").arg(table);
            return;
        }
        for (const QString &c : columns)
            if (!present.contains(c, Qt::CaseInsensitive))
                missing << QStringLiteral("The table %1 has no column %2.").arg(table, c);
    };
    for (const Table &t : kTables) {
        QStringList columns;
        for (const Column &c : t.columns)
            columns << QLatin1String(c.name);
        check(QLatin1String(t.name), columns);
    }
    for (const Bookkeeping &b : kBookkeeping) {
        // Only what the version should have is asked for. At version 4, twPayments is checked for
        // VoidDate (2) but not for ReceivedDate (5), and twVisits (7) is passed over.
        if (version < b.since)
            continue;
        QStringList columns;
        for (const auto &[name, since] : b.columns)
            if (version >= since)
                columns << QLatin1String(name);
        check(QLatin1String(b.table), columns);
    }
    return missing;
}

namespace {

struct AmountColumn {
    QString table, key, column, record;
};

// Every amount column a file of that version holds, with the record as the owner knows it.
std::vector<AmountColumn> amountColumns(int version)
{
    static const QHash<QString, QString> records = {{QStringLiteral("tblMain"), QStringLiteral("Account")},
                                                    {QStringLiteral("tblInvoice"), QStringLiteral("Invoice")},
                                                    {QStringLiteral("tblConfig"), QStringLiteral("Profile")},
                                                    {QStringLiteral("tblEquip"), QStringLiteral("Equipment")},
                                                    {QStringLiteral("tblEmployees"), QStringLiteral("Employee")},
                                                    {QStringLiteral("twPayments"), QStringLiteral("Payment")},
                                                    {QStringLiteral("twOpenings"), QStringLiteral("Opening of account")},
                                                    {QStringLiteral("twVisits"), QStringLiteral("Visit")},
                                                    {QStringLiteral("twMaintenance"), QStringLiteral("Maintenance")}};
    std::vector<AmountColumn> amounts;
    // The owner's tables are there at every version, so their amounts come straight from kTables.
    // The bookkeeping amounts below are listed by hand, and a new one has to be added with the
    // version that brings it. From version 7 on the list has 15 columns: 8 from kTables and 7
    // more.
    for (const Table &t : kTables)
        for (const Column &c : t.columns)
            if (c.kind == K::Amount)
                amounts.push_back({QLatin1String(t.name), QLatin1String(t.key), QLatin1String(c.name),
                                   records.value(QLatin1String(t.name))});
    if (version >= 1)
        for (const char *c : {"AmountReceived", "PastDueAmount", "AcctBalance"})
            amounts.push_back({QStringLiteral("twPayments"), QStringLiteral("PaymentID"), QLatin1String(c),
                               QStringLiteral("Payment")});
    if (version >= 4)
        for (const char *c : {"PastDueAmount", "AcctBalance"})
            amounts.push_back({QStringLiteral("twOpenings"), QStringLiteral("LawnID"), QLatin1String(c),
                               QStringLiteral("Opening of account")});
    if (version >= 7)
        amounts.push_back({QStringLiteral("twVisits"), QStringLiteral("VisitID"), QStringLiteral("Charge"), QStringLiteral("Visit")});
    if (version >= 7)
        amounts.push_back({QStringLiteral("twMaintenance"), QStringLiteral("MaintID"), QStringLiteral("Cost"),
                           QStringLiteral("Maintenance")});
    return amounts;
}

// The stored amounts a condition picks, each told by `tell` (record, key, column, value,
// its SQLite type). Only a file can hold them: the server's NUMERIC holds cents only.
QStringList amountsWhere(QSqlDatabase &db, int version, int most, const QString &condition,
                         const std::function<QString(const AmountColumn &, const QSqlQuery &)> &tell)
{
    // The limit `most` applies to each amount column, not to the whole result. With 5, tblMain
    // alone can give 15 lines, as it has three amounts.
    QStringList found;
    if (Dialect::Of(db).engine() != Dialect::Engine::File)
        return found;
    const Dialect &dialect = Dialect::Of(db);
    for (const AmountColumn &a : amountColumns(version)) {
        QStringList present;
        if (!dialect.ColumnsOf(db, a.table, &present).ok || !present.contains(a.column, Qt::CaseInsensitive))
            continue;   // told as missing
        QSqlQuery q(db);
        // Names are the program's own; a null amount counts as none.
        const QString sql = QStringLiteral("SELECT %1, %2, typeof(%2) FROM %3 WHERE %2 IS NOT NULL AND (%5) "
                                           "ORDER BY %1 LIMIT %4")
                                .arg(a.key, a.column, a.table)
                                .arg(most)
                                .arg(QString(condition).replace(QLatin1String("$"), a.column));
        // A table that cannot be read becomes a line in the result, so the caller does not take
        // the failure for a table without findings.
        if (!q.exec(sql)) {
            found << QStringLiteral("The table %1 cannot be read: %2").arg(a.table, FromError(q.lastError()).description);
            continue;
        }
        while (q.next())
            found << tell(a, q);
    }
    return found;
}

} // namespace

QStringList WrongKinds(QSqlDatabase &db, int version, int most)
{
    // SQLite keeps text in an amount column when it cannot turn it into a number, and typeof shows
    // it. 9e999 is too large for a double and reads as infinity, which has type real and so needs
    // its own test. Each $ stands for the column's name.
    return amountsWhere(db, version, most, QStringLiteral("typeof($) NOT IN ('integer', 'real') OR $ IN (9e999, -9e999)"),
                        [](const AmountColumn &a, const QSqlQuery &q) {
                            return QStringLiteral("%1 %2: %3 is not a number (%4).")
                                .arg(a.record, q.value(0).toString(), a.column, q.value(1).toString());
                        });
}

QStringList InexactAmounts(QSqlDatabase &db, int version, int most)
{
    // More than a hair from whole cents, or beyond what the server's NUMERIC(15,2) keeps.
    return amountsWhere(db, version, most,
                        QStringLiteral("typeof($) = 'real' AND $ NOT IN (9e999, -9e999) AND "
                                       "(abs($ * 100 - round($ * 100)) > 1e-6 OR abs($) >= 1e13)"),
                        [](const AmountColumn &a, const QSqlQuery &q) {
                            // The query takes 12.345, since 1234.5 lies half a cent from a whole
                            // one, but not 0.1 + 0.2, whose error is far below 1e-6. NUMERIC(15,2)
                            // leaves 13 digits before the point, so 1e13 is the first value that
                            // does not fit. Infinities are left to WrongKinds.
                            const double value = q.value(1).toDouble();
                            // The shortest form that reads back as the same number shows the owner
                            // the digits at fault, which a fixed two decimals would round away.
                            const QString shown = QString::number(value, 'g', QLocale::FloatingPointShortest);
                            return std::abs(value) >= 1e13
                                ? QStringLiteral("%1 %2: %3 is out of range (%4).").arg(a.record, q.value(0).toString(), a.column, shown)
                                : QStringLiteral("%1 %2: %3 has more than two decimals (%4).")
                                      .arg(a.record, q.value(0).toString(), a.column, shown);
                        });
}

// Makes a new database at the current version in one go, leaving either everything or no table at
// all. A new version's statements have to be added here as well as to kSteps, or new databases
// would carry its number without its tables.
Outcome CreateAll(QSqlDatabase &db)
{
    const Dialect &dialect = Dialect::Of(db);
    // The settings run before the transaction begins, so a rollback of the tables does not undo
    // them.
    Outcome r = runAll(db, dialect.NewDatabaseSettings());
    if (!r.ok)
        return r;
    return inTransaction(db, [&db, &dialect] {
        QStringList statements;
        for (const Table &t : kTables)
            statements << createTableSql(dialect, t);
        // The order of the versions is kept, because later statements build on earlier ones:
        // versions 2 and 5 add columns to the twPayments of version 1, and version 1 reads the
        // owner's tables listed just above.
        statements << bookkeepingV1(dialect) << bookkeepingV2(dialect) << bookkeepingV3(dialect) << bookkeepingV4(dialect)
                   << bookkeepingV5(dialect) << bookkeepingV6(dialect) << bookkeepingVisits(dialect)
                   << bookkeepingEmail(dialect)
                   << bookkeepingLists(dialect)
                   << bookkeepingInvoiceDates(dialect);
        Outcome r = runAll(db, statements);
        if (r.ok)
            r = setVersion(db, Database::SchemaVersion);
        return r;
    });
}

static Outcome upgradeHeld(QSqlDatabase &db, bool withEmptyCreate);

// Brings a database to the current version and can be called at each start, as one that is up to
// date is only checked. withEmptyCreate says whether an empty database may be filled; without it,
// an empty one is refused because tblMain is missing.
Outcome Upgrade(QSqlDatabase &db, bool withEmptyCreate)
{
    // One computer at a time makes or lifts a shared database; the others wait, then find
    // it up to date.
    const Dialect &dialect = Dialect::Of(db);
    // A dialect that needs no such hold gives an empty statement, and the step is passed over.
    if (!dialect.HoldSchema().isEmpty()) {
        QSqlQuery hold(db);
        if (!hold.exec(dialect.HoldSchema()))
            return FromError(hold.lastError());
    }
    // Set up only after the hold is won, so a failed hold releases nothing. From here it runs on
    // every way out of the function, errors included; a hold left behind would keep the other
    // computers waiting.
    const auto release = qScopeGuard([&db, &dialect] {
        if (!dialect.ReleaseSchema().isEmpty())
            QSqlQuery(db).exec(dialect.ReleaseSchema());
    });
    return upgradeHeld(db, withEmptyCreate);
}

static Outcome upgradeHeld(QSqlDatabase &db, bool withEmptyCreate)
{
    int version = 0;
    Outcome r = readVersion(db, &version);
    if (!r.ok)
        return r;
    // Refused before anything is written, because this program cannot know what a later layout
    // means. The loop below would do nothing for such a version and so would not catch it.
    if (version > Database::SchemaVersion)
        return Outcome::Failed(NotTurfwiseDatabase,
                               QStringLiteral("This database was written by a newer Turfwise (schema version %1; "
                                              "this program knows up to %2).")
                                   .arg(version)
                                   .arg(Database::SchemaVersion));
    // Version 0 alone does not mean empty: a database with the owner's tables but no bookkeeping
    // is at 0 too. Only one without any tables is filled; the rest go on to the check and the
    // steps.
    if (version == 0 && withEmptyCreate) {
        int tables = 0;
        r = countTables(db, &tables);
        if (!r.ok)
            return r;
        if (tables == 0) {
            r = CreateAll(db);
            // Another computer may have made the tables of a shared server database in the
            // same moment: then they are checked as any others.
            int now = 0;
            // The error of CreateAll stands if there are still no tables. Otherwise the code goes
            // on with version still 0, and each step below finds the higher stored version and
            // does nothing.
            if (r.ok || !countTables(db, &now).ok || now == 0)
                return r;
        }
    }
    // Comes before the steps because the first of them reads and indexes the owner's tables. A
    // foreign database is turned away here, before anything is added to it.
    r = CheckTables(db);
    if (!r.ok)
        return r;
    // A database at version 3 runs kSteps[3] to the last, so kSteps needs an entry for each
    // version below SchemaVersion. Each step has its own transaction: if the one from 6 fails, the
    // database stays whole at 6 and the next start goes on from there.
    for (int v = version; v < Database::SchemaVersion; ++v) {
        r = inTransaction(db, [&db, v] {
            // Another copy of the program may have taken this step while we waited.
            int now = 0;
            // Read again under the write lock, since the number read at the start may be out of
            // date by now. Returning the good outcome commits an empty transaction, and the loop
            // moves on to the next step.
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
