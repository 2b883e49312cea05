#include "forms/employees/frmAddEmployee.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/conventions/MessageBox.h"
#include "app/conventions/NextIdentifier.h"
#include "app/conventions/StoreFailure.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"

frmAddEmployee::frmAddEmployee(QWidget *parent)
    : EmployeeEditor(Mode::Add, QStringLiteral("Add New Employee Records"), parent)
{
    setObjectName(QStringLiteral("frmAddEmployee"));
    mskBox = DateBox();
    modGlobal::CreateStore();
    lblHeader->setText(modGlobal::BusinessName);

    connect(cmdSave, &QPushButton::clicked, this, &frmAddEmployee::Save);
    connect(cmdClear, &QPushButton::clicked, this, &frmAddEmployee::Clear);
}

QString frmAddEmployee::NextEmployeeId()
{
    // Stays 0 (E-0) when the highest number cannot be read; the store's key then
    // refuses a second E-0.
    const qint64 number = NextIdentifierNumber(&RecordStore::GetLastEmployeeNumber, QStringLiteral("NewEmployeeID")).value_or(0);
    return QStringLiteral("E-") + QString::number(number);
}

void frmAddEmployee::Save()
{
    modGlobal::TrimTextFields(this);
    if (!ValidateEmployee())
        return;

    bool saved = false;
    QString empId;
    {
        WaitCursor wait;
        empId = NextEmployeeId();
        const PackedEmployee record = PackEmployee(empId);
        if (RecordStore *store = modGlobal::Store())
            saved = store->AddEmployee(record.fields, record.payRate, record.dob);
    }

    if (!saved) {
        // What was typed stays, so that the owner can try again.
        ReportStoreFailure(this, QStringLiteral("Employee Record was NOT Saved! "), MsgIcon::Critical);
        return;
    }

    const MsgAnswer another = ShowMessage(this,
        QStringLiteral("New Employee Record Saved! \n\nDo you want to add another Employee? "),
        MsgIcon::Question, MsgButtons::YesNo, QStringLiteral("Record Saved Successfully"), MsgAnswer::No);
    if (another == MsgAnswer::Yes) {
        Clear();
        OfferEmployeeDatasheet(empId);
    } else {
        OfferEmployeeDatasheet(empId);
        modGlobal::CloseWindow(this);
    }
}

void frmAddEmployee::Clear()
{
    ClearFields();
    txtBox[0]->setFocus(Qt::OtherFocusReason);
}
