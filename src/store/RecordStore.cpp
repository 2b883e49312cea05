#include "store/RecordStore.h"

#include "format/Format.h"
#include "store/BoundStatement.h"
#include "store/Dialect.h"
#include "store/FileLock.h"
#include "store/KillPoint.h"
#include "store/Schema.h"
#include "store/StoreWork.h"
#include "store/VisitBook.h"

#include <QAtomicInt>
#include <QHash>
#include <QScopeGuard>
#include <QSet>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QCoreApplication>
#include <QDateTime>
#include <QThread>
#include <QUuid>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <functional>
#include <map>
#include <vector>

namespace {

QString uniqueConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("turfwise-store-%1").arg(counter.fetchAndAddRelaxed(1));
}

// Texts are stored as given; an absent text is stored as an empty one rather than NULL,
// so that joined columns such as a contact name never vanish.
QVariant text(const QString &s)
{
    static const QString empty = QStringLiteral("");
    return s.isNull() ? empty : s;
}

QVariant amount(double value)
{
    return Format::RoundToCents(value);
}

QVariant date(const QDate &d)
{
    return Schema::DateValue(d);
}

QVariant readDate(const QVariant &stored)
{
    return Schema::ReadDate(stored);
}

// A column's name as the driver reports it (without quotes).
QString reportedName(QString name)
{
    return name.remove(u'"');
}

QString sqlFor(const char *table, const QString &columns, const QString &tail)
{
    return QStringLiteral("SELECT %1 FROM %2 %3").arg(columns, QLatin1String(table), tail);
}

QString allColumns(const char *table)
{
    return Schema::SelectList(Schema::TableNamed(QLatin1String(table)));
}

// Rows in the order of their identifier's number (C-2 before C-10); the text breaks ties
// among identifiers that are not of the usual form.
QString byNumber(const Dialect &d, const char *key, int prefixLength)
{
    return QStringLiteral("ORDER BY %1, %2").arg(d.IdentifierNumber(QLatin1String(key), prefixLength), QLatin1String(key));
}

QString listSql(const Dialect &d, const char *table, const char *key, int prefixLength)
{
    return sqlFor(table, allColumns(table), byNumber(d, key, prefixLength));
}

// The first row by key, so that both engines hand out the same one.
QString checkSql(const char *table)
{
    return sqlFor(table, allColumns(table),
                  QStringLiteral("ORDER BY %1 LIMIT 1").arg(QLatin1String(Schema::TableNamed(QLatin1String(table)).key)));
}

// "INSERT INTO t (a, b) VALUES (?, ?)"
QString insertSql(const char *table, const QStringList &columns)
{
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
        .arg(QLatin1String(table), columns.join(QLatin1String(", ")), marks.join(QLatin1String(", ")));
}

// "UPDATE t SET a = ?, b = ? WHERE key = ?"
QString updateSql(const char *table, const QStringList &columns, const char *key)
{
    QStringList sets;
    for (const QString &c : columns)
        sets << c + QStringLiteral(" = ?");
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(QLatin1String(table), sets.join(QLatin1String(", ")), QLatin1String(key));
}

QString deleteSql(const char *table, const char *key)
{
    return QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(QLatin1String(table), QLatin1String(key));
}

// The highest number in use for one kind of identifier: the larger of the highest ever
// issued (kept by the store, so it survives deletes) and the highest among the rows (so a
// file whose rows were written by other means still yields a free number).
QString lastNumberSql(const Dialect &d, const char *kind, const char *table, const char *key, int prefixLength, const char *field)
{
    return QStringLiteral("SELECT %1(0, %6((SELECT HighestNumber FROM twIdentifiers WHERE Kind = '%2'), 0), "
                          "%6((SELECT max(%3) FROM %4), 0)) AS %5")
        .arg(d.Greatest(), QLatin1String(kind), d.IdentifierNumber(QLatin1String(key), prefixLength),
             QLatin1String(table), QLatin1String(field), d.NullJoin());
}

// The kinds of identifier the store numbers: prefix, table, key column, field of the
// highest-number read.
struct Numbering {
    const char *kind;
    const char *table;
    const char *key;
    const char *field;
    int prefixLength() const { return int(qstrlen(kind)); }
};
constexpr Numbering kAccountIds{"C-", "tblMain", "LawnID", "NewLawnID"};
constexpr Numbering kInvoiceIds{"I-", "tblInvoice", "InvoiceID", "NewInvoiceID"};
constexpr Numbering kEquipmentIds{"EQ-", "tblEquip", "EquipID", "NewMaintID"};
constexpr Numbering kEmployeeIds{"E-", "tblEmployees", "EmpID", "NewEmployeeID"};

QString lastNumberSql(const Dialect &d, const Numbering &n)
{
    return lastNumberSql(d, n.kind, n.table, n.key, n.prefixLength(), n.field);
}

// The number of an identifier of the usual form (prefix and digits only).
bool plainNumber(const QString &prefix, const QString &id, qlonglong *number)
{
    if (!id.startsWith(prefix))
        return false;
    const QString digits = id.mid(prefix.size());
    bool plain = !digits.isEmpty();
    for (QChar c : digits)
        plain = plain && c >= u'0' && c <= u'9';
    bool fits = false;
    *number = digits.toLongLong(&fits);
    return plain && fits;
}

// Column names by vector position, as the windows pack the vectors.
const QStringList kAccountColumns = {
    "LawnID", "LName", "FName", "Company", "Address", "City", "State", "Zip", "Phone1",
    "Mow", "Edge", "Mulch", "Rake", "Vacuum", "Spray", "Fertilize", "Blow", "Water", "Seed",
    "Weed", "Beds", "Aerate", "Other", "LawnName", "Notes", "Schedule", "AssignedTo", "StartTime"};
const QStringList kEmployeeColumns = {
    "FName", "MName", "LName", "Add1", "Add2", "City", "State", "Zip", "Phone1", "Phone2", "SSN",
    "Contact", "ContactPhone", "PayType", "Notes", "EmpID", "FullName"};
const QStringList kEquipmentColumns = {
    "EquipID", "EquipType", "EquipBrand", "EquipModel", "EquipSN", "EquipColor", "Schedule", "Notes"};
const QStringList kInvoiceColumns = {
    "InvoiceID", "Company", "Address", "City", "State", "Zip", "LawnID", "Notes"};
const QStringList kProfileColumns = {
    "LName", "FName", "Business", "Address", "City", "State", "Zip", "FullName", "Phone"};

const QString kProfileId = QStringLiteral("TWF-1");

// SQLite's SQLITE_CANTOPEN, given while the database file is missing.
constexpr int kCantOpen = 14;

template <size_t N>
QVariantList texts(const std::array<QString, N> &fields, int from, int count)
{
    QVariantList values;
    for (int i = from; i < from + count; ++i)
        values << text(fields[size_t(i)]);
    return values;
}

} // namespace

struct RecordStore::Impl {
    Impl(RecordStore *owner, const StoreLocation &where)
        : owner(owner), where(where), dialect(Dialect::Of(where.engine())), connectionName(uniqueConnectionName())
    {
    }
    ~Impl() { disconnect(); }

    RecordStore *owner;
    StoreLocation where;
    const Dialect &dialect;
    QString connectionName;
    QSqlDatabase db;
    bool connected = false;
    QString reason;                                   // why the current operation failed
    QSqlError engineError;                            // the engine's last error in it
    bool lostAtCommit = false;                        // the last write broke the connection at COMMIT
    bool notStoredAfterLoss = false;                  // ... and was found not stored
    bool notFound = false;                            // the record it names is not there
    StoreResult outcome;                              // the current operation's, once finished
    QString account;                                  // the server account connected as
    std::map<QString, std::unique_ptr<QSqlQuery>> statements;
    std::map<QString, std::unique_ptr<QSqlQuery>> namedStatements;   // by their text with "?" marks
    std::map<QString, std::unique_ptr<BoundStatement>> bound;       // the bulk ones, by their text
    FileLock presence;                                // this copy has the file open
    // The lists, in the engine's words.
    const QString customerList = listSql(dialect, "tblMain", "LawnID", 2);
    const QString invoiceList = listSql(dialect, "tblInvoice", "InvoiceID", 2);
    const QString equipmentList = listSql(dialect, "tblEquip", "EquipID", 3);
    const QString employeeList = listSql(dialect, "tblEmployees", "EmpID", 2);
    const QString invoicesOf = sqlFor("tblInvoice", allColumns("tblInvoice"),
                                      QStringLiteral("WHERE LawnID = ? ORDER BY InvoiceDate, %1, InvoiceID")
                                          .arg(dialect.IdentifierNumber(QStringLiteral("InvoiceID"), 2)));
    const QString employeeNames = sqlFor("tblEmployees", QStringLiteral("EmpID, FName, MName, LName, FullName"), byNumber(dialect, "EmpID", 2));

    void disconnect()
    {
        // Let go before the connection closes, which it would not do under them.
        bound.clear();
        statements.clear();
        namedStatements.clear();
        if (db.isValid())
            db.close();
        db = QSqlDatabase();
        if (QSqlDatabase::contains(connectionName))
            QSqlDatabase::removeDatabase(connectionName);
        connected = false;
        presence.Release();
    }

    // Opens the database the first time it is needed; a missing file is never created.
    // Kept out by another writer while it reads the schema, it tries again.
    Schema::Outcome connect()
    {
        for (int attempt = 0;; ++attempt) {
            const Schema::Outcome r = connectOnce();
            if (r.ok || attempt >= dialect.Retries() || !dialect.MayRetry(r.code))
                return r;
            pause(attempt);
        }
    }

    Schema::Outcome connectOnce()
    {
        if (connected)
            return {};
        if (!where.Problem().isEmpty())
            return Schema::Outcome::Failed(Schema::NotTurfwiseDatabase, where.Problem());
        if (!where.IsServer() && !QFileInfo::exists(owner->m_file))
            return Schema::Outcome::Failed(kCantOpen, QStringLiteral("The database %1 was not found.").arg(owner->m_file));
        // Held while the file is open here, so that a restore elsewhere never replaces it
        // under this copy of the program.
        if (!where.IsServer() && !presence.IsHeld())
            presence.Take(owner->m_file, FileLock::Kind::Shared, true);
        db = Schema::Connect(where, connectionName);
        // The server account as the server knows it (a service file may name it), for the
        // messages about its rights.
        if (db.isOpen() && where.IsServer()) {
            QSqlQuery who(db);
            if (who.exec(QStringLiteral("SELECT current_user")) && who.next())
                account = who.value(0).toString();
        }
        // A server database that holds nothing yet gets the tables; a file is only ever
        // made by Database::Create.
        Schema::Outcome r = db.isOpen() ? Schema::Upgrade(db, where.IsServer()) : Schema::FromError(db.lastError());
        if (const QString rights = Schema::RightsText(r.code, r.description, account); !r.ok && !rights.isEmpty())
            r.description = rights;
        if (!r.ok) {
            disconnect();
            return r;
        }
        // Where the program shows waits, each try waits about a second, then the wait is
        // shown and the write tried again.
        if (lockWaiter().load()) {
            QSqlQuery shortWait(db);
            shortWait.exec(dialect.ShortWait());
        }

        connected = true;
        pruned = false;
        return {};
    }

    bool failed(const QString &why)
    {
        reason = why;
        return false;
    }

    bool missing(const QString &why)
    {
        notFound = true;
        return failed(why);
    }

    // The engine's refusal of a statement; a right the server account lacks is named.
    bool failedOn(const QSqlError &error, const QString &sql)
    {
        const QString rights = Schema::RightsText(error.nativeErrorCode(), error.databaseText(), account, sql);
        return failed(rights.isEmpty() ? Schema::FromError(error).description : rights);
    }

    // One prepared statement per text, kept for the life of the connection. A bulk
    // write's "?" marks are named (:b0, :b1, ...) when prepared: Qt binds a named value
    // without making a placeholder text for each one, which a write of many thousand
    // rows feels.
    QSqlQuery *prepared(const QString &sql, bool named)
    {
        auto &kept = named ? namedStatements : statements;
        auto it = kept.find(sql);
        if (it != kept.end())
            return it->second.get();
        auto q = std::make_unique<QSqlQuery>(db);
        q->setForwardOnly(true);
        if (!q->prepare(named ? NamedMarks(sql) : sql)) {
            engineError = q->lastError();
            failedOn(q->lastError(), q->lastQuery());
            return nullptr;
        }
        return kept.emplace(sql, std::move(q)).first->second.get();
    }

    QSqlQuery *run(const QString &sql, const QVariantList &values, bool named = false)
    {
        QSqlQuery *q = prepared(sql, named);
        if (!q)
            return nullptr;
        for (int i = 0; i < values.size(); ++i) {
            if (named)
                q->bindValue(MarkName(i), values.at(i));
            else
                q->bindValue(i, values.at(i));
        }
        if (!q->exec()) {
            engineError = q->lastError();
            failedOn(q->lastError(), q->lastQuery());
            q->finish();
            return nullptr;
        }
        return q;
    }

    // The connection's settings for a write of thousands of rows, while the returned guard
    // lives: made before the write begins and put back after it has ended (a setting that
    // does not take leaves the write as it would be without it).
    auto bulkWrite()
    {
        const auto set = [this](bool begin) {
            std::lock_guard<std::recursive_mutex> one(inUse);
            if (!connect().ok)
                return;
            for (const QString &setting : dialect.BulkWrite(begin)) {
                QSqlQuery q(db);
                q.exec(setting);
            }
        };
        set(true);
        return qScopeGuard([set] { set(false); });
    }

    // A statement run many times in a row, prepared once for the life of the connection.
    BoundStatement *statement(const QString &sql)
    {
        auto it = bound.find(sql);
        if (it != bound.end())
            return it->second.get();
        auto st = std::make_unique<BoundStatement>();
        if (!st->Prepare(db, sql)) {
            engineError = st->Error();
            failedOn(st->Error(), sql);
            return nullptr;
        }
        return bound.emplace(sql, std::move(st)).first->second.get();
    }

    // Runs a bound write; a refusal is kept as the operation's reason.
    bool execBound(BoundStatement *st, int *rows = nullptr)
    {
        if (st->Exec(rows))
            return true;
        engineError = st->Error();
        return failedOn(st->Error(), st->Sql());
    }

    // A read of a bound statement is over: a failure while stepping is the operation's.
    bool endRead(BoundStatement *st)
    {
        const QSqlError error = st->Error();
        st->Finish();
        if (!error.isValid())
            return true;
        engineError = error;
        return failedOn(error, st->Sql());
    }

    // Texts are stored as given, an absent one as an empty text (see text()); bound
    // without a copy, so fields must stay as they are until the statement has run.
    template <size_t N>
    static void bindTexts(BoundStatement &st, const std::array<QString, N> &fields, int from, int count, int at)
    {
        static const QString empty = QStringLiteral("");
        for (int i = 0; i < count; ++i) {
            const QString &f = fields[size_t(from + i)];
            st.BindKept(at + i, f.isNull() ? empty : f);
        }
    }

    static void bindDate(BoundStatement &st, int at, const QDate &d)
    {
        if (d.isValid())
            st.Bind(at, Format::IsoDate(d));
        else
            st.BindNull(at);
    }

    // Transaction control, never prepared (the server cannot prepare it).
    bool control(const QString &sql)
    {
        QSqlQuery q(db);
        if (q.exec(sql))
            return true;
        engineError = q.lastError();
        return failedOn(q.lastError(), q.lastQuery());
    }

    // A statement that changes rows; rows tells how many it touched.
    bool exec(const QString &sql, const QVariantList &values = {}, int *rows = nullptr, bool named = false)
    {
        QSqlQuery *q = run(sql, values, named);
        if (!q)
            return false;
        if (rows)
            *rows = q->numRowsAffected();
        q->finish();
        return true;
    }

    // A statement that must touch exactly one row, else the operation fails with why.
    bool execOne(const QString &sql, const QVariantList &values, const QString &why)
    {
        int rows = 0;
        if (!exec(sql, values, &rows))
            return false;
        return rows == 1 || missing(why);
    }

    bool finite(std::initializer_list<double> amounts)
    {
        for (double a : amounts)
            if (!std::isfinite(a))
                return failed(QStringLiteral("an amount is not a number"));
        return true;
    }

    // Amounts of money the windows hand over: numbers the file keeps to the cent.
    bool storable(std::initializer_list<double> amounts)
    {
        if (!finite(amounts))
            return false;
        for (double a : amounts)
            if (!Format::IsStorableAmount(a))
                return failed(QStringLiteral("an amount is larger than %1").arg(Format::MaxAmount, 0, 'f', 2));
        return true;
    }

    // The one row a statement reads, inside the current transaction. No row fails with
    // why, or leaves row empty when no why is given.
    bool readRow(const QString &sql, const QVariantList &values, QVariantList *row, const QString &why)
    {
        row->clear();
        QSqlQuery *q = run(sql, values);
        if (!q)
            return false;
        const bool found = q->next();
        if (found) {
            for (int i = 0; i < q->record().count(); ++i)
                row->append(q->value(i));
        }
        const bool ok = !q->lastError().isValid();
        if (!ok)
            failedOn(q->lastError(), q->lastQuery());
        q->finish();
        return ok && (found || why.isEmpty() || missing(why));
    }

    // The account's PastDueAmount and AcctBalance as the file holds them now; a null
    // amount counts as 0. A missing account fails, unless *exists is there to be told.
    bool readAccount(const QString &lawnId, double *pastDue, double *balance, bool *exists = nullptr)
    {
        // Locked on the server until the transaction ends, so no other computer changes
        // the amounts between this read and the write.
        const QString sql = QStringLiteral("SELECT PastDueAmount, AcctBalance FROM tblMain WHERE LawnID = ?") + dialect.LockRows();
        QVariantList row;
        if (!readRow(sql, {lawnId}, &row, exists ? QString() : QStringLiteral("no account %1").arg(lawnId)))
            return false;
        if (exists)
            *exists = !row.isEmpty();
        *pastDue = row.value(0).toDouble();
        *balance = row.value(1).toDouble();
        return finite({*pastDue, *balance});
    }

    bool writeAccount(const QString &lawnId, const PaymentRule::Outcome &amounts)
    {
        static const QString sql = QStringLiteral("UPDATE tblMain SET PastDueAmount = ?, AcctBalance = ? WHERE LawnID = ?");
        return execOne(sql, {amount(amounts.pastDue), amount(amounts.balance), lawnId},
                       QStringLiteral("no account %1").arg(lawnId));
    }

    // Remembers the number of an identifier just stored, in the same transaction, so it
    // is never issued again even after its record is deleted.
    bool noteIssued(const Numbering &n, const QString &id)
    {
        owner->m_issued = id;
        qlonglong number = 0;
        if (!plainNumber(QLatin1String(n.kind), id, &number))
            return true;
        return exec(QStringLiteral("INSERT INTO twIdentifiers (Kind, HighestNumber) VALUES (?, ?) "
                                   "ON CONFLICT (Kind) DO UPDATE SET HighestNumber = %1(twIdentifiers.HighestNumber, excluded.HighestNumber)")
                        .arg(dialect.Greatest()),
                    {QLatin1String(n.kind), number});
    }

    // The identifier a new record is stored under, taken inside the writing transaction:
    // the one proposed, unless a record holds it already (another computer saved first),
    // then the next after the highest issued. An identifier not of the usual form is kept
    // as given. The kind's bookkeeping row is locked on the server until the end of the
    // transaction, so two computers never take the same number.
    bool takeIdentifier(const Numbering &n, QString *id)
    {
        qlonglong number = 0;
        if (!plainNumber(QLatin1String(n.kind), *id, &number))
            return true;
        QVariantList row;
        if (!lockNumbering(n)
            || !readRow(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(QLatin1String(n.table), QLatin1String(n.key)),
                        {*id}, &row, QString()))
            return false;
        if (row.isEmpty())
            return true;
        if (!readRow(lastNumberSql(dialect, n), {}, &row, QStringLiteral("no highest number")))
            return false;
        *id = QLatin1String(n.kind) + QString::number(row.value(0).toLongLong() + 1);
        return true;
    }

    // Holds the kind's bookkeeping row until the transaction ends (on the server; the
    // file's write lock holds everything already), so that numbers are taken one writer
    // at a time. Taken before any account row, always in that order, so that writers
    // never wait for each other in a circle.
    bool lockNumbering(const Numbering &n)
    {
        QVariantList row;
        return readRow(QStringLiteral("SELECT HighestNumber FROM twIdentifiers WHERE Kind = ?") + dialect.LockRows(),
                       {QLatin1String(n.kind)}, &row, QString());
    }

    // The first day the account owed anything: its earliest invoice or the day it was
    // brought in owing; invalid when neither is stored.
    bool firstOwed(const QString &lawnId, QDate *first)
    {
        static const QString sql = QStringLiteral(
            "SELECT min(D) FROM (SELECT InvoiceDate AS D FROM tblInvoice WHERE LawnID = ? AND InvoiceDate IS NOT NULL "
            "UNION ALL SELECT OpeningDate AS D FROM twOpenings WHERE LawnID = ? AND OpeningDate IS NOT NULL) AS owed");
        QVariantList row;
        if (!readRow(sql, {lawnId, lawnId}, &row, QString()))
            return false;
        *first = QDate::fromString(row.value(0).toString().left(10), Qt::ISODate);
        return true;
    }

    // One payment inside the caller's transaction: the account's amounts read (locked on the
    // server) and the rule applied to them, the payment written with its details. The date
    // rule is left out only for callers that record a payment as received the day it is
    // entered.
    bool addPayment(const QString &lawnId, double received, const QDate &entered, const PaymentEntry::Details &details,
                    bool checkDate, qint64 deposit, PaymentRule::Outcome *outcome)
    {
        static const QString history = insertSql("twPayments", {"LawnID", "PaymentDate", "AmountReceived", "PastDueAmount",
                                                                "AcctBalance", "ReceivedDate", "Method", "Reference", "Memo",
                                                                "DepositID"});
        if (!storable({received}))
            return false;
        // A payment of nothing, or less, would only add an empty row or raise what is owed.
        if (!(Format::RoundToCents(received) > 0))
            return failed(QStringLiteral("the amount received is not above 0"));
        if (const QString problem = PaymentEntry::DetailsProblem(details); !problem.isEmpty())
            return failed(problem);
        double pastDue = 0;
        double balance = 0;
        // Read under the write lock: no other copy can change the amounts before they are
        // written back, so no payment is lost.
        if (!readAccount(lawnId, &pastDue, &balance))
            return false;
        if (checkDate) {
            QDate first;
            if (!firstOwed(lawnId, &first))
                return false;
            const PaymentEntry::DateCheck check = PaymentEntry::CheckReceived(details.received, entered, first);
            if (check != PaymentEntry::DateCheck::Fine)
                return failed(PaymentEntry::DateProblem(check, entered, first));
        }
        *outcome = PaymentRule::Apply(received, pastDue, balance);
        const QDate day = details.received.isValid() ? details.received : entered;
        return writeAccount(lawnId, *outcome)
            && exec(history, {lawnId, date(entered), amount(received), amount(outcome->pastDue), amount(outcome->balance),
                              date(day), text(details.method), text(details.reference), text(details.memo),
                              deposit > 0 ? QVariant(deposit) : QVariant(QMetaType::fromType<qlonglong>())});
    }

    // The next deposit's number, counted in the bookkeeping row that also serialises
    // deposits on the server: taken before any account row, like the other numbers.
    bool takeDepositNumber(qint64 *number)
    {
        QVariantList row;
        if (!exec(QStringLiteral("INSERT INTO twIdentifiers (Kind, HighestNumber) VALUES ('D-', 1) "
                                 "ON CONFLICT (Kind) DO UPDATE SET HighestNumber = twIdentifiers.HighestNumber + 1"))
            || !readRow(QStringLiteral("SELECT HighestNumber FROM twIdentifiers WHERE Kind = 'D-'"), {}, &row,
                        QStringLiteral("no deposit number")))
            return false;
        *number = row.value(0).toLongLong();
        return *number > 0 || failed(QStringLiteral("no deposit number"));
    }

    // The inserts of AddCustomer and AddEmployee, inside the caller's transaction.
    bool addCustomer(AccountFields f, double fee, const QDate &startDate)
    {
        static const QString sql = insertSql("tblMain", kAccountColumns + QStringList{"Fee", "StartDate", "PastDueAmount", "AcctBalance"});
        if (!finite({fee}) || !takeIdentifier(kAccountIds, &f[Acct::LawnID]))
            return false;
        QVariantList v = texts(f, 0, int(kAccountColumns.size()));
        v << amount(fee) << date(startDate) << 0.0 << 0.0;
        return exec(sql, v) && noteIssued(kAccountIds, f[Acct::LawnID]);
    }

    bool addEmployee(EmployeeFields f, double payRate, const QDate &dob)
    {
        static const QString sql = insertSql("tblEmployees", kEmployeeColumns + QStringList{"PayRate", "DOB"});
        if (!finite({payRate}) || !takeIdentifier(kEmployeeIds, &f[Emp::EmpID]))
            return false;
        QVariantList v = texts(f, 0, int(kEmployeeColumns.size()));
        v << amount(payRate) << date(dob);
        return exec(sql, v) && noteIssued(kEmployeeIds, f[Emp::EmpID]);
    }

    // The bulk inserts of FeedCustomers and FeedEmployees: numbers taken once, after the
    // highest issued, under the kind's lock, and noted once at the end.
    template <typename Sink, typename Insert>
    bool feed(const Numbering &n, const std::function<bool(const Sink &)> &source, const std::function<bool(int)> &progress,
              const Insert &insert, QString *first, QString *last)
    {
        QVariantList row;
        if (!lockNumbering(n) || !readRow(lastNumberSql(dialect, n), {}, &row, QStringLiteral("no highest number")))
            return false;
        qlonglong number = row.value(0).toLongLong();
        const qlonglong start = number;
        int count = 0;
        bool stopped = false;
        const bool fed = source([&](const auto &...record) {
            const QString id = QLatin1String(n.kind) + QString::number(++number);
            if (!insert(id, record...))
                return false;
            ++count;
            if (!tell(progress, count)) {
                stopped = true;
                return false;
            }
            return true;
        });
        if (stopped)
            return failed(QStringLiteral("cancelled"));
        if (!fed)
            return reason.isEmpty() ? failed(QStringLiteral("the records could not be read")) : false;
        if (first)
            *first = count > 0 ? QLatin1String(n.kind) + QString::number(start + 1) : QString();
        if (last)
            *last = count > 0 ? QLatin1String(n.kind) + QString::number(number) : QString();
        return count == 0 || noteIssued(n, QLatin1String(n.kind) + QString::number(number));
    }

    StoreResult visitNames(const char *operation, const QString &sql, const NameVisitor &visit)
    {
        std::lock_guard<std::recursive_mutex> one(inUse);
        begin();
        const Schema::Outcome c = connect();
        if (!c.ok) {
            failed(c.description);
            finish(operation, false);
            return outcome;
        }
        QSqlQuery q(db);
        q.setForwardOnly(true);
        bool ok = q.exec(sql);
        while (ok && q.next())
            visit(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
        if (!ok || q.lastError().isValid()) {
            engineError = q.lastError();
            failedOn(q.lastError(), q.lastQuery());
            ok = false;
        }
        finish(operation, ok);
        return outcome;
    }

    void begin()
    {
        reason.clear();
        engineError = QSqlError();
        lostAtCommit = false;
        notStoredAfterLoss = false;
        notFound = false;
        outcome = StoreResult();
    }

    bool finish(const char *operation, bool ok)
    {
        outcome = ok ? StoreResult()
                     : StoreResult(faultOf(), QLatin1String(operation),
                                   reason.isEmpty() ? QStringLiteral("failed") : reason);
        return ok;
    }

    // A failed operation's kind. A connection let go after the failure (or never made)
    // is one that does not answer.
    StoreFault faultOf() const
    {
        if (notStoredAfterLoss)
            return StoreFault::ConnectionLost;
        if (!connected)
            return lostAtCommit ? StoreFault::OutcomeUnknown : StoreFault::ConnectionLost;
        if (!engineError.isValid())
            return notFound ? StoreFault::NotFound : StoreFault::Refused;
        return dialect.MayRetry(engineError.nativeErrorCode()) ? StoreFault::Busy : StoreFault::Failed;
    }

    static std::function<void()> &beforeCommit()
    {
        static std::function<void()> hook;
        return hook;
    }

    static std::function<bool()> &answerLost()
    {
        static std::function<bool()> hook;
        return hook;
    }

    static std::atomic<LockWaiter *> &lockWaiter()
    {
        static std::atomic<LockWaiter *> waiter{nullptr};
        return waiter;
    }

    // Held while the connection is in use: a call made on the window's thread while its
    // save waits on a thread of its own (the wait box lets events through) waits its turn
    // instead of using the connection at the same time.
    std::recursive_mutex inUse;
    // Set by a write that waits for another writer, read by the thread that shows it.
    std::atomic<bool> waitingForOthers{false};
    std::atomic<bool> stopWaiting{false};
    bool pruned = false;                              // old request identifiers let go on this connection

    // A write. A plain one (no callbacks into the caller) made on the window's thread while
    // the program shows waits goes on a thread of its own, so that the window stays
    // responsive and can show the wait with Cancel; the caller is held until it is done,
    // so the connection is never used by two threads at once.
    StoreResult write(const char *operation, const std::function<bool()> &body, const QString &subject = {},
                      bool plain = false)
    {
        LockWaiter *waiter = lockWaiter().load();
        waitingForOthers = false;
        stopWaiting = false;
        const QCoreApplication *app = QCoreApplication::instance();
        if (!waiter || !plain || !app || QThread::currentThread() != app->thread()) {
            writeHere(operation, body, subject, waiter);
            return outcome;
        }
        std::mutex m;
        std::condition_variable cv;
        bool finished = false;
        // The connection is made here, so that the caller's thread owns it.
        connect();
        QThread *callerThread = QThread::currentThread();
        std::thread away([&] {
            writeHere(operation, body, subject, waiter, false);
            // A connection made again over there goes back to the caller's thread with it.
            if (db.isValid() && db.driver() && db.driver()->thread() == QThread::currentThread())
                db.driver()->moveToThread(callerThread);
            std::lock_guard<std::mutex> lock(m);
            finished = true;
            cv.notify_all();
        });
        bool shown = false;
        {
            std::unique_lock<std::mutex> lock(m);
            while (!finished) {
                cv.wait_for(lock, std::chrono::milliseconds(30));
                if (finished || !waitingForOthers)
                    continue;
                lock.unlock();
                shown = true;
                if (!waiter->Waiting(subject))
                    stopWaiting = true;
                lock.lock();
            }
        }
        away.join();
        if (shown)
            waiter->Done();
        return outcome;
    }

    // The progress of a write, told to the caller (on the caller's thread: a write with a
    // progress bar calls back into its window). False: stop and take everything back.
    static bool tell(const std::function<bool(int)> &progress, int done) { return !progress || progress(done); }

    // One write: all of body in one transaction, or nothing. In the file the transaction
    // takes the write lock at its start, so a second copy of the program waits (busy
    // timeout) rather than failing halfway; on the server the rows it reads to change are
    // locked as it goes, and a write kept from going through by another (a lock wait run
    // out, a deadlock) is tried again from the start. With a waiter, it is tried again for
    // as long as the owner waits, the waiter shown from the caller's thread (pumpHere:
    // called from here between tries).
    bool writeHere(const char *operation, const std::function<bool()> &body, const QString &subject,
                   LockWaiter *waiter, bool pumpHere = true)
    {
        std::lock_guard<std::recursive_mutex> one(inUse);
        bool ok = false;
        bool committing = false;
        bool reopened = false;
        bool shown = false;
        const QString request = QUuid::createUuid().toString(QUuid::WithoutBraces);
        for (int attempt = 0;; ++attempt) {
            begin();
            owner->m_issued.clear();
            ok = false;
            committing = false;
            bool inTransaction = false;
            bool beginRefused = false;
            bool lost = false;
            try {
                const Schema::Outcome c = connect();
                if (!c.ok) {
                    failed(c.description);
                } else if (control(dialect.BeginWrite())) {
                    inTransaction = true;
                    ok = noteRequest(request) && body();
                    if (ok) {
                        committing = true;
                        if (beforeCommit())
                            beforeCommit()();
                        ok = control(QStringLiteral("COMMIT"));
                        if (ok && answerLost() && answerLost()()) {
                            ok = failed(QStringLiteral("the answer to the commit was lost"));
                            lost = true;
                        }
                    }
                } else {
                    beginRefused = true;
                }
            } catch (...) {
                ok = failed(QStringLiteral("unexpected failure"));
            }
            if (lost) {
                inTransaction = false;
                disconnect();
            }
            if (!ok && inTransaction) {
                const QString why = reason;
                const QSqlError engine = engineError;
                try {
                    control(QStringLiteral("ROLLBACK"));
                } catch (...) {
                }
                reason = why;
                engineError = engine;
            }
            // A connection that broke while idle (a server restarted) is found when the
            // write begins, before anything was sent: the write goes on a new one, once.
            if (!ok && beginRefused && !reopened && dropLostConnection()) {
                reopened = true;
                --attempt;
                continue;
            }
            if (ok || !dialect.MayRetry(engineError.nativeErrorCode()))
                break;
            if (waiter) {
                // Another computer holds what this write changes: waited for, tried again,
                // until it is let go or the owner stops waiting.
                waitingForOthers = true;
                if (pumpHere) {
                    shown = true;
                    if (!waiter->Waiting(subject))
                        stopWaiting = true;
                }
                if (stopWaiting) {
                    reason = QStringLiteral("the wait for another computer that is changing %1 was stopped")
                                 .arg(subject.isEmpty() ? QStringLiteral("these records") : subject);
                    break;
                }
                continue;
            }
            if (attempt >= dialect.Retries())
                break;
            pause(attempt);
        }
        if (shown)
            waiter->Done();
        waitingForOthers = false;
        if (!ok) {
            const QString issued = owner->m_issued;
            owner->m_issued.clear();
            // Not tried again: a write whose answer was lost may have been stored.
            dropLostConnection();
            lostAtCommit = committing && !connected;
            if (lostAtCommit && settleLostCommit(request)) {
                ok = true;
                owner->m_issued = issued;
            }
        }
        return finish(operation, ok);
    }

    // The request's identifier, in the write's own transaction; identifiers a month old are
    // let go once a connection (no answer can be awaited that long).
    bool noteRequest(const QString &request)
    {
        static const QString prune = QStringLiteral("DELETE FROM twWrites WHERE Written < ?");
        const QDateTime now = QDateTime::currentDateTimeUtc();
        if (!pruned) {
            if (!exec(prune, {now.addDays(-31).toString(Qt::ISODate)}))
                return false;
            pruned = true;
        }
        return exec(requestInsert(), {request, now.toString(Qt::ISODate)});
    }

    static const QString &requestInsert()
    {
        static const QString sql = insertSql("twWrites", {"RequestID", "Written"});
        return sql;
    }

    // After a commit whose answer was lost: on a new connection, the request's identifier
    // is claimed in a transaction that is then taken back. Claimed already: the write was
    // stored. Claimed now: it was not (a write still being committed holds the identifier
    // until it ends, so the claim waits for it). Neither (no connection, a wait run out):
    // not known. True when stored; *reason and the fault say the rest.
    bool settleLostCommit(const QString &request)
    {
        const QString why = reason;
        const QSqlError engine = engineError;
        bool stored = false;
        bool known = false;
        try {
            const Schema::Outcome c = connect();
            if (c.ok && control(dialect.BeginWrite())) {
                int rows = -1;
                if (exec(requestInsert() + QStringLiteral(" ON CONFLICT (RequestID) DO NOTHING"),
                         {request, QDateTime::currentDateTimeUtc().toString(Qt::ISODate)}, &rows)
                    && (rows == 0 || rows == 1)) {
                    known = true;
                    stored = rows == 0;
                }
                control(QStringLiteral("ROLLBACK"));
            }
        } catch (...) {
        }
        reason = why;
        engineError = engine;
        if (!known) {
            dropLostConnection();
            lostAtCommit = true;
            return false;
        }
        lostAtCommit = false;
        if (stored) {
            reason.clear();
            engineError = QSqlError();
            return true;
        }
        // Known not stored: told as a connection that was lost, nothing done.
        reason = QStringLiteral("the connection to the database broke as it was being saved, and it was not saved (%1)")
                     .arg(why);
        notStoredAfterLoss = true;
        return false;
    }

    // One read, handed out as a snapshot: dates as dates, amounts as numbers.
    // One read, tried again like a write when another writer kept it out.
    RecordSet select(const char *operation, const QString &sql, const QVariantList &values = {})
    {
        for (int attempt = 0;; ++attempt) {
            RecordSet rows = selectOnce(operation, sql, values);
            if (rows.IsOpen())
                return rows;
            // A server restarted since the last operation: read again on a new connection.
            if (attempt == 0 && dropLostConnection())
                continue;
            if (attempt >= dialect.Retries() || !dialect.MayRetry(engineError.nativeErrorCode()))
                return rows;
            pause(attempt);
        }
    }

    // After a failure: when the connection itself no longer answers (the server was
    // restarted, the network went away), it is let go, so that the next operation opens
    // a new one. True when it was let go.
    bool dropLostConnection()
    {
        if (!connected)
            return false;
        {
            QSqlQuery probe(db);
            if (probe.exec(QStringLiteral("SELECT 1")))
                return false;
        }
        disconnect();
        return true;
    }

    // Apart a little longer each time, so that writers that met do not meet again.
    void pause(int attempt)
    {
        QThread::msleep(quint64(10 * (attempt + 1) + (reinterpret_cast<quintptr>(this) >> 4) % 10));
    }

    // The rows a statement reads on the connection as it stands (inside a transaction or
    // not), each value read as its column's kind straight from the engine's row, without
    // first becoming the driver's QVariant: dates as dates, amounts as numbers.
    bool readRecords(const QString &sql, const QVariantList &values, RecordSet *out)
    {
        BoundStatement *q = statement(sql);
        if (!q)
            return false;
        for (int i = 0; i < values.size(); ++i)
            q->Bind(i, values.at(i));
        if (!q->Query())
            return endRead(q);
        const int n = q->ColumnCount();
        QStringList columns;
        std::vector<Schema::Kind> kinds;
        for (int i = 0; i < n; ++i) {
            columns << dialect.ColumnName(reportedName(q->ColumnName(i)), sql);
            kinds.push_back(Schema::KindOf(columns.last()));
        }
        QVector<QVector<QVariant>> rows;
        while (q->Next()) {
            QVector<QVariant> row(n);
            for (int i = 0; i < n; ++i) {
                if (q->IsNull(i))
                    continue;          // a null field stays a plain null QVariant
                switch (kinds[size_t(i)]) {
                case Schema::Kind::Date: {
                    const QDate d = q->Date(i);
                    row[i] = d.isValid() ? QVariant(d) : readDate(q->Value(i));
                    break;
                }
                case Schema::Kind::Amount: row[i] = q->Number(i); break;
                case Schema::Kind::Whole: row[i] = q->Value(i).toInt(); break;
                case Schema::Kind::Text: {
                    // Whole numbers (counts, highest numbers) as the file hands them out.
                    QVariant v = q->Value(i);
                    if (v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::Int)
                        v = v.toLongLong();
                    row[i] = std::move(v);
                    break;
                }
                }
            }
            rows.append(std::move(row));
        }
        if (!endRead(q))
            return false;
        *out = RecordSet(columns, std::move(rows));
        return true;
    }

    RecordSet selectOnce(const char *operation, const QString &sql, const QVariantList &values)
    {
        std::lock_guard<std::recursive_mutex> one(inUse);
        begin();
        try {
            const Schema::Outcome c = connect();
            if (!c.ok) {
                failed(c.description);
                finish(operation, false);
                return RecordSet::Failed(outcome);
            }
            RecordSet rows;
            if (!finish(operation, readRecords(sql, values, &rows)))
                return RecordSet::Failed(outcome);
            return rows;
        } catch (...) {
            failed(QStringLiteral("unexpected failure"));
            finish(operation, false);
            return RecordSet::Failed(outcome);
        }
    }

    struct RunWriter;
};

void RecordStore::SetBeforeCommit(std::function<void()> hook)
{
    Impl::beforeCommit() = std::move(hook);
}

void RecordStore::SetAnswerLost(std::function<bool()> hook)
{
    Impl::answerLost() = std::move(hook);
}

void RecordStore::SetLockWaiter(LockWaiter *waiter)
{
    Impl::lockWaiter().store(waiter);
}

RecordStore::RecordStore(const StoreLocation &where) : m_file(where.File()), m_location(where)
{
    d = std::make_unique<Impl>(this, where);
}

RecordStore::~RecordStore() = default;

std::unique_ptr<RecordStore> RecordStore::Open(const QString &databaseFile, OpenError *error)
{
    return Open(StoreLocation::OfFile(databaseFile), error);
}

std::unique_ptr<RecordStore> RecordStore::Open(const StoreLocation &where, OpenError *error)
{
    std::unique_ptr<RecordStore> store(new RecordStore(where));
    // A missing file stays missing: start-up tests for it after creating the store.
    if (!where.IsServer() && !QFileInfo::exists(where.File()))
        return store;
    const Schema::Outcome r = store->d->connect();
    if (!r.ok) {
        if (error) {
            error->number = r.number;
            error->description = r.description;
        }
        return nullptr;
    }
    return store;
}

// Customer accounts

StoreResult RecordStore::AddCustomer(const AccountFields &f, double fee, const QDate &startDate)
{
    return d->write("AddCustomer", [&] { return d->addCustomer(f, fee, startDate); }, f[Acct::LawnID], true);
}

StoreResult RecordStore::AddCustomers(const std::vector<NewAccount> &accounts, const std::function<bool(int)> &progress)
{
    return d->write("AddCustomers", [&] {
        for (std::size_t i = 0; i < accounts.size(); ++i) {
            if (!d->addCustomer(accounts[i].fields, accounts[i].fee, accounts[i].startDate))
                return false;
            if (!d->tell(progress, int(i) + 1))
                return d->failed(QStringLiteral("cancelled"));
        }
        return true;
    });
}

StoreResult RecordStore::FeedCustomers(const std::function<bool(const AccountSink &)> &source, const std::function<bool(int)> &progress,
                                QString *first, QString *last)
{
    static const QString sql = insertSql("tblMain", kAccountColumns + QStringList{"Fee", "StartDate", "PastDueAmount", "AcctBalance", "Phone2"});
    static const QString opening = insertSql("twOpenings", {"LawnID", "OpeningDate", "PastDueAmount", "AcctBalance"});
    static const QString perVisit = QStringLiteral("INSERT INTO twBilling (LawnID, Billing) VALUES (?, ?)");
    const auto bulk = d->bulkWrite();
    return d->write("AddCustomers", [&] {
        BoundStatement *insert = d->statement(sql);
        BoundStatement *opened = insert ? d->statement(opening) : nullptr;
        BoundStatement *billing = opened ? d->statement(perVisit) : nullptr;
        if (!billing)
            return false;
        const int columns = int(kAccountColumns.size());
        return d->feed(kAccountIds, source, progress, [&](const QString &id, const NewAccount &a, const BroughtIn &in) {
            if (!d->finite({a.fee}) || !d->storable({in.pastDue, in.balance}))
                return false;
            Impl::bindTexts(*insert, a.fields, 0, columns, 0);
            insert->Bind(Acct::LawnID, id);
            insert->Bind(columns, Format::RoundToCents(a.fee));
            Impl::bindDate(*insert, columns + 1, a.startDate);
            insert->Bind(columns + 2, Format::RoundToCents(in.pastDue));
            insert->Bind(columns + 3, Format::RoundToCents(in.balance));
            insert->Bind(columns + 4, in.phone2.isNull() ? QStringLiteral("") : in.phone2);
            if (!d->execBound(insert))
                return false;
            if (VisitBook::BillingNamed(in.billing) == VisitBook::PerVisit) {
                billing->Bind(0, id);
                billing->Bind(1, VisitBook::PerVisit);
                if (!d->execBound(billing))
                    return false;
            }
            if (!in.email.trimmed().isEmpty()
                && !d->exec(QStringLiteral("INSERT INTO twEmail (LawnID, Email) VALUES (?, ?)"), {id, in.email.trimmed()},
                            nullptr, true))
                return false;
            // Only an account that owed something opens its history with it.
            if (Format::RoundToCents(in.pastDue) == 0 && Format::RoundToCents(in.balance) == 0)
                return true;
            opened->Bind(0, id);
            Impl::bindDate(*opened, 1, in.opened);
            opened->Bind(2, Format::RoundToCents(in.pastDue));
            opened->Bind(3, Format::RoundToCents(in.balance));
            return d->execBound(opened);
        }, first, last);
    });
}

StoreResult RecordStore::FeedEmployees(const std::function<bool(const EmployeeSink &)> &source, const std::function<bool(int)> &progress,
                                QString *first, QString *last)
{
    static const QString sql = insertSql("tblEmployees", kEmployeeColumns + QStringList{"PayRate", "DOB"});
    const auto bulk = d->bulkWrite();
    return d->write("AddEmployees", [&] {
        BoundStatement *insert = d->statement(sql);
        if (!insert)
            return false;
        const int columns = int(kEmployeeColumns.size());
        return d->feed(kEmployeeIds, source, progress, [&](const QString &id, const NewEmployee &e) {
            if (!d->finite({e.payRate}))
                return false;
            Impl::bindTexts(*insert, e.fields, 0, columns, 0);
            insert->Bind(Emp::EmpID, id);
            insert->Bind(columns, Format::RoundToCents(e.payRate));
            Impl::bindDate(*insert, columns + 1, e.dob);
            return d->execBound(insert);
        }, first, last);
    });
}

StoreResult RecordStore::VisitAccountNames(const NameVisitor &visit)
{
    return d->visitNames("VisitAccountNames", QStringLiteral("SELECT LawnID, FName, LName, Address FROM tblMain"), visit);
}

StoreResult RecordStore::VisitEmployeeNames(const NameVisitor &visit)
{
    return d->visitNames("VisitEmployeeNames", QStringLiteral("SELECT EmpID, FName, LName, Add1 FROM tblEmployees"), visit);
}

StoreResult RecordStore::UpdateCustomer(const AccountFields &f, double fee, const QDate &startDate)
{
    static const QString sql = updateSql("tblMain", kAccountColumns.mid(1) + QStringList{"Fee", "StartDate"}, "LawnID");
    return d->write("UpdateCustomer", [&] {
        QVariantList v = texts(f, 1, int(kAccountColumns.size()) - 1);
        v << amount(fee) << date(startDate) << f[Acct::LawnID];
        return d->finite({fee}) && d->execOne(sql, v, QStringLiteral("no account %1").arg(f[Acct::LawnID]));
    }, f[Acct::LawnID], true);
}

StoreResult RecordStore::DeleteCustomer(const QString &lawnId)
{
    // The account's invoices and payments stay: they keep their own copy of what they need.
    static const QString sql = deleteSql("tblMain", "LawnID");
    return d->write("DeleteCustomer", [&] { return d->execOne(sql, {lawnId}, QStringLiteral("no account %1").arg(lawnId)); }, lawnId, true);
}

// Invoices

StoreResult RecordStore::AddInvoice(const InvoiceFields &given, const InvoiceAmounts &a, const QDate &invoiceDate,
                             PaymentRule::Outcome *saved)
{
    static const QString sql = insertSql("tblInvoice", kInvoiceColumns + QStringList{"CurrentCharge", "PastDueAmount", "InvoiceAmount", "InvoiceDate"});
    PaymentRule::Outcome outcome;
    const StoreResult ok = d->write("AddInvoice", [&] {
        InvoiceFields f = given;
        double pastDue = 0;
        double balance = 0;
        // The account's amounts are read under the write lock (the account's row lock on
        // the server), so a payment another copy saved a moment ago is part of the new
        // balance.
        if (!d->storable({a[Inv::CurrentCharge], a[Inv::PastDueAmount], a[Inv::InvoiceAmount]})
            || !d->finite({a[Inv::AcctBalance]}) || !d->takeIdentifier(kInvoiceIds, &f[Inv::InvoiceID])
            || !d->readAccount(f[Inv::LawnID], &pastDue, &balance))
            return false;
        QVariantList v = texts(f, 0, int(kInvoiceColumns.size()));
        v << amount(a[Inv::CurrentCharge]) << amount(a[Inv::PastDueAmount]) << amount(a[Inv::InvoiceAmount]) << date(invoiceDate);
        outcome = PaymentRule::Invoice(a[Inv::InvoiceAmount], a[Inv::AcctBalance], balance);
        return d->writeAccount(f[Inv::LawnID], outcome) && d->exec(sql, v) && d->noteIssued(kInvoiceIds, f[Inv::InvoiceID]);
    }, given[Inv::LawnID], true);
    if (ok && saved)
        *saved = outcome;
    return ok;
}

StoreResult RecordStore::DeleteInvoice(const QString &invoiceId)
{
    static const QString find = QStringLiteral("SELECT LawnID, CurrentCharge FROM tblInvoice WHERE InvoiceID = ?");
    static const QString sql = deleteSql("tblInvoice", "InvoiceID");
    return d->write("DeleteInvoice", [&] {
        QVariantList invoice;
        if (!d->readRow(find, {invoiceId}, &invoice, QStringLiteral("no invoice %1").arg(invoiceId))
            || !d->execOne(sql, {invoiceId}, QStringLiteral("no invoice %1").arg(invoiceId)))
            return false;
        const QString lawnId = invoice.value(0).toString();
        const double charge = invoice.value(1).toDouble();
        double pastDue = 0;
        double balance = 0;
        bool exists = false;
        if (!d->finite({charge}) || !d->readAccount(lawnId, &pastDue, &balance, &exists))
            return false;
        // The invoice of a deleted account has no account left to change.
        return !exists || d->writeAccount(lawnId, PaymentRule::InvoiceDeleted(charge, pastDue, balance));
    }, invoiceId, true);
}

// One billing run's writes inside its transaction: the invoice number taken under the
// write lock (the invoice numbers' own lock on the server), so that a second run, or a
// single invoice saved now, waits and afterwards finds these numbers taken and these
// invoices stored; what each month already holds read under that same lock, so two runs
// at once never both bill an account.
struct RecordStore::Impl::RunWriter {
    RunWriter(Impl *d, RecordStore::Work &work, RunOutcome &result) : d(d), work(work), result(result) {}
    Impl *d;
    RecordStore::Work &work;
    RunOutcome &result;
    qint64 number = 0;
    QHash<int, QSet<QString>> billed;       // the accounts invoiced, by month
    QHash<int, QSet<QString>> withVisits;   // the accounts with visits done and not billed, by month
    QSet<QString> perVisit;                 // the accounts billed per visit
    BoundStatement *readAmounts = nullptr;
    BoundStatement *writeAmounts = nullptr;
    BoundStatement *insert = nullptr;

    static int MonthOf(const QDate &day) { return day.year() * 12 + day.month(); }

    bool Begin()
    {
        static const QString sql = insertSql("tblInvoice", kInvoiceColumns + QStringList{"CurrentCharge", "PastDueAmount", "InvoiceAmount", "InvoiceDate"});
        static const QString amounts = QStringLiteral("UPDATE tblMain SET PastDueAmount = ?, AcctBalance = ? WHERE LawnID = ?");
        QVariantList row;
        if (!d->lockNumbering(kInvoiceIds)
            || !d->readRow(lastNumberSql(d->dialect, kInvoiceIds), {}, &row, QStringLiteral("no invoice number")))
            return false;
        bool readable = false;
        number = row.value(0).toLongLong(&readable);
        if (!readable || number < 0)
            return d->failed(QStringLiteral("no invoice number"));
        QVector<QVariantList> rows;
        if (!work.Read(QStringLiteral("SELECT LawnID, Billing FROM twBilling"), {}, &rows))
            return false;
        for (const QVariantList &r : rows)
            if (VisitBook::BillingNamed(r.value(1).toString()) == VisitBook::PerVisit)
                perVisit.insert(r.value(0).toString());
        readAmounts = d->statement(QStringLiteral("SELECT PastDueAmount, AcctBalance FROM tblMain WHERE LawnID = ?")
                                   + d->dialect.LockRows());
        writeAmounts = readAmounts ? d->statement(amounts) : nullptr;
        insert = writeAmounts ? d->statement(sql) : nullptr;
        return insert != nullptr;
    }

    // The accounts invoiced in day's month; ISO dates compare as texts, so a month is a
    // range of them on both engines (and by the invoices' date index).
    QSet<QString> *BilledIn(const QDate &day)
    {
        static const QString sql =
            QStringLiteral("SELECT DISTINCT LawnID FROM tblInvoice WHERE InvoiceDate >= ? AND InvoiceDate < ?");
        auto found = billed.find(MonthOf(day));
        if (found != billed.end())
            return &*found;
        const QDate first(day.year(), day.month(), 1);
        QVector<QVariantList> rows;
        if (!work.Read(sql, {date(first), date(first.addMonths(1))}, &rows))
            return nullptr;
        QSet<QString> accounts;
        for (const QVariantList &r : rows)
            accounts.insert(r.value(0).toString());
        return &*billed.insert(MonthOf(day), accounts);
    }

    // The accounts with visits done and not yet billed through the end of day's month:
    // only they (and those billed per visit) read their visits; any other is charged what
    // the run says.
    QSet<QString> *VisitsThrough(const QDate &day)
    {
        static const QString sql = QStringLiteral(
            "SELECT DISTINCT LawnID FROM twVisits WHERE Outcome = ? AND InvoiceID IS NULL AND VisitDate <= ?");
        auto found = withVisits.find(MonthOf(day));
        if (found != withVisits.end())
            return &*found;
        const QDate through = QDate(day.year(), day.month(), 1).addMonths(1).addDays(-1);
        QVector<QVariantList> rows;
        if (!work.Read(sql, {VisitBook::Done, date(through)}, &rows))
            return nullptr;
        QSet<QString> accounts;
        for (const QVariantList &r : rows)
            accounts.insert(r.value(0).toString());
        return &*withVisits.insert(MonthOf(day), accounts);
    }

    bool Write(const NewInvoice &invoice)
    {
        const QString &lawnId = invoice.fields[Inv::LawnID];
        if (!invoice.invoiceDate.isValid())
            return d->failed(QStringLiteral("%1: the invoice date is not a date").arg(lawnId));
        QSet<QString> *month = BilledIn(invoice.invoiceDate);
        QSet<QString> *visited = month ? VisitsThrough(invoice.invoiceDate) : nullptr;
        if (!visited)
            return false;
        if (month->contains(lawnId)) {
            result.skipped << lawnId;
            return true;
        }
        if (!d->storable({invoice.amounts[Inv::CurrentCharge]}))
            return false;
        // The amounts from the account as it is now, locked: a payment saved a moment ago
        // is on the invoice.
        readAmounts->Bind(0, lawnId);
        if (!readAmounts->Query())
            return d->endRead(readAmounts);
        const bool found = readAmounts->Next();
        const double pastDue = found ? readAmounts->Number(0) : 0.0;
        const double balance = found ? readAmounts->Number(1) : 0.0;
        if (!d->endRead(readAmounts))
            return false;
        if (!found)
            return d->missing(QStringLiteral("no account %1").arg(lawnId));
        if (!d->finite({pastDue, balance}))
            return false;
        // The visits done and not yet billed, read under the same lock: a per-visit
        // account's charge, and any one-off job's, with their dates in the notes.
        VisitBook::Billed visits;
        if (perVisit.contains(lawnId) || visited->contains(lawnId)) {
            if (!VisitBook::ReadForInvoice(work, lawnId, invoice.invoiceDate, invoice.amounts[Inv::CurrentCharge], &visits))
                return false;
        } else {
            visits.charge = Format::RoundToCents(invoice.amounts[Inv::CurrentCharge]);
        }
        const double charge = visits.charge;
        InvoiceFields fields = invoice.fields;
        if (!visits.notes.isEmpty())
            fields[Inv::Notes] = fields[Inv::Notes].isEmpty() ? visits.notes : fields[Inv::Notes] + QStringLiteral("; ") + visits.notes;
        InvoiceAmounts a{};
        a[Inv::CurrentCharge] = Format::RoundToCents(charge);
        a[Inv::PastDueAmount] = PaymentRule::InvoicePastDue(balance);
        a[Inv::InvoiceAmount] = PaymentRule::InvoiceAmount(charge, a[Inv::PastDueAmount]);
        a[Inv::AcctBalance] = balance;
        if (!Format::IsStorableAmount(a[Inv::InvoiceAmount])) {
            const auto plain = [](double x) { return QString::number(x, 'f', 2); };
            return d->failed(QStringLiteral("the invoice of %1 would be %2, more than %3 (%4 past due and a charge of %5)")
                                 .arg(lawnId, plain(a[Inv::InvoiceAmount]), plain(Format::MaxAmount),
                                      plain(a[Inv::PastDueAmount]), plain(a[Inv::CurrentCharge])));
        }
        const QString id = QStringLiteral("I-") + QString::number(++number);
        const int columns = int(kInvoiceColumns.size());
        Impl::bindTexts(*insert, fields, 0, columns, 0);
        insert->Bind(Inv::InvoiceID, id);
        insert->Bind(columns, Format::RoundToCents(a[Inv::CurrentCharge]));
        insert->Bind(columns + 1, Format::RoundToCents(a[Inv::PastDueAmount]));
        insert->Bind(columns + 2, Format::RoundToCents(a[Inv::InvoiceAmount]));
        Impl::bindDate(*insert, columns + 3, invoice.invoiceDate);
        const PaymentRule::Outcome after = PaymentRule::Invoice(a[Inv::InvoiceAmount], balance, balance);
        writeAmounts->Bind(0, Format::RoundToCents(after.pastDue));
        writeAmounts->Bind(1, Format::RoundToCents(after.balance));
        writeAmounts->Bind(2, lawnId);
        int changed = 0;
        if (!d->execBound(writeAmounts, &changed))
            return false;
        if (changed != 1)
            return d->missing(QStringLiteral("no account %1").arg(lawnId));
        if (!d->execBound(insert) || !VisitBook::MarkBilled(work, visits.visits, id))
            return false;
        month->insert(lawnId);
        result.issued << id;
        result.accounts << lawnId;
        result.amounts.push_back(a);
        return true;
    }

    // The highest number is remembered once: the others lie below it.
    bool End() { return result.issued.isEmpty() || d->noteIssued(kInvoiceIds, result.issued.last()); }
};

StoreResult RecordStore::AddInvoices(const std::vector<NewInvoice> &invoices, const std::function<bool(int)> &progress,
                                     RunOutcome *outcome)
{
    RunOutcome result;
    const auto bulk = d->bulkWrite();
    const StoreResult ok = WriteWith("AddInvoices", [&](Work &work) {
        result = RunOutcome();
        Impl::RunWriter run(d.get(), work, result);
        if (!run.Begin())
            return false;
        for (std::size_t i = 0; i < invoices.size(); ++i) {
            if (!run.Write(invoices[i]))
                return false;
            if (!d->tell(progress, int(i) + 1))
                return d->failed(QStringLiteral("cancelled"));
        }
        return run.End();
    });
    if (ok && outcome)
        *outcome = result;
    return ok;
}

StoreResult RecordStore::AddPlannedInvoices(const QDate &date, const RunPlan &plan, const std::function<bool(int)> &progress,
                                     RunOutcome *outcome)
{
    // A batch is read by its accounts' identifiers, bound one a mark.
    constexpr int kBatch = 500;
    const QString order = byNumber(d->dialect, "LawnID", 2);
    const auto marks = [](int count) {
        QString m;
        for (int i = 0; i < count; ++i)
            m += i ? QStringLiteral(", ?") : QStringLiteral("?");
        return m;
    };
    const auto accountsSql = [&](int count) {
        return QStringLiteral("SELECT LawnID, Company, Address, City, State, Zip, Schedule, Fee, AcctBalance, StartDate "
                              "FROM tblMain WHERE LawnID IN (%1) %2")
            .arg(marks(count), order);
    };
    // As ListInvoiceMonths(date), for the batch's accounts.
    const auto monthsSql = [&](int count) {
        return QStringLiteral(
                   "SELECT LawnID, InvoiceDate FROM (SELECT m.LawnID AS LawnID, (SELECT max(i.InvoiceDate) FROM tblInvoice i "
                   "WHERE i.LawnID = m.LawnID) AS InvoiceDate FROM tblMain m WHERE m.LawnID IN (%1)) AS latest "
                   "WHERE InvoiceDate IS NOT NULL UNION ALL SELECT LawnID, max(InvoiceDate) AS InvoiceDate FROM tblInvoice "
                   "WHERE LawnID IN (%1) AND InvoiceDate >= ? AND InvoiceDate < ? GROUP BY LawnID")
            .arg(marks(count));
    };
    if (!date.isValid()) {
        d->begin();
        d->failed(QStringLiteral("the invoice date is not a date"));
        d->finish("AddInvoices", false);
        return d->outcome;
    }
    const QDate first(date.year(), date.month(), 1);
    RunOutcome result;
    const auto bulk = d->bulkWrite();
    const StoreResult ok = WriteWith("AddInvoices", [&](Work &work) {
        result = RunOutcome();
        if (plan.start)
            plan.start();
        Impl::RunWriter run(d.get(), work, result);
        if (!run.Begin())
            return false;
        // The accounts in the order of the lists, then each batch read, planned and
        // written before the next is read: what is held is one batch and the outcome.
        QStringList ids;
        {
            BoundStatement *all = d->statement(QStringLiteral("SELECT LawnID FROM tblMain ") + order);
            if (!all || !all->Query())
                return all && d->endRead(all);
            while (all->Next())
                ids << all->Text(0);
            if (!d->endRead(all))
                return false;
        }
        int done = 0;
        for (qsizetype from = 0; from < ids.size(); from += kBatch) {
            const int count = int(std::min<qsizetype>(kBatch, ids.size() - from));
            QVariantList values;
            values.reserve(2 * count + 2);
            for (qsizetype i = from; i < from + count; ++i)
                values << ids.at(i);
            RecordSet accounts;
            RecordSet months;
            if (!d->readRecords(accountsSql(count), values, &accounts))
                return false;
            // The batch's identifiers for each of the two lists, then the month.
            values << QVariantList(values) << Schema::DateValue(first) << Schema::DateValue(first.addMonths(1));
            if (!d->readRecords(monthsSql(count), values, &months))
                return false;
            std::vector<NewInvoice> invoices;
            if (!plan.batch(accounts, months, &invoices))
                return d->failed(QStringLiteral("the run was refused"));
            for (const NewInvoice &invoice : invoices) {
                if (!run.Write(invoice))
                    return false;
                if (!d->tell(progress, ++done))
                    return d->failed(QStringLiteral("cancelled"));
            }
        }
        if (plan.finish && !plan.finish())
            return d->failed(QStringLiteral("the run was refused"));
        return run.End();
    });
    if (ok && outcome)
        *outcome = result;
    return ok;
}

StoreResult RecordStore::AddPayment(const QString &lawnId, double received, const QDate &paymentDate, PaymentRule::Outcome *saved)
{
    PaymentRule::Outcome outcome;
    // Received the day it is recorded, as payments were before the day received was kept.
    const PaymentEntry::Details asEntered{paymentDate, QString(), QString(), QString()};
    const StoreResult ok = d->write("AddPayment", [&] {
        return d->addPayment(lawnId, received, paymentDate, asEntered, false, 0, &outcome);
    }, lawnId, true);
    if (ok && saved)
        *saved = outcome;
    return ok;
}

StoreResult RecordStore::AddPayment(const QString &lawnId, double received, const QDate &paymentDate,
                             const PaymentEntry::Details &details, PaymentRule::Outcome *saved)
{
    PaymentRule::Outcome outcome;
    const StoreResult ok = d->write("AddPayment", [&] {
        return d->addPayment(lawnId, received, paymentDate, details, true, 0, &outcome);
    }, lawnId, true);
    if (ok && saved)
        *saved = outcome;
    return ok;
}

StoreResult RecordStore::AddDeposit(const std::vector<NewPayment> &payments, const QDate &entered,
                             const std::function<bool(int)> &progress, DepositOutcome *outcome)
{
    DepositOutcome result;
    const StoreResult ok = d->write("AddDeposit", [&] {
        result = DepositOutcome();
        if (payments.empty())
            return d->failed(QStringLiteral("the deposit holds no payment"));
        if (!entered.isValid())
            return d->failed(QStringLiteral("the day the deposit is recorded is not a date"));
        if (!d->takeDepositNumber(&result.deposit))
            return false;
        for (std::size_t i = 0; i < payments.size(); ++i) {
            const NewPayment &p = payments[i];
            PaymentRule::Outcome after;
            if (!d->addPayment(p.lawnId, p.received, entered, p.details, true, result.deposit, &after)) {
                // A rule's refusal names its row; the engine's own failure belongs to no row.
                if (!d->engineError.isValid())
                    result.refusedRow = int(i);
                d->reason = QStringLiteral("row %1 (%2): %3").arg(i + 1).arg(p.lawnId, d->reason);
                return false;
            }
            result.amounts.push_back(after);
            KillPoint("deposit-row");
            if (!d->tell(progress, int(i) + 1))
                return d->failed(QStringLiteral("cancelled"));
        }
        return true;
    });
    if (outcome) {
        if (ok) {
            *outcome = result;
        } else {
            *outcome = DepositOutcome();
            outcome->refusedRow = result.refusedRow;
        }
    }
    return ok;
}

StoreResult RecordStore::VoidPayment(qint64 paymentId, const QDate &voided, PaymentRule::Outcome *saved)
{
    // The payment row is locked on the server, so a second void of it waits and then
    // finds it void.
    const QString find = QStringLiteral("SELECT LawnID, AmountReceived, VoidDate FROM twPayments WHERE PaymentID = ?")
                         + d->dialect.LockRows();
    static const QString mark = QStringLiteral("UPDATE twPayments SET VoidDate = ? WHERE PaymentID = ? AND VoidDate IS NULL");
    PaymentRule::Outcome outcome;
    const StoreResult ok = d->write("VoidPayment", [&] {
        if (!voided.isValid())
            return d->failed(QStringLiteral("the day the payment is voided is not a date"));
        QVariantList payment;
        if (!d->readRow(find, {paymentId}, &payment, QStringLiteral("no payment %1").arg(paymentId)))
            return false;
        // Voided once is enough: a second void would hand the same money back twice.
        if (!payment.value(2).isNull() && !payment.value(2).toString().isEmpty())
            return d->failed(QStringLiteral("payment %1 was already voided on %2")
                                 .arg(paymentId)
                                 .arg(payment.value(2).toString().left(10)));
        const QString lawnId = payment.value(0).toString();
        const double received = payment.value(1).toDouble();
        double pastDue = 0;
        double balance = 0;
        if (!d->finite({received}) || !d->readAccount(lawnId, &pastDue, &balance))
            return false;
        outcome = PaymentRule::Voided(received, pastDue, balance);
        return d->writeAccount(lawnId, outcome)
            && d->execOne(mark, {date(voided), paymentId}, QStringLiteral("no payment %1").arg(paymentId));
    }, QStringLiteral("payment %1").arg(paymentId), true);
    if (ok && saved)
        *saved = outcome;
    return ok;
}

// Employees

StoreResult RecordStore::AddEmployee(const EmployeeFields &f, double payRate, const QDate &dob)
{
    return d->write("AddEmployee", [&] { return d->addEmployee(f, payRate, dob); }, f[Emp::EmpID], true);
}

StoreResult RecordStore::AddEmployees(const std::vector<NewEmployee> &employees, const std::function<bool(int)> &progress)
{
    return d->write("AddEmployees", [&] {
        for (std::size_t i = 0; i < employees.size(); ++i) {
            if (!d->addEmployee(employees[i].fields, employees[i].payRate, employees[i].dob))
                return false;
            if (!d->tell(progress, int(i) + 1))
                return d->failed(QStringLiteral("cancelled"));
        }
        return true;
    });
}

StoreResult RecordStore::UpdateEmployee(const EmployeeFields &f, double payRate, const QDate &dob)
{
    static const QString sql = [] {
        QStringList columns = kEmployeeColumns;
        columns.removeAt(Emp::EmpID);
        return updateSql("tblEmployees", columns + QStringList{"PayRate", "DOB"}, "EmpID");
    }();
    return d->write("UpdateEmployee", [&] {
        QVariantList v = texts(f, 0, Emp::EmpID) + texts(f, Emp::FullName, 1);
        v << amount(payRate) << date(dob) << f[Emp::EmpID];
        return d->finite({payRate}) && d->execOne(sql, v, QStringLiteral("no employee %1").arg(f[Emp::EmpID]));
    }, f[Emp::EmpID], true);
}

StoreResult RecordStore::DeleteEmployee(const QString &empId)
{
    static const QString sql = deleteSql("tblEmployees", "EmpID");
    return d->write("DeleteEmployee", [&] { return d->execOne(sql, {empId}, QStringLiteral("no employee %1").arg(empId)); }, empId, true);
}

// Equipment

StoreResult RecordStore::AddEquipment(const EquipmentFields &given, const EquipmentDates &dates, double cost)
{
    static const QString sql = insertSql("tblEquip", kEquipmentColumns + QStringList{"DateAccquired", "DateNextMaint", "EquipCost"});
    return d->write("AddEquipment", [&] {
        EquipmentFields f = given;
        if (!d->finite({cost}) || !d->takeIdentifier(kEquipmentIds, &f[Equip::EquipID]))
            return false;
        QVariantList v = texts(f, 0, int(kEquipmentColumns.size()));
        v << date(dates[Equip::DateAccquired]) << date(dates[Equip::DateNextMaint]) << amount(cost);
        return d->exec(sql, v) && d->noteIssued(kEquipmentIds, f[Equip::EquipID]);
    }, given[Equip::EquipID], true);
}

StoreResult RecordStore::UpdateEquipment(const EquipmentFields &f, const EquipmentDates &dates, double cost)
{
    static const QString sql = updateSql("tblEquip", kEquipmentColumns.mid(1) + QStringList{"DateAccquired", "DateNextMaint", "EquipCost"}, "EquipID");
    return d->write("UpdateEquipment", [&] {
        QVariantList v = texts(f, 1, int(kEquipmentColumns.size()) - 1);
        v << date(dates[Equip::DateAccquired]) << date(dates[Equip::DateNextMaint]) << amount(cost) << f[Equip::EquipID];
        return d->finite({cost}) && d->execOne(sql, v, QStringLiteral("no equipment %1").arg(f[Equip::EquipID]));
    }, f[Equip::EquipID], true);
}

StoreResult RecordStore::DeleteEquipment(const QString &equipId)
{
    static const QString sql = deleteSql("tblEquip", "EquipID");
    return d->write("DeleteEquipment", [&] { return d->execOne(sql, {equipId}, QStringLiteral("no equipment %1").arg(equipId)); }, equipId, true);
}

StoreResult RecordStore::DeleteMaintenanceRecord(const QString &equipId)
{
    // The maintenance schedule lives in the equipment's own row.
    static const QString sql = deleteSql("tblEquip", "EquipID");
    return d->write("DeleteMaintenanceRecord", [&] { return d->execOne(sql, {equipId}, QStringLiteral("no equipment %1").arg(equipId)); }, equipId, true);
}

// The business profile

StoreResult RecordStore::AddBusinessProfile(const ProfileAddFields &f, qint16 terms)
{
    // One row only: a second add fails whatever identifier it carries.
    static const QString sql = QStringLiteral("INSERT INTO tblConfig (ConfigID, %1, Terms) SELECT ?, %2, CAST(? AS INTEGER) WHERE NOT EXISTS (SELECT 1 FROM tblConfig)")
                                   .arg(kProfileColumns.join(QLatin1String(", ")),
                                        QStringList(kProfileColumns.size(), QStringLiteral("?")).join(QLatin1String(", ")));
    return d->write("AddBusinessProfile", [&] {
        QVariantList v{kProfileId};
        v << texts(f, 0, 8) << text(f[9]) << int(terms);
        return d->execOne(sql, v, QStringLiteral("the business profile already exists"));
    }, QStringLiteral("the business profile"), true);
}

StoreResult RecordStore::UpdateBusinessProfile(const ProfileUpdateFields &f, qint16 terms)
{
    static const QString sql = updateSql("tblConfig", kProfileColumns + QStringList{"Terms"}, "ConfigID");
    return d->write("UpdateBusinessProfile", [&] {
        QVariantList v = texts(f, 0, int(kProfileColumns.size()));
        v << int(terms) << kProfileId;
        return d->execOne(sql, v, QStringLiteral("there is no business profile"));
    }, QStringLiteral("the business profile"), true);
}

RecordSet RecordStore::GetBusinessProfile()
{
    static const QString sql = sqlFor("tblConfig", allColumns("tblConfig"), QStringLiteral("ORDER BY ConfigID = 'TWF-1' DESC, ConfigID LIMIT 1"));
    return d->select("GetBusinessProfile", sql);
}

RecordSet RecordStore::CheckBusinessProfile()
{
    static const QString sql = checkSql("tblConfig");
    return d->select("CheckBusinessProfile", sql);
}

// Identifiers

RecordSet RecordStore::GetLastCustomerNumber()
{
    return d->select("GetLastCustomerNumber", lastNumberSql(d->dialect, kAccountIds));
}

RecordSet RecordStore::GetLastInvoiceNumber()
{
    return d->select("GetLastInvoiceNumber", lastNumberSql(d->dialect, kInvoiceIds));
}

RecordSet RecordStore::GetLastEquipmentNumber()
{
    return d->select("GetLastEquipmentNumber", lastNumberSql(d->dialect, kEquipmentIds));
}

RecordSet RecordStore::GetLastEmployeeNumber()
{
    return d->select("GetLastEmployeeNumber", lastNumberSql(d->dialect, kEmployeeIds));
}

RecordSet RecordStore::GetPastDue(const QString &lawnId)
{
    static const QString sql = QStringLiteral("SELECT LawnID, PastDueAmount FROM tblMain WHERE LawnID = ?");
    return d->select("GetPastDue", sql, {lawnId});
}

RecordSet RecordStore::GetOpening(const QString &lawnId)
{
    static const QString sql = QStringLiteral("SELECT OpeningDate, PastDueAmount, AcctBalance FROM twOpenings WHERE LawnID = ?");
    return d->select("GetOpening", sql, {lawnId});
}

RecordSet RecordStore::GetAccountBalance(const QString &lawnId)
{
    static const QString sql = QStringLiteral("SELECT LawnID, AcctBalance FROM tblMain WHERE LawnID = ?");
    return d->select("GetAccountBalance", sql, {lawnId});
}

RecordSet RecordStore::CountInvoices(const QString &lawnId)
{
    static const QString sql = QStringLiteral("SELECT count(*) AS InvoiceCount FROM tblInvoice WHERE LawnID = ?");
    return d->select("CountInvoices", sql, {lawnId});
}

RecordSet RecordStore::ListFirstInvoiceDates()
{
    static const QString sql = QStringLiteral(
        "SELECT LawnID, min(D) AS FirstInvoiceDate FROM (SELECT LawnID, InvoiceDate AS D FROM tblInvoice "
        "WHERE InvoiceDate IS NOT NULL UNION ALL SELECT LawnID, OpeningDate AS D FROM twOpenings "
        "WHERE OpeningDate IS NOT NULL) AS owed GROUP BY LawnID");
    return d->select("ListFirstInvoiceDates", sql);
}

RecordSet RecordStore::ListInvoiceMonths()
{
    static const QString sql = QStringLiteral("SELECT LawnID, max(InvoiceDate) AS InvoiceDate FROM tblInvoice "
                                              "WHERE InvoiceDate IS NOT NULL "
                                              "GROUP BY LawnID, substr(InvoiceDate, 1, 7)");
    return d->select("ListInvoiceMonths", sql);
}

RecordSet RecordStore::ListInvoiceMonths(const QDate &date)
{
    // ISO dates compare as texts, so the month is a range of them (by the invoices' date
    // index); the latest of each account is one look into the account-and-date index.
    static const QString sql = QStringLiteral(
        "SELECT LawnID, InvoiceDate FROM (SELECT m.LawnID AS LawnID, (SELECT max(i.InvoiceDate) FROM tblInvoice i "
        "WHERE i.LawnID = m.LawnID) AS InvoiceDate FROM tblMain m) AS latest WHERE InvoiceDate IS NOT NULL "
        "UNION ALL SELECT LawnID, max(InvoiceDate) AS InvoiceDate FROM tblInvoice "
        "WHERE InvoiceDate >= ? AND InvoiceDate < ? GROUP BY LawnID");
    if (!date.isValid())
        return ListInvoiceMonths();
    const QDate first(date.year(), date.month(), 1);
    return d->select("ListInvoiceMonths", sql, {Schema::DateValue(first), Schema::DateValue(first.addMonths(1))});
}

// Lists

RecordSet RecordStore::ListCustomers() { return d->select("ListCustomers", d->customerList); }
RecordSet RecordStore::ListCustomersForInvoice() { return d->select("ListCustomersForInvoice", d->customerList); }
RecordSet RecordStore::ListCustomersForPayment() { return d->select("ListCustomersForPayment", d->customerList); }
RecordSet RecordStore::ListCustomersForDelete() { return d->select("ListCustomersForDelete", d->customerList); }

RecordSet RecordStore::ListInvoices()
{
    return d->select("ListInvoices", d->invoiceList);
}

RecordSet RecordStore::ListEquipment() { return d->select("ListEquipment", d->equipmentList); }
RecordSet RecordStore::ListEquipmentForDelete() { return d->select("ListEquipmentForDelete", d->equipmentList); }
RecordSet RecordStore::ListEmployees() { return d->select("ListEmployees", d->employeeList); }

RecordSet RecordStore::ListEmployeeNames()
{
    return d->select("ListEmployeeNames", d->employeeNames);
}

RecordSet RecordStore::ListPayments(const QString &lawnId)
{
    static const QString sql = QStringLiteral("SELECT PaymentID, LawnID, PaymentDate, AmountReceived, PastDueAmount, AcctBalance, "
                                              "VoidDate, ReceivedDate, Method, Reference, Memo, DepositID "
                                              "FROM twPayments WHERE LawnID = ? ORDER BY PaymentID");
    return d->select("ListPayments", sql, {lawnId});
}

RecordSet RecordStore::ListInvoicesOf(const QString &lawnId)
{
    return d->select("ListInvoicesOf", d->invoicesOf, {lawnId});
}

// Checks

RecordSet RecordStore::CheckCustomersExist()
{
    static const QString sql = checkSql("tblMain");
    return d->select("CheckCustomersExist", sql);
}

RecordSet RecordStore::CheckEmployeesExist()
{
    static const QString sql = checkSql("tblEmployees");
    return d->select("CheckEmployeesExist", sql);
}

RecordSet RecordStore::CheckEquipmentExists()
{
    static const QString sql = checkSql("tblEquip");
    return d->select("CheckEquipmentExists", sql);
}

RecordSet RecordStore::CheckInvoicesExist()
{
    static const QString sql = checkSql("tblInvoice");
    return d->select("CheckInvoicesExist", sql);
}

// Operations kept in files of their own

namespace {

class ImplWork final : public RecordStore::Work
{
public:
    using ExecFn = std::function<bool(const QString &, const QVariantList &, int *)>;
    using ReadFn = std::function<bool(const QString &, const QVariantList &, QVector<QVariantList> *)>;
    ImplWork(ExecFn exec, ReadFn read, std::function<bool(const QString &)> refuse, QString lock)
        : m_exec(std::move(exec)), m_read(std::move(read)), m_refuse(std::move(refuse)), m_lock(std::move(lock))
    {
    }
    bool Exec(const QString &sql, const QVariantList &values, int *rows) override { return m_exec(sql, values, rows); }
    bool Read(const QString &sql, const QVariantList &values, QVector<QVariantList> *rows) override
    {
        return m_read(sql, values, rows);
    }
    bool Refuse(const QString &why) override { return m_refuse(why); }
    QString LockRows() const override { return m_lock; }

private:
    ExecFn m_exec;
    ReadFn m_read;
    std::function<bool(const QString &)> m_refuse;
    QString m_lock;
};

} // namespace

StoreResult RecordStore::WriteWith(const char *operation, const std::function<bool(Work &)> &body)
{
    ImplWork work([this](const QString &sql, const QVariantList &values, int *rows) { return d->exec(sql, values, rows); },
                  [this](const QString &sql, const QVariantList &values, QVector<QVariantList> *rows) {
                      rows->clear();
                      QSqlQuery *q = d->run(sql, values);
                      if (!q)
                          return false;
                      while (q->next()) {
                          QVariantList row;
                          for (int i = 0; i < q->record().count(); ++i)
                              row << q->value(i);
                          rows->append(row);
                      }
                      const bool ok = !q->lastError().isValid();
                      if (!ok) {
                          d->engineError = q->lastError();
                          d->failedOn(q->lastError(), q->lastQuery());
                      }
                      q->finish();
                      return ok;
                  },
                  [this](const QString &why) { return d->failed(why); }, d->dialect.LockRows());
    return d->write(operation, [&] { return body(work); });
}

RecordSet RecordStore::Select(const char *operation, const QString &sql, const QVariantList &values)
{
    return d->select(operation, sql, values);
}
