#include "reports/ReportLayouts.h"

#include <iterator>

namespace Reports {

namespace {

// Every report in one row: adding a report is one row here and its layout function.
// Query texts keep the columns, names and order the reports have always printed from.
// The texts are in SQL that both engines (the file and the server) read alike: text is
// joined with || and a missing part counts as empty (COALESCE); an order without regard to
// case is by lower(). Invoice columns that also
// exist in tblConfig are aliased here and renamed to their qualified names when read
// (the driver would drop a table prefix from a column name).
constexpr ReportSetup kReports[] = {
    {ReportId::Invoice, "rptInvoice", "invoice", "  -  Invoice", 11175, QPageLayout::Portrait, "cmdInvoice",
     "InvID", nullptr,
     "SELECT tblInvoice.Company AS Company, tblInvoice.Address AS InvoiceAddress_, "
     "tblInvoice.City AS InvoiceCity_, tblInvoice.State AS InvoiceState_, "
     "tblInvoice.Zip AS InvoiceZip_, tblInvoice.InvoiceID AS InvoiceID, "
     "tblInvoice.LawnID AS LawnID, tblInvoice.CurrentCharge AS CurrentCharge, "
     "tblInvoice.Notes AS Notes, tblInvoice.InvoiceAmount AS InvoiceAmount, "
     "tblInvoice.PastDueAmount AS PastDueAmount, tblInvoice.InvoiceDate AS InvoiceDate, "
     "tblConfig.Terms AS Terms, tblConfig.Business AS Business, "
     "tblConfig.Address AS ConfigAddress_, tblConfig.City AS ConfigCity_, "
     "tblConfig.State AS ConfigState_, tblConfig.Zip AS ConfigZip_, tblConfig.Phone AS Phone, "
     "(COALESCE(tblConfig.City, '') || ', ' || COALESCE(tblConfig.State, '') || ' ' || "
     "COALESCE(tblConfig.Zip, '')) AS CompanyAddress "
     "FROM tblInvoice, tblConfig WHERE tblInvoice.InvoiceID = ?",
     InvoiceLayout, nullptr},
    {ReportId::Accounts, "rptAccounts", "accounts", "  -  Account List", 14595, QPageLayout::Landscape,
     "cmdAccounts", nullptr, nullptr,
     "SELECT LawnID, Company, LName, FName, Address, City, AcctBalance, "
     "(COALESCE(FName, '') || ' ' || COALESCE(LName, '')) AS Contact, Fee, Schedule FROM tblMain",
     AccountsLayout, nullptr},
    {ReportId::Schedule, "rptSchedule", "schedules", "  -  Service Schedules Report", 14595,
     QPageLayout::Landscape, "cmdSchedule_Grouping", nullptr, "Schedule",
     "SELECT LawnID, Company, FName, LName, Address, City, Fee, Schedule, "
     "(COALESCE(FName, '') || ' ' || COALESCE(LName, '')) AS Contact FROM tblMain "
     "ORDER BY lower(Company)",
     ScheduleLayout, nullptr},
    {ReportId::EquipInventory, "rptEquipInventory", "inventory", "  -  Equipment Inventory List", 14595,
     QPageLayout::Landscape, "cmdEquipInventory", nullptr, nullptr, "SELECT * FROM tblEquip ORDER BY EquipID",
     EquipInventoryLayout, nullptr},
    {ReportId::ScheduleMaint, "rptScheduleMaint", "maintenance", "  -  Equipment Maintenance Schedules Report",
     14595, QPageLayout::Landscape, "cmdMaintSchedule_Grouping", nullptr, "Schedule",
     "SELECT tblEquip.*, (SELECT max(DoneDate) FROM twMaintenance WHERE twMaintenance.EquipID = tblEquip.EquipID) "
     "AS DateLastMaint FROM tblEquip ORDER BY Schedule",
     ScheduleMaintLayout, nullptr},
    {ReportId::Profile, "rptProfile", "customer", "  -  Customer Profile", 11000, QPageLayout::Portrait,
     "cmdProfile", "CID", nullptr,
     "SELECT tblMain.*, twEmail.Email FROM tblMain LEFT JOIN twEmail ON twEmail.LawnID = tblMain.LawnID "
     "WHERE tblMain.LawnID = ?", ProfileLayout, nullptr},
    {ReportId::Employee, "rptEmployee", "employee", "  -  Employee Profile Datasheet", 11175,
     QPageLayout::Portrait, "cmdEmpProfile", "EID", nullptr, "SELECT * FROM tblEmployees WHERE EmpID = ?",
     EmployeeLayout, nullptr},
    {ReportId::Equipment, "rptEquipment", "equipment", "  -  Equipment Datasheet", 11000, QPageLayout::Portrait,
     "cmdEquipment", "EID", nullptr, "SELECT * FROM tblEquip WHERE EquipID = ?", EquipmentLayout, nullptr},
    {ReportId::Aging, "rptAging", "aging", "  -  Accounts Receivable Aging", 14595, QPageLayout::Landscape,
     "cmdAging", nullptr, nullptr, nullptr, AgingLayout, AgingRows},
    {ReportId::Statement, "rptStatement", "statement", "  -  Statement of Account", 11175, QPageLayout::Portrait,
     "cmdStatement", "CID", "LawnID", nullptr, StatementLayout, StatementRows},
    // The statements of a billing run: the invoice statement of each identifier in the
    // parameter (separated by commas), in that order, one per page.
    {ReportId::Statements, "rptStatements", "statements", "  -  Statements", 11175, QPageLayout::Portrait,
     "cmdStatements", "InvIDs", nullptr, nullptr, StatementsLayout, InvoiceStatementRows},
    {ReportId::Day, "rptDay", "day", "  -  Work for a Day", 14595, QPageLayout::Landscape, "cmdDay", "Date",
     "Assigned To", nullptr, DayLayout, DayRows},
    {ReportId::PaymentsReceived, "rptPaymentsReceived", "received", "  -  Payments Received", 11175,
     QPageLayout::Portrait, "cmdPaymentsReceived", "Dates", "Date Received", nullptr, PaymentsReceivedLayout,
     PaymentsReceivedRows},
    {ReportId::DepositSlip, "rptDepositSlip", "deposit", "  -  Deposit Slip", 11175, QPageLayout::Portrait,
     "cmdDepositSlip", "DepID", nullptr, nullptr, DepositSlipLayout, DepositSlipRows},
    // The statements to send at month end: every account owing on a day (more than an
    // amount, or past due more than some days), one statement a page.
    {ReportId::BalanceStatements, "rptBalanceStatements", "balances", "  -  Statements for Accounts with a Balance",
     11175, QPageLayout::Portrait, "cmdBalanceStatements", "AsOf", "LawnID", nullptr, BalanceStatementsLayout,
     BalanceStatementRows},
    {ReportId::Payroll, "rptPayroll", "payroll", "  -  Payroll Summary", 11175, QPageLayout::Portrait, "cmdPayroll",
     "Dates", nullptr, nullptr, PayrollLayout, PayrollRows},
};

static_assert(std::size(kReports) == ReportCount, "every report has exactly one row in the report table");

constexpr bool RowsInIdentifierOrder()
{
    for (int i = 0; i < ReportCount; ++i) {
        if (int(kReports[i].id) != i)
            return false;
    }
    return true;
}
static_assert(RowsInIdentifierOrder(), "the report table lists the reports in the order of ReportId");

} // namespace

const ReportSetup &SetupOf(ReportId id)
{
    return kReports[size_t(id)];
}

std::span<const ReportSetup> AllReports()
{
    return kReports;
}

const ReportSetup *FindReport(const QString &name)
{
    for (const ReportSetup &setup : kReports) {
        if (name == QLatin1String(setup.command) || name == QLatin1String(setup.name)
            || name == QLatin1String(setup.shortName))
            return &setup;
    }
    return nullptr;
}

} // namespace Reports
