#pragma once

#include "ledger/AccountHistory.h"
#include "store/RecordSet.h"
#include "store/VisitBook.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

#include <vector>

// Recording a day's work: which visits a day's sheet holds, given the accounts due on it
// (Ledger::IsDue), the visits already recorded on it and the visits moved to it from other
// days. The window, the command line and the printed sheet share it.
namespace DayWork {

// An account as the day's sheet needs it.
struct Account {
    QString lawnId;
    QString customer;         // "Pat Owner", else the company
    QString address;
    QString employee;         // Assigned To
    QString startTime;
    QString services;         // "Mow, Edge"
    QString schedule;
    QDate start;
    double fee = 0;
};

// The accounts of ListCustomers.
std::vector<Account> AccountsFrom(const RecordSet &accounts);

// One line of the sheet: the visit as it is (or will be) stored, and what the window shows.
struct Entry {
    VisitBook::Visit visit;
    QString customer;
    QString address;
    QString startTime;
    bool recorded = false;    // read from the store (a correction)
    bool Billed() const { return !visit.invoiceId.isEmpty(); }
};

struct Day {
    QDate date;
    std::vector<Entry> entries;     // by employee (nobody last), then start time, then account
    QList<qint64> replacing;        // the recorded visits not yet billed: what a save replaces
    bool recorded = false;          // some visit of the day is recorded already
};

// The sheet of a day: the visits recorded on it, as recorded; every account due on it
// (and not recorded yet) as done, the default; and every visit moved to it from another
// day, as done. A visit moved away from the day stays on it only as the record of the move.
Day Sheet(const QDate &date, const std::vector<Account> &accounts, const std::vector<VisitBook::Visit> &recorded,
          const std::vector<VisitBook::Visit> &movedIn);

// The accounts whose visit of the day was moved to another date: the printed sheet leaves
// them out.
QSet<QString> MovedAway(const std::vector<VisitBook::Visit> &recorded);

// What a save stores: every entry not yet billed, in the sheet's order.
std::vector<VisitBook::Visit> ToSave(const Day &day);

// The first entry's problem as the owner is told it, and its position; -1 when none.
int FirstProblem(const Day &day, QString *problem);

// How an entry's outcome reads: "Done", "Skipped: Rain", "Moved to 06/16/2026".
QString OutcomeText(const VisitBook::Visit &visit);

// The reasons a visit is skipped for; "Other" asks for a note.
QStringList SkipReasons();

// A visit's line in an account's history: "Visit done (Sam Smith, 45 min)", "Visit
// skipped: Rain", "Visit moved to 06/16/2026", "Job: Mow, Edge".
QString HistoryText(const VisitBook::Visit &visit);
// The account's visits as its history's lines.
std::vector<AccountHistory::Visit> HistoryVisits(const std::vector<VisitBook::Visit> &visits);

} // namespace DayWork
