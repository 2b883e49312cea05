#pragma once

#include "ledger/BalanceStatements.h"
#include "mail/MailSender.h"
#include "mail/MailSettings.h"
#include "store/StoreLocation.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class RecordStore;

// E-mailing invoices and statements: which documents go to whom, each message made of the
// same report as printing (as a PDF) and the owner's words, and every attempt noted in the
// store with the server's answer. The windows and turfwise-cli both send through here.
namespace Mail {

struct Document {
    QString kind;           // MailBook::Invoice or MailBook::Statement
    QString id;             // the invoice's identifier, or the account's for a statement
    QDate asOf;             // the invoice's date, or the day the statement is made as of
    QString lawnId;
    QString name;           // the account's name
    QString email;          // empty: the account has none, print it instead
    double amountDue = 0;
    QDate dueDate;
    QString Label() const;  // "Invoice I-12" or "Statement C-3"
};

// The invoices named, each with its account's address; false with *error when they could
// not be read. An identifier that is no invoice is left out and named in *unknown.
bool InvoiceDocuments(RecordStore &store, const QStringList &invoiceIds, std::vector<Document> *documents,
                      QString *error, QStringList *unknown = nullptr);
// Every invoice of a day, in the order of their numbers.
bool InvoicesDated(RecordStore &store, const QDate &day, QStringList *invoiceIds, QString *error);
// The account's statement as of a day; false when there is no such account.
bool StatementDocument(RecordStore &store, const QString &lawnId, const QDate &asOf, Document *document,
                       QString *error);
// The statements the "Statements for Accounts with a Balance" report holds for the choice.
bool BalanceDocuments(RecordStore &store, const Ledger::BalanceChoice &choice, std::vector<Document> *documents,
                      QString *error);

// The template with [Account Name], [Amount Due], [Due Date], [Document] and [Business]
// filled in for the document.
QString Fill(const QString &text, const Document &document, const QString &business);

enum class Outcome { Sent, Failed, NoAddress, NotSent };
struct Result {
    Document document;
    Outcome outcome = Outcome::NotSent;
    QString reply;          // the server's answer, or why it was not sent
};

// "Sent", "Failed: <why>", "No e-mail address: print it", "Not sent (cancelled)".
QString ResultText(const Result &result);

// Sends each document with an address, in order, over one connection, through a store
// connection of its own (so it may run off the window's thread; the reports' store must
// be set). Each attempt is noted (MailBook::NoteAttempt) before the next begins. `told`
// hears each result as it comes. sender->Cancel() from another thread stops the batch:
// the rest are NotSent.
std::vector<Result> SendDocuments(const StoreLocation &where, const Settings &settings, Sender &sender,
                                  const std::vector<Document> &documents,
                                  const std::function<void(int done, const Result &)> &told = {});

} // namespace Mail
