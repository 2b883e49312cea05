/*
 * Computes and lays out the receivables aging report. AgingRows reads the terms, accounts and
 * invoices, has Ledger::AgeBalance split the balance of each account, and appends the rows;
 * AgingLayout places the controls that show them. The two halves meet through column names:
 * kAmountColumns supplies the amount columns of the record set in one, and the fields of the
 * headings, text boxes and sums in the other. The record set is written only after the three
 * queries have succeeded.
 */
#include "reports/ComputedRows.h"
#include "reports/DataReport.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportFrames.h"
#include "reports/ReportLayouts.h"

#include "ledger/Aging.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>
#include <vector>

namespace Reports {

namespace {

using namespace ComputedRows;

// field names the record set column and, with a prefix, the controls: Days1To30 gives
// lblDays1To30, txtDays1To30 and txtSumDays1To30.
struct AgingColumn {
    const char *heading;
    const char *field;
};

// The columns after the account, in the order of Ledger::AgingBucket, then the total.
const AgingColumn kAmountColumns[] = {
    {"Current", "Current"},   {"1-30", "Days1To30"},  {"31-60", "Days31To60"},
    {"61-90", "Days61To90"}, {"Over 90", "Over90"},   {"Total", "Total"},
};

// The part after the semicolon is for negative amounts, so a credit of 12.5 reads (12.50).
const char *const kAmount = "0.00;(0.00)";
const char *const kTotal = "#,##0.00;(#,##0.00)";

// Accounts in the order of their numbers (C-2 before C-10), as the lists show them.
bool ByAccountNumber(const QString &a, const QString &b)
{
    // Takes the text after the first dash, so C-10 gives 10. An id without a whole number there
    // gives -1 and sorts ahead of those with positive numbers.
    const auto number = [](const QString &id) {
        bool ok = false;
        const qlonglong n = id.section(QLatin1Char('-'), 1).toLongLong(&ok);
        return ok ? n : -1;
    };
    const qlonglong na = number(a);
    const qlonglong nb = number(b);
    // Equal numbers fall back to the text, so A-2 and C-2 keep a fixed order.
    return na != nb ? na < nb : a < b;
}

struct Account {
    QString id;
    QString name;
    double balance = 0;
};

} // namespace

bool AgingRows(QSqlDatabase &db, const QString &, ReportRecordSet &set, QString *error)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);

    // The profile's Late Terms; none entered yet counts as due on the invoice date.
    int terms = 0;
    // The comparison is 1 for the TWF-1 row and 0 for the others, so DESC puts that row first;
    // without it the lowest ConfigID is taken. An empty table leaves terms at 0.
    if (!query.exec(QStringLiteral("SELECT Terms FROM tblConfig ORDER BY ConfigID = 'TWF-1' DESC, ConfigID LIMIT 1")))
        return QueryFailed(query, error);
    if (query.next())
        terms = query.value(0).toInt();

    std::vector<Account> accounts;
    if (!query.exec(QStringLiteral("SELECT LawnID, Company, FName, LName, AcctBalance FROM tblMain")))
        return QueryFailed(query, error);
    while (query.next()) {
        Account account;
        account.id = query.value(0).toString();
        account.name = query.value(1).toString().trimmed();
        // The company name wins. Otherwise first and last name are joined, and the outer trim
        // drops the joining space when one of them is blank.
        if (account.name.isEmpty())
            account.name = (query.value(2).toString().trimmed() + QLatin1Char(' ') + query.value(3).toString().trimmed())
                               .trimmed();
        account.balance = query.value(4).toDouble();
        accounts.push_back(std::move(account));
    }
    // next() returns false both after the last row and on a failed fetch; lastError tells a
    // complete list from one cut short.
    if (query.lastError().isValid())
        return QueryFailed(query, error);

    // Invoices are read in one pass and grouped by account, which spares a query per account in
    // the loop below.
    QHash<QString, std::vector<Ledger::AgingInvoice>> invoices;
    DataReport::BetweenQueries();
    if (!query.exec(QStringLiteral("SELECT LawnID, InvoiceDate, CurrentCharge FROM tblInvoice")))
        return QueryFailed(query, error);
    while (query.next())
        invoices[query.value(0).toString()].push_back({StoredDate(query.value(1)), query.value(2).toDouble()});
    if (query.lastError().isValid())
        return QueryFailed(query, error);

    std::sort(accounts.begin(), accounts.end(),
              [](const Account &a, const Account &b) { return ByAccountNumber(a.id, b.id); });

    set.columns = QStringList{QStringLiteral("LawnID"), QStringLiteral("Company")};
    for (const AgingColumn &column : kAmountColumns)
        set.columns << QString::fromLatin1(column.field);
    // Read once, so the accounts are aged against the same day even if the run passes midnight.
    const QDate asOf = CurrentEnvironment().today();
    QVector<QVariant> row;
    for (const Account &account : accounts) {
        // value() gives an empty list for an account without invoices, so its balance is aged all
        // the same.
        const Ledger::AgingRow aged = Ledger::AgeBalance(account.balance, invoices.value(account.id), asOf, terms);
        // A balance that rounds to nothing is not owed.
        if (aged.total == 0)
            continue;
        // The order must match set.columns: id, name, buckets, total. The buckets have to number
        // five, like the names before Total, or the total lands in the wrong column. The
        // assignment also clears the amounts of the previous account.
        row = {account.id, account.name};
        for (double amount : aged.buckets)
            row << amount;
        row << aged.total;
        set.rows.Append(row);
    }
    return true;
}

// Receivables aging: one grid row per account that owes or is owed, its balance split by
// how long it has been past due, with the totals of every column at the end.
ReportLayout AgingLayout()
{
    ReportLayout layout = NewLayout(ReportId::Aging);
    // Nine edges bound eight columns: id, name and six amounts of 1560. The last is 5040 + 6 *
    // 1560 = 14400, where the horizontal rules (144 + 14256) end too.
    QVector<int> edges = {144, 1152, 5040};
    for (int i = 1; i <= int(std::size(kAmountColumns)); ++i)
        edges << 5040 + i * 1560;
    const FontSpec values = Font(8.25);
    const FontSpec headings = Font(9);

    const auto name = [](const char *prefix, const char *field) {
        return QString::fromLatin1(prefix) + QString::fromLatin1(field);
    };

    SectionBuilder header(layout, SectionKind::PageHeader, 1740);
    AddTitles(header, layout.reportWidth, QStringLiteral("Accounts  Receivable  Aging"));
    AddPageCountLine(header, 144, 1008, Font(8.25, false));
    header.Placeholder(QStringLiteral("txtDate"), PlaceholderKind::Today, 9360, 1008, 5040, values, Qt::AlignHCenter);
    header.HLine(QStringLiteral("linHeadingsTop"), 144, 1296, 14256);
    header.Label(QStringLiteral("lblLawnID"), QStringLiteral("Acct ID"), edges[0], 1440, edges[1] - edges[0], headings,
                 Qt::AlignHCenter);
    header.Label(QStringLiteral("lblCompany"), QStringLiteral("Customer / Company"), edges[1], 1440,
                 edges[2] - edges[1], headings, Qt::AlignHCenter);
    // The first two edges start the id and name columns, so amount i lies between edges[i + 2] and
    // edges[i + 3]; Total, i = 5, runs from 12840 to 14400.
    for (int i = 0; i < int(std::size(kAmountColumns)); ++i) {
        header.Label(name("lbl", kAmountColumns[i].field), QString::fromLatin1(kAmountColumns[i].heading), edges[i + 2],
                     1440, edges[i + 3] - edges[i + 2], headings, Qt::AlignHCenter);
    }
    header.HLine(QStringLiteral("linHeadingsBottom"), 144, 1728, 14256);
    AddColumnRules(header, QStringLiteral("linHeading"), edges, 1296, 444);

    SectionBuilder detail(layout, SectionKind::Detail, 500);
    detail.TextBox(QStringLiteral("txtLawnID"), QStringLiteral("LawnID"), edges[0] + 36, 144, edges[1] - edges[0] - 72,
                   values, Qt::AlignHCenter);
    detail.TextBox(QStringLiteral("txtCompany"), QStringLiteral("Company"), edges[1] + 36, 144,
                   edges[2] - edges[1] - 72, values, Qt::AlignHCenter);
    // An inset of 36 on both sides keeps values off the column rules: Current runs from 5076 to
    // 6564 inside 5040 to 6600.
    for (int i = 0; i < int(std::size(kAmountColumns)); ++i) {
        detail.TextBox(name("txt", kAmountColumns[i].field), QString::fromLatin1(kAmountColumns[i].field),
                       edges[i + 2] + 36, 144, edges[i + 3] - edges[i + 2] - 72, values, Qt::AlignRight,
                       QString::fromLatin1(kAmount));
    }
    AddColumnRules(detail, QStringLiteral("linColumn"), edges, 0, 500);
    detail.HLine(QStringLiteral("linRow"), 144, 492, 14256);

    // The totals stand under their columns.
    SectionBuilder footer(layout, SectionKind::ReportFooter, 432);
    footer.Label(QStringLiteral("lblTotalAccounts"), QStringLiteral("Total Accounts"), 144, 144, 1296, values);
    // Counts rows, so accounts that AgingRows dropped for a zero total are not in this number.
    footer.Function(QStringLiteral("txtTotalAccounts"), FunctionKind::Count, QString(), 1440, 144, 1008, values,
                    Qt::AlignLeft, QStringLiteral("0"));
    footer.Label(QStringLiteral("lblTotals"), QStringLiteral("Totals"), 2592, 144, edges[2] - 2592 - 108, values,
                 Qt::AlignRight);
    // Left and width repeat those of the detail boxes; change both together.
    for (int i = 0; i < int(std::size(kAmountColumns)); ++i) {
        footer.Function(name("txtSum", kAmountColumns[i].field), FunctionKind::Sum,
                        QString::fromLatin1(kAmountColumns[i].field), edges[i + 2] + 36, 144,
                        edges[i + 3] - edges[i + 2] - 72, values, Qt::AlignRight, QString::fromLatin1(kTotal));
    }

    AddListPageFooter(layout, 14400);
    return layout;
}

} // namespace Reports
