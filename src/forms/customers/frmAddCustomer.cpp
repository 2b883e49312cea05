#include "forms/customers/frmAddCustomer.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/conventions/MessageBox.h"
#include "app/conventions/NextIdentifier.h"
#include "app/conventions/StoreFailure.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"

frmAddCustomer::frmAddCustomer(QWidget *parent)
    : AccountEditor(Mode::Add, QStringLiteral("Add New Account"), nullptr, parent)
{
    setObjectName(QStringLiteral("frmAddCustomer"));
    modGlobal::CreateStore();
    lblHeader->setText(modGlobal::BusinessName);
    cboBox[0]->setCurrentIndex(0);
    LoadEmployees();
    SetStartDateToday();

    connect(cmdSave, &QPushButton::clicked, this, &frmAddCustomer::Save);
    connect(cmdClear, &QPushButton::clicked, this, &frmAddCustomer::Clear);
}

QString frmAddCustomer::NextAccountId()
{
    // Without a known highest number, guessing could reuse an identifier; the save is
    // refused instead.
    const std::optional<qint64> number = NextIdentifierNumber(&RecordStore::GetLastCustomerNumber, QStringLiteral("NewLawnID"));
    return number ? QStringLiteral("C-") + QString::number(*number) : QString();
}

void frmAddCustomer::Save()
{
    modGlobal::TrimTextFields(this);
    if (!ValidateAccount())
        return;

    bool saved = false;
    QString lawnId;
    {
        WaitCursor wait;
        lawnId = NextAccountId();
        if (!lawnId.isEmpty()) {
            const PackedAccount account = PackAccount(lawnId, true);
            saved = modGlobal::Store()->AddCustomer(account.fields, account.fee, account.startDate);
        }
    }

    if (!saved) {
        // What was typed stays, so that the owner can try again.
        ReportStoreFailure(this, QStringLiteral("Account Record was NOT Saved! "), MsgIcon::Critical,
                           QStringLiteral(" ERROR"));
        return;
    }

    const MsgAnswer another = ShowMessage(this,
        QStringLiteral("New Customer Account Record Saved! \n\nDo you want to add another Account? "),
        MsgIcon::Question, MsgButtons::YesNo, QStringLiteral("Record Saved Successfully"), MsgAnswer::No);
    if (another == MsgAnswer::Yes) {
        Clear();
        OfferCustomerDatasheet(lawnId);
    } else {
        OfferCustomerDatasheet(lawnId);
        modGlobal::CloseWindow(this);
    }
}

void frmAddCustomer::Clear()
{
    ClearEditor();
    txtBox[0]->setFocus(Qt::OtherFocusReason);
}
