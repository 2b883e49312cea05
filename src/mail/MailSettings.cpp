/*
 * Keeps the mail settings in the user's QSettings under the group "mail", and supplies what is not
 * stored there. LoadSettings fills gaps from DefaultSettings and UsualPort, SaveSettings writes
 * the same keys back, and SettingsProblem tells whether enough is set to send.
 */
#include "mail/MailSettings.h"

#include "store/MailBook.h"

#include <QSettings>

namespace Mail {

namespace {

// Named here, not taken from the application: the command line reads the same file.
const QString kOrganization = QStringLiteral("Turfwise");

} // namespace

// These names are also what SaveSettings stores, so after a change to one, settings saved under
// the old name no longer match in SecurityNamed.
QString SecurityName(Security security)
{
    switch (security) {
    case Security::None: return QStringLiteral("None");
    case Security::StartTls: return QStringLiteral("STARTTLS");
    case Security::Tls: return QStringLiteral("TLS");
    }
    return QString();
}

// Spaces around the name and its case do not matter: " starttls " gives StartTls.
std::optional<Security> SecurityNamed(const QString &name)
{
    for (Security s : {Security::None, Security::StartTls, Security::Tls})
        if (name.trimmed().compare(SecurityName(s), Qt::CaseInsensitive) == 0)
            return s;
    return std::nullopt;
}

int UsualPort(Security security)
{
    switch (security) {
    case Security::None: return 25;
    case Security::StartTls: return 587;
    case Security::Tls: return 465;
    }
    return 587;
}

// Sets only the four templates, whose placeholders Mail::Fill replaces; the other fields keep the
// values Settings starts with.
Settings DefaultSettings()
{
    Settings s;
    s.invoiceSubject = QStringLiteral("Invoice [Document] from [Business]");
    s.invoiceBody = QStringLiteral("Dear [Account Name],\n\n"
                                   "Please find attached invoice [Document] for [Amount Due], due by [Due Date].\n\n"
                                   "Thank you for your business.\n\n[Business]\n");
    s.statementSubject = QStringLiteral("Statement of Account from [Business]");
    s.statementBody = QStringLiteral("Dear [Account Name],\n\n"
                                     "Please find attached your statement of account. The amount due is [Amount Due], "
                                     "by [Due Date].\n\nThank you for your business.\n\n[Business]\n");
    return s;
}

Settings LoadSettings()
{
    QSettings f(kOrganization, kOrganization);
    const Settings d = DefaultSettings();
    Settings s;
    f.beginGroup(QStringLiteral("mail"));
    s.server = f.value(QStringLiteral("server")).toString();
    // Read before the port, whose fallback depends on it. A missing or unknown name gives the
    // default.
    s.security = SecurityNamed(f.value(QStringLiteral("security")).toString()).value_or(d.security);
    bool ok = false;
    s.port = f.value(QStringLiteral("port")).toInt(&ok);
    // With TLS stored, a missing port, a word or 70000 all lead to 465.
    if (!ok || s.port <= 0 || s.port > 65535)
        s.port = UsualPort(s.security);
    s.user = f.value(QStringLiteral("user")).toString();
    s.senderName = f.value(QStringLiteral("senderName")).toString();
    s.senderAddress = f.value(QStringLiteral("senderAddress")).toString();
    // The default stands in only for a missing key; a template saved as empty stays empty.
    s.invoiceSubject = f.value(QStringLiteral("invoiceSubject"), d.invoiceSubject).toString();
    s.invoiceBody = f.value(QStringLiteral("invoiceBody"), d.invoiceBody).toString();
    s.statementSubject = f.value(QStringLiteral("statementSubject"), d.statementSubject).toString();
    s.statementBody = f.value(QStringLiteral("statementBody"), d.statementBody).toString();
    f.endGroup();
    return s;
}

// Server, user and sender are trimmed, while the templates are stored exactly as typed, line
// breaks included.
bool SaveSettings(const Settings &s)
{
    QSettings f(kOrganization, kOrganization);
    f.beginGroup(QStringLiteral("mail"));
    f.setValue(QStringLiteral("server"), s.server.trimmed());
    f.setValue(QStringLiteral("port"), s.port);
    f.setValue(QStringLiteral("security"), SecurityName(s.security));
    f.setValue(QStringLiteral("user"), s.user.trimmed());
    f.setValue(QStringLiteral("senderName"), s.senderName.trimmed());
    f.setValue(QStringLiteral("senderAddress"), s.senderAddress.trimmed());
    f.setValue(QStringLiteral("invoiceSubject"), s.invoiceSubject);
    f.setValue(QStringLiteral("invoiceBody"), s.invoiceBody);
    f.setValue(QStringLiteral("statementSubject"), s.statementSubject);
    f.setValue(QStringLiteral("statementBody"), s.statementBody);
    f.endGroup();
    // Writes the values out now, so that the status below also covers a failed write.
    f.sync();
    return f.status() == QSettings::NoError;
}

// Empty when both checks pass. The server is checked first, so only one problem is told at a time.
QString SettingsProblem(const Settings &s)
{
    if (s.server.trimmed().isEmpty())
        return QStringLiteral("No mail server is set: enter it under Utilities, E-mail Settings. ");
    if (!MailBook::IsAddress(s.senderAddress))
        return QStringLiteral("No valid sender address is set: enter it under Utilities, E-mail Settings. ");
    return QString();
}

} // namespace Mail
