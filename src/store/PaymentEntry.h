#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>

// What a payment carries besides its amount, and the checks on it that the payment window,
// the deposit window, the import of payments and the store all make alike. Pure functions.
namespace PaymentEntry {

// How a payment was made, in the order the lists offer them; the first is the default.
const QStringList &Methods();
QString DefaultMethod();
// A method as written, ignoring case and blanks around it; nullopt for none of the list.
std::optional<QString> ReadMethod(const QString &text);

inline constexpr int ReferenceLength = 30;   // a cheque or transfer number
inline constexpr int MemoLength = 100;

struct Details {
    QDate received;       // the day the money came in
    QString method;       // one of Methods(); empty only for payments from before methods were kept
    QString reference;
    QString memo;
};

// The date received: a date, not after the day it is recorded (today), and not before
// the account's first invoice (or the day it was brought in with amounts owed), which is
// invalid for an account with neither.
enum class DateCheck { Fine, Missing, AfterToday, BeforeFirstInvoice };
DateCheck CheckReceived(const QDate &received, const QDate &today, const QDate &firstInvoice);

// The windows' refusal of the date, whichever the reason.
QString DateRefusal();
// The reason in words, for a deposit row, an import row or the store's error.
QString DateProblem(DateCheck check, const QDate &today, const QDate &firstInvoice);

// The details' own checks (a method from the list, the lengths); empty when fine.
QString DetailsProblem(const Details &details);

} // namespace PaymentEntry
