#pragma once

#include "store/PaymentRows.h"
#include "store/RecordStore.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class RecordStore;

namespace Exchange {

// Payments read from a CSV file (a bank's export, a spreadsheet) with the columns
// Account, Amount, Date, Method, Reference and Memo, in any order and any case; Account,
// Amount and Date are needed. Each row is checked as the deposit window checks its rows
// (PaymentRows::Check, Date being the day received); amounts and dates are read in the
// file's own forms first. Nothing is stored here: RecordStore::AddDeposit stores the
// payments in one transaction, all or none.
struct PaymentImport {
    std::vector<RecordStore::NewPayment> payments;   // the rows that can be stored, in file order
    QStringList refusals;                            // "row 4: No account C-99", in file order
    QStringList skippedColumns;                      // columns not known, left out
    std::vector<double> balances;                    // each payment's account balance as read
    int total = 0;                                   // the rows read, blank rows left out
};

// Reads and checks the file against the store's accounts, as of today. nullopt with
// *error when the file cannot be read, lacks a needed column or the accounts cannot be read.
std::optional<PaymentImport> PreparePaymentImport(RecordStore &store, const QString &file, const QDate &today,
                                                  QString *error);

} // namespace Exchange
