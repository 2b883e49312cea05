#pragma once

#include "app/conventions/MessageBox.h"

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>
#include <QVector>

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
class ScriptedMessages
{
public:
    ScriptedMessages();               // installs itself
    ~ScriptedMessages();              // restores the previous answerer
    void Answer(MsgAnswer answer);    // queue the next answer
    void Answer(std::initializer_list<MsgAnswer> answers);
    const QVector<Message> &Shown() const { return m_shown; }
    Message Last() const;
    QStringList Texts() const;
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
private:
    QDateTime m_now;
    int m_reads = 0;
};

// Pins the locale to en_US for the test executable (call from main or initTestCase).
void PinTestLocale();
