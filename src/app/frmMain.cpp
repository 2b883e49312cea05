/*
 * Runs the main window: a static table describes the menu commands, BuildMenu turns each entry
 * into an action, and Run carries out the chosen entry by passing its record checks and then
 * opening a task window, opening a report or calling a member function. Task windows live in the
 * MDI frame and are remembered per command, so choosing a command again brings back the window
 * still open. The constructor also lends the frame to modGlobal, and the destructor takes it back.
 * Load must follow construction, since it creates the store and gives the reports their
 * environment. Leaving goes through closeEvent, where a child window that stays open cancels the
 * exit.
 */
#include "app/frmMain.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QIcon>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QAbstractSpinBox>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <optional>

#include "app/HelpFile.h"
#include "app/MdiFrame.h"
#include "app/frmAboutTurfwise.h"
#include "app/frmRestore.h"
#include "app/conventions/AppIdentity.h"
#include "app/conventions/Clock.h"
#include "app/conventions/ErrorLog.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/TaskWindows.h"
#include "app/conventions/modGlobal.h"
#include "reports/Reports.h"

namespace {

// Ctrl+X in a text field cuts there; it ends the program only elsewhere.
bool CutInTextField(QWidget *focus)
{
    // A read-only field copies instead of cutting, so its text stays unchanged. A null focus fails
    // this cast and the ones below, and ends in false.
    if (auto *line = qobject_cast<QLineEdit *>(focus)) {
        if (line->isReadOnly())
            line->copy();
        else
            line->cut();
        // True means the key press was dealt with, even when nothing was selected, so the caller
        // must not let it end the program.
        return true;
    }
    if (auto *text = qobject_cast<QTextEdit *>(focus)) {
        if (text->isReadOnly())
            text->copy();
        else
            text->cut();
        return true;
    }
    if (auto *plain = qobject_cast<QPlainTextEdit *>(focus)) {
        if (plain->isReadOnly())
            plain->copy();
        else
            plain->cut();
        return true;
    }
    if (auto *combo = qobject_cast<QComboBox *>(focus)) {
        // A pick-only combo box has no text to cut, so Ctrl+X keeps its meaning as Exit there.
        if (!combo->isEditable() || !combo->lineEdit())
            return false;
        // The inner editor is a QLineEdit, so this second call ends in the first branch with its
        // read-only rule.
        return CutInTextField(combo->lineEdit());
    }
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(focus)) {
        // The box's own editor does the cutting.
        if (auto *editor = spin->findChild<QLineEdit *>())
            return CutInTextField(editor);
        // A spin box without an editor still counts as a text field, which keeps the program open.
        return true;
    }
    return false;
}

} // namespace

frmMain::frmMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    // The frame must exist before the host callbacks below are handed out, because they use m_mdi
    // without a null check.
    m_mdi = new MdiFrame(this);
    setCentralWidget(m_mdi);
    BuildMenu();

    // From here on, code that knows only modGlobal can show and cascade windows in this frame. The
    // callbacks capture this window, so they must not outlive it.
    modGlobal::WindowHost host;
    host.showChild = [this](QWidget *window) { m_mdi->ShowChild(window); };
    host.cascade = [this] { m_mdi->Cascade(); };
    modGlobal::SetWindowHost(host);
}

frmMain::~frmMain()
{
    // Replaces the callbacks that hold this window with empty ones, before the base class destroys
    // the frame they point to.
    modGlobal::SetWindowHost({});
}

void frmMain::Load()
{
    unsetCursor();
    // This empties the system clipboard, including anything copied in another program before the
    // start.
    QApplication::clipboard()->clear();
    // The caption is put together once, so the business name has to be in modGlobal before Load
    // runs; a later change does not alter the caption here.
    setWindowTitle(AppIdentity::AppTitle() + QStringLiteral("  -  ") + AppIdentity::VersionText()
                   + QStringLiteral("  Main Screen Menu  -  ") + modGlobal::BusinessName);
    setWindowIcon(QIcon(modGlobal::IconFile()));
    m_mdi->SetPicture(QPixmap(modGlobal::InstallPath(QStringLiteral("images/background.png"))));
    // A store that cannot be made now is made again by the windows that need one.
    modGlobal::CreateStore();

    Reports::Environment environment;
    // The title is a function, so a report asking for it gets the business name of that moment,
    // whereas the icon path below is fixed when Load runs.
    environment.title = [] { return modGlobal::BusinessName; };
    environment.iconFile = modGlobal::IconFile();
    // This callback holds the main window, so it may be called only while the window exists.
    environment.cascade = [this] { m_mdi->Cascade(); };
    environment.printerError = [](const QString &text, const QString &title) {
        ShowMessage(nullptr, text, MsgIcon::Critical, MsgButtons::Ok, title);
    };
    environment.today = [] { return Clock::Today(); };
    Reports::SetEnvironment(environment);
    unsetCursor();
}

QAction *frmMain::Action(const QString &name) const
{
    // Searches only the commands from the menu table; the menus themselves and the entries of the
    // open-window list are not in this map and are not found.
    for (const auto &[id, action] : m_actions) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

QAction *frmMain::Action(MenuCommand command) const
{
    // Uses find because the subscript operator would insert a null action for an unknown command,
    // and cannot be used in a const method.
    const auto it = m_actions.find(command);
    return it == m_actions.end() ? nullptr : it->second;
}

namespace {

// A record check run before a command opens its window or report: the warning is shown
// and the command stops when the check finds nothing. An empty warning only runs the check.
struct MenuGate {
    // A RecordStore member function, called on the shared store; its result is a record set.
    RecordChecks::Check check = nullptr;
    QString warning;
    // Passed on to RecordChecks::Run. It has no effect on a gate with an empty warning, where Run
    // sets the wait cursor regardless.
    bool hourglass = true;
};

// One menu command: what the owner sees, the checks, and what it opens. Exactly one of
// window, report and action is set.
struct MenuEntry {
    // Key of both m_actions and m_open, so it must be unique in the table: two entries with one id
    // would share a remembered window, and the later action would replace the earlier one in the
    // map.
    MenuCommand id;
    // Becomes the action's object name, by which Action(name) finds it; read as Latin-1.
    const char *name;
    QString caption;
    QKeySequence shortcut;
    QList<MenuGate> gates;
    // A factory rather than a window, so nothing is created until the command is chosen and its
    // gates have passed.
    QWidget *(*window)() = nullptr;
    // Optional, so that Run can tell "no report" apart from every ReportId value.
    std::optional<ReportId> report;
    void (frmMain::*action)() = nullptr;
};

// One menu of the menu bar, with its entries in the order shown. BuildMenu recognises the Window
// menu by the name "mnuWindow", so that name has to stay as it is.
struct MenuDefinition {
    const char *name;
    QString title;
    QList<MenuEntry> entries;
};

// Fills in only the window factory; the braces at the entry's creation leave report and action
// unset, which is what lets Run pick the right branch.
MenuEntry Task(MenuCommand id, const char *name, const QString &caption, QList<MenuGate> gates,
               QWidget *(*window)())
{
    MenuEntry entry{};
    entry.id = id;
    entry.name = name;
    entry.caption = caption;
    entry.gates = std::move(gates);
    entry.window = window;
    return entry;
}

// The counterpart of Task for a report: window and action stay null, so Run reaches the report
// branch.
MenuEntry Report(MenuCommand id, const char *name, const QString &caption, QList<MenuGate> gates, ReportId report)
{
    MenuEntry entry{};
    entry.id = id;
    entry.name = name;
    entry.caption = caption;
    entry.gates = std::move(gates);
    entry.report = report;
    return entry;
}

// For commands carried out by a frmMain method. They take no gates, so Run calls the method at
// once.
MenuEntry Frame(MenuCommand id, const char *name, const QString &caption, void (frmMain::*action)(),
                QKeySequence shortcut = {})
{
    MenuEntry entry{};
    entry.id = id;
    entry.name = name;
    entry.caption = caption;
    entry.shortcut = shortcut;
    entry.action = action;
    return entry;
}

MenuGate Gate(RecordChecks::Check check, const QString &warning, bool hourglass = true)
{
    return MenuGate{check, warning, hourglass};
}

// The returned table has to live as long as the program, because BuildMenu's connections keep
// references to its entries. Returning a copy or a temporary would leave them dangling.
const QList<MenuDefinition> &MenuTable()
{
    using RecordChecks::EmployeeWarning;
    using namespace TaskWindows;
    using C = MenuCommand;
    using S = RecordStore;
    // Built once, on the first call, and constant afterwards, so the addresses of its entries do
    // not change.
    static const QList<MenuDefinition> table = [] {
        // These two gates are copied into the entries that use them. Gates run in list order:
        // Update Customer Accounts checks employees before accounts, so with neither on file only
        // the employee warning appears.
        const MenuGate accounts = Gate(&S::CheckCustomersExist, QStringLiteral("No Account records were found! "));
        const MenuGate equipment = Gate(&S::CheckEquipmentExists, QStringLiteral("No Equipment records were found! "));
        return QList<MenuDefinition>{
            {"mnuAdd", QStringLiteral("&File"), {
                Task(C::AddCustomer, "mnuAddLawn", QStringLiteral("Add New &Customer Account"),
                     {Gate(&S::CheckEmployeesExist, EmployeeWarning(true), false)}, CreateAddCustomer),
                Task(C::AddInvoice, "mnuAddNewInvoice", QStringLiteral("Add and Print New &Invoice"), {accounts},
                     CreateAddInvoice),
                Task(C::BillingRun, "mnuBillingRun", QStringLiteral("Invoice &All Accounts..."), {accounts},
                     CreateBillingRun),
                Task(C::AddPayment, "mnuAddPaymentReceived", QStringLiteral("Add &Payment / Process Credit Card"),
                     {accounts}, CreateAddPayment),
                Task(C::AddEmployee, "mnuFileAddEmployee", QStringLiteral("Add New &Employee"), {}, CreateAddEmployee),
                Task(C::AddEquipment, "mnuAddEquipmentMaintenance", QStringLiteral("Add New E&quipment"), {},
                     CreateAddEquipment),
                Frame(C::Exit, "mnuAddExit", QStringLiteral("e&Xit"), &frmMain::Exit, QKeySequence(Qt::CTRL | Qt::Key_X)),
            }},
            {"mnuEdit", QStringLiteral("&Utilities"), {
                Task(C::UpdateCustomers, "mnuEditAccount", QStringLiteral("Update &Customer Accounts"),
                     {Gate(&S::CheckEmployeesExist, EmployeeWarning(false)),
                      Gate(&S::CheckCustomersExist, QStringLiteral("No Account record was found to edit! "))},
                     CreateUpdateCustomer),
                Task(C::UpdateEquipment, "mnuEditEquipment", QStringLiteral("Update E&quipment Records"),
                     {Gate(&S::CheckEquipmentExists, QStringLiteral("No Equipment records were found to edit! "))},
                     CreateUpdateEquipment),
                Task(C::UpdateEmployees, "mnuUtilsUpdateEmployees", QStringLiteral("Update &Employee Records"),
                     {Gate(&S::CheckEmployeesExist, QStringLiteral("No Employee records were found to update! "))},
                     CreateUpdateEmployee),
                // The profile window opens whatever the check finds.
                Task(C::UpdateBusiness, "mnuEditOwner", QStringLiteral("Update &Business Information"),
                     {Gate(&S::CheckBusinessProfile, QString())}, CreateUpdateConfig),
                Task(C::DeleteAccounts, "mnuUtilsDeleteAccount", QStringLiteral("&Delete Customer Accounts"),
                     {Gate(&S::CheckCustomersExist, QStringLiteral("No Account records were found to delete! "))},
                     CreateDeleteLawn),
                Task(C::DeleteInvoices, "mnuUtilsDeleteInvoice", QStringLiteral("Delete &Invoices"),
                     {Gate(&S::CheckInvoicesExist, QStringLiteral("No Invoices were found to delete! "))},
                     CreateDeleteInvoice),
                Task(C::DeleteEquipment, "mnuUtilsDeleteMaintenance",
                     QStringLiteral("Delete Equipment and &Maintenance Records"),
                     {Gate(&S::CheckEquipmentExists, QStringLiteral("No Maintenance records were found to delete! "))},
                     CreateDeleteEquipment),
                Task(C::AccountHistory, "mnuUtilsAccountHistory", QStringLiteral("Account &History..."), {accounts},
                     CreateAccountHistory),
                Task(C::EmployeeHours, "mnuUtilsEmployeeHours", QStringLiteral("Employee Ho&urs..."),
                     {Gate(&S::CheckEmployeesExist, QStringLiteral("No Employee records were found! "))},
                     CreateEmployeeHours),
                Task(C::Deposit, "mnuUtilsDeposit", QStringLiteral("Record a Depo&sit..."), {accounts}, CreateDeposit),
                Task(C::ImportCustomers, "mnuUtilsImportCustomers", QStringLiteral("Im&port Customer Accounts..."), {},
                     CreateImportCustomers),
                Task(C::ImportEmployees, "mnuUtilsImportEmployees", QStringLiteral("Import Emp&loyees..."), {},
                     CreateImportEmployees),
                Task(C::RestoreBackup, "mnuUtilsRestoreBackup", QStringLiteral("&Restore From Backup..."), {},
                     OpenTaskWindow<frmRestore>),
                Task(C::EmailSettings, "mnuUtilsEmailSettings", QStringLiteral("E-mail Se&ttings..."), {},
                     CreateEmailSettings),
            }},
            {"mnuReportS", QStringLiteral("&Reports"), {
                Report(C::AccountReport, "mnuReportsAccountReport", QStringLiteral("&Customer Account Report"),
                       {accounts}, ReportId::Accounts),
                Report(C::ScheduleReport, "mnuReportSchedule", QStringLiteral("&Service Schedules"), {accounts},
                       ReportId::Schedule),
                Report(C::InventoryReport, "mnuReportMaintenance", QStringLiteral("Equipment &Inventory Report"),
                       {equipment}, ReportId::EquipInventory),
                Report(C::MaintenanceReport, "mnuReportMaintenanceSchedules",
                       QStringLiteral("Equipment &Maintenance Schedules"), {equipment}, ReportId::ScheduleMaint),
                Report(C::AgingReport, "mnuReportsAging", QStringLiteral("Accounts Receivable &Aging"), {accounts},
                       ReportId::Aging),
                Task(C::WorkForDay, "mnuReportWorkForDay", QStringLiteral("&Work for a Day..."), {accounts},
                     CreateWorkForDay),
                Task(C::PaymentsReceived, "mnuReportPaymentsReceived", QStringLiteral("Payments &Received..."),
                     {accounts}, CreatePaymentsReceived),
                Task(C::BalanceStatements, "mnuReportBalanceStatements",
                     QStringLiteral("S&tatements for Accounts with a Balance..."), {accounts}, CreateBalanceStatements),
                Task(C::PayrollSummary, "mnuReportPayroll", QStringLiteral("Pa&yroll Summary..."),
                     {Gate(&S::CheckEmployeesExist, QStringLiteral("No Employee records were found! "))},
                     CreatePayrollSummary),
            }},
            {"mnuWindow", QStringLiteral("&Window"), {
                Frame(C::Cascade, "mnuWindowCascade", QStringLiteral("&Cascade"), &frmMain::Cascade),
                Frame(C::TileVertically, "mnuWindowV", QStringLiteral("Tile &Vertically"), &frmMain::TileVertically),
                Frame(C::TileHorizontally, "mnuWindowH", QStringLiteral("Tile &Horizontally"),
                      &frmMain::TileHorizontally),
                Frame(C::ArrangeIcons, "mnuWindowArrangeIcons", QStringLiteral("&Arrange Icons"),
                      &frmMain::ArrangeIcons),
            }},
            {"mnuHelp", QStringLiteral("&Help"), {
                Frame(C::Help, "mnuHelpShowHelp", QStringLiteral("Turfwise &Help"), &frmMain::ShowHelp,
                      QKeySequence(Qt::CTRL | Qt::Key_H)),
                Frame(C::About, "mnuHelpAbout", QStringLiteral("&About Turfwise"), &frmMain::ShowAbout,
                      QKeySequence(Qt::CTRL | Qt::Key_L)),
            }},
        };
    }();
    return table;
}

} // namespace

void frmMain::BuildMenu()
{
    for (const MenuDefinition &definition : MenuTable()) {
        QMenu *menu = menuBar()->addMenu(definition.title);
        const QString menuName = QString::fromLatin1(definition.name);
        menu->setObjectName(menuName);
        menu->menuAction()->setObjectName(menuName);
        bool first = true;
        for (const MenuEntry &entry : definition.entries) {
            // Separators go between entries, not before the first: the seven entries of the File
            // menu get six.
            if (!first)
                menu->addSeparator();
            first = false;
            QAction *action = menu->addAction(entry.caption);
            action->setObjectName(QString::fromLatin1(entry.name));
            // The shortcuts act from the main window and from every task window inside it.
            if (!entry.shortcut.isEmpty())
                action->setShortcut(entry.shortcut);
            // Recorded before the loop goes on, since the lookup of Exit after the loop and both
            // Action methods rely on this map.
            m_actions[entry.id] = action;
            // The entry is captured by reference, which holds only because MenuTable returns a
            // static list; the loop variable itself refers to the element there.
            connect(action, &QAction::triggered, this, [this, &entry] { Run(entry); });
        }
        if (menuName == QLatin1String("mnuWindow"))
            m_windowMenu = menu;
    }
    // Has to follow the loop, as the Exit action does not exist before it. The filter sees the
    // shortcut event before the action turns it into a trigger.
    Action(MenuCommand::Exit)->installEventFilter(this);
    // Refreshing just before the menu opens keeps closed windows off the list without tracking
    // every opening and closing.
    connect(m_windowMenu, &QMenu::aboutToShow, this, &frmMain::RefreshWindowList);
}

// A template because MenuEntry is local to this source file and the header cannot name it. Gates
// run in order, and the first that fails ends the command before anything opens.
template <typename Entry>
void frmMain::Run(const Entry &entry)
{
    for (const MenuGate &gate : entry.gates) {
        if (!gate.warning.isEmpty()) {
            if (!RecordChecks::Run(this, gate.check, gate.warning, gate.hourglass))
                return;
            continue;
        }
        // A gate without a warning cannot stop the command: its record set is stored in the shared
        // variable and released at once, whatever it holds. With no store the check is skipped and
        // the release still runs.
        setCursor(Qt::WaitCursor);
        if (RecordStore *store = modGlobal::Store())
            modGlobal::SharedRecordSet = (store->*gate.check)();
        modGlobal::ReleaseRecordSet();
        unsetCursor();
    }
    // Each entry sets just one of the three, so the order of these tests does not matter.
    if (entry.window)
        OpenTask(entry.id, entry.window);
    else if (entry.report)
        OpenReport(*entry.report);
    else if (entry.action)
        (this->*entry.action)();
}

void frmMain::Exit()
{
    // Closing, rather than quitting directly, sends the command through closeEvent, where the
    // child windows can still refuse.
    close();
}

void frmMain::Cascade()
{
    m_mdi->Cascade();
}

void frmMain::TileVertically()
{
    m_mdi->TileVertically();
}

void frmMain::TileHorizontally()
{
    m_mdi->TileHorizontally();
}

void frmMain::ArrangeIcons()
{
    m_mdi->ArrangeIcons();
}

void frmMain::OpenTask(MenuCommand command, QWidget *(*factory)())
{
    unsetCursor();
    // The first use of a command inserts a null pointer. A QPointer also turns null when its
    // window is destroyed, so a closed and deleted window is created anew while a living one is
    // reused. The reference stays valid if the map grows, as std::map does not move its elements.
    QPointer<QWidget> &open = m_open[command];
    if (!open) {
        QWidget *window = factory();
        // A factory may decline by returning null; nothing is shown, the entry stays null, and the
        // next choice of the command asks the factory again.
        if (!window)
            return;
        open = window;
    }
    m_mdi->ShowChild(open);
    // Cascades after a reused window too, so choosing a command rearranges the windows even when
    // nothing new opens.
    m_mdi->Cascade();
}

namespace {

// A report that could not read the store is logged under the number of a store failure.
constexpr int kReportFailureNumber = 3146;

} // namespace

void frmMain::OpenReport(ReportId id)
{
    QString error;
    setCursor(Qt::WaitCursor);
    const bool opened = Reports::OpenReport(id, QString(), &error);
    // Restored before the failure branch, so the message box does not appear while the window
    // still shows the wait cursor.
    unsetCursor();
    if (!opened) {
        // Logged as a failed read of the store is, for whoever looks after the server.
        ErrorLog::Append(ErrorLog::LogFile(), Clock::Now(), kReportFailureNumber, objectName(), error);
        ShowMessage(this, error, MsgIcon::Critical);
    }
}

void frmMain::ShowHelp()
{
    unsetCursor();
    HelpFile::Open();
    m_mdi->Cascade();
}

void frmMain::ShowAbout()
{
    // Lives on the stack: exec blocks until the dialog closes, and it is destroyed on return. Load
    // comes first so the dialog opens already filled and centred.
    frmAboutTurfwise about(this);
    about.Load();
    about.exec();
}

void frmMain::RefreshWindowList()
{
    // Takes the old entries out of the menu at once, while their deletion waits for the event
    // loop, so an action still delivering its signal is not destroyed beneath it.
    for (QAction *action : std::as_const(m_windowListActions)) {
        m_windowMenu->removeAction(action);
        action->deleteLater();
    }
    // Without this the next refresh would touch actions that have since been deleted.
    m_windowListActions.clear();
    // Creation order keeps the numbers steady when another window is activated; stacking order
    // would shuffle them.
    const QList<QMdiSubWindow *> windows = m_mdi->subWindowList(QMdiArea::CreationOrder);
    const QList<QWidget *> reports = Reports::OpenReportWindows();
    // Leaves before the separator is added, so the menu does not end in a bare line when nothing
    // is open.
    if (windows.isEmpty() && reports.isEmpty())
        return;
    QAction *separator = m_windowMenu->addSeparator();
    m_windowListActions << separator;
    int number = 1;
    for (QMdiSubWindow *sub : windows) {
        const QString title = sub->widget() ? sub->widget()->windowTitle() : sub->windowTitle();
        // The first nine windows get a number as access key, such as "&3 " before the third title;
        // from the tenth on only the title shows, since an access key is a single character.
        QAction *action = m_windowMenu->addAction(
            (number < 10 ? QStringLiteral("&") + QString::number(number) + QLatin1Char(' ') : QString()) + title);
        action->setObjectName(QStringLiteral("mnuWindowList") + QString::number(number));
        action->setCheckable(true);
        action->setChecked(sub == m_mdi->activeSubWindow());
        // The window can close between the listing and the choice; the QPointer is then null and
        // the choice does nothing.
        QPointer<QMdiSubWindow> target(sub);
        connect(action, &QAction::triggered, this, [this, target] {
            if (!target)
                return;
            if (target->isMinimized())
                target->showNormal();
            m_mdi->setActiveSubWindow(target);
        });
        m_windowListActions << action;
        ++number;
    }
    // The report windows live outside the frame; chosen here, one comes to the front.
    for (QWidget *report : reports) {
        // The numbering runs on from the task windows: with two of those open, the first report is
        // number 3, in both its caption and its object name.
        QAction *action = m_windowMenu->addAction(
            (number < 10 ? QStringLiteral("&") + QString::number(number) + QLatin1Char(' ') : QString())
            + report->windowTitle());
        action->setObjectName(QStringLiteral("mnuWindowList") + QString::number(number));
        QPointer<QWidget> target(report);
        connect(action, &QAction::triggered, this, [target] {
            if (!target)
                return;
            // Raising alone would leave a minimised window minimised, so it is restored first.
            if (target->isMinimized())
                target->showNormal();
            target->raise();
            target->activateWindow();
        });
        m_windowListActions << action;
        ++number;
    }
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    // Only the shortcut is intercepted. Returning true swallows the event so Exit is not
    // triggered, while choosing Exit with the mouse sends no shortcut event and closes as usual,
    // even with the cursor in a text field.
    if (event->type() == QEvent::Shortcut && watched == Action(MenuCommand::Exit)) {
        // Typing Ctrl+X to cut must never end the program and lose what was typed.
        if (CutInTextField(QApplication::focusWidget()))
            return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmMain::closeEvent(QCloseEvent *event)
{
    // Every child window closes through its own unload handling; one that stays open
    // keeps the program running.
    m_mdi->closeAllSubWindows();
    // One remaining child is enough to cancel. Children that had already agreed to close stay
    // closed.
    if (!m_mdi->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    // Reports are released only once the close is certain, so a refused exit leaves the report
    // windows open.
    Reports::ReleaseAll();
    event->accept();
    // Emitted last, when the reports are released and the event is accepted, so a receiver can end
    // the program on it.
    emit Closed();
}
