#pragma once

#include "app/conventions/KeyedList.h"
#include "app/conventions/MessageBox.h"

#include <QMdiArea>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVariant>
#include <QWidget>

class QAbstractButton;
class QLineEdit;
class QPlainTextEdit;

// Driving real widgets as the owner would, shared by every window test. Functions that
// check (QVERIFY) record a failure and return; callers test QTest::currentTestFailed()
// where going on would crash.

// A child widget by object name; nullptr when there is none of that type.
template <class W>
W *Child(QWidget *window, const QString &name)
{
    return window ? window->findChild<W *>(name) : nullptr;
}

// Replaces a box's text by typing; tabs go in as a paste would put them (a typed tab
// moves the focus on).
void TypeInto(QLineEdit *box, const QString &text);
void TypeInto(QPlainTextEdit *box, const QString &text);

void Click(QAbstractButton *button);
// Clicks the push button of that object name in the window.
void Click(QWidget *window, const QString &buttonName);

// Clicks a list's row by its key, near the row's left end (a wide row's middle may lie
// outside the visible part).
void ClickRow(KeyedList *list, const QString &key);
void ClickHeader(KeyedList *list, int column);
// The keys of a list, top to bottom.
QStringList KeysOf(KeyedList *list);
// A row's cells as shown, first to last; the column headings.
QStringList CellsOf(KeyedList *list, const KeyedList::Row &row);
QStringList HeadingsOf(KeyedList *list);

// True once the window has been deleted (deferred deletes are run first).
bool Gone(const QPointer<QWidget> &window);

// The keyboard as the owner uses it: into whatever has the focus.
void Type(const QString &text);
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// The name of the control that has the focus: the focused widget's, or its nearest named
// parent's where the focus sits in a part of a control (a date box's text).
QString FocusName();
// The controls the focus visits pressing key (Tab or Backtab) presses times; the first
// entry is where it started.
QStringList FocusWalk(Qt::Key key, qsizetype presses);

// A window shown as the main window shows it: inside a frame, as its active child.
struct InFrame {
    QMdiArea frame;
    QPointer<QWidget> window;
    explicit InFrame(QWidget *w, QSize frameSize = QSize(1300, 950));
    bool Gone() const { return ::Gone(window); }
};

// A box as shown: text, icon, buttons, title (an empty title is the application's) and
// default button.
void CheckMessage(const Message &message, const QString &text, MsgIcon icon, MsgButtons buttons = MsgButtons::Ok,
                  const QString &title = QString(), MsgAnswer defaultButton = MsgAnswer::Ok);

// A store failure explained: the box's detail holds the reason (containing `reason`),
// and the error log's last entry names the window and gives the same reason.
void CheckStoreFailureExplained(const Message &shown, const QString &windowName,
                                const QString &reason = QStringLiteral("refused"));

// Plain SQL on a database file, beside the program's own connection: a statement run
// (false on failure), and the first column of the first row of a query.
bool ExecSql(const QString &databaseFile, const QString &sql);
QVariant SqlValue(const QString &databaseFile, const QString &sql);
