#pragma once

#include "ledger/InvoiceDraft.h"
#include "store/RecordSet.h"
#include "store/RecordStore.h"

#include <QDate>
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
    double fee = 0;          // the current charge the run proposes
    double balance = 0;      // the balance now: what the invoice carries as past due
    QDate lastInvoice;       // the latest invoice's date; null when never invoiced
    bool billed = false;     // already invoiced in the month of the run's date
    bool checked = false;    // billed by the run unless the owner changes it

    double PastDue() const { return InvoiceDraft::PastDue(balance); }
    double InvoiceAmount(double charge) const { return InvoiceDraft::InvoiceAmount(charge, PastDue()); }
};

// The accounts of a run on date, in the order of accounts (ListCustomersForInvoice);
// with a schedule, only the accounts of that schedule (case and blanks around ignored).
// invoiceMonths is ListInvoiceMonths: the latest invoice date of each account and month.
std::vector<Line> Make(const RecordSet &accounts, const RecordSet &invoiceMonths, const QDate &date,
                       const QString &schedule = QString());

// The accounts invoiced in the month of date, from ListInvoiceMonths.
QSet<QString> BilledInMonth(const RecordSet &invoiceMonths, const QDate &date);

// Billed unless already invoiced in the month, or with nothing to bill (no fee and
// nothing past due).
bool CheckedByDefault(const Line &line);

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

// The invoice of one line with the charge the run bills (the identifier is the store's
// to give), exactly as the invoice window writes it for the account.
RecordStore::NewInvoice Invoice(const Line &line, double charge, const QDate &date);

} // namespace BillingPlan
