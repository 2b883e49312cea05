/*
 * Builds the mail settings form, fills it from the stored settings, and saves or tests what the
 * fields hold. Save and Test both begin with Check and then take one snapshot through Fields, so a
 * test needs no save before it. The password travels apart from the settings: Load leaves its box
 * alone, Save hands it to Mail::StorePassword, and Test takes the typed one or reads the kept one.
 * The security list holds names that are translated to and from Mail::Security, and a change in it
 * can move the port.
 */
#include "forms/utilities/frmEmailSettings.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/conventions/FieldRefusal.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/OffThread.h"
#include "app/conventions/TaskWindowFrame.h"
#include "app/conventions/modGlobal.h"
#include "mail/MailPassword.h"
#include "mail/MailSender.h"
#include "store/MailBook.h"

namespace {

const QString kTitle = QStringLiteral("E-mail Settings");

// QLineEdit applies the limit to setText as well as to typing. A limit below the length of a
// stored value would cut it in Load, and the next save would write the shorter text.
QLineEdit *lineBox(QWidget *parent, const QString &name, int maxLength = 254)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setMaxLength(maxLength);
    return box;
}

QPlainTextEdit *textBox(QWidget *parent, const QString &name)
{
    auto *box = new QPlainTextEdit(parent);
    box->setObjectName(name);
    // Tab moves on to the next field instead of putting a tab character into the message.
    box->setTabChangesFocus(true);
    box->setFixedHeight(130);
    return box;
}

} // namespace

frmEmailSettings::frmEmailSettings()
{
    setObjectName(QStringLiteral("frmEmailSettings"));
    TaskWindowFrame::Prepare(this, kTitle);
    auto *outer = new QVBoxLayout(this);
    lblHeader = TaskWindowFrame::BusinessHeading(this, 1.5, QColor(0, 0, 192));
    outer->addWidget(lblHeader);

    txtServer = lineBox(this, QStringLiteral("txtServer"));
    txtServer->setToolTip(QStringLiteral(" Your mail provider's outgoing (SMTP) server, such as smtp.example.com "));
    spnPort = new QSpinBox(this);
    spnPort->setObjectName(QStringLiteral("spnPort"));
    // The spin box holds each value within this range, so Check need not look at the port.
    spnPort->setRange(1, 65535);
    cboSecurity = new QComboBox(this);
    cboSecurity->setObjectName(QStringLiteral("cboSecurity"));
    // The visible name is the only key to an entry: Load selects by SecurityName and Fields
    // translates back with SecurityNamed, so the two functions have to agree on each name.
    for (Mail::Security s : {Mail::Security::None, Mail::Security::StartTls, Mail::Security::Tls})
        cboSecurity->addItem(Mail::SecurityName(s));
    txtUser = lineBox(this, QStringLiteral("txtUser"));
    txtPassword = lineBox(this, QStringLiteral("txtPassword"), 200);
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setToolTip(QStringLiteral(" Leave blank to keep the password already kept "));
    txtSenderName = lineBox(this, QStringLiteral("txtSenderName"), 100);
    txtSenderAddress = lineBox(this, QStringLiteral("txtSenderAddress"));
    txtInvoiceSubject = lineBox(this, QStringLiteral("txtInvoiceSubject"), 200);
    rtInvoiceBody = textBox(this, QStringLiteral("rtInvoiceBody"));
    txtStatementSubject = lineBox(this, QStringLiteral("txtStatementSubject"), 200);
    rtStatementBody = textBox(this, QStringLiteral("rtStatementBody"));

    auto *grid = new QGridLayout;
    TaskWindowFrame::FormRows rows(grid, this);
    rows.Add(QStringLiteral("lblServer"), QStringLiteral(" Mail Server"), txtServer);
    rows.Add(QStringLiteral("lblPort"), QStringLiteral(" Port"), spnPort);
    rows.Add(QStringLiteral("lblSecurity"), QStringLiteral(" Security"), cboSecurity);
    rows.Add(QStringLiteral("lblUser"), QStringLiteral(" User Name"), txtUser);
    rows.Add(QStringLiteral("lblPasswordBox"), QStringLiteral(" Password"), txtPassword);
    rows.Add(QStringLiteral("lblSenderName"), QStringLiteral(" Sender's Name"), txtSenderName);
    rows.Add(QStringLiteral("lblSenderAddress"), QStringLiteral(" Sender's E-mail"), txtSenderAddress);
    rows.Add(QStringLiteral("lblInvoiceSubject"), QStringLiteral(" Invoice Subject"), txtInvoiceSubject);
    rows.Add(QStringLiteral("lblInvoiceBody"), QStringLiteral(" Invoice Message"), rtInvoiceBody);
    rows.Add(QStringLiteral("lblStatementSubject"), QStringLiteral(" Statement Subject"), txtStatementSubject);
    rows.Add(QStringLiteral("lblStatementBody"), QStringLiteral(" Statement Message"), rtStatementBody);
    grid->setColumnMinimumWidth(1, 460);
    outer->addLayout(grid);

    auto *marks = new QLabel(QStringLiteral("In the subjects and messages, [Account Name], [Amount Due], [Due Date], "
                                            "[Document] and [Business] are filled in for each message."),
                             this);
    marks->setObjectName(QStringLiteral("lblMarks"));
    marks->setWordWrap(true);
    outer->addWidget(marks);
    lblPassword = new QLabel(this);
    lblPassword->setObjectName(QStringLiteral("lblPassword"));
    lblPassword->setWordWrap(true);
    outer->addWidget(lblPassword);
    lblAnswer = new QLabel(this);
    lblAnswer->setObjectName(QStringLiteral("lblAnswer"));
    lblAnswer->setWordWrap(true);
    // The label shows text sent by the server. Left to detect the format itself, QLabel could take
    // markup in an answer for rich text and hide part of it.
    lblAnswer->setTextFormat(Qt::PlainText);
    lblAnswer->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Room for the greeting and the last answer, so that the window keeps its size.
    lblAnswer->setFixedHeight(lblAnswer->fontMetrics().lineSpacing() * 4);
    // With the height fixed at four lines, a longer answer is cut off at the bottom, so its
    // beginning stays in view.
    lblAnswer->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    outer->addWidget(lblAnswer);

    cmdTest = TaskWindowFrame::Button(this, QStringLiteral("cmdTest"), QStringLiteral("&Test"));
    cmdSave = TaskWindowFrame::Button(this, QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    cmdExit = TaskWindowFrame::Button(this, QStringLiteral("cmdExit"), QStringLiteral("e&Xit"));
    outer->addLayout(TaskWindowFrame::ButtonRow({cmdTest, cmdSave, cmdExit}));
    TaskWindowFrame::FixSize(this);

    // The usual port follows the security chosen, unless the owner typed another.
    connect(cboSecurity, &QComboBox::currentTextChanged, this, [this](const QString &name) {
        const int port = spnPort->value();
        // Only these three ports count as not chosen by hand. With 587 showing, a new security
        // brings in its usual port; with 2525 showing, the port stays. A 25, 465 or 587 typed by
        // the owner is replaced too, as it can't be told from a usual one.
        if (port == 25 || port == 465 || port == 587)
            spnPort->setValue(Mail::UsualPort(Mail::SecurityNamed(name).value_or(Mail::Security::StartTls)));
    });
    connect(cmdTest, &QPushButton::clicked, this, [this] { Test(); });
    connect(cmdSave, &QPushButton::clicked, this, [this] { Save(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { modGlobal::CloseWindow(this); });
}

QWidget *frmEmailSettings::FirstField() const
{
    return txtServer;
}

bool frmEmailSettings::Load()
{
    const Mail::Settings s = Mail::LoadSettings();
    txtServer->setText(s.server);
    // The security has to be set before the port. Changing it fires the handler that may put in
    // the usual port, and the stored port set next then wins; in the other order a stored 25 could
    // be overwritten.
    cboSecurity->setCurrentText(Mail::SecurityName(s.security));
    spnPort->setValue(s.port);
    txtUser->setText(s.user);
    txtSenderName->setText(s.senderName);
    txtSenderAddress->setText(s.senderAddress);
    txtInvoiceSubject->setText(s.invoiceSubject);
    rtInvoiceBody->setPlainText(s.invoiceBody);
    txtStatementSubject->setText(s.statementSubject);
    rtStatementBody->setPlainText(s.statementBody);
    // The password box is not filled, so an empty box means that nothing new was typed. Save and
    // Test both rely on this.
    lblPassword->setText(QStringLiteral("The password is never kept in the database or the settings: a password typed "
                                        "here goes to the desktop's secret store. Where none runs, Turfwise reads it from "
                                        "%1 (machine, login, password), which must be yours alone (chmod 600).")
                             .arg(Mail::NetrcFile()));
    return true;
}

// Gathers the settings without checking them. Server, user and sender are trimmed, while subjects
// and messages keep their spaces as typed. The password is left out on purpose of the callers,
// which read its box themselves. A security name that can't be translated falls back to StartTls.
Mail::Settings frmEmailSettings::Fields() const
{
    Mail::Settings s;
    s.server = txtServer->text().trimmed();
    s.port = spnPort->value();
    s.security = Mail::SecurityNamed(cboSecurity->currentText()).value_or(Mail::Security::StartTls);
    s.user = txtUser->text().trimmed();
    s.senderName = txtSenderName->text().trimmed();
    s.senderAddress = txtSenderAddress->text().trimmed();
    s.invoiceSubject = txtInvoiceSubject->text();
    s.invoiceBody = rtInvoiceBody->toPlainText();
    s.statementSubject = txtStatementSubject->text();
    s.statementBody = rtStatementBody->toPlainText();
    return s;
}

// Stops at the first field refused, so the owner sees one message at a time. User name and
// password may stay empty, and Test then connects without asking for a kept password.
bool frmEmailSettings::Check()
{
    if (txtServer->text().trimmed().isEmpty())
        return RefuseField(this, txtServer, QStringLiteral("Please enter your mail server! "));
    if (!MailBook::IsAddress(txtSenderAddress->text()))
        return RefuseField(this, txtSenderAddress,
                           QStringLiteral("Please enter a valid sender's E-mail address (such as name@example.com)! "), true);
    return true;
}

bool frmEmailSettings::Save()
{
    if (!Check())
        return false;
    const Mail::Settings s = Fields();
    // The settings go first. If they can't be saved, the password is not stored and stays in its
    // box for another try.
    if (!Mail::SaveSettings(s)) {
        ShowMessage(this, QStringLiteral("The E-mail Settings were NOT Saved! "), MsgIcon::Critical, MsgButtons::Ok, kTitle);
        return false;
    }
    // An empty box leaves the kept password untouched; there is no way here to store an empty one.
    if (!txtPassword->text().isEmpty()) {
        QString why;
        const bool kept = Mail::StorePassword(s, txtPassword->text(), &why);
        // Cleared whether or not it was kept, but only after StorePassword has read it from the
        // box. After a failure the owner has to type it again.
        txtPassword->clear();
        if (!kept) {
            ShowMessage(this, QStringLiteral("The E-mail Settings were saved, but the password was NOT kept. \n\n") + why,
                        MsgIcon::Exclamation, MsgButtons::Ok, kTitle);
            // False here does not mean that nothing was saved: the settings are already stored,
            // and only the password was not kept.
            return false;
        }
    }
    ShowMessage(this, QStringLiteral("E-mail Settings Saved! "), MsgIcon::Information, MsgButtons::Ok, kTitle);
    return true;
}

// Tests the values as they stand in the fields and saves none of them, so settings can be tried
// before they replace the stored ones.
bool frmEmailSettings::Test()
{
    if (!Check())
        return false;
    const Mail::Settings s = Fields();
    QString password = txtPassword->text();
    // A typed password takes precedence over the kept one. If none is typed, the kept one is
    // needed only when there is a user name; without a user name the test goes on with an empty
    // password.
    if (password.isEmpty() && !s.user.isEmpty()) {
        const Mail::Password kept = Mail::ReadPassword(s);
        if (!kept.found) {
            ShowMessage(this, kept.problem, MsgIcon::Exclamation, MsgButtons::Ok, kTitle);
            return false;
        }
        password = kept.text;
    }
    Mail::Sender sender(s, password);
    Mail::Reply reply;
    // Both callables capture locals by reference, and reply is read straight after the call, so
    // this relies on RunOffThread not returning before the work has ended. The work is a single
    // step: the total is 1, and done becomes 1 once the answer is in. The last callable lets the
    // wait be broken off through Cancel.
    RunOffThread(this, QStringLiteral("Connecting to %1...").arg(s.server), 1,
                 [&](std::atomic<int> &done) {
                     reply = sender.Test();
                     done = 1;
                 },
                 [&sender] { sender.Cancel(); });
    // Written for success and failure alike, so the answer can still be read and copied after the
    // message box is closed.
    lblAnswer->setText(QStringLiteral("The server answered:\n%1").arg(reply.text));
    // The two-argument arg() fills both places in one pass. With chained calls, a %2 inside the
    // server name would be taken for a place to fill.
    if (reply.accepted)
        ShowMessage(this, QStringLiteral("Connected to %1. The server answered: \n\n%2").arg(s.server, reply.text),
                    MsgIcon::Information, MsgButtons::Ok, kTitle);
    else
        ShowMessage(this, QStringLiteral("The test FAILED: %1 ").arg(reply.text), MsgIcon::Exclamation, MsgButtons::Ok, kTitle);
    return reply.accepted;
}
