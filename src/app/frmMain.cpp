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

#include "app/HelpFile.h"
#include "app/MdiFrame.h"
#include "app/frmAboutTurfwise.h"
#include "app/conventions/AppIdentity.h"
#include "app/conventions/Clock.h"
#include "app/conventions/MessageBox.h"
#include "app/conventions/TaskWindows.h"
#include "app/conventions/modGlobal.h"
#include "reports/Reports.h"

namespace {

// Ctrl+X in a text field cuts there; it ends the program only elsewhere.
bool CutInTextField(QWidget *focus)
{
    if (auto *line = qobject_cast<QLineEdit *>(focus)) {
        if (line->isReadOnly())
            line->copy();
        else
            line->cut();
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
        if (!combo->isEditable() || !combo->lineEdit())
            return false;
        return CutInTextField(combo->lineEdit());
    }
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(focus)) {
        // The box's own editor does the cutting.
        if (auto *editor = spin->findChild<QLineEdit *>())
            return CutInTextField(editor);
        return true;
    }
    return false;
}

} // namespace

frmMain::frmMain(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    m_mdi = new MdiFrame(this);
    setCentralWidget(m_mdi);
    BuildMenu();

    modGlobal::WindowHost host;
    host.showChild = [this](QWidget *window) { m_mdi->ShowChild(window); };
    host.cascade = [this] { m_mdi->Cascade(); };
    modGlobal::SetWindowHost(host);
}

frmMain::~frmMain()
{
    modGlobal::SetWindowHost({});
}

void frmMain::Load()
{
    unsetCursor();
    QApplication::clipboard()->clear();
    setWindowTitle(AppIdentity::AppTitle() + QStringLiteral("  -  ") + AppIdentity::VersionText()
                   + QStringLiteral("  Main Screen Menu  -  ") + modGlobal::BusinessName);
    setWindowIcon(QIcon(modGlobal::IconFile()));
    m_mdi->SetPicture(QPixmap(modGlobal::InstallPath(QStringLiteral("images/background.png"))));
    // A store that cannot be made now is made again by the windows that need one.
    modGlobal::CreateStore();

    Reports::Environment environment;
    environment.title = [] { return modGlobal::BusinessName; };
    environment.iconFile = modGlobal::IconFile();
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
    return m_actions.value(name);
}

QMenu *frmMain::AddMenu(const QString &name, const QString &title, const QList<QPair<QString, QString>> &items)
{
    QMenu *menu = menuBar()->addMenu(title);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    bool first = true;
    for (const auto &[itemName, caption] : items) {
        if (!first)
            menu->addSeparator();
        first = false;
        QAction *action = menu->addAction(caption);
        action->setObjectName(itemName);
        m_actions.insert(itemName, action);
    }
    return menu;
}

void frmMain::Connect(const QString &name, const std::function<void()> &command)
{
    connect(m_actions.value(name), &QAction::triggered, this, [command] { command(); });
}

void frmMain::BuildMenu()
{
    AddMenu(QStringLiteral("mnuAdd"), QStringLiteral("&File"),
            {{QStringLiteral("mnuAddLawn"), QStringLiteral("Add New Customer Account")},
             {QStringLiteral("mnuAddNewInvoice"), QStringLiteral("Add and Print New Invoice")},
             {QStringLiteral("mnuAddPaymentReceived"), QStringLiteral("Add Payment / Process Credit Card")},
             {QStringLiteral("mnuFileAddEmployee"), QStringLiteral("Add New Employee")},
             {QStringLiteral("mnuAddEquipmentMaintenance"), QStringLiteral("Add New Equipment")},
             {QStringLiteral("mnuAddExit"), QStringLiteral("e&Xit")}});
    AddMenu(QStringLiteral("mnuEdit"), QStringLiteral("&Utilities"),
            {{QStringLiteral("mnuEditAccount"), QStringLiteral("Update Customer Accounts")},
             {QStringLiteral("mnuEditEquipment"), QStringLiteral("Update Equipment Records")},
             {QStringLiteral("mnuUtilsUpdateEmployees"), QStringLiteral("Update Employee Records")},
             {QStringLiteral("mnuEditOwner"), QStringLiteral("Update Business Information")},
             {QStringLiteral("mnuUtilsDeleteAccount"), QStringLiteral("Delete Customer Accounts")},
             {QStringLiteral("mnuUtilsDeleteInvoice"), QStringLiteral("Delete Invoices")},
             {QStringLiteral("mnuUtilsDeleteMaintenance"), QStringLiteral("Delete Equipment and Maintenance Records")}});
    AddMenu(QStringLiteral("mnuReportS"), QStringLiteral("&Reports"),
            {{QStringLiteral("mnuReportsAccountReport"), QStringLiteral("Customer Account Report")},
             {QStringLiteral("mnuReportSchedule"), QStringLiteral("Service Schedules")},
             {QStringLiteral("mnuReportMaintenance"), QStringLiteral("Equipment Inventory Report")},
             {QStringLiteral("mnuReportMaintenanceSchedules"), QStringLiteral("Equipment Maintenance Schedules")}});
    m_windowMenu = AddMenu(QStringLiteral("mnuWindow"), QStringLiteral("&Window"),
                           {{QStringLiteral("mnuWindowCascade"), QStringLiteral("Cascade")},
                            {QStringLiteral("mnuWindowV"), QStringLiteral("Tile Vertically")},
                            {QStringLiteral("mnuWindowH"), QStringLiteral("Tile Horizontally")},
                            {QStringLiteral("mnuWindowArrangeIcons"), QStringLiteral("Arrange Icons")}});
    AddMenu(QStringLiteral("mnuHelp"), QStringLiteral("Help"),
            {{QStringLiteral("mnuHelpShowHelp"), QStringLiteral("Turfwise Help")},
             {QStringLiteral("mnuHelpAbout"), QStringLiteral("About Turfwise")}});

    // The shortcuts act from the main window and from every task window inside it.
    m_actions.value(QStringLiteral("mnuAddExit"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    m_actions.value(QStringLiteral("mnuHelpShowHelp"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    m_actions.value(QStringLiteral("mnuHelpAbout"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    m_actions.value(QStringLiteral("mnuAddExit"))->installEventFilter(this);

    using RecordChecks::EmployeeWarning;
    const QString noAccounts = QStringLiteral("No Account records were found! ");

    // File
    Connect(QStringLiteral("mnuAddLawn"), [this] {
        if (RecordChecks::Run(this, &RecordStore::CheckEmployeesExist, EmployeeWarning(true), false))
            OpenTask(QStringLiteral("mnuAddLawn"), TaskWindows::CreateAddCustomer);
    });
    Connect(QStringLiteral("mnuAddNewInvoice"), [this, noAccounts] {
        if (RecordChecks::Run(this, &RecordStore::CheckCustomersExist, noAccounts))
            OpenTask(QStringLiteral("mnuAddNewInvoice"), TaskWindows::CreateAddInvoice);
    });
    Connect(QStringLiteral("mnuAddPaymentReceived"), [this, noAccounts] {
        if (RecordChecks::Run(this, &RecordStore::CheckCustomersExist, noAccounts))
            OpenTask(QStringLiteral("mnuAddPaymentReceived"), TaskWindows::CreateAddPayment);
    });
    Connect(QStringLiteral("mnuFileAddEmployee"), [this] {
        unsetCursor();
        OpenTask(QStringLiteral("mnuFileAddEmployee"), TaskWindows::CreateAddEmployee);
    });
    Connect(QStringLiteral("mnuAddEquipmentMaintenance"), [this] {
        unsetCursor();
        OpenTask(QStringLiteral("mnuAddEquipmentMaintenance"), TaskWindows::CreateAddEquipment);
    });
    Connect(QStringLiteral("mnuAddExit"), [this] { close(); });

    // Utilities
    Connect(QStringLiteral("mnuEditAccount"), [this] {
        if (RecordChecks::Run(this, &RecordStore::CheckEmployeesExist, EmployeeWarning(false))
            && RecordChecks::Run(this, &RecordStore::CheckCustomersExist,
                                 QStringLiteral("No Account record was found to edit! ")))
            OpenTask(QStringLiteral("mnuEditAccount"), TaskWindows::CreateUpdateCustomer);
    });
    Connect(QStringLiteral("mnuEditEquipment"), [this] {
        if (RecordChecks::Run(this, &RecordStore::CheckEquipmentExists,
                              QStringLiteral("No Equipment records were found to edit! ")))
            OpenTask(QStringLiteral("mnuEditEquipment"), TaskWindows::CreateUpdateEquipment);
    });
    Connect(QStringLiteral("mnuUtilsUpdateEmployees"), [this] {
        if (RecordChecks::Run(this, &RecordStore::CheckEmployeesExist,
                              QStringLiteral("No Employee records were found to update! ")))
            OpenTask(QStringLiteral("mnuUtilsUpdateEmployees"), TaskWindows::CreateUpdateEmployee);
    });
    Connect(QStringLiteral("mnuEditOwner"), [this] {
        // The profile window opens whatever the check finds.
        setCursor(Qt::WaitCursor);
        if (RecordStore *store = modGlobal::Store())
            modGlobal::SharedRecordSet = store->CheckBusinessProfile();
        modGlobal::ReleaseRecordSet();
        unsetCursor();
        OpenTask(QStringLiteral("mnuEditOwner"), TaskWindows::CreateUpdateConfig);
    });
    Connect(QStringLiteral("mnuUtilsDeleteAccount"), [this] {
        if (RecordChecks::Run(this, &RecordStore::CheckCustomersExist,
                              QStringLiteral("No Account records were found to delete! ")))
            OpenTask(QStringLiteral("mnuUtilsDeleteAccount"), TaskWindows::CreateDeleteLawn);
    });
    Connect(QStringLiteral("mnuUtilsDeleteInvoice"), [this] {
        if (RecordChecks::Run(this, &RecordStore::CheckInvoicesExist,
                              QStringLiteral("No Invoices were found to delete! ")))
            OpenTask(QStringLiteral("mnuUtilsDeleteInvoice"), TaskWindows::CreateDeleteInvoice);
    });
    Connect(QStringLiteral("mnuUtilsDeleteMaintenance"), [this] {
        if (RecordChecks::Run(this, &RecordStore::CheckEquipmentExists,
                              QStringLiteral("No Maintenance records were found to delete! ")))
            OpenTask(QStringLiteral("mnuUtilsDeleteMaintenance"), TaskWindows::CreateDeleteEquipment);
    });

    // Reports
    const QString noEquipment = QStringLiteral("No Equipment records were found! ");
    Connect(QStringLiteral("mnuReportsAccountReport"), [this, noAccounts] {
        OpenReportCommand(ReportId::Accounts, &RecordStore::CheckCustomersExist, noAccounts);
    });
    Connect(QStringLiteral("mnuReportSchedule"), [this, noAccounts] {
        OpenReportCommand(ReportId::Schedule, &RecordStore::CheckCustomersExist, noAccounts);
    });
    Connect(QStringLiteral("mnuReportMaintenance"), [this, noEquipment] {
        OpenReportCommand(ReportId::EquipInventory, &RecordStore::CheckEquipmentExists, noEquipment);
    });
    Connect(QStringLiteral("mnuReportMaintenanceSchedules"), [this, noEquipment] {
        OpenReportCommand(ReportId::ScheduleMaint, &RecordStore::CheckEquipmentExists, noEquipment);
    });

    // Window
    Connect(QStringLiteral("mnuWindowCascade"), [this] { m_mdi->Cascade(); });
    Connect(QStringLiteral("mnuWindowV"), [this] { m_mdi->TileVertically(); });
    Connect(QStringLiteral("mnuWindowH"), [this] { m_mdi->TileHorizontally(); });
    Connect(QStringLiteral("mnuWindowArrangeIcons"), [this] { m_mdi->ArrangeIcons(); });
    connect(m_windowMenu, &QMenu::aboutToShow, this, &frmMain::RefreshWindowList);

    // Help
    Connect(QStringLiteral("mnuHelpShowHelp"), [this] { ShowHelp(); });
    Connect(QStringLiteral("mnuHelpAbout"), [this] { ShowAbout(); });
}

void frmMain::OpenTask(const QString &command, const std::function<QWidget *()> &factory)
{
    QPointer<QWidget> &open = m_open[command];
    if (!open) {
        QWidget *window = factory();
        if (!window)
            return;
        open = window;
    }
    m_mdi->ShowChild(open);
    m_mdi->Cascade();
}

void frmMain::OpenReportCommand(ReportId id, RecordChecks::Check check, const QString &warning)
{
    if (!RecordChecks::Run(this, check, warning))
        return;
    QString error;
    setCursor(Qt::WaitCursor);
    const bool opened = Reports::OpenReport(id, QString(), &error);
    unsetCursor();
    if (!opened)
        ShowMessage(this, error, MsgIcon::Critical);
}

void frmMain::ShowHelp()
{
    unsetCursor();
    HelpFile::Open();
    m_mdi->Cascade();
}

void frmMain::ShowAbout()
{
    frmAboutTurfwise about(this);
    about.Load();
    about.exec();
}

void frmMain::RefreshWindowList()
{
    for (QAction *action : std::as_const(m_windowListActions)) {
        m_windowMenu->removeAction(action);
        action->deleteLater();
    }
    m_windowListActions.clear();
    const QList<QMdiSubWindow *> windows = m_mdi->subWindowList(QMdiArea::CreationOrder);
    if (windows.isEmpty())
        return;
    QAction *separator = m_windowMenu->addSeparator();
    m_windowListActions << separator;
    int number = 1;
    for (QMdiSubWindow *sub : windows) {
        const QString title = sub->widget() ? sub->widget()->windowTitle() : sub->windowTitle();
        QAction *action = m_windowMenu->addAction(
            (number < 10 ? QStringLiteral("&") + QString::number(number) + QLatin1Char(' ') : QString()) + title);
        action->setObjectName(QStringLiteral("mnuWindowList") + QString::number(number));
        action->setCheckable(true);
        action->setChecked(sub == m_mdi->activeSubWindow());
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
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Shortcut && watched == m_actions.value(QStringLiteral("mnuAddExit"))) {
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
    if (!m_mdi->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    Reports::ReleaseAll();
    event->accept();
    emit Closed();
}
