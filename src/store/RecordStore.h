#pragma once

#include "store/PaymentEntry.h"
#include "store/PaymentRule.h"
#include "store/RecordSet.h"
#include "store/Records.h"
#include "store/StoreLocation.h"
#include "store/StoreResult.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// The one path by which windows read and write the five tables. Each instance holds
// its own connection. Every statement binds its values; each write is one transaction
// that happens whole or not at all. Each operation hands back its own outcome, never
// throwing: a StoreResult (true when done, else the kind of failure and the reason), or a
// RecordSet that is closed on failure and carries the same in Outcome().
// Shown on the window's thread while a write waits for another computer (or another
// copy of the program on the file) that holds what it must change. The program sets one;
// without it (the command line, tests) a write waits as the engine allows and is tried
// again a few times, then fails as Busy.
class LockWaiter
{
public:
    virtual ~LockWaiter() = default;
    // Called every few hundredths of a second while the write waits, with what it changes
    // ("C-12"); false stops the wait, and the write then fails as Busy with nothing stored.
    virtual bool Waiting(const QString &subject) = 0;
    // The wait is over (stored, failed or stopped).
    virtual void Done() = 0;
};

class RecordStore
{
public:
    struct OpenError {
        int number = 0;          // the engine's error number
        QString description;
    };

    // Opens an existing database file and checks that it holds the five tables. A file
    // that exists but is not a Turfwise database gives nullptr and fills *error. A
    // missing file is not created: the store is made, and every operation fails until
    // the file is there.
    static std::unique_ptr<RecordStore> Open(const QString &databaseFile, OpenError *error = nullptr);
    // The same for either engine. A server that cannot be reached, or whose database is
    // not a Turfwise database, gives nullptr and fills *error with the server's reason; a
    // server database that holds no tables at all gets them.
    static std::unique_ptr<RecordStore> Open(const StoreLocation &where, OpenError *error = nullptr);

    ~RecordStore();
    RecordStore(const RecordStore &) = delete;
    RecordStore &operator=(const RecordStore &) = delete;

    // For tests: run just before each write sends its COMMIT (a connection that breaks
    // there leaves the outcome unknown to this side). Empty: nothing.
    static void SetBeforeCommit(std::function<void()> hook);
    // For tests: run just after a COMMIT the engine accepted; answering true makes the store
    // act as if the answer had been lost on the way (the connection let go at that moment).
    static void SetAnswerLost(std::function<bool()> hook);
    // The waiter for writes kept waiting by another computer; nullptr: none. Not owned.
    static void SetLockWaiter(LockWaiter *waiter);
    QString DatabaseFile() const { return m_file; }       // empty for a server
    const StoreLocation &Location() const { return m_location; }

    // The identifier the last successful Add* stored its record under. The store takes
    // the proposed identifier unless a record already holds it (another computer saved
    // first); then it takes the next after the highest issued, inside the same
    // transaction. Empty after a failed write.
    QString IssuedIdentifier() const { return m_issued; }
    // The identifier a window's record now has: the one issued, or the one it proposed.
    QString IdentifierStored(const QString &proposed) const { return m_issued.isEmpty() ? proposed : m_issued; }

    // Customer accounts (tblMain)
    StoreResult AddCustomer(const AccountFields &fields, double fee, const QDate &startDate);
    StoreResult UpdateCustomer(const AccountFields &fields, double fee, const QDate &startDate);
    StoreResult DeleteCustomer(const QString &lawnId);

    // Invoices (tblInvoice). AddInvoice stores the invoice as given and, in the same
    // transaction, reads the account's balance and applies PaymentRule::Invoice to it:
    // without a change since the window read the balance (position 3), PastDueAmount and
    // AcctBalance both become the invoice amount (PastDueAmount 0 for a credit). Amounts
    // beyond what is stored exactly (Format::IsStorableAmount) are refused. *saved, when
    // given, receives the account's new amounts.
    StoreResult AddInvoice(const InvoiceFields &fields, const InvoiceAmounts &amounts, const QDate &invoiceDate,
                    PaymentRule::Outcome *saved = nullptr);
    // Removes the invoice and, in the same transaction, takes its current charge off the
    // account's AcctBalance and PastDueAmount (PastDueAmount not below 0). An account that
    // is gone leaves nothing to change.
    StoreResult DeleteInvoice(const QString &invoiceId);

    // A billing run: many invoices in one transaction, all stored or none. Once a month is
    // the store's rule here: an account that has an invoice in the month of its invoice's
    // date (read inside the transaction, under the invoice numbers' lock) is skipped and
    // named in RunOutcome::skipped, never billed again. Each invoice written takes the next
    // invoice identifier (the highest in use plus 1), in the order given; whatever
    // identifier its fields carry is replaced. Only its CurrentCharge is taken from the
    // amounts given: its past due and amount are worked out from the account's balance as
    // read and locked in the transaction (PaymentRule::InvoicePastDue, InvoiceAmount), and
    // the account then gets PaymentRule::Invoice. An invoice amount beyond what is stored
    // refuses the whole run, naming the account. progress, when given, hears the count of
    // invoices gone through (written or skipped) and may answer false to take everything
    // back. *outcome, when given, is filled only when the run was stored.
    struct NewInvoice {
        InvoiceFields fields;
        InvoiceAmounts amounts{};
        QDate invoiceDate;
    };
    struct RunOutcome {
        QStringList issued;                  // the identifiers written, in order
        QStringList accounts;                // the account of each, in the same order
        std::vector<InvoiceAmounts> amounts; // what each invoice stored (AcctBalance: the balance before it)
        QStringList skipped;                 // accounts left out: invoiced in that month already
    };
    StoreResult AddInvoices(const std::vector<NewInvoice> &invoices, const std::function<bool(int)> &progress = {},
                     RunOutcome *outcome = nullptr);

    // The same run planned as it is written, so that a run of any size holds one batch of
    // accounts at a time: inside the one transaction the accounts are read in the order
    // of the lists a batch at a time (LawnID, Company, Address, City, State, Zip, Schedule,
    // Fee, AcctBalance, StartDate), each batch handed to plan.batch with its accounts' rows
    // of ListInvoiceMonths(date), and the invoices it gives written as AddInvoices writes
    // them, before the next batch is read. plan.start is called as the run begins (again,
    // when the server asks for it to be tried again); plan.finish after the last batch.
    // Either of batch and finish answering false takes everything back.
    struct RunPlan {
        std::function<void()> start;
        std::function<bool(const RecordSet &accounts, const RecordSet &invoiceMonths, std::vector<NewInvoice> *invoices)> batch;
        std::function<bool()> finish;
    };
    StoreResult AddPlannedInvoices(const QDate &date, const RunPlan &plan, const std::function<bool(int)> &progress = {},
                                   RunOutcome *outcome = nullptr);

    // Payments: reads the account's PastDueAmount and AcctBalance, applies
    // PaymentRule::Apply and stores the result with the payment in the payment history,
    // all in one transaction, so that payments saved at the same time by two copies of
    // the program all count. The amount received must be above 0 and storable. *saved,
    // when given, receives the account's new amounts.
    StoreResult AddPayment(const QString &lawnId, double received, const QDate &paymentDate,
                    PaymentRule::Outcome *saved = nullptr);

    // The same with what the payment carries: the day it was received, how, its reference
    // and memo. Inside the transaction the details are checked (PaymentEntry::DetailsProblem)
    // and the day received is held to PaymentEntry::CheckReceived against paymentDate, the
    // day it is recorded, and the account's first invoice as the store holds it then.
    StoreResult AddPayment(const QString &lawnId, double received, const QDate &paymentDate,
                    const PaymentEntry::Details &details, PaymentRule::Outcome *saved = nullptr);

    // A deposit: many payments recorded on the day entered, in one transaction, each read,
    // checked and applied (PaymentRule::Apply) as AddPayment does, in the order given, so
    // that two payments to one account both count. One refused row, or any failure, stores
    // nothing. The payments carry the deposit's number, taken inside the transaction.
    // progress hears the count applied and may answer false to take everything back.
    // *outcome, when given, receives the deposit's number and each row's new account
    // amounts when stored; when a row was refused by the rules, refusedRow names it (from 0;
    // -1 for any other failure), and the result says why.
    struct NewPayment {
        QString lawnId;
        double received = 0;
        PaymentEntry::Details details;
    };
    struct DepositOutcome {
        qint64 deposit = 0;
        std::vector<PaymentRule::Outcome> amounts;
        int refusedRow = -1;
    };
    StoreResult AddDeposit(const std::vector<NewPayment> &payments, const QDate &entered,
                    const std::function<bool(int)> &progress = {}, DepositOutcome *outcome = nullptr);

    // Voids a payment posted by mistake: reads the payment and its account, applies
    // PaymentRule::Voided and writes the account's amounts and the payment's VoidDate, all
    // in one transaction. The payment stays in the history, marked void. A payment that is
    // missing or already void is refused (the result's reason says which). *saved, when given,
    // receives the account's new amounts.
    StoreResult VoidPayment(qint64 paymentId, const QDate &voided, PaymentRule::Outcome *saved = nullptr);

    // Many new records in one transaction: all are stored, or none. progress, when given,
    // hears the count stored so far and may answer false to take everything back.
    struct NewAccount {
        AccountFields fields;
        double fee = 0;
        QDate startDate;
    };
    struct NewEmployee {
        EmployeeFields fields;
        double payRate = 0;
        QDate dob;
    };
    StoreResult AddCustomers(const std::vector<NewAccount> &accounts, const std::function<bool(int)> &progress = {});
    StoreResult AddEmployees(const std::vector<NewEmployee> &employees, const std::function<bool(int)> &progress = {});

    // The same from a feed, so that a long file is never held whole: the feed hands each
    // record to the sink it is given, in order, and answers false when it cannot go on
    // (nothing is then stored). It may be called again from the start when the server
    // asks for the write to be tried again. Identifiers are issued in the order fed,
    // after the highest ever issued; *first and *last receive the first and last.
    // An account brought in from elsewhere: what it already owed and the day it was
    // brought in, so that its history opens with that amount; and its second telephone,
    // which no window has a box for.
    struct BroughtIn {
        double pastDue = 0;
        double balance = 0;
        QDate opened;
        QString phone2;
        QString billing;     // "Per Visit" keeps a row in twBilling; anything else is monthly
        QString email;       // kept in twEmail when given
    };
    using AccountSink = std::function<bool(const NewAccount &, const BroughtIn &)>;
    using EmployeeSink = std::function<bool(const NewEmployee &)>;
    StoreResult FeedCustomers(const std::function<bool(const AccountSink &)> &feed, const std::function<bool(int)> &progress = {},
                       QString *first = nullptr, QString *last = nullptr);
    StoreResult FeedEmployees(const std::function<bool(const EmployeeSink &)> &feed, const std::function<bool(int)> &progress = {},
                       QString *first = nullptr, QString *last = nullptr);

    // Each account's LawnID, FName, LName and Address (each employee's EmpID, FName, LName,
    // Add1), read one row at a time and held nowhere: what an import compares with.
    using NameVisitor = std::function<void(const QString &id, const QString &firstName, const QString &lastName,
                                           const QString &address)>;
    StoreResult VisitAccountNames(const NameVisitor &visit);
    StoreResult VisitEmployeeNames(const NameVisitor &visit);

    // Employees (tblEmployees)
    StoreResult AddEmployee(const EmployeeFields &fields, double payRate, const QDate &dob);
    StoreResult UpdateEmployee(const EmployeeFields &fields, double payRate, const QDate &dob);
    StoreResult DeleteEmployee(const QString &empId);

    // Equipment (tblEquip)
    StoreResult AddEquipment(const EquipmentFields &fields, const EquipmentDates &dates, double cost);
    StoreResult UpdateEquipment(const EquipmentFields &fields, const EquipmentDates &dates, double cost);
    StoreResult DeleteEquipment(const QString &equipId);
    StoreResult DeleteMaintenanceRecord(const QString &equipId);

    // The business profile (tblConfig), one row "TWF-1".
    StoreResult AddBusinessProfile(const ProfileAddFields &fields, qint16 terms);
    StoreResult UpdateBusinessProfile(const ProfileUpdateFields &fields, qint16 terms);
    RecordSet GetBusinessProfile();
    RecordSet CheckBusinessProfile();

    // Highest number in use (never going down): one row with NewLawnID, NewInvoiceID,
    // NewMaintID or NewEmployeeID; 0 for an empty table.
    RecordSet GetLastCustomerNumber();
    RecordSet GetLastInvoiceNumber();
    RecordSet GetLastEquipmentNumber();
    RecordSet GetLastEmployeeNumber();

    RecordSet GetPastDue(const QString &lawnId);          // PastDueAmount
    RecordSet GetAccountBalance(const QString &lawnId);   // AcctBalance
    // The amounts an account was brought in with (OpeningDate, PastDueAmount,
    // AcctBalance); no row for an account that began here.
    RecordSet GetOpening(const QString &lawnId);
    RecordSet CountInvoices(const QString &lawnId);       // InvoiceCount: the account's invoices
    // For each account that has invoices or was brought in owing, the first day it owed
    // anything (LawnID, FirstInvoiceDate): no payment to it is dated earlier.
    RecordSet ListFirstInvoiceDates();
    // For each account and month it was invoiced in, the latest InvoiceDate of that month
    // (LawnID, InvoiceDate): what a billing run needs to know of the invoices.
    RecordSet ListInvoiceMonths();
    // What a run on date needs of the same, in the same columns: each account's latest
    // invoice date, and its latest in date's month when it has one; at most two rows an
    // account, found by index without reading the invoice history.
    RecordSet ListInvoiceMonths(const QDate &date);

    // Lists, in the order of the identifier's number (C-2 before C-10).
    RecordSet ListCustomers();
    RecordSet ListCustomersForInvoice();
    RecordSet ListCustomersForPayment();
    RecordSet ListCustomersForDelete();
    RecordSet ListInvoices();
    RecordSet ListEquipment();
    RecordSet ListEquipmentForDelete();
    RecordSet ListEmployees();
    RecordSet ListEmployeeNames();
    // The payment history of one account, in the order posted; VoidDate is null while a
    // payment counts. ReceivedDate, Method, Reference, Memo and DepositID come with each.
    RecordSet ListPayments(const QString &lawnId);
    // One account's invoices, by date, then by the identifier's number.
    RecordSet ListInvoicesOf(const QString &lawnId);

    // Checks: no rows when the table is empty.
    RecordSet CheckCustomersExist();
    RecordSet CheckEmployeesExist();
    RecordSet CheckEquipmentExists();
    RecordSet CheckInvoicesExist();

    // Operations kept in files of their own (the day's work, src/store/VisitBook) write and
    // read through these: every statement of body runs in one write transaction, as the
    // operations above do, and Select hands out a snapshot as the lists do.
    class Work;
    StoreResult WriteWith(const char *operation, const std::function<bool(Work &)> &body);
    RecordSet Select(const char *operation, const QString &sql, const QVariantList &values = {});

private:
    explicit RecordStore(const StoreLocation &where);
    struct Impl;
    std::unique_ptr<Impl> d;
    QString m_file;
    StoreLocation m_location;
    QString m_issued;
    friend struct RecordStoreAccess;
};
