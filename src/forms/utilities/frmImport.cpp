/*
 * Previews a chosen file as a table and imports its rows once the owner confirms. Load asks for
 * the file, Read turns it into m_plan and ShowPlan draws that plan; Import later runs the same
 * plan, together with the ticks it finds in the table. The day-first box repeats Read and ShowPlan
 * on the same file, which replaces the plan and drops earlier ticks. The file chooser is a single
 * function object shared by all windows of this class.
 */
#include "forms/utilities/frmImport.h"

#include "app/conventions/WorkProgress.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/TaskWindowFrame.h"
#include "app/conventions/Clock.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The static inside the function is built on first use and returned by reference, so
// SetFileChooser can assign to it. The default chooser gives an empty string when the dialog is
// cancelled, which Load takes as a refusal.
frmImport::FileChooser &chooser()
{
    static frmImport::FileChooser current = [](QWidget *parent, const QString &title) {
        return QFileDialog::getOpenFileName(parent, title, QString(),
                                            QStringLiteral("CSV files (*.csv *.txt);;All files (*)"));
    };
    return current;
}

} // namespace

// Gives back the chooser replaced, so that the caller can restore it. The new one serves each
// later Load until it is exchanged again.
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
    tblPreview->setMinimumSize(1000, 520);
    // Shown when the file's dates could be read either way; ticking it reads the file again.
    chkDayFirst = new QCheckBox(QStringLiteral("Dates are day first"), this);
    chkDayFirst->setObjectName(QStringLiteral("chkDayFirst"));
    chkDayFirst->hide();
    cmdImport = TaskWindowFrame::Button(this, QStringLiteral("cmdImport"), QStringLiteral("&Import"));
    cmdImportValid = TaskWindowFrame::Button(this, QStringLiteral("cmdImportValid"),
                                             QStringLiteral("Import the &valid rows only"), 180);
    cmdClose = TaskWindowFrame::Button(this, QStringLiteral("cmdClose"), QStringLiteral("&Close"));

    auto *column = new QVBoxLayout(this);
    column->addWidget(lblSummary);
    column->addWidget(chkDayFirst);
    column->addWidget(tblPreview, 1);
    column->addLayout(TaskWindowFrame::ButtonRow({cmdImport, cmdImportValid, cmdClose}));

    connect(cmdImport, &QPushButton::clicked, this, [this] { Import(false); });
    connect(cmdImportValid, &QPushButton::clicked, this, [this] { Import(true); });
    // The frame around the window goes with it.
    connect(cmdClose, &QPushButton::clicked, this, [this] { modGlobal::CloseWindow(this); });
    // ShowPlan is skipped when the reading fails, because it dereferences m_plan, which is empty
    // after a failed PrepareImport. The old table then stays on view, but Import does nothing
    // without a plan.
    connect(chkDayFirst, &QCheckBox::toggled, this, [this] {
        if (Read())
            ShowPlan();
    });
}

// Any count but 1 takes the plural, so 0 gives "0 employees".
QString frmImport::Records(int count) const
{
    if (m_mode == Mode::Customers)
        return count == 1 ? QStringLiteral("1 customer account") : QStringLiteral("%1 customer accounts").arg(count);
    return count == 1 ? QStringLiteral("1 employee") : QStringLiteral("%1 employees").arg(count);
}

// False covers a cancelled choice as well as a file that can't be read; openImport then deletes
// the window before it is ever shown.
bool frmImport::Load()
{
    const bool customers = m_mode == Mode::Customers;
    m_file = chooser()(this, customers ? QStringLiteral("Import Customer Accounts")
                                       : QStringLiteral("Import Employees"));
    if (m_file.isEmpty() || !Read())
        return false;
    ShowPlan();
    return true;
}

// Replaces m_plan and leaves the table alone, so a caller has to follow a true result with
// ShowPlan. Without a store it gives false before touching the plan; a failed preparation leaves
// the plan empty and shows the reason.
bool frmImport::Read()
{
    RecordStore *store = Store();
    if (!store)
        return false;
    QString error;
    Exchange::ImportOptions options;
    options.dayFirst = chkDayFirst->isChecked();
    options.today = Clock::Today();
    {
        WaitCursor wait;
        m_plan = Exchange::PrepareImport(*store,
                                         m_mode == Mode::Customers ? Exchange::RecordKind::Customers
                                                                   : Exchange::RecordKind::Employees,
                                         m_file, options, &error);
    }
    if (!m_plan) {
        ShowMessage(this, QStringLiteral("Nothing was imported. ") + error, MsgIcon::Exclamation);
        return false;
    }
    return true;
}

// Needs a plan in m_plan. Rebuilds the whole table from it, then the summary, and last decides
// which buttons can be used.
void frmImport::ShowPlan()
{
    const Exchange::ImportPlan &plan = *m_plan;
    QStringList captions = {QStringLiteral("Row"), QStringLiteral("Problem")};
    // Old ID goes in after Problem, so Row and Problem keep their places whether or not it is
    // there; Import looks the problem cell up by a fixed column. The cells of each row below are
    // added in this same order. A file with three columns gives six captions, or seven with old
    // IDs.
    if (plan.hasOldIds)
        captions << QStringLiteral("Old ID");
    captions << QStringLiteral("New ID");
    captions += plan.header;
    tblPreview->clear();
    tblPreview->setColumnCount(int(captions.size()));
    tblPreview->setHorizontalHeaderLabels(captions);
    tblPreview->setRowCount(int(plan.rows.size()));
    const QColor refusedColour(255, 220, 220);
    const QColor repeatedColour(255, 245, 200);
    const auto item = [](const QString &text) {
        auto *cell = new QTableWidgetItem(text);
        // A new item is editable and checkable by default. These flags take both away, and a
        // repeated row gets its check box back below.
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        return cell;
    };
    for (int r = 0; r < int(plan.rows.size()); ++r) {
        const Exchange::ImportRow &row = plan.rows[std::size_t(r)];
        QList<QTableWidgetItem *> items;
        items << item(QString::number(row.line));
        // A problem outranks a repeat: a row with both shows the problem, gets no check box and
        // takes the refused colour.
        QTableWidgetItem *problem = item(!row.problem.isEmpty() ? row.problem : row.IsDuplicate() ? row.duplicate : QStringLiteral("OK"));
        // A repeat goes in only when the owner ticks it.
        if (row.problem.isEmpty() && row.IsDuplicate()) {
            problem->setFlags(problem->flags() | Qt::ItemIsUserCheckable);
            problem->setCheckState(Qt::Unchecked);
            // Stores the line in the file and not the table row, because the preview can leave
            // rows out and the two numbers then differ. Import collects these lines as the repeats
            // to take.
            problem->setData(Qt::UserRole, row.line);
        }
        items << problem;
        if (plan.hasOldIds)
            items << item(row.oldId);
        items << item(row.newId);
        for (const QString &cell : row.cells)
            items << item(cell);
        // setItem hands the cell to the table, so cells beyond the last caption have no owner and
        // are deleted below. With six captions and eight items, 0 to 5 are set and 6 and 7
        // deleted. A row with fewer cells leaves the rest of its places empty.
        for (int c = 0; c < int(items.size()) && c < int(captions.size()); ++c) {
            if (!row.problem.isEmpty())
                items[c]->setBackground(refusedColour);
            else if (row.IsDuplicate())
                items[c]->setBackground(repeatedColour);
            tblPreview->setItem(r, c, items[c]);
        }
        for (int c = int(captions.size()); c < int(items.size()); ++c)
            delete items[c];
    }
    tblPreview->resizeColumnsToContents();

    const int refused = plan.RefusedCount();
    const int valid = plan.ValidCount();
    QString summary = QStringLiteral("%1 rows read: %2 can be imported, %3 refused.").arg(plan.total).arg(valid).arg(refused);
    if (plan.duplicates > 0)
        summary += QStringLiteral(" %1 already stored or repeated in the file: not imported unless ticked.").arg(plan.duplicates);
    if (refused > 0)
        summary += QStringLiteral(" Nothing is imported while a row is refused, unless you import the valid rows only.");
    if (plan.HiddenCount() > 0)
        summary += QStringLiteral("\nThe first %1 rows and every refused or repeated row are shown; %2 more rows are not.")
                       .arg(Exchange::PreviewRows).arg(plan.HiddenCount());
    if (!plan.skippedColumns.isEmpty())
        summary += QStringLiteral("\nColumns not known, skipped: %1").arg(plan.skippedColumns.join(QLatin1String(", ")));
    if (!plan.datesNote.isEmpty())
        summary += QLatin1Char('\n') + plan.datesNote;
    if (!plan.amountsNote.isEmpty())
        summary += QLatin1Char('\n') + plan.amountsNote;
    lblSummary->setText(summary);
    // The box stays visible while ticked even if the new reading brings no note on dates;
    // otherwise the owner could not untick it.
    chkDayFirst->setVisible(!plan.datesNote.isEmpty() || chkDayFirst->isChecked());
    // At most one of the two import buttons is enabled, depending on whether a row was refused.
    // Repeats count as something to import: with 0 valid rows and 3 repeats the button is enabled,
    // since ticking can still add rows.
    cmdImport->setEnabled(refused == 0 && (valid > 0 || plan.duplicates > 0));
    cmdImportValid->setEnabled(refused > 0 && (valid > 0 || plan.duplicates > 0));
}

void frmImport::Import(bool validOnly)
{
    if (!m_plan)
        return;
    RecordStore *store = Store();
    if (!store)
        return;
    Exchange::ImportChoice choice;
    choice.validOnly = validOnly;
    for (int r = 0; r < tblPreview->rowCount(); ++r) {
        const QTableWidgetItem *problem = tblPreview->item(r, ColProblem);
        // A cell that was given no check state reports Unchecked, so only repeats the owner ticked
        // are collected.
        if (problem && problem->checkState() == Qt::Checked)
            choice.takenDuplicates.insert(problem->data(Qt::UserRole).toInt());
    }
    // Repeats come on top of the valid rows: 40 valid and 2 ticked give a total of 42 for the
    // progress.
    const int total = m_plan->ValidCount() + int(choice.takenDuplicates.size());
    WorkProgress progress(this, QStringLiteral("Importing %1...").arg(Records(total)), total, ProgressFrom);
    const auto listen = [&progress](int done) { return progress.Step(done); };
    // The lambda is called on the spot, so the hourglass ends with the run, before any message is
    // shown, and outcome can still be const.
    const Exchange::ImportOutcome outcome = [&] {
        WaitCursor wait;
        return Exchange::RunImport(*store, *m_plan, choice, listen);
    }();
    progress.Close();
    // Asked before ok, so that a cancelled run is shown as information and not as a failure. In
    // both cases the window stays open with its plan and ticks.
    if (outcome.cancelled) {
        ShowMessage(this, outcome.error, MsgIcon::Information);
        return;
    }
    if (!outcome.ok) {
        ShowMessage(this, outcome.error, MsgIcon::Exclamation);
        return;
    }
    // Three employees numbered 101 to 103 give "3 employees were added, 101 to 103."; a single one
    // gives "1 employee was added as 101."; with none added, no number follows.
    QString done = QStringLiteral("%1 %2 added").arg(Records(outcome.added), outcome.added == 1 ? "was" : "were");
    if (outcome.added > 1)
        done += QStringLiteral(", %1 to %2").arg(outcome.first, outcome.last);
    else if (outcome.added == 1)
        done += QStringLiteral(" as %1").arg(outcome.first);
    ShowMessage(this, done + QLatin1Char('.'), MsgIcon::Information);
    modGlobal::CloseWindow(this);
}
