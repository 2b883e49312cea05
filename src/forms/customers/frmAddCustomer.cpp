#include "forms/customers/frmAddCustomer.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/conventions/MessageBox.h"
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
    RecordStore *store = modGlobal::Store();
    if (!store)
        return QString();
    modGlobal::SharedRecordSet = store->GetLastCustomerNumber();
    const RecordSet &last = *modGlobal::SharedRecordSet;
    // Without a row the highest number in use is unknown, and guessing could reuse an
    // identifier; the save is refused instead.
    const bool known = last.IsOpen() && !last.IsEOF();
    const qint64 highest = last.Field(QStringLiteral("NewLawnID")).toLongLong();
    modGlobal::ReleaseRecordSet();
    if (!known)
        return QString();
    return QStringLiteral("C-") + QString::number(highest == 0 ? 1 : highest + 1);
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
        ShowMessage(this, QStringLiteral("Account Record was NOT Saved! "), MsgIcon::Critical, MsgButtons::Ok,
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
