#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <map>

enum class ReportId;

// Every command of the main window's menu.
enum class MenuCommand {
    AddCustomer, AddInvoice, BillingRun, AddPayment, AddEmployee, AddEquipment, Exit,
    UpdateCustomers, UpdateEquipment, UpdateEmployees, UpdateBusiness, DeleteAccounts, DeleteInvoices,
    DeleteEquipment, AccountHistory, Deposit, ImportCustomers, ImportEmployees, RestoreBackup,
    EmailSettings,
    AccountReport, ScheduleReport, InventoryReport, MaintenanceReport, AgingReport, WorkForDay, PaymentsReceived,
    BalanceStatements,
    EmployeeHours, PayrollSummary,
    Cascade, TileVertically, TileHorizontally, ArrangeIcons,
    Help, About
};

#include "app/RecordChecks.h"

class MdiFrame;
class QAction;
class QMenu;

// The program's frame: the menu that reaches every task, and the client area in which
// the task windows open.
class frmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmMain(QWidget *parent = nullptr);
    ~frmMain() override;

    // The load handler: caption, icon, picture, a fresh store. Runs once, before showing.
    void Load();

    MdiFrame *mdiArea() const { return m_mdi; }
    QAction *Action(MenuCommand command) const;
    // The same by the action's object name ("mnuAddLawn"); nullptr for an unknown name.
    QAction *Action(const QString &name) const;

    // What the frame's own menu commands do.
    void Exit();
    void Cascade();
    void TileVertically();
    void TileHorizontally();
    void ArrangeIcons();
    void ShowAbout();
    void ShowHelp();

    // Rebuilds the list of open child windows at the end of the Window menu (also done
    // each time the menu opens).
    void RefreshWindowList();

signals:
    // The main window has closed with all its child windows: the program ends.
    void Closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The menu is built from one table of commands (frmMain.cpp).
    void BuildMenu();
    // Runs one table entry: its record checks, then what it opens.
    template <typename Entry>
    void Run(const Entry &entry);

    // Shows the command's task window (or brings the open one to the front) and cascades.
    void OpenTask(MenuCommand command, QWidget *(*factory)());
    void OpenReport(ReportId id);

    MdiFrame *m_mdi = nullptr;
    QMenu *m_windowMenu = nullptr;
    QList<QAction *> m_windowListActions;
    std::map<MenuCommand, QAction *> m_actions;
    std::map<MenuCommand, QPointer<QWidget>> m_open;
};
