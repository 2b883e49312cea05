/*
 * Turns rows of the store into Documents and mails them one after another. InvoiceDocuments,
 * StatementDocument and BalanceDocuments read invoices, accounts, addresses and the payment terms,
 * and give each Document its recipient, amount and due date. SendDocuments takes such a list,
 * exports each report to a temporary PDF, runs the subject and body through Fill and hands the
 * message to the Sender. The answer becomes a Result and a noted attempt. The builders read the
 * caller's store while SendDocuments opens its own, so a Document must already carry its address,
 * name and amount.
 */
#include "mail/MailRun.h"

#include "format/Format.h"
#include "ledger/Aging.h"
#include "reports/ReportBuilder.h"
#include "store/MailBook.h"
#include "store/RecordStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace Mail {

namespace {

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

// The number after the first dash, for sorting: "I-12" gives 12. An identifier without a dash, or
// with more than digits after it such as "I-1-2", gives -1 and so sorts ahead of the numbered
// ones.
qlonglong numberOf(const QString &id)
{
    bool ok = false;
    const qlonglong n = id.section(QLatin1Char('-'), 1).toLongLong(&ok);
    return ok ? n : -1;
}

// Zero when there is no business profile to read, so due dates are then worked out with terms of
// 0.
int termsOf(RecordStore &store)
{
    RecordSet profile = store.GetBusinessProfile();
    return profile.IsOpen() && !profile.IsEOF() ? profile.Field(QStringLiteral("Terms")).toInt() : 0;
}

QString businessOf(RecordStore &store)
{
    RecordSet profile = store.GetBusinessProfile();
    return profile.IsOpen() && !profile.IsEOF() ? profile.Text(QStringLiteral("Business")) : QString();
}

// Only the first ten characters count, so a stored "2024-03-05 00:00:00" still reads as 5 March
// 2024. Text that is no ISO date gives an invalid QDate.
QDate storedDate(const QVariant &v)
{
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// An account missing from the map gives an empty address, which SendDocuments reports as
// NoAddress.
QString emailOf(const QHash<QString, QString> &emails, const QString &lawnId)
{
    return emails.value(lawnId);
}

// Read once for a whole list, to spare a query for each document. Should an account appear twice,
// the later row replaces the earlier.
QHash<QString, QString> allEmails(RecordStore &store)
{
    QHash<QString, QString> emails;
    RecordSet rows = MailBook::ListEmails(store);
    for (; rows.IsOpen() && !rows.IsEOF(); rows.MoveNext())
        emails.insert(rows.Text(QStringLiteral("LawnID")), rows.Text(QStringLiteral("Email")));
    return emails;
}

// A negative amount, such as an account in credit at -5.00, is written as zero due.
QString amountText(double amount)
{
    return Format::Number(std::max(0.0, amount), QStringLiteral("$##,##0.#0"));
}

} // namespace

QString Document::Label() const
{
    return QStringLiteral("%1 %2").arg(kind, id);
}

// Documents are appended as they are read, so when a later identifier fails, the earlier ones are
// already in *documents. An identifier given twice yields two documents.
bool InvoiceDocuments(RecordStore &store, const QStringList &invoiceIds, std::vector<Document> *documents,
                      QString *error, QStringList *unknown)
{
    const int terms = termsOf(store);
    const QHash<QString, QString> emails = allEmails(store);
    for (const QString &id : invoiceIds) {
        // The left join keeps an invoice whose account row is missing; an inner join would report
        // it as unknown.
        RecordSet rows = store.Select("GetInvoice",
                                      QStringLiteral("SELECT tblInvoice.InvoiceID, tblInvoice.LawnID, tblInvoice.InvoiceAmount, "
                                                     "tblInvoice.InvoiceDate, tblMain.LawnName FROM tblInvoice LEFT JOIN tblMain "
                                                     "ON tblMain.LawnID = tblInvoice.LawnID WHERE tblInvoice.InvoiceID = ?"),
                                      {id});
        if (!rows.IsOpen())
            return fail(error, rows.Outcome().Message());
        if (rows.IsEOF()) {
            if (unknown)
                *unknown << id;
            // An unknown identifier does not stop the others, and the function still returns true.
            continue;
        }
        Document d;
        d.kind = MailBook::Invoice;
        d.id = rows.Text(QStringLiteral("InvoiceID"));
        d.lawnId = rows.Text(QStringLiteral("LawnID"));
        d.asOf = storedDate(rows.Field(QStringLiteral("InvoiceDate")));
        d.name = rows.Text(QStringLiteral("LawnName"));
        d.email = emailOf(emails, d.lawnId);
        d.amountDue = rows.Field(QStringLiteral("InvoiceAmount")).toDouble();
        d.dueDate = Ledger::DueDate(d.asOf, terms);
        documents->push_back(d);
    }
    return true;
}

// *invoiceIds is replaced, not added to, and only once all rows are read; on failure it keeps what
// it held.
bool InvoicesDated(RecordStore &store, const QDate &day, QStringList *invoiceIds, QString *error)
{
    RecordSet rows = store.Select("ListInvoices", QStringLiteral("SELECT InvoiceID FROM tblInvoice WHERE InvoiceDate = ?"),
                                  {Format::IsoDate(day)});
    if (!rows.IsOpen())
        return fail(error, rows.Outcome().Message());
    QStringList ids;
    for (; !rows.IsEOF(); rows.MoveNext())
        ids << rows.Text(QStringLiteral("InvoiceID"));
    // Compared by number, so I-9 comes before I-10, which plain text order would reverse. Equal
    // numbers, such as I-7 and I-07, fall back to the text so that the order stays fixed.
    std::sort(ids.begin(), ids.end(), [](const QString &a, const QString &b) {
        return numberOf(a) != numberOf(b) ? numberOf(a) < numberOf(b) : a < b;
    });
    *invoiceIds = ids;
    return true;
}

// The amount is the balance stored at the time of the call; asOf sets the statement's date and the
// day its due date is counted from. *document is written only on success.
bool StatementDocument(RecordStore &store, const QString &lawnId, const QDate &asOf, Document *document, QString *error)
{
    RecordSet rows = store.Select("GetAccount", QStringLiteral("SELECT LawnID, LawnName, AcctBalance FROM tblMain WHERE LawnID = ?"),
                                  {lawnId});
    if (!rows.IsOpen())
        return fail(error, rows.Outcome().Message());
    if (rows.IsEOF())
        return fail(error, QStringLiteral("There is no customer account %1.").arg(lawnId));
    Document d;
    d.kind = MailBook::Statement;
    d.id = lawnId;
    d.lawnId = lawnId;
    d.asOf = asOf;
    d.name = rows.Text(QStringLiteral("LawnName"));
    d.email = MailBook::EmailOf(store, lawnId);
    d.amountDue = rows.Field(QStringLiteral("AcctBalance")).toDouble();
    d.dueDate = Ledger::DueDate(asOf, termsOf(store));
    *document = d;
    return true;
}

// Gathers the invoices by account in one pass, then lets Ledger::WantsStatement decide for each
// account that owes. Nothing is added to *documents unless both queries opened.
bool BalanceDocuments(RecordStore &store, const Ledger::BalanceChoice &choice, std::vector<Document> *documents,
                      QString *error)
{
    const int terms = termsOf(store);
    RecordSet owing = store.Select("ListOwing", QStringLiteral("SELECT LawnID, LawnName, AcctBalance FROM tblMain WHERE AcctBalance > 0"));
    RecordSet invoices = store.Select("ListInvoices", QStringLiteral("SELECT LawnID, InvoiceDate, CurrentCharge FROM tblInvoice"));
    if (!owing.IsOpen() || !invoices.IsOpen())
        return fail(error, FirstFailure({&owing, &invoices}).Message());
    QHash<QString, std::vector<Ledger::AgingInvoice>> byAccount;
    for (; !invoices.IsEOF(); invoices.MoveNext())
        byAccount[invoices.Text(QStringLiteral("LawnID"))].push_back(
            {storedDate(invoices.Field(QStringLiteral("InvoiceDate"))), invoices.Field(QStringLiteral("CurrentCharge")).toDouble()});
    const QHash<QString, QString> emails = allEmails(store);
    std::vector<Document> found;
    for (; !owing.IsEOF(); owing.MoveNext()) {
        const QString lawnId = owing.Text(QStringLiteral("LawnID"));
        const double balance = owing.Field(QStringLiteral("AcctBalance")).toDouble();
        // An account without invoices gets an empty list here, and the decision then rests on its
        // balance, the terms and the choice.
        if (!Ledger::WantsStatement(balance, byAccount.value(lawnId), terms, choice))
            continue;
        Document d;
        d.kind = MailBook::Statement;
        d.id = lawnId;
        d.lawnId = lawnId;
        d.asOf = choice.asOf;
        d.name = owing.Text(QStringLiteral("LawnName"));
        d.email = emailOf(emails, lawnId);
        d.amountDue = balance;
        d.dueDate = Ledger::DueDate(choice.asOf, terms);
        found.push_back(d);
    }
    // The query sets no order, so it is made here. Only the new documents are sorted; those the
    // caller already had keep their places in front.
    std::sort(found.begin(), found.end(), [](const Document &a, const Document &b) {
        return numberOf(a.id) != numberOf(b.id) ? numberOf(a.id) < numberOf(b.id) : a.id < b.id;
    });
    documents->insert(documents->end(), found.begin(), found.end());
    return true;
}

// Serves subjects and bodies alike: "Invoice [Document]" for I-12 becomes "Invoice I-12". A
// placeholder may occur several times, must match in case, and stays in the text as typed when it
// is not one of these five.
QString Fill(const QString &text, const Document &d, const QString &business)
{
    QString out = text;
    out.replace(QLatin1String("[Account Name]"), d.name)
        .replace(QLatin1String("[Amount Due]"), amountText(d.amountDue))
        .replace(QLatin1String("[Due Date]"), Format::ShortDate(d.dueDate))
        .replace(QLatin1String("[Document]"), d.id)
        .replace(QLatin1String("[Business]"), business);
    return out;
}

// A NotSent result without a reply reads as cancelled, which also covers a default Result.
QString ResultText(const Result &r)
{
    switch (r.outcome) {
    case Outcome::Sent: return QStringLiteral("Sent");
    case Outcome::Failed: return QStringLiteral("Failed: %1").arg(r.reply);
    case Outcome::NoAddress: return QStringLiteral("No e-mail address: print it");
    case Outcome::NotSent: return QStringLiteral("Not sent (%1)").arg(r.reply.isEmpty() ? QStringLiteral("cancelled") : r.reply);
    }
    return QString();
}

// Gives one Result for each document, in the same order, whatever happens to it. A store that will
// not open does not end the run: each addressed document is then NotSent with the reason.
std::vector<Result> SendDocuments(const StoreLocation &where, const Settings &settings, Sender &sender,
                                  const std::vector<Document> &documents,
                                  const std::function<void(int, const Result &)> &told)
{
    std::vector<Result> results;
    RecordStore::OpenError openError;
    std::unique_ptr<RecordStore> store = RecordStore::Open(where, &openError);
    const QString business = store ? businessOf(*store) : QString();
    QTemporaryDir folder;
    for (const Document &d : documents) {
        Result r;
        r.document = d;
        // Tested before cancellation, so a document without an address is still reported as one to
        // print after the batch was stopped.
        if (d.email.isEmpty()) {
            r.outcome = Outcome::NoAddress;
        } else if (sender.Cancelled()) {
            r.outcome = Outcome::NotSent;
            r.reply = QStringLiteral("cancelled");
        } else if (!store) {
            r.outcome = Outcome::NotSent;
            r.reply = openError.description;
        } else {
            // The same report as printing, as its PDF.
            const bool invoice = d.kind == MailBook::Invoice;
            const ReportId report = invoice ? ReportId::Invoice : ReportId::Statement;
            // The report finds an invoice by its identifier alone, while a statement needs the
            // account and the date, separated by a space.
            const QString parameter = invoice ? d.id : QStringLiteral("%1 %2").arg(d.id, Format::IsoDate(d.asOf));
            const QString name = Reports::PdfFileName(report, d.id, d.name, d.asOf);
            // The same file name serves each round, and the name the recipient sees goes into
            // attachmentName instead. The folder goes with the QTemporaryDir when the function
            // returns.
            const QString file = QDir(folder.path()).filePath(QStringLiteral("document.pdf"));
            QString why;
            Message m;
            if (!folder.isValid() || !Reports::ExportPdf(report, parameter, file, &why)) {
                r.outcome = Outcome::NotSent;
                r.reply = QStringLiteral("the document could not be made: %1").arg(why);
            } else {
                QFile pdf(file);
                if (pdf.open(QIODevice::ReadOnly))
                    m.attachment = pdf.readAll();
                pdf.close();
                QFile::remove(file);
                m.attachmentName = name;
                m.to = d.email;
                m.toName = d.name;
                // simplified() turns line breaks and runs of spaces into single spaces, so a break
                // in an account's name cannot split the Subject header.
                m.subject = Fill(invoice ? settings.invoiceSubject : settings.statementSubject, d, business).simplified();
                m.body = Fill(invoice ? settings.invoiceBody : settings.statementBody, d, business);
                const Reply reply = sender.Send(m);
                // Acceptance is looked at first: a cancel that arrives after the server took the
                // message still leaves it Sent. A refusal counts as Failed only if nobody
                // cancelled.
                r.outcome = reply.accepted ? Outcome::Sent : (sender.Cancelled() ? Outcome::NotSent : Outcome::Failed);
                r.reply = reply.text;
                MailBook::Attempt a{d.kind, d.id, d.asOf, d.lawnId, d.email,
                                    QDateTime::currentDateTimeUtc(), reply.accepted, reply.text};
                // The outcome stays Sent, since the message has gone out; the reply tells the
                // owner that the store has no record of it.
                if (const StoreResult noted = MailBook::NoteAttempt(*store, a); !noted && reply.accepted)
                    r.reply = QStringLiteral("%1 (sent, but it could not be noted as sent: %2)").arg(reply.text, noted.Reason());
            }
        }
        results.push_back(r);
        // Runs on the sending thread between two messages, so a slow callback delays the next one.
        // The count includes documents that were not sent.
        if (told)
            told(int(results.size()), r);
    }
    return results;
}

} // namespace Mail
