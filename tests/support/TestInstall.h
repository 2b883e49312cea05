#pragma once

#include "app/conventions/MessageBox.h"
#include "app/conventions/modGlobal.h"

#include <QApplication>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QVector>

#include <initializer_list>
#include <memory>

class RecordStore;

// A temporary installation folder with a fresh, empty database (lawn/turfwise.twd) and
// the folders Bin/, images/, Help/, text/, made current and set as the program's
// installation folder; the shared store is created over it. Everything is undone when
// the fixture goes.
class TestInstall
{
public:
    TestInstall();
    ~TestInstall();
    QString Folder() const;
    QString Path(const QString &relative) const;
    RecordStore &Store();             // the shared store (modGlobal::Store())
private:
    QTemporaryDir m_dir;
    QString m_oldCurrent;
};

// Scripted message boxes: records every message; answers each with the next scripted
// answer, or with Ok / the box's default button when the script is empty.
// A Yes/No box takes the next queued answer (a queued Ok there counts as its default
// button). An Ok box can only be answered Ok: it takes a queued Ok when that is next
// and otherwise leaves the script alone, so a test may queue answers for the questions
// only.
class ScriptedMessages
{
public:
    ScriptedMessages();               // installs itself
    ~ScriptedMessages();              // restores the previous answerer
    void Answer(MsgAnswer answer);    // queue the next answer
    void Answer(std::initializer_list<MsgAnswer> answers);
    const QVector<Message> &Shown() const { return m_shown; }
    Message Last() const;             // an empty Message when none was shown
    QStringList Texts() const;
    int Count() const { return int(m_shown.size()); }
    int Pending() const { return int(m_script.size()); }   // queued answers not yet used
    void Clear() { m_shown.clear(); }
private:
    QVector<Message> m_shown;
    QVector<MsgAnswer> m_script;
    MessageAnswerer m_previous;
};

// A clock that starts at a fixed moment and moves one second forward each time it is
// read, so Pause and the splash cost no real time. Today() can be pinned.
class InstantClock
{
public:
    explicit InstantClock(const QDateTime &start = QDateTime(QDate(2026, 6, 15), QTime(9, 0)));
    ~InstantClock();
    QDateTime Current() const { return m_now; }
    void SetNow(const QDateTime &now) { m_now = now; }
    int Reads() const { return m_reads; }
    int EventRounds() const { return m_eventRounds; }   // times pending events were let run
private:
    QDateTime m_now;
    int m_reads = 0;
    int m_eventRounds = 0;
};

// Replaces the end of the process, so that ShutDown returns in a test; records it.
class RecordedShutDown
{
public:
    RecordedShutDown();               // installs itself
    ~RecordedShutDown();              // restores the previous process end
    bool Ended() const { return m_count > 0; }
    int Count() const { return m_count; }
    int ExitCode() const { return m_exitCode; }
private:
    int m_count = 0;
    int m_exitCode = -1;
    modGlobal::ProcessEnd m_previous;
};

// A registry held in memory, installed as the registry backend while it lives.
class MemoryRegistry
{
public:
    MemoryRegistry();
    ~MemoryRegistry();
    // An empty value name is the key's default value.
    void Set(modGlobal::RootKey root, const QString &keyPath, const QString &valueName, const QString &value);
    // A key that exists without any value.
    void AddKey(modGlobal::RootKey root, const QString &keyPath);
private:
    QHash<QString, QHash<QString, QString>> m_keys;   // root and path -> value name -> value
    modGlobal::RegistryBackend m_previous;
};

// Pins the locale to en_US for the test executable (call from main or initTestCase).
void PinTestLocale();

// The text with {version} replaced by the version CMake's project() gives, as captions
// and the About window show it.
QString WithVersion(const char *text);

// The main of a test executable: a QApplication, the en_US locale, then the test object.
// Use it instead of QTEST_MAIN.
#define TURFWISE_TEST_MAIN(TestObject)                                    \
    int main(int argc, char *argv[])                                      \
    {                                                                     \
        QApplication app(argc, argv);                                     \
        PinTestLocale();                                                  \
        TestObject tc;                                                    \
        QTEST_SET_MAIN_SOURCE_PATH                                        \
        return QTest::qExec(&tc, argc, argv);                             \
    }
