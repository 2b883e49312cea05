/*
 * Finds and stores the mail password. ReadPassword asks the desktop's secret store first and turns
 * to the netrc file when that fails or is switched off; StorePassword writes to the secret store
 * only and otherwise tells the user how to fill in the file. Both build the same key with keyOf
 * and wait for the keychain through runJob. The result says where the password came from, or what
 * the problem was.
 */
#include "mail/MailPassword.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace Mail {

namespace {

// Reading and writing share this name; after a change, passwords already stored under the old one
// are no longer found.
const QString kService = QStringLiteral("Turfwise mail");

// The server is lower-cased so that its spelling in the settings does not matter; the user name
// keeps its case.
QString keyOf(const Settings &s)
{
    return s.user.trimmed() + QLatin1Char('@') + s.server.trimmed().toLower();
}

// Runs a keychain job to its end; false with *why when it failed.
bool runJob(QKeychain::Job &job, QKeychain::Error *code, QString *why)
{
    // Keychain jobs finish through a signal, so a local event loop holds the caller here. Other
    // events of the application are still handled meanwhile.
    QEventLoop loop;
    // The callers keep the job on their stack and read from it after it ends, so it must not
    // delete itself.
    job.setAutoDelete(false);
    // Without a secret store the job fails instead of keeping the password in plain text.
    job.setInsecureFallback(false);
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    // A secret store that never answers is treated as none.
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    job.start();
    loop.exec();
    *code = job.error();
    *why = job.errorString();
    return job.error() == QKeychain::NoError;
}

} // namespace

QString NetrcFile()
{
    const QString named = qEnvironmentVariable("NETRC");
    // An empty NETRC counts as not set.
    return named.isEmpty() ? QDir::home().filePath(QStringLiteral(".netrc")) : named;
}

Password ReadNetrc(const QString &file, const QString &machine, const QString &login)
{
    Password p;
    p.from = file;
    const QFileInfo info(file);
    if (!info.isFile()) {
        p.problem = QStringLiteral("No password is stored for %1: none in the secret store, and no %2 file. ")
                        .arg(login, QDir::toNativeSeparators(file));
        return p;
    }
    // As ssh does with its keys: a password file others can read is not used.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                    | QFile::WriteOther | QFile::ExeOther;
    // Checked before the file is opened: mode 640 is refused for its group read bit, 600 passes.
    if (info.permissions() & others) {
        p.problem = QStringLiteral("%1 can be read by others than you, so its passwords are not used. Make it yours "
                                   "alone (chmod 600 %1). ")
                        .arg(QDir::toNativeSeparators(file));
        return p;
    }
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        p.problem = QStringLiteral("%1 cannot be read: %2 ").arg(QDir::toNativeSeparators(file), f.errorString());
        return p;
    }
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Line breaks are blanks like any other, so an entry may be on one line or several.
    const QStringList tokens = QString::fromUtf8(f.readAll()).split(blanks, Qt::SkipEmptyParts);
    // Entries: machine NAME (or default) followed by login, password, account, macdef pairs.
    bool inEntry = false, matches = false;
    // Null means the entry did not name it. An entry without a login fits every user, one without
    // a password is passed over.
    QString entryLogin, entryPassword;
    // Judges the entry gathered so far. Entries have no end mark, so this runs when the next one
    // begins and once more after the last token.
    auto finish = [&] {
        if (inEntry && matches && !entryPassword.isNull() && (entryLogin.isNull() || entryLogin == login)) {
            p.found = true;
            p.text = entryPassword;
        }
    };
    // The first entry that fits wins, so a default entry placed before a machine's own entry hides
    // it.
    for (int i = 0; i < tokens.size() && !p.found; ++i) {
        const QString &t = tokens.at(i);
        if (t == QLatin1String("machine") || t == QLatin1String("default")) {
            finish();
            if (p.found)
                break;
            inEntry = true;
            entryLogin = QString();
            entryPassword = QString();
            matches = t == QLatin1String("default")
                || (i + 1 < tokens.size() && tokens.at(i + 1).compare(machine, Qt::CaseInsensitive) == 0);
            if (t == QLatin1String("machine"))
                ++i;
        } else if ((t == QLatin1String("login") || t == QLatin1String("password") || t == QLatin1String("account"))
                   && i + 1 < tokens.size()) {
            if (t == QLatin1String("login"))
                entryLogin = tokens.at(i + 1);
            else if (t == QLatin1String("password"))
                entryPassword = tokens.at(i + 1);
            // Steps over the value, so that a password spelled like a keyword is not read as one.
            // An account's value is skipped without being kept.
            ++i;
        }
    }
    finish();
    if (!p.found)
        p.problem = QStringLiteral("No password is stored for %1 at %2: none in the secret store, nor in %3. ")
                        .arg(login, machine, QDir::toNativeSeparators(file));
    return p;
}

Password ReadPassword(const Settings &settings)
{
    // With no user there is nothing to look up: this counts as found, with an empty password.
    if (settings.user.trimmed().isEmpty())
        return {true, QString(), QString(), QString()};
    if (qEnvironmentVariableIsEmpty("TURFWISE_NO_SECRET_STORE")) {
        QKeychain::ReadPasswordJob job(kService);
        job.setKey(keyOf(settings));
        QKeychain::Error code = QKeychain::NoError;
        QString why;
        if (runJob(job, &code, &why))
            return {true, job.textData(), QStringLiteral("the secret store"), QString()};
    }
    // Reached after a failure of the keychain job of whatever kind, not just a missing entry; the
    // keychain's own message is dropped.
    return ReadNetrc(NetrcFile(), settings.server.trimmed(), settings.user.trimmed());
}

bool StorePassword(const Settings &settings, const QString &password, QString *error)
{
    QKeychain::Error code = QKeychain::NoError;
    // Stands when the environment variable switches the store off; otherwise runJob replaces it
    // with the keychain's message.
    QString why = QStringLiteral("no secret store is in use");
    if (qEnvironmentVariableIsEmpty("TURFWISE_NO_SECRET_STORE")) {
        QKeychain::WritePasswordJob job(kService);
        job.setKey(keyOf(settings));
        job.setTextData(password);
        if (runJob(job, &code, &why))
            return true;
    }
    if (error)
        *error = QStringLiteral("The password could not be kept in the desktop's secret store (%1). Without one, put it "
                                "in %2 as: machine %3 login %4 password ..., and make the file yours alone (chmod 600). ")
                     .arg(why, QDir::toNativeSeparators(NetrcFile()), settings.server.trimmed(), settings.user.trimmed());
    return false;
}

} // namespace Mail
