#pragma once

#include "store/RecordSet.h"
#include "store/RecordStore.h"

#include <QDate>
#include <QList>
#include <QString>

#include <vector>

// The day's work as it was done, kept in twVisits: each visit of a day's sheet done,
// skipped (with a reason) or moved to another date, and one-off jobs with their charge;
// and how each account is billed (twBilling). The rules about which visits make a day's
// sheet are Ledger::DayWork's; this is what the store keeps and how it bills them.
class QSqlDatabase;

namespace VisitBook {

// Outcomes as stored.
inline const QString Done = QStringLiteral("Done");
inline const QString Skipped = QStringLiteral("Skipped");
inline const QString Moved = QStringLiteral("Moved");

// How an account is billed, as stored and shown; an account without a row is Monthly.
inline const QString Monthly = QStringLiteral("Monthly");
inline const QString PerVisit = QStringLiteral("Per Visit");
// "Monthly" or "Per Visit" for a text in any case and blanks; empty for any other.
QString BillingNamed(const QString &text);

struct Visit {
    qint64 id = 0;              // 0 until stored
    QString lawnId;
    QDate date;                 // the day of the sheet it was recorded on
    QString employee;           // the crew's full name, as the account's Assigned To
    QString outcome = Done;
    QString reason;             // a skipped visit's: "Rain", "Customer request", "Other"
    QDate movedTo;              // a moved visit's new date
    QDate movedFrom;            // a visit that came to this day from another one's sheet
    int minutes = 0;
    double charge = 0;          // a one-off job's charge
    QString services;
    QString notes;
    bool oneOff = false;
    QString invoiceId;          // the invoice that billed it; empty until billed
};

// The visits recorded on a day; the visits moved to a day from other days; one account's
// visits by date. Each row holds every column of twVisits.
RecordSet ListDay(RecordStore &store, const QDate &day);
RecordSet ListMovedTo(RecordStore &store, const QDate &day);
RecordSet ListOf(RecordStore &store, const QString &lawnId);
// The same through a reader's own connection, inside its snapshot; false with *error when
// the query fails.
bool ReadOf(QSqlDatabase &db, const QString &lawnId, std::vector<Visit> *visits, QString *error);
// Visits done and not yet billed on or before the day, by account and date.
RecordSet ListUnbilled(RecordStore &store, const QDate &through);
std::vector<Visit> FromRecords(RecordSet rows);

// Why a visit cannot be stored as given (the same checks the window and the command line
// make before they save); empty when it can.
QString Problem(const Visit &visit, const QDate &day);

// The day's visits in place of those recorded on it before, in one transaction. replacing
// holds the identifiers of the day's visits the caller read and corrected (none for a day
// not recorded yet): when the day's visits not yet billed are not exactly those (another
// computer recorded or corrected the day, or billed one of them), nothing is stored and
// the result says so. A visit already billed is never changed.
StoreResult RecordDay(RecordStore &store, const QDate &day, const std::vector<Visit> &visits, const QList<qint64> &replacing);

// twBilling's rows (LawnID, Billing); an account without a row is billed monthly.
RecordSet ListBilling(RecordStore &store);
StoreResult SetBilling(RecordStore &store, const QString &lawnId, const QString &billing);
// How one account is billed: Monthly or Per Visit; empty when it cannot be read.
QString BillingOf(RecordStore &store, const QString &lawnId);

// What a billing run adds to an account's invoice, worked out from the visits done and not
// yet billed on or before the last day of the invoice's month: for a per-visit account
// the fee for each visit done (one-off jobs aside) and the one-off jobs' charges, for a
// monthly account the charge given and the one-off jobs' charges. The notes list the
// dates: "Visits 06/03/2027, 06/10/2027 at 30.00; job 06/12/2027 45.00".
struct Billed {
    double charge = 0;
    QString notes;
    QList<qint64> visits;       // the visits the invoice bills
};
Billed ChargeFor(bool perVisit, double fee, double givenCharge, const std::vector<Visit> &unbilled);

// Inside the billing run's transaction (RecordStore::AddInvoices): reads, locked, how the
// account is billed, its fee and its visits not yet billed through the invoice's month,
// and works out the invoice's charge and notes; then marks the visits billed by the invoice.
bool ReadForInvoice(RecordStore::Work &work, const QString &lawnId, const QDate &invoiceDate, double givenCharge,
                    Billed *billed);
bool MarkBilled(RecordStore::Work &work, const QList<qint64> &visits, const QString &invoiceId);

} // namespace VisitBook
