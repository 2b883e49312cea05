#include "exchange/CsvImport.h"
#include "store/MailBook.h"
#include "store/VisitBook.h"

#include "format/Format.h"
#include "store/RecordRules.h"

#include <QHash>
#include <QLocale>

#include <array>
#include <span>
#include <unordered_map>

namespace Exchange {

namespace {

const char *const kServiceCaptions[] = {"Mow", "Edge", "Mulch", "Rake", "Vacuum", "Spray", "Fertilize",
                                        "Blow", "Water", "Seed", "Weed", "Beds", "Aerate", "Other"};

// A service box ticked in a spreadsheet: the stored YES, or the usual words for yes.
QString serviceValue(const QString &text)
{
    // What the export writes, taken without making a folded copy.
    if (text == QLatin1String("YES"))
        return QStringLiteral("YES");
    if (text == QLatin1String("NO") || text.isEmpty())
        return QStringLiteral("NO");
    const QString t = text.trimmed().toCaseFolded();
    const bool yes = t == QLatin1String("yes") || t == QLatin1String("y") || t == QLatin1String("true")
        || t == QLatin1String("x") || t == QLatin1String("1");
    return yes ? QStringLiteral("YES") : QStringLiteral("NO");
}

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

// Headings a user meets for a field besides its export caption and stored column: the
// add and update windows' captions and the list windows' headings.
struct Alias {
    const char *caption;          // the export's caption
    const char *heading;
};

const Alias kAccountAliases[] = {
    {"Customer ID", "Acct ID"}, {"Customer ID", "Account ID"}, {"Lawn Name", "Account Name"},
    {"State", "State/Prov"}, {"State", "State/Province"}, {"Zip", "Postal Code"}, {"Zip", "Zip Code"},
    {"Phone", "Telephone"}, {"Phone 2", "Telephone 2"}, {"Assigned To", "Employee"},
    {"Past Due", "Past Due Amount"}, {"Acct Balance", "Balance"}, {"Acct Balance", "Account Balance"},
    {"Blow", "Blower"}, {"Start Time", "StartTime"}, {"Billing", "Billing"}, {"Billing", "Billed"},
    {"E-mail", "Email"}, {"E-mail", "E-mail Address"}, {"E-mail", "Email Address"},
};

const Alias kEmployeeAliases[] = {
    {"Employee ID", "Emp ID"}, {"Middle Name", "Mid Name"}, {"Middle Name", "Mid Name / Initial"},
    {"State", "State / Prov"}, {"Zip", "Postal Code"}, {"Phone", "Home Phone"}, {"Phone 2", "Cell Phone"},
    {"SSN", "Social Security No."}, {"Emergency Contact", "Contact"}, {"Emergency Contact", "Contact Name"},
    {"Date Of Birth", "DOB"},
};

// Every heading the kind takes, by key, to the export caption it stands for.
QHash<QString, QString> headingsOf(RecordKind kind)
{
    QHash<QString, QString> headings;
    for (const RecordColumn &c : ColumnsOf(kind)) {
        headings.insert(HeadingKey(QString::fromLatin1(c.column)), QString::fromLatin1(c.caption));
        headings.insert(HeadingKey(QString::fromLatin1(c.caption)), QString::fromLatin1(c.caption));
    }
    const bool customers = kind == RecordKind::Customers;
    const std::span<const Alias> aliases = customers ? std::span<const Alias>(kAccountAliases)
                                                     : std::span<const Alias>(kEmployeeAliases);
    for (const Alias &a : aliases)
        headings.insert(HeadingKey(QString::fromLatin1(a.heading)), QString::fromLatin1(a.caption));
    return headings;
}

const char *identifierCaption(RecordKind kind)
{
    return kind == RecordKind::Customers ? "Customer ID" : "Employee ID";
}

const char *dateCaption(RecordKind kind)
{
    return kind == RecordKind::Customers ? "Start Date" : "Date Of Birth";
}

// A date as written: which part could be the day.
struct DateShape {
    enum Kind { Other, Dotted, Slashed } kind = Other;
    int first = 0;
    int middle = 0;
};

// Read by hand rather than by pattern: the first reading looks at every row's date.
DateShape shapeOf(const QString &text)
{
    const QStringView t = QStringView(text).trimmed();
    qsizetype i = 0;
    const auto number = [&](int *value) {
        const qsizetype from = i;
        *value = 0;
        while (i < t.size() && t.at(i).isDigit())
            *value = *value * 10 + t.at(i++).digitValue();
        return int(i - from);
    };
    int first = 0, middle = 0, year = 0;
    if (const int n = number(&first); n < 1 || n > 2 || i >= t.size())
        return {};
    const QChar separator = t.at(i++);
    if (separator != u'.' && separator != u'/' && separator != u'-')
        return {};
    if (const int n = number(&middle); n < 1 || n > 2 || i >= t.size() || t.at(i++) != separator)
        return {};
    if (const int n = number(&year); (n != 2 && n != 4) || i != t.size())
        return {};
    DateShape shape;
    shape.kind = separator == u'.' ? DateShape::Dotted : DateShape::Slashed;
    shape.first = first;
    shape.middle = middle;
    return shape;
}

const QLocale &dayFirstLocale()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedKingdom);
    return locale;
}

const QLocale &monthFirstLocale()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

bool localeIsDayFirst()
{
    const QString pattern = Format::ShortDatePattern();
    return pattern.indexOf(QLatin1Char('d')) < pattern.indexOf(QLatin1Char('M'));
}

// A date of a file as the column reads it; the year-first forms as the locale reads them.
std::optional<QDate> readFileDate(const QString &text, bool dayFirst)
{
    // The export's own form, yyyy-MM-dd, read without the locale's general reading.
    if (text.size() == 10 && text.at(4) == u'-' && text.at(7) == u'-') {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        if (date.isValid())
            return date;
    }
    if (shapeOf(text).kind == DateShape::Other)
        return Format::ReadDate(text);
    return Format::ReadDate(text, dayFirst ? dayFirstLocale() : monthFirstLocale());
}

// Names and addresses match ignoring case and blanks.
QString matchKey(const QString &text)
{
    QString key;
    key.reserve(text.size());
    for (QChar c : text) {
        if (!c.isSpace())
            key += c.toCaseFolded();
    }
    return key;
}

size_t personKey(const QString &first, const QString &last, const QString &address)
{
    return qHash(matchKey(first) + QChar(0x1F) + matchKey(last) + QChar(0x1F) + matchKey(address), size_t(0x7477));
}

// A signed amount of a file: the export writes credits as -15.00; a spreadsheet may
// show them as (15.00).
std::optional<double> readSignedAmount(const QString &text)
{
    QString t = text.trimmed();
    bool negative = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negative = true;
        t = t.mid(1).trimmed();
    } else if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')'))) {
        negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    const auto value = RecordRules::ReadAmount(t, RecordRules::Forms::Exchanged);
    if (!value)
        return std::nullopt;
    return negative ? -*value : *value;
}

// How an amount shows its decimal mark: "12,50" and "1.234,50" a comma, "12.50" and
// "1,234.50" a point; "1.234" or "1,234" could be either.
enum class Mark { None, Point, Comma, Either };

QString amountDigits(const QString &text)
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('-')))
        t = t.mid(1).trimmed();
    else if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')')))
        t = t.mid(1, t.size() - 2).trimmed();
    return t;
}

// Read by hand rather than by pattern: the first reading looks at every row's amounts.
// Runs of digits and the marks between them: "1.234,50" is 1 . 234 , 50.
Mark markOf(const QString &text)
{
    const QString t = amountDigits(text);
    std::array<qsizetype, 16> length{};
    std::array<QChar, 16> mark{};
    size_t runs = 0;
    qsizetype run = 0;
    for (const QChar c : t) {
        if (c.isDigit()) {
            ++run;
            continue;
        }
        if ((c != u'.' && c != u',') || run == 0 || runs + 1 >= length.size())
            return Mark::None;
        length[runs] = run;
        mark[runs++] = c;
        run = 0;
    }
    if (run == 0 || runs == 0)
        return Mark::None;
    length[runs] = run;
    // The runs before the last mark: one run of any length, or a lead of one to three
    // digits and groups of three, all marked with `grouping`.
    const auto grouped = [&](QChar grouping, size_t upTo) {
        if (upTo == 0)
            return true;
        if (length[0] > 3)
            return false;
        for (size_t k = 1; k <= upTo; ++k)
            if (length[k] != 3 || mark[k - 1] != grouping)
                return false;
        return true;
    };
    const QChar last = mark[runs - 1];
    if (length[runs] <= 2) {
        if (last == u',' && grouped(u'.', runs - 1))
            return Mark::Comma;
        if (last == u'.' && grouped(u',', runs - 1))
            return Mark::Point;
    }
    if (length[0] > 3)
        return Mark::None;
    for (size_t k = 1; k <= runs; ++k)
        if (length[k] != 3)
            return Mark::None;
    return Mark::Either;
}

// An amount of digits and marks as the plain form the checks read ("1234.50"), its
// decimals marked by `decimal`; more decimals than cents is no amount ("x"). Any other
// text (a currency sign) is left to the locale's reading, as typed into a window.
QString plainAmount(const QString &text, QChar decimal)
{
    const QString t = amountDigits(text);
    if (t.isEmpty() || t.front() < u'0' || t.front() > u'9')
        return text;
    for (const QChar c : t)
        if ((c < u'0' || c > u'9') && c != u'.' && c != u',')
            return text;
    QString whole = t;
    whole.remove(decimal == QLatin1Char('.') ? QLatin1Char(',') : QLatin1Char('.'));
    whole.replace(decimal, QLatin1Char('.'));
    const qsizetype dot = whole.indexOf(QLatin1Char('.'));
    if (whole.count(QLatin1Char('.')) > 1 || (dot >= 0 && whole.size() - dot - 1 > 2))
        return QStringLiteral("x");
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1Char('-')))
        return QLatin1Char('-') + whole;
    if (trimmed.startsWith(QLatin1Char('(')))
        return QLatin1Char('(') + whole + QLatin1Char(')');
    return whole;
}

QChar localeDecimal()
{
    const QString mark = QLocale().decimalPoint();
    return mark.size() == 1 ? mark.at(0) : QLatin1Char('.');
}

const char *const kAccountAmounts[] = {"Fee", "Past Due", "Acct Balance"};
const char *const kEmployeeAmounts[] = {"Pay Rate"};

// What the import knows while it checks rows: the file's columns, how its dates read,
// the employees, and the people already stored or met earlier in the file.
class RowChecker
{
public:
    RowChecker(RecordKind kind, const ImportOptions &options) : m_kind(kind), m_options(options)
    {
        // Asked once: the clock is read through the time zone file each time.
        if (!m_options.today.isValid())
            m_options.today = QDate::currentDate();
        m_decimal = localeDecimal();
    }

    QHash<QString, int> columns;                  // export caption to the file's column
    std::vector<DateColumn> dates;
    std::vector<AmountColumn> amounts;
    QHash<QString, QString> employees;            // matchKey of a full name to the name
    QHash<size_t, QString> stored;                // people already stored, to their identifier

    bool Has(const char *caption) const { return columns.contains(QString::fromLatin1(caption)); }

    // Checks a row; refused rows get their problem, repeats their duplicate text.
    void Check(int line, const QStringList &cells, ImportRow &row)
    {
        row.line = line;
        m_cells = &cells;
        row.oldId = Text(identifierCaption(m_kind));
        size_t key = 0;
        if (m_kind == RecordKind::Customers) {
            readAccount(row);
            const AccountFields &f = row.account.fields;
            key = personKey(f[Acct::FName], f[Acct::LName], f[Acct::Address]);
        } else {
            readEmployee(row);
            const EmployeeFields &f = row.employee.fields;
            key = personKey(f[Emp::FName], f[Emp::LName], f[Emp::Add1]);
        }
        m_cells = nullptr;
        if (!row.problem.isEmpty())
            return;
        if (const auto it = stored.constFind(key); it != stored.constEnd()) {
            row.duplicate = QStringLiteral("Already stored as %1").arg(*it);
            return;
        }
        if (const auto it = m_seen.constFind(key); it != m_seen.constEnd()) {
            row.duplicate = QStringLiteral("Same as row %1").arg(*it);
            return;
        }
        m_seen.insert(key, line);
    }

private:
    QString Raw(const char *caption) const
    {
        const int at = columnOf(caption);
        return at >= 0 && at < m_cells->size() ? m_cells->at(at) : QString();
    }
    // The file's column of a caption, looked up by name once for each caption the
    // checks ask for: every row asks for the same few dozen.
    int columnOf(const char *caption) const
    {
        if (const auto it = m_byCaption.find(caption); it != m_byCaption.end())
            return it->second;
        const int at = columns.value(QString::fromLatin1(caption), -1);
        m_byCaption.emplace(caption, at);
        return at;
    }
    // A text cell, its formula guard taken off and its ends trimmed as the add windows
    // trim their boxes (tabs and no-break spaces included), so that a name of blanks is
    // a missing name.
    QString Text(const char *caption) const { return UnguardText(Raw(caption).trimmed()); }

    // The column's amount in the plain form the checks read.
    QString Amount(const char *caption) const
    {
        QChar decimal = m_decimal;
        for (const AmountColumn &a : amounts)
            if (a.caption == QLatin1String(caption))
                decimal = a.decimal;
        return plainAmount(Raw(caption), decimal).trimmed();
    }

    // The column's date as ISO text for the checks, or the text as written when it does
    // not read (the checks then refuse it).
    // *read receives the date itself, so that it is not read again from the ISO text.
    QString Date(const char *caption, QDate *read) const
    {
        *read = QDate();
        const QString text = Raw(caption).trimmed();
        if (text.isEmpty())
            return text;
        bool dayFirst = false;
        for (const DateColumn &d : dates)
            if (d.caption == QLatin1String(caption))
                dayFirst = d.dayFirst;
        const auto date = readFileDate(text, dayFirst);
        if (date)
            *read = *date;
        return date ? Format::IsoDate(*date) : text;
    }

    void readAccount(ImportRow &row)
    {
        using namespace RecordRules;
        AccountInput in;
        in.lastName = Text("Last Name");
        in.firstName = Text("First Name");
        in.address = Text("Address");
        in.city = Text("City");
        in.state = Text("State");
        in.zip = Text("Zip");
        in.phone = Text("Phone");
        in.fee = Amount("Fee");
        in.schedule = Text("Schedule");
        in.assignedTo = Text("Assigned To");
        QDate start;
        in.startDate = Date("Start Date", &start);
        QStringList problems;
        if (const QString p = accountProblems(in); !p.isEmpty())
            problems << p;
        // The day sheets are printed per employee: a name that is no employee's would make
        // a sheet of its own.
        const QString employee = employees.value(matchKey(in.assignedTo));
        if (!in.assignedTo.trimmed().isEmpty() && employee.isEmpty())
            problems << QStringLiteral("Assigned To names no employee");
        std::optional<double> pastDue = 0.0, balance = 0.0;
        if (const QString text = Amount("Past Due"); !text.isEmpty() && !(pastDue = readSignedAmount(text)))
            problems << QStringLiteral("Incorrect data in the Past Due column!");
        if (const QString text = Amount("Acct Balance"); !text.isEmpty() && !(balance = readSignedAmount(text)))
            problems << QStringLiteral("Incorrect data in the Acct Balance column!");
        // A file with only what is past due owes that much in all.
        if (!Has("Acct Balance") && pastDue)
            balance = pastDue;
        // How the account is billed; Monthly when the file does not say.
        const QString billing = Text("Billing");
        if (!billing.isEmpty() && VisitBook::BillingNamed(billing).isEmpty())
            problems << QStringLiteral("Incorrect data in the Billing column (Monthly or Per Visit)!");
        const QString email = Text("E-mail");
        if (!email.isEmpty() && !MailBook::IsAddress(email))
            problems << QStringLiteral("Incorrect data in the E-mail column (an address such as name@example.com)!");
        row.broughtIn.email = email;
        row.problem = problems.join(QLatin1Char(' '));
        row.broughtIn.billing = billing.isEmpty() ? VisitBook::Monthly : VisitBook::BillingNamed(billing);
        AccountFields &f = row.account.fields;
        f[Acct::LName] = in.lastName;
        f[Acct::FName] = in.firstName;
        f[Acct::Address] = in.address;
        if (!row.problem.isEmpty())
            return;
        f[Acct::City] = in.city;
        // As the add window stores them.
        f[Acct::State] = in.state.toUpper();
        f[Acct::Zip] = in.zip.toUpper();
        f[Acct::Phone1] = in.phone;
        row.broughtIn.phone2 = Text("Phone 2");
        const QString accountName = in.firstName + QLatin1Char(' ') + in.lastName;
        f[Acct::Company] = Text("Company");
        if (f[Acct::Company].isEmpty())
            f[Acct::Company] = accountName;
        f[Acct::LawnName] = Text("Lawn Name");
        if (f[Acct::LawnName].isEmpty())
            f[Acct::LawnName] = accountName;
        for (int i = 0; i < 14; ++i)
            f[Acct::Mow + i] = serviceValue(Raw(kServiceCaptions[i]));
        f[Acct::Notes] = Text("Notes");
        f[Acct::Schedule] = in.schedule;
        // The employee's name as stored, so that the day's sheets find one person.
        f[Acct::AssignedTo] = employee;
        f[Acct::StartTime] = Text("Start Time");
        row.account.fee = Format::RoundToCents(*ReadAmount(in.fee, Forms::Exchanged));
        row.account.startDate = start;
        row.broughtIn.pastDue = Format::RoundToCents(*pastDue);
        row.broughtIn.balance = Format::RoundToCents(*balance);
        row.broughtIn.opened = m_options.today;
    }

    void readEmployee(ImportRow &row)
    {
        using namespace RecordRules;
        EmployeeInput in;
        in.firstName = Text("First Name");
        in.lastName = Text("Last Name");
        in.address = Text("Address");
        in.city = Text("City");
        in.state = Text("State");
        in.homePhone = Text("Phone");
        in.contact = Text("Emergency Contact");
        in.contactPhone = Text("Contact Phone");
        QDate born;
        in.dateOfBirth = Date("Date Of Birth", &born);
        in.payRate = Amount("Pay Rate");
        row.problem = employeeProblems(in);
        EmployeeFields &f = row.employee.fields;
        f[Emp::FName] = in.firstName;
        f[Emp::LName] = in.lastName;
        f[Emp::Add1] = in.address;
        if (!row.problem.isEmpty())
            return;
        f[Emp::MName] = Text("Middle Name");
        f[Emp::Add2] = Text("Address 2");
        f[Emp::City] = in.city;
        f[Emp::State] = in.state.toUpper();
        f[Emp::Zip] = Text("Zip").toUpper();
        f[Emp::Phone1] = in.homePhone;
        f[Emp::Phone2] = Text("Phone 2");
        f[Emp::SSN] = Text("SSN");
        f[Emp::Contact] = in.contact;
        f[Emp::ContactPhone] = in.contactPhone;
        // The add window's first basis when the file names none.
        f[Emp::PayType] = Text("Pay Type");
        if (f[Emp::PayType].isEmpty())
            f[Emp::PayType] = QStringLiteral("Hour");
        f[Emp::Notes] = Text("Notes");
        // The middle name stays out of the name the Assigned To lists show.
        f[Emp::FullName] = in.firstName + QLatin1Char(' ') + in.lastName;
        row.employee.payRate = in.payRate.isEmpty() ? 0.0 : Format::RoundToCents(*ReadAmount(in.payRate, Forms::Exchanged));
        row.employee.dob = born;
    }

    RecordKind m_kind;
    ImportOptions m_options;
    QChar m_decimal;
    mutable std::unordered_map<const char *, int> m_byCaption;
    const QStringList *m_cells = nullptr;
    QHash<size_t, int> m_seen;                    // people met earlier in the file, to their row
};

// The columns of the file by the caption each stands for; the headings not known.
bool mapColumns(RecordKind kind, const QStringList &header, RowChecker &checker, ImportPlan &plan, QString *error)
{
    const QHash<QString, QString> known = headingsOf(kind);
    for (int i = 0; i < header.size(); ++i) {
        const QString key = HeadingKey(header.at(i));
        QString caption = known.value(key);
        // The employee list shows both address lines under "Address".
        if (caption == QLatin1String("Address") && kind == RecordKind::Employees && checker.columns.contains(caption))
            caption = QStringLiteral("Address 2");
        if (!caption.isEmpty() && !checker.columns.contains(caption))
            checker.columns.insert(caption, i);
        else if (!key.isEmpty())   // a blank heading (a trailing separator) names nothing
            plan.skippedColumns << header.at(i);
    }
    if (checker.columns.isEmpty()) {
        if (error)
            *error = QStringLiteral("The file has none of the known columns. Its first row must hold column names such as %1.")
                         .arg(CaptionsOf(kind).mid(1, 3).join(QLatin1String(", ")));
        return false;
    }
    plan.hasOldIds = checker.Has(identifierCaption(kind));
    return true;
}

// The first reading: how each date column is written. Dotted dates are day first; a
// first part above 12 shows a day-first column, a middle part above 12 a month-first
// one; both in one column is a file that cannot be read without a guess.
// The amounts likewise: a decimal comma shows one column, a decimal point the other;
// both in one column is refused; neither, with amounts that could be either, is read as
// this computer writes amounts, and the preview says so.
bool decideColumns(CsvReader &reader, RecordKind kind, RowChecker &checker, ImportPlan &plan, QString *error)
{
    struct AmountEvidence {
        AmountColumn column;
        int at = -1;
        int commaRow = 0, pointRow = 0;
        QString commaText, pointText;
        bool either = false;
    };
    std::vector<AmountEvidence> evidence;
    const std::span<const char *const> amountCaptions = kind == RecordKind::Customers
        ? std::span<const char *const>(kAccountAmounts)
        : std::span<const char *const>(kEmployeeAmounts);
    for (const char *amount : amountCaptions) {
        AmountEvidence e;
        e.column.caption = QString::fromLatin1(amount);
        e.at = checker.columns.value(e.column.caption, -1);
        if (e.at >= 0)
            evidence.push_back(e);
    }
    const auto noteAmounts = [&evidence](const QStringList &cells, int line) {
        for (AmountEvidence &e : evidence) {
            const QString text = cells.value(e.at);
            switch (markOf(text)) {
            case Mark::Comma:
                if (!e.commaRow) {
                    e.commaRow = line;
                    e.commaText = text.trimmed();
                }
                break;
            case Mark::Point:
                if (!e.pointRow) {
                    e.pointRow = line;
                    e.pointText = text.trimmed();
                }
                break;
            case Mark::Either: e.either = true; break;
            case Mark::None: break;
            }
        }
    };

    const QString caption = QString::fromLatin1(dateCaption(kind));
    int at = checker.columns.value(caption, -1);
    // This pass reads only the date and amount columns.
    QList<int> read{at};
    for (const AmountEvidence &e : evidence)
        read << e.at;
    reader.KeepOnly(read);
    DateColumn column;
    column.caption = caption;
    column.decided = true;
    // With no date column the file is still read once, for its amounts.
    if (at < 0 && !evidence.empty()) {
        QStringList cells;
        int line = 0;
        while (reader.Next(&cells, &line))
            noteAmounts(cells, line);
    }
    if (at >= 0) {
        int dayRow = 0, monthRow = 0;
        QString dayText, monthText;
        bool ambiguous = false;
        QStringList cells;
        int line = 0;
        while (reader.Next(&cells, &line)) {
            noteAmounts(cells, line);
            const QString text = cells.value(at);
            const DateShape shape = shapeOf(text);
            if (shape.kind == DateShape::Other)
                continue;
            const bool day = shape.kind == DateShape::Dotted || shape.first > 12;
            const bool month = shape.kind == DateShape::Slashed && shape.middle > 12 && shape.first <= 12;
            if (day && !dayRow) {
                dayRow = line;
                dayText = text.trimmed();
            } else if (month && !monthRow) {
                monthRow = line;
                monthText = text.trimmed();
            } else if (!day && !month && shape.first != shape.middle) {
                ambiguous = true;
            }
        }
        if (!reader.Error().isEmpty()) {
            if (error)
                *error = reader.Error();
            return false;
        }
        if (dayRow && monthRow) {
            if (error)
                *error = QStringLiteral("The %1 column holds dates written two ways: row %2 (%3) is day first, "
                                        "row %4 (%5) is month first. Write them one way and import the file again.")
                             .arg(caption).arg(dayRow).arg(dayText).arg(monthRow).arg(monthText);
            return false;
        }
        column.dayFirst = dayRow ? true : monthRow ? false : (plan.options.dayFirst || localeIsDayFirst());
        column.decided = dayRow || monthRow || !ambiguous;
        if (!column.decided)
            plan.datesNote = QStringLiteral("Nothing in the %1 column shows whether its dates are day or month first: "
                                            "they are read %2.")
                                 .arg(caption, plan.options.dayFirst ? QStringLiteral("day first, as chosen")
                                                                     : column.dayFirst
                                                                         ? QStringLiteral("day first, as this computer writes dates")
                                                                         : QStringLiteral("month first, as this computer writes dates"));
    }
    plan.dates = {column};
    checker.dates = plan.dates;
    if (!reader.Error().isEmpty()) {
        if (error)
            *error = reader.Error();
        return false;
    }
    const QChar localeMark = localeDecimal();
    for (const AmountEvidence &e : evidence) {
        if (e.commaRow && e.pointRow) {
            if (error)
                *error = QStringLiteral("The %1 column holds amounts written two ways: row %2 (%3) has a decimal comma, "
                                        "row %4 (%5) a decimal point. Write them one way and import the file again.")
                             .arg(e.column.caption).arg(e.commaRow).arg(e.commaText).arg(e.pointRow).arg(e.pointText);
            return false;
        }
        AmountColumn amount = e.column;
        amount.decimal = e.commaRow ? QLatin1Char(',') : e.pointRow ? QLatin1Char('.') : localeMark;
        amount.decided = e.commaRow || e.pointRow || !e.either;
        if (!amount.decided) {
            plan.amountsNote += QStringLiteral("%1Nothing in the %2 column shows which mark is for decimals: \"%3\" is taken, "
                                               "as this computer writes amounts.")
                                    .arg(plan.amountsNote.isEmpty() ? QString() : QStringLiteral(" "), amount.caption,
                                         QString(amount.decimal));
        }
        plan.amounts.push_back(amount);
    }
    checker.amounts = plan.amounts;
    reader.KeepOnly({});
    if (reader.Rewind())
        return true;
    if (error)
        *error = reader.Error();
    return false;
}

// What the store holds that the rows are checked against.
bool loadStored(RecordStore &store, RecordKind kind, RowChecker &checker, QString *error)
{
    const bool customers = kind == RecordKind::Customers;
    RecordSet names = store.ListEmployeeNames();
    if (!names.IsOpen()) {
        if (error)
            *error = QStringLiteral("The employees could not be read: %1").arg(names.Outcome().Message());
        return false;
    }
    for (names.MoveFirst(); !names.IsEOF(); names.MoveNext()) {
        const QString name = names.Text(QStringLiteral("FullName"));
        checker.employees.insert(matchKey(name), name);
    }
    const auto visit = [&checker](const QString &id, const QString &first, const QString &last, const QString &address) {
        checker.stored.insert(personKey(first, last, address), id);
    };
    const StoreResult read = customers ? store.VisitAccountNames(visit) : store.VisitEmployeeNames(visit);
    if (!read) {
        if (error)
            *error = QStringLiteral("The records stored could not be read: %1").arg(read.Message());
        return false;
    }
    return true;
}

// The highest identifier number in use, as the add windows ask for it.
std::optional<qint64> lastNumber(RecordStore &store, RecordKind kind, QString *why)
{
    const bool customers = kind == RecordKind::Customers;
    RecordSet last = customers ? store.GetLastCustomerNumber() : store.GetLastEmployeeNumber();
    *why = last.Outcome().Message();
    if (!last.IsOpen() || last.IsEOF())
        return std::nullopt;
    const QVariant highest = last.Field(customers ? QStringLiteral("NewLawnID") : QStringLiteral("NewEmployeeID"));
    if (highest.isNull())
        return 0;
    bool readable = false;
    const qint64 value = highest.toLongLong(&readable);
    return readable ? std::optional<qint64>(value) : std::nullopt;
}

// The reader and checker of one pass over the file.
bool startPass(RecordStore &store, const ImportPlan &plan, CsvReader &reader, RowChecker &checker, QString *error)
{
    if (!reader.Open(plan.file)) {
        if (error)
            *error = reader.Error();
        return false;
    }
    ImportPlan scratch;
    if (!mapColumns(plan.kind, reader.Header(), checker, scratch, error) || !loadStored(store, plan.kind, checker, error))
        return false;
    checker.dates = plan.dates;
    checker.amounts = plan.amounts;
    return true;
}

} // namespace

QString HeadingKey(const QString &heading)
{
    QString key;
    for (QChar c : heading) {
        if (c.isLetterOrNumber())
            key += c.toCaseFolded();
    }
    return key;
}

bool CanImport(RecordKind kind)
{
    return kind == RecordKind::Customers || kind == RecordKind::Employees;
}

namespace {

// Opens the file, decides how its columns read and what the store holds that rows are
// checked against; the reader then stands at the first row.
std::optional<ImportPlan> beginPlan(RecordStore &store, RecordKind kind, const QString &csvFile,
                                    const ImportOptions &options, CsvReader &reader, RowChecker &checker,
                                    qint64 *next, QString *error)
{
    if (!CanImport(kind)) {
        if (error)
            *error = QStringLiteral("Only customer accounts and employees can be imported.");
        return std::nullopt;
    }
    ImportPlan plan;
    plan.kind = kind;
    plan.file = csvFile;
    plan.options = options;
    if (!reader.Open(csvFile)) {
        if (error)
            *error = reader.Error();
        return std::nullopt;
    }
    plan.header = reader.Header();
    if (!mapColumns(kind, plan.header, checker, plan, error) || !decideColumns(reader, kind, checker, plan, error)
        || !loadStored(store, kind, checker, error))
        return std::nullopt;
    QString why;
    const std::optional<qint64> last = lastNumber(store, kind, &why);
    if (!last) {
        if (error)
            *error = QStringLiteral("The next identifier could not be read: %1").arg(why);
        return std::nullopt;
    }
    *next = *last + 1;
    return plan;
}

// Counts a checked row, and keeps it when the preview shows it.
void noteRow(ImportPlan &plan, ImportRow &row, const QStringList &cells, qint64 *next)
{
    ++plan.total;
    if (!row.problem.isEmpty())
        ++plan.refused;
    else if (row.IsDuplicate())
        ++plan.duplicates;
    else
        row.newId = (plan.kind == RecordKind::Customers ? QStringLiteral("C-") : QStringLiteral("E-"))
            + QString::number((*next)++);
    const bool keep = plan.total <= PreviewRows
        || ((!row.problem.isEmpty() || row.IsDuplicate()) && int(plan.rows.size()) < KeptRows);
    if (keep) {
        plan.rows.push_back(row);
        plan.rows.back().cells = cells;
    }
}

using RowTaker = std::function<bool(const ImportRow &)>;

// Stores the rows `each` hands to its taker in one write of the kind's records; progress
// hears the count stored and may cancel. Sets outcome's identifiers and cancelled.
StoreResult feedRows(RecordStore &store, RecordKind kind, const std::function<bool(const RowTaker &)> &each,
              const std::function<bool(int)> &progress, ImportOutcome &outcome)
{
    const auto listen = [&](int done) {
        if (progress && !progress(done)) {
            outcome.cancelled = true;
            return false;
        }
        return true;
    };
    if (kind == RecordKind::Customers)
        return store.FeedCustomers([&](const RecordStore::AccountSink &sink) {
            return each([&](const ImportRow &row) { return sink(row.account, row.broughtIn); });
        }, listen, &outcome.first, &outcome.last);
    return store.FeedEmployees([&](const RecordStore::EmployeeSink &sink) {
        return each([&](const ImportRow &row) { return sink(row.employee); });
    }, listen, &outcome.first, &outcome.last);
}

} // namespace

std::optional<ImportPlan> PrepareImport(RecordStore &store, RecordKind kind, const QString &csvFile,
                                        const ImportOptions &options, QString *error)
{
    CsvReader reader;
    RowChecker checker(kind, options);
    qint64 next = 0;
    std::optional<ImportPlan> plan = beginPlan(store, kind, csvFile, options, reader, checker, &next, error);
    if (!plan)
        return std::nullopt;
    QStringList cells;
    int line = 0;
    while (reader.Next(&cells, &line)) {
        ImportRow row;
        checker.Check(line, cells, row);
        noteRow(*plan, row, cells, &next);
    }
    if (!reader.Error().isEmpty()) {
        if (error)
            *error = reader.Error();
        return std::nullopt;
    }
    return plan;
}

ImportOutcome ImportFile(RecordStore &store, RecordKind kind, const QString &csvFile, const ImportOptions &options,
                         const ImportChoice &choice, ImportPlan *plan, const std::function<bool(int)> &progress)
{
    ImportOutcome outcome;
    CsvReader reader;
    RowChecker checker(kind, options);
    qint64 next = 0;
    std::optional<ImportPlan> begun = beginPlan(store, kind, csvFile, options, reader, checker, &next, &outcome.error);
    if (!begun)
        return outcome;
    *plan = std::move(*begun);
    // Whether the choice refuses what the file holds so far: rows are then no longer
    // stored, only checked, and what was stored is undone at the end.
    const auto refusesAll = [&] {
        return !choice.validOnly && (plan->refused > 0 || (plan->duplicates > 0 && !choice.allowDuplicates));
    };
    QString why;
    int count = 0;
    const auto each = [&](const RowTaker &take) {
        QStringList cells;
        int line = 0;
        while (reader.Next(&cells, &line)) {
            ImportRow row;
            checker.Check(line, cells, row);
            const bool taken = row.problem.isEmpty() && (!row.IsDuplicate() || choice.allowDuplicates);
            noteRow(*plan, row, cells, &next);
            if (!taken || refusesAll())
                continue;
            if (!take(row))
                return false;
            ++count;
        }
        if (!reader.Error().isEmpty()) {
            why = reader.Error();
            return false;
        }
        return !refusesAll();
    };
    if (const StoreResult fed = feedRows(store, kind, each, progress, outcome); !fed) {
        const bool cancelled = outcome.cancelled;
        outcome.refused = why.isEmpty() && !cancelled && refusesAll();
        outcome.error = cancelled        ? QStringLiteral("The import was cancelled; nothing was imported.")
            : outcome.refused ? QStringLiteral("%1 of the %2 rows cannot be imported; nothing was imported.")
                                    .arg(plan->refused + (choice.allowDuplicates ? 0 : plan->duplicates)).arg(plan->total)
                              : QStringLiteral("Nothing was imported: %1").arg(why.isEmpty() ? fed.Message() : why);
        outcome.first.clear();
        outcome.last.clear();
        return outcome;
    }
    outcome.ok = true;
    // A Cancel that came as the last rows were being stored came too late: they are stored.
    outcome.cancelled = false;
    outcome.added = count;
    return outcome;
}

ImportOutcome RunImport(RecordStore &store, const ImportPlan &plan, const ImportChoice &choice,
                        const std::function<bool(int)> &progress)
{
    ImportOutcome outcome;
    if (plan.refused > 0 && !choice.validOnly) {
        outcome.error = QStringLiteral("%1 of the %2 rows cannot be imported; nothing was imported.")
                            .arg(plan.refused).arg(plan.total);
        return outcome;
    }
    QString why;
    int count = 0;
    // Read again, row by row, with the same checks: what the preview showed is what goes in.
    const auto each = [&](const RowTaker &take) {
        CsvReader reader;
        RowChecker checker(plan.kind, plan.options);
        if (!startPass(store, plan, reader, checker, &why))
            return false;
        count = 0;
        QStringList cells;
        int line = 0;
        while (reader.Next(&cells, &line)) {
            ImportRow row;
            checker.Check(line, cells, row);
            if (!row.problem.isEmpty()) {
                if (choice.validOnly)
                    continue;
                why = QStringLiteral("the file changed since it was read (row %1 is refused)").arg(line);
                return false;
            }
            if (row.IsDuplicate() && !choice.allowDuplicates && !choice.takenDuplicates.contains(line))
                continue;
            if (!take(row))
                return false;
            ++count;
        }
        if (!reader.Error().isEmpty()) {
            why = reader.Error();
            return false;
        }
        return true;
    };
    if (const StoreResult fed = feedRows(store, plan.kind, each, progress, outcome); !fed) {
        outcome.error = outcome.cancelled ? QStringLiteral("The import was cancelled; nothing was imported.")
                                  : QStringLiteral("Nothing was imported: %1").arg(why.isEmpty() ? fed.Message() : why);
        return outcome;
    }
    outcome.ok = true;
    // A Cancel that came as the last rows were being stored came too late: they are stored.
    outcome.cancelled = false;
    outcome.added = count;
    return outcome;
}

} // namespace Exchange
