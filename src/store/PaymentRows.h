#pragma once

#include "store/PaymentEntry.h"
#include "store/RecordRules.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class RecordSet;

// Many payments at once (a deposit typed row by row, a bank's file): each row's account
// found as the owner names it, and its checks made before anything is stored, with the
// reason a row would be refused in words. The store makes the same checks again inside
// its transaction; these say which row and why while there is still time to mend it.
namespace PaymentRows {

struct Account {
    QString lawnId;
    QString name;          // the company, else the contact
    double balance = 0;    // AcctBalance as read
    QDate firstInvoice;    // no payment is dated before it (invalid: no bound)
};

class Accounts
{
public:
    // From ListCustomersForPayment and ListFirstInvoiceDates.
    static Accounts FromRecords(RecordSet accounts, RecordSet firstInvoices);

    // An account by its identifier (any case), by a completion's text ("C-12  Ada Moss"),
    // or by its name when exactly one account has it. nullptr when none; *ambiguous is set
    // when a name fits more than one.
    const Account *Find(const QString &typed, bool *ambiguous = nullptr) const;
    // "C-12  Ada Moss" for each account, in the store's order: what a box completes.
    QStringList Completions() const;
    bool IsEmpty() const { return m_accounts.empty(); }

private:
    std::vector<Account> m_accounts;
    QHash<QString, int> m_byId;   // upper-cased identifier -> index
};

struct Row {
    QString account;
    QString amount;
    QDate received;          // invalid: not a date
    QString method;          // empty: the default method
    QString reference;
    QString memo;
};

// The part of a row a refusal is about.
enum class Field { Account, Amount, Date, Method, Reference, Memo };

struct Checked {
    Field field = Field::Account;
    const Account *account = nullptr;
    double amount = 0;
    PaymentEntry::Details details;
    QString problem;         // empty when the row can be stored
    bool IsFine() const { return problem.isEmpty(); }
};

// Checks a row as the deposit window and the import check it, against today (the day it
// is recorded). Amounts are read as typed, or as a file writes them.
Checked Check(const Accounts &accounts, const Row &row, const QDate &today,
              RecordRules::Forms forms = RecordRules::Forms::Typed);

// A blank row: nothing typed in it, left out rather than refused.
bool IsBlank(const Row &row);

} // namespace PaymentRows
