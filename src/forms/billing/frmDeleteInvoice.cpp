/*
 * Deletes one invoice picked from a paged list, after a confirmation. Load fills the list, and a
 * click runs SelectInvoice, which copies the row's texts into the four lblData labels. Those
 * labels are the window's record of the choice: Delete takes the identifier from lblData[0] and
 * not from the list's current row, and Clear drops the choice by emptying them. After a deletion
 * the owner is asked whether to go on, with the clearing and the reading of the list passed along
 * as the next steps.
 */
#include "forms/billing/frmDeleteInvoice.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/conventions/KeyboardHabits.h"
#include "app/conventions/KeyedList.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/StoreFailure.h"
#include "app/conventions/TaskWindowFrame.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"
#include "forms/billing/BillingUi.h"

namespace {

// Bordered and centred to match the value label that stands below it in the grid.
QLabel *CentredCaption(const QString &name, const QString &text, QWidget *parent)
{
    QLabel *label = TaskWindowFrame::Caption(parent, name, text);
    BillingUi::SetBorder(label);
    label->setAlignment(Qt::AlignCenter);
    label->setMargin(2);
    return label;
}

// The index is both the place in lblData and the end of the object name: 0 gives lblData0.
QLabel *BlueDisplay(int index, QWidget *parent)
{
    QLabel *label = BillingUi::Display(QStringLiteral("lblData%1").arg(index), parent, Qt::AlignCenter);
    // The font and the palette are changed as copies and set again, since changing the copy alone
    // leaves the label as it was.
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    label->setPalette(palette);
    return label;
}

} // namespace

frmDeleteInvoice::frmDeleteInvoice(QWidget *parent)
    : TaskWindow(parent)
{
    setObjectName(QStringLiteral("frmDeleteInvoice"));
    TaskWindowFrame::Prepare(this, QStringLiteral("Delete Invoice"));
    auto *outer = new QVBoxLayout(this);
    lblHeader = TaskWindowFrame::BusinessHeading(this, BillingUi::HeadingScale, BillingUi::HeadingColour);
    outer->addWidget(lblHeader);

    lvInvoices = new KeyedList(this);
    lvInvoices->setObjectName(QStringLiteral("lvInvoices"));
    // The positions of these columns are used elsewhere: LoadInvoiceList fills them in this order
    // and SelectInvoice reads columns 1, 7 and 8. Moving a column means changing all three places.
    lvInvoices->SetColumns({QStringLiteral("Invoice ID"), QStringLiteral("Customer"), QStringLiteral("Address"),
                            QStringLiteral("City"), QStringLiteral("Customer ID"), QStringLiteral("Fee"),
                            QStringLiteral("Past Due"), QStringLiteral("Total"), QStringLiteral("Invoice Date")},
                           {80, 170, 170, 110, 90, 80, 80, 80, 95});
    lvInvoices->setMinimumSize(960, 240);
    outer->addWidget(lvInvoices);

    Label12 = CentredCaption(QStringLiteral("Label12"), QStringLiteral("Invoice ID"), this);
    Label11 = CentredCaption(QStringLiteral("Label11"), QStringLiteral("Customer"), this);
    Label10 = CentredCaption(QStringLiteral("Label10"), QStringLiteral("Invoice Date"), this);
    Label2 = CentredCaption(QStringLiteral("Label2"), QStringLiteral("Amount"), this);
    for (int i = 0; i < 4; ++i)
        lblData[i] = BlueDisplay(i, this);

    auto *shown = new QGridLayout;
    // Listed in the order of lblData and not of their names: Label12 heads lblData[0], the
    // identifier, and Label2 heads lblData[3], the amount. A caption and its value share one
    // width, so the two grid rows line up.
    const std::array<QLabel *, 4> captions{Label12, Label11, Label10, Label2};
    const std::array<int, 4> widths{120, 300, 140, 130};
    for (int i = 0; i < 4; ++i) {
        captions[i]->setFixedWidth(widths[i]);
        lblData[i]->setFixedWidth(widths[i]);
        shown->addWidget(captions[i], 0, i);
        shown->addWidget(lblData[i], 1, i);
    }
    auto *middle = new QHBoxLayout;
    middle->addStretch(1);
    middle->addLayout(shown);
    middle->addStretch(1);
    outer->addLayout(middle);

    cmdDelete = TaskWindowFrame::Button(this, QStringLiteral("cmdDelete"), QStringLiteral("&Delete"),
                                        BillingUi::ButtonWidth);
    cmdClear = TaskWindowFrame::Button(this, QStringLiteral("cmdClear"), QStringLiteral("&Clear"),
                                       BillingUi::ButtonWidth);
    cmdExit = TaskWindowFrame::Button(this, QStringLiteral("cmdExit"), QStringLiteral("e&Xit"), BillingUi::ButtonWidth);
    outer->addLayout(BillingUi::ButtonRow({cmdDelete, cmdClear, cmdExit}));

    // Only a click chooses the invoice to delete: moving through the list with the
    // keyboard chooses nothing.
    KeyboardHabits::ChooseByClickOnly(lvInvoices);
    connect(lvInvoices, &KeyedList::RowChosen, this, &frmDeleteInvoice::SelectInvoice);
    connect(cmdDelete, &QPushButton::clicked, this, &frmDeleteInvoice::Delete);
    connect(cmdClear, &QPushButton::clicked, this, &frmDeleteInvoice::Clear);
    connect(cmdExit, &QPushButton::clicked, this, [this] { modGlobal::CloseWindow(this); });

    TaskWindowFrame::FixSize(this);
}

bool frmDeleteInvoice::Load()
{
    // The list is read through the shared store, made here when it is not there yet.
    Store();
    return LoadInvoiceList();
}

QWidget *frmDeleteInvoice::FirstField() const
{
    return lvInvoices;
}

// The identifier is the key and takes the first column, and the eight cells fill columns 1 to 8:
// Company is 1, InvoiceAmount 7 and InvoiceDate 8. Used for the first load and again after a
// deletion.
bool frmDeleteInvoice::LoadInvoiceList()
{
    using BillingUi::Cell;
    using BillingUi::CellKind;
    // Ten years of invoices are read a page at a time, as the list scrolls.
    const BillingUi::LoadResult result = BillingUi::LoadPagedList(
        this, lvInvoices, QStringLiteral("tblInvoice"), QStringLiteral("InvoiceID"),
        {Cell{QStringLiteral("Company")}, Cell{QStringLiteral("Address")}, Cell{QStringLiteral("City")},
         Cell{QStringLiteral("LawnID"), CellKind::Identifier}, Cell{QStringLiteral("CurrentCharge"), CellKind::Amount},
         Cell{QStringLiteral("PastDueAmount"), CellKind::Amount}, Cell{QStringLiteral("InvoiceAmount"), CellKind::Amount},
         Cell{QStringLiteral("InvoiceDate"), CellKind::Date}},
        QStringLiteral("No Invoice records were found! "));
    // False for NoRows alone; any other result lets the window go on.
    return result != BillingUi::LoadResult::NoRows;
}

void frmDeleteInvoice::SelectInvoice(const QString &invoiceId)
{
    // When the identifier has no row, the labels keep the invoice chosen before.
    KeyedList::Row row = lvInvoices->FindKey(invoiceId);
    if (!row)
        return;
    WaitCursor wait;
    lblData[0]->setText(invoiceId);
    lblData[1]->setText(row->text(1));
    // The labels show the date before the amount while the list has them the other way round,
    // hence column 8 here and column 7 next.
    lblData[2]->setText(row->text(8));
    lblData[3]->setText(row->text(7));
}

void frmDeleteInvoice::Delete()
{
    // Taken from the label, so the invoice deleted is the one the owner sees named, even if the
    // highlight in the list has moved since. An empty label means that nothing is chosen, and the
    // button does nothing.
    const QString invoiceId = lblData[0]->text();
    if (invoiceId.isEmpty())
        return;

    // Asked first, naming the invoice as the labels show it: a deletion cannot be undone.
    QString question = QStringLiteral("Delete invoice ") + invoiceId;
    // Customer and amount are added only where their labels have text, so the question has no
    // stray comma or empty amount. With both it reads like: Delete invoice 1041, Hill Farm? Its
    // amount is 85.00.
    if (!lblData[1]->text().isEmpty())
        question += QStringLiteral(", ") + lblData[1]->text();
    question += QLatin1Char('?');
    if (!lblData[3]->text().isEmpty())
        question += QStringLiteral(" Its amount is ") + lblData[3]->text() + QLatin1Char('.');
    // Declining leaves the labels filled, so the choice still stands.
    if (!ConfirmDelete(this, question))
        return;

    // Starts as a failure, so that without a store the owner is told that nothing was deleted
    // instead of being shown a success.
    StoreResult deleted = StoreResult::NotOpen();
    {
        WaitCursor wait;
        if (RecordStore *store = Store())
            deleted = store->DeleteInvoice(invoiceId);
    }
    if (!deleted) {
        ReportStoreFailure(this, deleted, QStringLiteral("Invoice Record Was NOT Deleted! "), MsgIcon::Exclamation);
        // The choice is dropped after a failure too: another attempt needs a new click on the
        // list.
        Clear();
        return;
    }
    AskAnother(this, QStringLiteral("Invoice Record Deleted! \n\nDo you want to delete another Invoice? "),
               QStringLiteral("Record Deleted Successfully"), [this] {
                   // The labels still name the deleted invoice, so they are emptied before the
                   // list is read again; otherwise Delete could be pressed on an invoice that is
                   // gone.
                   Clear();
                   // With the last invoice gone the window stays open on an empty list.
                   LoadInvoiceList();
               });
}

// Empties the labels and leaves the list alone. With lblData[0] empty, Delete returns at once
// until another row is clicked.
void frmDeleteInvoice::Clear()
{
    for (QLabel *label : lblData)
        label->clear();
}
