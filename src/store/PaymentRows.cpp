/*
 * Checks typed or imported payment rows against the accounts before they are stored. FromRecords
 * copies two record sets into a list of accounts with an index by identifier; Find looks a row's
 * account up there. Check then goes through account, amount, details and date in that order and
 * stops at the first problem, naming the field it concerns. The account pointer it hands back
 * points into the Accounts object, which must outlive the result and stay unchanged.
 */
#include "store/PaymentRows.h"

#include "format/Format.h"
#include "store/RecordSet.h"

namespace PaymentRows {

namespace {

QString NameOf(const RecordSet &accounts)
{
    const QString company = accounts.Text(QStringLiteral("Company")).trimmed();
    if (!company.isEmpty())
        return company;
    return (accounts.Text(QStringLiteral("FName")).trimmed() + QLatin1Char(' ') + accounts.Text(QStringLiteral("LName")).trimmed())
        .trimmed();
}

} // namespace

Accounts Accounts::FromRecords(RecordSet accounts, RecordSet firstInvoices)
{
    // The dates are gathered first so that each account can pick up its own by LawnID. An account
    // without an entry gets an invalid date, which CheckReceived takes as no bound.
    QHash<QString, QDate> first;
    for (firstInvoices.MoveFirst(); !firstInvoices.IsEOF(); firstInvoices.MoveNext())
        first.insert(firstInvoices.Text(QStringLiteral("LawnID")), firstInvoices.Field(QStringLiteral("FirstInvoiceDate")).toDate());
    Accounts result;
    for (accounts.MoveFirst(); !accounts.IsEOF(); accounts.MoveNext()) {
        Account a;
        a.lawnId = accounts.Text(QStringLiteral("LawnID"));
        a.name = NameOf(accounts);
        a.balance = Format::RoundToCents(accounts.Field(QStringLiteral("AcctBalance")).toDouble());
        a.firstInvoice = first.value(a.lawnId);
        // The size before push_back is the index the new account will have, and the identifier
        // must be read before the account is moved from. Should two identifiers differ only in
        // case, the later one takes the entry.
        result.m_byId.insert(a.lawnId.toUpper(), int(result.m_accounts.size()));
        result.m_accounts.push_back(std::move(a));
    }
    return result;
}

// Identifiers are tried before names. "c-12  Ada Moss" becomes "c-12 Ada Moss", which is no
// identifier as a whole, then its first word "c-12" finds C-12. Only when both tries fail are the
// names compared, in full and ignoring case.
const Account *Accounts::Find(const QString &typed, bool *ambiguous) const
{
    if (ambiguous)
        *ambiguous = false;
    const QString text = typed.simplified();
    if (text.isEmpty())
        return nullptr;
    // The identifier alone, or the identifier a completion starts with.
    for (const QString &id : {text, text.section(QLatin1Char(' '), 0, 0)}) {
        const auto it = m_byId.constFind(id.toUpper());
        if (it != m_byId.constEnd())
            return &m_accounts[std::size_t(*it)];
    }
    const Account *found = nullptr;
    for (const Account &a : m_accounts) {
        if (a.name.simplified().compare(text, Qt::CaseInsensitive) != 0)
            continue;
        // A second account with the same name ends the search with nullptr, so a payment is not
        // put on whichever account happens to come first.
        if (found) {
            if (ambiguous)
                *ambiguous = true;
            return nullptr;
        }
        found = &a;
    }
    return found;
}

QStringList Accounts::Completions() const
{
    QStringList list;
    // The identifier stands first because Find takes the first word of a completion as the
    // identifier.
    for (const Account &a : m_accounts)
        list << QStringLiteral("%1  %2").arg(a.lawnId, a.name);
    return list;
}

// The date and the method are not looked at, so a row in which only these are filled in still
// counts as blank.
bool IsBlank(const Row &row)
{
    return row.account.trimmed().isEmpty() && row.amount.trimmed().isEmpty() && row.reference.trimmed().isEmpty()
        && row.memo.trimmed().isEmpty();
}

Checked Check(const Accounts &accounts, const Row &row, const QDate &today, RecordRules::Forms forms)
{
    Checked checked;
    // Returns a copy of what has been filled in so far, so a row refused for its amount still
    // carries its account.
    const auto refuse = [&checked](const QString &why, Field field = Field::Account) {
        checked.problem = why;
        checked.field = field;
        return checked;
    };
    if (row.account.trimmed().isEmpty())
        return refuse(QStringLiteral("Account is missing"));
    bool ambiguous = false;
    checked.account = accounts.Find(row.account, &ambiguous);
    if (!checked.account)
        return refuse(ambiguous ? QStringLiteral("More than one account is named %1").arg(row.account.simplified())
                                : QStringLiteral("No account %1").arg(row.account.simplified()));
    if (row.amount.trimmed().isEmpty())
        return refuse(QStringLiteral("Amount is missing"), Field::Amount);
    // Money received: more than nothing, and what the store keeps to the cent.
    const std::optional<double> amount = RecordRules::ReadAmount(row.amount, forms);
    // ReadAmount lets zero through, so it is refused here. Testing after rounding also refuses
    // 0.004, which would be kept as 0.00.
    if (!amount || !(Format::RoundToCents(*amount) > 0))
        return refuse(QStringLiteral("Incorrect amount %1").arg(row.amount.trimmed()), Field::Amount);
    checked.amount = Format::RoundToCents(*amount);

    const QString method = row.method.trimmed().isEmpty() ? PaymentEntry::DefaultMethod() : row.method;
    const std::optional<QString> known = PaymentEntry::ReadMethod(method);
    // An unknown method is kept as written, so that DetailsProblem refuses it and quotes the
    // user's own text.
    checked.details = {row.received, known.value_or(method), row.reference.trimmed(), row.memo.trimmed()};
    if (const QString problem = PaymentEntry::DetailsProblem(checked.details); !problem.isEmpty()) {
        // This follows the order of the tests in DetailsProblem: method, reference, then memo. A
        // new or reordered test there needs the same change here, or the refusal points at the
        // wrong field.
        const Field field = !known ? Field::Method
                          : checked.details.reference.size() > PaymentEntry::ReferenceLength ? Field::Reference
                                                                                              : Field::Memo;
        // The shared texts begin in lower case; here they stand alone, so "the memo is longer"
        // becomes "The memo is longer".
        return refuse(problem.left(1).toUpper() + problem.mid(1), field);
    }
    const PaymentEntry::DateCheck date = PaymentEntry::CheckReceived(row.received, today, checked.account->firstInvoice);
    if (date != PaymentEntry::DateCheck::Fine) {
        const QString problem = PaymentEntry::DateProblem(date, today, checked.account->firstInvoice);
        return refuse(problem.left(1).toUpper() + problem.mid(1), Field::Date);
    }
    return checked;
}

} // namespace PaymentRows
