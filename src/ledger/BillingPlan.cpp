#include "ledger/BillingPlan.h"

#include "format/Format.h"

#include <QHash>

#include <algorithm>

namespace BillingPlan {

namespace {

// A month as a number, so that two dates compare by month.
int MonthOf(const QDate &date)
{
    return date.year() * 12 + date.month();
}

struct Invoiced {
    QDate last;
    bool inMonth = false;
};

} // namespace

const QString NothingChecked = QStringLiteral("No account is checked to invoice! ");

std::vector<Line> Make(const RecordSet &accounts, const RecordSet &invoiceMonths, const QDate &date,
                       const QString &schedule)
{
    QHash<QString, Invoiced> invoiced;
    {
        const int lawnId = invoiceMonths.ColumnIndex(QStringLiteral("LawnID"));
        const int when = invoiceMonths.ColumnIndex(QStringLiteral("InvoiceDate"));
        if (invoiceMonths.IsOpen() && lawnId >= 0 && when >= 0) {
            for (const QVector<QVariant> &row : invoiceMonths.Rows()) {
                const QDate d = row.value(when).toDate();
                if (!d.isValid())
                    continue;
                Invoiced &seen = invoiced[row.value(lawnId).toString()];
                if (!seen.last.isValid() || d > seen.last)
                    seen.last = d;
                seen.inMonth = seen.inMonth || MonthOf(d) == MonthOf(date);
            }
        }
    }

    std::vector<Line> lines;
    if (!accounts.IsOpen())
        return lines;
    const QString wanted = schedule.trimmed();
    const auto column = [&](const char *name) { return accounts.ColumnIndex(QLatin1String(name)); };
    const int cLawnId = column("LawnID"), cCompany = column("Company"), cAddress = column("Address"),
              cCity = column("City"), cState = column("State"), cZip = column("Zip"),
              cSchedule = column("Schedule"), cFee = column("Fee"), cBalance = column("AcctBalance");
    const auto text = [](const QVector<QVariant> &row, int c) { return c < 0 ? QString() : row.value(c).toString(); };
    const auto number = [](const QVector<QVariant> &row, int c) { return c < 0 ? 0.0 : row.value(c).toDouble(); };
    lines.reserve(std::size_t(accounts.Rows().size()));
    for (const QVector<QVariant> &row : accounts.Rows()) {
        Line line;
        line.schedule = text(row, cSchedule);
        if (!wanted.isEmpty() && line.schedule.trimmed().compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        line.account.lawnId = text(row, cLawnId);
        line.account.company = text(row, cCompany);
        line.account.address = text(row, cAddress);
        line.account.city = text(row, cCity);
        line.account.state = text(row, cState);
        line.account.zip = text(row, cZip);
        // As the invoice window takes them: the fee and the balance to the cent.
        line.fee = Format::RoundToCents(number(row, cFee));
        line.balance = number(row, cBalance);
        const auto found = invoiced.constFind(line.account.lawnId);
        if (found != invoiced.constEnd()) {
            line.lastInvoice = found->last;
            line.billed = found->inMonth;
        }
        line.checked = CheckedByDefault(line);
        lines.push_back(std::move(line));
    }
    return lines;
}

QSet<QString> BilledInMonth(const RecordSet &invoiceMonths, const QDate &date)
{
    QSet<QString> billed;
    const int lawnId = invoiceMonths.ColumnIndex(QStringLiteral("LawnID"));
    const int when = invoiceMonths.ColumnIndex(QStringLiteral("InvoiceDate"));
    if (!invoiceMonths.IsOpen() || lawnId < 0 || when < 0)
        return billed;
    for (const QVector<QVariant> &row : invoiceMonths.Rows()) {
        const QDate d = row.value(when).toDate();
        if (d.isValid() && MonthOf(d) == MonthOf(date))
            billed.insert(row.value(lawnId).toString());
    }
    return billed;
}

bool CheckedByDefault(const Line &line)
{
    return !line.billed && (line.fee > 0 || line.PastDue() > 0);
}

QStringList Schedules(const RecordSet &accounts)
{
    QStringList schedules;
    const int c = accounts.ColumnIndex(QStringLiteral("Schedule"));
    if (c < 0)
        return schedules;
    for (const QVector<QVariant> &row : accounts.Rows()) {
        const QString s = row.value(c).toString().trimmed();
        if (!s.isEmpty() && !schedules.contains(s, Qt::CaseInsensitive))
            schedules << s;
    }
    std::sort(schedules.begin(), schedules.end(),
              [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return schedules;
}

QString DateRefusal(const QDate &date, const QDate &today)
{
    // Today counts from midnight: today and any later date pass.
    if (!date.isValid() || date < today)
        return QStringLiteral("Invoice date is earlier than the current date! ");
    return QString();
}

std::optional<double> ReadCharge(const QString &text)
{
    const std::optional<double> charge = Format::ReadNumber(text.trimmed());
    if (!charge || *charge < 0 || !Format::IsStorableAmount(*charge))
        return std::nullopt;
    return charge;
}

QString ChargeRefusal(int row, const Line &line)
{
    QString who = line.account.lawnId;
    if (!line.account.company.isEmpty())
        who += QStringLiteral(", ") + line.account.company;
    return QStringLiteral("Incorrect data in the Current Charge of row %1 (%2)! ").arg(row).arg(who);
}

RecordStore::NewInvoice Invoice(const Line &line, double charge, const QDate &date)
{
    const InvoiceDraft::Draft draft =
        InvoiceDraft::Make(QString(), line.account, charge, line.PastDue(), line.balance, QString());
    return RecordStore::NewInvoice{draft.fields, draft.amounts, date};
}

} // namespace BillingPlan
