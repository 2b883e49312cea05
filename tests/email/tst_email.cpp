/*
 * Checks the e-mailing of invoices and statements against a mail server running on this machine,
 * from the address book and the sender up to the windows and the command line. initTestCase first
 * moves the home, settings and .netrc paths into a temporary folder and makes the certificates the
 * servers are given. A typical sending case seeds a fresh TestInstall, starts a MailTestServer,
 * sends what dayInvoices builds, and then compares the returned results with the messages the
 * server kept and with the log read straight from the database file.
 */
#include "support/StoreChecks.h"
#include "MailTestServer.h"

#include "format/Format.h"
#include "exchange/CsvImport.h"
#include "exchange/RecordExport.h"
#include "mail/MailPassword.h"
#include "reports/ReportBuilder.h"
#include "mail/MailRun.h"
#include "mail/MailSender.h"
#include "mail/MailSettings.h"
#include "store/MailBook.h"
#include "store/RecordStore.h"
#include "store/StoreCopy.h"
#include "support/TestInstall.h"
#include "support/WidgetDriving.h"

#include "app/conventions/KeyedList.h"
#include "app/conventions/TaskWindows.h"
#include "forms/billing/frmSendMail.h"
#include "forms/customers/frmUpdateCustomer.h"
#include "forms/utilities/frmEmailSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The login the servers ask for, where a case wants one. The password is unlike any other text
// here, so finding it in a file in passwordNowhereStored cannot be chance.
const QString kUser = QStringLiteral("owner@quillmoor.example");
const QString kPassword = QStringLiteral("Grass-Is-Greener-7731");

// Dale Hurst, whom the accounts are assigned to.
void addEmployee(RecordStore &store)
{
    EmployeeFields e;
    e.fill(QString());
    e[Emp::EmpID] = "E-1";
    e[Emp::FName] = "Dale";
    e[Emp::LName] = "Hurst";
    e[Emp::FullName] = "Dale Hurst";
    e[Emp::PayType] = "Hour";
    // A failed QVERIFY marks the running test as failed but returns only from this helper, not
    // from the test that called it.
    QVERIFY(store.AddEmployee(e, 12.5, QDate(1980, 3, 5)));
}

// The business, three accounts with an address each, and an invoice for each, all of one day.
void seed(RecordStore &store, const QStringList &addresses)
{
    ProfileAddFields profile{};
    profile[0] = "Moss";
    profile[1] = "Ida";
    profile[2] = "Quillmoor Lawns";
    profile[7] = "Ida Moss";
    profile[8] = "TWF-1";
    QVERIFY_STORED(store.AddBusinessProfile(profile, 30));
    // Ids follow the place in the list: the first address belongs to C-1 and I-1, the second to
    // C-2 and I-2. The cases name accounts and invoices by this rule.
    for (int i = 0; i < addresses.size(); ++i) {
        const QString id = QStringLiteral("C-%1").arg(i + 1);
        AccountFields a{};
        a[Acct::LawnID] = id;
        a[Acct::LName] = QStringLiteral("Okafor%1").arg(i + 1);
        a[Acct::FName] = "Ann";
        a[Acct::LawnName] = QStringLiteral("Ann Okafor%1").arg(i + 1);
        a[Acct::Company] = a[Acct::LawnName];
        a[Acct::Schedule] = "Monthly";
        a[Acct::Address] = "12 Elm Street";
        a[Acct::City] = "Springfield";
        a[Acct::State] = "IL";
        a[Acct::Zip] = "62701";
        a[Acct::Phone1] = "217-555-0100";
        a[Acct::AssignedTo] = "Dale Hurst";
        a[Acct::StartTime] = "9:00 AM";
        // Counts on these fourteen fields standing next to each other from Mow onward; a field put
        // between them would move the range.
        for (int s = Acct::Mow; s < Acct::Mow + 14; ++s)
            a[s] = "NO";
        QVERIFY_STORED(store.AddCustomer(a, 40, QDate(2026, 3, 1)));
        // An empty string leaves the account without an address but still with an invoice, which
        // is how a case gets a document that cannot be mailed.
        if (!addresses.at(i).isEmpty())
            QVERIFY_STORED(MailBook::SetEmail(store, id, addresses.at(i)));
        InvoiceFields inv{};
        inv[Inv::InvoiceID] = QStringLiteral("I-%1").arg(i + 1);
        inv[Inv::LawnID] = id;
        inv[Inv::Company] = a[Acct::Company];
        // The amounts differ by one dollar, 40.00 for I-1, 41.00 for I-2, 42.00 for I-3, so an
        // amount found in a message tells whose invoice it is. The date must stay the one
        // dayInvoices asks for.
        QVERIFY_STORED(store.AddInvoice(inv, {40.0 + i, 0, 40.0 + i, 0, 0}, QDate(2026, 6, 1)));
    }
}

// Settings that reach the given server. Its port is known only once it has started, so check
// Started first. Without login the user stays empty, to match a server started without one.
Mail::Settings settingsFor(const MailTestServer &server, const QString &security, bool login)
{
    Mail::Settings s = Mail::DefaultSettings();
    s.server = QStringLiteral("127.0.0.1");
    s.port = server.Port();
    // The server script's "starttls" is spelled in capitals for the program; "none" and "tls" pass
    // unchanged. The result is dereferenced, so security must be one of these three names.
    s.security = *Mail::SecurityNamed(security == QLatin1String("starttls") ? QStringLiteral("STARTTLS") : security);
    s.user = login ? kUser : QString();
    s.senderName = QStringLiteral("Quillmoor Lawns");
    s.senderAddress = QStringLiteral("billing@quillmoor.example");
    return s;
}

// Turns the invoices of 1 June 2026, the day seed gives them, into documents ready to send. A
// failure is only warned about and shows up in the caller as too few documents.
std::vector<Mail::Document> dayInvoices(RecordStore &store)
{
    QStringList ids;
    QString error;
    std::vector<Mail::Document> documents;
    if (!Mail::InvoicesDated(store, QDate(2026, 6, 1), &ids, &error) || !Mail::InvoiceDocuments(store, ids, &documents, &error))
        qWarning("%s", qPrintable(error));
    return documents;
}

// twSent's rows: document, accepted, reply.
QList<QStringList> sentRows(const QString &file)
{
    QList<QStringList> rows;
    {
        // A second connection under its own name, so the rows are read from the file and not
        // through the store. The block around it lets the database and query objects go before
        // removeDatabase, which Qt requires of a connection being removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("email-raw"));
        db.setDatabaseName(file);
        if (db.open()) {
            // The columns are read by position: value(1) of a row is Accepted, which the cases
            // compare with "0" or "1". Sorting by SentID keeps the rows in the order of the
            // attempts.
            QSqlQuery q(QStringLiteral("SELECT DocumentID, Accepted, Reply, Email FROM twSent ORDER BY SentID"), db);
            while (q.next())
                rows << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("email-raw"));
    return rows;
}

// A file that is missing or cannot be opened gives an empty array, in which no search finds
// anything; where that would hide a failure, the caller has to check that the file exists.
QByteArray fileBytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// QTest runs initTestCase first and then the other slots in turn, one with a _data partner once
// per row. The temporary home is shared by them all, so settings saved by one case may still be
// there for the next; databases are not shared, as a case that needs one makes its own
// TestInstall.
class TestEmail : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // Folder inside m_home for the authority and the server certificate. Set once in initTestCase
    // and only read afterwards.
    QString m_certs;

private slots:
    void initTestCase()
    {
        // Settings, .netrc and the trusted authority of the tests' own, never the machine's.
        qputenv("HOME", m_home.path().toLocal8Bit());
        // These variables hold for the whole process and pass to its children as well: commandLine
        // hands the environment on, so the command-line program finds the settings saved here.
        qputenv("XDG_CONFIG_HOME", QDir(m_home.path()).filePath(QStringLiteral("config")).toLocal8Bit());
        qputenv("NETRC", QDir(m_home.path()).filePath(QStringLiteral(".netrc")).toLocal8Bit());
        // passwordNowhereStored and settingsWindow depend on this: keeping a password has to fail
        // there and point to .netrc, whatever the machine offers.
        qputenv("TURFWISE_NO_SECRET_STORE", "1");
        m_certs = QDir(m_home.path()).filePath(QStringLiteral("certs"));
        // MakeCertificates opens its first file in this folder without creating the folder, so it
        // has to exist by then.
        QDir().mkpath(m_certs);
        QString why;
        QVERIFY2(MakeCertificates(m_certs, &why), qPrintable(why));
        // Makes the authority just created the one the sender trusts, for the servers using
        // starttls or tls. certificateChecked changes it for a moment and puts it back.
        qputenv("TURFWISE_MAIL_CA", QDir(m_certs).filePath(QStringLiteral("ca.pem")).toLocal8Bit());
    }

    void addresses_data()
    {
        // Column names and types must match the QFETCH lines in addresses.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("address");
        QTest::newRow("plain") << "ann@example.com" << true;
        // Blanks at either end are allowed, while the row with a blank inside is not an address.
        QTest::newRow("blanks around") << "  ann.okafor+lawn@mail.example.co.uk " << true;
        QTest::newRow("no domain dot") << "ann@localhost" << false;
        QTest::newRow("no at") << "ann.example.com" << false;
        QTest::newRow("two at") << "ann@b@example.com" << false;
        QTest::newRow("blank inside") << "ann okafor@example.com" << false;
        // A line break let through here could end the To header and start another one, sending the
        // mail to somebody else as well.
        QTest::newRow("header break") << "ann@example.com\r\nBcc: x@example.com" << false;
        // An account has one address; a comma would turn the recipient into two.
        QTest::newRow("list") << "ann@example.com, bob@example.com" << false;
        QTest::newRow("double dot") << "ann..o@example.com" << false;
        QTest::newRow("empty") << "" << false;
    }
    void addresses()
    {
        QFETCH(QString, text);
        QFETCH(bool, address);
        QCOMPARE(MailBook::IsAddress(text), address);
    }

    // A refused change must leave the old address in place, and an account that does not exist is
    // refused too. Setting an empty string is no error: it is the way to take an address away.
    void accountAddressKept()
    {
        TestInstall install;
        seed(install.Store(), {"a@example.com"});
        RecordStore &store = install.Store();
        QCOMPARE(MailBook::EmailOf(store, "C-1"), QStringLiteral("a@example.com"));
        QVERIFY(!MailBook::SetEmail(store, "C-1", "not an address"));
        QCOMPARE(MailBook::EmailOf(store, "C-1"), QStringLiteral("a@example.com"));
        QVERIFY(!MailBook::SetEmail(store, "C-99", "b@example.com"));
        QVERIFY(MailBook::SetEmail(store, "C-1", ""));
        QVERIFY(MailBook::EmailOf(store, "C-1").isEmpty());
    }

    // Plain, STARTTLS and TLS, with a login: each invoice arrives with its PDF and words.
    void sendsEachSecurity_data()
    {
        // The same word goes to the server script and, through settingsFor, to the sender, so both
        // ends always use the same kind of connection.
        QTest::addColumn<QString>("security");
        QTest::newRow("none") << "none";
        QTest::newRow("starttls") << "starttls";
        QTest::newRow("tls") << "tls";
    }
    void sendsEachSecurity()
    {
        QFETCH(QString, security);
        TestInstall install;
        // The third account has no address, so the expected outcomes are Sent, Sent and NoAddress.
        seed(install.Store(), {"ann1@example.com", "ann2@example.com", ""});
        // The options are given in the order security, user, password, stopAfter. A stopAfter of 0
        // leaves the argument out, and the server is not told to stop.
        MailTestServer server({security, kUser, kPassword, 0}, m_home.path(), m_certs);
        QVERIFY2(server.Started(), qPrintable(server.Problem()));
        const Mail::Settings settings = settingsFor(server, security, true);

        Mail::Sender tester(settings, kPassword);
        const Mail::Reply answer = tester.Test();
        QVERIFY2(answer.accepted, qPrintable(answer.text));
        // 220 is the SMTP code a server greets with and 250 the one for success, so finding them
        // shows that the reply carries the server's own words and not just a yes or no.
        QVERIFY2(answer.text.contains(QLatin1String("220")), qPrintable(answer.text));

        Mail::Sender sender(settings, kPassword);
        const std::vector<Mail::Result> results =
            Mail::SendDocuments(install.Store().Location(), settings, sender, dayInvoices(install.Store()));
        QCOMPARE(int(results.size()), 3);
        QCOMPARE(int(results[0].outcome), int(Mail::Outcome::Sent));
        QCOMPARE(int(results[1].outcome), int(Mail::Outcome::Sent));
        QCOMPARE(int(results[2].outcome), int(Mail::Outcome::NoAddress));
        QVERIFY2(results[0].reply.contains(QLatin1String("250")), qPrintable(results[0].reply));

        const QList<QByteArray> messages = server.Messages();
        // Two and no more: the connection test above must leave no message behind, and the account
        // without an address gets none.
        QCOMPARE(messages.size(), 2);
        const QString pdf = AttachedPdfText(messages.at(1), m_home.path());
        QVERIFY2(pdf.contains(QLatin1String("I-2")), qPrintable(pdf));
        QVERIFY2(pdf.contains(QLatin1String("41.00")), qPrintable(pdf));
        const QString body = PlainBody(messages.at(1));
        QVERIFY2(body.contains(QLatin1String("Dear Ann Okafor2")), qPrintable(body));
        // The wording is checked on the second message, where I-2 is 40 + 1 = 41 dollars, so a
        // mix-up with the first invoice would show. The body must also name 1 July 2026, thirty
        // days after the invoice's date, written by the same ShortDate the program has.
        QVERIFY2(body.contains(QLatin1String("$41.00")) && body.contains(Format::ShortDate(QDate(2026, 7, 1))), qPrintable(body));
        QVERIFY(messages.at(1).contains("To: \"Ann Okafor2\" <ann2@example.com>"));

        const QList<QStringList> rows = sentRows(install.Path("lawn/turfwise.twd"));
        QCOMPARE(rows.size(), 2);   // no address: nothing tried, nothing noted
        QCOMPARE(rows.at(0).value(1), QStringLiteral("1"));
        QVERIFY(MailBook::SentAt(install.Store(), MailBook::Invoice, "I-1").isValid());
        // SentAt answers with an invalid time when no successful sending is noted.
        QVERIFY(!MailBook::SentAt(install.Store(), MailBook::Invoice, "I-3").isValid());
    }

    // What the server refuses is never counted as sent, and says why.
    void refusals_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("firstAddress");
        QTest::addColumn<QString>("reason");
        // Serves twice below: as the number of messages the server kept, and as the Accepted value
        // expected for the second invoice.
        QTest::addColumn<int>("accepted");
        // A refused login fails both invoices, so nothing arrives and both rows say 0.
        QTest::newRow("login refused") << "wrong" << "ann1@example.com" << "refused the login" << 0;
        // Here only the first recipient is turned away, with SMTP's 550. The batch goes on, the
        // second invoice arrives, and one message is kept.
        QTest::newRow("recipient refused") << kPassword << "refused@example.com" << "550" << 1;
    }
    void refusals()
    {
        QFETCH(QString, password);
        QFETCH(QString, firstAddress);
        QFETCH(QString, reason);
        QFETCH(int, accepted);
        TestInstall install;
        seed(install.Store(), {firstAddress, "ann2@example.com"});
        MailTestServer server({"starttls", kUser, kPassword, 0}, m_home.path(), m_certs);
        QVERIFY2(server.Started(), qPrintable(server.Problem()));
        const Mail::Settings settings = settingsFor(server, "starttls", true);
        Mail::Sender sender(settings, password);
        const std::vector<Mail::Result> results =
            Mail::SendDocuments(install.Store().Location(), settings, sender, dayInvoices(install.Store()));
        QCOMPARE(int(results.at(0).outcome), int(Mail::Outcome::Failed));
        QVERIFY2(results.at(0).reply.contains(reason), qPrintable(results.at(0).reply));
        QCOMPARE(server.Messages().size(), accepted);
        const QList<QStringList> rows = sentRows(install.Path("lawn/turfwise.twd"));
        // Failed attempts are noted as well, so there is a row for each invoice even when the
        // login already failed.
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).value(1), QStringLiteral("0"));
        QCOMPARE(rows.at(1).value(1), QString::number(accepted));
        // An attempt is not a sending: I-1 has its row in twSent, with Accepted 0, yet SentAt
        // stays invalid.
        QVERIFY(!MailBook::SentAt(install.Store(), MailBook::Invoice, "I-1").isValid());
    }

    // A server the test's own authority did not sign is not trusted, and nothing is sent.
    void certificateChecked()
    {
        TestInstall install;
        seed(install.Store(), {"ann1@example.com"});
        MailTestServer server({"tls", QString(), QString(), 0}, m_home.path(), m_certs);
        QVERIFY2(server.Started(), qPrintable(server.Problem()));
        const QByteArray trusted = qgetenv("TURFWISE_MAIL_CA");
        // The file named here holds a private key and no certificate, so the sender has no
        // authority that vouches for the server's certificate.
        qputenv("TURFWISE_MAIL_CA", QDir(m_certs).filePath(QStringLiteral("server.key")).toLocal8Bit());
        const Mail::Settings settings = settingsFor(server, "tls", false);
        Mail::Sender sender(settings, QString());
        const Mail::Reply answer = sender.Test();
        // Put back before the checks: a failing QVERIFY leaves the function at once, and the cases
        // after this one would then run with the wrong authority.
        qputenv("TURFWISE_MAIL_CA", trusted);
        QVERIFY(!answer.accepted);
        QVERIFY(server.Messages().isEmpty());
    }

    // The server going away after the first message: the rest are not marked sent.
    void serverStopsMidBatch()
    {
        TestInstall install;
        seed(install.Store(), {"ann1@example.com", "ann2@example.com", "ann3@example.com"});
        // The last option makes the server stop after one message, so the batch loses it between
        // the first and second invoice.
        MailTestServer server({"none", QString(), QString(), 1}, m_home.path(), m_certs);
        QVERIFY2(server.Started(), qPrintable(server.Problem()));
        const Mail::Settings settings = settingsFor(server, "none", false);
        Mail::Sender sender(settings, QString());
        const std::vector<Mail::Result> results =
            Mail::SendDocuments(install.Store().Location(), settings, sender, dayInvoices(install.Store()));
        QCOMPARE(int(results.at(0).outcome), int(Mail::Outcome::Sent));
        QCOMPARE(int(results.at(1).outcome), int(Mail::Outcome::Failed));
        // An invoice that could not be delivered because the server is gone counts as Failed;
        // NotSent is the outcome of a cancelled batch, as in cancelStopsBatch.
        QCOMPARE(int(results.at(2).outcome), int(Mail::Outcome::Failed));
        QVERIFY(MailBook::SentAt(install.Store(), MailBook::Invoice, "I-1").isValid());
        QVERIFY(!MailBook::SentAt(install.Store(), MailBook::Invoice, "I-2").isValid());
        QVERIFY(!MailBook::SentAt(install.Store(), MailBook::Invoice, "I-3").isValid());
        QCOMPARE(server.Messages().size(), 1);
    }

    // Cancel during a batch: the message under way and those after are not sent nor noted.
    void cancelStopsBatch()
    {
        TestInstall install;
        seed(install.Store(), {"ann1@example.com", "ann2@example.com", "ann3@example.com"});
        MailTestServer server({"none", QString(), QString(), 0}, m_home.path(), m_certs);
        QVERIFY2(server.Started(), qPrintable(server.Problem()));
        const Mail::Settings settings = settingsFor(server, "none", false);
        Mail::Sender sender(settings, QString());
        const std::vector<Mail::Result> results =
            Mail::SendDocuments(install.Store().Location(), settings, sender, dayInvoices(install.Store()),
                                [&sender](int done, const Mail::Result &) {
                                    // SendDocuments calls this as it goes along, with the number
                                    // of documents done so far. At 1 the first invoice has been
                                    // dealt with and the second has not, so the cancel comes from
                                    // inside the running batch.
                                    if (done == 1)
                                        sender.Cancel();
                                });
        QCOMPARE(int(results.at(0).outcome), int(Mail::Outcome::Sent));
        QCOMPARE(int(results.at(1).outcome), int(Mail::Outcome::NotSent));
        QCOMPARE(int(results.at(2).outcome), int(Mail::Outcome::NotSent));
        QCOMPARE(server.Messages().size(), 1);
        // Only I-1 has a row. Unlike a failure, a cancelled document leaves no trace in the log,
        // so it can simply be sent later.
        QCOMPARE(sentRows(install.Path("lawn/turfwise.twd")).size(), 1);
    }

    // The customer datasheet shows the address.
    void datasheetShowsAddress()
    {
        TestInstall install;
        seed(install.Store(), {"ann1@example.com"});
        QString error;
        const std::optional<Reports::ReportDocument> sheet = Reports::BuildReport(ReportId::Profile, "C-1", &error);
        QVERIFY2(sheet, qPrintable(error));
        // Compares the whole list, so the check fails when the field is missing and also when it
        // is printed twice.
        QCOMPARE(sheet->TextsOf(QStringLiteral("txtEmail")), QStringList{QStringLiteral("ann1@example.com")});
        QCOMPARE(sheet->TextsOf(QStringLiteral("lblEmail")), QStringList{QStringLiteral("E-mail")});
    }

    // The statement as of a day, its PDF the Statement of Account.
    void statementSent()
    {
        TestInstall install;
        seed(install.Store(), {"ann1@example.com"});
        MailTestServer server({"none", QString(), QString(), 0}, m_home.path(), m_certs);
        QVERIFY2(server.Started(), qPrintable(server.Problem()));
        const Mail::Settings settings = settingsFor(server, "none", false);
        Mail::Document d;
        QString error;
        QVERIFY2(Mail::StatementDocument(install.Store(), "C-1", QDate(2026, 6, 20), &d, &error), qPrintable(error));
        Mail::Sender sender(settings, QString());
        const std::vector<Mail::Result> results = Mail::SendDocuments(install.Store().Location(), settings, sender, {d});
        QCOMPARE(int(results.at(0).outcome), int(Mail::Outcome::Sent));
        // value(0) gives an empty message if none arrived, so the case fails at the check below
        // and not by reaching outside the list.
        const QString pdf = AttachedPdfText(server.Messages().value(0), m_home.path());
        QVERIFY2(pdf.contains(QLatin1String("Statement of Account")), qPrintable(pdf));
        // Either way of writing the date will do; what counts is that the statement carries the
        // day asked for and not today's.
        QVERIFY2(pdf.contains(QLatin1String("06/20/2026")) || pdf.contains(QLatin1String("June 20, 2026")), qPrintable(pdf));
        QVERIFY(MailBook::SentAt(install.Store(), MailBook::Statement, "C-1", QDate(2026, 6, 20)).isValid());
        // A statement is noted for its account and its day together. The one of 20 June does not
        // make the one of 21 June count as sent.
        QVERIFY(!MailBook::SentAt(install.Store(), MailBook::Statement, "C-1", QDate(2026, 6, 21)).isValid());
    }

    void netrcOwnerOnly()
    {
        const QString file = QDir(m_home.path()).filePath(QStringLiteral("netrc-test"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The first entry is for another machine and must be passed over. The second is spread
        // over several lines, which the format allows, since its words are parted by any white
        // space.
        f.write("machine other.example login x password nope\n"
                "machine mail.example.com\n  login owner@quillmoor.example\n  password s3cret\n");
        f.close();
        // With group and others able to read it, the file is refused although its entry fits, and
        // the problem names the chmod that helps. Once only the owner can read it, the same call
        // finds the password.
        QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        Mail::Password p = Mail::ReadNetrc(file, "mail.example.com", kUser);
        QVERIFY(!p.found);
        QVERIFY2(p.problem.contains(QLatin1String("chmod 600")), qPrintable(p.problem));
        QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
        p = Mail::ReadNetrc(file, "mail.example.com", kUser);
        QVERIFY(p.found);
        QCOMPARE(p.text, QStringLiteral("s3cret"));
        // The machine alone is not enough: an entry for another login is not used.
        QVERIFY(!Mail::ReadNetrc(file, "mail.example.com", "someone-else").found);
    }

    // Settings are kept between runs; the password is in none of the program's files.
    void passwordNowhereStored()
    {
        TestInstall install;
        // The second address is refused by the server, so the log being searched below holds the
        // reply to a failure as well as to a success.
        seed(install.Store(), {"ann1@example.com", "refused@example.com"});
        MailTestServer server({"starttls", kUser, kPassword, 0}, m_home.path(), m_certs);
        QVERIFY2(server.Started(), qPrintable(server.Problem()));
        Mail::Settings settings = settingsFor(server, "starttls", true);
        QVERIFY(Mail::SaveSettings(settings));
        QString why;
        QVERIFY(!Mail::StorePassword(settings, kPassword, &why));   // no secret store here: .netrc is named
        QVERIFY2(why.contains(QLatin1String(".netrc")), qPrintable(why));
        QFile netrc(Mail::NetrcFile());
        QVERIFY(netrc.open(QIODevice::WriteOnly));
        netrc.write(QStringLiteral("machine 127.0.0.1 login %1 password %2\n").arg(kUser, kPassword).toUtf8());
        netrc.close();
        // Without this the file could be readable by others, and reading the password from it
        // would be refused, as netrcOwnerOnly shows.
        QVERIFY(netrc.setPermissions(QFile::ReadOwner | QFile::WriteOwner));

        // From here on the case works with what was loaded, so the sending below also proves that
        // the saved settings and the .netrc password are enough.
        const Mail::Settings loaded = Mail::LoadSettings();
        QCOMPARE(loaded.server, settings.server);
        QCOMPARE(loaded.port, settings.port);
        QCOMPARE(int(loaded.security), int(Mail::Security::StartTls));
        QCOMPARE(loaded.user, kUser);
        QCOMPARE(loaded.senderAddress, settings.senderAddress);
        const Mail::Password password = Mail::ReadPassword(loaded);
        QVERIFY2(password.found, qPrintable(password.problem));
        Mail::Sender sender(loaded, password.text);
        Mail::SendDocuments(install.Store().Location(), loaded, sender, dayInvoices(install.Store()));
        QCOMPARE(server.Messages().size(), 1);

        const QByteArray secret = kPassword.toUtf8();
        const QString settingsFile = QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(QStringLiteral("Turfwise/Turfwise.conf"));
        // Checked because fileBytes gives nothing for a missing file, and the search for the
        // password would then pass without having read any settings.
        QVERIFY(QFile::exists(settingsFile));
        // The raw bytes are searched, so the password would be found wherever it stood in these
        // files, in a table, a setting or a logged line.
        for (const QString &file : {install.Path("lawn/turfwise.twd"), settingsFile, install.Path("Bin/error.log")})
            QVERIFY2(!fileBytes(file).contains(secret), qPrintable(file));
        for (const QStringList &row : sentRows(install.Path("lawn/turfwise.twd")))
            QVERIFY(!row.join(' ').contains(kPassword));
        // The home is shared with the cases that follow, and they must not find this password.
        QFile::remove(Mail::NetrcFile());
    }

    // The addresses and the sent log go with a copy of the database.
    void copyCarriesMail()
    {
        TestInstall install;
        seed(install.Store(), {"ann1@example.com"});
        // The attempt is noted by hand, so the case needs no mail server; the one row is all that
        // the copy has to carry.
        QVERIFY(MailBook::NoteAttempt(install.Store(), {MailBook::Invoice, "I-1", QDate(2026, 6, 1), "C-1", "ann1@example.com",
                                                        QDateTime::currentDateTimeUtc(), true, "250 Ok"}));
        const QString copy = install.Path("copy.twd");
        QString error;
        QVERIFY2(StoreCopy::Copy(install.Store().Location(), StoreLocation::OfFile(copy), &error), qPrintable(error));
        // The log is read from the copy's file itself, while the address is read through a store
        // opened on it, which also shows that the copy can be used as a database.
        QCOMPARE(sentRows(copy).size(), 1);
        std::unique_ptr<RecordStore> copied = RecordStore::Open(copy);
        QVERIFY(copied);
        QCOMPARE(MailBook::EmailOf(*copied, "C-1"), QStringLiteral("ann1@example.com"));
    }

    // "E-mail" in the import's and the export's headings: a bad address refuses its row.
    void importAndExport()
    {
        TestInstall install;
        // The import's rows assign their accounts to Dale Hurst, so there has to be an employee of
        // that name.
        addEmployee(install.Store());
        seed(install.Store(), {"ann1@example.com"});
        const QString file = install.Path("accounts.csv");
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::WriteOnly));
        // One row for each case: Smith has a good address, Jones a bad one and Lee none. Only
        // Jones may be refused, as the address is optional.
        csv.write("Last Name,First Name,Address,City,State,Zip,Phone,Fee,Schedule,Assigned To,E-mail\n"
                  "Smith,Bo,1 Oak,Springfield,IL,62701,555,25,Weekly,Dale Hurst,bo.smith@example.com\n"
                  "Jones,Cy,2 Oak,Springfield,IL,62701,556,25,Weekly,Dale Hurst,cy at example\n"
                  "Lee,Di,3 Oak,Springfield,IL,62701,557,25,Weekly,Dale Hurst,\n");
        csv.close();
        QString error;
        const std::optional<Exchange::ImportPlan> plan =
            Exchange::PrepareImport(install.Store(), Exchange::RecordKind::Customers, file, {}, &error);
        QVERIFY2(plan, qPrintable(error));
        QVERIFY2(plan->rows.at(0).problem.isEmpty(), qPrintable(plan->rows.at(0).problem));
        QCOMPARE(plan->refused, 1);
        QVERIFY2(plan->rows.at(1).problem.contains(QLatin1String("E-mail")), qPrintable(plan->rows.at(1).problem));
        const Exchange::ImportOutcome outcome = Exchange::RunImport(install.Store(), *plan, true);
        QVERIFY2(outcome.ok, qPrintable(outcome.error));
        // The refused row does not hold up the others: with Jones left out, the first account made
        // is Smith's and the last is Lee's, whose address stays empty.
        QCOMPARE(MailBook::EmailOf(install.Store(), outcome.first), QStringLiteral("bo.smith@example.com"));
        QVERIFY(MailBook::EmailOf(install.Store(), outcome.last).isEmpty());

        const QString out = install.Path("out.csv");
        QVERIFY2(Exchange::ExportRecords(install.Store().Location(), Exchange::RecordKind::Customers, out, &error),
                 qPrintable(error));
        const QList<QByteArray> lines = fileBytes(out).split('\n');
        // Trimming takes off a carriage return at the end of the line, which would otherwise cling
        // to the last heading. Splitting at commas is enough here, since the seeded values hold
        // none.
        const QList<QByteArray> header = lines.at(0).trimmed().split(',');
        const int column = header.indexOf("E-mail");
        // indexOf gives -1 for a missing heading, and the address is not expected in the first
        // column either.
        QVERIFY(column > 0);
        QCOMPARE(lines.at(1).split(',').value(column), QByteArray("ann1@example.com"));
        QVERIFY(fileBytes(out).contains("bo.smith@example.com"));
    }

    // The account window keeps an optional address, checked as one.
    void accountWindowAddress()
    {
        TestInstall install;
        ScriptedMessages messages;
        addEmployee(install.Store());
        seed(install.Store(), {"old@example.com", ""});
        // The pointer turns null should the window delete itself, and deleting null does nothing,
        // so the delete at the end holds in both cases.
        QPointer<frmUpdateCustomer> w(new frmUpdateCustomer);
        QVERIFY(w->Load());
        w->show();
        ClickRow(w->lvLawns, "C-1");
        QCOMPARE(w->txtEmail->text(), QStringLiteral("old@example.com"));

        TypeInto(w->txtEmail, "ann at example.com");
        Click(w->cmdSave);
        QCOMPARE(messages.Last().text,
                 QStringLiteral("Please enter a valid E-mail address (such as name@example.com), or leave it blank! "));
        QCOMPARE(messages.Last().icon, MsgIcon::Critical);
        // The refused save must not have touched the store: the old address is still there
        // although the field shows the new text.
        QCOMPARE(MailBook::EmailOf(install.Store(), "C-1"), QStringLiteral("old@example.com"));

        TypeInto(w->txtEmail, "ann.okafor@example.com");
        // The answers have to be ready before the click, because the save and the questions it
        // asks run inside it.
        messages.Answer({MsgAnswer::No, MsgAnswer::No});
        Click(w->cmdSave);
        QCOMPARE(MailBook::EmailOf(install.Store(), "C-1"), QStringLiteral("ann.okafor@example.com"));
        delete w.data();
    }

    // The settings window: filled, saved, tested against the server; the password typed is
    // refused where no secret store runs, and the window names .netrc.
    void settingsWindow()
    {
        TestInstall install;
        ScriptedMessages messages;
        MailTestServer server({"starttls", kUser, kPassword, 0}, m_home.path(), m_certs);
        QVERIFY2(server.Started(), qPrintable(server.Problem()));
        QPointer<frmEmailSettings> w(new frmEmailSettings);
        QVERIFY(w->Load());
        w->show();
        TypeInto(w->txtServer, "127.0.0.1");
        // A combo box signals only a change, and an earlier case may have left STARTTLS in the
        // saved settings. Starting from None makes the choice below a real change.
        w->cboSecurity->setCurrentText("None");
        w->spnPort->setValue(25);
        w->cboSecurity->setCurrentText("STARTTLS");
        // Choosing STARTTLS moves the port from 25 to 587, the standard port for handing in mail.
        // As the choice can change the port, the test server's own is entered only after it.
        QCOMPARE(w->spnPort->value(), 587);
        w->spnPort->setValue(server.Port());
        TypeInto(w->txtUser, kUser);
        TypeInto(w->txtSenderName, "Quillmoor Lawns");
        // Not an address, so the save must stop with a message. The server, port and user entered
        // before it are good, which leaves the sender as the only reason.
        TypeInto(w->txtSenderAddress, "billing at quillmoor");
        Click(w->cmdSave);
        QCOMPARE(messages.Last().text,
                 QStringLiteral("Please enter a valid sender's E-mail address (such as name@example.com)! "));
        TypeInto(w->txtSenderAddress, "billing@quillmoor.example");

        // Tested with the password typed, before it is kept anywhere.
        TypeInto(w->txtPassword, kPassword);
        Click(w->cmdTest);
        QVERIFY2(messages.Last().text.startsWith(QLatin1String("Connected to 127.0.0.1. The server answered:")),
                 qPrintable(messages.Last().text));
        QVERIFY(w->lblAnswer->text().contains(QLatin1String("220")));
        // Failing with this password shows that the test takes what stands in the field now, and
        // not the one that worked a moment ago.
        TypeInto(w->txtPassword, "wrong");
        Click(w->cmdTest);
        QVERIFY2(messages.Last().text.contains(QLatin1String("refused the login")), qPrintable(messages.Last().text));

        TypeInto(w->txtPassword, kPassword);
        Click(w->cmdSave);
        QVERIFY2(messages.Last().text.contains(QLatin1String("password was NOT kept")) &&
                     messages.Last().text.contains(QLatin1String(".netrc")),
                 qPrintable(messages.Last().text));
        // The field is emptied even though the password could not be kept, while the other
        // settings are saved all the same, as the loaded port and address show.
        QVERIFY(w->txtPassword->text().isEmpty());
        const Mail::Settings kept = Mail::LoadSettings();
        QCOMPARE(kept.port, server.Port());
        QCOMPARE(kept.senderAddress, QStringLiteral("billing@quillmoor.example"));
        delete w.data();
    }

    // The e-mail window: a batch cut short by the server, the failure sent again, and a
    // document sent before asks first.
    void sendWindow()
    {
        TestInstall install;
        ScriptedMessages messages;
        seed(install.Store(), {"ann1@example.com", "ann2@example.com", ""});
        QString netrcWhy;
        // Held by pointer because the server is replaced halfway through, while the window stays
        // open.
        std::unique_ptr<MailTestServer> server(new MailTestServer({"none", QString(), QString(), 1}, m_home.path(), m_certs));
        QVERIFY2(server->Started(), qPrintable(server->Problem()));
        // The window is handed no settings, so they must be saved before it sends.
        QVERIFY(Mail::SaveSettings(settingsFor(*server, "none", false)));

        QPointer<frmSendMail> w(frmSendMail::Open("E-mail Invoices", dayInvoices(install.Store()), nullptr));
        QVERIFY(w);
        // Looks the row up again on each call, so the same key gives the status before and after a
        // sending.
        const auto status = [&](const QString &key) { return w->lvDocuments->FindKey(key)->text(frmSendMail::ColStatus); };
        QCOMPARE(status("Invoice I-1"), QStringLiteral("Not sent"));
        QCOMPARE(status("Invoice I-3"), QStringLiteral("No e-mail address: print it"));
        Click(w->cmdSend);
        QVERIFY2(status("Invoice I-1").startsWith(QLatin1String("Sent ")), qPrintable(status("Invoice I-1")));
        QVERIFY2(status("Invoice I-2").startsWith(QLatin1String("Failed: ")), qPrintable(status("Invoice I-2")));
        // The server stops after one message, so I-1 goes and I-2 fails. I-3 is in neither count,
        // as without an address it is never tried.
        QCOMPARE(messages.Last().text, QStringLiteral("1 sent; 1 NOT sent. The reasons are listed; press Send to try again. "));
        QVERIFY(!MailBook::SentAt(install.Store(), MailBook::Invoice, "I-2").isValid());

        // The server back: only the failure goes again.
        server.reset(new MailTestServer({"none", QString(), QString(), 0}, m_home.path(), m_certs));
        QVERIFY(Mail::SaveSettings(settingsFor(*server, "none", false)));
        Click(w->cmdSend);
        QCOMPARE(messages.Last().text, QStringLiteral("1 sent. "));
        // Counted in the new server's folder, so 1 means that I-1 was not mailed a second time.
        QCOMPARE(server->Messages().size(), 1);
        QVERIFY(PlainBody(server->Messages().at(0)).contains(QLatin1String("Ann Okafor2")));
        QVERIFY(status("Invoice I-2").startsWith(QLatin1String("Sent ")));
        // The summary covers the window's list and not just the last press: I-1 from the first
        // server and I-2 from the second make two.
        QVERIFY(w->lblSummary->text().startsWith(QLatin1String("2 sent, 1 without an e-mail address")));
        delete w.data();

        // Sending the same invoices again asks first; No sends nothing.
        w = frmSendMail::Open("E-mail Invoices", dayInvoices(install.Store()), nullptr);
        messages.Answer(MsgAnswer::No);
        Click(w->cmdSend);
        // The question is the last message but one, since the refusal is followed by a message of
        // its own. I-3 is not named in it, because it was never sent.
        QCOMPARE(messages.Shown().at(messages.Count() - 2).text,
                 QStringLiteral("Invoice I-1, Invoice I-2 were e-mailed before. \n\nDo you want to send them again? "));
        QCOMPARE(messages.Last().text, QStringLiteral("Nothing was sent. "));
        QCOMPARE(server->Messages().size(), 1);
        delete w.data();
    }

    // The billing run's and the history's buttons open the e-mail window on their documents.
    void windowsOpenTheEmailWindow()
    {
        TestInstall install;
        ScriptedMessages messages;
        InstantClock clock(QDateTime(QDate(2026, 6, 15), QTime(9, 0)));
        seed(install.Store(), {"ann1@example.com", ""});
        // The buttons do not hand back the window they open, so it is looked for among the
        // top-level windows; null when there is none. Each one found is deleted before the next
        // button is pressed, or the old one could be found again.
        const auto mailWindow = [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *mail = qobject_cast<frmSendMail *>(w))
                    return mail;
            return static_cast<frmSendMail *>(nullptr);
        };

        QPointer<QWidget> run(TaskWindows::CreateBillingRun());
        QVERIFY(run);
        run->show();
        // The day seed gives the invoices; on another day the billing run would have none of them
        // to pass on.
        Child<QDateEdit>(run, "datBox")->setDate(QDate(2026, 6, 1));
        Click(run, "cmdEmail");
        QPointer<frmSendMail> mail(mailWindow());
        QVERIFY(mail);
        // C-2 has no address, yet its invoice is in the list, so that the window can say it has to
        // be printed.
        QCOMPARE(KeysOf(mail->lvDocuments), (QStringList{"Invoice I-1", "Invoice I-2"}));
        delete mail.data();
        delete run.data();

        QPointer<QWidget> history(TaskWindows::CreateAccountHistory());
        QVERIFY(history);
        history->show();
        ClickRow(Child<KeyedList>(history, "lvLawns"), "C-1");
        QVERIFY(Child<QLabel>(history, "lblEmailed")->text().startsWith(QLatin1String("E-mail: ann1@example.com")));
        Click(history, "cmdEmail");
        mail = mailWindow();
        QVERIFY(mail);
        // From the history the document is a statement, so its key carries the account's id and
        // not an invoice's.
        QCOMPARE(KeysOf(mail->lvDocuments), QStringList{"Statement C-1"});
        delete mail.data();
        delete history.data();
    }

#ifdef TURFWISE_CLI_PROGRAM
    // turfwise-cli email: one line per message, 1 when any failed, sent ones not again.
    void commandLine()
    {
        TestInstall install;
        seed(install.Store(), {"ann1@example.com", "refused@example.com", ""});
        MailTestServer server({"none", QString(), QString(), 0}, m_home.path(), m_certs);
        QVERIFY2(server.Started(), qPrintable(server.Problem()));
        QVERIFY(Mail::SaveSettings(settingsFor(server, "none", false)));
        auto run = [&](const QStringList &args, QString *out) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            // Lets the program run where there is no display, as on a build machine.
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            p.setProcessEnvironment(env);
            p.start(QStringLiteral(TURFWISE_CLI_PROGRAM), QStringList{"--home", install.Folder()} + args);
            // Waiting here does not hold up the mail server, which is a process of its own.
            p.waitForFinished(120000);
            *out = QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
            return p.exitCode();
        };
        QString out;
        // Without a date the command does not know which invoices are meant and ends with 2, apart
        // from the 1 that stands for a failed message.
        QCOMPARE(run({"email", "invoices"}, &out), 2);
        QCOMPARE(run({"email", "invoices", "--date", "2026-06-01"}, &out), 1);
        const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
        // The invoice without an address gets its line too, so the three lines match the three
        // invoices in order.
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines.at(0).startsWith(QLatin1String("Sent  Invoice I-1  C-1  ann1@example.com")), qPrintable(out));
        QVERIFY2(lines.at(1).startsWith(QLatin1String("Failed  Invoice I-2")) && lines.at(1).contains("550"), qPrintable(out));
        QVERIFY2(lines.at(2).startsWith(QLatin1String("No e-mail address  Invoice I-3")), qPrintable(out));
        // Again: the one sent is told and left; the refused one fails again.
        QCOMPARE(run({"email", "invoices", "--date", "2026-06-01"}, &out), 1);
        QVERIFY2(out.contains(QLatin1String("Already sent  Invoice I-1")), qPrintable(out));
        // Still the one message from the first run: I-1 was left alone and I-2 refused again.
        QCOMPARE(server.Messages().size(), 1);
        // Statements are noted apart from invoices, so having sent I-1 does not keep the statement
        // for C-1 from going out.
        QCOMPARE(run({"email", "statement", "--id", "C-1", "--date", "2026-06-20"}, &out), 0);
        QVERIFY2(out.startsWith(QLatin1String("Sent  Statement C-1")), qPrintable(out));
        // C-1 has had its statement for this day and is passed over. The address of C-2 is still
        // refused, so the command ends with 1.
        QCOMPARE(run({"email", "statements", "--balance", "--date", "2026-06-20"}, &out), 1);
        QVERIFY2(out.contains(QLatin1String("Already sent  Statement C-1")), qPrintable(out));
        // One invoice and one statement, both for C-1, after five calls of the program.
        QCOMPARE(server.Messages().size(), 2);
    }
#endif
};

// The include after this brings in the code moc makes for TestEmail. It is needed because a class
// with Q_OBJECT is declared in a .cpp file here; without it the program would not link.
TURFWISE_TEST_MAIN(TestEmail)
#include "tst_email.moc"
