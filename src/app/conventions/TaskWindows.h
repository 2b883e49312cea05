#pragma once

class QWidget;

// The task windows the main window's menu opens. Each is defined by its window family
// (src/forms/...), so that the main window depends on the windows and never the other
// way round. A factory gives nullptr when the window could not be made or closed itself
// while loading (for example, no records to list).
namespace TaskWindows {
QWidget *CreateUpdateConfig();     // frmUpdateConfig
QWidget *CreateAddCustomer();      // frmAddCustomer
QWidget *CreateUpdateCustomer();   // frmUpdateCustomer
QWidget *CreateDeleteLawn();       // frmDeleteLawn
QWidget *CreateWorkForDay();       // frmWorkForDay
QWidget *CreateAddInvoice();       // frmAddInvoice
QWidget *CreateBillingRun();       // frmBillingRun
QWidget *CreateAddPayment();       // frmAddPayment
QWidget *CreateDeleteInvoice();    // frmDeleteInvoice
QWidget *CreateAccountHistory();   // frmAccountHistory
QWidget *CreateDeposit();          // frmDeposit
QWidget *CreatePaymentsReceived(); // frmPaymentsReceived
QWidget *CreateBalanceStatements(); // frmBalanceStatements
QWidget *CreateAddEmployee();      // frmAddEmployee
QWidget *CreateUpdateEmployee();   // frmUpdateEmployee
QWidget *CreateEmployeeHours();    // frmEmployeeHours
QWidget *CreatePayrollSummary();   // frmPayrollSummary
QWidget *CreateAddEquipment();     // frmAddEquipment
QWidget *CreateUpdateEquipment();  // frmUpdateEquipment
QWidget *CreateDeleteEquipment();  // frmDeleteEquipment
QWidget *CreateImportCustomers();  // frmImport, customer accounts
QWidget *CreateImportEmployees();  // frmImport, employees
QWidget *CreateEmailSettings();    // frmEmailSettings
} // namespace TaskWindows
