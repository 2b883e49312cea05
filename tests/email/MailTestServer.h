#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// The tests' mail server (smtp_server.py) on 127.0.0.1, started for one case and stopped
// with it, keeping each accepted message in a folder of its own.
class MailTestServer
{
public:
    struct Options {
        QString security = QStringLiteral("none");   // none, starttls, tls
        QString user;
        QString password;
        int stopAfter = 0;
    };
    // certFolder holds server.pem and server.key (MakeCertificates).
    MailTestServer(const Options &options, const QString &folder, const QString &certFolder);
    ~MailTestServer();
    bool Started() const { return m_port > 0; }
    int Port() const { return m_port; }
    // The messages accepted, in order, as the server kept them.
    QList<QByteArray> Messages() const;
    QString Problem() const { return m_problem; }

private:
    QProcess m_process;
    QString m_out;
    int m_port = 0;
    QString m_problem;
};

// A certificate authority of the test's own (ca.pem) and a server certificate it signed for
// 127.0.0.1 (server.pem, server.key), made with the openssl command; false with *why.
bool MakeCertificates(const QString &folder, QString *why);

// The PDF attached to a message (base64 part of type application/pdf), its text read by
// pdftotext; empty when there is none.
QString AttachedPdfText(const QByteArray &message, const QString &scratchFolder);
// The plain-text part of a message, decoded.
QString PlainBody(const QByteArray &message);
