/*
 * Lists documents to be e-mailed with the state of each, sends those that have an address and
 * opens reports for the rest. Open builds the window, runs Load and shows it. KeyOf ties a
 * document to its list row and to m_status and m_sent, which hold what this window has tried; the
 * mail book, read through the store, tells what was sent earlier. Send lets a second thread do the
 * mailing, then writes the outcomes into both maps, and ShowStatus and UpdateSummary redraw from
 * them.
 */
#include "forms/billing/frmSendMail.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <mutex>

#include "app/conventions/KeyedList.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/OffThread.h"
#include "app/conventions/TaskWindowFrame.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"
#include "format/Format.h"
#include "forms/billing/BillingUi.h"
#include "mail/MailPassword.h"
#include "mail/MailSender.h"
#include "mail/MailSettings.h"
#include "reports/Reports.h"
#include "store/MailBook.h"
#include "store/RecordStore.h"

namespace {

const QString kTitle = QStringLiteral("E-mail");

// Uses the twelve-hour clock: 15:05 is written as 3:05 PM.
QString whenText(const QDateTime &at)
{
    return Format::ShortDate(at.date()) + QLatin1Char(' ') + at.time().toString(QStringLiteral("h:mm AP"));
}

} // namespace

frmSendMail::frmSendMail(const QString &task, std::vector<Mail::Document> documents)
    : m_documents(std::move(documents))
{
    setObjectName(QStringLiteral("frmSendMail"));
    TaskWindowFrame::Prepare(this, task);
    auto *outer = new QVBoxLayout(this);
    lblHeader = TaskWindowFrame::BusinessHeading(this, 1.5, QColor(0, 0, 192));
    outer->addWidget(lblHeader);

    lvDocuments = new KeyedList(this);
    lvDocuments->setObjectName(QStringLiteral("lvDocuments"));
    lvDocuments->SetColumns({QStringLiteral("Document"), QStringLiteral("Account"), QStringLiteral("Customer"),
                             QStringLiteral("E-mail"), QStringLiteral("Status")},
                            {130, 80, 200, 220, 330});
    lvDocuments->setMinimumSize(980, 280);
    outer->addWidget(lvDocuments);
    lblSummary = new QLabel(this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    lblSummary->setWordWrap(true);
    outer->addWidget(lblSummary);

    cmdSend = TaskWindowFrame::Button(this, QStringLiteral("cmdSend"), QStringLiteral("&Send"), BillingUi::ButtonWidth);
    cmdPrint = TaskWindowFrame::Button(this, QStringLiteral("cmdPrint"), QStringLiteral("&Print Those Without E-mail"),
                                       BillingUi::ButtonWidth);
    cmdExit = TaskWindowFrame::Button(this, QStringLiteral("cmdExit"), QStringLiteral("e&Xit"), BillingUi::ButtonWidth);
    outer->addLayout(BillingUi::ButtonRow({cmdSend, cmdPrint, cmdExit}));
    connect(cmdSend, &QPushButton::clicked, this, [this] { Send(); });
    connect(cmdPrint, &QPushButton::clicked, this, &frmSendMail::PrintUnaddressed);
    connect(cmdExit, &QPushButton::clicked, this, [this] { modGlobal::CloseWindow(this); });
    TaskWindowFrame::FixSize(this);
}

// Here from is only the parent of the message about an empty list. A window whose Load fails has
// not been shown yet, so it is deleted directly and the caller gets null, as it does for an empty
// list.
frmSendMail *frmSendMail::Open(const QString &task, std::vector<Mail::Document> documents, QWidget *from)
{
    if (documents.empty()) {
        ShowMessage(from, QStringLiteral("There is nothing to e-mail. "), MsgIcon::Information, MsgButtons::Ok, kTitle);
        return nullptr;
    }
    auto *window = new frmSendMail(task, std::move(documents));
    if (!window->Load()) {
        delete window;
        return nullptr;
    }
    modGlobal::ShowChildWindow(window);
    return window;
}

QWidget *frmSendMail::FirstField() const
{
    return cmdSend;
}

// The label is the key, so two documents in one window need different labels; with the same one
// they would share a status and a sent mark.
QString frmSendMail::KeyOf(const Mail::Document &d) const
{
    return d.Label();
}

bool frmSendMail::Load()
{
    WaitCursor wait;
    lvDocuments->ClearRows();
    for (const Mail::Document &d : m_documents) {
        lvDocuments->AddRow(KeyOf(d), {d.Label(), d.lawnId, d.name, d.email, QString()});
        ShowStatus(d);
    }
    UpdateSummary();
    return true;
}

// A result of this window comes first, so the reason for a failure stays in the list; the mail
// book is asked only when there is none and the document has an address. Without a store the cell
// is left empty.
void frmSendMail::ShowStatus(const Mail::Document &d)
{
    const QString key = KeyOf(d);
    QString status = m_status.value(key);
    if (status.isEmpty()) {
        if (d.email.isEmpty()) {
            status = QStringLiteral("No e-mail address: print it");
        } else if (RecordStore *store = Store()) {
            const QDateTime sent = MailBook::SentAt(*store, d.kind, d.id, d.asOf);
            status = sent.isValid() ? QStringLiteral("Sent %1").arg(whenText(sent)) : QStringLiteral("Not sent");
        }
    }
    lvDocuments->SetValue(key, ColStatus, status);
}

// The sent count comes from m_sent, so a document mailed before this window opened adds nothing to
// it. Failures are told by a status starting with Failed, which ties this count to the wording
// that Mail::ResultText gives.
void frmSendMail::UpdateSummary()
{
    int sent = 0, failed = 0, unaddressed = 0;
    for (const Mail::Document &d : m_documents) {
        const QString key = KeyOf(d);
        if (d.email.isEmpty())
            ++unaddressed;
        else if (m_sent.value(key))
            ++sent;
        else if (m_status.value(key).startsWith(QLatin1String("Failed")))
            ++failed;
    }
    QStringList parts;
    parts << QStringLiteral("%1 sent").arg(sent);
    if (failed)
        parts << QStringLiteral("%1 failed (press Send to try them again)").arg(failed);
    if (unaddressed)
        parts << QStringLiteral("%1 without an e-mail address (print them)").arg(unaddressed);
    lblSummary->setText(parts.join(QLatin1String(", ")) + QLatin1Char('.'));
    cmdPrint->setEnabled(unaddressed > 0);
}

bool frmSendMail::Send()
{
    const Mail::Settings settings = Mail::LoadSettings();
    if (const QString problem = Mail::SettingsProblem(settings); !problem.isEmpty()) {
        ShowMessage(this, problem, MsgIcon::Exclamation, MsgButtons::Ok, kTitle);
        return false;
    }
    RecordStore *store = Store();
    if (!store)
        return false;
    std::vector<Mail::Document> toSend;
    QStringList sentBefore;
    std::vector<Mail::Document> again;
    // Splits the documents three ways: those without an address or already sent by this window are
    // passed over, those in the mail book wait for a Yes, and the rest go. When 2 of 10 have
    // failed, a second press therefore takes up just those 2.
    for (const Mail::Document &d : m_documents) {
        if (d.email.isEmpty() || m_sent.value(KeyOf(d)))
            continue;
        if (MailBook::SentAt(*store, d.kind, d.id, d.asOf).isValid()) {
            sentBefore << d.Label();
            again.push_back(d);
        } else {
            toSend.push_back(d);
        }
    }
    if (!again.empty()) {
        // Up to five labels are named one by one; with six the text says 6 documents instead.
        const QString names = sentBefore.size() <= 5 ? sentBefore.join(QLatin1String(", "))
                                                      : QStringLiteral("%1 documents").arg(sentBefore.size());
        if (ShowMessage(this, QStringLiteral("%1 %2 e-mailed before. \n\nDo you want to send %3 again? ")
                                  .arg(names, sentBefore.size() == 1 ? QStringLiteral("was") : QStringLiteral("were"),
                                       sentBefore.size() == 1 ? QStringLiteral("it") : QStringLiteral("them")),
                        MsgIcon::Question, MsgButtons::YesNo, kTitle, MsgAnswer::No)
            == MsgAnswer::Yes)
            toSend.insert(toSend.end(), again.begin(), again.end());
    }
    if (toSend.empty()) {
        ShowMessage(this, QStringLiteral("Nothing was sent. "), MsgIcon::Information, MsgButtons::Ok, kTitle);
        return false;
    }
    // The password is read last, so it is not fetched when the settings have a problem or nothing
    // is left to send.
    const Mail::Password password = Mail::ReadPassword(settings);
    if (!password.found) {
        ShowMessage(this, password.problem, MsgIcon::Exclamation, MsgButtons::Ok, kTitle);
        return false;
    }

    // The messages go out on a thread of their own; the results come back as each is done.
    Mail::Sender sender(settings, password.text);
    std::mutex guard;
    std::vector<Mail::Result> results;
    // The worker is given the store's location, not the store object this window uses.
    const StoreLocation where = store->Location();
    // guard, results, sender and toSend are locals captured by reference, and results is read
    // below without the lock. That holds only if the worker has ended by the time RunOffThread
    // returns.
    RunOffThread(this, QStringLiteral("E-mailing %1 %2...").arg(toSend.size()).arg(toSend.size() == 1 ? QStringLiteral("document") : QStringLiteral("documents")),
                 int(toSend.size()),
                 [&](std::atomic<int> &done) {
                     Mail::SendDocuments(where, settings, sender, toSend, [&](int count, const Mail::Result &r) {
                         const std::lock_guard<std::mutex> lock(guard);
                         results.push_back(r);
                         done = count;
                     });
                 },
                 [&sender] { sender.Cancel(); });

    int sent = 0, failed = 0;
    for (const Mail::Result &r : results) {
        const QString key = KeyOf(r.document);
        if (r.outcome == Mail::Outcome::Sent) {
            m_sent.insert(key, true);
            m_status.insert(key, QStringLiteral("Sent %1").arg(whenText(QDateTime::currentDateTime())));
            ++sent;
        } else if (r.outcome != Mail::Outcome::NoAddress) {
            // An outcome other than Sent and NoAddress counts as failed and leaves its text as the
            // status; simplified puts a text of several lines on one line for the list cell.
            // m_sent stays unset, so the next Send takes the document up again.
            m_status.insert(key, Mail::ResultText(r).simplified());
            ++failed;
        }
        ShowStatus(r.document);
    }
    UpdateSummary();
    if (failed)
        ShowMessage(this, QStringLiteral("%1 sent; %2 NOT sent. The reasons are listed; press Send to try again. ")
                              .arg(sent).arg(failed),
                    MsgIcon::Exclamation, MsgButtons::Ok, kTitle);
    else
        ShowMessage(this, QStringLiteral("%1 sent. ").arg(sent), MsgIcon::Information, MsgButtons::Ok, kTitle);
    // True when at least one message went out, even if others failed.
    return sent > 0;
}

// Invoices go into one report as a comma-separated list, such as 101,102 for two of them. A
// document of another kind is opened as a statement, named by its id, a space and its date.
void frmSendMail::PrintUnaddressed()
{
    QStringList invoices;
    QStringList accounts;
    for (const Mail::Document &d : m_documents) {
        if (!d.email.isEmpty())
            continue;
        if (d.kind == MailBook::Invoice)
            invoices << d.id;
        else
            accounts << QStringLiteral("%1 %2").arg(d.id, Format::IsoDate(d.asOf));
    }
    WaitCursor wait;
    QString error;
    if (!invoices.isEmpty() && !Reports::OpenReport(ReportId::Statements, invoices.join(QLatin1Char(',')), &error))
        ShowMessage(this, QStringLiteral("The invoices could not be shown. %1").arg(error), MsgIcon::Exclamation,
                    MsgButtons::Ok, kTitle);
    // Each statement in a report window of its own, ready to print.
    for (const QString &account : accounts) {
        if (!Reports::OpenReport(ReportId::Statement, account, &error)) {
            ShowMessage(this, QStringLiteral("The statement could not be shown. %1").arg(error), MsgIcon::Exclamation,
                        MsgButtons::Ok, kTitle);
            // The first statement that fails ends the loop, so one cause does not bring a message
            // for each account. A failure of the invoices above does not keep the statements from
            // being tried.
            break;
        }
    }
}
