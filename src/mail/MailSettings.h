#pragma once

#include <QString>

#include <optional>

// How the owner's invoices and statements leave: the owner's own mail server and the
// words of each message. Kept with the owner's other preferences (QSettings, organization
// and application "Turfwise": ~/.config/Turfwise/Turfwise.conf here), never the password.
namespace Mail {

enum class Security { None, StartTls, Tls };

// "None", "STARTTLS", "TLS" as the settings window offers them, and back.
QString SecurityName(Security security);
std::optional<Security> SecurityNamed(const QString &name);
// The port a server usually takes for the security: 25, 587 or 465.
int UsualPort(Security security);

struct Settings {
    QString server;
    int port = 587;
    Security security = Security::StartTls;
    QString user;               // the login; empty: the server takes mail without one
    QString senderName;
    QString senderAddress;
    QString invoiceSubject;
    QString invoiceBody;
    QString statementSubject;
    QString statementBody;
};

// The words a message starts with before the owner changes them. The marks in brackets
// are filled in for each message: [Account Name], [Amount Due], [Due Date], [Document],
// [Business].
Settings DefaultSettings();

Settings LoadSettings();
// False when the settings file cannot be written.
bool SaveSettings(const Settings &settings);

// What keeps the settings from sending mail (no server, no sender address), in the words
// a message box shows; empty when they will do.
QString SettingsProblem(const Settings &settings);

} // namespace Mail
