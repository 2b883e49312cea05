/*
 * Turns the shared account editor into a window for new accounts. Load fills the employee choice;
 * Save trims, validates, obtains a fresh identifier and passes it with the store call, the
 * messages and Clear to StoreAccount.
 */
#include "forms/customers/frmAddCustomer.h"

#include <QLineEdit>
#include <QPushButton>

#include "app/conventions/NextIdentifier.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"
#include "store/RecordStore.h"

frmAddCustomer::frmAddCustomer()
    : AccountWindow(AccountEditor::Mode::Add, QStringLiteral("Add New Account"))
{
    setObjectName(QStringLiteral("frmAddCustomer"));
    connect(cmdSave, &QPushButton::clicked, this, &frmAddCustomer::Save);
    connect(cmdClear, &QPushButton::clicked, this, &frmAddCustomer::Clear);
}

bool frmAddCustomer::Load()
{
    m_editor->LoadEmployees(Store());
    return true;
}

QWidget *frmAddCustomer::FirstField() const
{
    return m_editor->txtBox[0];
}

QString frmAddCustomer::NextAccountId()
{
    // Without a known highest number, guessing could reuse an identifier; the save is
    // refused instead.
    WaitCursor wait;
    // Read anew at each save, not when the window opens. A number of 42 gives "C-42"; no number
    // gives an empty string.
    const std::optional<qint64> number =
        NextIdentifierNumber(&RecordStore::GetLastCustomerNumber, QStringLiteral("NewLawnID"));
    return number ? QStringLiteral("C-") + QString::number(*number) : QString();
}

void frmAddCustomer::Save()
{
    // Trimmed before the check, so that what is validated is also what is stored.
    modGlobal::TrimTextFields(this);
    if (!m_editor->ValidateAccount())
        return;
    StoreAccount(NextAccountId(), &RecordStore::AddCustomer,
                 {QStringLiteral("Account Record was NOT Saved! "), QStringLiteral(" ERROR"),
                  QStringLiteral("New Customer Account Record Saved! \n\nDo you want to add another Account? "),
                  QStringLiteral("Record Saved Successfully")},
                 [this] { Clear(); });
}

void frmAddCustomer::Clear()
{
    m_editor->Clear();
    // The billing display is reset separately from the editor's fields.
    ShowBilling(QString());
    m_editor->txtBox[0]->setFocus(Qt::OtherFocusReason);
}
