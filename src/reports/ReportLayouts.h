#pragma once

#include "ledger/AccountHistory.h"
#include "reports/ReportLayout.h"
#include "reports/Reports.h"

#include <QPageLayout>
#include <QString>

#include <span>

class QSqlDatabase;

namespace Reports {

class ReportRecordSet;

// Fills a report's record set (its columns and rows) from the report's read-only
// connection, for a report whose rows are worked out rather than read by one query.
// False with *error when a query fails.
using ComputeRows = bool (*)(QSqlDatabase &db, const QString &parameter, ReportRecordSet &set, QString *error);

// One report: what it sets when it starts, the command it is built from and its layout.
// The rows are in ReportTable.cpp, the one place that describes a report.
struct ReportSetup {
    ReportId id;
    const char *name;            // rptInvoice: also its window's object name
    const char *shortName;       // invoice: its name on the command line
    const char *captionSuffix;   // follows the application title in the caption
    int reportWidth;             // twips
    QPageLayout::Orientation orientation;
    const char *command;         // cmdInvoice
    const char *parameter;       // the key the command takes (InvID); nullptr for none
    const char *groupColumn;     // grouped reports: the column of the groups; else nullptr
    const char *query;           // the command's query, in SQLite's dialect; nullptr with rows
    ReportLayout (*layout)();
    ComputeRows rows;            // the rows worked out; nullptr for a report of one query
};

const ReportSetup &SetupOf(ReportId id);
std::span<const ReportSetup> AllReports();
// A report by its command (cmdAccounts), report name (rptAccounts) or short name
// (accounts); nullptr when there is none.
const ReportSetup *FindReport(const QString &name);
// The report window's caption: "Turfwise  -  Invoice".
QString CaptionOf(ReportId id);
// The layout of a report, in twips.
ReportLayout LayoutOf(ReportId id);

// One function per family of layouts.
ReportLayout InvoiceLayout();
ReportLayout AccountsLayout();
ReportLayout ScheduleLayout();
ReportLayout EquipInventoryLayout();
ReportLayout ScheduleMaintLayout();
ReportLayout ProfileLayout();
ReportLayout EmployeeLayout();
ReportLayout EquipmentLayout();
ReportLayout AgingLayout();
ReportLayout StatementLayout();

// The rows of the reports that work them out.
bool AgingRows(QSqlDatabase &db, const QString &parameter, ReportRecordSet &set, QString *error);
bool StatementRows(QSqlDatabase &db, const QString &lawnId, ReportRecordSet &set, QString *error);

// The statements of the accounts with a balance: the parameter is written by
// Ledger::BalanceParameter (the day, the least amount, the days past due).
ReportLayout BalanceStatementsLayout();
bool BalanceStatementRows(QSqlDatabase &db, const QString &parameter, ReportRecordSet &set, QString *error);

// One account as its statement shows it: its name and address, and its history by the
// ledger's rule. Read by the statement and by turfwise-cli history, inside the caller's
// snapshot (its queries run one after another).
struct AccountOnRecord {
    QString lawnId;
    QString customer;    // the company, else the contact's name
    QString address;
    QString cityLine;    // "City, State Zip"
    AccountHistory::Statement statement;
    std::vector<AccountHistory::Invoice> invoices;   // as read, for the aging of what is owed
    double balance = 0;                               // AcctBalance as read
};
// False with *error when a query fails, or when there is no such account (*found false).
bool ReadAccountHistory(QSqlDatabase &db, const QString &lawnId, AccountOnRecord *account, QString *error,
                        bool *found = nullptr);

// The invoice statement under its own name, for the statements of a billing run.
ReportLayout StatementsLayout();

// The rows of the statements: the invoice command's row for each identifier the parameter
// lists (separated by commas or blanks), in that order; an identifier with no invoice
// gives no row.
bool InvoiceStatementRows(QSqlDatabase &db, const QString &parameter, ReportRecordSet &set, QString *error);
ReportLayout DayLayout();

// The rows of the day's work: the accounts due on the date (the parameter, yyyy-MM-dd),
// in visit order; the equipment due for maintenance as closing rows.
bool DayRows(QSqlDatabase &db, const QString &parameter, ReportRecordSet &set, QString *error);

// The payments received in a range of days, grouped by the day; and one deposit's slip.
ReportLayout PaymentsReceivedLayout();
ReportLayout DepositSlipLayout();
bool PaymentsReceivedRows(QSqlDatabase &db, const QString &parameter, ReportRecordSet &set, QString *error);
bool DepositSlipRows(QSqlDatabase &db, const QString &parameter, ReportRecordSet &set, QString *error);
ReportLayout PayrollLayout();
bool PayrollRows(QSqlDatabase &db, const QString &parameter, ReportRecordSet &set, QString *error);

} // namespace Reports
