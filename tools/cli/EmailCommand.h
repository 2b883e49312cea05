#pragma once

#include <QString>
#include <QTextStream>

// turfwise-cli email: a day's invoices, one account's statement, or the statements of the
// accounts with a balance, sent to each account's address through the mail settings.
namespace Cli {

struct EmailRequest {
    QString what;            // invoices, statement, statements
    QString id;              // statement --id C-3
    QString date;            // yyyy-MM-dd: the invoices' day, the statements' as-of day
    bool balance = false;    // statements --balance
    QString minimum;         // --min AMOUNT
    QString overDays;        // --over DAYS
    bool again = false;      // --again: send what was sent before once more
};

// Why the request cannot be run as given (wrong usage); empty when it can.
QString EmailUsageProblem(const EmailRequest &request);

// Sends the documents, one line per document; 1 when any was not sent. The reports' store
// and environment are set here.
int RunEmail(const EmailRequest &request, const QString &home, QTextStream &out, QTextStream &err);

} // namespace Cli
