#pragma once

#include "ledger/InvoiceDraft.h"
#include "store/RecordSet.h"
#include "store/RecordStore.h"

#include <QDate>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A billing run: which accounts it lists, which it bills unless the owner says otherwise,
// and the invoices it hands the store. Pure functions over the store's rows, so that the
// window and the command line bill alike.
namespace BillingPlan {

// One account of the run.
struct Line {
    InvoiceDraft::Account account;
    QString schedule;
    QDate start;             // the account's start date
    QDate nextDue;           // its first due day on or after the first of the run's month
    bool dueInMonth = false; // it falls due on a day of the run's month
    double fee = 0;          // the current charge the run proposes
    double balance = 0;      // the balance now: what the invoice carries as past due
    QDate lastInvoice;       // the latest invoice's date; null when never invoiced
    bool billed = false;     // already invoiced in the month of the run's date
    QString refusal;         // why the store would refuse its invoice at the fee; empty when it would not
    bool checked = false;    // billed by the run unless the owner changes it
    bool perVisit = false;   // billed for each visit done: its charge is the store's to work out
    double jobs = 0;         // one-off jobs done and not yet billed, added to the charge
    QString visitNotes;      // the dates the invoice's notes will list

    double PastDue() const { return InvoiceDraft::PastDue(balance); }
    double InvoiceAmount(double charge) const { return InvoiceDraft::InvoiceAmount(charge + jobs, PastDue()); }
};

// The accounts of a run on date, in the order of accounts (ListCustomersForInvoice);
// with a schedule, only the accounts of that schedule (case and blanks around ignored).
// invoiceMonths is ListInvoiceMonths: the latest invoice date of each account and month.
std::vector<Line> Make(const RecordSet &accounts, const RecordSet &invoiceMonths, const QDate &date,
                       const QString &schedule = QString());

// The day's work on the run's lines: how each account is billed (VisitBook::ListBilling)
// and the visits done and not yet billed through the last day of the run's month
// (VisitBook::ListUnbilled). A per-visit account's charge becomes its fee for each visit
// done, due when it has any; one-off jobs go beside any account's charge. The store works
// the same out again when it writes the invoices (VisitBook::ChargeFor).
void AddVisits(std::vector<Line> &lines, const RecordSet &billing, const RecordSet &unbilled, const QDate &date);

// Billed when not yet invoiced in the month and either due in the month with a fee to
// charge (started by the month's last day, its schedule falling due on a day of it) or
// with an amount past due; never when its invoice would be refused.
bool CheckedByDefault(const Line &line);

// Why an invoice of the line at this charge cannot be stored (the amount too large for
// the store); empty when it can.
QString AmountRefusal(const Line &line, double charge);

// The schedules the accounts name, each once, sorted.
QStringList Schedules(const RecordSet &accounts);

// The text of the run's refusals: the date rule of the invoice window, and the rows.
QString DateRefusal(const QDate &date, const QDate &today);   // empty when the date passes
extern const QString NothingChecked;
// A current charge as typed into the list: a number, not negative, that the store keeps;
// nullopt otherwise.
std::optional<double> ReadCharge(const QString &text);
// "Incorrect data in the Current Charge of row 3 (C-3, Ada Moss)! "
QString ChargeRefusal(int row, const Line &line);

// The run's totals as the window and the command line say them: "23 invoices, new
// charges 2,136.00; with amounts past due, 2,253.00".
QString TotalsText(int invoices, double charges, double withPastDue);
// The same for the invoices a run stored (or plans): their count, charges and amounts.
QString TotalsText(const std::vector<InvoiceAmounts> &invoices);

// Identifiers in a message: the first ten, then "... and 13 more".
QString ShortList(const QStringList &ids);

// What a run says of the accounts the store left out as invoiced in the month already:
// "23 accounts were invoiced in this month already and were left out: C-1, ...".
QString SkippedText(const QStringList &skipped);

// The invoice of one line with the charge the run bills (the identifier is the store's
// to give), exactly as the invoice window writes it for the account.
RecordStore::NewInvoice Invoice(const Line &line, double charge, const QDate &date);

// The command line's run as the store writes it, a batch of accounts at a time
// (RecordStore::AddPlannedInvoices), so that a run of any size holds one batch: in each,
// the lines the window checks by default (or exactly the accounts named), less those
// excluded. billing and unbilled are as for AddVisits. The run is refused (nothing
// written) when it names an account it does not list, or has nothing to invoice.
class BatchRun
{
public:
    BatchRun(const QDate &date, const QString &schedule, const QStringList &named, bool onlyNamed,
             const QStringList &excluded, RecordSet billing, RecordSet unbilled);
    RecordStore::RunPlan Plan();

    // What the run left out that it would refuse: "C-3 Ada Moss: left out: why".
    const QStringList &Refused() const { return m_refused; }
    // The accounts named or excluded that the run does not list.
    QStringList Unknown() const;
    // The invoices planned (each account the store may still skip as billed).
    int Planned() const { return m_planned; }
    QString CompanyOf(const QString &lawnId) const { return m_company.value(lawnId); }

private:
    bool Batch(const RecordSet &accounts, const RecordSet &invoiceMonths, std::vector<RecordStore::NewInvoice> *invoices);
    QDate m_date;
    QString m_schedule;
    QStringList m_namedOrder;
    QSet<QString> m_named;
    bool m_onlyNamed = false;
    QSet<QString> m_excluded;
    QStringList m_excludedOrder;
    RecordSet m_billing;
    RecordSet m_unbilled;
    QStringList m_refused;
    QSet<QString> m_listed;                  // of the accounts named or excluded
    QHash<QString, QString> m_company;       // of each account planned
    int m_planned = 0;
};

} // namespace BillingPlan
