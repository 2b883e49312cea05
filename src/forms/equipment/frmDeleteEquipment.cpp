/*
 * Shows the equipment in a list, copies the chosen row's identifying values into four labels and
 * deletes the record those labels name. Load fills the list, a chosen row leads to SelectRecord,
 * and Delete works from the labels, not from the list's own selection. The first label holds the
 * identifier and is the state the methods share: while it is empty, Delete refuses to go on. Clear
 * empties the labels and so undoes the choice.
 */
#include "forms/equipment/frmDeleteEquipment.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/conventions/KeyboardHabits.h"
#include "app/conventions/KeyedList.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/TaskWindowFrame.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"
#include "forms/equipment/EquipmentList.h"
#include "forms/equipment/EquipmentWindow.h"

frmDeleteEquipment::frmDeleteEquipment(QWidget *parent)
    : TaskWindow(parent)
{
    setObjectName(QStringLiteral("frmDeleteEquipment"));
    TaskWindowFrame::Prepare(this, QStringLiteral("Delete Equipment Record"));
    // The two size buttons are masked out and the other window flags stay. Changing the flags
    // hides a window that is already showing, so this belongs in the constructor.
    setWindowFlags(windowFlags() & ~(Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));

    lblHeader = TaskWindowFrame::BusinessHeading(this, EquipmentWindow::HeadingScale, EquipmentWindow::HeadingColour);

    lvEquip = new KeyedList(this);
    lvEquip->setObjectName(QStringLiteral("lvEquip"));
    // The column order is shared with two other places: LoadEquipmentDeleteList names its fields
    // in this order, and SelectRecord copies columns 1 to 3 into the labels.
    lvEquip->SetColumns({QStringLiteral("Equip ID"), QStringLiteral("Equipment Type"), QStringLiteral("Brand Name"),
                         QStringLiteral("Model Name/Number"), QStringLiteral("Serial Number"), QStringLiteral("Schedule")},
                        {70, 130, 120, 140, 120, 90});
    lvEquip->setFixedHeight(220);
    lvEquip->setMinimumWidth(690);

    auto *values = new QGridLayout;
    values->setHorizontalSpacing(8);
    static const char *const headings[4] = {"Equip ID", "Equipment Type", "Brand Name", "Model Number/Name"};
    // Heading i sits in row 0 and its value in row 1 of the same column, so headings[i],
    // lblData[i] and list column i must stand for the same thing.
    for (int i = 0; i < 4; ++i) {
        // In the captions' designed look; no field here takes the focus.
        QLabel *heading = TaskWindowFrame::Caption(this, QStringLiteral("lblHeading%1").arg(i),
                                                   QString::fromLatin1(headings[i]));
        heading->setAlignment(Qt::AlignCenter);
        values->addWidget(heading, 0, i);

        lblData[i] = new QLabel(this);
        lblData[i]->setObjectName(QStringLiteral("lblData%1").arg(i));
        // Stored text is shown as it is, never read as markup.
        lblData[i]->setTextFormat(Qt::PlainText);
        lblData[i]->setAlignment(Qt::AlignCenter);
        lblData[i]->setFrameShape(QFrame::Box);
        lblData[i]->setMinimumHeight(26);
        QFont font = lblData[i]->font();
        font.setBold(true);
        lblData[i]->setFont(font);
        QPalette palette = lblData[i]->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        lblData[i]->setPalette(palette);
        values->addWidget(lblData[i], 1, i);
    }
    values->setColumnStretch(0, 1);
    values->setColumnStretch(1, 2);
    values->setColumnStretch(2, 2);
    values->setColumnStretch(3, 2);

    const auto button = [this](const QString &name, const QString &caption) {
        return TaskWindowFrame::Button(this, name, caption, EquipmentWindow::ButtonWidth);
    };
    cmdDelete = button(QStringLiteral("cmdDelete"), QStringLiteral("&Delete"));
    cmdClear = button(QStringLiteral("cmdClear"), QStringLiteral("&Clear"));
    cmdExit = button(QStringLiteral("cmdExit"), QStringLiteral("e&Xit"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(lblHeader);
    layout->addWidget(lvEquip);
    layout->addLayout(values);
    layout->addLayout(TaskWindowFrame::ButtonRow({cmdDelete, cmdClear, cmdExit}));
    TaskWindowFrame::FixSize(this);

    KeyboardHabits::ChooseByClickOnly(lvEquip);
    connect(lvEquip, &KeyedList::RowChosen, this, &frmDeleteEquipment::SelectRecord);
    connect(cmdDelete, &QPushButton::clicked, this, &frmDeleteEquipment::Delete);
    connect(cmdClear, &QPushButton::clicked, this, &frmDeleteEquipment::Clear);
    connect(cmdExit, &QPushButton::clicked, this, [this] { modGlobal::CloseWindow(this); });
}

bool frmDeleteEquipment::Load()
{
    // The list is read through the shared store, made here when it is not there yet.
    Store();
    return LoadEquipmentDeleteList();
}

bool frmDeleteEquipment::LoadEquipmentDeleteList()
{
    // The field names follow the columns set in the constructor: EquipBrand is third, as Brand
    // Name is. Moving one means moving its heading, its width and, for the first four, its label.
    return EquipmentList::Fill(this, lvEquip, &RecordStore::ListEquipmentForDelete,
                               {QStringLiteral("EquipID"), QStringLiteral("EquipType"), QStringLiteral("EquipBrand"),
                                QStringLiteral("EquipModel"), QStringLiteral("EquipSN"), QStringLiteral("Schedule")});
}

QWidget *frmDeleteEquipment::FirstField() const
{
    return lvEquip;
}

void frmDeleteEquipment::SelectRecord(const QString &key)
{
    // A key that is not in the list leaves the labels as they were.
    KeyedList::Row row = lvEquip->FindKey(key);
    if (!row)
        return;
    WaitCursor wait;
    lblData[0]->setText(key);
    // Label 0 took the key itself, which Delete later uses as the identifier. The other labels
    // take the column of the same number, so lblData[2] shows the brand from column 2.
    for (int i = 1; i < 4; ++i)
        lblData[i]->setText(row->text(i));
}

void frmDeleteEquipment::Delete()
{
    const QString equipId = lblData[0]->text();
    if (equipId.isEmpty()) {
        ShowMessage(this, QStringLiteral("No Record Selected! "), MsgIcon::Critical);
        return;
    }
    const QString question =
        EquipmentWindow::DeleteQuestion(equipId, lblData[1]->text(), lblData[2]->text(), lblData[3]->text());
    // Kept leaves the labels, so the same record can be tried again at once. Refused clears them,
    // so a row has to be chosen first. Deleted alone reaches the question below.
    switch (EquipmentWindow::DeleteRecord(this, Store(), equipId, question, &RecordStore::DeleteEquipment)) {
    case EquipmentWindow::DeleteOutcome::Kept:
        return;
    case EquipmentWindow::DeleteOutcome::Refused:
        Clear();
        return;
    case EquipmentWindow::DeleteOutcome::Deleted:
        break;
    }
    // Clearing comes before the refill, so the labels stop naming the deleted record even when the
    // refill finds nothing to list.
    AskAnother(this, QStringLiteral("Equipment Record Deleted! \n\nDo you want to delete another record? "),
               QStringLiteral("Record Deleted Successfully"), [this] {
                   Clear();
                   LoadEquipmentDeleteList();
               });
}

void frmDeleteEquipment::Clear()
{
    for (QLabel *value : lblData)
        value->clear();
}
