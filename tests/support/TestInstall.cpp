/*
 * Test fixtures that replace process-wide state in their constructors and put it back in their
 * destructors: the installation folder and shared store, the message answerer, the clock, the
 * process end and the registry backend. The hooks are lambdas that capture the fixture itself, so
 * a fixture must stay at its address and outlive the code that calls them. Those that save a
 * previous hook restore exactly that one, so fixtures of the same kind must be destroyed in the
 * reverse order of their creation.
 */
#include "TestInstall.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>

#include "InstallSettings.h"
#include "app/conventions/Clock.h"
#include "store/Database.h"
#include "store/RecordStore.h"

// ---- TestInstall ----------------------------------------------------------------------

TestInstall::TestInstall()
{
    // A constructor has no result to report failure with, so each failed step ends the test
    // executable through qFatal, with its reason.
    if (!m_dir.isValid())
        qFatal("TestInstall: cannot make a temporary folder: %s", qPrintable(m_dir.errorString()));
    const QDir root(m_dir.path());
    for (const char *folder : {"lawn", "Bin", "images", "Help", "text"}) {
        if (!root.mkpath(QString::fromLatin1(folder)))
            qFatal("TestInstall: cannot make the folder %s", folder);
    }
    // The database goes into lawn, so it can be created only after the folders above exist.
    QString error;
    if (!Database::Create(Path(QStringLiteral("lawn/turfwise.twd")), &error))
        qFatal("TestInstall: cannot create the database: %s", qPrintable(error));

    // CreateStore is given no path, so the installation folder has to be set before it is called.
    modGlobal::SetInstallFolder(m_dir.path());
    m_oldCurrent = QDir::currentPath();
    QDir::setCurrent(m_dir.path());

    RecordStore::OpenError openError;
    if (!modGlobal::CreateStore(&openError))
        qFatal("TestInstall: cannot open the store: %d %s", openError.number, qPrintable(openError.description));
}

TestInstall::~TestInstall()
{
    // The record set is released before the store, and both before m_dir, which removes the folder
    // only after this body has run.
    modGlobal::ReleaseRecordSet();
    modGlobal::ReleaseStore();
    modGlobal::BusinessName.clear();
    modGlobal::SetInstallFolder(QString());
    // The current folder moves back before the temporary one is removed, because some platforms
    // refuse to delete a process's current folder.
    QDir::setCurrent(m_oldCurrent);
}

QString TestInstall::Folder() const
{
    return m_dir.path();
}

QString TestInstall::Path(const QString &relative) const
{
    // The result is cleaned of doubled slashes and dot segments: lawn/../text gives the text
    // folder directly under the root. An absolute argument is returned as it is, without the root.
    return QDir::cleanPath(QDir(m_dir.path()).filePath(relative));
}

RecordStore &TestInstall::Store()
{
    // The pointer is asked for on each call, so a test that releases and recreates the store gets
    // the new one. Don't keep the reference across such a change.
    RecordStore *store = modGlobal::Store();
    if (!store)
        qFatal("TestInstall: the shared store has been released");
    return *store;
}

// ---- ScriptedMessages -----------------------------------------------------------------

ScriptedMessages::ScriptedMessages()
{
    m_previous = SetMessageAnswerer([this](QWidget *, const Message &message) {
        m_shown.append(message);
        // With Ok, Yes and No queued, a first Ok box uses up the Ok and a second leaves the script
        // alone. The next question then gets Yes, and one answer is still pending.
        if (message.buttons == MsgButtons::Ok) {
            if (!m_script.isEmpty() && m_script.first() == MsgAnswer::Ok)
                m_script.removeFirst();
            return MsgAnswer::Ok;
        }
        if (m_script.isEmpty())
            return message.defaultButton;
        // The answer is taken off the script even when it is an Ok that turns into the default
        // button.
        const MsgAnswer answer = m_script.takeFirst();
        return answer == MsgAnswer::Ok ? message.defaultButton : answer;
    });
}

ScriptedMessages::~ScriptedMessages()
{
    SetMessageAnswerer(m_previous);
}

void ScriptedMessages::Answer(MsgAnswer answer)
{
    m_script.append(answer);
}

void ScriptedMessages::Answer(std::initializer_list<MsgAnswer> answers)
{
    for (MsgAnswer answer : answers)
        m_script.append(answer);
}

Message ScriptedMessages::Last() const
{
    // QVector::last() must not be called on an empty vector, hence the test.
    return m_shown.isEmpty() ? Message() : m_shown.last();
}

QStringList ScriptedMessages::Texts() const
{
    QStringList texts;
    for (const Message &message : m_shown)
        texts.append(message.text);
    return texts;
}

// ---- InstantClock ---------------------------------------------------------------------

InstantClock::InstantClock(const QDateTime &start)
    : m_now(start)
{
    Clock::Source source;
    source.now = [this] {
        ++m_reads;
        // The reader gets the time from before the step: starting at 9:00:00, the first read gives
        // 9:00:00 and the second 9:00:01. Current() therefore shows what the next read will
        // return, and does not advance the clock.
        const QDateTime now = m_now;
        m_now = m_now.addSecs(1);
        return now;
    };
    source.processEvents = [this] {
        ++m_eventRounds;
        QCoreApplication::processEvents();
    };
    Clock::SetSource(std::move(source));
}

InstantClock::~InstantClock()
{
    // Sets a default-constructed source rather than the one that was installed before this clock.
    Clock::SetSource(Clock::Source());
}

// ---- RecordedShutDown -----------------------------------------------------------------

RecordedShutDown::RecordedShutDown()
{
    m_previous = modGlobal::SetProcessEnd([this](int exitCode) {
        ++m_count;
        // A later end overwrites the code of an earlier one, while the count keeps growing. The
        // code is -1 until the first end.
        m_exitCode = exitCode;
    });
}

RecordedShutDown::~RecordedShutDown()
{
    modGlobal::SetProcessEnd(m_previous);
}

// ---- MemoryRegistry -------------------------------------------------------------------

namespace {

QString KeyName(modGlobal::RootKey root, const QString &keyPath)
{
    // Registry key names ignore case and either slash.
    QString path = keyPath.toLower();
    path.replace(QLatin1Char('/'), QLatin1Char('\\'));
    // The root's number in front keeps equal paths under different roots apart. For a root
    // numbered 1, Software/Lawn becomes 1:software\lawn.
    return QString::number(int(root)) + QLatin1Char(':') + path;
}

} // namespace

MemoryRegistry::MemoryRegistry()
{
    m_previous = modGlobal::SetRegistryBackend(
        [this](modGlobal::RootKey root, const QString &keyPath, const QString &valueName) -> std::optional<QString> {
            // constFind looks without inserting, so reading a key never creates it. A missing key
            // and a missing value both give nullopt, but a stored empty string comes back as a
            // value.
            const auto key = m_keys.constFind(KeyName(root, keyPath));
            if (key == m_keys.constEnd())
                return std::nullopt;
            const auto value = key->constFind(valueName.toLower());
            if (value == key->constEnd())
                return std::nullopt;
            return *value;
        });
}

MemoryRegistry::~MemoryRegistry()
{
    modGlobal::SetRegistryBackend(m_previous);
}

void MemoryRegistry::Set(modGlobal::RootKey root, const QString &keyPath, const QString &valueName, const QString &value)
{
    // Creates the key on first use, and a second Set of the same name in any case replaces the
    // value.
    m_keys[KeyName(root, keyPath)][valueName.toLower()] = value;
}

void MemoryRegistry::AddKey(modGlobal::RootKey root, const QString &keyPath)
{
    // The lookup is the whole work: operator[] inserts an empty table of values when the key is
    // new and leaves an existing key's values alone.
    m_keys[KeyName(root, keyPath)];
}

// ---- Locale ---------------------------------------------------------------------------

QString WithVersion(const char *text)
{
    return QString::fromUtf8(text).replace(QStringLiteral("{version}"), QString::fromLatin1(InstallSettings::Version));
}

void PinTestLocale()
{
    // The default reaches only QLocale objects default-constructed afterwards, so call this before
    // the code under test makes any.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}
