#pragma once

#include <QDate>
#include <QString>

#include <optional>

// The checks the add windows make before a record is stored, as pure functions, so
// that the windows and the import refuse the same records with the same words. Each
// check returns the first refusal in the order the window makes them, or nullopt.
namespace RecordRules {

// How a text was written: typed into a window (the user's locale), or read from a file,
// where the export's own forms (1234.50, 2026-12-15) come first and the locale's next.
enum class Forms { Typed, Exchanged };

// An amount as the windows take it: a number, not negative, storable to the cent.
std::optional<double> ReadAmount(const QString &text, Forms forms = Forms::Typed);
// A date in ISO form or the user's short date.
std::optional<QDate> ReadDate(const QString &text);

struct Refusal {
    int field;          // the window's own field, see AccountField and EmployeeField
    QString message;    // the window's own text
    bool select = false;
};

enum AccountField : int {
    AccountLastName, AccountFirstName, AccountAddress, AccountCity, AccountState,
    AccountZip, AccountPhone, AccountFee, AccountSchedule, AccountAssignedTo, AccountStartDate
};

struct AccountInput {
    QString lastName, firstName, address, city, state, zip, phone, fee;
    QString schedule, assignedTo;
    QString startDate;   // blank: no start date
};
std::optional<Refusal> CheckAccount(const AccountInput &input, Forms forms = Forms::Typed);

enum EmployeeField : int {
    EmployeeFirstName, EmployeeLastName, EmployeeAddress, EmployeeCity, EmployeeState,
    EmployeeHomePhone, EmployeeContact, EmployeeContactPhone, EmployeeDateOfBirth, EmployeePayRate
};

struct EmployeeInput {
    QString firstName, lastName, address, city, state, homePhone, contact, contactPhone;
    QString dateOfBirth;
    QString payRate;     // blank: none
};
// The add and update windows word the date and pay rate refusals a little differently.
enum class Window { Add, Update };
std::optional<Refusal> CheckEmployee(const EmployeeInput &input, Window window = Window::Add,
                                     Forms forms = Forms::Typed);

} // namespace RecordRules
