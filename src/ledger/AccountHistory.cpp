/*
 * Turns an account's invoices and payments into a statement by date, working back from the stored
 * balance: what the records do not explain becomes an opening amount, so the running balance ends
 * at the stored one. FromRecords converts record sets into lists and hands them to Build, which
 * sorts and merges them, then fills in the balances in a second pass. AddVisits has to come after
 * Build, since it copies balances from the finished lines.
 */
#include "ledger/AccountHistory.h"

#include "format/Format.h"
#include "store/RecordSet.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace AccountHistory {

namespace {

const QString kAmountPattern = QStringLiteral("##,##0.#0");

// I-10 after I-2: the identifier's number first, the text for identifiers of another form.
std::pair<qint64, QString> invoiceOrder(const QString &id)
{
    bool ok = false;
    const qint64 number = id.startsWith(QLatin1String("I-")) ? id.mid(2).toLongLong(&ok) : 0;
    // I-2 gives 2 and I-10 gives 10, where plain text would put I-10 first. An identifier without
    // a readable number gets the largest value, so it follows the numbered ones of its date, in
    // text order.
    return {ok ? number : std::numeric_limits<qint64>::max(), id};
}

double cents(double value)
{
    return Format::RoundToCents(value);
}

} // namespace

QString BroughtForwardText()
{
    return QStringLiteral("Balance brought forward");
}

QString PaymentReference(qint64 paymentId)
{
    return QStringLiteral("Payment %1").arg(paymentId);
}

QString HowPaid(const QString &method, const QString &reference)
{
    // The outer trim drops the joining space when either part is blank, so no method with the
    // number 1043 gives just "1043".
    return (method.trimmed() + QLatin1Char(' ') + reference.trimmed()).trimmed();
}

Statement Build(std::vector<Invoice> invoices, std::vector<Payment> payments, double pastDue, double balance,
                const QDate &opened)
{
    Statement statement;
    statement.pastDue = cents(pastDue);
    statement.balance = cents(balance);

    // An undated record (an older file's) sorts before every dated one.
    std::stable_sort(invoices.begin(), invoices.end(), [](const Invoice &a, const Invoice &b) {
        // make_tuple rather than tie, because invoiceOrder returns a temporary that tie cannot
        // bind to.
        return std::make_tuple(a.date, invoiceOrder(a.id)) < std::make_tuple(b.date, invoiceOrder(b.id));
    });
    std::stable_sort(payments.begin(), payments.end(), [](const Payment &a, const Payment &b) {
        return std::tie(a.date, a.id) < std::tie(b.date, b.id);
    });

    std::vector<Line> lines;
    lines.reserve(invoices.size() + payments.size() + 1);
    double explained = 0;
    // Invoices and payments merged by date; on the same day the invoice comes first.
    size_t i = 0;
    size_t p = 0;
    while (i < invoices.size() || p < payments.size()) {
        // The first test keeps payments[p] from being read past its end, and the second does the
        // same for invoices. Asking whether the payment is not earlier, instead of whether the
        // invoice is earlier, is what puts the invoice first on equal dates.
        const bool takeInvoice = p >= payments.size() || (i < invoices.size() && !(payments[p].date < invoices[i].date));
        Line line;
        if (takeInvoice) {
            const Invoice &invoice = invoices[i++];
            line.kind = LineKind::Invoice;
            line.date = invoice.date;
            line.reference = invoice.id;
            line.invoiceId = invoice.id;
            line.description = QStringLiteral("Invoice");
            line.charge = cents(invoice.charge);
            explained = cents(explained + line.charge);
        } else {
            const Payment &payment = payments[p++];
            line.kind = LineKind::Payment;
            line.date = payment.date;
            line.reference = PaymentReference(payment.id);
            line.paymentId = payment.id;
            line.voided = payment.voided.isValid();
            line.voidDate = payment.voided;
            line.method = payment.method;
            line.methodReference = payment.reference;
            const QString how = HowPaid(payment.method, payment.reference);
            // A voided payment leaves line.payment at 0 and explained untouched, so its amount
            // shows only in the description and the running balance passes over it unchanged.
            if (line.voided) {
                line.description = QStringLiteral("VOID: payment of %1%2, voided %3")
                                       .arg(Format::Number(cents(payment.amount), kAmountPattern),
                                            how.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(how),
                                            Format::ShortDate(payment.voided));
            } else {
                line.description = how.isEmpty() ? QStringLiteral("Payment received")
                                                 : QStringLiteral("Payment received: %1").arg(how);
                line.payment = cents(payment.amount);
                explained = cents(explained - line.payment);
            }
        }
        lines.push_back(std::move(line));
    }

    // With charges of 100 and 50, a payment of 80 between them and a stored balance of 95, the
    // records explain 70 and 25 is brought forward; the lines then run 25, 125, 45, 95. The amount
    // is negative when the records explain more than the stored balance.
    statement.broughtForward = cents(statement.balance - explained);
    double running = 0;
    // This compares with exactly 0, which works because the difference was rounded to cents; an
    // unrounded trace of binary fractions would produce an opening line for nothing.
    if (statement.HasBroughtForward()) {
        Line opening;
        opening.kind = LineKind::BroughtForward;
        // The opening line can still end up without a date: when opened is invalid and there are
        // no records, or the first record is undated.
        opening.date = opened.isValid() ? opened : lines.empty() ? QDate() : lines.front().date;
        opening.description = BroughtForwardText();
        running = statement.broughtForward;
        opening.balance = running;
        statement.lines.push_back(std::move(opening));
    }
    for (Line &line : lines) {
        // One formula serves both kinds of line, since the charge or payment that does not apply
        // stays 0.
        running = cents(running + line.charge - line.payment);
        line.balance = running;
        statement.lines.push_back(std::move(line));
    }
    return statement;
}

Statement FromRecords(RecordSet invoices, RecordSet payments, double pastDue, double balance, const QDate &opened)
{
    std::vector<Invoice> invoiceList;
    for (invoices.MoveFirst(); !invoices.IsEOF(); invoices.MoveNext())
        invoiceList.push_back({invoices.Text(QStringLiteral("InvoiceID")), invoices.Field(QStringLiteral("InvoiceDate")).toDate(),
                               invoices.Field(QStringLiteral("CurrentCharge")).toDouble()});
    std::vector<Payment> paymentList;
    for (payments.MoveFirst(); !payments.IsEOF(); payments.MoveNext()) {
        // A payment stored before the day received was kept is dated the day it was stored.
        const QDate received = payments.Field(QStringLiteral("ReceivedDate")).toDate();
        // An empty VoidDate converts to an invalid date, which Build takes as a payment that
        // counts.
        paymentList.push_back({payments.Field(QStringLiteral("PaymentID")).toLongLong(),
                               received.isValid() ? received : payments.Field(QStringLiteral("PaymentDate")).toDate(),
                               payments.Field(QStringLiteral("AmountReceived")).toDouble(),
                               payments.Field(QStringLiteral("VoidDate")).toDate(),
                               payments.Text(QStringLiteral("Method")), payments.Text(QStringLiteral("Reference"))});
    }
    return Build(std::move(invoiceList), std::move(paymentList), pastDue, balance, opened);
}

void AddVisits(Statement &statement, std::vector<Visit> visits)
{
    std::stable_sort(visits.begin(), visits.end(),
                     [](const Visit &a, const Visit &b) { return std::tie(a.date, a.id) < std::tie(b.date, b.id); });
    std::vector<Line> merged;
    merged.reserve(statement.lines.size() + visits.size());
    size_t v = 0;
    double running = 0;
    // Places the waiting visits dated strictly before the given day, so a visit of the 5th waits
    // until the last invoice or payment of the 5th is in. The index v only moves forward, so no
    // visit is added twice. An undated visit sorts before the dated ones and goes in ahead of the
    // first dated line after the opening one.
    const auto addVisitsThrough = [&](const QDate &before, bool all) {
        while (v < visits.size() && (all || visits[v].date < before)) {
            Line line;
            line.kind = LineKind::Visit;
            line.date = visits[v].date;
            line.reference = QStringLiteral("Visit %1").arg(visits[v].id);
            line.description = visits[v].description;
            line.balance = running;
            merged.push_back(std::move(line));
            ++v;
        }
    };
    for (Line &line : statement.lines) {
        // The opening line stays first; an undated line keeps its place.
        if (line.kind != LineKind::BroughtForward && line.date.isValid())
            addVisitsThrough(line.date, false);
        // Updated only after the earlier visits are placed, so they carry the balance of the line
        // before them. A visit older than the first line shows 0 when there is no opening amount.
        running = line.balance;
        merged.push_back(std::move(line));
    }
    // The flag makes the loop ignore the invalid date and place the visits that are left,
    // including all of them when the statement has no lines.
    addVisitsThrough(QDate(), true);
    statement.lines = std::move(merged);
}

QString BroughtForwardNote(const Statement &statement)
{
    // The same test decides in Build whether the opening line exists, so the note and the line
    // appear together.
    if (!statement.HasBroughtForward())
        return QString();
    return QStringLiteral("The invoices and payments on record do not account for the whole balance: "
                          "%1 is brought forward on the first line.")
        .arg(Format::Number(statement.broughtForward, kAmountPattern));
}

} // namespace AccountHistory
