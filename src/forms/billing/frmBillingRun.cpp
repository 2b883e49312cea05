#include "forms/billing/frmBillingRun.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

#include "app/conventions/Clock.h"
#include "app/conventions/FieldRefusal.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/StoreFailure.h"
#include "app/conventions/TaskWindowFrame.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"
#include "format/Format.h"
#include "forms/billing/BillingUi.h"
#include "reports/Reports.h"
#include "store/RecordStore.h"

namespace {

constexpr int LineRole = Qt::UserRole;

// Only the current charge is typed into the list; the other cells are the store's.
class ChargeDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (index.column() != frmBillingRun::ColCharge)
            return nullptr;
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *box = qobject_cast<QLineEdit *>(editor)) {
            box->setObjectName(QStringLiteral("txtCharge"));
            box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            box->setMaxLength(Format::AmountTextLength());
        }
        return editor;
    }
};

QString AllSchedules()
{
    return QStringLiteral("All Schedules");
}

} // namespace

frmBillingRun::frmBillingRun(QWidget *parent)
    : TaskWindow(parent)
{
    setObjectName(QStringLiteral("frmBillingRun"));
    TaskWindowFrame::Prepare(this, QStringLiteral("Invoice All Accounts"));
    auto *outer = new QVBoxLayout(this);
    lblHeader = TaskWindowFrame::BusinessHeading(this, BillingUi::HeadingScale, BillingUi::HeadingColour);
    outer->addWidget(lblHeader);

    datBox = BillingUi::DateBox(QStringLiteral("datBox"), this);
    datBox->setFixedWidth(120);
    cboSchedule = new QComboBox(this);
    cboSchedule->setObjectName(QStringLiteral("cboSchedule"));
    cboSchedule->setMinimumWidth(180);
    lblDate = TaskWindowFrame::Caption(this, QStringLiteral("lblDate"), QStringLiteral("Invoice Date"), datBox);
    lblSchedule = TaskWindowFrame::Caption(this, QStringLiteral("lblSchedule"), QStringLiteral("Schedule"), cboSchedule);
    auto *choices = new QHBoxLayout;
    choices->addWidget(lblDate);
    choices->addWidget(datBox);
    choices->addSpacing(24);
    choices->addWidget(lblSchedule);
    choices->addWidget(cboSchedule);
    choices->addStretch(1);
    outer->addLayout(choices);

    lvLawns = new QTreeWidget(this);
    lvLawns->setObjectName(QStringLiteral("lvLawns"));
    lvLawns->setRootIsDecorated(false);
    lvLawns->setUniformRowHeights(true);
    lvLawns->setAllColumnsShowFocus(true);
    lvLawns->setColumnCount(ColumnCount);
    lvLawns->setHeaderLabels({QStringLiteral("Customer ID"), QStringLiteral("Customer"), QStringLiteral("Schedule"),
                              QStringLiteral("Current Charge"), QStringLiteral("Past Due"),
                              QStringLiteral("Invoice Amount"), QStringLiteral("Last Invoice"),
                              QStringLiteral("This Month")});
    const int widths[ColumnCount] = {95, 200, 110, 110, 95, 110, 95, 90};
    for (int c = 0; c < ColumnCount; ++c)
        lvLawns->setColumnWidth(c, widths[c]);
    for (int c : {int(ColCharge), int(ColPastDue), int(ColAmount)})
        lvLawns->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    lvLawns->setItemDelegate(new ChargeDelegate(lvLawns));
    lvLawns->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::SelectedClicked);
    lvLawns->setMinimumSize(930, 300);
    outer->addWidget(lvLawns);

    lblSummary = new QLabel(this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    outer->addWidget(lblSummary);

    cmdCreate = TaskWindowFrame::Button(this, QStringLiteral("cmdCreate"), QStringLiteral("C&reate Invoices"),
                                        BillingUi::ButtonWidth);
    cmdCheckAll = TaskWindowFrame::Button(this, QStringLiteral("cmdCheckAll"), QStringLiteral("Check &All"),
                                          BillingUi::ButtonWidth);
    cmdCheckNone = TaskWindowFrame::Button(this, QStringLiteral("cmdCheckNone"), QStringLiteral("Check &None"),
                                           BillingUi::ButtonWidth);
    cmdExit = TaskWindowFrame::Button(this, QStringLiteral("cmdExit"), QStringLiteral("e&Xit"), BillingUi::ButtonWidth);
    outer->addLayout(BillingUi::ButtonRow({cmdCreate, cmdCheckAll, cmdCheckNone, cmdExit}));

    QWidget *const order[] = {datBox, cboSchedule, lvLawns, cmdCreate, cmdCheckAll, cmdCheckNone, cmdExit};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    // The month decides which accounts are already billed, the schedule which are listed:
    // either lists the accounts afresh.
    connect(datBox, &QDateEdit::dateChanged, this, [this] { LoadBillingList(); });
    connect(cboSchedule, &QComboBox::currentIndexChanged, this, [this] { LoadBillingList(); });
    connect(lvLawns, &QTreeWidget::itemChanged, this, &frmBillingRun::ChargeEdited);
    connect(cmdCreate, &QPushButton::clicked, this, &frmBillingRun::CreateInvoices);
    connect(cmdCheckAll, &QPushButton::clicked, this, [this] { CheckAll(true); });
    connect(cmdCheckNone, &QPushButton::clicked, this, [this] { CheckAll(false); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { modGlobal::CloseWindow(this); });

    TaskWindowFrame::FixSize(this);
}

bool frmBillingRun::Load()
{
    RecordStore *store = Store();
    {
        const QSignalBlocker quiet(datBox);
        datBox->setDate(Clock::Today());
    }
    const RecordSet accounts = store ? store->ListCustomersForInvoice() : RecordSet();
    if (accounts.RowCount() == 0) {
        if (!accounts.IsOpen() && store)
            ShowListError(this, 0, store->LastError());
        else
            ShowMessage(this, QStringLiteral("No Customer records were found! "), MsgIcon::Exclamation);
        return false;
    }
    FillSchedules(BillingPlan::Schedules(accounts));
    return LoadBillingList();
}

QWidget *frmBillingRun::FirstField() const
{
    return lvLawns;
}

void frmBillingRun::FillSchedules(const QStringList &schedules)
{
    const QSignalBlocker quiet(cboSchedule);
    cboSchedule->clear();
    cboSchedule->addItem(AllSchedules());
    cboSchedule->addItems(schedules);
}

bool frmBillingRun::LoadBillingList()
{
    RecordStore *store = Store();
    if (!store)
        return false;
    WaitCursor wait;
    const RecordSet accounts = store->ListCustomersForInvoice();
    const RecordSet months = accounts.IsOpen() ? store->ListInvoiceMonths() : RecordSet();
    if (!accounts.IsOpen() || !months.IsOpen()) {
        ShowListError(this, 0, store->LastError());
        return false;
    }
    const QString schedule = cboSchedule->currentIndex() > 0 ? cboSchedule->currentText() : QString();
    m_lines = BillingPlan::Make(accounts, months, datBox->date(), schedule);

    m_filling = true;
    lvLawns->clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(qsizetype(m_lines.size()));
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const BillingPlan::Line &line = m_lines[i];
        auto *item = new QTreeWidgetItem;
        item->setData(0, LineRole, int(i));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEditable);
        item->setCheckState(ColAccount, line.checked ? Qt::Checked : Qt::Unchecked);
        item->setText(ColAccount, line.account.lawnId);
        item->setText(ColCustomer, line.account.company);
        item->setText(ColSchedule, line.schedule);
        item->setText(ColCharge, BillingUi::ListAmount(line.fee));
        item->setText(ColPastDue, BillingUi::ListAmount(line.PastDue()));
        item->setText(ColLastInvoice, Format::ShortDate(line.lastInvoice));
        item->setText(ColMonth, line.billed ? QStringLiteral("Billed") : QString());
        for (int c : {int(ColCharge), int(ColPastDue), int(ColAmount)})
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        items << item;
        ShowRowAmount(item);
    }
    lvLawns->addTopLevelItems(items);
    m_filling = false;
    UpdateSummary();
    return true;
}

const BillingPlan::Line *frmBillingRun::LineOf(const QTreeWidgetItem *item) const
{
    if (!item)
        return nullptr;
    const int i = item->data(0, LineRole).toInt();
    return i >= 0 && std::size_t(i) < m_lines.size() ? &m_lines[std::size_t(i)] : nullptr;
}

void frmBillingRun::ShowRowAmount(QTreeWidgetItem *item)
{
    const BillingPlan::Line *line = LineOf(item);
    if (!line)
        return;
    // No amount while the charge is not one the run would bill.
    const std::optional<double> charge = BillingPlan::ReadCharge(item->text(ColCharge));
    item->setText(ColAmount, charge ? BillingUi::ListAmount(line->InvoiceAmount(*charge)) : QString());
}

void frmBillingRun::ChargeEdited(QTreeWidgetItem *item, int column)
{
    if (m_filling)
        return;
    if (column == ColCharge) {
        const QSignalBlocker quiet(lvLawns);
        ShowRowAmount(item);
    }
    if (column == ColCharge || column == ColAccount)
        UpdateSummary();
}

void frmBillingRun::UpdateSummary()
{
    int checked = 0;
    double total = 0;
    for (int i = 0; i < lvLawns->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lvLawns->topLevelItem(i);
        if (item->checkState(ColAccount) != Qt::Checked)
            continue;
        ++checked;
        const BillingPlan::Line *line = LineOf(item);
        if (const std::optional<double> charge = BillingPlan::ReadCharge(item->text(ColCharge)); line && charge)
            total += line->InvoiceAmount(*charge);
    }
    lblSummary->setText(QStringLiteral("%1 of %2 accounts checked; invoices total %3")
                            .arg(checked)
                            .arg(lvLawns->topLevelItemCount())
                            .arg(BillingUi::ListAmount(Format::RoundToCents(total))));
}

void frmBillingRun::CheckAll(bool checked)
{
    m_filling = true;
    for (int i = 0; i < lvLawns->topLevelItemCount(); ++i)
        lvLawns->topLevelItem(i)->setCheckState(ColAccount, checked ? Qt::Checked : Qt::Unchecked);
    m_filling = false;
    UpdateSummary();
}

void frmBillingRun::CreateInvoices()
{
    // A charge still being typed counts as typed: the button's shortcut leaves its box open.
    if (auto *editor = lvLawns->findChild<QLineEdit *>(QStringLiteral("txtCharge")); editor && editor->isVisible()) {
        emit lvLawns->itemDelegate()->commitData(editor);
        emit lvLawns->itemDelegate()->closeEditor(editor);
    }

    std::vector<QTreeWidgetItem *> chosen;
    for (int i = 0; i < lvLawns->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = lvLawns->topLevelItem(i);
        if (item->checkState(ColAccount) == Qt::Checked)
            chosen.push_back(item);
    }
    if (chosen.empty()) {
        RefuseField(this, lvLawns, BillingPlan::NothingChecked);
        return;
    }
    const QDate date = datBox->date();
    const QString late = BillingPlan::DateRefusal(date, Clock::Today());
    if (!late.isEmpty()) {
        RefuseField(this, datBox, late);
        return;
    }

    std::vector<RecordStore::NewInvoice> invoices;
    invoices.reserve(chosen.size());
    double total = 0;
    for (QTreeWidgetItem *item : chosen) {
        const BillingPlan::Line *line = LineOf(item);
        const std::optional<double> charge = BillingPlan::ReadCharge(item->text(ColCharge));
        if (!line || !charge) {
            lvLawns->setCurrentItem(item, ColCharge);
            lvLawns->scrollToItem(item);
            const int row = lvLawns->indexOfTopLevelItem(item) + 1;
            RefuseField(this, lvLawns, BillingPlan::ChargeRefusal(row, line ? *line : BillingPlan::Line()));
            return;
        }
        invoices.push_back(BillingPlan::Invoice(*line, *charge, date));
        total += invoices.back().amounts[Inv::InvoiceAmount];
    }

    RecordStore *store = Store();
    if (!store)
        return;
    // Another window, or another copy of the program, may have billed some of these
    // accounts for the month since the list was read: the owner sees them before anything
    // is written twice.
    const QSet<QString> billedSince = BillingPlan::BilledInMonth(store->ListInvoiceMonths(), date);
    QStringList already;
    for (QTreeWidgetItem *item : chosen) {
        const BillingPlan::Line *line = LineOf(item);
        if (!line->billed && billedSince.contains(line->account.lawnId))
            already << line->account.lawnId;
    }
    if (!already.isEmpty()) {
        LoadBillingList();
        ShowMessage(this,
                    QStringLiteral("%1 %2 invoiced in this month since the list was read. \n\n"
                                   "The list has been read again; check it and create the invoices again. ")
                        .arg(already.join(QStringLiteral(", ")), already.size() == 1 ? "was" : "were"),
                    MsgIcon::Exclamation);
        return;
    }
    const int count = int(invoices.size());
    std::unique_ptr<QProgressDialog> progress;
    if (count >= ProgressFrom) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("Writing %1 invoices...").arg(count),
                                                     QStringLiteral("Cancel"), 0, count, this);
        progress->setObjectName(QStringLiteral("progress"));
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(0);
    }
    bool cancelled = false;
    const auto listen = [&](int done) {
        if (!progress)
            return true;
        // Not every invoice: drawing the bar would cost more than the writing.
        if (done % 50 == 0 || done == count) {
            progress->setValue(done);
            QApplication::processEvents();
        }
        cancelled = progress->wasCanceled();
        return !cancelled;
    };
    QStringList issued;
    bool saved = false;
    {
        WaitCursor wait;
        saved = store->AddInvoices(invoices, listen, &issued);
    }
    progress.reset();
    QPointer<frmBillingRun> self(this);
    if (cancelled) {
        ShowMessage(this, QStringLiteral("The billing run was cancelled; no invoice was written. "),
                    MsgIcon::Information);
        return;
    }
    if (!saved) {
        ReportStoreFailure(this, QStringLiteral("Invoices were NOT saved! "));
        return;
    }

    // The month is billed now: the list says so before anything else is asked.
    LoadBillingList();
    const QString range = issued.size() == 1 ? issued.first() : issued.first() + QStringLiteral(" to ") + issued.last();
    const QString text = QStringLiteral("%1 saved (%2), total %3. \n\nDo you want to preview the new statements? ")
                             .arg(count == 1 ? QStringLiteral("1 invoice") : QStringLiteral("%1 invoices").arg(count),
                                  range, BillingUi::ListAmount(Format::RoundToCents(total)));
    if (ShowMessage(this, text, MsgIcon::Question, MsgButtons::YesNo, QStringLiteral("Invoices Saved"),
                    MsgAnswer::Yes)
            == MsgAnswer::Yes
        && self) {
        WaitCursor wait;
        QString error;
        if (!Reports::OpenReport(ReportId::Statements, issued.join(QLatin1Char(',')), &error))
            ShowMessageWithDetail(this, QStringLiteral("The statements could not be shown. "), error,
                                  MsgIcon::Exclamation);
    }
}
