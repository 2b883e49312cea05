#pragma once

#include "exchange/Csv.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

class QPrinter;
class QWidget;

// The eight reports and the one routine that opens them. A report is built from the
// report data source's own read-only connection to the store start-up names
// (SetReportStore), never through RecordStore.
enum class ReportId {
    Invoice,          // rptInvoice, cmdInvoice (InvID)
    Accounts,         // rptAccounts, cmdAccounts
    Schedule,         // rptSchedule, cmdSchedule_Grouping
    EquipInventory,   // rptEquipInventory, cmdEquipInventory
    ScheduleMaint,    // rptScheduleMaint, cmdMaintSchedule_Grouping
    Profile,          // rptProfile, cmdProfile (CID)
    Employee,         // rptEmployee, cmdEmpProfile (EID)
    Equipment,        // rptEquipment, cmdEquipment (EID)
    Aging,            // rptAging, cmdAging: computed rows
    Statement,        // rptStatement, cmdStatement (CID): one account's history
    Statements,       // rptStatements, cmdStatements (InvIDs): several invoices, one per page
    Day,              // rptDay, cmdDay (Date, yyyy-MM-dd): the work for a day
    PaymentsReceived, // rptPaymentsReceived, cmdPaymentsReceived (Dates, yyyy-MM-dd..yyyy-MM-dd)
    DepositSlip,      // rptDepositSlip, cmdDepositSlip (DepID): one deposit's payments
    BalanceStatements, // rptBalanceStatements, cmdBalanceStatements (AsOf): every account owing, one a page
    Payroll           // rptPayroll, cmdPayroll (Dates, yyyy-MM-dd..yyyy-MM-dd): each employee's pay
};
// The number of reports; the report table is checked against it when compiled.
inline constexpr int ReportCount = 16;

namespace Reports {

// What the reports take from the running program: the report title (the business
// name), the window icon, and the frame's cascade after a report opens. The other
// members are seams with sensible defaults when left empty.
struct Environment {
    std::function<QString()> title;
    QString iconFile;
    std::function<void()> cascade;

    // Shows a critical message (text, title): the printer that cannot start ("Make
    // sure your printer is ON and has paper! ", "Printer Error") and a PDF that could
    // not be written. The program routes it to ShowMessage; empty: a QMessageBox.
    std::function<void(const QString &text, const QString &title)> printerError;

    // "Today" for the date placeholders; empty: the system date.
    std::function<QDate()> today;

    // Lets the user set up the printer before printing; false when cancelled.
    // Empty: the system's print dialog.
    std::function<bool(QPrinter &printer, QWidget *parent)> choosePrinter;

    // Asks for the PDF file to save to; an empty text when cancelled. Empty: a file
    // dialog. The suggestion is the proposed file's full path: the report's name with its
    // record, in the folder last saved to.
    std::function<QString(QWidget *parent, const QString &suggestion)> choosePdfFile;

    // Asks for the CSV file a report's rows are exported to, as choosePdfFile does.
    std::function<QString(QWidget *parent, const QString &suggestion)> chooseCsvFile;
};
void SetEnvironment(Environment environment);

// Closes the command's record set and the report's window if open, runs the command
// (with its parameter), shows a fresh preview window and cascades. False with *error
// when the command could not run.
bool OpenReport(ReportId id, const QString &parameter = QString(), QString *error = nullptr);

// The open preview window of a report, or nullptr.
QWidget *ReportWindowOf(ReportId id);
// The file name proposed for a report's PDF: its name with its record ("Invoice I-12
// Thibodeaux.pdf") or, for a list, with the day ("Account List 2026-12-15.pdf"); characters
// no file name may hold are left out.
QString PdfFileName(ReportId id, const QString &record, const QString &name, const QDate &today);

// The same name for the report's rows as a CSV file ("Account List 2026-12-15.csv").
QString CsvFileName(ReportId id, const QString &record, const QString &name, const QDate &today);

class ReportRecordSet;

// The rows of a report's data as a sheet, not its pages: one column per field its detail
// shows, under the caption printed beside or above it (a grouped report's group value
// first), amounts and dates typed by the column they come from; totals are not rows.
// A grouped report's rows come in the order of its groups. rows may be null (no rows).
Exchange::CsvSheet ReportSheet(ReportId id, const ReportRecordSet *rows);

// Runs the report's command on a connection of its own and writes its rows to a CSV file
// (temporary file and rename). False with *error when the command could not run or the
// file could not be written; *count, when given, receives the number of rows.
bool ExportCsv(ReportId id, const QString &parameter, const QString &file, QString *error = nullptr,
               int *count = nullptr);

// The folder PDFs were last saved to (the home folder at first), kept between runs.
QString LastPdfFolder();
void RememberPdfFolder(const QString &folder);

// Every open preview window, in the order of the report table (for the Window menu).
QList<QWidget *> OpenReportWindows();

// Closes every report window and the data source's connection (at shutdown).
void ReleaseAll();

} // namespace Reports
