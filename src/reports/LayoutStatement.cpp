#include "reports/ComputedRows.h"
#include "reports/DataReport.h"
#include "reports/ReportFrames.h"
#include "reports/ReportLayouts.h"

#include "ledger/AccountHistory.h"

#include "InstallSettings.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace Reports {

namespace {

using namespace ComputedRows;

struct Column {
    const char *heading;
    const char *field;
    const char *format;
    Qt::Alignment alignment;
};

// The history's grid: date, reference, description, and the three amounts.
const QVector<int> kEdges = {144, 1440, 2736, 7344, 8640, 9792, 11031};
const Column kColumns[] = {
    {"Date", "Date", "MM/dd/yyyy", Qt::AlignHCenter},
    {"Reference", "Reference", "", Qt::AlignHCenter},
    {"Description", "Description", "", Qt::AlignLeft},
    {"Charge", "Charge", "#,##0.00;(#,##0.00)", Qt::AlignRight},
    {"Payment", "Payment", "#,##0.00;(#,##0.00)", Qt::AlignRight},
    {"Balance", "Balance", "#,##0.00;(#,##0.00)", Qt::AlignRight},
};
const char *const kAmount = "#,##0.00;(#,##0.00)";

// The columns the rows function hands out, in this order.
const QStringList kStatementColumns = {
    QStringLiteral("LawnID"),  QStringLiteral("Customer"),    QStringLiteral("Address"),
    QStringLiteral("CityLine"), QStringLiteral("Date"),       QStringLiteral("Reference"),
    QStringLiteral("Description"), QStringLiteral("Charge"),  QStringLiteral("Payment"),
    QStringLiteral("Balance"), QStringLiteral("PastDueNow"), QStringLiteral("BalanceNow"),
    QStringLiteral("Note")};

bool Fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

bool Run(QSqlQuery &query, const QString &sql, const QString &lawnId, QString *error)
{
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        return Fail(error, query.lastError().text());
    query.addBindValue(lawnId);
    if (!query.exec())
        return Fail(error, query.lastError().text());
    return true;
}

QString Joined(const QStringList &parts, const QString &separator)
{
    QStringList kept;
    for (const QString &part : parts) {
        if (!part.trimmed().isEmpty())
            kept << part.trimmed();
    }
    return kept.join(separator);
}

} // namespace

bool ReadAccountHistory(QSqlDatabase &db, const QString &lawnId, AccountOnRecord *out, QString *error, bool *found)
{
    if (found)
        *found = false;
    QSqlQuery account(db);
    if (!Run(account, QStringLiteral("SELECT LawnID, Company, FName, LName, Address, City, State, Zip, PastDueAmount, "
                                     "AcctBalance FROM tblMain WHERE LawnID = ?"),
             lawnId, error))
        return false;
    if (!account.next())
        return Fail(error, account.lastError().isValid() ? account.lastError().text()
                                                         : QStringLiteral("There is no customer account %1.").arg(lawnId));
    if (found)
        *found = true;
    const QString company = account.value(1).toString().trimmed();
    const QString contact = Joined({account.value(2).toString(), account.value(3).toString()}, QStringLiteral(" "));
    out->lawnId = lawnId;
    out->customer = company.isEmpty() ? contact : company;
    out->address = account.value(4).toString().trimmed();
    out->cityLine = Joined({account.value(5).toString(),
                            Joined({account.value(6).toString(), account.value(7).toString()}, QStringLiteral(" "))},
                           QStringLiteral(", "));
    const double pastDue = account.value(8).toDouble();
    const double balance = account.value(9).toDouble();
    account.finish();
    DataReport::BetweenQueries();

    std::vector<AccountHistory::Invoice> invoices;
    QSqlQuery invoiceRows(db);
    if (!Run(invoiceRows, QStringLiteral("SELECT InvoiceID, InvoiceDate, CurrentCharge FROM tblInvoice WHERE LawnID = ?"),
             lawnId, error))
        return false;
    while (invoiceRows.next())
        invoices.push_back({invoiceRows.value(0).toString(), StoredDate(invoiceRows.value(1)), invoiceRows.value(2).toDouble()});
    if (invoiceRows.lastError().isValid())
        return Fail(error, invoiceRows.lastError().text());

    std::vector<AccountHistory::Payment> payments;
    QSqlQuery paymentRows(db);
    // Each payment on the day it was received, with how it was paid.
    if (!Run(paymentRows, QStringLiteral("SELECT PaymentID, COALESCE(ReceivedDate, PaymentDate), AmountReceived, VoidDate, "
                                         "Method, Reference FROM twPayments WHERE LawnID = ?"),
             lawnId, error))
        return false;
    while (paymentRows.next())
        payments.push_back({paymentRows.value(0).toLongLong(), StoredDate(paymentRows.value(1)),
                            paymentRows.value(2).toDouble(), StoredDate(paymentRows.value(3)),
                            paymentRows.value(4).toString(), paymentRows.value(5).toString()});
    if (paymentRows.lastError().isValid())
        return Fail(error, paymentRows.lastError().text());

    // The day the account was brought in with amounts owed; a file from before such
    // amounts were kept has none.
    QDate opened;
    QSqlQuery openingRow(db);
    QString noOpening;
    if (Run(openingRow, QStringLiteral("SELECT OpeningDate FROM twOpenings WHERE LawnID = ?"), lawnId, &noOpening)
        && openingRow.next())
        opened = StoredDate(openingRow.value(0));

    out->statement = AccountHistory::Build(std::move(invoices), std::move(payments), pastDue, balance, opened);
    return true;
}

// The statement of one account: its invoices and payments with the running balance, the
// rows worked out by the ledger from the report's own connection. Every row carries the
// account's name, address and current amounts, which the group's header and footer show.
bool StatementRows(QSqlDatabase &db, const QString &lawnId, ReportRecordSet &set, QString *error)
{
    AccountOnRecord account;
    if (!ReadAccountHistory(db, lawnId, &account, error))
        return false;
    const AccountHistory::Statement &statement = account.statement;
    const QString &customer = account.customer;
    const QString &address = account.address;
    const QString &cityLine = account.cityLine;
    const QString note = AccountHistory::BroughtForwardNote(statement);
    set.columns = kStatementColumns;
    const auto amount = [](double value) { return value != 0 ? QVariant(value) : QVariant(); };
    const auto dated = [](const QDate &date) { return date.isValid() ? QVariant(date) : QVariant(); };
    const QVector<QVariant> accountPart = {QVariant(lawnId), customer, address, cityLine};
    const QVector<QVariant> nowPart = {statement.pastDue, statement.balance, note};
    for (const AccountHistory::Line &line : statement.lines) {
        QVector<QVariant> row = accountPart;
        row << dated(line.date) << line.reference << line.description << amount(line.charge) << amount(line.payment)
            << line.balance << nowPart;
        set.rows.Append(row);
    }
    // An account with nothing on record still gets its statement, saying so.
    if (statement.lines.empty()) {
        QVector<QVariant> row = accountPart;
        row << QVariant() << QString() << QStringLiteral("No invoices or payments on record") << QVariant() << QVariant()
            << statement.balance << nowPart;
        set.rows.Append(row);
    }
    return true;
}

// One page header with the business and the report's name; each account (one, the
// report's parameter) opens with its name, address and current amounts over the grid's
// headings, and closes with the amounts again and, where the records do not explain the
// whole balance, the note that says so.
ReportLayout StatementLayout()
{
    ReportLayout layout = NewLayout(ReportId::Statement);
    const int width = kEdges.last() - 144;
    const FontSpec values = Font(8.25, false);
    const FontSpec bold = Font(8.25);

    SectionBuilder header(layout, SectionKind::PageHeader, 1296);
    AddTitles(header, layout.reportWidth, QStringLiteral("Statement  of  Account"));
    header.Placeholder(QStringLiteral("txtDate"), PlaceholderKind::Today, kEdges.last() - 5040, 1008, 5040, bold,
                       Qt::AlignRight);
    header.HLine(QStringLiteral("linHeader"), 144, 1296, width);

    const FontSpec big = Font(11.25);
    SectionBuilder group(layout, SectionKind::GroupHeader, 2016);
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
    for (int i = 0; i + 1 < kEdges.size(); ++i)
        group.Label(QStringLiteral("lbl") + QString::fromLatin1(kColumns[i].field), QString::fromLatin1(kColumns[i].heading),
                    kEdges[i], 1656, kEdges[i + 1] - kEdges[i], Font(9), Qt::AlignHCenter);
    group.HLine(QStringLiteral("linHeadingsBottom"), 144, 2010, width);
    AddColumnRules(group, QStringLiteral("linHeading"), kEdges, 1584, 432);

    SectionBuilder detail(layout, SectionKind::Detail, 360);
    for (int i = 0; i + 1 < kEdges.size(); ++i)
        detail.TextBox(QStringLiteral("txt") + QString::fromLatin1(kColumns[i].field), QString::fromLatin1(kColumns[i].field),
                       kEdges[i] + 72, 72, kEdges[i + 1] - kEdges[i] - 144, values, kColumns[i].alignment,
                       QString::fromLatin1(kColumns[i].format));
    AddColumnRules(detail, QStringLiteral("linColumn"), kEdges, 0, 360);
    detail.HLine(QStringLiteral("linRow"), 144, 354, width);

    SectionBuilder footer(layout, SectionKind::GroupFooter, 1152);
    footer.Label(QStringLiteral("lblPastDueEnd"), QStringLiteral("Past Due Amount"), 7344, 144, 2160, bold);
    footer.TextBox(QStringLiteral("txtPastDueEnd"), QStringLiteral("PastDueNow"), 9504, 144, 1440, bold, Qt::AlignRight,
                   QString::fromLatin1(kAmount));
    footer.Label(QStringLiteral("lblBalanceEnd"), QStringLiteral("Balance Due"), 7344, 432, 2160, Font(9.75));
    footer.TextBox(QStringLiteral("txtBalanceEnd"), QStringLiteral("BalanceNow"), 9504, 432, 1440, Font(9.75),
                   Qt::AlignRight, QString::fromLatin1(kAmount));
    footer.TextBox(QStringLiteral("txtNote"), QStringLiteral("Note"), 144, 144, 6912, values).height = 720;

    // The list reports' footer, narrowed to a portrait page: the page count, the product
    // centred and the maker's whole web address at the right.
    SectionBuilder pageFooter(layout, SectionKind::PageFooter, 435);
    AddPageCountLine(pageFooter, 144, 144, values);
    pageFooter.Label(QStringLiteral("lblProduct"), QStringLiteral("Turfwise"), layout.reportWidth / 2 - 1248, 144, 2496,
                     values, Qt::AlignHCenter);
    pageFooter.Label(QStringLiteral("lblWebAddress"), QString::fromUtf8(InstallSettings::WebAddress), 7056, 144,
                     kEdges.last() - 7056, values, Qt::AlignRight);
    return layout;
}

} // namespace Reports
