/*
 * Lists the backup copies with the result of their check and puts the chosen one in place of the
 * database. The constructor builds the widgets, Load fills the list and gives up when it is empty,
 * and RestoreChosen does the work for both the button and an activated row. Fill keeps the rows in
 * the order of m_entries, and RestoreChosen relies on that to turn the current row into a file.
 * The shared store is released before the file is replaced and created again straight after, so
 * those calls must stay on either side of Backups::Restore.
 */
#include "app/frmRestore.h"

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/Backup.h"
#include "app/conventions/Clock.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/TaskWindowFrame.h"
#include "app/conventions/WaitCursor.h"
#include "app/conventions/modGlobal.h"
#include "format/Format.h"
#include "reports/Reports.h"

namespace {

// Another task window of the frame is open: its store and its typing would outlive the file.
bool OtherTaskWindowsOpen(QWidget *self)
{
    // The nearest QMdiArea above self decides alone: a subwindow holding any other widget counts,
    // hidden or minimised ones too. With no area above, the answer is false.
    for (QWidget *w = self; w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QMdiArea *>(w)) {
            for (QMdiSubWindow *sub : area->subWindowList()) {
                if (sub->widget() != self)
                    return true;
            }
            return false;
        }
    }
    return false;
}

} // namespace

frmRestore::frmRestore(QWidget *parent)
    : TaskWindow(parent)
{
    setObjectName(QStringLiteral("frmRestore"));
    TaskWindowFrame::Prepare(this, QStringLiteral("Restore From Backup"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TaskWindowFrame::BusinessHeading(this, 1.5, QColor(0, 0, 192)));

    lblNote = new QLabel(QStringLiteral("Choose the backup copy to put back. Your database as it is now is kept "
                                        "as a dated copy first, so nothing is lost."),
                         this);
    lblNote->setWordWrap(true);
    layout->addWidget(lblNote);

    lvBackups = new QTreeWidget(this);
    lvBackups->setObjectName(QStringLiteral("lvBackups"));
    lvBackups->setRootIsDecorated(false);
    lvBackups->setAllColumnsShowFocus(true);
    // Fill writes by column number, so this order is fixed: 0 the date, 1 the size, 2 to 6 the
    // counts, 7 the check.
    lvBackups->setHeaderLabels({QStringLiteral("Date"), QStringLiteral("Size"), QStringLiteral("Accounts"),
                                QStringLiteral("Invoices"), QStringLiteral("Payments"), QStringLiteral("Equipment"),
                                QStringLiteral("Employees"), QStringLiteral("Check")});
    lvBackups->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    lvBackups->setMinimumSize(760, 260);
    layout->addWidget(lvBackups);

    cmdRestore = TaskWindowFrame::Button(this, QStringLiteral("cmdRestore"), QStringLiteral("Res&tore"), 130);
    cmdExit = TaskWindowFrame::Button(this, QStringLiteral("cmdExit"), QStringLiteral("e&Xit"), 130);
    layout->addLayout(TaskWindowFrame::ButtonRow({cmdRestore, cmdExit}));
    TaskWindowFrame::FixSize(this);

    // The lambdas drop the bool that RestoreChosen returns; it has shown its own messages by then.
    connect(cmdRestore, &QPushButton::clicked, this, [this] { RestoreChosen(); });
    connect(lvBackups, &QTreeWidget::itemActivated, this, [this] { RestoreChosen(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { modGlobal::CloseWindow(this); });
}

QWidget *frmRestore::FirstField() const
{
    return lvBackups;
}

bool frmRestore::Load()
{
    Fill();
    // Only a list with no entries stops here. One holding nothing but damaged copies still loads,
    // so the user can read what is wrong with each.
    if (m_entries.isEmpty()) {
        ShowMessage(this, QStringLiteral("No backup copies were found in the ") +
                              QDir::toNativeSeparators(Backup::BackupFolder()) + QStringLiteral(" folder! "),
                    MsgIcon::Exclamation);
        return false;
    }
    return true;
}

void frmRestore::Fill()
{
    // Backups::List runs an integrity check on the copies it finds, which can take a while when
    // the files are large.
    WaitCursor wait;
    lvBackups->clear();
    // Row i shows m_entries[i], because rows are added in list order and the tree is not sorted.
    // Turning on sorting would make RestoreChosen pick the wrong file.
    m_entries = Backups::List(Backup::BackupFolder());
    const QLocale locale;
    for (const Backups::Entry &entry : m_entries) {
        auto *row = new QTreeWidgetItem(lvBackups);
        // An entry whose file name holds no date carries the file's last modified time instead,
        // and the suffix marks it.
        row->setText(0, Format::ShortDate(entry.date.date()) + QLatin1Char(' ') +
                            locale.toString(entry.date.time(), QLocale::ShortFormat) +
                            (entry.dated ? QString() : QStringLiteral("  (start-up copy)")));
        row->setText(1, locale.formattedDataSize(entry.size));
        // Same order as the headers: i = 0 fills column 2, Accounts, and i = 4 fills column 6,
        // Employees.
        const int counts[] = {entry.accounts, entry.invoices, entry.payments, entry.equipment, entry.employees};
        for (int i = 0; i < 5; ++i) {
            row->setText(2 + i, QString::number(counts[i]));
            row->setTextAlignment(2 + i, Qt::AlignRight | Qt::AlignVCenter);
        }
        row->setText(7, entry.restorable ? QStringLiteral("Sound") : entry.problem);
        // A copy that fails its check cannot be chosen.
        if (!entry.restorable)
            row->setFlags(row->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
    }
    // The first copy that can be restored starts highlighted, so Enter works at once.
    for (int i = 0; i < lvBackups->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = lvBackups->topLevelItem(i);
        if (row->flags() & Qt::ItemIsSelectable) {
            lvBackups->setCurrentItem(row);
            row->setSelected(true);
            break;
        }
    }
}

bool frmRestore::RestoreChosen()
{
    const int index = lvBackups->indexOfTopLevelItem(lvBackups->currentItem());
    // With no current row the index is -1, so testing it first keeps the isSelected call at the
    // end from meeting a null item. The restorable test repeats the rule that Fill sets through
    // the row flags.
    if (index < 0 || index >= m_entries.size() || !m_entries.at(index).restorable
        || !lvBackups->currentItem()->isSelected()) {
        ShowMessage(this, QStringLiteral("No backup copy selected! "), MsgIcon::Critical);
        return false;
    }
    // Held by value, because Fill replaces m_entries.
    const Backups::Entry entry = m_entries.at(index);
    const StoreLocation where = Backup::DatabaseLocation();
    if (where.IsServer()) {
        // Other computers may be working on the server's records: they are not replaced
        // from here.
        ShowMessage(this,
                    QStringLiteral("Your records are kept on ") + where.Describe()
                        + QStringLiteral(", which other computers may be using, so they are not replaced from here. "
                                         "To put a backup copy back on the server, see \"Several computers on one "
                                         "shared database\" in the help file. "),
                    MsgIcon::Exclamation);
        return false;
    }
    // Tested before the question, so nobody is asked to confirm a restore that would then be
    // refused.
    if (OtherTaskWindowsOpen(this)) {
        ShowMessage(this, QStringLiteral("Close every other window before you restore a backup copy. "),
                    MsgIcon::Exclamation);
        return false;
    }
    const auto counted = [](int n, const char *one, const char *many) {
        // One account gives "1 account", while none gives "0 accounts".
        return QString::number(n) + QLatin1Char(' ') + QString::fromLatin1(n == 1 ? one : many);
    };
    const QString question = QStringLiteral("Put back the backup copy of ") + lvBackups->currentItem()->text(0)
                             + QStringLiteral("? It holds ") + counted(entry.accounts, "account", "accounts")
                             + QStringLiteral(" and ") + counted(entry.invoices, "invoice", "invoices")
                             + QStringLiteral(". Your database as it is now is kept as a dated copy first.");
    // Nothing has been released or changed up to here, so answering No leaves the store open as it
    // was.
    if (!ConfirmDelete(this, question))
        return false;

    // Declared outside the block so that it outlives the wait cursor, which ends before the
    // messages below.
    Backups::Restored restored;
    {
        WaitCursor wait;
        // The shared store and the reports let go of the file while it is replaced; the
        // store then opens the new one.
        Reports::ReleaseAll();
        modGlobal::ReleaseStore();
        restored = Backups::Restore(entry.file, where.File(), Backup::BackupFolder(), Clock::Now());
        // Runs before the result is looked at, so a refused or failed restore also ends with a
        // store created.
        modGlobal::CreateStore();
    }
    // An in-use result has done false as well, so this test must come before the next one to show
    // its own message. Restore's other refusals leave inUse false and are told through reason.
    if (restored.inUse) {
        // Replaced under it, that copy could no longer save: the owner closes it first.
        ShowMessage(this,
                    QStringLiteral("The backup copy was NOT restored: your database is open in another running copy "
                                   "of Turfwise. Close that copy, then restore again. Your database is as it was. "),
                    MsgIcon::Exclamation);
        return false;
    }
    if (!restored.done) {
        ShowMessageWithDetail(this, QStringLiteral("The backup copy was NOT restored. Your database is as it was. "),
                              restored.reason, MsgIcon::Critical, QStringLiteral(" ERROR"));
        return false;
    }
    ShowMessage(this,
                QStringLiteral("The backup copy has been restored. Your database as it was is kept as ") +
                    QDir::toNativeSeparators(restored.savedAs) + QStringLiteral(" "),
                MsgIcon::Information);
    // Reads the folder again, since the restore may have added a dated copy and pruned old ones.
    // The highlight goes back to the first restorable row.
    Fill();
    return true;
}
