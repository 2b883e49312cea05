#pragma once

#include <QHash>

#include <vector>

#include "app/conventions/TaskWindow.h"
#include "mail/MailRun.h"

class KeyedList;
class QLabel;
class QPushButton;

// E-mails invoices or statements: lists each document with its account's address and what
// became of it (sent, failed with the server's reason, or no address: print it instead),
// sends those not yet sent off the window's thread with a progress bar and Cancel, and
// prints the ones without an address. A document sent before is sent again only when the
// owner says so.
class frmSendMail : public TaskWindow
{
    Q_OBJECT
public:
    frmSendMail(const QString &task, std::vector<Mail::Document> documents);
    bool Load() override;

    // Opens the window over the documents; nullptr (after saying why) when there are none.
    static frmSendMail *Open(const QString &task, std::vector<Mail::Document> documents, QWidget *from);

    enum Column { ColDocument, ColAccount, ColName, ColEmail, ColStatus, ColumnCount };

    QLabel *lblHeader = nullptr;
    QLabel *lblSummary = nullptr;
    KeyedList *lvDocuments = nullptr;
    QPushButton *cmdSend = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdExit = nullptr;

    // Sends every listed document with an address that the server has not taken in this
    // window; those taken before ask first. False when nothing was sent or it was refused.
    bool Send();
    // Prints (previews) the documents without an address.
    void PrintUnaddressed();

protected:
    QWidget *FirstField() const override;

private:
    void ShowStatus(const Mail::Document &d);
    void UpdateSummary();
    QString KeyOf(const Mail::Document &d) const;

    std::vector<Mail::Document> m_documents;
    QHash<QString, QString> m_status;     // key -> what became of it in this window
    QHash<QString, bool> m_sent;          // key -> the server took it in this window
};
