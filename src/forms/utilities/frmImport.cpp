#include "forms/utilities/frmImport.h"

#include "app/conventions/MessageBox.h"
#include "app/conventions/TaskWindowFrame.h"
#include "app/conventions/WaitCursor.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

frmImport::FileChooser &chooser()
{
    static frmImport::FileChooser current = [](QWidget *parent, const QString &title) {
        return QFileDialog::getOpenFileName(parent, title, QString(),
                                            QStringLiteral("CSV files (*.csv *.txt);;All files (*)"));
    };
    return current;
}

} // namespace

frmImport::FileChooser frmImport::SetFileChooser(FileChooser next)
{
    FileChooser previous = chooser();
    chooser() = std::move(next);
    return previous;
}

frmImport::frmImport(Mode mode, QWidget *parent) : TaskWindow(parent), m_mode(mode)
{
    const bool customers = m_mode == Mode::Customers;
    setObjectName(QStringLiteral("frmImport"));
    TaskWindowFrame::Prepare(this, customers ? QStringLiteral("Import Customer Accounts")
                                             : QStringLiteral("Import Employees"));

    lblSummary = new QLabel(this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    lblSummary->setWordWrap(true);
    tblPreview = new QTableWidget(this);
    tblPreview->setObjectName(QStringLiteral("tblPreview"));
    tblPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblPreview->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblPreview->setMinimumSize(720, 320);
    cmdImport = TaskWindowFrame::Button(this, QStringLiteral("cmdImport"), QStringLiteral("&Import"));
    cmdImportValid = TaskWindowFrame::Button(this, QStringLiteral("cmdImportValid"),
                                             QStringLiteral("Import the &valid rows only"), 180);
    cmdClose = TaskWindowFrame::Button(this, QStringLiteral("cmdClose"), QStringLiteral("&Close"));

    auto *column = new QVBoxLayout(this);
    column->addWidget(lblSummary);
    column->addWidget(tblPreview, 1);
    column->addLayout(TaskWindowFrame::ButtonRow({cmdImport, cmdImportValid, cmdClose}));

    connect(cmdImport, &QPushButton::clicked, this, [this] { Import(false); });
    connect(cmdImportValid, &QPushButton::clicked, this, [this] { Import(true); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
}

QString frmImport::Records(int count) const
{
    if (m_mode == Mode::Customers)
        return count == 1 ? QStringLiteral("1 customer account") : QStringLiteral("%1 customer accounts").arg(count);
    return count == 1 ? QStringLiteral("1 employee") : QStringLiteral("%1 employees").arg(count);
}

bool frmImport::Load()
{
    const bool customers = m_mode == Mode::Customers;
    const QString file = chooser()(this, customers ? QStringLiteral("Import Customer Accounts")
                                                   : QStringLiteral("Import Employees"));
    if (file.isEmpty())
        return false;
    QString error;
    {
        WaitCursor wait;
        m_plan = Exchange::PrepareImport(customers ? Exchange::RecordKind::Customers : Exchange::RecordKind::Employees,
                                         file, &error);
    }
    if (!m_plan) {
        ShowMessage(this, QStringLiteral("Nothing was imported. ") + error, MsgIcon::Exclamation);
        return false;
    }
    ShowPlan();
    return true;
}

void frmImport::ShowPlan()
{
    const Exchange::ImportPlan &plan = *m_plan;
    QStringList captions = {QStringLiteral("Row"), QStringLiteral("Problem")};
    captions += plan.header;
    tblPreview->setColumnCount(int(captions.size()));
    tblPreview->setHorizontalHeaderLabels(captions);
    tblPreview->setRowCount(int(plan.rows.size()));
    const QColor refusedColour(255, 220, 220);
    for (int r = 0; r < int(plan.rows.size()); ++r) {
        const Exchange::ImportRow &row = plan.rows[std::size_t(r)];
        QList<QTableWidgetItem *> items;
        items << new QTableWidgetItem(QString::number(row.line));
        items << new QTableWidgetItem(row.problem.isEmpty() ? QStringLiteral("OK") : row.problem);
        for (const QString &cell : row.cells)
            items << new QTableWidgetItem(cell);
        for (int c = 0; c < int(items.size()) && c < int(captions.size()); ++c) {
            if (!row.problem.isEmpty())
                items[c]->setBackground(refusedColour);
            tblPreview->setItem(r, c, items[c]);
        }
        for (int c = int(captions.size()); c < int(items.size()); ++c)
            delete items[c];
    }
    tblPreview->resizeColumnsToContents();

    const int refused = plan.RefusedCount();
    const int valid = int(plan.rows.size()) - refused;
    QString summary = QStringLiteral("%1 rows read: %2 can be imported, %3 refused.")
                          .arg(plan.rows.size()).arg(valid).arg(refused);
    if (refused > 0)
        summary += QStringLiteral(" Nothing is imported while a row is refused, unless you import the valid rows only.");
    if (!plan.skippedColumns.isEmpty())
        summary += QStringLiteral("\nColumns not known, skipped: %1").arg(plan.skippedColumns.join(QLatin1String(", ")));
    lblSummary->setText(summary);
    cmdImport->setEnabled(refused == 0 && valid > 0);
    cmdImportValid->setEnabled(refused > 0 && valid > 0);
}

void frmImport::Import(bool validOnly)
{
    if (!m_plan)
        return;
    RecordStore *store = Store();
    if (!store)
        return;
    const int total = int(m_plan->rows.size()) - (validOnly ? m_plan->RefusedCount() : 0);
    std::unique_ptr<QProgressDialog> progress;
    if (total >= ProgressFrom) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("Importing %1...").arg(Records(total)),
                                                     QStringLiteral("Cancel"), 0, total, this);
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(0);
    }
    auto listen = [&progress](int done) {
        if (!progress)
            return true;
        progress->setValue(done);
        QApplication::processEvents();
        return !progress->wasCanceled();
    };
    const Exchange::ImportOutcome outcome = [&] {
        WaitCursor wait;
        return Exchange::RunImport(*store, *m_plan, validOnly, listen);
    }();
    progress.reset();
    if (outcome.cancelled) {
        ShowMessage(this, outcome.error, MsgIcon::Information);
        return;
    }
    if (!outcome.ok) {
        ShowMessage(this, outcome.error, MsgIcon::Exclamation);
        return;
    }
    ShowMessage(this, QStringLiteral("%1 %2 added.").arg(Records(outcome.added), outcome.added == 1 ? "was" : "were"),
                MsgIcon::Information);
    close();
}
