/*
 * Asks for a date and two optional limits, and produces statements for the accounts that owe,
 * either as a report or by e-mail. Both buttons first turn the fields into one parameter text, so
 * printing and mailing choose accounts by the same rule. An empty text means that the input was
 * refused and the user already told. The window closes only once the report or the mail window has
 * opened; after a failure or an empty result it stays, with the choices as they were.
 */
#include "forms/billing/frmBalanceStatements.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/conventions/Clock.h"
#include "app/conventions/DateBox.h"
#include "app/conventions/EnterNavigation.h"
#include "app/conventions/EntryBox.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/TaskWindowFrame.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"
#include "format/Format.h"
#include "ledger/BalanceStatements.h"
#include "reports/ReportWindow.h"
#include "reports/Reports.h"
#include "forms/billing/frmSendMail.h"
#include "mail/MailRun.h"
#include "store/RecordStore.h"

frmBalanceStatements::frmBalanceStatements()
{
    setObjectName(QStringLiteral("frmBalanceStatements"));
    TaskWindowFrame::Prepare(this, QStringLiteral("Statements for Accounts with a Balance"));
    auto *layout = new QVBoxLayout(this);
    lblHeader = TaskWindowFrame::BusinessHeading(this, 1.5, QColor(0, 0, 192));
    layout->addWidget(lblHeader);

    auto *note = new QLabel(QStringLiteral("A Statement of Account for each account that owes on the date, one a "
                                           "page, with its open invoices, their due dates and the part to send back "
                                           "with the payment."),
                            this);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setWordWrap(true);
    note->setMinimumWidth(420);
    layout->addWidget(note);

    datBox = new DateBox(QStringLiteral("datBox"), this);
    chkBox[0] = new QCheckBox(QStringLiteral("Only accounts owing more than"), this);
    chkBox[0]->setObjectName(QStringLiteral("chkBox0"));
    txtBox = new EntryBox(this);
    txtBox->setObjectName(QStringLiteral("txtBox"));
    txtBox->setMaxLength(Format::AmountTextLength());
    // Starts disabled to match its unticked check box. The toggled signal connected below fires
    // only on a change, so it would not set this first state; the same holds for the days box.
    txtBox->setEnabled(false);
    chkBox[1] = new QCheckBox(QStringLiteral("Only accounts past due more than"), this);
    chkBox[1]->setObjectName(QStringLiteral("chkBox1"));
    spnDays = new QSpinBox(this);
    spnDays->setObjectName(QStringLiteral("spnDays"));
    // The spin box keeps the days between 0 and 3650 by itself, which is why Parameter checks the
    // amount but not the days.
    spnDays->setRange(0, 3650);
    spnDays->setValue(30);
    spnDays->setSuffix(QStringLiteral(" days"));
    spnDays->setEnabled(false);

    auto *grid = new QGridLayout;
    TaskWindowFrame::FormRows rows(grid, this);
    rows.Add(QStringLiteral("lblDate"), QStringLiteral("As of"), datBox);
    // A check box stands where other rows have their caption, with its value in the column beside
    // it. These rows are placed by hand, the second pair one row further down than the first.
    grid->addWidget(chkBox[0], rows.NextRow(), 0);
    grid->addWidget(txtBox, rows.NextRow(), 1);
    grid->addWidget(chkBox[1], rows.NextRow() + 1, 0);
    grid->addWidget(spnDays, rows.NextRow() + 1, 1);
    grid->setColumnStretch(2, 1);
    layout->addLayout(grid);

    cmdOK = TaskWindowFrame::Button(this, QStringLiteral("cmdOK"), QStringLiteral("&OK"));
    cmdEmail = TaskWindowFrame::Button(this, QStringLiteral("cmdEmail"), QStringLiteral("&E-mail..."));
    cmdEmail->setToolTip(QStringLiteral(" E-mails each statement to its account instead of printing it "));
    cmdExit = TaskWindowFrame::Button(this, QStringLiteral("cmdExit"), QStringLiteral("e&Xit"));
    layout->addLayout(TaskWindowFrame::ButtonRow({cmdOK, cmdEmail, cmdExit}));
    TaskWindowFrame::FixSize(this);

    EnterNavigation::Install(this, {datBox, chkBox[0], txtBox, chkBox[1], spnDays, cmdOK}, false);
    // Each tick opens the value that belongs to it. A value left behind in a disabled box does no
    // harm, because Parameter looks at the check box first.
    connect(chkBox[0], &QCheckBox::toggled, txtBox, &QWidget::setEnabled);
    connect(chkBox[1], &QCheckBox::toggled, spnDays, &QWidget::setEnabled);
    connect(cmdOK, &QPushButton::clicked, this, [this] { ShowReport(); });
    connect(cmdEmail, &QPushButton::clicked, this, [this] { EmailStatements(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { modGlobal::CloseWindow(this); });
}

QWidget *frmBalanceStatements::FirstField() const
{
    return datBox;
}

// There is no list to fill and so nothing that could keep the window from opening.
bool frmBalanceStatements::Load()
{
    datBox->setDate(Clock::Today());
    return true;
}

// Turns the fields into the text that both routes work from. A limit that is not ticked is left as
// BalanceChoice sets it. Returns an empty string after refusing the amount, so callers must stop
// on that without a second message.
QString frmBalanceStatements::Parameter()
{
    Ledger::BalanceChoice choice;
    choice.asOf = datBox->date();
    if (chkBox[0]->isChecked()) {
        const std::optional<double> amount = Format::ReadNumber(txtBox->text().trimmed());
        // The optional is tested before its value is read. Unlike a payment, zero is allowed here:
        // more than 0.00 is a sensible limit, while a negative one is refused.
        if (!amount || *amount < 0 || !Format::IsStorableAmount(*amount)) {
            ShowMessage(this, QStringLiteral("Enter the amount an account must owe more than! "), MsgIcon::Exclamation);
            txtBox->setFocus();
            txtBox->selectAll();
            return QString();
        }
        choice.minimum = Format::RoundToCents(*amount);
    }
    if (chkBox[1]->isChecked())
        choice.overDays = spnDays->value();
    return Ledger::BalanceParameter(choice);
}

// Opens the report first and then looks into it to learn whether any account was found. True means
// that the report is showing and this window is closing.
bool frmBalanceStatements::ShowReport()
{
    const QString parameter = Parameter();
    if (parameter.isEmpty())
        return false;
    QString error;
    // Declared outside the block so that the result outlives the wait cursor, which must be gone
    // before a message box opens.
    bool opened = false;
    {
        WaitCursor wait;
        opened = Reports::OpenReport(ReportId::BalanceStatements, parameter, &error);
    }
    if (!opened) {
        ShowMessage(this, error, MsgIcon::Critical);
        return false;
    }
    auto *window = qobject_cast<Reports::ReportWindow *>(Reports::ReportWindowOf(ReportId::BalanceStatements));
    // A report without a single txtLawnID text holds no statement. If no report window of this
    // type is found, the test is passed over and the report counts as opened.
    if (window && window->Document().TextsOf(QStringLiteral("txtLawnID")).isEmpty()) {
        // Nothing owed as asked: say so rather than show an empty sheet.
        window->close();
        ShowMessage(this, QStringLiteral("No account owes as asked on that date. "), MsgIcon::Information);
        return false;
    }
    modGlobal::CloseWindow(this);
    return true;
}

// Builds the statements as mail documents and hands them to the mail window, which gets its own
// chance to refuse. Without a store it leaves quietly, before anything is read.
bool frmBalanceStatements::EmailStatements()
{
    const QString parameter = Parameter();
    RecordStore *store = Store();
    if (parameter.isEmpty() || !store)
        return false;
    std::vector<Mail::Document> documents;
    QString error;
    bool read = false;
    {
        WaitCursor wait;
        // The text is read back into a choice here. Taking the value without a test rests on
        // ReadBalanceParameter understanding whatever BalanceParameter wrote, so the two must
        // change together.
        read = Mail::BalanceDocuments(*store, *Ledger::ReadBalanceParameter(parameter), &documents, &error);
    }
    if (!read) {
        ShowMessage(this, error, MsgIcon::Critical);
        return false;
    }
    // Reading went well but found nobody, which is an answer and not an error, hence the milder
    // message.
    if (documents.empty()) {
        ShowMessage(this, QStringLiteral("No account owes as asked on that date. "), MsgIcon::Information);
        return false;
    }
    // The documents are moved into the mail window and must not be used afterwards. If it does not
    // open, this window stays for another try, and the next click builds them afresh.
    if (!frmSendMail::Open(QStringLiteral("E-mail Statements"), std::move(documents), this))
        return false;
    modGlobal::CloseWindow(this);
    return true;
}
