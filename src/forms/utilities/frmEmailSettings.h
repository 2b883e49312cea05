#pragma once

#include "app/conventions/TaskWindow.h"
#include "mail/MailSettings.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

// E-mail Settings: the owner's mail server, the sender and the words of the messages, and a
// test that connects and shows what the server answered. The password typed goes to the
// desktop's secret store only; without one the window says how to keep it in ~/.netrc.
class frmEmailSettings : public TaskWindow
{
    Q_OBJECT
public:
    frmEmailSettings();
    bool Load() override;

    QLabel *lblHeader = nullptr;
    QLineEdit *txtServer = nullptr;
    QSpinBox *spnPort = nullptr;
    QComboBox *cboSecurity = nullptr;
    QLineEdit *txtUser = nullptr;
    QLineEdit *txtPassword = nullptr;
    QLineEdit *txtSenderName = nullptr;
    QLineEdit *txtSenderAddress = nullptr;
    QLineEdit *txtInvoiceSubject = nullptr;
    QPlainTextEdit *rtInvoiceBody = nullptr;
    QLineEdit *txtStatementSubject = nullptr;
    QPlainTextEdit *rtStatementBody = nullptr;
    QLabel *lblPassword = nullptr;    // where the password is kept
    QLabel *lblAnswer = nullptr;      // what the server answered to the test
    QPushButton *cmdTest = nullptr;
    QPushButton *cmdSave = nullptr;
    QPushButton *cmdExit = nullptr;

    // The settings as the fields hold them.
    Mail::Settings Fields() const;
    // Checks and keeps the settings (and a typed password); false after saying why not.
    bool Save();
    // Connects as a message would and shows the server's answer; true when it took the login.
    bool Test();

protected:
    QWidget *FirstField() const override;

private:
    bool Check();
};
