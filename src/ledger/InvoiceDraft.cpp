/*
 * Builds an invoice draft from an account's texts and the given amounts, leaving the arithmetic to
 * PaymentRule.
 */
#include "ledger/InvoiceDraft.h"

#include "store/PaymentRule.h"

namespace InvoiceDraft {

double PastDue(double balance)
{
    return PaymentRule::InvoicePastDue(balance);
}

double InvoiceAmount(double charge, double pastDue)
{
    return PaymentRule::InvoiceAmount(charge, pastDue);
}

Draft Make(const QString &invoiceId, const Account &account, double charge, double pastDue, double balanceSeen,
           const QString &notes)
{
    Draft draft;
    // Fields not assigned below stay null strings, an invoice id passed in empty stays empty.
    draft.fields.fill(QString());
    draft.fields[Inv::InvoiceID] = invoiceId;
    draft.fields[Inv::Company] = account.company;
    draft.fields[Inv::Address] = account.address;
    draft.fields[Inv::City] = account.city;
    draft.fields[Inv::State] = account.state.toUpper();
    draft.fields[Inv::Zip] = account.zip.toUpper();
    draft.fields[Inv::LawnID] = account.lawnId;
    draft.fields[Inv::Notes] = notes;
    draft.amounts[Inv::CurrentCharge] = charge;
    draft.amounts[Inv::PastDueAmount] = pastDue;
    // Derived here rather than taken from the caller, so it agrees with the two amounts stored
    // beside it. The past due is used as passed, not checked against balanceSeen.
    draft.amounts[Inv::InvoiceAmount] = InvoiceAmount(charge, pastDue);
    draft.amounts[Inv::AcctBalance] = balanceSeen;
    return draft;
}

} // namespace InvoiceDraft
