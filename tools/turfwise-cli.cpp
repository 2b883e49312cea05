// turfwise-cli: the store's exports, reports and checks for scripts and the terminal.
// It shares the store, report, exchange and format libraries with the program.

#include "InstallSettings.h"
#include "cli/EmailCommand.h"
#include "cli/PayrollCommand.h"
#include "cli/VisitsCommand.h"
#include "exchange/Backups.h"
#include "exchange/CsvImport.h"
#include "exchange/OutputFile.h"
#include "exchange/PaymentImport.h"
#include "exchange/RecordExport.h"
#include "exchange/StoreCheck.h"
#include "format/Format.h"
#include "install/DataFolder.h"
#include "ledger/AccountHistory.h"
#include "ledger/BalanceStatements.h"
#include "ledger/BillingPlan.h"
#include "ledger/DayWork.h"
#include "ledger/PaymentsReceived.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportLayouts.h"
#include "store/Database.h"
#include "store/Dialect.h"
#include "store/RecordStore.h"
#include "store/Schema.h"
#include "store/StoreConnection.h"
#include "store/StoreCopy.h"
#include "store/VisitBook.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QTextStream>

#include <csignal>
#include <cstdio>
#include <unistd.h>
#include <memory>
#include <optional>

namespace {

// Every check and run function returns one of these, and main hands it back as the process's exit
// status. WrongUsage comes from the arguments alone, before any store is opened, except that a few
// values, such as the AMOUNT of pay, are judged only against the store and so end as Failed.
enum Exit { Done = 0, Failed = 1, WrongUsage = 2 };

// The %1 stands for the report names and is filled in by main with reportNames(), so the text
// cannot drift from the reports there are. QString::arg fills the lowest-numbered place marker, so
// another percent sign followed by a digit in this text would be taken for one too.
const char *const kUsage =
    "usage: turfwise-cli [--home DIR] COMMAND\n"
    "\n"
    "Commands:\n"
    "  export customers|employees|equipment|invoices|payments --csv FILE\n"
    "      every record with every stored field, as a CSV file (UTF-8)\n"
    "  export NAME [--id ID | --date YYYY-MM-DD] --csv FILE\n"
    "      a report's rows as a CSV file; NAME is a report's name as for report\n"
    "      (equipment without --id is the full records, with --id its datasheet)\n"
    "  report NAME [--id ID | --date YYYY-MM-DD] --pdf FILE\n"
    "      a report as a PDF file; NAME is one of: %1\n"
    "      (invoice, customer, employee, equipment and statement take the record's --id;\n"
    "      statements takes invoices as --id I-5,I-6 or every invoice of a --date;\n"
    "      day, the work for a day, takes --date, today when left out;\n"
    "      received, the payments received, takes --date YYYY-MM-DD[..YYYY-MM-DD], the\n"
    "      month so far when left out; deposit, a deposit's slip, takes its number as --id;\n"
    "      aging splits each balance by days past due as of today;\n"
    "      statements --balance [--min AMOUNT] [--over DAYS] [--date D]: a statement for\n"
    "      each account owing on the date (today when left out), only those owing more\n"
    "      than AMOUNT, or with some of it past due more than DAYS days, one a page)\n"
    "  history ACCOUNT [--csv FILE]\n"
    "      an account's invoices, payments and visits with the running balance, one line each\n"
    "      (date, reference, description, charge, payment, balance, tab-separated),\n"
    "      or as a CSV file; the statement as a PDF is: report statement --id ACCOUNT\n"
    "  backup\n"
    "      copies the database to DataBackup/turfwise.twd and a dated copy beside it\n"
    "  backups\n"
    "      lists the backups with their dates, sizes, counts and check results\n"
    "  restore FILE\n"
    "      puts a backup back as the database, after saving the current one as a\n"
    "      dated copy in DataBackup\n"
    "  import customers|employees FILE [--valid-only] [--allow-duplicates] [--day-first] [--dry-run]\n"
    "      accounts or employees from a CSV file, checked as the add windows check them;\n"
    "      nothing is stored while a row is refused or already stored, unless --valid-only\n"
    "      (leaves them out) or --allow-duplicates (takes rows already stored or repeated);\n"
    "      --day-first reads dates that could be either way as day first\n"
    "  pay ACCOUNT AMOUNT [--date YYYY-MM-DD] [--method M] [--ref R] [--memo T]\n"
    "      records a payment received (--date: the day received, today when left out,\n"
    "      not after today nor before the account's first invoice; --method: Check, Cash,\n"
    "      Card, Bank Transfer or Other, Check when left out; --ref: the cheque or\n"
    "      transfer number, up to 30 characters; --memo: up to 100)\n"
    "  import payments FILE [--dry-run]\n"
    "      payments from a CSV file with the columns Account, Amount, Date, Method,\n"
    "      Reference and Memo (Date the day received), checked as pay checks them and\n"
    "      recorded as one deposit in one transaction: all of them, or none while a row\n"
    "      is refused\n"
    "  bill --date YYYY-MM-DD [--schedule WORD] [--account IDS] [--exclude IDS] [--dry-run]\n"
    "      one invoice for each account the billing run checks: not yet invoiced in\n"
    "      that month, and due in it with a fee or with an amount past due; all in one\n"
    "      transaction; an account invoiced in that month already is never billed again\n"
    "      (--account C-1,C-7: exactly these accounts; --exclude C-3: leave these out)\n"
    "  visits --date YYYY-MM-DD [--done C-1,C-2] [--skip C-3:Rain] [--move C-4:YYYY-MM-DD]\n"
    "      the day's sheet: each visit due (or moved to the day) with what was recorded;\n"
    "      with --done, --skip (ACCOUNT:REASON[:NOTE], the reason Rain, Customer request\n"
    "      or Other) and --move (ACCOUNT:DATE) it records those visits first, in one\n"
    "      transaction; visits recorded before and not named stay as they are\n"
    "  payroll --from YYYY-MM-DD --to YYYY-MM-DD\n"
    "      each employee's pay for the days, by the basis of pay: Hour, the hours recorded\n"
    "      times the rate; Job, the visits done; Week, the weeks with any work (the report\n"
    "      as a PDF or CSV: report payroll --date FROM..TO --pdf FILE)\n"
    "  email invoices --date YYYY-MM-DD\n"
    "  email statement --id ACCOUNT [--date YYYY-MM-DD]\n"
    "  email statements --balance [--date YYYY-MM-DD] [--min AMOUNT] [--over DAYS]\n"
    "      e-mails each document as a PDF to its account's address through the E-mail\n"
    "      Settings, one line per message (Sent, Failed with the server's reason, or No\n"
    "      e-mail address: print it); a document the server took before is left out\n"
    "      unless --again is given; every attempt is noted; exit 1 when any failed\n"
    "  check\n"
    "      the database's integrity check and the store's own consistency\n"
    "  migrate --to-server\n"
    "      copies lawn/turfwise.twd into the empty server database named by\n"
    "      lawn/turfwise.server (refused when that database holds any record)\n"
    "  migrate --to-file FILE\n"
    "      copies the server database named by lawn/turfwise.server into a new file\n"
    "      (migrate takes the installation folder from --home, else the current folder;\n"
    "      on a server installation export, report, history and check read the server\n"
    "      directly, each in one snapshot of it; backup copies its records into\n"
    "      DataBackup; restore is refused)\n"
    "\n"
    "Options:\n"
    "  --home DIR   the data folder (default: $TURFWISE_HOME, else the folder this\n"
    "               program sits in when it holds lawn/, else ~/Turfwise)\n"
    "  --help       this text\n"
    "  --version    the version\n"
    "\n"
    "A FILE written (--csv, --pdf) may be - for standard output. Files are written owner-only\n"
    "under a temporary name and take their name only when complete; the database, the\n"
    "installation's lawn/, DataBackup/ and Bin/ folders and what is not a regular file are\n"
    "never written over.\n"
    "\n"
    "Exit status: 0 done, 1 refused or failed, 2 wrong usage.\n";

// One buffered stream for the whole program, made on first use and written out when the process
// ends normally. Because it holds its text back, a caller that wants its lines to appear before an
// error message has to flush it first, as runBackup and tellRun do.
QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// Kept apart from out() so that a script can read the results without the messages. It is buffered
// as well: usage and failure flush it themselves, and code that writes to it directly either
// flushes or leaves its text to the end of the program.
QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

// Takes the names from the table of reports, so that a report added there shows up in the help
// text and in the wrong-usage messages without a change here.
QString reportNames()
{
    QStringList names;
    for (const Reports::ReportSetup &r : Reports::AllReports())
        names << QString::fromLatin1(r.shortName);
    return names.join(QLatin1String(", "));
}

// Returns the status as well as telling the reason, so that a check can end with "return
// usage(...)". parse calls it for the message alone and answers nullopt, which main turns into the
// same status.
int usage(const QString &why)
{
    err() << "turfwise-cli: " << why << "\n"
          << "Try 'turfwise-cli --help' for more information.\n";
    err().flush();
    return WrongUsage;
}

// The counterpart of usage for a command that was well formed but could not be carried out: no
// hint at the help text, and status 1 rather than 2.
int failure(const QString &why)
{
    err() << "turfwise-cli: " << why << "\n";
    err().flush();
    return Failed;
}

// The command line, read before any application object exists (a report needs a GUI
// one, the other commands do not).
struct Command {
    // Empty when --home was not given. main then asks DataFolder::Locate for the folder, while
    // migrate takes the current folder instead.
    QString home;
    // The first argument that is neither an option nor an option's value; what follows it in the
    // same way goes to positional. Options may stand before or after the command.
    QString name;               // export, report, check
    QStringList positional;     // after the command
    // Kept as typed. Whether a date is one day or a range, and whether an id is one or several,
    // depends on the report, so checkParameter and the other checks judge the text.
    QString csv, pdf, id, date;
    QString toFile;             // migrate --to-file FILE
    bool toServer = false;      // migrate --to-server
    bool hasId = false;
    bool hasDate = false;
    QString schedule;           // bill --schedule WORD
    QStringList accounts;       // bill --account C-1,C-7
    QStringList excluded;       // bill --exclude C-3
    // Needed beside the list: "--account ," gives an empty list, and without this flag the run
    // would look like one for which no accounts were named, and would bill all that are due.
    bool hasAccounts = false;
    bool dryRun = false;        // import, bill
    bool validOnly = false;     // import
    bool allowDuplicates = false; // import
    bool dayFirst = false;      // import
    QString method, reference, memo;   // pay --method, --ref, --memo
    QStringList done, skipped, moved;  // visits --done C-1,C-2 --skip C-3:Rain --move C-4:2027-06-16
    QString from, to;                  // payroll --from, --to
    bool hasMethod = false;
    // Changes which report the name "statements" stands for; see namedReport.
    bool balance = false;       // report statements --balance
    // Left as text so that a bad number can be quoted back to the user; balanceChoiceOf turns both
    // into numbers.
    QString minimum, overDays;  // --min AMOUNT, --over DAYS
    bool hasMinimum = false;
    bool hasOverDays = false;
    // Holds what unexpectedOption and the loops in main compare with the options a command takes.
    // --home is left out of it because it goes with every command.
    QStringList options;        // every option given, in order, for the commands that take few
    bool again = false;         // email --again
    bool help = false;
    bool version = false;
};

// nullopt after saying what is wrong.
std::optional<Command> parse(const QStringList &args)
{
    // Goes through the arguments once, from left to right. A single-valued option given twice
    // keeps its last value, while the list options (--account, --exclude, --done, --skip, --move)
    // add to what was given before.
    Command c;
    // Reads the argument after the option at i and moves i onto it, so the loop's own step then
    // passes over it. The next argument is taken whatever it begins with, which lets "--csv -"
    // mean standard output; a missing or empty one is told as wrong usage and the caller gives up.
    auto value = [&](int &i, QString *target) -> bool {
        const QString option = args.at(i);
        if (i + 1 >= args.size() || args.at(i + 1).isEmpty()) {
            usage(QStringLiteral("%1 needs a value").arg(option));
            return false;
        }
        *target = args.at(++i);
        return true;
    };
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        // Noted before the option is recognised, so the list has the options in the order typed.
        // An option's value is not seen here, even one that begins with two dashes, because
        // value() has moved past it.
        if (a.startsWith(QLatin1String("--")) && a != QLatin1String("--home"))
            c.options << a;
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            c.help = true;
        } else if (a == QLatin1String("--version")) {
            c.version = true;
        } else if (a == QLatin1String("--home")) {
            if (!value(i, &c.home))
                return std::nullopt;
        } else if (a == QLatin1String("--csv")) {
            if (!value(i, &c.csv))
                return std::nullopt;
        } else if (a == QLatin1String("--pdf")) {
            if (!value(i, &c.pdf))
                return std::nullopt;
        } else if (a == QLatin1String("--to-server")) {
            c.toServer = true;
        } else if (a == QLatin1String("--to-file")) {
            if (!value(i, &c.toFile))
                return std::nullopt;
        } else if (a == QLatin1String("--id")) {
            if (!value(i, &c.id))
                return std::nullopt;
            c.hasId = true;
        } else if (a == QLatin1String("--date")) {
            if (!value(i, &c.date))
                return std::nullopt;
            c.hasDate = true;
        } else if (a == QLatin1String("--schedule")) {
            if (!value(i, &c.schedule))
                return std::nullopt;
        } else if (a == QLatin1String("--account") || a == QLatin1String("--exclude")) {
            QString list;
            if (!value(i, &list))
                return std::nullopt;
            // Commas and white space both separate, and empty pieces are dropped: "C-1, C-7" gives
            // C-1 and C-7, and "," gives nothing, which checkBill refuses for --account. The
            // expression is static so that it is compiled once.
            static const QRegularExpression separators(QStringLiteral("[,\\s]+"));
            const QStringList ids = list.split(separators, Qt::SkipEmptyParts);
            // The reference a still names the option here, although value() has moved i on to the
            // list.
            if (a == QLatin1String("--account")) {
                c.accounts << ids;
                c.hasAccounts = true;
            } else {
                c.excluded << ids;
            }
        } else if (a == QLatin1String("--method")) {
            if (!value(i, &c.method))
                return std::nullopt;
            c.hasMethod = true;
        } else if (a == QLatin1String("--ref")) {
            if (!value(i, &c.reference))
                return std::nullopt;
        } else if (a == QLatin1String("--memo")) {
            if (!value(i, &c.memo))
                return std::nullopt;
        } else if (a == QLatin1String("--balance")) {
            c.balance = true;
        } else if (a == QLatin1String("--min")) {
            if (!value(i, &c.minimum))
                return std::nullopt;
            c.hasMinimum = true;
        } else if (a == QLatin1String("--over")) {
            if (!value(i, &c.overDays))
                return std::nullopt;
            c.hasOverDays = true;
        } else if (a == QLatin1String("--done") || a == QLatin1String("--skip") || a == QLatin1String("--move")) {
            QString list;
            if (!value(i, &list))
                return std::nullopt;
            // Only commas separate these items, since the note of a skipped visit may hold spaces:
            // "C-3:Rain,C-4:Other:gate locked" gives two items. The parts between the colons stay
            // unread here; Cli::VisitsUsageProblem and Cli::RunVisits are handed the items whole.
            const QStringList items = list.split(QLatin1Char(','), Qt::SkipEmptyParts);
            (a == QLatin1String("--done") ? c.done : a == QLatin1String("--skip") ? c.skipped : c.moved) << items;
        } else if (a == QLatin1String("--from")) {
            if (!value(i, &c.from))
                return std::nullopt;
        } else if (a == QLatin1String("--to")) {
            if (!value(i, &c.to))
                return std::nullopt;
        } else if (a == QLatin1String("--again")) {
            c.again = true;
        } else if (a == QLatin1String("--dry-run")) {
            c.dryRun = true;
        } else if (a == QLatin1String("--valid-only")) {
            c.validOnly = true;
        } else if (a == QLatin1String("--allow-duplicates")) {
            c.allowDuplicates = true;
        } else if (a == QLatin1String("--day-first")) {
            c.dayFirst = true;
        } else if (a.startsWith(QLatin1Char('-')) && a.size() > 1) {
            usage(QStringLiteral("unknown option %1").arg(a));
            return std::nullopt;
        } else if (c.name.isEmpty()) {
            c.name = a;
        } else {
            c.positional << a;
        }
    }
    return c;
}

// Turns a relative name into a full path from the current folder. The sign for standard output is
// passed on as it stands, since made into a path it would name a file called "-".
QString absolute(const QString &file)
{
    return OutputFile::IsStandardOutput(file) ? file : QFileInfo(file).absoluteFilePath();
}

// Where a command tells what it wrote: standard error when the file itself went to
// standard output.
QTextStream &toldOf(const QString &output)
{
    // With "--pdf -" the document itself goes to standard output, and a line such as "Wrote the
    // ..." among its bytes would spoil it for the program that reads them.
    return OutputFile::IsStandardOutput(output) ? err() : out();
}

QString shownOutput(const QString &output)
{
    return OutputFile::IsStandardOutput(output) ? QStringLiteral("standard output") : QDir::toNativeSeparators(output);
}

// A database that is not there, told truly: a folder on the way this user cannot open
// is not a missing file.
int missingDatabase(const QString &home)
{
    // Asked first because a file behind a closed folder also looks absent to QFileInfo; telling
    // the user that the database is missing would send them looking for a file that is there.
    const QString denied = Database::AccessProblem(StoreLocation::FileIn(home));
    if (!denied.isEmpty())
        return failure(denied);
    return failure(QStringLiteral("no Turfwise database in %1 (lawn/turfwise.twd is missing)")
                       .arg(QDir::toNativeSeparators(home)));
}

// What writes into the database checks it first, as start-up does: work saved into a
// damaged file may be lost when the backup is put back.
std::optional<int> refuseDamaged(const QString &home)
{
    // An empty answer means go on; a status means the reason has been told and the caller must
    // return it. A file that cannot be opened is refused, and so is a damaged database, but a
    // missing file is passed on for the caller's own message, so callers test for it themselves.
    const StoreLocation where = StoreLocation::ForInstallFolder(home);
    if (!where.IsServer()) {
        if (const QString denied = Database::AccessProblem(where.File()); !denied.isEmpty())
            return failure(denied);
        if (!QFileInfo(where.File()).isFile())
            return std::nullopt;   // told as missing by the command
    }
    const Backups::Check check = Backups::QuickCheck(where);
    // Only damage stops the command here. Any other result of the quick check, such as a database
    // in use, is left to show itself when the command opens the store.
    if (check.health != Backups::Health::Damaged)
        return std::nullopt;
    return failure(QStringLiteral("the database %1 appears to be damaged, so nothing was written (%2). %3")
                       .arg(where.Describe(), check.problem,
                            Backups::DamagedHelp(QDir(home).filePath(QStringLiteral("DataBackup")),
                                                 QDir(home).filePath(QStringLiteral("Help/turfwise help.html")))));
}

// Declared ahead of its body because reportToExport needs it.
const Reports::ReportSetup *namedReport(const Command &c, const QString &name);

// The report an export names: a report by any of its names, except that a name of the
// full records without --id ("equipment") means the records.
const Reports::ReportSetup *reportToExport(const Command &c)
{
    const QString &name = c.positional.first();
    // A name can stand for both: "equipment" alone gives nullptr, so the full records are
    // exported, and "equipment --id 4" goes on to the report of that name. checkExport and
    // runExport both ask this function, so they agree on which of the two is meant.
    if (Exchange::RecordKindNamed(name) && !c.hasId)
        return nullptr;
    return namedReport(c, name);
}

// A report whose parameter is a date (the work for a day) rather than a record's --id.
bool takesDate(const Reports::ReportSetup &setup)
{
    // The parameter is null for a report that takes none, so it is tested before the comparison.
    return setup.parameter && qstrcmp(setup.parameter, "Date") == 0;
}

// A report whose parameter is a range of days (the payments received).
bool takesRange(const Reports::ReportSetup &setup)
{
    return setup.parameter && qstrcmp(setup.parameter, "Dates") == 0;
}

// The reports that read what version 5 added to the payment history.
bool readsPayments(ReportId id)
{
    // Tells the callers of upgradeForPayments which reports need an older file brought up to date
    // first; other reports leave the file's version as it is. A new report that reads the payment
    // history has to be added here.
    return id == ReportId::Statement || id == ReportId::BalanceStatements || id == ReportId::PaymentsReceived || id == ReportId::DepositSlip;
}

// The statements of the accounts with a balance, as --balance, --min and --over ask for
// them (as of --date, today when left out); nullopt after telling what is wrong.
std::optional<Ledger::BalanceChoice> balanceChoiceOf(const Command &c)
{
    Ledger::BalanceChoice choice;
    // Read by checkParameter to judge the options and again by parameterOf to use them, so the two
    // work from the same rules. Without --date the day is taken from the clock at each call.
    choice.asOf = c.hasDate ? QDate::fromString(c.date, Qt::ISODate) : QDate::currentDate();
    // The length is tested as well because the text has to be the ten characters of the date and
    // nothing more. When --date is left out, c.date is empty and its length does not matter.
    if (!choice.asOf.isValid() || (c.hasDate && c.date.size() != 10)) {
        usage(QStringLiteral("'%1' is not a date; write it as YYYY-MM-DD").arg(c.date));
        return std::nullopt;
    }
    if (c.hasMinimum) {
        bool ok = false;
        choice.minimum = Format::RoundToCents(c.minimum.toDouble(&ok));
        if (!ok || choice.minimum < 0 || !Format::IsStorableAmount(choice.minimum)) {
            usage(QStringLiteral("--min takes an amount such as 25.00, not '%1'").arg(c.minimum));
            return std::nullopt;
        }
    }
    if (c.hasOverDays) {
        bool ok = false;
        // Whole days only: "30" is taken, "30.5" and "-1" are told as wrong usage. Zero is
        // allowed.
        choice.overDays = c.overDays.toInt(&ok);
        if (!ok || choice.overDays < 0) {
            usage(QStringLiteral("--over takes a number of days, not '%1'").arg(c.overDays));
            return std::nullopt;
        }
    }
    return choice;
}

// The report a report or export command names: statements --balance are those of the
// accounts with a balance, not those of a billing run.
const Reports::ReportSetup *namedReport(const Command &c, const QString &name)
{
    // This has to come before the search by name, which knows nothing of --balance and would find
    // the statements of a billing run. For any other name --balance changes nothing here, and
    // checkParameter then refuses it.
    if (c.balance && name == QLatin1String("statements"))
        return &Reports::SetupOf(ReportId::BalanceStatements);
    // The result may be null for an unknown name; checkReport and checkExport turn that into wrong
    // usage, so the run functions can use it without asking again.
    return Reports::FindReport(name);
}

// The --id or --date a report takes, checked; Done or the wrong usage told.
int checkParameter(const Reports::ReportSetup &setup, const Command &c)
{
    // The tests go from the special reports to the general ones, and each special case returns
    // before the general rules could refuse its options. A date report, for one, must be done
    // before the line that refuses --date.
    const QString name = QLatin1String(setup.shortName);
    // Handled before the next test, which refuses --balance, --min and --over for every other
    // report. --min without --balance ends there too, since without --balance the name does not
    // lead to this report.
    if (setup.id == ReportId::BalanceStatements) {
        if (c.hasId)
            return usage(QStringLiteral("statements --balance takes --date, --min and --over, not --id"));
        // The reason has already been told by balanceChoiceOf when it gives nothing, so only the
        // status is returned.
        return balanceChoiceOf(c) ? Done : WrongUsage;
    }
    if (c.balance || c.hasMinimum || c.hasOverDays)
        return usage(QStringLiteral("--balance, --min and --over are for: report statements --balance"));
    if (takesRange(setup)) {
        if (c.hasId)
            return usage(QStringLiteral("the %1 report takes --date YYYY-MM-DD or YYYY-MM-DD..YYYY-MM-DD, not --id").arg(name));
        // --date may be left out; parameterOf then supplies the month so far.
        if (c.hasDate && !PaymentsReceived::ReadRange(c.date))
            return usage(QStringLiteral("'%1' is not a day or a range of days; write it as YYYY-MM-DD or "
                                        "YYYY-MM-DD..YYYY-MM-DD").arg(c.date));
        return Done;
    }
    if (takesDate(setup)) {
        if (c.hasId)
            return usage(QStringLiteral("the %1 report takes --date YYYY-MM-DD, not --id").arg(name));
        if (c.hasDate && !QDate::fromString(c.date, Qt::ISODate).isValid())
            return usage(QStringLiteral("'%1' is not a date; write it as YYYY-MM-DD").arg(c.date));
        return Done;
    }
    // The statements of a run: its invoices by --id, or every invoice of a --date.
    if (setup.id == ReportId::Statements && c.hasDate) {
        // Each of the two names a set of invoices, so giving both would leave unclear which is
        // meant. Without --date this report falls through to the general rules below and is
        // treated like the ones that need an --id.
        if (c.hasId)
            return usage(QStringLiteral("the %1 report takes --id or --date, not both").arg(name));
        if (!QDate::fromString(c.date, Qt::ISODate).isValid() || c.date.size() != 10)
            return usage(QStringLiteral("'%1' is not a date; write it as YYYY-MM-DD").arg(c.date));
        return Done;
    }
    if (c.hasDate)
        return usage(QStringLiteral("the %1 report takes no --date").arg(name));
    // What is left takes a record's identifier or nothing at all. A missing --id and an unwanted
    // one are both refused, so parameterOf can return c.id as it stands.
    const bool needsId = setup.parameter != nullptr;
    if (needsId && !c.hasId)
        return usage(QStringLiteral("the %1 report needs --id ID").arg(name));
    if (!needsId && c.hasId)
        return usage(QStringLiteral("the %1 report takes no --id").arg(name));
    return Done;
}

// What a report is run with: its record's identifier, or its date (today when none).
QString parameterOf(const Reports::ReportSetup &setup, const Command &c)
{
    // Relies on checkParameter having accepted the same command: the optional is used without a
    // test, here and for the range below. Calling this on unchecked arguments could read an empty
    // optional.
    if (setup.id == ReportId::BalanceStatements)
        return Ledger::BalanceParameter(*balanceChoiceOf(c));
    if (setup.id == ReportId::Statements && c.hasDate)
        return c.date;
    if (takesRange(setup)) {
        // Today is read once so that both ends of the range come from the same day. On 2027-06-16
        // a report without --date covers 2027-06-01 to 2027-06-16.
        const QDate today = QDate::currentDate();
        const auto range = c.hasDate ? PaymentsReceived::ReadRange(c.date)
                                     : std::optional<PaymentsReceived::Range>({QDate(today.year(), today.month(), 1), today});
        return PaymentsReceived::RangeParameter(*range);
    }
    if (!takesDate(setup))
        return c.id;
    const QDate day = c.hasDate ? QDate::fromString(c.date, Qt::ISODate) : QDate::currentDate();
    // Written out afresh from the date read, so the report gets the plain ISO form whatever
    // followed it in the argument.
    return day.toString(Qt::ISODate);
}

// Each command's arguments are checked before anything is opened: wrong usage is told
// as such whatever the state of the installation.
int checkExport(const Command &c)
{
    if (c.positional.size() != 1)
        return usage(QStringLiteral("export takes one name: %1").arg(Exchange::RecordKindNames().join(QLatin1Char('|'))));
    // Both readings of the name are looked up: the full records and a report. The name is refused
    // only when neither exists; when both do, reportToExport has chosen by whether --id was given.
    const Reports::ReportSetup *report = reportToExport(c);
    const auto kind = Exchange::RecordKindNamed(c.positional.first());
    if (!kind && !report)
        return usage(QStringLiteral("cannot export '%1'; the names are %2, and the reports %3")
                         .arg(c.positional.first(), Exchange::RecordKindNames().join(QLatin1String(", ")),
                              reportNames()));
    if (c.csv.isEmpty())
        return usage(QStringLiteral("export needs --csv FILE"));
    if (!c.pdf.isEmpty())
        return usage(QStringLiteral("export takes only --csv FILE"));
    // With a report the options are judged by that report's rules. The full records are exported
    // whole, so --id and --date have no meaning for them and are refused rather than ignored.
    if (report) {
        return checkParameter(*report, c);
    } else if (c.hasId || c.hasDate) {
        return usage(QStringLiteral("export takes only --csv FILE"));
    }
    return Done;
}

std::optional<int> refuseMissingRecord(ReportId id, const Command &c, const StoreLocation &where);

// A server's database is brought up to this program's version before a command reads it,
// as the program does when it starts (one computer at a time takes each step). One of
// this version is only read.
std::optional<int> upgradeServer(StoreConnection &reading)
{
    // Takes the connection that the command will read through and uses it only to ask for the
    // version. An empty answer means the command may go on; otherwise the reason has been told and
    // the status is to be returned.
    const StoreLocation &where = reading.Where();
    int version = 0;
    // A database already at this version is left without opening a second connection, so a plain
    // report needs no write connection. A version that could not be read goes on to the upgrade,
    // which then gives the reason if it fails too.
    if (Dialect::Of(where.engine()).ReadVersion(reading.Db(), &version).ok && version == Database::SchemaVersion)
        return std::nullopt;
    StoreConnection connection(where, StoreConnection::Access::Write);
    if (!connection.IsOpen())
        return failure(connection.Problem());
    const Schema::Outcome r = Schema::Upgrade(connection.Db(), false);
    if (!r.ok) {
        // The most useful reason wins: missing rights for the server's user, then a server that no
        // longer answers, and only then the bare description of the error.
        const QString rights = Schema::RightsText(r.code, r.description, where.Server().user);
        return failure(!rights.isEmpty()        ? rights
                       : !connection.Answers() ? StoreConnection::UnreachableText(where, r.description)
                                               : r.description);
    }
    return std::nullopt;
}

// The payment history gained a column in a later version (the day a payment was voided):
// a file from an older version is brought up to date before what reads it runs, as the
// program does when it opens the file. (A server's is brought up to date before any
// command reads it.)
std::optional<int> upgradeForPayments(bool readsPayments, const StoreLocation &where)
{
    // Has to run before the command opens its own reading connection, which is why runHistory,
    // runExport and runReport call it near their start. With readsPayments false, or on a server,
    // it does nothing.
    QString error;
    if (readsPayments && !where.IsServer() && !Database::Migrate(where.File(), &error))
        return failure(error);
    return std::nullopt;
}

int runExport(const Command &c, const StoreLocation &where)
{
    QString error;
    int rows = 0;
    // The same question checkExport asked, so a null answer here means that the name is one of the
    // record kinds, and the optional below can be used without a test.
    if (const Reports::ReportSetup *report = reportToExport(c)) {
        // A record that does not exist is refused before the output is touched, and so before an
        // existing file of that name could be replaced by an empty table.
        if (const auto refused = refuseMissingRecord(report->id, c, where))
            return *refused;
        if (const auto refused = upgradeForPayments(readsPayments(report->id), where))
            return *refused;
        const QString csv = absolute(c.csv);
        // ExportCsv is given no store of its own, so the store to read has to be set before it is
        // called.
        Reports::SetReportStore(where);
        if (!Reports::ExportCsv(report->id, parameterOf(*report, c), csv, &error, &rows))
            return failure(error.isEmpty() ? QStringLiteral("the report could not be exported") : error);
        // The number of rows is the one the export reported back; the line goes to standard error
        // when the CSV itself took standard output.
        toldOf(csv) << "Exported " << rows << (rows == 1 ? " row" : " rows") << " of the " << report->shortName
                    << " report to " << shownOutput(csv) << '\n';
        return Done;
    }
    const auto kind = Exchange::RecordKindNamed(c.positional.first());
    if (const auto refused = upgradeForPayments(*kind == Exchange::RecordKind::Payments, where))
        return *refused;
    if (!Exchange::ExportRecords(where, *kind, c.csv, &error, &rows))
        return failure(error);
    toldOf(c.csv) << "Exported " << rows << ' ' << c.positional.first() << " to " << shownOutput(absolute(c.csv))
                  << '\n';
    return Done;
}

// The table and key that a report's parameter names a record of.
struct RecordOfReport {
    // Names in the store's schema, used for the lookup in refuseMissingRecord. The word in what is
    // only for the message, as in "there is no customer account C-9".
    const char *table;
    const char *key;
    const char *what;
};

std::optional<RecordOfReport> recordOf(ReportId id)
{
    // Profile and Statement both belong to a customer account, so they share a table and key.
    // Reports on a day, a range or several invoices, and the deposit's slip, get no answer here
    // and are therefore not looked up by refuseMissingRecord.
    switch (id) {
    case ReportId::Invoice: return RecordOfReport{"tblInvoice", "InvoiceID", "invoice"};
    case ReportId::Profile: return RecordOfReport{"tblMain", "LawnID", "customer account"};
    case ReportId::Statement: return RecordOfReport{"tblMain", "LawnID", "customer account"};
    case ReportId::Employee: return RecordOfReport{"tblEmployees", "EmpID", "employee"};
    case ReportId::Equipment: return RecordOfReport{"tblEquip", "EquipID", "equipment"};
    default: break;
    }
    return std::nullopt;
}

int checkReport(const Command &c)
{
    if (c.positional.size() != 1)
        return usage(QStringLiteral("report takes one name: %1").arg(reportNames()));
    // namedReport rather than the plain search, so that "statements --balance" is checked as the
    // report that runReport will then write.
    const Reports::ReportSetup *setup = namedReport(c, c.positional.first());
    if (!setup)
        return usage(QStringLiteral("no report named '%1'; the names are %2").arg(c.positional.first(), reportNames()));
    if (c.pdf.isEmpty())
        return usage(QStringLiteral("report needs --pdf FILE"));
    if (!c.csv.isEmpty())
        return usage(QStringLiteral("report takes --pdf FILE, not --csv"));
    return checkParameter(*setup, c);
}

// A record that is not there is refused rather than written as an empty report.
std::optional<int> refuseMissingRecord(ReportId id, const Command &c, const StoreLocation &where)
{
    // An empty error means the lookup worked and found nothing; a filled one means the lookup
    // itself failed, and is told instead of claiming that the record is not there.
    if (const auto record = recordOf(id)) {
        QString error;
        if (!Exchange::RecordExists(where, QLatin1String(record->table), QLatin1String(record->key), c.id, &error))
            return failure(error.isEmpty() ? QStringLiteral("there is no %1 %2").arg(QLatin1String(record->what), c.id)
                                           : error);
    }
    return std::nullopt;
}


int runReport(const Command &c, const StoreLocation &where)
{
    // Not tested for null because checkReport has already refused unknown names.
    const Reports::ReportSetup *setup = namedReport(c, c.positional.first());
    if (const auto refused = refuseMissingRecord(setup->id, c, where))
        return *refused;
    if (const auto refused = upgradeForPayments(readsPayments(setup->id), where))
        return *refused;

    const QString pdf = absolute(c.pdf);
    // The report library asks its surroundings for what a window would supply. Here no one can
    // answer a dialog, so choosing a printer answers false and choosing a file answers with no
    // name, while printer errors go to standard error.
    Reports::Environment environment;
    const QString business = Exchange::BusinessName(where);
    // The name is read once and kept in the function object by value, so it stays good after this
    // function's own variable and needs no further reading of the store.
    environment.title = [business] { return business; };
    environment.printerError = [](const QString &text, const QString &) { err() << "turfwise-cli: " << text << '\n'; };
    environment.today = [] { return QDate::currentDate(); };
    environment.choosePrinter = [](QPrinter &, QWidget *) { return false; };
    environment.choosePdfFile = [](QWidget *, const QString &) { return QString(); };
    Reports::SetEnvironment(environment);
    Reports::SetReportStore(where);

    QString error;
    const bool written = Reports::ExportPdf(setup->id, parameterOf(*setup, c), pdf, &error);
    // Done before the result is looked at, so that it happens whether or not the PDF was written.
    Reports::ReleaseAll();
    if (!written)
        return failure(error.isEmpty() ? QStringLiteral("the report could not be written") : error);
    toldOf(pdf) << "Wrote the " << setup->shortName << " report to " << shownOutput(pdf) << '\n';
    return Done;
}

bool onlyPositional(const Command &c, int count)
{
    // Shared by backup, backups and restore, which take no file, record or date options; the count
    // is the number of plain arguments the command takes.
    return c.positional.size() == count && c.csv.isEmpty() && c.pdf.isEmpty() && !c.hasId && !c.hasDate;
}

int checkBackup(const Command &c)
{
    // Serves both backup and backups, which is why the message takes the name from the command.
    return onlyPositional(c, 0) ? Done : usage(QStringLiteral("%1 takes no arguments").arg(c.name));
}

int checkRestore(const Command &c)
{
    return onlyPositional(c, 1) ? Done : usage(QStringLiteral("restore takes one FILE"));
}

QString backupFolder(const QString &home)
{
    // The one place that says where backups live, used for making, listing and restoring them.
    return QDir(home).filePath(QStringLiteral("DataBackup"));
}

// The start-up backup's copy: turfwise.twd in DataBackup, checked, and a dated copy of it.
// A server's records are copied into it as they stand at one moment.
int runBackup(const StoreLocation &where, const QString &home)
{
    // The source is checked before the folder is made or anything is copied, so that a damaged
    // database does not take the place of a good earlier backup.
    const Backups::Check health = Backups::QuickCheck(where);
    if (health.health == Backups::Health::InUse)
        return failure(QStringLiteral("the database is in use: nothing was copied (%1)").arg(health.problem));
    if (health.health == Backups::Health::Damaged)
        return failure(QStringLiteral("the database failed its check: nothing was copied (%1)").arg(health.problem));
    const QString folder = backupFolder(home);
    if (!Database::MakeOwnerOnlyFolder(folder))
        return failure(QStringLiteral("cannot make the folder %1").arg(QDir::toNativeSeparators(folder)));
    // What a killed backup left behind goes before this one starts.
    Backups::RemoveLeftovers(folder);
    const QString copy = QDir(folder).filePath(QStringLiteral("turfwise.twd"));
    QString problem;
    // Only Copied goes on. The other results return from inside the switch, each saying what
    // became of the earlier backup.
    switch (Backups::CopyDatabase(where, copy, &problem)) {
    case Backups::Copy::Copied:
        break;
    case Backups::Copy::InUse:
        return failure(QStringLiteral("the database is in use: nothing was copied (%1)").arg(problem));
    case Backups::Copy::CopyDamaged:
        return failure(QStringLiteral("the copy failed its check and was removed; the earlier backup was kept (%1)")
                           .arg(problem));
    case Backups::Copy::Failed:
        return failure(QStringLiteral("the copy could not be made; the earlier backup was kept (%1)").arg(problem));
    }
    out() << "Copied the database to " << QDir::toNativeSeparators(copy) << '\n';
    // The dated copy is taken from the checked turfwise.twd, so both hold the same state.
    QString dated;
    if (Backups::MakeDatedCopy(copy, folder, QDateTime::currentDateTime(), &dated, &problem) != Backups::Copy::Copied) {
        // The first line about the copy is still in the buffer; flushing it puts it before the
        // error. The status is 1 although turfwise.twd was copied, because the command promises
        // both files.
        out().flush();
        return failure(QStringLiteral("the dated copy could not be made; the earlier dated copies were kept (%1)")
                           .arg(problem));
    }
    out() << "Kept a dated copy as " << QDir::toNativeSeparators(dated) << '\n';
    return Done;
}

int runBackups(const QString &home)
{
    const QString folder = backupFolder(home);
    const QList<Backups::Entry> entries = Backups::List(folder);
    // Having no backups is an answer rather than a failure, so the status stays 0.
    if (entries.isEmpty()) {
        out() << "No backups in " << QDir::toNativeSeparators(folder) << '\n';
        return Done;
    }
    // Sizes are written in the C locale, so that a script gets the same text on every computer.
    // The traditional format counts by 1024: 1572864 bytes come out as 1.5 MB.
    const QLocale c = QLocale::c();
    for (const Backups::Entry &e : entries) {
        out() << QFileInfo(e.file).fileName() << '\t' << e.date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << '\t'
              << c.formattedDataSize(e.size, 1, QLocale::DataSizeTraditionalFormat) << '\t';
        // One line a backup, its fields separated by tabs. The counts are given only for one that
        // can be restored; otherwise a dash keeps their place, and the reason stands where "sound"
        // would.
        if (e.restorable) {
            out() << e.accounts << " accounts, " << e.invoices << " invoices, " << e.payments << " payments, "
                  << e.equipment << " equipment, " << e.employees << " employees\tsound";
        } else {
            out() << "-\tcannot be restored: " << e.problem;
        }
        out() << '\n';
    }
    return Done;
}

int runRestore(const Command &c, const QString &database, const QString &home)
{
    // Reached only for an installation that keeps its records in a file: main refuses restore on a
    // server before this. A relative name is read from the current folder, not from DataBackup.
    const QString file = absolute(c.positional.first());
    if (!QFileInfo(file).isFile())
        return failure(QStringLiteral("there is no file %1").arg(QDir::toNativeSeparators(file)));
    // The backup folder is passed along because the database being replaced is first saved there;
    // its name comes back in savedAs and is told, so the user can go back to it.
    const Backups::Restored restored = Backups::Restore(file, database, backupFolder(home), QDateTime::currentDateTime());
    if (!restored.done)
        return failure(QStringLiteral("%1 was not restored: %2").arg(QDir::toNativeSeparators(file), restored.reason));
    out() << "Saved the database as " << QDir::toNativeSeparators(restored.savedAs) << '\n'
          << "Restored " << QDir::toNativeSeparators(file) << '\n';
    return Done;
}

int checkHistory(const Command &c)
{
    if (c.positional.size() != 1 || !c.pdf.isEmpty() || c.hasId)
        return usage(QStringLiteral("history takes one ACCOUNT and, optionally, --csv FILE"));
    return Done;
}

// An amount as a script reads it: two decimals, a point, no grouping.
QString plainAmount(double value)
{
    // QString::number does not follow the user's locale, so 1234.5 becomes "1234.50" everywhere,
    // without a separator for the thousands.
    return QString::number(Format::RoundToCents(value), 'f', 2);
}

// A history column's amount: empty where the line has none.
QString amountOrBlank(double value)
{
    // A line of the history is usually a charge or a payment, and a blank in the other column
    // reads better than 0.00. The balance does not go through here, because a balance of zero
    // means something.
    return value != 0 ? plainAmount(value) : QString();
}

// The account's history, worked out by the same rule as the window's and the statement's,
// read in one snapshot of the store.
int runHistory(const Command &c, const StoreLocation &where)
{
    const QString lawnId = c.positional.first();
    // Passed as true because a history reads the payments whatever the options. It comes before
    // the reading connection is opened, so the file has its present columns when it is read.
    if (const auto refused = upgradeForPayments(true, where))
        return *refused;
    StoreConnection connection(where, StoreConnection::Access::Read);
    if (!connection.IsOpen())
        return failure(connection.Problem());
    Reports::AccountOnRecord account;
    std::vector<VisitBook::Visit> visits;
    QString error;
    bool found = false;
    {
        // The block bounds the snapshot: the account and its visits are both read inside it, so a
        // payment or visit stored by another program in between cannot show in one and be missing
        // from the other. The snapshot ends with the block, before anything is written out.
        ReadSnapshot snapshot(connection.Db());
        if (!snapshot.IsOpen())
            return failure(connection.FailureText(snapshot.Error()));
        if (!Reports::ReadAccountHistory(connection.Db(), lawnId, &account, &error, &found)) {
            // An account is called missing only while the connection still answers. When a server
            // drops the connection halfway, found is false as well, and saying that there is no
            // such account would be untrue.
            if (!found && connection.Answers())
                return failure(QStringLiteral("there is no customer account %1").arg(lawnId));
            return failure(where.IsServer() && !connection.Answers() ? StoreConnection::UnreachableText(where, error) : error);
        }
        // The visits beside the money, as the window shows them, in the same snapshot.
        if (!VisitBook::ReadOf(connection.Db(), lawnId, &visits, &error))
            return failure(where.IsServer() && !connection.Answers() ? StoreConnection::UnreachableText(where, error) : error);
    }
    // Works on a copy of the statement that was read, with the visits added to its lines. Both the
    // CSV and the printed form below are made from this one copy, so they show the same lines.
    AccountHistory::Statement statement = account.statement;
    AccountHistory::AddVisits(statement, DayWork::HistoryVisits(visits));

    if (!c.csv.isEmpty()) {
        Exchange::CsvSheet sheet;
        sheet.header = QStringList{QStringLiteral("Date"), QStringLiteral("Reference"), QStringLiteral("Description"),
                                   QStringLiteral("Charge"), QStringLiteral("Payment"), QStringLiteral("Balance")};
        // The same rule as amountOrBlank, for cells: a zero charge or payment is an empty cell.
        // The balance column is filled on every line, zero or not.
        const auto amount = [](double value) {
            return value != 0 ? Exchange::CsvCell::Amount(value) : Exchange::CsvCell::Empty();
        };
        for (const AccountHistory::Line &line : statement.lines) {
            // The cells stand in the order of the header above and have to be changed together
            // with it. A line without a valid date gets an empty cell.
            sheet.rows.push_back({line.date.isValid() ? Exchange::CsvCell::Date(line.date) : Exchange::CsvCell::Empty(),
                                  Exchange::CsvCell::Text(line.reference), Exchange::CsvCell::Text(line.description),
                                  amount(line.charge), amount(line.payment), Exchange::CsvCell::Amount(line.balance)});
        }
        const QString csv = absolute(c.csv);
        QString error;
        if (!Exchange::WriteCsv(csv, sheet, &error))
            return failure(error);
        toldOf(csv) << "Wrote " << sheet.rows.size() << (sheet.rows.size() == 1 ? " line" : " lines")
                    << " of the history of " << lawnId << " to " << shownOutput(csv) << '\n';
        return Done;
    }

    // The totals come first, on a line without tabs, and the lines of the history follow with six
    // tab-separated fields each.
    out() << "Account " << lawnId << ": past due " << QString::number(statement.pastDue, 'f', 2) << ", balance "
          << QString::number(statement.balance, 'f', 2) << '\n';
    if (statement.HasBroughtForward())
        out() << AccountHistory::BroughtForwardNote(statement) << '\n';
    for (const AccountHistory::Line &line : statement.lines) {
        out() << (line.date.isValid() ? line.date.toString(Qt::ISODate) : QString()) << '\t' << line.reference << '\t'
              << line.description << '\t' << amountOrBlank(line.charge) << '\t' << amountOrBlank(line.payment) << '\t'
              << QString::number(line.balance, 'f', 2) << '\n';
    }
    // Tested after the visits were added, so an account with visits but no invoices or payments is
    // not told as empty.
    if (statement.lines.empty())
        out() << "No invoices, payments or visits on record.\n";
    return Done;
}

int checkCheck(const Command &c)
{
    if (!c.positional.isEmpty() || !c.csv.isEmpty() || !c.pdf.isEmpty() || c.hasId || c.hasDate)
        return usage(QStringLiteral("check takes no arguments"));
    return Done;
}

int runCheck(const StoreLocation &where)
{
    const QString shownAs = where.IsServer() ? where.Describe() : QDir::toNativeSeparators(where.File());
    QString error;
    bool undone = false;
    // Three outcomes: no list at all when the check could not be made, a list with entries when
    // something is wrong, and an empty list for a sound store. Only the last gives status 0.
    const auto problems = Exchange::CheckStore(where, &error, &undone);
    if (!problems)
        return failure(error);
    // Told because the check changed something: the write that was cut short is gone from the
    // data, and the user may have to enter it again.
    if (undone)
        out() << shownAs << ": an interrupted write was undone before the check; the data is as it was before it.\n";
    if (!problems->isEmpty()) {
        for (const QString &p : *problems)
            err() << "turfwise-cli: " << p << '\n';
        err() << "turfwise-cli: " << shownAs << " has " << problems->size()
              << (problems->size() == 1 ? " problem.\n" : " problems.\n");
        err().flush();
        return Failed;
    }
    out() << shownAs << " is sound.\n";
    return Done;
}


int checkMigrate(const Command &c)
{
    // True when both directions are given and when neither is, since the two sides are then equal;
    // exactly one of them makes the sides differ and passes.
    if (c.toServer == !c.toFile.isEmpty())
        return usage(QStringLiteral("migrate takes --to-server or --to-file FILE"));
    if (!c.positional.isEmpty() || !c.csv.isEmpty() || !c.pdf.isEmpty() || c.hasId || c.hasDate)
        return usage(QStringLiteral("migrate takes only --to-server or --to-file FILE"));
    return Done;
}

// Copies the whole database between the installation folder's file and the server its
// lawn/turfwise.server names.
int runMigrate(const Command &c)
{
    // Unlike the other commands, which look for the data folder, this one works on the folder
    // named or the current one. main therefore calls it before it locates a folder.
    const QString home = QDir(c.home.isEmpty() ? QDir::currentPath() : c.home).absolutePath();
    ServerSettings settings;
    QString error;
    // The server's settings are needed in both directions, so a folder without readable settings
    // ends the command here, before either database is touched.
    if (!StoreLocation::ReadServerSettings(StoreLocation::ServerSettingsIn(home), &settings, &error))
        return failure(error);
    const StoreLocation server = StoreLocation::OfServer(settings);
    // Going to the server, the file is the installation's own database; coming from it, the file
    // is the one named after --to-file.
    const StoreLocation file = StoreLocation::OfFile(c.toServer ? StoreLocation::FileIn(home) : absolute(c.toFile));
    if (c.toServer && !QFileInfo(file.File()).isFile())
        return missingDatabase(home);
    // From here on the two directions share the same code, with from as the source and to as the
    // target.
    const StoreLocation &from = c.toServer ? file : server;
    const StoreLocation &to = c.toServer ? server : file;
    if (!c.toServer) {
        // Stops a target that exists but is not a regular file, such as a folder, before time is
        // spent on checking the source.
        if (const QString refused = OutputFile::Refusal(file.File()); QFileInfo(file.File()).exists()
                                                                     && !QFileInfo(file.File()).isFile())
            return failure(refused);
    }
    // What is copied is checked first, as start-up checks it.
    if (const Backups::Check check = Backups::QuickCheck(from); check.health == Backups::Health::Damaged)
        return failure(QStringLiteral("%1 appears to be damaged, so nothing was copied (%2).")
                           .arg(from.Describe(), check.problem));
    // The running count is drawn over itself with a carriage return, which makes sense on a
    // terminal and would only litter a log file.
    const bool terminal = isatty(fileno(stderr)) != 0;
    QString notice;
    const bool copied = StoreCopy::Copy(from, to, &error, [terminal](qint64 rows) {
            if (terminal)
                std::fprintf(stderr, "\rCopied %lld rows...", static_cast<long long>(rows));
        }, &notice);
    // Told before the outcome is looked at, so the notice is not lost when the copy fails.
    if (!notice.isEmpty())
        err() << "turfwise-cli: " << notice << '\n' << Qt::flush;
    if (!copied)
        return failure(error);
    // Ends the line on which the count was drawn, so the message that follows does not run into
    // it.
    if (terminal)
        std::fprintf(stderr, "\n");
    out() << "Copied " << from.Describe() << " to " << to.Describe() << ".\n";
    return Done;
}

// The first option a command does not take; empty when there is none.
QString unexpectedOption(const Command &c, const QStringList &takes)
{
    // Goes in the order typed, so the user is told of the first wrong option. For "payroll --from
    // 2027-06-01 --csv x" the list taken is --from and --to, and the answer is --csv. --home is
    // not among c.options and so is accepted everywhere.
    for (const QString &option : c.options) {
        if (!takes.contains(option))
            return option;
    }
    return QString();
}

// Declared ahead because payments have their own checks, which stand further down with pay.
int checkImportPayments(const Command &c);

int checkImport(const Command &c)
{
    // Branches off before the kind is looked up, since payments take other options and another way
    // in. value(0) gives an empty text when there are no arguments, where at(0) would not be
    // allowed.
    if (c.positional.value(0) == QLatin1String("payments"))
        return checkImportPayments(c);
    if (const QString other = unexpectedOption(c, {QStringLiteral("--valid-only"), QStringLiteral("--dry-run"),
                                                   QStringLiteral("--allow-duplicates"), QStringLiteral("--day-first")});
        !other.isEmpty())
        return usage(QStringLiteral("unknown option %1").arg(other));
    // Not everything that can be exported can be imported, so a known kind has to pass CanImport
    // too.
    const auto kind = Exchange::RecordKindNamed(c.positional.value(0));
    if (!kind || !Exchange::CanImport(*kind))
        return usage(QStringLiteral("import takes customers, employees or payments, then FILE"));
    if (c.positional.size() != 2)
        return usage(QStringLiteral("import takes one FILE"));
    return Done;
}

// import customers|employees FILE [--valid-only] [--allow-duplicates] [--day-first] [--dry-run]
int runImportPayments(const Command &c, const QString &home);

int runImport(const Command &c, const QString &home)
{
    // Same split as in checkImport; the two have to stay in step, since each path relies on its
    // own check.
    if (c.positional.value(0) == QLatin1String("payments"))
        return runImportPayments(c, home);
    const QString kindName = c.positional.at(0);
    const QString file = c.positional.at(1);
    const auto kind = Exchange::RecordKindNamed(kindName);
    const bool validOnly = c.validOnly;
    const bool dryRun = c.dryRun;
    // The records go where the installation keeps them: its file or its server.
    const StoreLocation where = StoreLocation::ForInstallFolder(home);
    // Tested before the damage check, which lets a missing file pass without a word.
    if (!where.IsServer() && !QFileInfo(where.File()).isFile())
        return missingDatabase(home);
    if (const auto refused = refuseDamaged(home))
        return *refused;

    RecordStore::OpenError openError;
    const auto store = RecordStore::Open(where, &openError);
    if (!store)
        return failure(openError.description);
    QString error;
    Exchange::ImportOptions options;
    options.dayFirst = c.dayFirst;
    // What the file holds that is not imported as it stands, said before the outcome.
    const auto tell = [](const Exchange::ImportPlan &plan) {
        for (const QString &skipped : plan.skippedColumns)
            err() << "turfwise-cli: column '" << skipped << "' is not known; skipped\n";
        if (!plan.datesNote.isEmpty())
            err() << "turfwise-cli: " << plan.datesNote << " (--day-first reads them day first)\n";
        if (!plan.amountsNote.isEmpty())
            err() << "turfwise-cli: " << plan.amountsNote << '\n';
        // Counts the rows shown here. The plan's totals may be higher than the rows it lists, and
        // the difference is told in one line: with 40 refused, 10 repeated and 30 shown, it says
        // that 20 more were refused or repeated.
        int told = 0;
        for (const Exchange::ImportRow &row : plan.rows) {
            // A row that is both refused and repeated is told once, with the problem, which is
            // what has to be corrected first.
            if (!row.problem.isEmpty())
                err() << "turfwise-cli: row " << row.line << ": " << row.problem << '\n';
            else if (row.IsDuplicate())
                err() << "turfwise-cli: row " << row.line << ": " << row.duplicate << '\n';
            told += row.problem.isEmpty() && !row.IsDuplicate() ? 0 : 1;
        }
        if (plan.refused + plan.duplicates > told)
            err() << "turfwise-cli: " << (plan.refused + plan.duplicates - told) << " more rows refused or repeated\n";
        err().flush();
    };
    // Decides whether the plan may go ahead, and tells the reason when it may not. Refused rows
    // come first, and only --valid-only gets past them; repeated rows are let through by
    // --valid-only, which leaves them out, or by --allow-duplicates, which stores them.
    const auto refusal = [&](const Exchange::ImportPlan &plan) -> std::optional<int> {
        if (plan.RefusedCount() > 0 && !validOnly)
            return failure(QStringLiteral("%1 of the %2 rows are refused; nothing was imported (--valid-only imports the rest)")
                               .arg(plan.RefusedCount()).arg(plan.total));
        if (plan.duplicates > 0 && !validOnly && !c.allowDuplicates)
            return failure(QStringLiteral("%1 of the %2 rows are already stored or repeated; nothing was imported "
                                          "(--valid-only leaves them out, --allow-duplicates takes them)")
                               .arg(plan.duplicates).arg(plan.total));
        return std::nullopt;
    };
    // A dry run makes only the plan and puts it through the same telling and refusing as a real
    // import, so its status shows whether the real one would be turned down for its rows.
    if (dryRun) {
        const auto plan = Exchange::PrepareImport(*store, *kind, file, options, &error);
        if (!plan)
            return failure(error);
        tell(*plan);
        if (const auto refused = refusal(*plan))
            return *refused;
        // Repeated rows are counted apart from the valid ones and added only when they would be
        // stored: 93 valid and 5 repeated rows give 93, or 98 with --allow-duplicates.
        const int valid = plan->ValidCount() + (c.allowDuplicates ? plan->duplicates : 0);
        out() << valid << ' ' << kindName << " would be added; nothing was written.\n";
        return Done;
    }
    // Checked and stored in one pass; long work tells how far it is, on a terminal only,
    // so that a script's error stream stays clean.
    const bool terminal = isatty(fileno(stderr)) != 0;
    bool told = false;
    Exchange::ImportChoice choice;
    choice.validOnly = validOnly;
    choice.allowDuplicates = c.allowDuplicates;
    Exchange::ImportPlan plan;
    // Fills in the plan as well as the outcome, because the rows have to be told after the fact
    // here. The function passed last is for the progress display and answers true at every call.
    const Exchange::ImportOutcome outcome = Exchange::ImportFile(*store, *kind, file, options, choice, &plan,
                                                                 [terminal, &told](int done) {
        // One message for each thousand rows, so that drawing does not slow the work; told
        // remembers whether any was drawn and a line has to be ended.
        if (terminal && done % 1000 == 0) {
            std::fprintf(stderr, "\rStoring %d...", done);
            told = true;
        }
        return true;
    });
    if (told)
        std::fprintf(stderr, "\n");
    // Without a header the plan has no columns or rows to tell about, so the error of the outcome
    // is the whole message.
    if (plan.header.isEmpty())
        return failure(outcome.error);
    tell(plan);
    // refusal gives the counts and the options that would help. When it finds nothing to say, the
    // general error below is told instead.
    if (const auto refused = outcome.refused ? refusal(plan) : std::nullopt)
        return *refused;
    if (!outcome.ok)
        return failure(outcome.error);
    out() << "Added " << outcome.added << ' ' << kindName << " from " << QDir::toNativeSeparators(absolute(file));
    // The range of identifiers given out: one record shows as "(C-12)", three as "(C-12 to C-14)".
    // When nothing was added there is no range to show.
    if (outcome.added > 0)
        out() << " (" << outcome.first << (outcome.added > 1 ? QStringLiteral(" to ") + outcome.last : QString()) << ')';
    out() << '\n';
    return Done;
}


Cli::EmailRequest emailRequestOf(const Command &c)
{
    // The values stand in the order of EmailRequest's fields, and several are of the same type, so
    // a change of order there would not be caught by the compiler. The check and the run both
    // build their request here and so judge and send the same one.
    return {c.positional.value(0), c.id, c.date, c.balance, c.minimum, c.overDays, c.again};
}

int checkEmail(const Command &c)
{
    if (c.positional.size() != 1)
        return usage(QStringLiteral("email takes one of: invoices, statement, statements"));
    if (!c.csv.isEmpty() || !c.pdf.isEmpty())
        return usage(QStringLiteral("email takes no --csv or --pdf"));
    // The text comes back empty when the request can be run; otherwise it is the reason, told as
    // wrong usage before any message is prepared.
    if (const QString problem = Cli::EmailUsageProblem(emailRequestOf(c)); !problem.isEmpty())
        return usage(problem);
    return Done;
}

int checkVisits(const Command &c)
{
    if (const QString other = unexpectedOption(c, {QStringLiteral("--date"), QStringLiteral("--done"),
                                                   QStringLiteral("--skip"), QStringLiteral("--move")});
        !other.isEmpty())
        return usage(QStringLiteral("unknown option %1").arg(other));
    if (!c.positional.isEmpty())
        return usage(QStringLiteral("visits takes no argument '%1'").arg(c.positional.first()));
    // A missing --date is passed on as an empty text, and the judgement is left to the command's
    // own rules. The four values follow the order of VisitsRequest's fields, the last three being
    // lists of the same type.
    if (const QString problem = Cli::VisitsUsageProblem({c.date, c.done, c.skipped, c.moved}); !problem.isEmpty())
        return usage(problem);
    return Done;
}

int checkPayroll(const Command &c)
{
    if (const QString other = unexpectedOption(c, {QStringLiteral("--from"), QStringLiteral("--to")}); !other.isEmpty())
        return usage(QStringLiteral("unknown option %1").arg(other));
    if (!c.positional.isEmpty())
        return usage(QStringLiteral("payroll takes no argument '%1'").arg(c.positional.first()));
    // Both days are handed over as typed, and empty when left out, so the rules about them stay in
    // one place with the command.
    if (const QString problem = Cli::PayrollUsageProblem(c.from, c.to); !problem.isEmpty())
        return usage(problem);
    return Done;
}

int checkBill(const Command &c)
{
    if (const QString other =
            unexpectedOption(c, {QStringLiteral("--date"), QStringLiteral("--schedule"), QStringLiteral("--dry-run"),
                                 QStringLiteral("--account"), QStringLiteral("--exclude")});
        !other.isEmpty())
        return usage(QStringLiteral("unknown option %1").arg(other));
    if (!c.positional.isEmpty())
        return usage(QStringLiteral("bill takes no argument '%1'").arg(c.positional.first()));
    // Unlike the reports, a billing run has no default day: its date also decides the month that
    // is billed, so it has to be given on purpose.
    if (!c.hasDate)
        return usage(QStringLiteral("bill needs --date YYYY-MM-DD"));
    if (!QDate::fromString(c.date, Qt::ISODate).isValid() || c.date.size() != 10)
        return usage(QStringLiteral("--date takes a date as YYYY-MM-DD, not '%1'").arg(c.date));
    // Catches "--account ," where the option was given but names no account.
    if (c.hasAccounts && c.accounts.isEmpty())
        return usage(QStringLiteral("--account needs one or more accounts, as C-1,C-7"));
    return Done;
}

// What a run wrote (or, for a dry run, would write): each invoice, the accounts left out as
// billed already, and the totals.
int tellRun(const QStringList &ids, const QStringList &billedIds, const std::vector<InvoiceAmounts> &amounts,
            const QStringList &skipped, const std::function<QString(const QString &)> &companyOf, bool dryRun,
            const QString &dateText, const QString &month)
{
    // The three lists run side by side: entry i of ids, billedIds and amounts belong to one
    // invoice. A line reads like "I-42 C-1 Name: 55.00 + 20.00 past due = 75.00".
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const InvoiceAmounts &a = amounts[std::size_t(i)];
        out() << ids.value(i) << ' ' << billedIds.value(i) << ' ' << companyOf(billedIds.value(i)) << ": "
              << plainAmount(a[Inv::CurrentCharge]) << " + " << plainAmount(a[Inv::PastDueAmount]) << " past due = "
              << plainAmount(a[Inv::InvoiceAmount]) << '\n';
    }
    if (!skipped.isEmpty())
        out() << BillingPlan::SkippedText(skipped) << ".\n";
    // A run that comes to no invoice counts as failed, so a script notices it. The accounts left
    // out are still in the buffer and are flushed first, to stand before the reason.
    if (ids.isEmpty()) {
        out().flush();
        return failure(QStringLiteral("no invoice was written for %1").arg(month));
    }
    const QString totals = BillingPlan::TotalsText(amounts);
    if (dryRun)
        out() << "Nothing was written (--dry-run): " << totals << " (dated " << dateText << ").\n";
    else
        out() << "Written: " << totals << " (dated " << dateText << ").\n";
    return Done;
}

// bill --date YYYY-MM-DD [--schedule WORD] [--dry-run]
int runBill(const Command &c, const QString &home)
{
    // Lets a missing file pass, which is told a few lines below.
    if (const auto refused = refuseDamaged(home))
        return *refused;
    const QString dateText = c.date;
    const QDate date = QDate::fromString(dateText, Qt::ISODate);
    const QString schedule = c.schedule;
    const bool dryRun = c.dryRun;
    // The invoices go where the installation keeps its records: its file or its server.
    const StoreLocation where = StoreLocation::ForInstallFolder(home);
    if (!where.IsServer() && !QFileInfo(where.File()).isFile())
        return failure(QStringLiteral("no Turfwise database in %1 (lawn/turfwise.twd is missing)")
                           .arg(QDir::toNativeSeparators(home)));
    // The invoice window's date rule.
    const QString late = BillingPlan::DateRefusal(date, QDate::currentDate());
    if (!late.isEmpty())
        return failure(QStringLiteral("%1 is before today; invoices are not back-dated").arg(dateText));

    RecordStore::OpenError openError;
    const auto store = RecordStore::Open(where, &openError);
    if (!store)
        return failure(openError.description);
    const QString month = date.toString(QStringLiteral("yyyy-MM"));
    // Shared by the real run and the dry run, so that both give the same answer when no account is
    // due.
    const auto nothingToInvoice = [&] {
        return failure(QStringLiteral("no account to invoice for %1%2: each is invoiced in that month already, not due "
                                      "in it, or has no fee and nothing past due")
                           .arg(month, schedule.isEmpty() ? QString() : QStringLiteral(" on schedule ") + schedule));
    };
    const auto unknownAccounts = [&](const QStringList &unknown) {
        return failure(QStringLiteral("no account %1%2; nothing was written")
                           .arg(BillingPlan::ShortList(unknown),
                                schedule.isEmpty() ? QString() : QStringLiteral(" on schedule ") + schedule));
    };
    // The two ways are separate: the real run plans and writes inside the store's transaction and
    // returns from this block in every case, while the dry run below makes its plan from plain
    // reads.
    if (!dryRun) {
        // Planned as it is written, a batch of accounts at a time, in one transaction.
        const RecordSet billing = VisitBook::ListBilling(*store);
        // Asked only when the first list could be read. A RecordSet that was not filled is not
        // open, so the one test below covers both, and FirstFailure finds the one that went wrong.
        const RecordSet unbilled = billing.IsOpen() ? VisitBook::ListUnbilled(*store, date.addMonths(1)) : RecordSet();
        if (!unbilled.IsOpen())
            return failure(FirstFailure({&billing, &unbilled}).Message());
        // Takes the accounts as wanted and as excluded, and is asked again after the run for what
        // it planned, refused and did not find. It has to outlive the call that uses its plan.
        BillingPlan::BatchRun planned(date, schedule, c.accounts, c.hasAccounts, c.excluded, billing, unbilled);
        const bool terminal = isatty(fileno(stderr)) != 0;
        RecordStore::RunOutcome run;
        bool finished = false;
        RecordStore::RunPlan plan = planned.Plan();
        // The plan's own finish is kept and called from the new one, which also notes that
        // planning got to its end. Without that note, a run broken off early would show no planned
        // invoices and be told as "no account to invoice", hiding the real error.
        const auto finish = plan.finish;
        plan.finish = [&] {
            finished = true;
            return finish();
        };
        const StoreResult written = store->AddPlannedInvoices(date, plan, [terminal](int done) {
            if (terminal && done % 500 == 0)
                std::fprintf(stderr, "\rWriting %d...", done);
            return true;
        }, &run);
        // From 500 invoices on a count may have been drawn, and its line has to be ended.
        if (terminal && planned.Planned() >= 500)
            std::fprintf(stderr, "\n");
        // The causes are sorted from the particular to the general: an account that does not
        // exist, then nothing due, then any other reason. The first two are believed only when
        // planning was finished.
        if (!written && finished && !planned.Unknown().isEmpty())
            return unknownAccounts(planned.Unknown());
        // Told whether or not the run was written, so that an account left out is not missed.
        for (const QString &line : planned.Refused())
            out() << line << '\n';
        if (!written && finished && planned.Planned() == 0) {
            out().flush();
            return nothingToInvoice();
        }
        if (!written)
            return failure(QStringLiteral("no invoice was written: %1").arg(written.Message()));
        return tellRun(run.issued, run.accounts, run.amounts, run.skipped,
                       [&](const QString &id) { return planned.CompanyOf(id); }, false, dateText, month);
    }
    // Only a dry run comes this far. It builds the list the billing window would show and reads it
    // without a transaction, so another program may change the records before a real run.
    const RecordSet accounts = store->ListCustomersForInvoice();
    const RecordSet months = accounts.IsOpen() ? store->ListInvoiceMonths(date) : RecordSet();
    if (!accounts.IsOpen() || !months.IsOpen())
        return failure(FirstFailure({&accounts, &months}).Message());

    // What the window checks by default, in its order; or exactly the accounts named.
    std::vector<BillingPlan::Line> lines = BillingPlan::Make(accounts, months, date, schedule);
    const RecordSet billing = VisitBook::ListBilling(*store);
    const RecordSet unbilled = billing.IsOpen() ? VisitBook::ListUnbilled(*store, date.addMonths(1)) : RecordSet();
    if (!unbilled.IsOpen())
        return failure(FirstFailure({&billing, &unbilled}).Message());
    BillingPlan::AddVisits(lines, billing, unbilled, date);
    // Every account on the list, billed or not, so that a name in --account or --exclude can be
    // told from a typing error.
    QSet<QString> listed;
    for (const BillingPlan::Line &line : lines)
        listed.insert(line.account.lawnId);
    QStringList unknown;
    // Both options are looked through, and a name that occurs twice is told once. An unknown
    // account ends the run even when it was only to be left out.
    for (const QString &id : c.accounts + c.excluded) {
        if (!listed.contains(id) && !unknown.contains(id))
            unknown << id;
    }
    if (!unknown.isEmpty())
        return unknownAccounts(unknown);
    const QSet<QString> named(c.accounts.cbegin(), c.accounts.cend());
    const QSet<QString> excluded(c.excluded.cbegin(), c.excluded.cend());
    // Holds pointers into lines, so lines must not grow or be sorted from here on. Entry i of
    // billed and entry i of invoices belong together.
    std::vector<const BillingPlan::Line *> billed;
    std::vector<RecordStore::NewInvoice> invoices;
    QStringList refused;
    for (const BillingPlan::Line &line : lines) {
        const QString &id = line.account.lawnId;
        // --exclude wins over --account: with "--account C-1,C-7 --exclude C-7" only C-1 is
        // billed. When accounts are named, the names decide alone; otherwise the line's default
        // mark does.
        if (excluded.contains(id) || !(c.hasAccounts ? named.contains(id) : line.checked)) {
            // An account the run would refuse is named, so that it is not missed.
            if (!line.refusal.isEmpty() && !excluded.contains(id))
                refused << QStringLiteral("%1 %2: left out: %3").arg(id, line.account.company, line.refusal.trimmed());
            continue;
        }
        billed.push_back(&line);
        invoices.push_back(BillingPlan::Invoice(line, line.fee, date));
    }
    for (const QString &line : refused)
        out() << line << '\n';
    if (invoices.empty()) {
        out().flush();
        return nothingToInvoice();
    }

    // Each invoice as stored (or, for a dry run, as planned now).
    QStringList ids;
    QStringList billedIds;
    std::vector<InvoiceAmounts> amounts;
    QStringList skipped;
    // The identifiers the run would take now: another copy may take them first.
    {
        const RecordSet last = store->GetLastInvoiceNumber();
        // At its end without a row, the set is either an empty answer or a query that failed, and
        // IsOpen tells the two apart for the message.
        if (last.IsEOF())
            return failure(last.IsOpen() ? QStringLiteral("no highest invoice number") : last.Outcome().Message());
        // The number is raised before it is used: when the store gives 41, the invoices are shown
        // as I-42, I-43 and so on.
        qint64 number = last.Field(QStringLiteral("NewInvoiceID")).toLongLong();
        for (std::size_t i = 0; i < invoices.size(); ++i) {
            // An account named with --account may have been invoiced in that month already. It is
            // listed as skipped and uses up no number, so the identifiers shown stay without gaps.
            if (billed[i]->billed) {
                skipped << billed[i]->account.lawnId;
                continue;
            }
            ids << QStringLiteral("I-") + QString::number(++number);
            billedIds << billed[i]->account.lawnId;
            amounts.push_back(invoices[i].amounts);
        }
    }

    // Finds the company by account for the lines that tellRun prints; the pointers stay good
    // because lines lives to the end of this function.
    QHash<QString, const BillingPlan::Line *> lineOf;
    for (const BillingPlan::Line *line : billed)
        lineOf.insert(line->account.lawnId, line);
    return tellRun(ids, billedIds, amounts, skipped, [&](const QString &id) {
        const BillingPlan::Line *line = lineOf.value(id);
        return line ? line->account.company : QString();
    }, dryRun, dateText, month);
}

int checkPay(const Command &c)
{
    if (const QString other = unexpectedOption(c, {QStringLiteral("--date"), QStringLiteral("--method"),
                                                   QStringLiteral("--ref"), QStringLiteral("--memo")});
        !other.isEmpty())
        return usage(QStringLiteral("unknown option %1").arg(other));
    if (c.positional.size() != 2)
        return usage(QStringLiteral("pay takes ACCOUNT and AMOUNT"));
    // Only the form of the date is judged here. Whether the day is allowed for the account, and
    // whether AMOUNT is an amount, needs the store's records and is decided in runPay, with status
    // 1.
    if (c.hasDate && (!QDate::fromString(c.date, Qt::ISODate).isValid() || c.date.size() != 10))
        return usage(QStringLiteral("--date takes a date as YYYY-MM-DD, not '%1'").arg(c.date));
    return Done;
}

int checkImportPayments(const Command &c)
{
    if (const QString other = unexpectedOption(c, {QStringLiteral("--dry-run")}); !other.isEmpty())
        return usage(QStringLiteral("unknown option %1").arg(other));
    // The word "payments" is itself the first of the two arguments; the file is the second.
    if (c.positional.size() != 2)
        return usage(QStringLiteral("import payments takes one FILE"));
    return Done;
}

// The store of an installation that takes a write: its file or its server, checked first.
std::unique_ptr<RecordStore> openForWriting(const QString &home, int *refused)
{
    // Returns the open store, or nullptr with the status in refused after the reason was told.
    // When a store is returned, refused is left as it was, so callers look at the pointer first.
    const StoreLocation where = StoreLocation::ForInstallFolder(home);
    // The missing file comes first because refuseDamaged would let it pass, and opening comes last
    // so that no store is opened on a damaged database.
    if (!where.IsServer() && !QFileInfo(where.File()).isFile()) {
        *refused = missingDatabase(home);
        return nullptr;
    }
    if (const auto damaged = refuseDamaged(home)) {
        *refused = *damaged;
        return nullptr;
    }
    RecordStore::OpenError openError;
    auto store = RecordStore::Open(where, &openError);
    if (!store)
        *refused = failure(openError.description);
    return store;
}

// A payment above what its account owes leaves a credit: said, as the window asks about it.
void tellCredit(const RecordStore::NewPayment &payment, double owed)
{
    // Compared in whole cents, so that a tiny remainder of the arithmetic is not told as a credit.
    // With 50.00 owed, a payment of 55.00 is told and one of exactly 50.00 is not.
    if (Format::RoundToCents(payment.received) > Format::RoundToCents(owed))
        out() << payment.lawnId << " owes " << plainAmount(owed) << "; the payment of " << plainAmount(payment.received)
              << " leaves a credit\n";
}

// pay ACCOUNT AMOUNT [--date D] [--method M] [--ref R] [--memo T]
int runPay(const Command &c, const QString &home)
{
    int refused = Failed;
    const auto store = openForWriting(home, &refused);
    if (!store)
        return refused;
    const QDate today = QDate::currentDate();
    // The second list is asked for only when the first could be read; the accounts give the
    // balances and the first invoice dates give the earliest day a payment may bear.
    RecordSet accounts = store->ListCustomersForPayment();
    RecordSet first = accounts.IsOpen() ? store->ListFirstInvoiceDates() : RecordSet();
    if (!accounts.IsOpen() || !first.IsOpen())
        return failure(FirstFailure({&accounts, &first}).Message());
    const PaymentRows::Accounts known = PaymentRows::Accounts::FromRecords(accounts, first);
    // The command's values are put into the form of a row of a payment file, so that the rules for
    // a single payment are those of the shared check.
    PaymentRows::Row row;
    row.account = c.positional.at(0);
    row.amount = c.positional.at(1);
    row.received = c.hasDate ? QDate::fromString(c.date, Qt::ISODate) : today;
    row.method = c.method;
    row.reference = c.reference;
    row.memo = c.memo;
    // The window's checks, in the file's forms: 55.00 rather than the locale's.
    const PaymentRows::Checked checked = PaymentRows::Check(known, row, today, RecordRules::Forms::Exchanged);
    if (!checked.IsFine())
        return failure(QStringLiteral("the payment was not recorded: %1").arg(checked.problem));
    // Built from the checked values rather than the text typed; the account, amount and details
    // are the ones the check settled on.
    const RecordStore::NewPayment payment{checked.account->lawnId, checked.amount, checked.details};
    tellCredit(payment, checked.account->balance);
    PaymentRule::Outcome saved;
    // Today is passed apart from the day received, which is in the details and may be earlier. The
    // new past due and balance come back in saved, so the line below shows what the store worked
    // out.
    if (const StoreResult paid = store->AddPayment(payment.lawnId, payment.received, today, payment.details, &saved); !paid)
        return failure(QStringLiteral("the payment was not recorded: %1").arg(paid.Message()));
    const QString how = AccountHistory::HowPaid(payment.details.method, payment.details.reference);
    out() << "Recorded " << plainAmount(payment.received) << " from " << payment.lawnId << " (" << how << ") received "
          << payment.details.received.toString(Qt::ISODate) << ": past due " << plainAmount(saved.pastDue)
          << ", balance " << plainAmount(saved.balance) << '\n';
    return Done;
}

// import payments FILE [--dry-run]: all the file's payments as one deposit, or none.
int runImportPayments(const Command &c, const QString &home)
{
    int refused = Failed;
    const auto store = openForWriting(home, &refused);
    if (!store)
        return refused;
    const QString file = c.positional.at(1);
    const QDate today = QDate::currentDate();
    QString error;
    // Reads and checks the whole file before anything is recorded. No plan at all means that the
    // file could not be read as one; refused rows come back inside the plan.
    const auto plan = Exchange::PreparePaymentImport(*store, file, today, &error);
    if (!plan)
        return failure(error);
    for (const QString &skipped : plan->skippedColumns)
        err() << "turfwise-cli: column '" << skipped << "' is not known; skipped\n";
    for (const QString &refusal : plan->refusals)
        err() << "turfwise-cli: " << refusal << '\n';
    err().flush();
    // A single refused row stops the whole file, so that a corrected file can be sent again
    // without recording its good rows twice.
    if (!plan->refusals.isEmpty())
        return failure(QStringLiteral("%1 of the %2 rows are refused; nothing was recorded")
                           .arg(plan->refusals.size())
                           .arg(plan->total));
    if (plan->payments.empty())
        return failure(QStringLiteral("%1 holds no payment; nothing was recorded").arg(QDir::toNativeSeparators(file)));
    // Each account's balance after its earlier rows, for the credits the file would leave.
    QHash<QString, double> owed;
    std::vector<std::pair<QString, double>> byMethod;
    for (std::size_t i = 0; i < plan->payments.size(); ++i) {
        const RecordStore::NewPayment &p = plan->payments[i];
        // The balance on record counts for the first row of an account, and what is left after
        // that row for the next. With 100.00 owed and two rows of 60.00, the first leaves 40.00
        // and the second is told as leaving a credit.
        const double before = owed.contains(p.lawnId) ? owed.value(p.lawnId) : plan->balances[i];
        tellCredit(p, before);
        owed.insert(p.lawnId, Format::RoundToCents(before - p.received));
        byMethod.emplace_back(p.details.method, p.received);
    }
    const QString totals = PaymentsReceived::TotalsText(PaymentsReceived::TotalsByMethod(byMethod));
    // The dry run ends only here, after the checks, credits and totals, so it shows all that the
    // real run would, apart from the recording.
    if (c.dryRun) {
        out() << "Nothing was written (--dry-run): " << totals << " would be recorded.\n";
        return Done;
    }
    RecordStore::DepositOutcome outcome;
    // All the payments go into one call and are recorded as one deposit; its number comes back in
    // outcome, for the line below and for the deposit's slip.
    if (const StoreResult recorded = store->AddDeposit(plan->payments, today, {}, &outcome); !recorded)
        return failure(QStringLiteral("nothing was recorded: %1").arg(recorded.Message()));
    out() << "Recorded deposit " << outcome.deposit << ": " << totals << " from "
          << QDir::toNativeSeparators(absolute(file)) << '\n';
    return Done;
}

} // namespace

int main(int argc, char *argv[])
{
    // Set before anything is read or written, so that the parts which follow the user's locale do
    // so from the start.
    Format::InstallUserLocale();
    QStringList args;
    // The program's own name in argv[0] is passed over; the rest is read in the encoding of the
    // user's system.
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    const auto command = parse(args);
    if (!command)
        return WrongUsage;
    // Help and version are answered before the command is looked at, so "export --help" works
    // without a name or a file. An unknown option has already ended the program in parse.
    if (command->help) {
        out() << QString::fromLatin1(kUsage).arg(reportNames());
        return Done;
    }
    if (command->version) {
        out() << "turfwise-cli " << InstallSettings::Version << '\n';
        return Done;
    }
    if (command->name.isEmpty())
        return usage(QStringLiteral("no command given"));
    const QString &name = command->name;
    int checked = Done;
    // Each command has a check that looks at the arguments only. Its run function takes for
    // granted that the check has passed, so a new command needs an entry here as well as a call
    // further down.
    if (name == QLatin1String("export"))
        checked = checkExport(*command);
    else if (name == QLatin1String("report"))
        checked = checkReport(*command);
    else if (name == QLatin1String("check"))
        checked = checkCheck(*command);
    else if (name == QLatin1String("history"))
        checked = checkHistory(*command);
    else if (name == QLatin1String("backup") || name == QLatin1String("backups"))
        checked = checkBackup(*command);
    else if (name == QLatin1String("restore"))
        checked = checkRestore(*command);
    else if (name == QLatin1String("migrate"))
        checked = checkMigrate(*command);
    else if (name == QLatin1String("import"))
        checked = checkImport(*command);
    else if (name == QLatin1String("bill"))
        checked = checkBill(*command);
    else if (name == QLatin1String("pay"))
        checked = checkPay(*command);
    else if (name == QLatin1String("visits"))
        checked = checkVisits(*command);
    else if (name == QLatin1String("payroll"))
        checked = checkPayroll(*command);
    else if (name == QLatin1String("email"))
        checked = checkEmail(*command);
    else
        checked = usage(QStringLiteral("unknown command '%1'").arg(name));
    if (checked != Done)
        return checked;
    // What only the import and the billing run take is an unknown option anywhere else.
    if (name != QLatin1String("visits")) {
        for (const char *option : {"--done", "--skip", "--move"}) {
            if (command->options.contains(QLatin1String(option)))
                return usage(QStringLiteral("unknown option %1").arg(QLatin1String(option)));
        }
    }
    if (name != QLatin1String("email") && command->again)
        return usage(QStringLiteral("unknown option --again"));
    if (name != QLatin1String("payroll")) {
        for (const char *option : {"--from", "--to"}) {
            if (command->options.contains(QLatin1String(option)))
                return usage(QStringLiteral("unknown option %1").arg(QLatin1String(option)));
        }
    }
    // The three left out here compare their options with a list of their own in checkImport,
    // checkBill and checkPay, so a --schedule given to pay is already refused there.
    if (name != QLatin1String("import") && name != QLatin1String("bill") && name != QLatin1String("pay")) {
        for (const char *option : {"--dry-run", "--valid-only", "--schedule", "--allow-duplicates", "--day-first",
                                   "--account", "--exclude", "--method", "--ref", "--memo"}) {
            if (command->options.contains(QLatin1String(option)))
                return usage(QStringLiteral("unknown option %1").arg(QLatin1String(option)));
        }
    }

    // Standard error carries the command's own messages; Qt's notes about the platform
    // (a missing runtime folder, fonts) are not for the user of a script.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        // Only critical and fatal messages get through, and they are flushed at once because Qt
        // ends the program after a fatal one. Notes, information and warnings are dropped.
        if (type == QtCriticalMsg || type == QtFatalMsg)
            err() << "turfwise-cli: " << message << '\n' << Qt::flush;
    });

    // A report is drawn, which needs a GUI application; without a display it draws offscreen.
    // A file-size limit makes a write fail rather than end the program, as a full disk does.
    std::signal(SIGXFSZ, SIG_IGN);
    // Held here to the end of main, since the reports and other parts of Qt need the application
    // object while a command runs.
    std::unique_ptr<QCoreApplication> app;
    // An export may be of a report and an e-mail carries one as a PDF, so these need the same
    // application as report does.
    if (name == QLatin1String("report") || name == QLatin1String("export") || name == QLatin1String("email")) {
        // The platform is read when the QGuiApplication is made, so the variable has to be set
        // before that. A choice the user made in QT_QPA_PLATFORM is kept, as is a display of
        // either kind.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
            && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }

    if (name == QLatin1String("migrate"))
        return runMigrate(*command);

    // The same data folder the program opens.
    const QString home = command->home.isEmpty() ? DataFolder::Locate(QCoreApplication::applicationDirPath())
                                                 : QDir(command->home).absolutePath();
    // Set before any command runs, since the rule that keeps output files out of the
    // installation's own folders needs to know where it is.
    OutputFile::SetInstallFolder(home);
    if (name == QLatin1String("import"))
        return runImport(*command, home);
    if (name == QLatin1String("bill"))
        return runBill(*command, home);
    if (name == QLatin1String("pay"))
        return runPay(*command, home);
    if (name == QLatin1String("payroll"))
        return Cli::RunPayroll(command->from, command->to, home, out(), err());
    if (name == QLatin1String("email")) {
        // Sending notes every attempt in the database, so a damaged one is refused first, like the
        // other commands that write.
        if (const auto refused = refuseDamaged(home))
            return *refused;
        return Cli::RunEmail(emailRequestOf(*command), home, out(), err());
    }
    if (name == QLatin1String("visits")) {
        // Checked even when no visit is named and only the sheet is printed, since the same call
        // may record visits.
        if (const auto refused = refuseDamaged(home))
            return *refused;
        return Cli::RunVisits({command->date, command->done, command->skipped, command->moved}, home, out(), err());
    }

    // The commands below read the installation's store: its file, or the server its
    // lawn/turfwise.server names, read directly in one snapshot (the file left beside the
    // server's settings is never taken for it).
    const StoreLocation where = StoreLocation::ForInstallFolder(home);
    // Declared outside the branch so that the session lasts until main returns and covers the
    // command run at the end. It stays empty for an installation that uses a file.
    std::optional<ReadSession> session;
    if (where.IsServer()) {
        // The order matters: restore is refused without a connection, and backups needs only the
        // files in DataBackup, so both are answered even when the server cannot be reached.
        if (name == QLatin1String("restore"))
            return failure(QStringLiteral("%1 keeps its records on %2, which other computers may be using; "
                                          "restore works on a database file only (see the help page)")
                               .arg(QDir::toNativeSeparators(home), where.Describe()));
        if (name == QLatin1String("backups"))
            return runBackups(home);
        if (!where.Problem().isEmpty())
            return failure(where.Problem());
        // Every read of the command goes through this one connection.
        session.emplace(where);
        if (!session->Connection().IsOpen())
            return failure(session->Connection().Problem());
        // Done inside the session but before the command reads, so the command finds the tables of
        // this program's version.
        if (const auto refused = upgradeServer(session->Connection()))
            return *refused;
    } else {
        const QString database = where.File();
        // For a file the database must be there and open to this user before any command below
        // goes on. This also holds for backups, though it reads only the folder beside it.
        if (!QFileInfo(database).isFile())
            return missingDatabase(home);
        if (const QString denied = Database::AccessProblem(database); !denied.isEmpty())
            return failure(denied);
        // A connection that only reads cannot undo a write cut short (the journal of a
        // killed program) until it has read: it is undone first. check does it and says so.
        if (name != QLatin1String("check")) {
            bool undone = false;
            // The result is not told here: the command goes on with the data as it was before the
            // broken write.
            Database::UndoInterruptedWrite(database, &undone);
        }
    }

    if (name == QLatin1String("export"))
        return runExport(*command, where);
    if (name == QLatin1String("backup"))
        return runBackup(where, home);
    if (name == QLatin1String("backups"))
        return runBackups(home);
    if (name == QLatin1String("restore"))
        return runRestore(*command, where.File(), home);
    if (name == QLatin1String("report"))
        return runReport(*command, where);
    if (name == QLatin1String("history"))
        return runHistory(*command, where);
    // Every other name has been handled or refused above, so what is left is check.
    return runCheck(where);
}
