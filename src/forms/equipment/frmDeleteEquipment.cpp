#include "forms/equipment/frmDeleteEquipment.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/conventions/KeyedList.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"
#include "forms/equipment/EquipmentList.h"
#include "forms/equipment/EquipmentWindow.h"

frmDeleteEquipment::frmDeleteEquipment(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmDeleteEquipment"));
    modGlobal::CreateStore();
    EquipmentWindow::SetUp(this, QStringLiteral("Delete Equipment Record"));
    setWindowFlags(windowFlags() & ~Qt::WindowMinimizeButtonHint);

    lblHeader = EquipmentWindow::MakeHeader(this);

    lvEquip = new KeyedList(this);
    lvEquip->setObjectName(QStringLiteral("lvEquip"));
    lvEquip->SetColumns({QStringLiteral("Equip ID"), QStringLiteral("Equipment Type"), QStringLiteral("Brand Name"),
                         QStringLiteral("Model Name/Number"), QStringLiteral("Serial Number"), QStringLiteral("Schedule")},
                        {70, 130, 120, 140, 120, 90});
    lvEquip->setFixedHeight(220);
    lvEquip->setMinimumWidth(690);

    auto *values = new QGridLayout;
    values->setHorizontalSpacing(8);
    static const char *const headings[4] = {"Equip ID", "Equipment Type", "Brand Name", "Model Number/Name"};
    for (int i = 0; i < 4; ++i) {
        auto *heading = new QLabel(QString::fromLatin1(headings[i]), this);
        heading->setAlignment(Qt::AlignCenter);
        QPalette headingPalette = heading->palette();
        headingPalette.setColor(QPalette::WindowText, QColor(0, 0, 192));
        heading->setPalette(headingPalette);
        values->addWidget(heading, 0, i);

        lblData[i] = new QLabel(this);
        lblData[i]->setObjectName(QStringLiteral("lblData%1").arg(i));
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

    cmdDelete = EquipmentWindow::MakeButton(this, "cmdDelete", QStringLiteral("&Delete"));
    cmdClear = EquipmentWindow::MakeButton(this, "cmdClear", QStringLiteral("&Clear"));
    cmdExit = EquipmentWindow::MakeButton(this, "cmdExit", QStringLiteral("e&Xit"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdDelete);
    buttons->addStretch(1);
    buttons->addWidget(cmdClear);
    buttons->addStretch(1);
    buttons->addWidget(cmdExit);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(12);
    layout->addWidget(lblHeader);
    layout->addWidget(lvEquip);
    layout->addLayout(values);
    layout->addLayout(buttons);
    EquipmentWindow::FixSize(this);

    connect(lvEquip, &KeyedList::RowChosen, this, &frmDeleteEquipment::SelectRecord);
    connect(cmdDelete, &QPushButton::clicked, this, &frmDeleteEquipment::Delete);
    connect(cmdClear, &QPushButton::clicked, this, &frmDeleteEquipment::Clear);
    connect(cmdExit, &QPushButton::clicked, this, [this] { modGlobal::CloseWindow(this); });

    m_loaded = LoadEquipmentDeleteList();
}

bool frmDeleteEquipment::LoadEquipmentDeleteList()
{
    return EquipmentList::Fill(this, lvEquip, &RecordStore::ListEquipmentForDelete,
                               {QStringLiteral("EquipID"), QStringLiteral("EquipType"), QStringLiteral("EquipBrand"),
                                QStringLiteral("EquipModel"), QStringLiteral("EquipSN"), QStringLiteral("Schedule")});
}

void frmDeleteEquipment::SelectRecord(const QString &key)
{
    KeyedList::Row row = lvEquip->FindKey(key);
    if (!row)
        return;
    WaitCursor wait;
    lblData[0]->setText(key);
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
    switch (EquipmentWindow::DeleteRecord(this, equipId, question, &RecordStore::DeleteEquipment)) {
    case EquipmentWindow::DeleteOutcome::Kept:
        return;
    case EquipmentWindow::DeleteOutcome::Refused:
        Clear();
        return;
    case EquipmentWindow::DeleteOutcome::Deleted:
        break;
    }
    const MsgAnswer another = ShowMessage(
        this, QStringLiteral("Equipment Record Deleted! \n\nDo you want to delete another record? "),
        MsgIcon::Question, MsgButtons::YesNo, QStringLiteral("Record Deleted Successfully"), MsgAnswer::No);
    if (another == MsgAnswer::Yes) {
        Clear();
        LoadEquipmentDeleteList();
    } else {
        modGlobal::CloseWindow(this);
    }
}

void frmDeleteEquipment::Clear()
{
    for (QLabel *value : lblData)
        value->clear();
}
