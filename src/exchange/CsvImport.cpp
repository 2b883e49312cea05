#include "exchange/CsvImport.h"

#include "format/Format.h"
#include "store/RecordRules.h"

#include <QHash>

namespace Exchange {

namespace {

// Captions match whatever their case and blanks.
QString captionKey(const QString &caption)
{
    QString key;
    for (QChar c : caption) {
        if (!c.isSpace())
            key += c.toCaseFolded();
    }
    return key;
}

const char *const kServiceCaptions[] = {"Mow", "Edge", "Mulch", "Rake", "Vacuum", "Spray", "Fertilize",
                                        "Blow", "Water", "Seed", "Weed", "Beds", "Aerate", "Other"};

// A service box ticked in a spreadsheet: the stored YES, or the usual words for yes.
QString serviceValue(const QString &text)
{
    const QString t = text.trimmed().toCaseFolded();
    const bool yes = t == QLatin1String("yes") || t == QLatin1String("y") || t == QLatin1String("true")
        || t == QLatin1String("x") || t == QLatin1String("1");
    return yes ? QStringLiteral("YES") : QStringLiteral("NO");
}

// The cells of one row by caption.
class RowReader
{
public:
    RowReader(const QHash<QString, int> &columns, const QStringList &cells) : m_columns(columns), m_cells(cells) {}

    // A text cell, its formula guard taken off.
    QString Text(const char *caption) const { return UnguardText(Raw(caption)); }
    QString Raw(const char *caption) const
    {
        const int at = m_columns.value(captionKey(QString::fromLatin1(caption)), -1);
        return at >= 0 && at < m_cells.size() ? m_cells.at(at) : QString();
    }

private:
    const QHash<QString, int> &m_columns;
    const QStringList &m_cells;
};

// Every problem of a row, not only the first the window would stop at: each refused
// field is given a passing value and the row checked again.
QString accountProblems(RecordRules::AccountInput in)
{
    using namespace RecordRules;
    QStringList problems;
    while (const auto refusal = CheckAccount(in, Forms::Exchanged)) {
        problems << refusal->message.trimmed();
        QString *field = nullptr;
        QString passing = QStringLiteral("-");
        switch (refusal->field) {
        case AccountLastName: field = &in.lastName; break;
        case AccountFirstName: field = &in.firstName; break;
        case AccountAddress: field = &in.address; break;
        case AccountCity: field = &in.city; break;
        case AccountState: field = &in.state; break;
        case AccountZip: field = &in.zip; break;
        case AccountPhone: field = &in.phone; break;
        case AccountFee: field = &in.fee; passing = QStringLiteral("0"); break;
        case AccountSchedule: field = &in.schedule; break;
        case AccountAssignedTo: field = &in.assignedTo; break;
        case AccountStartDate: field = &in.startDate; passing.clear(); break;
        }
        if (!field || *field == passing)
            break;
        *field = passing;
    }
    return problems.join(QLatin1String(" "));
}

QString employeeProblems(RecordRules::EmployeeInput in)
{
    using namespace RecordRules;
    QStringList problems;
    while (const auto refusal = CheckEmployee(in, Window::Add, Forms::Exchanged)) {
        problems << refusal->message.trimmed();
        QString *field = nullptr;
        QString passing = QStringLiteral("-");
        switch (refusal->field) {
        case EmployeeFirstName: field = &in.firstName; break;
        case EmployeeLastName: field = &in.lastName; break;
        case EmployeeAddress: field = &in.address; break;
        case EmployeeCity: field = &in.city; break;
        case EmployeeState: field = &in.state; break;
        case EmployeeHomePhone: field = &in.homePhone; break;
        case EmployeeContact: field = &in.contact; break;
        case EmployeeContactPhone: field = &in.contactPhone; break;
        case EmployeeDateOfBirth: field = &in.dateOfBirth; passing = QStringLiteral("2000-01-01"); break;
        case EmployeePayRate: field = &in.payRate; passing.clear(); break;
        }
        if (!field || *field == passing)
            break;
        *field = passing;
    }
    return problems.join(QLatin1String(" "));
}

void readAccount(const RowReader &r, ImportRow &row)
{
    using namespace RecordRules;
    AccountInput in;
    in.lastName = r.Text("Last Name");
    in.firstName = r.Text("First Name");
    in.address = r.Text("Address");
    in.city = r.Text("City");
    in.state = r.Text("State");
    in.zip = r.Text("Zip");
    in.phone = r.Text("Phone");
    in.fee = r.Raw("Fee").trimmed();
    in.schedule = r.Text("Schedule");
    in.assignedTo = r.Text("Assigned To");
    in.startDate = r.Raw("Start Date").trimmed();
    row.problem = accountProblems(in);
    if (!row.problem.isEmpty())
        return;
    AccountFields &f = row.account.fields;
    f[Acct::LName] = in.lastName;
    f[Acct::FName] = in.firstName;
    f[Acct::Address] = in.address;
    f[Acct::City] = in.city;
    // As the add window stores them.
    f[Acct::State] = in.state.toUpper();
    f[Acct::Zip] = in.zip.toUpper();
    f[Acct::Phone1] = in.phone;
    const QString accountName = in.firstName + QLatin1Char(' ') + in.lastName;
    f[Acct::Company] = r.Text("Company");
    if (f[Acct::Company].isEmpty())
        f[Acct::Company] = accountName;
    f[Acct::LawnName] = r.Text("Lawn Name");
    if (f[Acct::LawnName].isEmpty())
        f[Acct::LawnName] = accountName;
    for (int i = 0; i < 14; ++i)
        f[Acct::Mow + i] = serviceValue(r.Raw(kServiceCaptions[i]));
    f[Acct::Notes] = r.Text("Notes");
    f[Acct::Schedule] = in.schedule;
    // Kept as written, like a name typed into the box.
    f[Acct::AssignedTo] = in.assignedTo;
    f[Acct::StartTime] = r.Text("Start Time");
    row.account.fee = Format::RoundToCents(*ReadAmount(in.fee, Forms::Exchanged));
    row.account.startDate = in.startDate.isEmpty() ? QDate() : ReadDate(in.startDate).value_or(QDate());
}

void readEmployee(const RowReader &r, ImportRow &row)
{
    using namespace RecordRules;
    EmployeeInput in;
    in.firstName = r.Text("First Name");
    in.lastName = r.Text("Last Name");
    in.address = r.Text("Address");
    in.city = r.Text("City");
    in.state = r.Text("State");
    in.homePhone = r.Text("Phone");
    in.contact = r.Text("Emergency Contact");
    in.contactPhone = r.Text("Contact Phone");
    in.dateOfBirth = r.Raw("Date Of Birth").trimmed();
    in.payRate = r.Raw("Pay Rate").trimmed();
    row.problem = employeeProblems(in);
    if (!row.problem.isEmpty())
        return;
    EmployeeFields &f = row.employee.fields;
    f[Emp::FName] = in.firstName;
    f[Emp::MName] = r.Text("Middle Name");
    f[Emp::LName] = in.lastName;
    f[Emp::Add1] = in.address;
    f[Emp::Add2] = r.Text("Address 2");
    f[Emp::City] = in.city;
    f[Emp::State] = in.state.toUpper();
    f[Emp::Zip] = r.Text("Zip").toUpper();
    f[Emp::Phone1] = in.homePhone;
    f[Emp::Phone2] = r.Text("Phone 2");
    f[Emp::SSN] = r.Text("SSN");
    f[Emp::Contact] = in.contact;
    f[Emp::ContactPhone] = in.contactPhone;
    // The add window's first basis when the file names none.
    f[Emp::PayType] = r.Text("Pay Type");
    if (f[Emp::PayType].isEmpty())
        f[Emp::PayType] = QStringLiteral("Hour");
    f[Emp::Notes] = r.Text("Notes");
    // The middle name stays out of the name the Assigned To lists show.
    f[Emp::FullName] = in.firstName + QLatin1Char(' ') + in.lastName;
    row.employee.payRate = in.payRate.isEmpty() ? 0.0 : Format::RoundToCents(*ReadAmount(in.payRate, Forms::Exchanged));
    row.employee.dob = ReadDate(in.dateOfBirth).value_or(QDate());
}

// The highest identifier number in use, as the add windows ask for it.
std::optional<qint64> lastNumber(RecordStore &store, RecordKind kind)
{
    const bool customers = kind == RecordKind::Customers;
    RecordSet last = customers ? store.GetLastCustomerNumber() : store.GetLastEmployeeNumber();
    if (!last.IsOpen() || last.IsEOF())
        return std::nullopt;
    const QVariant highest = last.Field(customers ? QStringLiteral("NewLawnID") : QStringLiteral("NewEmployeeID"));
    if (highest.isNull())
        return 0;
    bool readable = false;
    const qint64 value = highest.toLongLong(&readable);
    return readable ? std::optional<qint64>(value) : std::nullopt;
}

} // namespace

int ImportPlan::RefusedCount() const
{
    int refused = 0;
    for (const ImportRow &row : rows)
        refused += row.problem.isEmpty() ? 0 : 1;
    return refused;
}

bool CanImport(RecordKind kind)
{
    return kind == RecordKind::Customers || kind == RecordKind::Employees;
}

std::optional<ImportPlan> PrepareImport(RecordKind kind, const QString &csvFile, QString *error)
{
    const std::optional<CsvTable> table = ReadCsv(csvFile, error);
    if (!table)
        return std::nullopt;
    return PrepareImport(kind, *table, error);
}

std::optional<ImportPlan> PrepareImport(RecordKind kind, const CsvTable &table, QString *error)
{
    if (!CanImport(kind)) {
        if (error)
            *error = QStringLiteral("Only customer accounts and employees can be imported.");
        return std::nullopt;
    }
    QHash<QString, int> known;
    for (const QString &caption : CaptionsOf(kind))
        known.insert(captionKey(caption), -1);

    ImportPlan plan;
    plan.kind = kind;
    plan.header = table.header;
    QHash<QString, int> columns;
    for (int i = 0; i < table.header.size(); ++i) {
        const QString key = captionKey(table.header.at(i));
        if (known.contains(key) && !columns.contains(key))
            columns.insert(key, i);
        else if (!key.isEmpty())   // a blank heading (a trailing separator) names nothing
            plan.skippedColumns << table.header.at(i);
    }
    if (columns.isEmpty()) {
        if (error)
            *error = QStringLiteral("The file has none of the known columns. Its first row must hold column names such as %1.")
                         .arg(CaptionsOf(kind).mid(1, 3).join(QLatin1String(", ")));
        return std::nullopt;
    }

    plan.rows.reserve(std::size_t(table.rows.size()));
    for (qsizetype i = 0; i < table.rows.size(); ++i) {
        ImportRow row;
        row.line = table.rowNumbers.value(i);
        row.cells = table.rows.at(i);
        const RowReader reader(columns, row.cells);
        if (kind == RecordKind::Customers)
            readAccount(reader, row);
        else
            readEmployee(reader, row);
        plan.rows.push_back(std::move(row));
    }
    return plan;
}

ImportOutcome RunImport(RecordStore &store, const ImportPlan &plan, bool validOnly,
                        const std::function<bool(int)> &progress)
{
    ImportOutcome outcome;
    const int refused = plan.RefusedCount();
    if (refused > 0 && !validOnly) {
        outcome.error = QStringLiteral("%1 of the %2 rows cannot be imported; nothing was imported.")
                            .arg(refused).arg(plan.rows.size());
        return outcome;
    }
    const std::optional<qint64> last = lastNumber(store, plan.kind);
    if (!last) {
        outcome.error = QStringLiteral("The next identifier could not be read: %1").arg(store.LastError());
        return outcome;
    }
    bool cancelled = false;
    auto listen = [&](int done) {
        if (progress && !progress(done)) {
            cancelled = true;
            return false;
        }
        return true;
    };
    qint64 next = *last + 1;
    bool ok = false;
    int count = 0;
    if (plan.kind == RecordKind::Customers) {
        std::vector<RecordStore::NewAccount> accounts;
        for (const ImportRow &row : plan.rows) {
            if (!row.problem.isEmpty())
                continue;
            accounts.push_back(row.account);
            accounts.back().fields[Acct::LawnID] = QStringLiteral("C-") + QString::number(next++);
        }
        count = int(accounts.size());
        ok = store.AddCustomers(accounts, listen);
    } else {
        std::vector<RecordStore::NewEmployee> employees;
        for (const ImportRow &row : plan.rows) {
            if (!row.problem.isEmpty())
                continue;
            employees.push_back(row.employee);
            employees.back().fields[Emp::EmpID] = QStringLiteral("E-") + QString::number(next++);
        }
        count = int(employees.size());
        ok = store.AddEmployees(employees, listen);
    }
    outcome.cancelled = cancelled;
    if (!ok) {
        outcome.error = cancelled ? QStringLiteral("The import was cancelled; nothing was imported.")
                                  : QStringLiteral("Nothing was imported: %1").arg(store.LastError());
        return outcome;
    }
    outcome.ok = true;
    outcome.added = count;
    return outcome;
}

} // namespace Exchange
