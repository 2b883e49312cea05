#pragma once

#include "store/Records.h"

#include <QString>

// What an invoice for one account holds: the texts copied from the account and the three
// amounts. The invoice window and the billing run both build their invoices here, so that
// an account billed either way gets the same invoice.
namespace InvoiceDraft {

// The account as the invoice copies it.
struct Account {
    QString lawnId;
    QString company;
    QString address;
    QString city;
    QString state;
    QString zip;
};

// What an invoice carries as past due: the account's whole balance before it, a credit
// included (negative), to the cent.
double PastDue(double balance);

// The invoice amount: the current charge plus the past due, to the cent.
double InvoiceAmount(double charge, double pastDue);

struct Draft {
    InvoiceFields fields;
    InvoiceAmounts amounts{};
};

// The invoice for the store: state and postal code in upper case, the invoice amount
// worked out from the charge and the past due, and the balance the past due was taken
// from (balanceSeen), so that the store counts whatever moved the balance since. An
// empty invoiceId is left for the store to fill in.
Draft Make(const QString &invoiceId, const Account &account, double charge, double pastDue, double balanceSeen,
           const QString &notes);

} // namespace InvoiceDraft
