/*
 * Builds message boxes and sends each one through a single replaceable function, which by default
 * shows a modal QMessageBox. The public functions fill in a Message, settle its title and default
 * button, and pass it to Show, which calls the answerer in force. Replacing that answerer
 * therefore changes the reply to all of them, including the list error and the delete question.
 */
#include "app/conventions/MessageBox.h"

#include <QMessageBox>

#include "app/conventions/AppIdentity.h"

namespace {

QMessageBox::Icon ToQtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Critical: return QMessageBox::Critical;
    case MsgIcon::Exclamation: return QMessageBox::Warning;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::Information: return QMessageBox::Information;
    // None leaves the switch and gets NoIcon below.
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

MsgAnswer ShowQtMessage(QWidget *parent, const Message &message)
{
    // The text is left empty here and set only after the format is plain, so it is not taken for
    // rich text.
    QMessageBox box(ToQtIcon(message.icon), message.title, QString(), QMessageBox::NoButton, parent);
    // Messages quote what the owner typed; a name such as "<b>" is shown as typed.
    box.setTextFormat(Qt::PlainText);
    box.setText(message.text);
    if (!message.detail.isEmpty())
        box.setDetailedText(message.detail);
    if (message.buttons == MsgButtons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(message.defaultButton == MsgAnswer::No ? QMessageBox::No : QMessageBox::Yes);
        // Closing the box with Escape or its close button answers No.
        box.setEscapeButton(QMessageBox::No);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
    }
    // Blocks in its own event loop until the box is closed.
    const int result = box.exec();
    // A box with only OK answers Ok however it was closed.
    if (message.buttons == MsgButtons::Ok)
        return MsgAnswer::Ok;
    return result == QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::No;
}

MessageAnswerer &Answerer()
{
    // Created on first use and returned by reference, so that SetMessageAnswerer can assign to it.
    static MessageAnswerer answerer = ShowQtMessage;
    return answerer;
}

} // namespace

namespace {

MsgAnswer Show(QWidget *parent, Message message)
{
    const MessageAnswerer &answerer = Answerer();
    return answerer ? answerer(parent, message) : ShowQtMessage(parent, message);
}

} // namespace

MsgAnswer ShowMessage(QWidget *parent, const QString &text, MsgIcon icon, MsgButtons buttons,
                      const QString &title, MsgAnswer defaultButton)
{
    Message message;
    message.text = text;
    message.title = title.isEmpty() ? AppIdentity::AppTitle() : title;
    message.icon = icon;
    message.buttons = buttons;
    // The parameter defaults to Ok, which a Yes/No box does not have, so anything but No becomes
    // Yes. An OK box carries Ok whatever was passed.
    if (buttons == MsgButtons::YesNo)
        message.defaultButton = defaultButton == MsgAnswer::No ? MsgAnswer::No : MsgAnswer::Yes;
    else
        message.defaultButton = MsgAnswer::Ok;
    return Show(parent, std::move(message));
}

MsgAnswer ShowMessageWithDetail(QWidget *parent, const QString &text, const QString &detail, MsgIcon icon,
                                const QString &title)
{
    // Buttons and default button keep their initial Ok, so a box with a detail cannot ask a
    // question.
    Message message;
    message.text = text;
    message.title = title.isEmpty() ? AppIdentity::AppTitle() : title;
    message.icon = icon;
    message.detail = detail;
    return Show(parent, std::move(message));
}

MsgAnswer ShowListError(QWidget *parent, int number, const QString &description)
{
    return ShowMessage(parent, QStringLiteral("ERROR # ") + QString::number(number) + QStringLiteral("\n\n") + description,
                       MsgIcon::Critical);
}

MessageAnswerer SetMessageAnswerer(MessageAnswerer answerer)
{
    // Copied before the assignment overwrites it, so a caller can hand it back later to restore
    // it. An empty answerer brings back the QMessageBox.
    MessageAnswerer previous = Answerer();
    Answerer() = answerer ? std::move(answerer) : MessageAnswerer(ShowQtMessage);
    return previous;
}

bool ConfirmDelete(QWidget *parent, const QString &question)
{
    return ShowMessage(parent, question, MsgIcon::Question, MsgButtons::YesNo, QString(), MsgAnswer::No)
        == MsgAnswer::Yes;
}
