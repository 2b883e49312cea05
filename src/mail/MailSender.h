#pragma once

#include "mail/MailSettings.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <memory>

// Talks to the owner's mail server through libcurl's SMTP, certificates checked always
// (against the system's authorities, or the file TURFWISE_MAIL_CA names, which the tests
// set to their own). One sender keeps its connection for a batch of messages.
namespace Mail {

struct Message {
    QString to;
    QString toName;
    QString subject;
    QString body;               // plain text
    QByteArray attachment;      // the PDF
    QString attachmentName;
};

struct Reply {
    bool accepted = false;
    QString text;               // what the server answered last, or why nothing was sent
};

class Sender
{
public:
    Sender(const Settings &settings, const QString &password);
    ~Sender();
    Sender(const Sender &) = delete;
    Sender &operator=(const Sender &) = delete;

    // Connects, greets and logs in as a message would, and tells what the server answered.
    Reply Test();
    // Sends one message; accepted only when the server took it for delivery.
    Reply Send(const Message &message);

    // Set from any thread: the message under way stops, and no more are sent.
    void Cancel() { m_cancelled = true; }
    bool Cancelled() const { return m_cancelled; }

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    std::atomic<bool> m_cancelled{false};
};

// A text as a header takes it: as it is in plain ASCII, else RFC 2047 encoded words.
QByteArray HeaderText(const QString &text);

} // namespace Mail
