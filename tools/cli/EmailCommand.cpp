/*
 * Checks an e-mail request and carries it out. EmailUsageProblem judges the request's text alone;
 * RunEmail converts the same text without checking it again and treats any word other than
 * invoices or statement as statements, so it must follow an empty answer. A run gathers the
 * documents, drops those sent before, reads the password, sets up the reports and only then sends.
 * A failure before sending ends the run through fail; after that each document has its own outcome
 * and the status is settled at the end.
 */
#include "cli/EmailCommand.h"

#include "exchange/StoreCheck.h"
#include "format/Format.h"
#include "ledger/BalanceStatements.h"
#include "mail/MailPassword.h"
#include "mail/MailRun.h"
#include "mail/MailSender.h"
#include "mail/MailSettings.h"
#include "reports/DataReport.h"
#include "reports/Reports.h"
#include "store/MailBook.h"
#include "store/RecordStore.h"
#include "store/StoreLocation.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

namespace Cli {

namespace {

enum Exit { Done = 0, Failed = 1 };

int fail(QTextStream &err, const QString &why)
{
    // Trimmed so that a message ending in a line break does not leave a blank line after it.
    err << "turfwise-cli: " << why.trimmed() << '\n';
    err.flush();
    return Failed;
}

bool isDay(const QString &text)
{
    // The length test turns away text that goes on after the day, such as a time, which the ISO
    // parse can let through. The parse refuses days that do not exist, such as 2027-02-30.
    return text.size() == 10 && QDate::fromString(text, Qt::ISODate).isValid();
}

} // namespace

QString EmailUsageProblem(const EmailRequest &r)
{
    if (r.what == QLatin1String("invoices")) {
        if (!isDay(r.date))
            return QStringLiteral("email invoices needs --date YYYY-MM-DD");
        if (!r.id.isEmpty() || r.balance || !r.minimum.isEmpty() || !r.overDays.isEmpty())
            return QStringLiteral("email invoices takes --date only");
        return QString();
    }
    if (r.what == QLatin1String("statement")) {
        if (r.id.isEmpty())
            return QStringLiteral("email statement needs --id ACCOUNT");
        if (r.balance || !r.minimum.isEmpty() || !r.overDays.isEmpty())
            return QStringLiteral("email statement takes --id and --date, not --balance, --min or --over");
    } else if (r.what == QLatin1String("statements")) {
        if (!r.balance)
            return QStringLiteral("email statements needs --balance");
        if (!r.id.isEmpty())
            return QStringLiteral("email statements --balance takes --date, --min and --over, not --id");
        bool ok = true;
        // The conversion sets ok before the right side of || reads it. Text that is no number
        // converts to 0, which passes the sign test and is caught by ok; -5 converts and is caught
        // by its sign.
        if (!r.minimum.isEmpty() && (r.minimum.toDouble(&ok) < 0 || !ok))
            return QStringLiteral("--min takes an amount such as 25.00, not '%1'").arg(r.minimum);
        if (!r.overDays.isEmpty() && (r.overDays.toInt(&ok) < 0 || !ok))
            return QStringLiteral("--over takes a number of days, not '%1'").arg(r.overDays);
    } else {
        return QStringLiteral("email takes invoices, statement or statements");
    }
    // Invoices have returned by now, so an empty date here belongs to a statement request, and
    // RunEmail takes it as today.
    if (!r.date.isEmpty() && !isDay(r.date))
        return QStringLiteral("'%1' is not a date; write it as YYYY-MM-DD").arg(r.date);
    return QString();
}

int RunEmail(const EmailRequest &r, const QString &home, QTextStream &out, QTextStream &err)
{
    const StoreLocation where = StoreLocation::ForInstallFolder(home);
    if (!where.IsServer() && !QFileInfo(where.File()).isFile())
        return fail(err, QStringLiteral("no Turfwise database in %1 (lawn/turfwise.twd is missing)")
                             .arg(QDir::toNativeSeparators(home)));
    const Mail::Settings settings = Mail::LoadSettings();
    if (const QString problem = Mail::SettingsProblem(settings); !problem.isEmpty())
        return fail(err, problem);
    RecordStore::OpenError openError;
    const auto store = RecordStore::Open(where, &openError);
    if (!store)
        return fail(err, openError.description);

    const QDate day = r.date.isEmpty() ? QDate::currentDate() : QDate::fromString(r.date, Qt::ISODate);
    std::vector<Mail::Document> documents;
    QString error;
    if (r.what == QLatin1String("invoices")) {
        QStringList ids;
        // The second call needs the ids the first one fills. If the first fails the second is not
        // run, so error keeps the message of the step that failed.
        if (!Mail::InvoicesDated(*store, day, &ids, &error) || !Mail::InvoiceDocuments(*store, ids, &documents, &error))
            return fail(err, error);
        if (documents.empty())
            return fail(err, QStringLiteral("there are no invoices dated %1").arg(r.date));
    } else if (r.what == QLatin1String("statement")) {
        Mail::Document d;
        if (!Mail::StatementDocument(*store, r.id, day, &d, &error))
            return fail(err, error);
        documents.push_back(d);
    } else {
        Ledger::BalanceChoice choice;
        choice.asOf = day;
        if (!r.minimum.isEmpty())
            choice.minimum = Format::RoundToCents(r.minimum.toDouble());
        if (!r.overDays.isEmpty())
            choice.overDays = r.overDays.toInt();
        if (!Mail::BalanceDocuments(*store, choice, &documents, &error))
            return fail(err, error);
        // Finding no balances is a normal result with status 0, whereas a day without invoices
        // fails above.
        if (documents.empty()) {
            out << "No account has a balance the statements ask for.\n";
            return Done;
        }
    }

    // Sent before: told, and left out unless asked for again.
    std::vector<Mail::Document> toSend;
    for (const Mail::Document &d : documents) {
        // A document without an address is not looked up; it stays in the list so that the run can
        // report it. An invalid time means no earlier sending was found.
        const QDateTime sent = d.email.isEmpty() ? QDateTime() : MailBook::SentAt(*store, d.kind, d.id, d.asOf);
        if (sent.isValid() && !r.again) {
            out << "Already sent  " << d.Label() << "  " << d.lawnId << "  " << d.email << "  on "
                << sent.toString(QStringLiteral("yyyy-MM-dd HH:mm")) << " (--again sends it again)\n";
            continue;
        }
        toSend.push_back(d);
    }
    if (toSend.empty())
        return Done;

    // Read only when something is left to send, so a run whose documents all went out before needs
    // no password.
    const Mail::Password password = Mail::ReadPassword(settings);
    if (!password.found)
        return fail(err, password.problem);

    Reports::Environment environment;
    const QString business = Exchange::BusinessName(where);
    environment.title = [business] { return business; };
    // Holds the caller's err by reference, so that stream must outlive any use of this handler;
    // the title handler has its own copy of the name.
    environment.printerError = [&err](const QString &text, const QString &) { err << "turfwise-cli: " << text << '\n'; };
    environment.today = [] { return QDate::currentDate(); };
    Reports::SetEnvironment(environment);
    Reports::SetReportStore(where);

    Mail::Sender sender(settings, password.text);
    bool anyFailed = false;
    Mail::SendDocuments(where, settings, sender, toSend, [&](int, const Mail::Result &result) {
        const Mail::Document &d = result.document;
        QString line = QStringLiteral("%1  %2  %3").arg(result.outcome == Mail::Outcome::Sent ? QStringLiteral("Sent")
                                                        : result.outcome == Mail::Outcome::NoAddress
                                                            ? QStringLiteral("No e-mail address")
                                                            : QStringLiteral("Failed"),
                                                        d.Label(), d.lawnId);
        if (result.outcome == Mail::Outcome::NoAddress)
            line += QStringLiteral("  print it instead");
        else
            line += QStringLiteral("  ") + d.email + QStringLiteral("  ") + result.reply.simplified();
        // A missing address does not count against the run: two sent and one without an address
        // give status 0, but a single Failed or NotSent gives 1.
        if (result.outcome == Mail::Outcome::Failed || result.outcome == Mail::Outcome::NotSent)
            anyFailed = true;
        out << line << '\n';
        out.flush();
    });
    Reports::ReleaseAll();
    return anyFailed ? Failed : Done;
}

} // namespace Cli
