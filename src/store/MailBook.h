#pragma once

#include "store/RecordSet.h"
#include "store/RecordStore.h"

#include <QDate>
#include <QDateTime>
#include <QString>

// What the store keeps about e-mail: each account's address (twEmail; an account without a
// row has none) and every attempt to send an invoice or a statement (twSent). A document
// counts as sent only by an attempt the server accepted.
namespace MailBook {

// The kinds of document sent, as stored.
inline const QString Invoice = QStringLiteral("Invoice");
inline const QString Statement = QStringLiteral("Statement");

// Whether a text (blanks around it aside) reads as one e-mail address: name@domain.tld,
// no blanks, nothing a mail header would take apart.
bool IsAddress(const QString &text);

// The account's address; empty when it has none (or it could not be read).
QString EmailOf(RecordStore &store, const QString &lawnId);
// Keeps the account's address; an empty one removes it. Refused for a text that is not an
// address or an account that does not exist.
StoreResult SetEmail(RecordStore &store, const QString &lawnId, const QString &email);
// Every address: LawnID, Email.
RecordSet ListEmails(RecordStore &store);

// One attempt to send a document: an invoice by its identifier, or an account's statement
// (documentId its LawnID) as of a day.
struct Attempt {
    QString document;
    QString documentId;
    QDate asOf;
    QString lawnId;
    QString email;
    QDateTime at;
    bool accepted = false;
    QString reply;          // what the server answered, or why nothing was sent
};
StoreResult NoteAttempt(RecordStore &store, const Attempt &attempt);

// When the document was last accepted by the server (invalid: never). An invoice is one
// document whatever the day; a statement is the account's as of that day.
QDateTime SentAt(RecordStore &store, const QString &document, const QString &documentId, const QDate &asOf = QDate());

// One account's attempts, the latest first: SentID, Document, DocumentID, AsOf, Email,
// SentAt, Accepted, Reply.
RecordSet ListAttempts(RecordStore &store, const QString &lawnId);
// Every invoice the server accepted: DocumentID, LawnID, AsOf (the invoice's date), SentAt
// (the latest).
RecordSet ListSentInvoices(RecordStore &store);

// The time of an attempt as stored (UTC, ISO) and back, shown in local time.
QString StoredTime(const QDateTime &at);
QDateTime ReadTime(const QString &stored);

} // namespace MailBook
