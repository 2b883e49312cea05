/*
 * Keeps the record of lawn visits by day, each account's way of billing, and the sums that turn
 * unbilled visits into an invoice. A visit without an InvoiceID is open: RecordDay replaces a
 * day's open visits as a whole, and billed ones are left alone. For an invoice, ReadForInvoice
 * gathers and locks an account's open visits, ChargeFor computes the charge and the notes, and
 * MarkBilled writes the invoice number on the visits that were counted. These steps belong in one
 * WriteWith transaction, since the locks last only until it ends. Reads share one column list,
 * which fromRow takes apart by position.
 */
#include "store/VisitBook.h"

#include "format/Format.h"
#include "store/Schema.h"
#include "store/StoreWork.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace VisitBook {

namespace {

// The order is a contract with fromRow, which reads by index: a column added or moved here must be
// added or moved there too.
const QString kColumns = QStringLiteral("VisitID, LawnID, VisitDate, Employee, Outcome, Reason, MovedTo, MovedFrom, "
                                        "Minutes, Charge, Services, Notes, OneOff, InvoiceID");

// One account's visits, by day.
const QString &visitsOfAccount()
{
    static const QString sql = QStringLiteral("SELECT %1 FROM twVisits WHERE LawnID = ? ORDER BY VisitDate, VisitID").arg(kColumns);
    return sql;
}

QVariant dateValue(const QDate &d)
{
    return Schema::DateValue(d);
}

// Qt binds a null QString as SQL NULL. Swapping it for a non-null one keeps NULL out of the text
// columns, for instance in the reason of a visit that was not skipped.
QVariant textValue(const QString &s)
{
    return s.isNull() ? QStringLiteral("") : s;
}

QDate dateOf(const QVariant &v)
{
    // An engine may hand a date out as a QDate or as text. From text only the first ten characters
    // count, so "2024-05-03T00:00:00" gives 3 May 2024; NULL or unreadable text gives an invalid
    // date.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// Expects the values in the order of kColumns. A NULL InvoiceID becomes an empty invoiceId, which
// is how the rest of the code knows an unbilled visit.
Visit fromRow(const QVariantList &row)
{
    Visit v;
    v.id = row.value(0).toLongLong();
    v.lawnId = row.value(1).toString();
    v.date = dateOf(row.value(2));
    v.employee = row.value(3).toString();
    v.outcome = row.value(4).toString();
    v.reason = row.value(5).toString();
    v.movedTo = dateOf(row.value(6));
    v.movedFrom = dateOf(row.value(7));
    v.minutes = row.value(8).toInt();
    v.charge = Format::RoundToCents(row.value(9).toDouble());
    v.services = row.value(10).toString();
    v.notes = row.value(11).toString();
    v.oneOff = row.value(12).toString().compare(QLatin1String("YES"), Qt::CaseInsensitive) == 0;
    v.invoiceId = row.value(13).toString();
    return v;
}

QString amountText(double value)
{
    return Format::Number(value, QStringLiteral("##,##0.#0"));
}

} // namespace

// Ignores case and surplus spaces and returns the constant's own spelling, or a null string for
// anything else. Callers treat that differently: SetBilling refuses it, BillingOf takes it as
// Monthly, and ReadForInvoice does not bill per visit.
QString BillingNamed(const QString &text)
{
    const QString t = text.simplified();
    if (t.compare(Monthly, Qt::CaseInsensitive) == 0)
        return Monthly;
    if (t.compare(PerVisit, Qt::CaseInsensitive) == 0 || t.compare(QLatin1String("PerVisit"), Qt::CaseInsensitive) == 0)
        return PerVisit;
    return QString();
}

RecordSet ListDay(RecordStore &store, const QDate &day)
{
    return store.Select("ListVisits", QStringLiteral("SELECT %1 FROM twVisits WHERE VisitDate = ? ORDER BY VisitID").arg(kColumns),
                        {dateValue(day)});
}

// Finds visits recorded on other days whose new date is this one; they stay stored under the day
// they were moved from.
RecordSet ListMovedTo(RecordStore &store, const QDate &day)
{
    return store.Select("ListVisits",
                        QStringLiteral("SELECT %1 FROM twVisits WHERE MovedTo = ? AND Outcome = ? ORDER BY VisitID").arg(kColumns),
                        {dateValue(day), Moved});
}

RecordSet ListOf(RecordStore &store, const QString &lawnId)
{
    return store.Select("ListVisits",
                        visitsOfAccount(),
                        {lawnId});
}

// Runs the same statement as ListOf, but straight on a connection, without a RecordStore. If the
// query cannot start, the caller's vector is unchanged; if reading breaks off later, it holds the
// rows read so far, so the return value must be checked.
bool ReadOf(QSqlDatabase &db, const QString &lawnId, std::vector<Visit> *visits, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(visitsOfAccount());
    q.addBindValue(lawnId);
    if (!q.exec()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    visits->clear();
    const int columns = q.record().count();
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < columns; ++i)
            row << q.value(i);
        visits->push_back(fromRow(row));
    }
    // next() returns false both at the end and on an error; only lastError tells a complete list
    // from one cut short.
    if (q.lastError().isValid()) {
        if (error)
            *error = q.lastError().text();
        return false;
    }
    return true;
}

// The last day is included. Sorting by account first keeps each account's visits together for a
// caller that walks the list.
RecordSet ListUnbilled(RecordStore &store, const QDate &through)
{
    return store.Select("ListVisits",
                        QStringLiteral("SELECT %1 FROM twVisits WHERE Outcome = ? AND InvoiceID IS NULL AND VisitDate <= ? "
                                       "ORDER BY LawnID, VisitDate, VisitID")
                            .arg(kColumns),
                        {Done, dateValue(through)});
}

// Works only on the visit lists above, whose columns are those of kColumns; rows of ListBilling
// would be misread.
std::vector<Visit> FromRecords(RecordSet rows)
{
    std::vector<Visit> visits;
    for (const QVector<QVariant> &row : rows.Rows())
        visits.push_back(fromRow(QVariantList(row.cbegin(), row.cend())));
    return visits;
}

// Returns the first problem found, or an empty string when the visit can be recorded. The day
// matters only for a moved visit, whose new date may be earlier or later but not the same.
// Messages end in a space, which RecordDay trims.
QString Problem(const Visit &v, const QDate &day)
{
    const QString who = v.lawnId.isEmpty() ? QStringLiteral("A visit") : v.lawnId;
    if (v.lawnId.trimmed().isEmpty())
        return QStringLiteral("A job needs an account! ");
    if (v.outcome != Done && v.outcome != Skipped && v.outcome != Moved)
        return QStringLiteral("%1: '%2' is not Done, Skipped or Moved! ").arg(who, v.outcome);
    if (v.oneOff && v.outcome != Done)
        return QStringLiteral("%1: a one-off job is recorded as done; remove it if it was not. ").arg(who);
    if (v.outcome == Skipped && v.reason.trimmed().isEmpty())
        return QStringLiteral("%1: give the reason the visit was skipped! ").arg(who);
    if (v.outcome == Skipped && v.reason == QLatin1String("Other") && v.notes.trimmed().isEmpty())
        return QStringLiteral("%1: say in the note why the visit was skipped! ").arg(who);
    if (v.outcome == Moved && (!v.movedTo.isValid() || v.movedTo == day))
        return QStringLiteral("%1: choose the date the visit is moved to (not the day itself)! ").arg(who);
    // Both ends are allowed: 0 and 1440 minutes pass, 1441 does not.
    if (v.minutes < 0 || v.minutes > 24 * 60)
        return QStringLiteral("%1: the time spent must be between 0 and 24 hours! ").arg(who);
    if (v.charge < 0 || !Format::IsStorableAmount(v.charge))
        return QStringLiteral("%1: the charge must be a number, not below 0! ").arg(who);
    return QString();
}

// Replaces the open visits of a day with the given ones, all or nothing. The caller passes in
// replacing the ids of the open visits it read, empty for a day without any. An empty visits list
// simply removes the open ones. The database assigns new ids to the inserted rows, so the day must
// be read again before it is recorded again.
StoreResult RecordDay(RecordStore &store, const QDate &day, const std::vector<Visit> &visits, const QList<qint64> &replacing)
{
    static const QString current = QStringLiteral("SELECT VisitID FROM twVisits WHERE VisitDate = ? AND InvoiceID IS NULL");
    static const QString remove = QStringLiteral("DELETE FROM twVisits WHERE VisitDate = ? AND InvoiceID IS NULL");
    static const QString insert = QStringLiteral(
        "INSERT INTO twVisits (LawnID, VisitDate, Employee, Outcome, Reason, MovedTo, MovedFrom, Minutes, Charge, "
        "Services, Notes, OneOff) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    return store.WriteWith("RecordDay", [&](RecordStore::Work &work) {
        if (!day.isValid())
            return work.Refuse(QStringLiteral("the day is not a date"));
        // Every visit is checked before the first statement runs, so a bad entry is refused before
        // anything is deleted.
        for (const Visit &v : visits) {
            if (const QString problem = Problem(v, day); !problem.isEmpty())
                return work.Refuse(problem.trimmed());
            if (!v.invoiceId.isEmpty())
                return work.Refuse(QStringLiteral("%1: a visit already billed is not changed").arg(v.lawnId));
        }
        // Read under the write lock: a day recorded or billed elsewhere since the caller read
        // it is not written over. On the server the day's work is recorded one writer at a
        // time (its bookkeeping row held to the end), since a day not yet recorded has no row
        // to lock.
        QVector<QVariantList> rows;
        // The statement has to come before the read: it takes the lock that makes a second writer
        // wait, and only then is the list of ids current. The number itself is not used here.
        if (!work.Exec(QStringLiteral("INSERT INTO twIdentifiers (Kind, HighestNumber) VALUES ('V-', 1) "
                                      "ON CONFLICT (Kind) DO UPDATE SET HighestNumber = twIdentifiers.HighestNumber + 1"),
                       {})
            || !work.Read(current + work.LockRows(), {dateValue(day)}, &rows))
            return false;
        QSet<qint64> now;
        for (const QVariantList &row : rows)
            now.insert(row.value(0).toLongLong());
        // Compared as sets, so order does not matter. If the caller read visits 4 and 5 and 5 has
        // since been billed, the open set is only 4 and the whole day is refused; a visit added
        // elsewhere has the same effect.
        if (now != QSet<qint64>(replacing.cbegin(), replacing.cend()))
            return work.Refuse(QStringLiteral("the work of %1 was recorded, corrected or billed elsewhere since it was "
                                              "read; open it again to see it")
                                   .arg(Format::ShortDate(day)));
        if (!work.Exec(remove, {dateValue(day)}))
            return false;
        for (const Visit &v : visits) {
            // Details that do not fit the outcome are dropped, not refused: a skipped visit
            // entered with 45 minutes is stored with 0, a reason stays only with Skipped, a new
            // date only with Moved, and a charge only with a one-off job. The date it was moved
            // from is kept for any outcome.
            const bool done = v.outcome == Done;
            if (!work.Exec(insert, {v.lawnId.trimmed(), dateValue(day), textValue(v.employee), v.outcome,
                                    textValue(v.outcome == Skipped ? v.reason : QString()),
                                    dateValue(v.outcome == Moved ? v.movedTo : QDate()), dateValue(v.movedFrom),
                                    done ? v.minutes : 0, Format::RoundToCents(v.oneOff ? v.charge : 0.0),
                                    textValue(v.services), textValue(v.notes),
                                    v.oneOff ? QStringLiteral("YES") : QStringLiteral("NO")}))
                return false;
        }
        return true;
    });
}

RecordSet ListBilling(RecordStore &store)
{
    return store.Select("ListBilling", QStringLiteral("SELECT LawnID, Billing FROM twBilling ORDER BY LawnID"));
}

StoreResult SetBilling(RecordStore &store, const QString &lawnId, const QString &billing)
{
    const QString named = BillingNamed(billing);
    return store.WriteWith("SetBilling", [&](RecordStore::Work &work) {
        if (named.isEmpty())
            return work.Refuse(QStringLiteral("'%1' is not Monthly or Per Visit").arg(billing));
        QVector<QVariantList> rows;
        // Makes sure the account exists, so that no billing row is written for a mistyped id.
        if (!work.Read(QStringLiteral("SELECT 1 FROM tblMain WHERE LawnID = ?"), {lawnId}, &rows))
            return false;
        if (rows.isEmpty())
            return work.Refuse(QStringLiteral("no account %1").arg(lawnId));
        // Monthly is what an account without a row is.
        if (!work.Exec(QStringLiteral("DELETE FROM twBilling WHERE LawnID = ?"), {lawnId}))
            return false;
        return named == Monthly
            || work.Exec(QStringLiteral("INSERT INTO twBilling (LawnID, Billing) VALUES (?, ?)"), {lawnId, named});
    });
}

// A null string means the read failed; an account without a row, or with text that is not
// recognised, counts as Monthly. A caller must therefore not take an empty answer for a billing
// kind.
QString BillingOf(RecordStore &store, const QString &lawnId)
{
    RecordSet rows = store.Select("GetBilling", QStringLiteral("SELECT Billing FROM twBilling WHERE LawnID = ?"), {lawnId});
    if (!rows.IsOpen())
        return QString();
    const QString named = rows.IsEOF() ? Monthly : BillingNamed(rows.Text(QStringLiteral("Billing")));
    return named.isEmpty() ? Monthly : named;
}

// Per visit, givenCharge is ignored: fee 35.00, two visits and a one-off job of 20.00 make 90.00.
// Monthly, the job is added to givenCharge, so 120.00 becomes 140.00, and ordinary visits neither
// count nor enter billed.visits.
Billed ChargeFor(bool perVisit, double fee, double givenCharge, const std::vector<Visit> &unbilled)
{
    Billed billed;
    QStringList visitDates;
    QStringList jobs;
    double charge = perVisit ? 0.0 : Format::RoundToCents(givenCharge);
    for (const Visit &v : unbilled) {
        if (v.outcome != Done)
            continue;
        if (v.oneOff) {
            charge = Format::RoundToCents(charge + v.charge);
            jobs << (v.services.trimmed().isEmpty()
                         ? QStringLiteral("%1 %2").arg(Format::ShortDate(v.date), amountText(v.charge))
                         : QStringLiteral("%1 %2 %3").arg(Format::ShortDate(v.date), v.services.trimmed(),
                                                          amountText(v.charge)));
        } else if (perVisit) {
            // Rounding at each step keeps the total equal to the visits times the fee in whole
            // cents: three visits at 10.004 give 30.00, where rounding only the sum would give
            // 30.01.
            charge = Format::RoundToCents(charge + Format::RoundToCents(fee));
            visitDates << Format::ShortDate(v.date);
        } else {
            continue;   // a monthly account's visits are in its monthly charge
        }
        // Reached only by visits that are in the charge; these are the ids MarkBilled is meant to
        // receive.
        billed.visits << v.id;
    }
    billed.charge = charge;
    QStringList parts;
    // The fee is written once after all the dates, since every visit is charged at the same fee,
    // while each job carries its own amount. Visits and jobs are joined by a semicolon, and a part
    // with no entries is left out.
    if (!visitDates.isEmpty())
        parts << QStringLiteral("%1 %2 at %3")
                     .arg(visitDates.size() == 1 ? QStringLiteral("Visit") : QStringLiteral("Visits"),
                          visitDates.join(QStringLiteral(", ")), amountText(fee));
    if (!jobs.isEmpty())
        parts << QStringLiteral("%1 %2").arg(jobs.size() == 1 ? QStringLiteral("Job") : QStringLiteral("Jobs"),
                                             jobs.join(QStringLiteral(", ")));
    billed.notes = parts.join(QStringLiteral("; "));
    return billed;
}

bool ReadForInvoice(RecordStore::Work &work, const QString &lawnId, const QDate &invoiceDate, double givenCharge,
                    Billed *billed)
{
    QVector<QVariantList> rows;
    if (!work.Read(QStringLiteral("SELECT Billing FROM twBilling WHERE LawnID = ?"), {lawnId}, &rows))
        return false;
    // An account without a billing row is monthly, as in BillingOf.
    const bool perVisit = !rows.isEmpty() && BillingNamed(rows.first().value(0).toString()) == PerVisit;
    if (!work.Read(QStringLiteral("SELECT Fee FROM tblMain WHERE LawnID = ?"), {lawnId}, &rows))
        return false;
    const double fee = rows.isEmpty() ? 0.0 : rows.first().value(0).toDouble();
    // Takes the last day of the invoice's month: 10 February 2024 goes to 1 February, then 1
    // March, then back to 29 February. Visits later in that month are thus billed too, as are open
    // ones from earlier months.
    const QDate through = QDate(invoiceDate.year(), invoiceDate.month(), 1).addMonths(1).addDays(-1);
    if (!work.Read(QStringLiteral("SELECT %1 FROM twVisits WHERE LawnID = ? AND Outcome = ? AND InvoiceID IS NULL "
                                  "AND VisitDate <= ? ORDER BY VisitDate, VisitID")
                           .arg(kColumns)
                       + work.LockRows(),
                   {lawnId, Done, dateValue(through)}, &rows))
        return false;
    // Only Done visits are read and, on the server, locked, so what is counted here cannot be
    // billed by another writer before MarkBilled runs in the same transaction.
    std::vector<Visit> unbilled;
    for (const QVariantList &row : rows)
        unbilled.push_back(fromRow(row));
    *billed = ChargeFor(perVisit, fee, givenCharge, unbilled);
    return true;
}

bool MarkBilled(RecordStore::Work &work, const QList<qint64> &visits, const QString &invoiceId)
{
    for (qint64 id : visits) {
        int rows = 0;
        // The NULL condition checks and claims the visit in one statement: one that already has an
        // invoice, or is gone, touches no row. The refusal then ends the whole operation, so no
        // invoice is left with only part of its visits marked.
        if (!work.Exec(QStringLiteral("UPDATE twVisits SET InvoiceID = ? WHERE VisitID = ? AND InvoiceID IS NULL"),
                       {invoiceId, id}, &rows))
            return false;
        if (rows != 1)
            return work.Refuse(QStringLiteral("visit %1 was billed elsewhere").arg(id));
    }
    return true;
}

} // namespace VisitBook
