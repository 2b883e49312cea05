/*
 * Reads amounts and dates from text and checks account and employee input field by field.
 * CheckAccount and CheckEmployee first walk a table of required texts, then test the fields that
 * have to be readable as an amount or a date. Both take amounts through ReadAmount, where the form
 * of the text decides whether the plain export form is tried before the locale's. A check ends at
 * its first refusal, so the order of the tests decides which message the user sees.
 */
#include "store/RecordRules.h"

#include "format/Format.h"


#include <array>
#include <charconv>

namespace RecordRules {

namespace {

// The export's own amount form: digits with a dot before the decimals, no grouping.
// Read by hand: an import meets it in every row.
std::optional<double> readPlainNumber(const QString &text)
{
    const QStringView t = QStringView(text).trimmed();
    std::array<char, 64> bytes{};
    // The length is tested before anything is copied: the loop writes one byte for each character,
    // so 64 is the most the buffer can take.
    if (t.isEmpty() || t.size() > qsizetype(bytes.size()))
        return std::nullopt;
    qsizetype i = 0;
    if (t.at(0) == u'-')
        bytes[i++] = '-';
    const qsizetype digitsFrom = i;
    bool point = false;
    for (; i < t.size(); ++i) {
        const char16_t c = t.at(i).unicode();
        // A point counts only once, with a digit before it and something after it. ".5", "5." and
        // "1.2.3" fall through to the next test, which refuses the point as not being a digit.
        if (c == u'.' && !point && i > digitsFrom && i + 1 < t.size()) {
            point = true;
        } else if (c < u'0' || c > u'9') {
            return std::nullopt;
        }
        bytes[i] = char(c);
    }
    // Catches a minus sign with nothing after it.
    if (i == digitsFrom)
        return std::nullopt;
    double value = 0;
    // from_chars reads the dot as the decimal point whatever the locale. The check that it stopped
    // at the last byte makes sure the whole text was used.
    const auto [end, error] = std::from_chars(bytes.data(), bytes.data() + i, value);
    if (error != std::errc() || end != bytes.data() + i)
        return std::nullopt;
    return value;
}

} // namespace

// Zero is accepted; a caller that needs more than nothing has to test for it.
std::optional<double> ReadAmount(const QString &text, Forms forms)
{
    std::optional<double> value;
    // The plain form must come first for a file: a locale that groups with dots could read 1.234
    // as 1234. Text the plain reader refuses, such as "1,234.50", still gets the locale's reading.
    if (forms == Forms::Exchanged)
        value = readPlainNumber(text);
    if (!value)
        value = Format::ReadNumber(text);
    if (!value || *value < 0 || !Format::IsStorableAmount(*value))
        return std::nullopt;
    return value;
}

std::optional<QDate> ReadDate(const QString &text)
{
    // The locale's reading takes yyyy-MM-dd too.
    return Format::ReadDate(text);
}

// The refusals for text that is there but cannot be accepted set select; those for an empty field
// leave it false.
std::optional<Refusal> CheckAccount(const AccountInput &in, Forms forms)
{
    struct Required {
        const QString *text;
        AccountField field;
        const char *message;
    };
    // The order of the table is the order of the refusals: with both last name and city empty, the
    // last name is reported. The entries point into the input, so the table must not outlive the
    // call.
    const std::array<Required, 8> required = {{
        {&in.lastName, AccountLastName, "Last Name is missing! "},
        {&in.firstName, AccountFirstName, "First Name is missing! "},
        {&in.address, AccountAddress, "Address is missing! "},
        {&in.city, AccountCity, "City Name is missing! "},
        {&in.state, AccountState, "State/Province is missing! "},
        {&in.zip, AccountZip, "Postal Code is missing! "},
        {&in.phone, AccountPhone, "Telephone is missing! "},
        {&in.fee, AccountFee, "Fee amount is missing! "},
    }};
    for (const Required &check : required) {
        if (check.text->isEmpty())
            return Refusal{check.field, QString::fromLatin1(check.message)};
    }
    // A fee is what the customer is charged: never below nothing, never more than the
    // store keeps to the cent.
    if (!ReadAmount(in.fee, forms))
        return Refusal{AccountFee, QStringLiteral("Incorrect data in the Fee amount box! "), true};
    if (in.schedule.isEmpty())
        return Refusal{AccountSchedule, QStringLiteral("Schedule is missing! ")};
    if (in.assignedTo.isEmpty())
        return Refusal{AccountAssignedTo, QStringLiteral("Assigned To is missing! ")};
    // The window's date box cannot hold a wrong date; a file can.
    if (!in.startDate.trimmed().isEmpty() && !ReadDate(in.startDate))
        return Refusal{AccountStartDate, QStringLiteral("Incorrect data in the Start Date box! "), true};
    return std::nullopt;
}

// The window changes only the wording; the same input is refused for the same field in either one.
std::optional<Refusal> CheckEmployee(const EmployeeInput &in, Window window, Forms forms)
{
    struct Required {
        const QString *text;
        EmployeeField field;
        const char *message;
    };
    // As in CheckAccount, the first empty entry of the table decides the refusal. The date of
    // birth and the pay rate are left out because they have messages of their own below.
    const std::array<Required, 8> required = {{
        {&in.firstName, EmployeeFirstName, "Employee's First Name is missing! "},
        {&in.lastName, EmployeeLastName, "Employee's Last Name is missing! "},
        {&in.address, EmployeeAddress, "Employee's main Address is missing! "},
        {&in.city, EmployeeCity, "Employee's City Name is missing! "},
        {&in.state, EmployeeState, "Employee's State/Province Name is missing! "},
        {&in.homePhone, EmployeeHomePhone, "Employee's Home Phone is missing! "},
        {&in.contact, EmployeeContact, "Employee's emergency Contact Name is missing! "},
        {&in.contactPhone, EmployeeContactPhone, "Employee's emergency Contact Phone number is missing! "},
    }};
    for (const Required &check : required) {
        if (check.text->isEmpty())
            return Refusal{check.field, QString::fromLatin1(check.message)};
    }

    const bool add = window == Window::Add;
    // Unlike an account's start date, the date of birth has no exemption for a blank text.
    if (!ReadDate(in.dateOfBirth)) {
        const QString hint = add ? QStringLiteral(" Enter the date like 07/04/1974")
                                 : QStringLiteral("Enter the date like 02/08/1984");
        return Refusal{EmployeeDateOfBirth, QStringLiteral("Employee's Date Of Birth is missing or invalid! ") + hint,
                       true};
    }

    // A rate below zero or beyond what the store keeps to the cent is no rate.
    if (!in.payRate.isEmpty() && !ReadAmount(in.payRate, forms)) {
        // An empty pay rate has already been let through, so this message answers only text that
        // is not an acceptable amount.
        const QString message = add
            ? QStringLiteral("Employee's Pay Rate field must either be empty of contain ")
                  + QStringLiteral("numbers! For example 12.50")
            : QStringLiteral("Employee's Pay Rate field must either be empty of contain numbers! ")
                  + QStringLiteral("For example 7.50 ");
        return Refusal{EmployeePayRate, message, true};
    }
    return std::nullopt;
}

} // namespace RecordRules
