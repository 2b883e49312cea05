/*
 * Builds mail messages and passes them to an SMTP server through one libcurl easy handle. Test and
 * Send both begin with Impl::common, which resets the handle and sets the server, login and
 * callbacks; each then adds its own options and runs the transfer. While it runs, libcurl calls
 * debug, which collects the server's replies, and progress, which watches the cancel flag.
 * Impl::outcome joins the result code and the collected replies into a Reply. The handle is used
 * by one call at a time; only the atomic cancel flag is meant to be touched from another thread.
 */
#include "mail/MailSender.h"

#include <QDateTime>
#include <QLocale>
#include <QStringList>
#include <QUuid>

#include <curl/curl.h>

namespace Mail {

namespace {

// libcurl is set up once for the process, before any thread uses it.
void initialiseCurl()
{
    // C++ runs the initialiser of a static local once and makes other threads wait for it, so
    // Senders built at the same moment still share a single call.
    static const bool done = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)done;
}

QByteArray bracketed(const QString &address)
{
    return QByteArrayLiteral("<") + address.trimmed().toUtf8() + QByteArrayLiteral(">");
}

// Gives "Name" <address>, or the bare bracketed address when there is no name. The quotes let a
// name hold commas and other characters that have a meaning in an address header.
QByteArray mailbox(const QString &name, const QString &address)
{
    if (name.trimmed().isEmpty())
        return bracketed(address);
    QString quoted = name.trimmed();
    // Backslashes are doubled first; the other way round, those just added before the quotes would
    // be doubled too.
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    bool ascii = true;
    for (QChar c : quoted)
        ascii = ascii && c.unicode() >= 32 && c.unicode() < 127;
    // An encoded word is not recognised inside quotes, so a name beyond plain ASCII goes out
    // unquoted and is encoded from the unescaped text.
    const QByteArray shown = ascii ? QByteArrayLiteral("\"") + quoted.toLatin1() + QByteArrayLiteral("\"") : HeaderText(name.trimmed());
    return shown + QByteArrayLiteral(" ") + bracketed(address);
}

// The date as mail headers write it, always in English.
QByteArray headerDate()
{
    const QDateTime now = QDateTime::currentDateTime();
    // In minutes, with the sign split off so that both parts stay positive: -12600 seconds is -210
    // minutes, written "-0330".
    const int offset = now.offsetFromUtc() / 60;
    const QString zone = QStringLiteral("%1%2%3")
                             .arg(offset < 0 ? QLatin1Char('-') : QLatin1Char('+'))
                             .arg(qAbs(offset) / 60, 2, 10, QLatin1Char('0'))
                             .arg(qAbs(offset) % 60, 2, 10, QLatin1Char('0'));
    return (QLocale::c().toString(now, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) + zone).toLatin1();
}

} // namespace

// Control characters count as not plain, so a line break in the text is encoded rather than ending
// the header. 45 bytes become 60 base64 characters, and with the 12 of the frame a word is 72
// long, under the 75 that RFC 2047 allows.
QByteArray HeaderText(const QString &text)
{
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() >= 32 && c.unicode() < 127;
    if (ascii)
        return text.toLatin1();
    // Encoded words of at most 45 bytes of text each, never splitting a character.
    QByteArray out;
    QByteArray chunk;
    for (int i = 0; i < text.size(); ++i) {
        QString one = text.at(i);
        // A character outside the basic plane takes two QChars; they must be converted together to
        // give valid UTF-8.
        if (text.at(i).isHighSurrogate() && i + 1 < text.size())
            one += text.at(++i);
        const QByteArray bytes = one.toUtf8();
        // Fifteen euro signs of 3 bytes fill a word exactly, and the sixteenth starts the next.
        // Readers drop the space between neighbouring encoded words, so the text joins up again.
        if (chunk.size() + bytes.size() > 45) {
            out += (out.isEmpty() ? "" : " ") + QByteArrayLiteral("=?UTF-8?B?") + chunk.toBase64() + "?=";
            chunk.clear();
        }
        chunk += bytes;
    }
    if (!chunk.isEmpty())
        out += (out.isEmpty() ? "" : " ") + QByteArrayLiteral("=?UTF-8?B?") + chunk.toBase64() + "?=";
    return out;
}

// What libcurl's callbacks reach through their user pointer, so it must stay at one address while
// the handle lives. `cancelled` points into the owning Sender.
struct Sender::Impl {
    Settings settings;
    QByteArray password;
    CURL *curl = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    QByteArray lastAnswer;      // the server's last reply, all its lines
    QByteArray firstAnswer;     // its greeting
    bool inReply = false;
    std::atomic<bool> *cancelled = nullptr;

    // Only what the server sends is kept: what goes to it carries the login.
    static int debug(CURL *, curl_infotype type, char *data, size_t size, void *user)
    {
        auto *self = static_cast<Impl *>(user);
        if (type == CURLINFO_HEADER_IN) {
            const QByteArray line = QByteArray(data, qsizetype(size)).trimmed();
            // The first line of a reply drops the reply before it. After "250-one", "250 two" both
            // lines are held; a following "354 go" leaves only itself.
            if (!self->inReply)
                self->lastAnswer.clear();
            self->lastAnswer += (self->lastAnswer.isEmpty() ? "" : "\n") + line;
            if (self->firstAnswer.isEmpty())
                self->firstAnswer = line;
            // "250-..." continues a reply, "250 ..." ends it.
            self->inReply = line.size() > 3 && line.at(3) == '-';
        }
        return 0;
    }

    static int progress(void *user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        // A result other than 0 makes libcurl abort with CURLE_ABORTED_BY_CALLBACK, which
        // outcome() words as "Cancelled".
        auto *self = static_cast<Impl *>(user);
        return self->cancelled && self->cancelled->load() ? 1 : 0;
    }

    QByteArray url() const
    {
        // smtps is encrypted from the first byte. STARTTLS begins as plain smtp and is raised by
        // CURLOPT_USE_SSL in common().
        const QString scheme = settings.security == Security::Tls ? QStringLiteral("smtps") : QStringLiteral("smtp");
        QString host = settings.server.trimmed();
        // An IPv6 address needs brackets, or its colons would run into the port: ::1 becomes
        // [::1].
        if (host.contains(QLatin1Char(':')) && !host.startsWith(QLatin1Char('[')))
            host = QLatin1Char('[') + host + QLatin1Char(']');
        // The name the server greets with; the local name is not told.
        return QStringLiteral("%1://%2:%3/turfwise").arg(scheme, host).arg(settings.port).toUtf8();
    }

    void common()
    {
        // Clears the options of the call before, including pointers to lists Send has freed, but
        // keeps the open connection, which is how a batch shares one. libcurl copies the strings
        // set below; the error buffer it does not, hence a member.
        curl_easy_reset(curl);
        errorText[0] = 0;
        lastAnswer.clear();
        inReply = false;
        curl_easy_setopt(curl, CURLOPT_URL, url().constData());
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
        // Keeps libcurl from using signals for timeouts, which do not go with sending on a second
        // thread.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 20L);
        // Gives up after 60 seconds below one byte a second. There is no limit on the whole
        // transfer, so a large PDF on a slow line may take its time.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
        // CURLUSESSL_ALL fails the transfer when the server will not upgrade, rather than going on
        // unencrypted.
        curl_easy_setopt(curl, CURLOPT_USE_SSL, settings.security == Security::StartTls ? long(CURLUSESSL_ALL)
                                                                                       : long(CURLUSESSL_NONE));
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
        const QByteArray authority = qgetenv("TURFWISE_MAIL_CA");
        if (!authority.isEmpty())
            curl_easy_setopt(curl, CURLOPT_CAINFO, authority.constData());
        if (!settings.user.trimmed().isEmpty()) {
            const QByteArray user = settings.user.trimmed().toUtf8();
            curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
            curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
        }
        // libcurl calls the debug function only when verbose is on, and the progress function only
        // when NOPROGRESS is 0.
        curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
        curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &Impl::debug);
        curl_easy_setopt(curl, CURLOPT_DEBUGDATA, this);
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Impl::progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    }

    // On failure our words come first and the server's last reply after them, as in "The server
    // refused the login: 535 no". A code without wording of its own here keeps libcurl's text.
    Reply outcome(CURLcode code) const
    {
        Reply r;
        r.accepted = code == CURLE_OK;
        const QString answer = QString::fromUtf8(lastAnswer).trimmed();
        if (code == CURLE_OK) {
            r.text = answer;
            return r;
        }
        QString why = QString::fromUtf8(errorText).trimmed();
        if (why.isEmpty())
            why = QString::fromUtf8(curl_easy_strerror(code));
        if (code == CURLE_ABORTED_BY_CALLBACK)
            why = QStringLiteral("Cancelled");
        else if (code == CURLE_COULDNT_CONNECT)
            why = QStringLiteral("The mail server could not be reached (%1)").arg(why);
        else if (code == CURLE_COULDNT_RESOLVE_HOST)
            why = QStringLiteral("The mail server's name is not known (%1)").arg(why);
        else if (code == CURLE_OPERATION_TIMEDOUT)
            why = QStringLiteral("The mail server did not answer in time");
        else if (code == CURLE_WEIRD_SERVER_REPLY)
            why = QStringLiteral("The mail server gave an unexpected answer");
        else if (code == CURLE_SSL_CONNECT_ERROR)
            why = QStringLiteral("The secure connection to the mail server could not be made (%1)").arg(why);
        else if (code == CURLE_LOGIN_DENIED)
            why = QStringLiteral("The server refused the login");
        else if (code == CURLE_PEER_FAILED_VERIFICATION || code == CURLE_SSL_CACERT_BADFILE)
            why = QStringLiteral("The server's certificate could not be trusted (%1)").arg(why);
        r.text = answer.isEmpty() ? why : QStringLiteral("%1: %2").arg(why, answer);
        return r;
    }
};

Sender::Sender(const Settings &settings, const QString &password)
    : d(std::make_unique<Impl>())
{
    initialiseCurl();
    d->settings = settings;
    d->password = password.toUtf8();
    d->curl = curl_easy_init();
    d->cancelled = &m_cancelled;
}

Sender::~Sender()
{
    // Closing the connection can still call the callbacks, so this happens while Impl exists.
    if (d->curl)
        curl_easy_cleanup(d->curl);
    d->password.fill('\0');
}

Reply Sender::Test()
{
    if (!d->curl)
        return {false, QStringLiteral("The mail library could not start")};
    d->common();
    d->firstAnswer.clear();
    // Stops after connecting and logging in, so no message is begun.
    curl_easy_setopt(d->curl, CURLOPT_CONNECT_ONLY, 1L);
    const CURLcode code = curl_easy_perform(d->curl);
    Reply r = d->outcome(code);
    if (r.accepted) {
        const QString greeting = QString::fromUtf8(d->firstAnswer);
        const QString last = QString::fromUtf8(d->lastAnswer).section(QLatin1Char('\n'), -1);
        // A greeting "220 ready" and a last line "235 ok" are shown as two lines; when both are
        // the same, one is enough.
        r.text = greeting == last || last.isEmpty() ? greeting : greeting + QLatin1Char('\n') + last;
    }
    // A connection made only to test is not kept.
    curl_easy_reset(d->curl);
    // The reset leaves connections open; the cleanup closes them. Should the new handle be null,
    // the next Test or Send says so.
    curl_easy_cleanup(d->curl);
    d->curl = curl_easy_init();
    return r;
}

// The lists and the MIME parts must live until curl_easy_perform returns, as the handle only
// points to them.
Reply Sender::Send(const Message &m)
{
    if (!d->curl)
        return {false, QStringLiteral("The mail library could not start")};
    if (m_cancelled)
        return {false, QStringLiteral("Cancelled")};
    d->common();
    const Settings &s = d->settings;
    const QByteArray from = bracketed(s.senderAddress);
    curl_easy_setopt(d->curl, CURLOPT_MAIL_FROM, from.constData());
    const QByteArray to = bracketed(m.to);
    curl_slist *recipients = curl_slist_append(nullptr, to.constData());
    curl_easy_setopt(d->curl, CURLOPT_MAIL_RCPT, recipients);

    const QByteArray domain = s.senderAddress.section(QLatin1Char('@'), 1).toUtf8();
    // A fresh UUID makes each sending a message of its own, even when the same document is mailed
    // again.
    const QList<QByteArray> lines = {
        "Date: " + headerDate(),
        "From: " + mailbox(s.senderName, s.senderAddress),
        "To: " + mailbox(m.toName, m.to),
        "Subject: " + HeaderText(m.subject),
        "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toLatin1() + "@" + domain + ">",
    };
    curl_slist *headers = nullptr;
    for (const QByteArray &line : lines)
        headers = curl_slist_append(headers, line.constData());
    curl_easy_setopt(d->curl, CURLOPT_HTTPHEADER, headers);

    curl_mime *mime = curl_mime_init(d->curl);
    curl_mimepart *text = curl_mime_addpart(mime);
    QByteArray body = m.body.toUtf8();
    // Brings both kinds of line ending to "\n" first; replacing directly would turn "\r\n" into
    // "\r\r\n".
    body.replace("\r\n", "\n").replace("\n", "\r\n");
    curl_mime_data(text, body.constData(), size_t(body.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");
    if (!m.attachment.isEmpty()) {
        curl_mimepart *file = curl_mime_addpart(mime);
        curl_mime_data(file, m.attachment.constData(), size_t(m.attachment.size()));
        curl_mime_type(file, "application/pdf");
        curl_mime_filename(file, m.attachmentName.toUtf8().constData());
        curl_mime_encoder(file, "base64");
    }
    curl_easy_setopt(d->curl, CURLOPT_MIMEPOST, mime);

    const CURLcode code = curl_easy_perform(d->curl);
    Reply r = d->outcome(code);
    curl_mime_free(mime);
    curl_slist_free_all(headers);
    curl_slist_free_all(recipients);
    return r;
}

} // namespace Mail
