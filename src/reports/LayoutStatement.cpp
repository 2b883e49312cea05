/*
 * Reads the ledger tables and turns them into rows for printed account statements, one account or
 * a batch of those that owe, and describes the page those rows print on. Both rows functions read
 * the business profile, put its heading into the set's summary, then append each account's rows,
 * which come from one shared reading of its invoices, payments and opening day. Cells are appended
 * by position, so the column list and the code that builds a row must keep the same order. The
 * layouts bind their controls to those columns and summary entries by name, so a renamed field has
 * to change in both places.
 */
#include "reports/ComputedRows.h"
#include "reports/DataReport.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportFrames.h"
#include "reports/ReportLayouts.h"

#include "ledger/AccountHistory.h"
#include "ledger/Aging.h"
#include "ledger/BalanceStatements.h"

#include "format/Format.h"

#include "InstallSettings.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

namespace Reports {

namespace {

using namespace ComputedRows;

// One column of the grid. The group header prints the heading, and the detail binds a text box to
// the field; both build their control names from the field as well.
struct Column {
    const char *heading;
    const char *field;
    const char *format;
    Qt::Alignment alignment;
};

// The history's grid: date, reference, the day an open invoice is due, description, and
// the three amounts.
const QVector<int> kEdges = {144, 1296, 2304, 3456, 7344, 8640, 9792, 11031};
// Entry i fills the space between kEdges[i] and kEdges[i + 1], so the seven entries need exactly
// eight edges. A column added here needs an edge there, a name in kStatementColumns and a cell in
// AppendStatement.
const Column kColumns[] = {
    {"Date", "Date", "MM/dd/yyyy", Qt::AlignHCenter},
    {"Reference", "Reference", "", Qt::AlignHCenter},
    {"Due", "DueDate", "MM/dd/yyyy", Qt::AlignHCenter},
    {"Description", "Description", "", Qt::AlignLeft},
    {"Charge", "Charge", "#,##0.00;(#,##0.00)", Qt::AlignRight},
    {"Payment", "Payment", "#,##0.00;(#,##0.00)", Qt::AlignRight},
    {"Balance", "Balance", "#,##0.00;(#,##0.00)", Qt::AlignRight},
};
// The same pattern as the grid's amounts, for the current amounts and the aging outside the grid.
const char *const kAmount = "#,##0.00;(#,##0.00)";

// The aging line's columns, in the order of Ledger::AgingBucket.
struct AgingColumn {
    // Printed over the cell, while the field names the column its amount comes from.
    const char *heading;
    const char *field;
};
// AppendStatement adds the buckets by position and the footer walks this table by index, so the
// order here, in the bucket enumeration and in kStatementColumns must agree.
const AgingColumn kAgingColumns[] = {
    {"Current", "AgeCurrent"}, {"1-30", "Age1To30"}, {"31-60", "Age31To60"},
    {"61-90", "Age61To90"},    {"Over 90", "AgeOver90"},
};

// The columns the rows function hands out, in this order.
const QStringList kStatementColumns = {
    QStringLiteral("LawnID"),      QStringLiteral("Customer"),   QStringLiteral("Address"),
    QStringLiteral("CityLine"),    QStringLiteral("Date"),       QStringLiteral("Reference"),
    QStringLiteral("DueDate"),     QStringLiteral("Description"), QStringLiteral("Charge"),
    QStringLiteral("Payment"),     QStringLiteral("Balance"),    QStringLiteral("PastDueNow"),
    QStringLiteral("BalanceNow"),  QStringLiteral("Note"),       QStringLiteral("AgeCurrent"),
    QStringLiteral("Age1To30"),    QStringLiteral("Age31To60"),  QStringLiteral("Age61To90"),
    QStringLiteral("AgeOver90"),   QStringLiteral("PayTo")};

// Gives false whatever happens, so a caller can report and leave in one return statement. A null
// error pointer is allowed and drops the message.
bool Fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

// Runs a statement that has exactly one placeholder, filled with the account's identifier as a
// bound value. On success the query stands before its first row, so the caller still has to call
// next().
bool Run(QSqlQuery &query, const QString &sql, const QString &lawnId, QString *error)
{
    // Has to be set before the query runs; the rows are then read once, front to back, without
    // being kept for going back.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return Fail(error, query.lastError().text());
    query.addBindValue(lawnId);
    if (!query.exec())
        return Fail(error, query.lastError().text());
    return true;
}

// Trims the parts and leaves out blank ones, so no stray separator shows: "Ames", " " and "IA
// 50010" with ", " give "Ames, IA 50010".
QString Joined(const QStringList &parts, const QString &separator)
{
    QStringList kept;
    for (const QString &part : parts) {
        if (!part.trimmed().isEmpty())
            kept << part.trimmed();
    }
    return kept.join(separator);
}

// The business as its statements head it: from the profile, with the Late Terms that
// set each invoice's due date.
struct Business {
    QString name;
    QString address;      // street, city, state and postal code on one line
    QString phone;
    int terms = 0;
};

// Fills the business from one profile row. An empty table is not an error: the texts stay empty,
// the terms stay 0 and the result is true.
bool ReadBusiness(QSqlDatabase &db, Business *business, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // The comparison counts as 1 for the matching row and 0 for others, so descending order puts
    // that row first; without it the lowest ConfigID is taken.
    if (!q.exec(QStringLiteral("SELECT Business, Address, City, State, Zip, Phone, Terms FROM tblConfig "
                               "ORDER BY ConfigID = 'TWF-1' DESC, ConfigID LIMIT 1")))
        return QueryFailed(q, error);
    if (q.next()) {
        business->name = q.value(0).toString().trimmed();
        // State and postal code are joined by a space first, then the whole by commas, as in "12
        // Elm St, Ames, IA 50010".
        business->address =
            Joined({q.value(1).toString(), q.value(2).toString(),
                    Joined({q.value(3).toString(), q.value(4).toString()}, QStringLiteral(" "))},
                   QStringLiteral(", "));
        business->phone = q.value(5).toString().trimmed();
        business->terms = q.value(6).toInt();
    }
    // next() gives false both for no row and for a failed read; only the query's last error tells
    // them apart.
    return !q.lastError().isValid() || QueryFailed(q, error);
}

// Sets the columns and the values that are the same for the whole report. They go into the
// summary, not the rows, and the page header's text boxes find them there by these names.
void PutHeading(ReportRecordSet &set, const Business &business, const QDate &asOf)
{
    set.columns = kStatementColumns;
    set.summary.insert(QStringLiteral("BusinessAddress"), business.address);
    // Without a number the entry is an empty text, so the word "Telephone" does not print alone.
    set.summary.insert(QStringLiteral("BusinessPhone"),
                       business.phone.isEmpty() ? QString() : QStringLiteral("Telephone ") + business.phone);
    set.summary.insert(QStringLiteral("TermsText"),
                       QStringLiteral("Payment is due within %1 days of the invoice date").arg(business.terms));
    set.summary.insert(QStringLiteral("StatementDate"), Format::LongDate(asOf));
    set.summary.insert(QStringLiteral("AsOf"), asOf);
}

} // namespace

// Reads one account with its whole history through several queries, then lets
// AccountHistory::Build make the statement. If a later query fails, out already holds the name and
// address but no statement, so use it only after a true result.
bool ReadAccountHistory(QSqlDatabase &db, const QString &lawnId, AccountOnRecord *out, QString *error, bool *found)
{
    // Cleared first and set only once the account's row is read. A false result with found true
    // therefore means the account exists but its history could not be read.
    if (found)
        *found = false;
    QSqlQuery account(db);
    if (!Run(account, QStringLiteral("SELECT LawnID, Company, FName, LName, Address, City, State, Zip, PastDueAmount, "
                                     "AcctBalance FROM tblMain WHERE LawnID = ?"),
             lawnId, error))
        return false;
    // No row can mean a failed read or an unknown account, and the message says which.
    if (!account.next())
        return Fail(error, account.lastError().isValid() ? account.lastError().text()
                                                         : QStringLiteral("There is no customer account %1.").arg(lawnId));
    if (found)
        *found = true;
    // A company name, when there is one, heads the statement; otherwise the first and last names
    // joined do.
    const QString company = account.value(1).toString().trimmed();
    const QString contact = Joined({account.value(2).toString(), account.value(3).toString()}, QStringLiteral(" "));
    out->lawnId = lawnId;
    out->customer = company.isEmpty() ? contact : company;
    out->address = account.value(4).toString().trimmed();
    out->cityLine = Joined({account.value(5).toString(),
                            Joined({account.value(6).toString(), account.value(7).toString()}, QStringLiteral(" "))},
                           QStringLiteral(", "));
    // Both amounts are taken now because the query has no current row after finish().
    const double pastDue = account.value(8).toDouble();
    const double balance = account.value(9).toDouble();
    account.finish();
    DataReport::BetweenQueries();

    std::vector<AccountHistory::Invoice> invoices;
    QSqlQuery invoiceRows(db);
    if (!Run(invoiceRows, QStringLiteral("SELECT InvoiceID, InvoiceDate, CurrentCharge FROM tblInvoice WHERE LawnID = ?"),
             lawnId, error))
        return false;
    // Dates pass through StoredDate, as they do for the payments and the opening day, so the
    // ledger code gets QDate values.
    while (invoiceRows.next())
        invoices.push_back({invoiceRows.value(0).toString(), StoredDate(invoiceRows.value(1)), invoiceRows.value(2).toDouble()});
    // The loop also ends when a read fails. Without this check a partly read list would pass for
    // the full history and give a wrong running balance.
    if (invoiceRows.lastError().isValid())
        return Fail(error, invoiceRows.lastError().text());

    std::vector<AccountHistory::Payment> payments;
    QSqlQuery paymentRows(db);
    // Each payment on the day it was received, with how it was paid.
    if (!Run(paymentRows, QStringLiteral("SELECT PaymentID, COALESCE(ReceivedDate, PaymentDate), AmountReceived, VoidDate, "
                                         "Method, Reference FROM twPayments WHERE LawnID = ?"),
             lawnId, error))
        return false;
    // Voided payments are not filtered out; each carries its void date to Build. The query uses
    // the payment date where no received date is stored.
    while (paymentRows.next())
        payments.push_back({paymentRows.value(0).toLongLong(), StoredDate(paymentRows.value(1)),
                            paymentRows.value(2).toDouble(), StoredDate(paymentRows.value(3)),
                            paymentRows.value(4).toString(), paymentRows.value(5).toString()});
    if (paymentRows.lastError().isValid())
        return Fail(error, paymentRows.lastError().text());

    // The day the account was brought in with amounts owed; a file from before such
    // amounts were kept has none.
    QDate opened;
    // This query may fail without failing the account: its message goes into noOpening, which is
    // not passed on, and opened stays an invalid date.
    QSqlQuery openingRow(db);
    QString noOpening;
    if (Run(openingRow, QStringLiteral("SELECT OpeningDate FROM twOpenings WHERE LawnID = ?"), lawnId, &noOpening)
        && openingRow.next())
        opened = StoredDate(openingRow.value(0));

    // The copy has to come before the next step, which moves the invoices into Build and leaves
    // the local list without dependable contents.
    out->invoices = invoices;
    out->balance = balance;
    out->statement = AccountHistory::Build(std::move(invoices), std::move(payments), pastDue, balance, opened);
    return true;
}

namespace {

// One account's statement appended to the rows, as of a day.
bool AppendStatement(QSqlDatabase &db, const QString &lawnId, const Business &business, const QDate &asOf,
                     ReportRecordSet &set, QString *error)
{
    // An unknown account is an error here, since this caller does not ask for the found flag.
    AccountOnRecord account;
    if (!ReadAccountHistory(db, lawnId, &account, error))
        return false;
    const std::vector<AccountHistory::Invoice> &invoices = account.invoices;
    const double balance = account.balance;
    // What each invoice still owes, split as the aging splits the balance: an invoice
    // with something owed shows the day it is due.
    std::vector<Ledger::AgingInvoice> aging;
    // Built in the same order as the invoices, so that owed[i] below belongs to invoices[i].
    for (const AccountHistory::Invoice &invoice : invoices)
        aging.push_back({invoice.date, invoice.charge});
    const std::vector<double> owed = Ledger::OwedByInvoice(balance, aging);
    QHash<QString, QDate> dueDates;
    for (size_t i = 0; i < invoices.size(); ++i) {
        // Paid invoices get no entry. Looking one up later gives an invalid date, which becomes a
        // null Due cell.
        if (owed[i] > 0)
            dueDates.insert(invoices[i].id, Ledger::DueDate(invoices[i].date, business.terms));
    }
    // Takes the same balance and invoice list as the split above, so the buckets and the due dates
    // rest on the same figures.
    const Ledger::AgingRow aged = Ledger::AgeBalance(balance, aging, asOf, business.terms);

    const AccountHistory::Statement &statement = account.statement;
    const QString &customer = account.customer;
    const QString &address = account.address;
    const QString &cityLine = account.cityLine;
    const QString note = AccountHistory::BroughtForwardNote(statement);
    // A zero charge or payment becomes null, so a payment line does not carry a charge of 0.00.
    // The running balance skips this step, because zero is a real answer there.
    const auto amount = [](double value) { return value != 0 ? QVariant(value) : QVariant(); };
    // An invalid date becomes a null cell in the same way.
    const auto dated = [](const QDate &date) { return date.isValid() ? QVariant(date) : QVariant(); };
    // A row is built from three runs: these four cells, seven for the line, and nine current
    // values, which together make the twenty names of kStatementColumns.
    const QVector<QVariant> accountPart = {QVariant(lawnId), customer, address, cityLine};
    // The same for every row of the account, so it is built once. The group's header and footer
    // can then read it from the account's rows.
    QVector<QVariant> nowPart = {statement.pastDue, statement.balance, note};
    for (double bucket : aged.buckets)
        nowPart << bucket;
    // This fills PayTo, the last column; it has to follow the buckets.
    nowPart << Joined({business.name, business.address}, QStringLiteral(", "));
    // Streaming nowPart into the row adds its elements one by one, not as a single nested value.
    for (const AccountHistory::Line &line : statement.lines) {
        QVector<QVariant> row = accountPart;
        // Only invoice lines are looked up; lines of other kinds have no due date.
        const QDate due = line.kind == AccountHistory::LineKind::Invoice ? dueDates.value(line.invoiceId) : QDate();
        row << dated(line.date) << line.reference << dated(due) << line.description << amount(line.charge)
            << amount(line.payment) << line.balance << nowPart;
        set.rows.Append(row);
    }
    // An account with nothing on record still gets its statement, saying so.
    if (statement.lines.empty()) {
        QVector<QVariant> row = accountPart;
        row << QVariant() << QString() << QVariant() << QStringLiteral("No invoices or payments on record") << QVariant()
            << QVariant() << statement.balance << nowPart;
        set.rows.Append(row);
    }
    return true;
}

// Accounts in the order of their numbers (C-2 before C-10).
qlonglong AccountNumber(const QString &id)
{
    // Takes what follows the first dash: "C-10" gives 10. With no dash, or with text that is not a
    // whole number, the result is -1, which sorts before the ordinary numbers.
    bool ok = false;
    const qlonglong n = id.section(QLatin1Char('-'), 1).toLongLong(&ok);
    return ok ? n : -1;
}

} // namespace

// The statement of one account: its invoices and payments with the running balance, the
// rows worked out by the ledger from the report's own connection. Every row carries the
// account's name, address, current amounts and aging, which the group's header and footer
// show; the business's heading is the report's own. The parameter is the account, and
// may name the day the statement is made as of after it ("C-3 2026-12-31"; today without).
bool StatementRows(QSqlDatabase &db, const QString &parameter, ReportRecordSet &set, QString *error)
{
    // Read before the account because the terms decide due dates and aging.
    Business business;
    if (!ReadBusiness(db, &business, error))
        return false;
    // Splits on spaces and skips empty parts, so extra spaces do no harm: "C-3  2026-12-31" still
    // gives "C-3" and the date.
    const QString lawnId = parameter.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty);
    const QDate asked = QDate::fromString(parameter.section(QLatin1Char(' '), 1, 1, QString::SectionSkipEmpty), Qt::ISODate);
    // A missing date and one that cannot be read are treated alike: both give today.
    const QDate asOf = asked.isValid() ? asked : CurrentEnvironment().today();
    PutHeading(set, business, asOf);
    return AppendStatement(db, lawnId, business, asOf, set, error);
}

// The statements of every account that owes on a day (the parameter, as
// Ledger::BalanceParameter writes it), chosen by Ledger::WantsStatement, in the order of
// their numbers.
bool BalanceStatementRows(QSqlDatabase &db, const QString &parameter, ReportRecordSet &set, QString *error)
{
    // A parameter that cannot be read stops the report before any query runs.
    const std::optional<Ledger::BalanceChoice> choice = Ledger::ReadBalanceParameter(parameter);
    if (!choice)
        return Fail(error, QStringLiteral("'%1' does not say which statements to print.").arg(parameter));
    Business business;
    if (!ReadBusiness(db, &business, error))
        return false;
    PutHeading(set, business, choice->asOf);

    // One query object serves both reads; running the second statement drops the first one's
    // result, so the accounts are copied out before that.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // Accounts at zero or in credit are left out here, before the choice is applied.
    if (!q.exec(QStringLiteral("SELECT LawnID, AcctBalance FROM tblMain WHERE AcctBalance > 0")))
        return QueryFailed(q, error);
    std::vector<std::pair<QString, double>> owing;
    while (q.next())
        owing.emplace_back(q.value(0).toString(), q.value(1).toDouble());
    if (q.lastError().isValid())
        return QueryFailed(q, error);
    // All invoices are read in one pass and grouped by account, which saves a query per account
    // just to decide who gets a statement. AppendStatement reads the chosen accounts' invoices
    // again in full.
    QHash<QString, std::vector<Ledger::AgingInvoice>> invoices;
    if (!q.exec(QStringLiteral("SELECT LawnID, InvoiceDate, CurrentCharge FROM tblInvoice")))
        return QueryFailed(q, error);
    while (q.next())
        invoices[q.value(0).toString()].push_back({StoredDate(q.value(1)), q.value(2).toDouble()});
    if (q.lastError().isValid())
        return QueryFailed(q, error);
    // Equal numbers fall back to comparing the whole identifier, so "C-2" comes before "D-2" and
    // the order does not vary between runs.
    std::sort(owing.begin(), owing.end(), [](const auto &a, const auto &b) {
        const qlonglong na = AccountNumber(a.first), nb = AccountNumber(b.first);
        return na != nb ? na < nb : a.first < b.first;
    });
    for (const auto &[lawnId, balance] : owing) {
        // An account without invoices is not in the hash, and value() then hands over an empty
        // list.
        if (!Ledger::WantsStatement(balance, invoices.value(lawnId), business.terms, *choice))
            continue;
        // One account that cannot be read ends the whole batch with its error; rows already
        // appended stay in the set.
        if (!AppendStatement(db, lawnId, business, choice->asOf, set, error))
            return false;
    }
    // If no account was chosen this is still a success, with columns and heading but no rows.
    return true;
}

// One page header with the business (name, address, telephone, terms) and the report's
// name; each account opens on a page of its own with its name, address and current
// amounts over the grid's headings, and closes with the amounts again, the note where the
// records do not explain the whole balance, its aging, and the part to send back with
// the payment.
ReportLayout StatementLayout()
{
    ReportLayout layout = NewLayout(ReportId::Statement);
    // From the grid's first edge to its last, 11031 - 144 = 10887; the full-width lines share it.
    const int width = kEdges.last() - 144;
    const FontSpec values = Font(8.25, false);
    const FontSpec bold = Font(8.25);
    const FontSpec heading = Font(9, false);

    SectionBuilder header(layout, SectionKind::PageHeader, 1872);
    // Starting at 144 and taking 288 off the width leaves equal margins, so centred text sits in
    // the middle of the page.
    header.Placeholder(QStringLiteral("lblTitle"), PlaceholderKind::Title, 144, 0, layout.reportWidth - 288,
                       Font(15.75), Qt::AlignHCenter);
    header.TextBox(QStringLiteral("txtBusinessAddress"), QStringLiteral("BusinessAddress"), 144, 432,
                   layout.reportWidth - 288, heading, Qt::AlignHCenter);
    header.TextBox(QStringLiteral("txtBusinessPhone"), QStringLiteral("BusinessPhone"), 144, 660,
                   layout.reportWidth - 288, heading, Qt::AlignHCenter);
    header.TextBox(QStringLiteral("txtTerms"), QStringLiteral("TermsText"), 144, 888, layout.reportWidth - 288,
                   heading, Qt::AlignHCenter);
    header.Label(QStringLiteral("lblReportName"), QStringLiteral("Statement  of  Account"), 144, 1152,
                 layout.reportWidth - 288, Font(14.25), Qt::AlignHCenter);
    // The box ends exactly at the grid's right edge, where the right-aligned date lines up with
    // the amounts.
    header.TextBox(QStringLiteral("txtDate"), QStringLiteral("StatementDate"), kEdges.last() - 5040, 1584, 5040,
                   bold, Qt::AlignRight);
    // Six units above the section's lower edge, to stay inside it. The bottom lines of the group
    // header and the detail keep the same distance.
    header.HLine(QStringLiteral("linHeader"), 144, 1866, width);

    const FontSpec big = Font(11.25);
    SectionBuilder group(layout, SectionKind::GroupHeader, 2016);
    // Each account's statement on a sheet of its own, to post or send alone.
    layout.section(SectionKind::GroupHeader).forceNewPage = true;
    // From here on the fields come from the rows, not the summary, since they change with the
    // account.
    group.Label(QStringLiteral("lblLawnID"), QStringLiteral("Account"), 144, 144, 1152, bold);
    group.TextBox(QStringLiteral("txtLawnID"), QStringLiteral("LawnID"), 1296, 144, 2016, bold);
    group.TextBox(QStringLiteral("txtCustomer"), QStringLiteral("Customer"), 144, 432, 6480, big);
    group.TextBox(QStringLiteral("txtAddress"), QStringLiteral("Address"), 144, 792, 6480, values);
    group.TextBox(QStringLiteral("txtCityLine"), QStringLiteral("CityLine"), 144, 1044, 6480, values);
    group.Label(QStringLiteral("lblPastDueNow"), QStringLiteral("Past Due Amount"), 7344, 432, 2160, bold);
    group.TextBox(QStringLiteral("txtPastDueNow"), QStringLiteral("PastDueNow"), 9504, 432, 1440, bold, Qt::AlignRight,
                  QString::fromLatin1(kAmount));
    group.Label(QStringLiteral("lblBalanceNow"), QStringLiteral("Account Balance"), 7344, 720, 2160, bold);
    group.TextBox(QStringLiteral("txtBalanceNow"), QStringLiteral("BalanceNow"), 9504, 720, 1440, bold, Qt::AlignRight,
                  QString::fromLatin1(kAmount));
    group.HLine(QStringLiteral("linHeadingsTop"), 144, 1584, width);
    // Runs over the spaces between edges, one fewer than the edges. The first heading starts at
    // 144 and is 1296 - 144 = 1152 wide.
    for (int i = 0; i + 1 < kEdges.size(); ++i)
        group.Label(QStringLiteral("lbl") + QString::fromLatin1(kColumns[i].field), QString::fromLatin1(kColumns[i].heading),
                    kEdges[i], 1656, kEdges[i + 1] - kEdges[i], Font(9), Qt::AlignHCenter);
    group.HLine(QStringLiteral("linHeadingsBottom"), 144, 2010, width);
    // The rules start at the upper heading line and run to the section's end, 1584 + 432 = 2016,
    // so they meet the detail's rules without a gap.
    AddColumnRules(group, QStringLiteral("linHeading"), kEdges, 1584, 432);

    SectionBuilder detail(layout, SectionKind::Detail, 360);
    // Each text box is inset by 72 on both sides to keep text off the rules: the Date box starts
    // at 216 and is 1008 wide.
    for (int i = 0; i + 1 < kEdges.size(); ++i)
        detail.TextBox(QStringLiteral("txt") + QString::fromLatin1(kColumns[i].field), QString::fromLatin1(kColumns[i].field),
                       kEdges[i] + 72, 72, kEdges[i + 1] - kEdges[i] - 144, values, kColumns[i].alignment,
                       QString::fromLatin1(kColumns[i].format));
    // As tall as the section, so the rules of successive rows join into unbroken columns.
    AddColumnRules(detail, QStringLiteral("linColumn"), kEdges, 0, 360);
    detail.HLine(QStringLiteral("linRow"), 144, 354, width);

    SectionBuilder footer(layout, SectionKind::GroupFooter, 4032);
    // Shows the same row fields as the group header, so the amounts at both ends of a statement
    // agree.
    footer.Label(QStringLiteral("lblPastDueEnd"), QStringLiteral("Past Due Amount"), 7344, 144, 2160, bold);
    footer.TextBox(QStringLiteral("txtPastDueEnd"), QStringLiteral("PastDueNow"), 9504, 144, 1440, bold, Qt::AlignRight,
                   QString::fromLatin1(kAmount));
    footer.Label(QStringLiteral("lblBalanceEnd"), QStringLiteral("Balance Due"), 7344, 432, 2160, Font(9.75));
    footer.TextBox(QStringLiteral("txtBalanceEnd"), QStringLiteral("BalanceNow"), 9504, 432, 1440, Font(9.75),
                   Qt::AlignRight, QString::fromLatin1(kAmount));
    // The note ends at 144 + 720 = 864, above the aging line at 1008, and its width stops short of
    // the amounts at 7344.
    footer.TextBox(QStringLiteral("txtNote"), QStringLiteral("Note"), 144, 144, 6912, values).height = 720;

    // The aging line: the balance by days past due, as the receivables aging splits it.
    const QVector<int> agingEdges = {4176, 5547, 6918, 8289, 9660, 11031};
    footer.Label(QStringLiteral("lblAging"), QStringLiteral("Days past due"), 144, 1044, 3888, bold);
    footer.HLine(QStringLiteral("linAgingTop"), 4176, 1008, 11031 - 4176);
    // Five equal cells of 1371, the last ending at the grid's right edge. Headings sit between the
    // lines at 1008 and 1296, amounts between 1296 and 1620.
    for (int i = 0; i + 1 < agingEdges.size(); ++i) {
        const int left = agingEdges[i];
        const int cell = agingEdges[i + 1] - left;
        footer.Label(QStringLiteral("lbl") + QString::fromLatin1(kAgingColumns[i].field),
                     QString::fromLatin1(kAgingColumns[i].heading), left, 1044, cell, Font(9), Qt::AlignHCenter);
        footer.TextBox(QStringLiteral("txt") + QString::fromLatin1(kAgingColumns[i].field),
                       QString::fromLatin1(kAgingColumns[i].field), left + 72, 1332, cell - 144, values, Qt::AlignRight,
                       QString::fromLatin1(kAmount));
    }
    footer.HLine(QStringLiteral("linAgingMiddle"), 4176, 1296, 11031 - 4176);
    footer.HLine(QStringLiteral("linAgingBottom"), 4176, 1620, 11031 - 4176);
    // 1008 + 612 = 1620, so the rules reach exactly from the top line to the bottom one.
    AddColumnRules(footer, QStringLiteral("linAging"), agingEdges, 1008, 612);

    // The part to cut off and send back with the payment.
    footer.HLine(QStringLiteral("linCut"), 144, 1944, width).lineWidth = 5;
    footer.Label(QStringLiteral("lblRemit"), QStringLiteral("Please detach and return this part with your payment"),
                 144, 2016, width, Font(9), Qt::AlignHCenter);
    // The slip repeats the account and name because it is separated from everything above it.
    footer.Label(QStringLiteral("lblRemitLawnID"), QStringLiteral("Account"), 432, 2448, 1584, bold);
    footer.TextBox(QStringLiteral("txtRemitLawnID"), QStringLiteral("LawnID"), 2016, 2448, 2880, bold);
    footer.Label(QStringLiteral("lblRemitCustomer"), QStringLiteral("Name"), 432, 2808, 1584, bold);
    footer.TextBox(QStringLiteral("txtRemitCustomer"), QStringLiteral("Customer"), 2016, 2808, 4896, bold);
    footer.Label(QStringLiteral("lblRemitAmount"), QStringLiteral("Amount due"), 7344, 2448, 2016, bold);
    // Bound to the same field as Balance Due above, so the slip asks for the same amount.
    footer.TextBox(QStringLiteral("txtRemitAmount"), QStringLiteral("BalanceNow"), 9360, 2448, 1584, bold,
                   Qt::AlignRight, QString::fromLatin1(kAmount));
    footer.Label(QStringLiteral("lblAmountEnclosed"), QStringLiteral("Amount enclosed"), 7344, 2808, 2016, bold);
    // A blank line to write on, as wide as the amount box above it.
    footer.HLine(QStringLiteral("linAmountEnclosed"), 9360, 3024, 1584);
    footer.Label(QStringLiteral("lblPayTo"), QStringLiteral("Pay to"), 432, 3312, 1584, bold);
    footer.TextBox(QStringLiteral("txtPayTo"), QStringLiteral("PayTo"), 2016, 3312, 8928, values);

    // The list reports' footer, narrowed to a portrait page: the page count, the product
    // centred and the maker's whole web address at the right.
    SectionBuilder pageFooter(layout, SectionKind::PageFooter, 435);
    AddPageCountLine(pageFooter, 144, 144, values);
    // Starting half its own width, 1248, left of the middle centres the box on the page.
    pageFooter.Label(QStringLiteral("lblProduct"), QStringLiteral("Turfwise"), layout.reportWidth / 2 - 1248, 144, 2496,
                     values, Qt::AlignHCenter);
    pageFooter.Label(QStringLiteral("lblWebAddress"), QString::fromUtf8(InstallSettings::WebAddress), 7056, 144,
                     kEdges.last() - 7056, values, Qt::AlignRight);
    return layout;
}

// The statements of the accounts with a balance: the statement's layout under its own name.
ReportLayout BalanceStatementsLayout()
{
    // Works on its own copy, so only the name differs, and a change to StatementLayout reaches
    // both reports.
    ReportLayout layout = StatementLayout();
    layout.name = QString::fromLatin1(SetupOf(ReportId::BalanceStatements).name);
    return layout;
}

} // namespace Reports
