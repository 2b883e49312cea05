#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <vector>

class RecordSet;

// One account's invoices and payments as a statement: each line dated, with what it
// charged or paid and the balance it leaves. Pure: the caller reads the records (the
// window and the command line through the store, the report through its own connection)
// and hands them over.
namespace AccountHistory {

struct Invoice {
    QString id;               // I-3
    QDate date;
    double charge = 0;        // its current charge: the past due it carried is already owed
};

struct Payment {
    qint64 id = 0;
    QDate date;               // the day received
    double amount = 0;
    QDate voided;             // invalid while the payment counts
    QString method;           // "Check"; empty for a payment from before methods were kept
    QString reference;        // the cheque or transfer number
};

enum class LineKind { BroughtForward, Invoice, Payment, Visit };

struct Line {
    LineKind kind = LineKind::Invoice;
    QDate date;
    QString reference;        // "I-3", "Payment 12"; empty for the amount brought forward
    QString description;
    double charge = 0;        // 0 on a line that charges nothing
    double payment = 0;       // 0 on a line that pays nothing (a voided payment included)
    double balance = 0;       // the running balance after the line
    QString invoiceId;        // an invoice line's invoice
    qint64 paymentId = 0;     // a payment line's payment
    bool voided = false;
    QDate voidDate;
    QString method;           // a payment line's method and its cheque or transfer number
    QString methodReference;
};

struct Statement {
    std::vector<Line> lines;
    double pastDue = 0;           // as stored on the account
    double balance = 0;           // as stored; the last line's running balance equals it
    double broughtForward = 0;    // what the records do not explain (0: nothing)
    bool HasBroughtForward() const { return broughtForward != 0; }
};

// The text of the opening line that makes the running balance agree with the stored one.
QString BroughtForwardText();

// The lines by date, an invoice before a payment of the same day, then by identifier
// (I-2 before I-10). A voided payment stays listed, marked void with the day it was
// voided, and counts for nothing. When the invoices and payments do not add up to the
// stored balance (an account edited by hand, records older than the payment history),
// an opening "Balance brought forward" line carries the difference, dated the day the
// account was brought in with amounts owed (opened), else as its first record. Amounts in
// cents.
Statement Build(std::vector<Invoice> invoices, std::vector<Payment> payments, double pastDue, double balance,
                const QDate &opened = QDate());

// The same from the store's record sets: ListInvoicesOf (InvoiceID, InvoiceDate,
// CurrentCharge) and ListPayments (PaymentID, ReceivedDate, else PaymentDate,
// AmountReceived, VoidDate, Method, Reference).
Statement FromRecords(RecordSet invoices, RecordSet payments, double pastDue, double balance,
                      const QDate &opened = QDate());

// A visit of the day's work beside the invoices and payments: it charges and pays nothing.
struct Visit {
    qint64 id = 0;
    QDate date;
    QString description;      // DayWork::HistoryText
};

// Adds the visits, each after the invoices and payments of its day (the running balance
// of the line before it), as "Visit n" lines.
void AddVisits(Statement &statement, std::vector<Visit> visits);

// Says why the opening line is there, for the window and the command line; empty when
// there is none.
QString BroughtForwardNote(const Statement &statement);

// "Payment 12", the reference a payment line carries.
QString PaymentReference(qint64 paymentId);

// How a payment was made as its line says it: "Check 1043", "Cash", or the number alone
// for a payment without a method; empty when neither is known.
QString HowPaid(const QString &method, const QString &reference);

} // namespace AccountHistory
