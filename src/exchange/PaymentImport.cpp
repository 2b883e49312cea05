/*
 * Turns a CSV file of payments into checked payments ready to be stored, and stores nothing
 * itself. The header is matched to the known columns first, then the accounts and their first
 * invoice dates are loaded once, and each row is checked against them. A problem with the file or
 * the store ends the whole read with nullopt and a reason, while a problem with one row only adds
 * a line to the refusals and the reading goes on.
 */
#include "exchange/PaymentImport.h"

#include "exchange/Csv.h"
#include "store/RecordRules.h"
#include "store/RecordSet.h"

#include <array>

namespace Exchange {

namespace {

// The values index both kColumns and the positions found in the header, so the two lists must keep
// the same order and ColumnCount must stay last.
enum Column { Account, Amount, Date, Method, Reference, Memo, ColumnCount };
const std::array<const char *, ColumnCount> kColumns = {"Account", "Amount", "Date", "Method", "Reference", "Memo"};

bool Fail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

} // namespace

std::optional<PaymentImport> PreparePaymentImport(RecordStore &store, const QString &file, const QDate &today,
                                                  QString *error)
{
    CsvReader reader;
    if (!reader.Open(file)) {
        Fail(error, reader.Error());
        return std::nullopt;
    }
    PaymentImport result;
    std::array<int, ColumnCount> at;
    at.fill(-1);
    for (int i = 0; i < reader.Header().size(); ++i) {
        const QString name = UnguardText(reader.Header().at(i)).trimmed();
        bool known = false;
        for (int c = 0; c < ColumnCount; ++c) {
            // The first column of a name wins. With the header "Date,amount,Amount" the amounts
            // come from position 1, and the second one is listed among the skipped columns.
            if (name.compare(QLatin1String(kColumns[std::size_t(c)]), Qt::CaseInsensitive) == 0 && at[std::size_t(c)] < 0) {
                at[std::size_t(c)] = i;
                known = true;
            }
        }
        if (!known)
            result.skippedColumns << name;
    }
    QStringList missing;
    // Only these three are required, and all that are missing are gathered so that one message
    // names them together.
    for (int c : {Account, Amount, Date}) {
        if (at[std::size_t(c)] < 0)
            missing << QLatin1String(kColumns[std::size_t(c)]);
    }
    if (!missing.isEmpty()) {
        Fail(error, QStringLiteral("the file has no %1 column (the columns are %2)")
                        .arg(missing.join(QLatin1String(", ")), QStringList({"Account", "Amount", "Date", "Method",
                                                                            "Reference", "Memo"}).join(QLatin1String(", "))));
        return std::nullopt;
    }

    RecordSet accounts = store.ListCustomersForPayment();
    // The second list is asked for only when the first one opened, which lets the message below
    // come from the one that failed.
    RecordSet first = accounts.IsOpen() ? store.ListFirstInvoiceDates() : RecordSet();
    if (!accounts.IsOpen() || !first.IsOpen()) {
        Fail(error, (accounts.IsOpen() ? first : accounts).Outcome().Message());
        return std::nullopt;
    }
    const PaymentRows::Accounts known = PaymentRows::Accounts::FromRecords(accounts, first);

    QStringList fields;
    int line = 0;
    while (reader.Next(&fields, &line)) {
        const auto field = [&](Column c) {
            const int i = at[std::size_t(c)];
            // A column the file lacks and a row too short to reach it both give an empty text,
            // since value() accepts a position past the end.
            return i >= 0 ? UnguardText(fields.value(i)).trimmed() : QString();
        };
        PaymentRows::Row row;
        row.account = field(Account);
        row.amount = field(Amount);
        row.method = field(Method);
        row.reference = field(Reference);
        row.memo = field(Memo);
        const QString dateText = field(Date);
        // The date is tested on its own because row.received is not set yet. Blank rows are passed
        // over before the count, so total equals payments plus refusals.
        if (PaymentRows::IsBlank(row) && dateText.isEmpty())
            continue;
        ++result.total;
        // The file's own form first (2027-02-02), then the locale's short date.
        QDate day = QDate::fromString(dateText, Qt::ISODate);
        if (!day.isValid())
            day = RecordRules::ReadDate(dateText).value_or(QDate());
        // An unreadable date is passed on as an invalid one, leaving the refusal to Check.
        row.received = day;
        const PaymentRows::Checked checked = PaymentRows::Check(known, row, today, RecordRules::Forms::Exchanged);
        if (!checked.IsFine()) {
            // Check sees only the invalid date, not what was typed, so the text from the file is
            // put into the message here. A valid date that is refused keeps the reason Check gave.
            const QString why = checked.field == PaymentRows::Field::Date && !day.isValid()
                ? (dateText.isEmpty() ? QStringLiteral("Date is missing") : QStringLiteral("Incorrect date %1").arg(dateText))
                : checked.problem;
            result.refusals << QStringLiteral("row %1: %2").arg(line).arg(why);
            continue;
        }
        // The two lists grow together, so the balance at a position belongs to the payment at the
        // same position. It is the balance as loaded: two rows for one account carry the same
        // figure.
        result.payments.push_back({checked.account->lawnId, checked.amount, checked.details});
        result.balances.push_back(checked.account->balance);
    }
    // A read error also ends the loop, so it is told from the end of the file here, and the rows
    // gathered so far are given up.
    if (!reader.Error().isEmpty()) {
        Fail(error, reader.Error());
        return std::nullopt;
    }
    return result;
}

} // namespace Exchange
