/*
 * Runs the Python mail server as a child process for one test case and reads back what it
 * accepted. The constructor starts the script and learns its port from the first line printed; the
 * destructor ends it. Messages come back from the numbered files in that server's own folder, and
 * the two readers at the end take such a message apart through partsOf, which splits it at its
 * MIME boundary. MakeCertificates must have run before a server with starttls or tls is started,
 * since the script is only given the paths of its files.
 */
#include "MailTestServer.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

MailTestServer::MailTestServer(const Options &o, const QString &folder, const QString &certFolder)
{
    // Counts over the whole process, so servers sharing one parent folder still write to mail-1,
    // mail-2 and so on, and Messages cannot pick up another case's mail.
    static int serial = 0;
    m_out = QDir(folder).filePath(QStringLiteral("mail-%1").arg(++serial));
    QDir().mkpath(m_out);
    QStringList args = {QStringLiteral(TURFWISE_SMTP_SERVER), QStringLiteral("--out"), m_out, QStringLiteral("--security"),
                        o.security};
    if (o.security != QLatin1String("none"))
        args << QStringLiteral("--cert") << QDir(certFolder).filePath(QStringLiteral("server.pem")) << QStringLiteral("--key")
             << QDir(certFolder).filePath(QStringLiteral("server.key"));
    if (!o.user.isEmpty())
        args << QStringLiteral("--user") << o.user << QStringLiteral("--password") << o.password;
    if (o.stopAfter > 0)
        args << QStringLiteral("--stop-after") << QString::number(o.stopAfter);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.start(QStringLiteral("/usr/bin/python3"), args);
    if (!m_process.waitForStarted(10000)) {
        m_problem = m_process.errorString();
        return;
    }
    // Ends on a full line or on the script's exit. After an early exit readLine gives nothing,
    // toInt gives 0, Started stays false and Problem holds the script's error output.
    while (m_process.state() == QProcess::Running && !m_process.canReadLine())
        m_process.waitForReadyRead(200);
    m_port = m_process.readLine().trimmed().toInt();
    if (m_port <= 0)
        m_problem = QString::fromLocal8Bit(m_process.readAllStandardError());
}

MailTestServer::~MailTestServer()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

QList<QByteArray> MailTestServer::Messages() const
{
    QList<QByteArray> messages;
    // The first number without a file ends the list: with 1.eml and 2.eml there, opening 3.eml
    // fails and two messages are returned, in the order of their numbers.
    for (int i = 1;; ++i) {
        QFile f(QDir(m_out).filePath(QStringLiteral("%1.eml").arg(i)));
        if (!f.open(QIODevice::ReadOnly))
            break;
        messages << f.readAll();
    }
    return messages;
}

bool MakeCertificates(const QString &folder, QString *why)
{
    const QDir dir(folder);
    QFile ext(dir.filePath(QStringLiteral("server.ext")));
    if (!ext.open(QIODevice::WriteOnly))
        return false;
    ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n");
    ext.close();
    // The order matters: the authority's key and certificate come first, then the server's key and
    // request, and the last step signs that request with the files of the first two.
    const QList<QStringList> steps = {
        {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=Turfwise Test CA", "-keyout",
         dir.filePath("ca.key"), "-out", dir.filePath("ca.pem")},
        {"req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=127.0.0.1", "-keyout", dir.filePath("server.key"), "-out",
         dir.filePath("server.csr")},
        {"x509", "-req", "-in", dir.filePath("server.csr"), "-CA", dir.filePath("ca.pem"), "-CAkey", dir.filePath("ca.key"),
         "-CAcreateserial", "-days", "2", "-extfile", dir.filePath("server.ext"), "-out", dir.filePath("server.pem")},
    };
    for (const QStringList &args : steps) {
        QProcess p;
        p.start(QStringLiteral("openssl"), args);
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            *why = QString::fromLocal8Bit(p.readAllStandardError());
            return false;
        }
    }
    return true;
}

namespace {

// The parts of a MIME message: each part's headers and body.
QList<QPair<QByteArray, QByteArray>> partsOf(const QByteArray &message)
{
    QList<QPair<QByteArray, QByteArray>> parts;
    const QRegularExpression boundaryRe(QStringLiteral("boundary=\"?([^\";\\r\\n]+)\"?"));
    const QRegularExpressionMatch m = boundaryRe.match(QString::fromLatin1(message));
    if (!m.hasMatch())
        return parts;
    const QByteArray boundary = "--" + m.captured(1).toLatin1();
    const QList<QByteArray> pieces = message.split('\n');
    QByteArray current;
    bool inside = false;
    // Keeps the part just ended, cut at its first empty line. Line ends are made plain first, or a
    // CRLF message would show no "\n\n" to cut at; a part without an empty line is dropped.
    auto finish = [&] {
        if (!inside)
            return;
        QByteArray part = current;
        part.replace("\r\n", "\n");
        const int split = part.indexOf("\n\n");
        if (split >= 0)
            parts.append({part.left(split), part.mid(split + 2)});
    };
    for (const QByteArray &line : pieces) {
        if (line.trimmed().startsWith(boundary)) {
            finish();
            current.clear();
            // A closing delimiter has "--" after the boundary too, so text behind it is collected
            // no more than text before the first delimiter.
            inside = !line.trimmed().endsWith("--");
            continue;
        }
        if (inside)
            current += line + '\n';
    }
    return parts;
}

} // namespace

QString AttachedPdfText(const QByteArray &message, const QString &scratchFolder)
{
    for (const auto &[headers, body] : partsOf(message)) {
        if (!headers.contains("application/pdf"))
            continue;
        const QString file = QDir(scratchFolder).filePath(QStringLiteral("attached.pdf"));
        QFile pdf(file);
        if (!pdf.open(QIODevice::WriteOnly))
            return QString();
        pdf.write(QByteArray::fromBase64(QByteArray(body).replace("\n", "")));
        pdf.close();
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), file, QStringLiteral("-")});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    return QString();
}

QString PlainBody(const QByteArray &message)
{
    for (const auto &[headers, body] : partsOf(message)) {
        if (!headers.contains("text/plain"))
            continue;
        // quoted-printable: soft breaks and =XX.
        QByteArray text = body;
        text.replace("=\n", "");
        QByteArray out;
        for (int i = 0; i < text.size(); ++i) {
            // "=24" gives the byte 0x24, a dollar sign, and skips both digits; an "=" without two
            // hex digits stays as it is. UTF-8 is decoded only after the loop, because one
            // character may be spread over several such codes.
            if (text.at(i) == '=' && i + 2 < text.size()) {
                bool ok = false;
                const int v = text.mid(i + 1, 2).toInt(&ok, 16);
                if (ok) {
                    out += char(v);
                    i += 2;
                    continue;
                }
            }
            out += text.at(i);
        }
        return QString::fromUtf8(out);
    }
    return QString();
}
