/*
 * Keeps the accounts' e-mail addresses in twEmail and the attempts to send documents in twSent.
 * SetEmail stores an address only after IsAddress accepts it; NoteAttempt writes a time through
 * StoredTime, and SentAt reads the latest accepted one back through ReadTime. Times are kept as
 * ISO text in UTC, whose order as text is the order in time, and the max(SentAt) queries depend on
 * that.
 */
#include "store/MailBook.h"

#include "store/Schema.h"
#include "store/StoreWork.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace MailBook {

bool IsAddress(const QString &text)
{
    // A local part without blanks or the characters that separate addresses in a header,
    // and a domain of labels of letters, digits and hyphens with at least one dot.
    static const QRegularExpression address(QStringLiteral(
        "^[^@\\s<>(),;:\"\\[\\]\\\\]+@[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?"
        "(?:\\.[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?)+$"));
    const QString t = text.trimmed();
    // The pattern lets dots through in the local part, so a leading dot or two in a row is turned
    // away here. Blanks around the text are ignored, so a caller must trim what it stores, as
    // SetEmail does.
    return t.size() <= 254 && address.match(t).hasMatch() && !t.startsWith(QLatin1Char('.'))
        && !t.contains(QLatin1String(".."));
}

QString EmailOf(RecordStore &store, const QString &lawnId)
{
    RecordSet rows = store.Select("GetEmail", QStringLiteral("SELECT Email FROM twEmail WHERE LawnID = ?"), {lawnId});
    // A failed read and an account without an address both give an empty text.
    return rows.IsOpen() && !rows.IsEOF() ? rows.Text(QStringLiteral("Email")) : QString();
}

StoreResult SetEmail(RecordStore &store, const QString &lawnId, const QString &email)
{
    const QString address = email.trimmed();
    return store.WriteWith("SetEmail", [&](RecordStore::Work &work) {
        // An empty address is allowed and means removal: the old row is deleted and none put in
        // its place.
        if (!address.isEmpty() && !IsAddress(address))
            return work.Refuse(QStringLiteral("'%1' is not an e-mail address").arg(address));
        QVector<QVariantList> rows;
        // The account must exist even when its address is only being removed.
        if (!work.Read(QStringLiteral("SELECT 1 FROM tblMain WHERE LawnID = ?"), {lawnId}, &rows))
            return false;
        if (rows.isEmpty())
            return work.Refuse(QStringLiteral("no account %1").arg(lawnId));
        if (!work.Exec(QStringLiteral("DELETE FROM twEmail WHERE LawnID = ?"), {lawnId}))
            return false;
        return address.isEmpty()
            || work.Exec(QStringLiteral("INSERT INTO twEmail (LawnID, Email) VALUES (?, ?)"), {lawnId, address});
    });
}

RecordSet ListEmails(RecordStore &store)
{
    return store.Select("ListEmails", QStringLiteral("SELECT LawnID, Email FROM twEmail ORDER BY LawnID"));
}

QString StoredTime(const QDateTime &at)
{
    return at.toUTC().toString(Qt::ISODate);
}

QDateTime ReadTime(const QString &stored)
{
    QDateTime at = QDateTime::fromString(stored, Qt::ISODate);
    // Qt reads a text without a zone mark as local time. The digits are UTC, so only the label is
    // changed: 10:00 stays 10:00, now in UTC, and is converted to local time below.
    if (at.isValid() && at.timeSpec() != Qt::UTC)
        at.setTimeSpec(Qt::UTC);
    return at.toLocalTime();
}

StoreResult NoteAttempt(RecordStore &store, const Attempt &a)
{
    return store.WriteWith("NoteSent", [&](RecordStore::Work &work) {
        // Refused attempts are kept too, with Accepted 0. An attempt without a valid time gets the
        // present one, and the reply is cut to 2000 characters.
        return work.Exec(QStringLiteral("INSERT INTO twSent (Document, DocumentID, AsOf, LawnID, Email, SentAt, Accepted, Reply) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                         {a.document, a.documentId, Schema::DateValue(a.asOf), a.lawnId, a.email,
                          StoredTime(a.at.isValid() ? a.at : QDateTime::currentDateTimeUtc()), a.accepted ? 1 : 0,
                          a.reply.left(2000)});
    });
}

QDateTime SentAt(RecordStore &store, const QString &document, const QString &documentId, const QDate &asOf)
{
    // A statement is matched by its AsOf date as well, so one sent for another date does not
    // count; other documents go by DocumentID alone.
    RecordSet rows = document == Statement
        ? store.Select("GetSent",
                       QStringLiteral("SELECT max(SentAt) AS SentAt FROM twSent WHERE Document = ? AND DocumentID = ? "
                                      "AND AsOf = ? AND Accepted = 1"),
                       {document, documentId, Schema::DateValue(asOf)})
        : store.Select("GetSent",
                       QStringLiteral("SELECT max(SentAt) AS SentAt FROM twSent WHERE Document = ? AND DocumentID = ? "
                                      "AND Accepted = 1"),
                       {document, documentId});
    // max over no rows still gives one row, holding a null, so IsEOF alone would not show that
    // nothing was sent.
    if (!rows.IsOpen() || rows.IsEOF() || rows.IsNull(QStringLiteral("SentAt")))
        return QDateTime();
    return ReadTime(rows.Text(QStringLiteral("SentAt")));
}

RecordSet ListAttempts(RecordStore &store, const QString &lawnId)
{
    return store.Select("ListSent",
                        QStringLiteral("SELECT SentID, Document, DocumentID, AsOf, Email, SentAt, Accepted, Reply FROM twSent "
                                       "WHERE LawnID = ? ORDER BY SentID DESC"),
                        {lawnId});
}

RecordSet ListSentInvoices(RecordStore &store)
{
    // One row for each DocumentID, LawnID and AsOf, with its latest accepted time. SentAt comes as
    // stored, in UTC, and needs ReadTime to become local.
    return store.Select("ListSent",
                        QStringLiteral("SELECT DocumentID, LawnID, AsOf, max(SentAt) AS SentAt FROM twSent "
                                       "WHERE Document = ? AND Accepted = 1 GROUP BY DocumentID, LawnID, AsOf"),
                        {Invoice});
}

} // namespace MailBook
