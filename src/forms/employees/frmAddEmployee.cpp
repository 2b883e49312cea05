#include "forms/employees/frmAddEmployee.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/conventions/MessageBox.h"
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
    qint64 number = 0;
    if (RecordStore *store = modGlobal::Store()) {
        modGlobal::SharedRecordSet = store->GetLastEmployeeNumber();
        const RecordSet &last = *modGlobal::SharedRecordSet;
        if (last.IsOpen() && !last.IsEOF()) {
            const QVariant highest = last.Field(QStringLiteral("NewEmployeeID"));
            bool readable = false;
            const qint64 value = highest.toLongLong(&readable);
            if (highest.isNull() || (readable && value == 0))
                number = 1;
            else if (readable)
                number = value + 1;
        }
        modGlobal::ReleaseRecordSet();
    }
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
        ShowMessage(this, QStringLiteral("Employee Record was NOT Saved! "), MsgIcon::Critical);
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
