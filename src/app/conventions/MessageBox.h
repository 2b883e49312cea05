#pragma once

#include <QString>

#include <functional>

class QWidget;

// Every window shows its messages through ShowMessage, so that tests can script the
// answers and read what was said.
enum class MsgIcon { None, Critical, Exclamation, Question, Information };
enum class MsgButtons { Ok, YesNo };
enum class MsgAnswer { Ok, Yes, No };

struct Message {
    QString text;
    QString title;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    MsgAnswer defaultButton = MsgAnswer::Ok;
    // Shown behind the box's "Show Details..." button: the store's reason for a failure.
    QString detail;
};

using MessageAnswerer = std::function<MsgAnswer(QWidget *parent, const Message &)>;

// An empty title becomes the application title. For Yes/No boxes the default button is
// Yes unless given.
MsgAnswer ShowMessage(QWidget *parent, const QString &text, MsgIcon icon = MsgIcon::None,
                      MsgButtons buttons = MsgButtons::Ok, const QString &title = QString(),
                      MsgAnswer defaultButton = MsgAnswer::Ok);

// The same, with a detail text behind the box's details button.
MsgAnswer ShowMessageWithDetail(QWidget *parent, const QString &text, const QString &detail, MsgIcon icon,
                                const QString &title = QString());

// The question every delete window asks before it deletes: Yes/No, question icon, No
// the default; true only for Yes.
bool ConfirmDelete(QWidget *parent, const QString &question);

// The list-loading error box: "ERROR # " with the number, two line breaks and the
// description, critical icon, the application title.
MsgAnswer ShowListError(QWidget *parent, int number, const QString &description);

// The answerer in force; the program's own shows a QMessageBox. Returns the previous one.
MessageAnswerer SetMessageAnswerer(MessageAnswerer answerer);
