#pragma once

#include "mail/MailSettings.h"

#include <QString>

// The mail server's password, never in the database or a settings file: in the desktop's
// secret store (QtKeychain: the Secret Service of GNOME or KDE here, the Keychain on a Mac,
// the Credential Manager on Windows), or, where no secret store runs (a server without a
// desktop, the command line over ssh), in ~/.netrc as libcurl reads it, refused unless the
// file is the owner's alone.
namespace Mail {

struct Password {
    bool found = false;
    QString text;
    QString from;       // "the secret store" or the .netrc file it came from
    QString problem;    // why none was found, told to the owner
};

// The password for the settings' user at their server: the secret store first, then
// .netrc (its `machine` the server, its `login` the user). Settings without a user need none.
// Runs the secret store's request to its end; call it on a thread with an event loop's
// reach (the window's, or the command line's main thread).
Password ReadPassword(const Settings &settings);

// Keeps the password in the secret store; false with *error (naming .netrc as the way
// without one) when there is no secret store or it refused.
bool StorePassword(const Settings &settings, const QString &password, QString *error);

// The .netrc file read: $NETRC when set, else .netrc in the home folder.
QString NetrcFile();

// The password .netrc holds for the login at the machine; nothing (with *problem) when the
// file is missing, is readable by others than its owner, or has no such entry.
Password ReadNetrc(const QString &file, const QString &machine, const QString &login);

} // namespace Mail
