/*
 * Takes a new employee from typed fields to a stored record. The shared EmployeeEditor holds the
 * boxes, the checks and the packing, while this class adds the buttons, the identifier and the
 * store call. Save trims the texts, validates them, draws an identifier, packs and stores, and
 * only a successful store leads to the question about another employee. The identifier is drawn
 * afresh on each save, so no number is reserved while the owner types.
 */
#include "forms/employees/frmAddEmployee.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/conventions/MessageBox.h"
#include "app/conventions/NextIdentifier.h"
#include "app/conventions/StoreFailure.h"
#include "app/conventions/TaskWindowFrame.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"
#include "forms/employees/EmployeeEditor.h"
#include "forms/employees/EmployeeWindow.h"

frmAddEmployee::frmAddEmployee(QWidget *parent)
    : TaskWindow(parent)
{
    setObjectName(QStringLiteral("frmAddEmployee"));
    TaskWindowFrame::Prepare(this, QStringLiteral("Add New Employee Records"));
    lblHeader = TaskWindowFrame::BusinessHeading(this, EmployeeWindow::HeadingScale, EmployeeWindow::HeadingColour);

    const auto button = [this](const QString &name, const QString &caption) {
        return TaskWindowFrame::Button(this, name, caption, EmployeeWindow::ButtonWidth);
    };
    cmdSave = button(QStringLiteral("cmdSave"), QStringLiteral("&Save"));
    cmdClear = button(QStringLiteral("cmdClear"), QStringLiteral("&Clear"));
    cmdExit = button(QStringLiteral("cmdExit"), QStringLiteral("e&Xit"));
    m_editor = new EmployeeEditor(EmployeeEditor::Mode::Add, this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblHeader);
    layout->addWidget(m_editor);
    layout->addLayout(TaskWindowFrame::ButtonRow({cmdSave, cmdClear, cmdExit}, TaskWindowFrame::ButtonPlacement::Centred));
    TaskWindowFrame::FixSize(this);

    // Tab leaves the editor from the notes box; the calls run in chain order because each one
    // places its second widget after its first.
    setTabOrder(m_editor->txtBox14, cmdSave);
    setTabOrder(cmdSave, cmdClear);
    setTabOrder(cmdClear, cmdExit);

    connect(cmdSave, &QPushButton::clicked, this, &frmAddEmployee::Save);
    connect(cmdClear, &QPushButton::clicked, this, &frmAddEmployee::Clear);
    connect(cmdExit, &QPushButton::clicked, this, [this] { modGlobal::CloseWindow(this); });
}

QWidget *frmAddEmployee::FirstField() const
{
    return m_editor->txtBox[0];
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
    // Trimming comes first, so that the checks and the packed record see the same texts.
    modGlobal::TrimTextFields(this);
    if (!m_editor->ValidateEmployee(this))
        return;

    // Starts as a failure, so that a null store ends in the failure report below.
    StoreResult saved = StoreResult::NotOpen();
    QString empId;
    {
        WaitCursor wait;
        empId = NextEmployeeId();
        const EmployeeEditor::PackedEmployee record = m_editor->PackEmployee(empId);
        if (RecordStore *store = Store()) {
            saved = store->AddEmployee(record.fields, record.payRate, record.dob);
            // Another computer may have taken the number first.
            empId = store->IdentifierStored(empId);
        }
    }

    if (!saved) {
        // What was typed stays, so that the owner can try again.
        ReportStoreFailure(this, saved, QStringLiteral("Employee Record was NOT Saved! "), MsgIcon::Critical);
        return;
    }

    // The datasheet action keeps its own copy of empId, the identifier the store gave back, so it
    // does not depend on this function's locals.
    AskAnother(this, QStringLiteral("New Employee Record Saved! \n\nDo you want to add another Employee? "),
               QStringLiteral("Record Saved Successfully"), [this] { Clear(); },
               [this, empId] { OfferDatasheet(this, EmployeeWindow::DatasheetQuestion, ReportId::Employee, empId); });
}

void frmAddEmployee::Clear()
{
    m_editor->ClearFields();
    m_editor->txtBox[0]->setFocus(Qt::OtherFocusReason);
}
