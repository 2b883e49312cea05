/*
 * Tests the reports from stored rows to finished output: seeded rows are read by a report's
 * command, laid out as a document of pages, bands and items, and then shown, printed, exported or
 * drawn. Each test function, and each of its data rows, gets a new TestInstall with a business
 * profile from init(), and cleanup() drops it again. An Environment of lambdas stands in for the
 * dialogs, the business title and the current day, so no test waits for a user and printed dates
 * stay the same. Tests steer those lambdas through members of the class or replace one of them for
 * a while. The tests that read text back from a PDF need pdftotext and are skipped where it is not
 * installed.
 */
#include "ReportSeed.h"
#include "support/TestInstall.h"

#include "exchange/Csv.h"
#include "format/Format.h"
#include "reports/DataReport.h"
#include "reports/LayoutBuilder.h"
#include "reports/PackedRows.h"
#include "reports/ReportBuilder.h"
#include "reports/ReportLayouts.h"
#include "reports/ReportPainter.h"
#include "reports/ReportPreview.h"
#include "reports/ReportWindow.h"
#include "reports/Reports.h"
#include "store/RecordStore.h"

#include "InstallSettings.h"

#include <QDir>
#include <QFontMetricsF>
#include <QPainter>
#include <QLabel>
#include <QPointer>
#include <QPrinter>
#include <QSettings>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Reports;

namespace {

// Must equal the business name that Seed::Profile stores: some expectations read it from the
// environment's title, others from the stored profile.
const QString kBusiness = QStringLiteral("Greenway Lawn Care");
// The day the environment reports as today. It is a Monday, and the same date as the default start
// of a seeded account, which prints as "Monday,June 02,2008".
const QDate kToday(2008, 6, 2);

// One message the reports wanted to show, caught by the environment's printerError lambda so that
// a test can compare its text and title.
struct ShownError {
    QString text;
    QString title;
};

// The lines of a document that start with the given text.
QStringList LinesStartingWith(const ReportDocument &document, const QString &start)
{
    QStringList found;
    for (const QString &line : document.AllLines()) {
        if (line.startsWith(start))
            found << line;
    }
    return found;
}

// Has pdftotext write to standard output ("-") and folds line breaks and runs of blanks into
// single blanks, so a test can look for "Invoice No. I-3" however the columns were spaced. A
// process that does not start, or does not end within 30 seconds, gives an empty string.
QString PdfText(const QString &file)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    if (!process.waitForFinished(30000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput()).simplified();
}

bool HavePdfToText()
{
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty();
}

// A word pdftotext reads from a PDF, with its box in points.
struct PdfWord {
    // Counted from 1: the counter starts at 0 and goes up at each page element, before the words
    // of that page are read.
    int page = 0;
    QString text;
    double left = 0, top = 0, right = 0, bottom = 0;
};

// Reads the -bbox output of pdftotext, which has a line for each word with its box. The expression
// is matched line by line, and lines that are not words only serve to count pages.
QVector<PdfWord> PdfWords(const QString &file)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), file, QStringLiteral("-")});
    if (!process.waitForFinished(30000))
        return {};
    QVector<PdfWord> words;
    int page = 0;
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    for (const QString &line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("<page ")))
            ++page;
        const QRegularExpressionMatch m = word.match(line);
        if (!m.hasMatch())
            continue;
        QString text = m.captured(5);
        // The ampersand is decoded last. Text that really reads "&lt;" arrives as "&amp;lt;"; with
        // the ampersand first it would turn into "&lt;" and then wrongly into "<".
        text.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&apos;"), QLatin1String("'"))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        words.append(PdfWord{page, text, m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                             m.captured(4).toDouble()});
    }
    return words;
}

// Whether the file was written by the direct writer: the standard faces, nothing embedded.
bool WrittenDirect(const QString &file)
{
    // Searches the raw bytes instead of parsing the PDF. A file that cannot be opened counts as
    // not written directly.
    QFile pdf(file);
    if (!pdf.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = pdf.readAll();
    // QPdfWriter embeds the fonts it uses, so a font file entry betrays its output; the search
    // also matches the numbered forms such as /FontFile2.
    return bytes.contains("/BaseFont /Helvetica") && !bytes.contains("/FontFile");
}

// What pdfinfo and qpdf say of a file, when they are installed: empty when they accept it.
QString PdfFaults(const QString &file)
{
    QString faults;
    for (const QStringList &command : {QStringList{QStringLiteral("pdfinfo"), file},
                                       QStringList{QStringLiteral("qpdf"), QStringLiteral("--check"), file}}) {
        // A tool that is not installed is passed over, so the result can be empty without any tool
        // having looked at the file.
        if (QStandardPaths::findExecutable(command[0]).isEmpty())
            continue;
        QProcess process;
        process.start(command[0], command.mid(1));
        // A timeout counts as a complaint just like a nonzero exit code. Both output channels are
        // collected, since the text ends up in the test's failure message.
        if (!process.waitForFinished(30000) || process.exitCode() != 0)
            faults += command[0] + QStringLiteral(": ") + QString::fromUtf8(process.readAllStandardError()
                                                                             + process.readAllStandardOutput());
    }
    return faults;
}

// Accounts or equipment enough for a long report: companies and schedules that vary.
void SeedRows(RecordStore &store, ReportId id, int rows)
{
    // Rows take these in turn by i % 4, so row 1 is Monthly, row 2 Bi-Weekly, row 3 Daily and row
    // 4 Weekly; 60 rows give 15 of each.
    const QStringList schedules = {"Weekly", "Monthly", "Bi-Weekly", "Daily"};
    for (int i = 1; i <= rows; ++i) {
        const QString schedule = schedules[i % schedules.size()];
        // Accounts and Schedule print accounts; any other report ID gets equipment instead, so a
        // report that reads neither would find no rows of its own here.
        if (id == ReportId::Accounts || id == ReportId::Schedule) {
            Seed::Account account{QStringLiteral("C-%1").arg(i)};
            // Three digits with leading zeros make the text order equal the number order: "Company
            // 002" sorts before "Company 010", where "Company 10" would come before "Company 2".
            account.company = QStringLiteral("Company %1").arg(i, 3, 10, QLatin1Char('0'));
            account.schedule = schedule;
            Seed::AddAccount(store, account);
        } else {
            Seed::AddEquipment(store, QStringLiteral("EQ-%1").arg(i), schedule, 100);
        }
    }
}

// The rows of a report's command, read on a connection of the test's own.
std::shared_ptr<const ReportRecordSet> RowsOf(ReportId id)
{
    // A connection name of its own keeps this reading apart from the reports' shared source. The
    // record set is returned as a shared pointer, so it outlives this local object.
    DataReport data(QStringLiteral("conRowsOf"));
    const QString command = QString::fromLatin1(SetupOf(id).command);
    if (!data.Run(command))
        return nullptr;
    return data.SharedRecordSet(command);
}

// The band of a page's page footer.
int FooterTop(const DocPage &page)
{
    // Gives -1 for a page without a page footer; the caller checks for a positive value before
    // measuring other bands against it.
    for (const DocBand &band : page.bands) {
        if (band.kind == SectionKind::PageFooter)
            return band.top;
    }
    return -1;
}

} // namespace

// Qt Test runs the private slots as test functions, except the specially named ones: a slot ending
// in _data supplies the rows for its namesake, and init() and cleanup() are called around each
// row. A failed QVERIFY or QCOMPARE returns from the function at once, which is why several tests
// restore global state before they check anything.
class TestReports : public QObject
{
    Q_OBJECT

private slots:
    void pdfFileNames_data();
    void pdfFileNames();
    void saveAsPdfProposesTheNameInTheLastFolder();
    void initTestCase();
    void init();
    void cleanup();

    void commandsReturnTheirColumns_data();
    void commandsReturnTheirColumns();
    void singleRecordCommandsBindTheirParameter();
    void connectionOnlyReads();
    void missingDatabaseLeavesRecordSetClosed();
    void currentDirectoryDoesNotMatter();
    void groupedCommandsGroupBySchedule();

    void invoiceStatement_data();
    void invoiceStatement();
    void invoiceShowsTheAddressOfTheInvoiceRow();
    void accountListTotalsAndFormats();
    void longReportsCountPagesAndNeverSplitASection_data();
    void longReportsCountPagesAndNeverSplitASection();
    void serviceSchedulesGroupTheAccounts();
    void equipmentInventoryTotalsAndOrder();
    void maintenanceSchedulesGroupTheEquipment();
    void groupsIgnoreCase_data();
    void groupsIgnoreCase();
    void datasheets_data();
    void datasheets();
    void paperFollowsTheLocale_data();
    void paperFollowsTheLocale();
    void labelsFitTheirBoxes_data();
    void labelsFitTheirBoxes();

    void pagesLaidOutAloneAreThePagesOfTheWholeReport_data();
    void pagesLaidOutAloneAreThePagesOfTheWholeReport();
    void columnRulesDrawnOncePerRunOfRows_data();
    void columnRulesDrawnOncePerRunOfRows();
    void textsPaintAsDrawTextPaintsThem();
    void packedRowsKeepValuesAndTypes_data();
    void packedRowsKeepValuesAndTypes();
    void packedRowsSpanManyBlocks();

    void openingAgainShowsCurrentDataInOneWindow();
    void closingTheWindowUnloadsTheReport();
    void pageNumbersOfAnySizePrintWhole_data();
    void pageNumbersOfAnySizePrintWhole();
    void keysCloseTheWindow_data();
    void keysCloseTheWindow();
    void previewPagesAndZooms();
    void printButtonPrintsEveryPage();
    void printerThatCannotStartIsReported();
    void saveAsPdfWritesTheFile();
    void exportCsvWritesTheRowsOfTheGroups();
    void invoicePdfReadsBack();
    void creditPrintsAsACredit();
    void longPdfHoldsEveryRow();
    // The direct PDF writer.
    void directPdfIsWrittenAndAccepted();
    void directPdfPlacesTextsWhereThePainterDoes();
    void directPdfFallsBackOutsideWinAnsi_data();
    void directPdfFallsBackOutsideWinAnsi();
    void pagesRenderToImages();
    void overlongTextsStayInTheirBoxes();

private:
    void installEnvironment();
    // Valid only between init() and cleanup(); outside them m_install is null.
    RecordStore &store() { return m_install->Store(); }
    // The preview window of an open report.
    static ReportWindow *windowOf(ReportId id) { return qobject_cast<ReportWindow *>(ReportWindowOf(id)); }

    std::unique_ptr<TestInstall> m_install;
    // Filled by the printerError lambda and emptied by init(), so a test sees its own messages
    // only.
    QVector<ShownError> m_errors;
    // What the print dialog answers. While it is null the environment answers false, as if the
    // user had cancelled.
    std::function<bool(QPrinter &, QWidget *)> m_choosePrinter;
    // The path the PDF dialog answers with. It is read when the dialog is asked for, so a test may
    // change it between two saves.
    QString m_pdfFile;
};

// Runs before the first init(), so there is no install or store yet at this point.
void TestReports::initTestCase()
{
    installEnvironment();
}

void TestReports::pdfFileNames_data()
{
    QTest::addColumn<int>("report");
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    // The IDs go through int because the column is declared as int, and the test turns them back
    // into a ReportId. Names are read as UTF-8 so that a row may hold accents.
    const auto row = [](const char *label, ReportId id, const char *record, const char *name, const char *file) {
        QTest::newRow(label) << int(id) << QString::fromUtf8(record) << QString::fromUtf8(name)
                             << QString::fromUtf8(file);
    };
    // The name is put together from the report's title, the record and the name, with blanks
    // between them.
    row("invoice", ReportId::Invoice, "I-12", "Thibodeaux", "Invoice I-12 Thibodeaux.pdf");
    // With neither record nor name, the day handed to PdfFileName tells one saved list from
    // another.
    row("list, with the day", ReportId::Accounts, "", "", "Account List 2026-12-15.pdf");
    row("grouped list", ReportId::Schedule, "", "", "Service Schedules Report 2026-12-15.pdf");
    row("customer sheet", ReportId::Profile, "C-6", "O'Brien", "Customer Profile C-6 O'Brien.pdf");
    // An empty name leaves no trailing blank before the suffix.
    row("no name", ReportId::Employee, "E-2", "", "Employee Profile Datasheet E-2.pdf");
    // A stored name never makes a path or an invalid file name.
    row("slashes and such", ReportId::Equipment, "EQ-3", "Mower/Edger: \"big\" <1>", "Equipment Datasheet EQ-3 MowerEdger big 1.pdf");
    // A line break becomes a blank, while in the row above the slash, colon, quotes and angle
    // brackets are dropped without a replacement: "Mower/Edger:" turns into "MowerEdger".
    row("line break", ReportId::Invoice, "I-1", "Acme\nLawns", "Invoice I-1 Acme Lawns.pdf");
    // Named by the day they are as of, not by the limits asked for.
    row("statements with a balance", ReportId::BalanceStatements, "2026-12-18 min=100.00 over=30", "2026-12-18",
        "Statements for Accounts with a Balance 2026-12-18.pdf");
}

void TestReports::pdfFileNames()
{
    QFETCH(int, report);
    QFETCH(QString, record);
    QFETCH(QString, name);
    QFETCH(QString, file);
    // The day passed here is 15 December 2026. The row for statements with a balance still expects
    // 2026-12-18, taken from its own name, so this day must not be added there.
    QCOMPARE(PdfFileName(ReportId(report), record, name, QDate(2026, 12, 15)), file);
}

void TestReports::saveAsPdfProposesTheNameInTheLastFolder()
{
    // The last folder is kept in the application's settings, which outlast a run. Without this the
    // first proposal would depend on what an earlier run left behind.
    QSettings().remove(QStringLiteral("reports/pdfFolder"));
    Seed::Account account{QStringLiteral("C-1")};
    Seed::AddAccount(store(), account);
    Seed::AddInvoice(store(), QStringLiteral("I-12"), QStringLiteral("C-1"), 55, 0, 55, kToday, QString());
    QVERIFY(OpenReport(ReportId::Invoice, QStringLiteral("I-12")));
    QStringList proposed;
    // Starts from the installed environment and replaces one answer, so title, day and the other
    // dialogs stay as they were.
    Environment environment = CurrentEnvironment();
    const QString folder = m_install->Path(QStringLiteral("statements"));
    QVERIFY(QDir().mkpath(folder));
    // Answers like a user who keeps the proposed file name but goes to another folder, and records
    // each proposal on the way.
    environment.choosePdfFile = [&](QWidget *, const QString &suggestion) {
        proposed << suggestion;
        return QDir(folder).filePath(QFileInfo(suggestion).fileName());
    };
    SetEnvironment(environment);
    windowOf(ReportId::Invoice)->SaveAsPdf();
    QVERIFY(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("Invoice I-12 Baker Residence.pdf"))));
    // The next one is proposed in the folder just used.
    windowOf(ReportId::Invoice)->SaveAsPdf();
    // The first proposal is in the home folder, since no folder was remembered; the second is in
    // the folder the first save used. The file name is the same both times.
    QCOMPARE(proposed, (QStringList{QDir(QDir::homePath()).filePath(QStringLiteral("Invoice I-12 Baker Residence.pdf")),
                                    QDir(folder).filePath(QStringLiteral("Invoice I-12 Baker Residence.pdf"))}));
    // Clears the remembered folder again, because the one just used belongs to this test's install
    // and is gone after cleanup().
    QSettings().remove(QStringLiteral("reports/pdfFolder"));
    // The replaced lambda refers to local variables of this function, so it has to go before they
    // do.
    installEnvironment();
}

// The lambdas hold this and look at the members when they are called. A test can therefore set
// m_choosePrinter or m_pdfFile after the environment is in place and does not have to install it
// again.
void TestReports::installEnvironment()
{
    Environment environment;
    environment.title = [] { return kBusiness; };
    environment.today = [] { return kToday; };
    environment.printerError = [this](const QString &text, const QString &title) { m_errors.append({text, title}); };
    environment.choosePrinter = [this](QPrinter &printer, QWidget *parent) {
        // No chooser set means false, the answer of a cancelled dialog, so a test that prints by
        // accident produces nothing.
        return m_choosePrinter ? m_choosePrinter(printer, parent) : false;
    };
    environment.choosePdfFile = [this](QWidget *, const QString &) { return m_pdfFile; };
    SetEnvironment(environment);
}

// The order counts: the install has to exist before store() can be used, and the profile is
// written last. Members are reset here because one TestReports object serves all the tests.
void TestReports::init()
{
    m_install = std::make_unique<TestInstall>();
    installEnvironment();
    m_errors.clear();
    m_choosePrinter = nullptr;
    m_pdfFile.clear();
    Seed::Profile(store());
}

void TestReports::cleanup()
{
    // Comes before the install is dropped, so that what the reports still hold is given up while
    // the store's folder is there.
    ReleaseAll();
    m_install.reset();
}

// ---- the data source ------------------------------------------------------------------

void TestReports::commandsReturnTheirColumns_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QStringList>("columns");
    // When true the columns must be the whole list in this order; when false they only have to be
    // among the columns returned.
    QTest::addColumn<bool>("exact");

    QTest::newRow("cmdAccounts") << "cmdAccounts" << QString()
        << QStringList{"LawnID", "Company", "LName", "FName", "Address", "City", "AcctBalance", "Contact", "Fee",
                       "Schedule"} << true;
    // Invoice and business profile both have an address, city, state and zip, so these columns
    // carry their table's name. Without it the layout could not tell the customer's address from
    // the sender's.
    QTest::newRow("cmdInvoice") << "cmdInvoice" << "I-1"
        << QStringList{"Company", "tblInvoice.Address", "tblInvoice.City", "tblInvoice.State", "tblInvoice.Zip",
                       "InvoiceID", "LawnID", "CurrentCharge", "Notes", "InvoiceAmount", "PastDueAmount",
                       "InvoiceDate", "Terms", "Business", "tblConfig.Address", "tblConfig.City", "tblConfig.State",
                       "tblConfig.Zip", "Phone", "CompanyAddress"} << true;
    QTest::newRow("cmdSchedule_Grouping") << "cmdSchedule_Grouping" << QString()
        << QStringList{"LawnID", "Company", "FName", "LName", "Address", "City", "Fee", "Schedule", "Contact"} << true;
    QTest::newRow("cmdEquipInventory") << "cmdEquipInventory" << QString()
        << QStringList{"EquipID", "EquipType", "EquipBrand", "EquipModel", "EquipSN", "Schedule", "DateAccquired",
                       "DateNextMaint", "EquipCost", "Notes"} << false;
    QTest::newRow("cmdMaintSchedule_Grouping") << "cmdMaintSchedule_Grouping" << QString()
        << QStringList{"EquipID", "Schedule", "EquipCost"} << false;
    QTest::newRow("cmdProfile") << "cmdProfile" << "C-1"
        << QStringList{"LawnID", "LawnName", "Company", "Phone2", "StartDate", "StartTime", "Mow", "Blow", "Fee",
                       "Notes"} << false;
    QTest::newRow("cmdEmpProfile") << "cmdEmpProfile" << "E-1"
        << QStringList{"EmpID", "FName", "MName", "LName", "Add1", "Add2", "DOB", "SSN", "PayRate", "PayType"} << false;
    QTest::newRow("cmdEquipment") << "cmdEquipment" << "EQ-1"
        << QStringList{"EquipID", "EquipColor", "DateNextMaint", "DateAccquired", "EquipCost"} << false;
}

void TestReports::commandsReturnTheirColumns()
{
    QFETCH(QString, command);
    QFETCH(QString, parameter);
    QFETCH(QStringList, columns);
    QFETCH(bool, exact);
    // One record of each kind is stored whatever command the row tests, so each command, with or
    // without a parameter, has exactly one row to return.
    Seed::AddAccount(store(), {QStringLiteral("C-1")});
    Seed::AddInvoice(store(), QStringLiteral("I-1"), QStringLiteral("C-1"), 45, 0, 45, kToday, QString());
    Seed::AddEmployee(store(), QStringLiteral("E-1"), QDate(1980, 3, 5), 12.5);
    Seed::AddEquipment(store(), QStringLiteral("EQ-1"), QStringLiteral("Monthly"), 1500);

    DataReport data(QStringLiteral("conColumnsTest"));
    QVERIFY(!data.IsOpen(command));
    QString error;
    QVERIFY2(data.Run(command, parameter, &error), qPrintable(error));
    QVERIFY(data.IsOpen(command));
    // A record set is found under "rs" plus the command's name here, and under the plain command
    // name further down; both spellings have to keep working.
    const ReportRecordSet *set = data.RecordSet(QStringLiteral("rs") + command);
    QVERIFY(set);
    QCOMPARE(set->name, QStringLiteral("rs") + command);
    QCOMPARE(set->RowCount(), 1);
    if (exact) {
        // Compares the order as well as the names, unlike the branch below.
        QCOMPARE(set->columns, columns);
    } else {
        for (const QString &column : columns)
            QVERIFY2(set->columns.contains(column), qPrintable(column));
    }
    data.Close(command);
    QVERIFY(!data.IsOpen(command));
    // Asking for a closed set gives a null pointer rather than an empty set, so callers must check
    // before using it.
    QVERIFY(!data.RecordSet(command));
}

void TestReports::singleRecordCommandsBindTheirParameter()
{
    Seed::AddAccount(store(), {QStringLiteral("C-1")});
    Seed::AddAccount(store(), {QStringLiteral("C-2"), QStringLiteral("Bob"), QStringLiteral("Cole")});
    Seed::AddInvoice(store(), QStringLiteral("I-1"), QStringLiteral("C-1"), 45, 0, 45, kToday, QString());
    DataReport data(QStringLiteral("conParameterTest"));
    // C-2 is the second account stored, so a command that ignored its parameter would return two
    // rows, or the wrong name.
    QVERIFY(data.Run(QStringLiteral("cmdProfile"), QStringLiteral("C-2")));
    QCOMPARE(data.RecordSet(QStringLiteral("cmdProfile"))->RowCount(), 1);
    QCOMPARE(data.RecordSet(QStringLiteral("cmdProfile"))->Value(0, QStringLiteral("LName")).toString(),
             QStringLiteral("Cole"));
    // A parameter is a value, never part of the query.
    for (const QString &hostile : {QStringLiteral("C-1' OR '1'='1"), QStringLiteral("x'; DROP TABLE tblMain; --")}) {
        // The run itself succeeds: a text with quotes is simply an ID that matches nothing, which
        // gives an open set with no rows.
        QVERIFY(data.Run(QStringLiteral("cmdProfile"), hostile));
        QCOMPARE(data.RecordSet(QStringLiteral("cmdProfile"))->RowCount(), 0);
        QVERIFY(data.Run(QStringLiteral("cmdInvoice"), hostile));
        QCOMPARE(data.RecordSet(QStringLiteral("cmdInvoice"))->RowCount(), 0);
    }
    // Both accounts are still there, so the DROP TABLE in the second text was never carried out.
    QVERIFY(data.Run(QStringLiteral("cmdAccounts")));
    QCOMPARE(data.RecordSet(QStringLiteral("cmdAccounts"))->RowCount(), 2);
    const ReportRecordSet *accounts = data.RecordSet(QStringLiteral("cmdAccounts"));
    // Contact is put together from first and last name and is not a column the seed fills.
    QCOMPARE(accounts->Value(1, QStringLiteral("Contact")).toString(), QStringLiteral("Bob Cole"));
}

void TestReports::connectionOnlyReads()
{
    Seed::AddAccount(store(), {QStringLiteral("C-1")});
    DataReport data(QStringLiteral("conReadOnlyTest"));
    QVERIFY(data.Run(QStringLiteral("cmdAccounts")));
    {
        // Borrows the very connection DataReport opened, by its name; the false keeps Qt from
        // opening it anew. The block ends the query before the next run uses the connection.
        QSqlQuery query(QSqlDatabase::database(QStringLiteral("conReadOnlyTest"), false));
        QVERIFY(!query.exec(QStringLiteral("DELETE FROM tblMain")));
    }
    QVERIFY(data.Run(QStringLiteral("cmdAccounts")));
    // The row count shows that the refused DELETE left the account in place.
    QCOMPARE(data.RecordSet(QStringLiteral("cmdAccounts"))->RowCount(), 1);
}

void TestReports::missingDatabaseLeavesRecordSetClosed()
{
    QTemporaryDir elsewhere;
    // Names a file in a folder that does not exist, inside a temporary folder that is otherwise
    // empty.
    const StoreLocation missing = StoreLocation::OfFile(QDir(elsewhere.path()).filePath(QStringLiteral("lawn/turfwise.twd")));
    DataReport data(QStringLiteral("conMissingTest"), missing);
    QString error;
    const bool ran = data.Run(QStringLiteral("cmdAccounts"), QString(), &error);
    QVERIFY(!ran);
    // A failed run has to give a reason, since the caller would otherwise have nothing to show.
    QVERIFY(!error.isEmpty());
    QVERIFY(!data.IsOpen(QStringLiteral("cmdAccounts")));
    // And the opening routine shows no window for it.
    const std::optional<StoreLocation> before = ReportStore();
    // The reports' store is switched just for this one call and put back before anything is
    // checked, because a failed check returns at once and would leave later tests reading from the
    // missing file.
    SetReportStore(missing);
    const bool opened = OpenReport(ReportId::Accounts);
    SetReportStore(*before);
    QVERIFY(!opened);
    QVERIFY(!ReportWindowOf(ReportId::Accounts));
    // SQLite normally creates a missing file when it opens one. A report must not leave an empty
    // database where none was.
    QVERIFY(!QFileInfo::exists(missing.File()));
}

void TestReports::currentDirectoryDoesNotMatter()
{
    // The reports read the store start-up named, wherever the process happens to be.
    Seed::AddAccount(store(), {QStringLiteral("C-1")});
    QTemporaryDir elsewhere;
    const QString current = QDir::currentPath();
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    DataReport data(QStringLiteral("conElsewhereTest"));
    QString error;
    const bool ran = data.Run(QStringLiteral("cmdAccounts"), QString(), &error);
    // The process's folder is put back before the checks; a failing check would otherwise leave
    // the whole test program in a folder about to be deleted.
    QDir::setCurrent(current);
    QVERIFY2(ran, qPrintable(error));
    QCOMPARE(data.RecordSet(QStringLiteral("cmdAccounts"))->RowCount(), 1);
}

void TestReports::groupedCommandsGroupBySchedule()
{
    // The IDs, company names and schedules are in three different orders, so the expected result
    // can come only from sorting by schedule and then by company.
    Seed::AddAccount(store(), {QStringLiteral("C-1"), "Ann", "Baker", "Zephyr Homes", "1 A St", "X", "Weekly"});
    Seed::AddAccount(store(), {QStringLiteral("C-2"), "Bob", "Cole", "Acme Offices", "2 B St", "X", "Monthly"});
    Seed::AddAccount(store(), {QStringLiteral("C-3"), "Cy", "Dunn", "Maple Court", "3 C St", "X", "Weekly"});
    Seed::AddAccount(store(), {QStringLiteral("C-4"), "Di", "Eng", "birch lane", "4 D St", "X", "Bi-Weekly"});
    DataReport data(QStringLiteral("conGroupTest"));
    QVERIFY(data.Run(QStringLiteral("cmdSchedule_Grouping")));
    const ReportRecordSet *set = data.RecordSet(QStringLiteral("rscmdSchedule_Grouping"));
    QVERIFY(set && set->IsGrouped());
    QCOMPARE(set->childName, QStringLiteral("cmdSchedule"));
    QStringList keys;
    QStringList weekly;
    // A group holds its key and the indexes of its rows in the same record set; the rows are not
    // copied, so values are looked up through the set.
    for (const ReportGroup &group : set->groups) {
        keys << group.key.toString();
        if (group.key.toString() == QLatin1String("Weekly")) {
            for (int row : group.rows)
                weekly << set->Value(row, QStringLiteral("Company")).toString();
        }
    }
    // The keys come in alphabetical order, not in the order the accounts were added, which began
    // with Weekly.
    QCOMPARE(keys, (QStringList{"Bi-Weekly", "Monthly", "Weekly"}));
    // Maple Court is C-3 and Zephyr Homes is C-1, so rows inside a group follow the company name
    // and not the ID.
    QCOMPARE(weekly, (QStringList{"Maple Court", "Zephyr Homes"}));
}

// ---- the layouts ------------------------------------------------------------------------

void TestReports::invoiceStatement_data()
{
    QTest::addColumn<double>("current");
    QTest::addColumn<double>("pastDue");
    QTest::addColumn<double>("amount");
    QTest::addColumn<int>("terms");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QStringList>("amountTexts");
    QTest::addColumn<QString>("termsLine");

    // The plain case: nothing is overdue, and a zero prints as "0.00" instead of being left blank.
    QTest::newRow("plain") << 45.0 << 0.0 << 45.0 << 30 << "Front and back lawn"
        << QStringList{"45.00", "0.00", "45.00"} << "Payment is due within 30 days of the above date";
    // A negative amount prints in parentheses without a minus sign: -12 becomes "(12.00)", and 45
    // - 12 gives the 33.00 owed. The 15 days also show that the terms come from the profile.
    QTest::newRow("credit in parentheses") << 45.0 << -12.0 << 33.0 << 15 << QString()
        << QStringList{"45.00", "(12.00)", "33.00"} << "Payment is due within 15 days of the above date";
    // Amounts on an invoice carry no thousands separator, so 1234.5 has to come out as "1234.50"
    // and not "1,234.50".
    QTest::newRow("no group separators") << 1234.5 << 0.0 << 1234.5 << 30 << QString()
        << QStringList{"1234.50", "0.00", "1234.50"} << "Payment is due within 30 days of the above date";
}

void TestReports::invoiceStatement()
{
    QFETCH(double, current);
    QFETCH(double, pastDue);
    QFETCH(double, amount);
    QFETCH(int, terms);
    QFETCH(QString, notes);
    QFETCH(QStringList, amountTexts);
    QFETCH(QString, termsLine);

    // init() has already stored a profile with terms of 30 days, so other terms are an update of
    // that row. The update array is laid out differently from the one for adding: the phone number
    // is entry 8 here and entry 9 there.
    if (terms != 30) {
        ProfileUpdateFields f;
        f[0] = QStringLiteral("Green");
        f[1] = QStringLiteral("Gary");
        f[2] = kBusiness;
        f[3] = QStringLiteral("400 Meadow Road");
        f[4] = QStringLiteral("Riverton");
        f[5] = QStringLiteral("OH");
        f[6] = QStringLiteral("44101");
        f[7] = QStringLiteral("Gary Green");
        f[8] = QStringLiteral("(555) 123-4567");
        QVERIFY(store().UpdateBusinessProfile(f, qint16(terms)));
    }
    Seed::AddAccount(store(), {QStringLiteral("C-1")});
    Seed::AddInvoice(store(), QStringLiteral("I-7"), QStringLiteral("C-1"), current, pastDue, amount,
                     QDate(2008, 6, 2), notes);

    QString error;
    const auto document = BuildReport(ReportId::Invoice, QStringLiteral("I-7"), &error);
    QVERIFY2(document, qPrintable(error));
    QCOMPARE(document->PageCount(), 1);
    QCOMPARE(document->caption, QStringLiteral("Turfwise  -  Invoice"));
    QCOMPARE(document->TextsOf(QStringLiteral("Label1")), QStringList{kBusiness});
    QCOMPARE(document->TextsOf(QStringLiteral("Label14")), QStringList{"Invoice"});
    QCOMPARE(document->TextsOf(QStringLiteral("txtInvoiceID")), QStringList{"I-7"});
    // The invoice date in the general form: the locale's short date.
    QCOMPARE(document->TextsOf(QStringLiteral("txtInvoiceDate")), QStringList{Format::ShortDate(QDate(2008, 6, 2))});
    QCOMPARE(document->TextsOf(QStringLiteral("txtLawnID")), QStringList{"C-1"});
    // value(0) gives an empty string when a control is missing, so the comparison fails with
    // readable texts instead of reading past the end of a list.
    const QStringList amounts = {document->TextsOf(QStringLiteral("txtCurrentCharge")).value(0),
                                 document->TextsOf(QStringLiteral("txtPastDueAmount")).value(0),
                                 document->TextsOf(QStringLiteral("txtInvoiceAmount")).value(0)};
    QCOMPARE(amounts, amountTexts);
    // The number of days is set into a sentence, so the whole printed line is compared; on failure
    // the page's lines are shown, joined by bars.
    QVERIFY2(document->Lines(0).contains(termsLine), qPrintable(document->Lines(0).join(QLatin1Char('|'))));
    // The control is present even when the notes are empty: the expected list then holds one empty
    // text and is not an empty list.
    QCOMPARE(document->TextsOf(QStringLiteral("txtNotes")), QStringList{notes});
    QCOMPARE(document->TextsOf(QStringLiteral("txttblOwnerCompany")), QStringList{kBusiness});
    QCOMPARE(document->TextsOf(QStringLiteral("txttblConfigAddress")), QStringList{"400 Meadow Road"});
    // City, state and zip are joined into one control, while the street above has a control of its
    // own.
    QCOMPARE(document->TextsOf(QStringLiteral("txttblOwnerAddress")), QStringList{"Riverton, OH 44101"});
    QCOMPARE(document->TextsOf(QStringLiteral("txtPhone")), QStringList{"(555) 123-4567"});
    QCOMPARE(document->TextsOf(QStringLiteral("lblWebAddress")), QStringList{QString::fromUtf8(InstallSettings::WebAddress)});
    // The statement carries no page numbers and no date placeholder.
    QVERIFY(!document->Find(QStringLiteral("txtPageNumber")));
    QVERIFY(!document->Find(QStringLiteral("txtDate")));
    // The notes frame is drawn whether or not there are notes.
    QVERIFY(document->Find(QStringLiteral("linNotesTop")) && document->Find(QStringLiteral("linNotesRight")));
}

void TestReports::invoiceShowsTheAddressOfTheInvoiceRow()
{
    Seed::AddAccount(store(), {QStringLiteral("C-1")});
    Seed::AddInvoice(store(), QStringLiteral("I-1"), QStringLiteral("C-1"), 45, 0, 45, kToday, QString());
    // Only the ID, address and city are filled in; the other fields stay empty, which does no harm
    // since the invoice is what gets printed.
    AccountFields moved;
    moved[Acct::LawnID] = QStringLiteral("C-1");
    moved[Acct::Address] = QStringLiteral("99 New Road");
    moved[Acct::City] = QStringLiteral("Elsewhere");
    QVERIFY(store().UpdateCustomer(moved, 25, kToday));
    const auto document = BuildReport(ReportId::Invoice, QStringLiteral("I-1"));
    QVERIFY(document);
    // The invoice row holds the address it was made out to, so an invoice printed again after a
    // move still shows the old one.
    QCOMPARE(document->TextsOf(QStringLiteral("txtAddress")), QStringList{"12 Elm Street"});
    QCOMPARE(document->TextsOf(QStringLiteral("txtCity")), QStringList{"Springfield"});
}

void TestReports::accountListTotalsAndFormats()
{
    // The first two accounts have no company, so the seed stores their names instead; the third
    // has one and must print it.
    Seed::AddAccount(store(), {QStringLiteral("C-1"), "Ann", "Baker", "", "1 A St", "Springfield", "Weekly", 25});
    Seed::AddAccount(store(), {QStringLiteral("C-2"), "Bob", "Cole", "", "2 B St", "Springfield", "Weekly", 30});
    Seed::AddAccount(store(), {QStringLiteral("C-3"), "Cy", "Dunn", "Dunn Offices", "3 C St", "Riverton", "Monthly",
                               1200});
    // Adding an account does not set a balance, so the two that matter are written directly. C-1
    // is left alone and expected to print 0.00.
    Seed::SetBalance(store(), QStringLiteral("C-2"), 0, -15);
    Seed::SetBalance(store(), QStringLiteral("C-3"), 0, 1234.5);

    const auto document = BuildReport(ReportId::Accounts);
    QVERIFY(document);
    QCOMPARE(document->PageCount(), 1);
    QCOMPARE(document->TextsOf(QStringLiteral("lblReportName")), QStringList{"Customer  Account  List"});
    QCOMPARE(document->TextsOf(QStringLiteral("txtLawnID")), (QStringList{"C-1", "C-2", "C-3"}));
    // -15 prints as "(15.00)", and 1234.5 as "1234.50" without a separator.
    QCOMPARE(document->TextsOf(QStringLiteral("txtAcctBalance")), (QStringList{"0.00", "(15.00)", "1234.50"}));
    QCOMPARE(document->TextsOf(QStringLiteral("txtFee")), (QStringList{"25.00", "30.00", "1200.00"}));
    QCOMPARE(document->TextsOf(QStringLiteral("txtCompany")).value(2), QStringLiteral("Dunn Offices"));
    // The fees add up to 25 + 30 + 1200 = 1255. The total is written with a separator, "1,255.00",
    // although the single fee above it prints as "1200.00".
    QCOMPARE(LinesStartingWith(*document, QStringLiteral("Total Accounts")),
             QStringList{"Total Accounts 3 Total Fees 1,255.00"});
    QCOMPARE(document->TextsOf(QStringLiteral("txtDate")), QStringList{Format::LongDate(kToday)});
    QCOMPARE(document->TextsOf(QStringLiteral("lblTitle")), QStringList{kBusiness});
}

void TestReports::longReportsCountPagesAndNeverSplitASection_data()
{
    QTest::addColumn<ReportId>("id");
    QTest::addColumn<int>("rows");
    // The expected number of pages, or -1 where the count is not pinned down and only the rules
    // for every page are checked.
    QTest::addColumn<int>("pages");

    // Letter landscape: 17 account rows fit under the headings of a page.
    QTest::newRow("accounts, one page") << ReportId::Accounts << 16 << 1;
    // The 17 rows fill the first page completely, so the totals have no room left and move to a
    // second page by themselves.
    QTest::newRow("accounts, totals on the next page") << ReportId::Accounts << 17 << 2;
    QTest::newRow("accounts, two pages") << ReportId::Accounts << 20 << 2;
    // Seven full pages hold 7 * 17 = 119 rows, so row 120 starts the eighth page.
    QTest::newRow("accounts, many pages") << ReportId::Accounts << 120 << 8;
    QTest::newRow("schedules, grouped") << ReportId::Schedule << 60 << -1;
    QTest::newRow("equipment inventory") << ReportId::EquipInventory << 40 << -1;
    QTest::newRow("maintenance schedules") << ReportId::ScheduleMaint << 45 << -1;
}

void TestReports::longReportsCountPagesAndNeverSplitASection()
{
    QFETCH(ReportId, id);
    QFETCH(int, rows);
    QFETCH(int, pages);
    const QStringList schedules = {"Weekly", "Monthly", "Bi-Weekly", "Daily"};
    for (int i = 1; i <= rows; ++i) {
        const QString schedule = schedules[i % schedules.size()];
        if (id == ReportId::Accounts || id == ReportId::Schedule) {
            Seed::Account account{QStringLiteral("C-%1").arg(i)};
            account.company = QStringLiteral("Company %1").arg(i, 3, 10, QLatin1Char('0'));
            account.schedule = schedule;
            Seed::AddAccount(store(), account);
        } else {
            Seed::AddEquipment(store(), QStringLiteral("EQ-%1").arg(i), schedule, 100);
        }
    }
    const auto document = BuildReport(id);
    QVERIFY(document);
    if (pages > 0)
        QCOMPARE(document->PageCount(), pages);
    const int count = document->PageCount();
    int details = 0;
    for (int p = 0; p < count; ++p) {
        const DocPage &page = document->pages[p];
        // Page n of m, in the header (where there is one) and in the footer.
        const QStringList numbers = [&] {
            QStringList texts;
            for (const DocItem &item : page.items) {
                if (item.name == QLatin1String("txtPageNumber") || item.name == QLatin1String("txtPageCount"))
                    texts << item.text;
            }
            return texts;
        }();
        // Each page needs at least the footer's pair; an odd number would mean that a line had
        // lost one of its halves.
        QVERIFY(numbers.size() >= 2 && numbers.size() % 2 == 0);
        for (int i = 0; i < numbers.size(); i += 2) {
            QCOMPARE(numbers[i], QString::number(p + 1));
            QCOMPARE(numbers[i + 1], QString::number(count));
        }
        // Also counts the finished lines in the whole document: the line for this page must occur
        // once for each pair found on it, and on no other page.
        QCOMPARE(LinesStartingWith(*document, QStringLiteral("Page %1 of %2").arg(p + 1).arg(count)).size(),
                 numbers.size() / 2);

        // Sections follow one another without overlapping, inside the body, and every
        // detail and group section sits whole above the page footer.
        const int footerTop = FooterTop(page);
        // Catches the -1 of a page without a footer, which would otherwise make the comparisons
        // below meaningless.
        QVERIFY(footerTop > 0);
        int previousBottom = document->body.top();
        for (const DocBand &band : page.bands) {
            // Bands are stored from top to bottom. Each has to begin at or below the end of the
            // one before, starting from the top of the body.
            QVERIFY(band.top >= previousBottom);
            if (band.kind != SectionKind::PageFooter) {
                QVERIFY2(band.top + band.height <= footerTop,
                         qPrintable(QStringLiteral("page %1: %2 at %3").arg(p + 1).arg(SectionName(band.kind)).arg(band.top)));
                previousBottom = band.top + band.height;
            } else {
                // QRect::bottom() is the last unit inside the rectangle, top + height - 1, so one
                // is added to get the edge.
                QVERIFY(band.top + band.height <= document->body.bottom() + 1);
            }
            if (band.kind == SectionKind::Detail)
                ++details;
        }
        // A group header is never left alone at the foot of a page.
        for (int b = 0; b < page.bands.size(); ++b) {
            // A group header has to be followed by a detail on the same page; as the last band, or
            // with something else after it, its column headings would stand without rows.
            if (page.bands[b].kind == SectionKind::GroupHeader) {
                QVERIFY(b + 1 < page.bands.size());
                QCOMPARE(page.bands[b + 1].kind, SectionKind::Detail);
            }
        }
    }
    // Summed over the pages, each stored row was printed as a detail, none lost or doubled at a
    // page break.
    QCOMPARE(details, rows);
}

void TestReports::serviceSchedulesGroupTheAccounts()
{
    // The Monthly account is added between the two Weekly ones, so the groups can come out right
    // only if the rows are gathered by schedule.
    Seed::AddAccount(store(), {QStringLiteral("C-1"), "Ann", "Baker", "", "1 A St", "Springfield", "Weekly", 25});
    Seed::AddAccount(store(), {QStringLiteral("C-2"), "Bob", "Cole", "", "2 B St", "Springfield", "Monthly", 30});
    Seed::AddAccount(store(), {QStringLiteral("C-3"), "Cy", "Dunn", "", "3 C St", "Riverton", "Weekly", 40});
    const auto document = BuildReport(ReportId::Schedule);
    QVERIFY(document);
    QCOMPARE(document->TextsOf(QStringLiteral("lblReportName")), QStringList{"Service  Schedules  Report"});
    QCOMPARE(document->TextsOf(QStringLiteral("txtSchedule")), (QStringList{"Monthly", "Weekly"}));
    // The number in a total line counts the rows of its group: one for Monthly, two for Weekly.
    QCOMPARE(LinesStartingWith(*document, QStringLiteral("Total ")),
             (QStringList{"Total 1 Schedule: Monthly", "Total 2 Schedule: Weekly"}));
    // Values follow the printed order, group by group, so Bob Cole comes first although Ann Baker
    // was added before him.
    QCOMPARE(document->TextsOf(QStringLiteral("txtContact")), (QStringList{"Bob Cole", "Ann Baker", "Cy Dunn"}));
    QCOMPARE(document->TextsOf(QStringLiteral("txtFee")), (QStringList{"30.00", "25.00", "40.00"}));
    // Each group brings its own column headings.
    QCOMPARE(document->TextsOf(QStringLiteral("lblContact")), (QStringList{"Contact", "Contact"}));
}

void TestReports::equipmentInventoryTotalsAndOrder()
{
    // Added out of order on purpose; the report has to sort by ID itself.
    Seed::AddEquipment(store(), QStringLiteral("EQ-2"), QStringLiteral("Weekly"), 1500);
    Seed::AddEquipment(store(), QStringLiteral("EQ-10"), QStringLiteral("Monthly"), 249.99);
    Seed::AddEquipment(store(), QStringLiteral("EQ-1"), QStringLiteral("Daily"), 0);
    const auto document = BuildReport(ReportId::EquipInventory);
    QVERIFY(document);
    QCOMPARE(document->TextsOf(QStringLiteral("lblReportName")), QStringList{"Equipment Inventory List"});
    // IDs are compared as text, so EQ-10 stands before EQ-2.
    QCOMPARE(document->TextsOf(QStringLiteral("txtEquipID")), (QStringList{"EQ-1", "EQ-10", "EQ-2"}));
    // Costs do carry a thousands separator here, unlike the fees in the account list.
    QCOMPARE(document->TextsOf(QStringLiteral("txtEquipCost")), (QStringList{"0.00", "249.99", "1,500.00"}));
    // The costs add up to 1500 + 249.99 + 0 = 1749.99, and the item that cost nothing still counts
    // as one of the three.
    QCOMPARE(LinesStartingWith(*document, QStringLiteral("Total Items")),
             QStringList{"Total Items 3 Total Equipment Cost 1,749.99"});
}

void TestReports::maintenanceSchedulesGroupTheEquipment()
{
    // Three items share Monthly and one is Daily, with the Daily one added second, so both
    // grouping and group order show in the result.
    Seed::AddEquipment(store(), QStringLiteral("EQ-1"), QStringLiteral("Monthly"), 100);
    Seed::AddEquipment(store(), QStringLiteral("EQ-2"), QStringLiteral("Daily"), 100);
    Seed::AddEquipment(store(), QStringLiteral("EQ-3"), QStringLiteral("Monthly"), 100);
    Seed::AddEquipment(store(), QStringLiteral("EQ-4"), QStringLiteral("Monthly"), 100);
    const auto document = BuildReport(ReportId::ScheduleMaint);
    QVERIFY(document);
    QCOMPARE(document->TextsOf(QStringLiteral("lblReportName")), QStringList{"Equipment Maintenance Schedules"});
    QCOMPARE(LinesStartingWith(*document, QStringLiteral("Total ")),
             (QStringList{"Total 1 Schedule: Daily", "Total 3 Schedule: Monthly"}));
    // Daily comes first with EQ-2, then the Monthly items in the order of their IDs.
    QCOMPARE(document->TextsOf(QStringLiteral("txtEquipID")), (QStringList{"EQ-2", "EQ-1", "EQ-3", "EQ-4"}));
    // No grand total in this report.
    QVERIFY(LinesStartingWith(*document, QStringLiteral("Total Items")).isEmpty());
}

// A schedule typed in another case is the same schedule: one group, one total, headed
// by the spelling its first row has (rows in the report's order).
void TestReports::groupsIgnoreCase_data()
{
    QTest::addColumn<ReportId>("id");
    QTest::addColumn<QStringList>("schedules"); // one account or equipment item each
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<QStringList>("totals");
    QTest::addColumn<QStringList>("details");   // company or equipment ID, as printed

    // Accounts print in company order: Acme's spelling comes first.
    QTest::newRow("schedules, three spellings")
            << ReportId::Schedule << QStringList{"weekly", "Weekly", "WEEKLY", "Monthly"}
            << QStringList{"Monthly", "weekly"}
            << QStringList{"Total 1 Schedule: Monthly", "Total 3 Schedule: weekly"}
            << QStringList{"Company 4", "Company 1", "Company 2", "Company 3"};
    // Companies 1 and 2 differ only in the case of their schedule. Company 1 prints first, so its
    // "Bi-Weekly" heads the group and its total line.
    QTest::newRow("schedules, first spelling met")
            << ReportId::Schedule << QStringList{"Bi-Weekly", "bi-weekly", "Weekly"}
            << QStringList{"Bi-Weekly", "Weekly"}
            << QStringList{"Total 2 Schedule: Bi-Weekly", "Total 1 Schedule: Weekly"}
            << QStringList{"Company 1", "Company 2", "Company 3"};
    // Equipment prints in the order of its stored schedule text, capitals first.
    QTest::newRow("maintenance schedules")
            << ReportId::ScheduleMaint << QStringList{"monthly", "Monthly", "Daily", "DAILY"}
            << QStringList{"DAILY", "Monthly"}
            << QStringList{"Total 2 Schedule: DAILY", "Total 2 Schedule: Monthly"}
            << QStringList{"EQ-4", "EQ-3", "EQ-2", "EQ-1"};
}

void TestReports::groupsIgnoreCase()
{
    QFETCH(ReportId, id);
    QFETCH(QStringList, schedules);
    QFETCH(QStringList, headings);
    QFETCH(QStringList, totals);
    QFETCH(QStringList, details);
    // IDs and company names count from 1 and the list from 0, so "Company 1" or "EQ-1" has the
    // first schedule of the row.
    for (int i = 1; i <= schedules.size(); ++i) {
        if (id == ReportId::Schedule) {
            Seed::Account account{QStringLiteral("C-%1").arg(i)};
            account.company = QStringLiteral("Company %1").arg(i);
            account.schedule = schedules[i - 1];
            Seed::AddAccount(store(), account);
        } else {
            Seed::AddEquipment(store(), QStringLiteral("EQ-%1").arg(i), schedules[i - 1], 100);
        }
    }
    const auto document = BuildReport(id);
    QVERIFY(document);
    // There must be as many headings as there are schedules when case is ignored; a heading for
    // each spelling would make this list longer.
    QCOMPARE(document->TextsOf(QStringLiteral("txtSchedule")), headings);
    QCOMPARE(LinesStartingWith(*document, QStringLiteral("Total ")), totals);
    // For the maintenance row the order is DAILY, Daily, Monthly, monthly, which are EQ-4, EQ-3,
    // EQ-2 and EQ-1, because "A" sorts before "a".
    QCOMPARE(document->TextsOf(id == ReportId::Schedule ? QStringLiteral("txtCompany") : QStringLiteral("txtEquipID")),
             details);
}

void TestReports::datasheets_data()
{
    QTest::addColumn<ReportId>("id");
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QString>("sheetName");
    QTest::addColumn<QStringList>("controls");
    QTest::addColumn<QStringList>("texts");

    // Controls and texts are matched by position. The second phone number is never seeded, so its
    // control has to exist and print an empty text.
    QTest::newRow("customer profile") << ReportId::Profile << "C-1" << "Customer  Profile"
        << QStringList{"txtLawnName", "txtStartDate", "txtFee", "txtMow", "txtEdge", "txtPhone2"}
        << QStringList{"Ann Baker", "Monday,June 02,2008", "1,500.00", "YES", "NO", ""};
    // A pay rate of 12.5 prints with two decimals, and the birth date as month, day and year with
    // leading zeros.
    QTest::newRow("employee profile") << ReportId::Employee << "E-1" << "Employee  Profile"
        << QStringList{"txtEmpID", "txtDOB", "txtPayRate", "txtSSN", "txtAdd2"}
        << QStringList{"E-1", "03/05/1980", "12.50", "123-45-6789", "Apt 2"};
    QTest::newRow("equipment datasheet") << ReportId::Equipment << "EQ-1" << "Equipment Datasheet"
        << QStringList{"txtEquipID", "txtEquipCost", "txtDateAccquired", "txtDateNextMaint", "txtSchedule"}
        << QStringList{"EQ-1", "1,500.00", "04/09/2007", "07/01/2008", "Monthly"};
}

void TestReports::datasheets()
{
    QFETCH(ReportId, id);
    QFETCH(QString, parameter);
    QFETCH(QString, sheetName);
    QFETCH(QStringList, controls);
    QFETCH(QStringList, texts);
    // All three kinds of record are stored for each row, and the parameter picks the one to print.
    // Fee and service are set because the profile sheet's expected texts name them.
    Seed::Account account{QStringLiteral("C-1")};
    account.fee = 1500;
    account.servicesYes = {QStringLiteral("Mow")};
    Seed::AddAccount(store(), account);
    Seed::AddEmployee(store(), QStringLiteral("E-1"), QDate(1980, 3, 5), 12.5);
    Seed::AddEquipment(store(), QStringLiteral("EQ-1"), QStringLiteral("Monthly"), 1500);

    const auto document = BuildReport(id, parameter);
    QVERIFY(document);
    QCOMPARE(document->PageCount(), 1);
    QCOMPARE(document->TextsOf(QStringLiteral("lblReportName")), QStringList{sheetName});
    QCOMPARE(document->TextsOf(QStringLiteral("lblTitle")), QStringList{kBusiness});
    QCOMPARE(document->TextsOf(QStringLiteral("lblBusiness")), QStringList{kBusiness});
    QCOMPARE(document->TextsOf(QStringLiteral("txtDate")), QStringList{Format::LongDate(kToday)});
    QCOMPARE(document->TextsOf(QStringLiteral("lblWebAddress")), QStringList{QString::fromUtf8(InstallSettings::WebAddress)});
    QCOMPARE(document->TextsOf(QStringLiteral("lblProduct")), QStringList{"Turfwise"});
    // Each control must occur exactly once, since a datasheet shows a single record.
    for (int i = 0; i < controls.size(); ++i)
        QCOMPARE(document->TextsOf(controls[i]), QStringList{texts[i]});
    if (id == ReportId::Profile) {
        QVERIFY(document->AllLines().contains(QStringLiteral("Start Date Monday,June 02,2008")));
        QVERIFY(document->AllLines().contains(QStringLiteral("Mow YES")));
        QVERIFY(document->AllLines().contains(QStringLiteral("Edge NO")));
        for (const QString &box : {QStringLiteral("boxMow"), QStringLiteral("boxEdge")}) {
            const DocItem *item = document->Find(box);
            QVERIFY(item);
            QCOMPARE(item->kind, DocItem::Kind::Box);
            // Sizes are in twips, 1440 to the inch, so each service box is 0.4 by 0.2 inch.
            QCOMPARE(item->rect.size(), QSize(576, 288));
        }
    }
    // An identifier that matches nothing prints the frame and no record.
    const auto empty = BuildReport(id, QStringLiteral("X-99"));
    QVERIFY(empty);
    QCOMPARE(empty->PageCount(), 1);
    // An empty list means the control was not printed at all, which differs from the single empty
    // text of a field without a value.
    QCOMPARE(empty->TextsOf(controls.first()), QStringList());
}

void TestReports::paperFollowsTheLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<ReportId>("id");
    QTest::addColumn<QSize>("page");

    // In twips, 12240 by 15840 is 8.5 by 11 inches, Letter paper; a landscape report has the two
    // sides swapped.
    QTest::newRow("en_US portrait") << "en_US" << ReportId::Invoice << QSize(12240, 15840);
    QTest::newRow("en_US landscape") << "en_US" << ReportId::Accounts << QSize(15840, 12240);
    // 11909 by 16834 twips is 8.27 by 11.69 inches, A4 paper with its sides rounded to hundredths
    // of an inch.
    QTest::newRow("de_DE portrait") << "de_DE" << ReportId::Profile << QSize(11909, 16834);
    QTest::newRow("en_GB landscape") << "en_GB" << ReportId::ScheduleMaint << QSize(16834, 11909);
}

void TestReports::paperFollowsTheLocale()
{
    QFETCH(QString, locale);
    QFETCH(ReportId, id);
    QFETCH(QSize, page);
    // A default-constructed QLocale takes the default in force at that moment, so this keeps the
    // old one for putting back.
    const QLocale saved;
    QLocale::setDefault(QLocale(locale));
    // Laid out without a record set, since only the paper and the body are measured.
    const ReportDocument document = LayOutReport(id, nullptr);
    // The default locale applies to the whole program, so it is restored before a check can leave
    // the function.
    QLocale::setDefault(saved);
    QCOMPARE(document.pageTwips, page);
    const int width = SetupOf(id).reportWidth;
    QCOMPARE(document.body.width(), width);
    // The body keeps the width of its layout on any paper and is centred on it, so wider paper
    // just means wider margins.
    QCOMPARE(document.body.left(), (page.width() - width) / 2);
}

void TestReports::labelsFitTheirBoxes_data()
{
    QTest::addColumn<ReportId>("id");
    // Walks the IDs from 0 up to Equipment and therefore needs them numbered without gaps. The
    // report's own name labels the row.
    for (int i = 0; i <= int(ReportId::Equipment); ++i)
        QTest::newRow(SetupOf(ReportId(i)).name) << ReportId(i);
}

void TestReports::labelsFitTheirBoxes()
{
    // Report text is Arial, metric-compatible Liberation Sans here: fixed texts must not
    // be cut at the edges of their boxes.
    QFETCH(ReportId, id);
    const ReportLayout layout = LayoutOf(id);
    for (const Control *control : layout.AllControls()) {
        if (control->kind != ControlKind::Label)
            continue;
        QFont font(control->font.family);
        // A point is 20 twips, so a font with points * 20 pixels measures texts directly in the
        // units of the layout: 9.75 points gives 195.
        font.setPixelSize(qRound(control->font.points * 20));
        font.setBold(control->font.bold);
        const qreal advance = QFontMetricsF(font).horizontalAdvance(control->text);
        // The measured width depends on the fonts installed, so the failure message gives the
        // label, its text and both widths.
        QVERIFY2(advance <= control->width,
                 qPrintable(QStringLiteral("%1 \"%2\": %3 > %4").arg(control->name, control->text).arg(advance).arg(control->width)));
        // The box itself must also lie inside the report's width.
        QVERIFY(control->left + control->width <= layout.reportWidth);
    }
}

// ---- the engine -----------------------------------------------------------------------

void TestReports::pagesLaidOutAloneAreThePagesOfTheWholeReport_data()
{
    QTest::addColumn<ReportId>("id");
    QTest::addColumn<int>("rows");

    // The row counts are chosen to give more than two pages, so that there are pages with neither
    // the first nor the last row.
    QTest::newRow("accounts") << ReportId::Accounts << 75;
    QTest::newRow("schedules, grouped") << ReportId::Schedule << 60;
    QTest::newRow("maintenance schedules, grouped") << ReportId::ScheduleMaint << 45;
}

// Pages are counted first and laid out one at a time: each row comes out once, in the
// report's order, and a page asked for alone (in any order) is the page of the whole.
void TestReports::pagesLaidOutAloneAreThePagesOfTheWholeReport()
{
    QFETCH(ReportId, id);
    QFETCH(int, rows);
    SeedRows(store(), id, rows);
    // The same record set serves the whole report and the single pages, so a difference can only
    // come from the laying out.
    const auto set = RowsOf(id);
    QVERIFY(set);
    const ReportDocument whole = PageReport(id, set).Document();
    QVERIFY(whole.PageCount() > 2);

    QVector<int> printed;
    // A detail band carries the index of the row it prints; collected page by page, they give the
    // printed order.
    for (const DocPage &page : whole.pages) {
        for (const DocBand &band : page.bands) {
            if (band.kind == SectionKind::Detail)
                printed << band.row;
        }
    }
    QVector<int> expected;
    // In a grouped set the order is that of the groups and then of the rows inside each; otherwise
    // the rows run from 0 to the end.
    if (set->IsGrouped()) {
        for (const ReportGroup &group : set->groups)
            expected << group.rows;
    } else {
        for (int row = 0; row < set->RowCount(); ++row)
            expected << row;
    }
    QCOMPARE(printed, expected);

    // Goes from the last page to the first with a new PageReport each time, so no page can lean on
    // the state of one laid out before it.
    for (int p = whole.PageCount() - 1; p >= 0; --p) {
        const DocPage alone = PageReport(id, set).Page(p);
        const DocPage &inWhole = whole.pages[p];
        QCOMPARE(alone.bands.size(), inWhole.bands.size());
        QCOMPARE(alone.items.size(), inWhole.items.size());
        for (int i = 0; i < alone.items.size(); ++i) {
            QCOMPARE(alone.items[i].name, inWhole.items[i].name);
            // Position and text are both compared: a wrong starting row would change the text, a
            // wrong starting height the rectangle.
            QCOMPARE(alone.items[i].rect, inWhole.items[i].rect);
            QCOMPARE(alone.items[i].text, inWhole.items[i].text);
        }
    }
}

void TestReports::columnRulesDrawnOncePerRunOfRows_data()
{
    QTest::addColumn<ReportId>("id");
    QTest::addColumn<int>("rows");

    // At 17 rows to a page, 20 accounts leave 3 for the second page, so the rules have to end at
    // the last row and not at the foot of the page.
    QTest::newRow("accounts, a full page and a short one") << ReportId::Accounts << 20;
    QTest::newRow("schedules, a run per group") << ReportId::Schedule << 9;
    QTest::newRow("equipment inventory") << ReportId::EquipInventory << 40;
}

// A grid's vertical rules run the whole height of each detail: drawn once per column
// for each run of rows on a page, from the run's first row to its last, not once a row.
void TestReports::columnRulesDrawnOncePerRunOfRows()
{
    QFETCH(ReportId, id);
    QFETCH(int, rows);
    SeedRows(store(), id, rows);
    const auto document = BuildReport(id);
    QVERIFY(document);
    const ReportLayout layout = LayoutOf(id);
    const Section &detail = layout.section(SectionKind::Detail);
    QMap<QString, int> edges;   // rule name -> its left edge in the layout
    for (const Control &c : detail.controls) {
        // A column rule is a line without width that is exactly as high as the detail; other lines
        // of the section are left out.
        if (c.kind == ControlKind::Line && c.width == 0 && c.height == detail.height)
            edges.insert(c.name, c.left);
    }
    // Guards the test itself: if no rule were recognised, the comparisons below would have nothing
    // to compare and would pass.
    QVERIFY(edges.size() >= 7);

    int runsSeen = 0;
    for (int p = 0; p < document->PageCount(); ++p) {
        const DocPage &page = document->pages[p];
        QVector<QPair<int, int>> runs;   // top, bottom
        for (const DocBand &band : page.bands) {
            if (band.kind != SectionKind::Detail)
                continue;
            // A detail that starts where the last one ended belongs to the same run. Bands from
            // 1000 to 1300 and 1300 to 1600 become one run from 1000 to 1600; a gap, such as a
            // group's total and next header, starts another.
            if (!runs.isEmpty() && runs.last().second == band.top)
                runs.last().second = band.top + band.height;
            else
                runs.append({band.top, band.top + band.height});
        }
        QMap<QString, QVector<QPair<int, int>>> drawn;
        for (const DocItem &item : page.items) {
            if (!edges.contains(item.name))
                continue;
            QCOMPARE(item.kind, DocItem::Kind::Line);
            // The layout measures from the body's left edge and the page from the paper's, so the
            // body's offset is added.
            QCOMPARE(item.Left(), document->body.left() + edges.value(item.name));
            QCOMPARE(item.Width(), 0);
            drawn[item.name].append({item.Top(), item.Top() + item.Height()});
        }
        // Each rule must have one line per run with the same top and bottom, and in the same
        // order. A rule drawn once a row would give a longer list.
        for (auto it = edges.cbegin(); it != edges.cend(); ++it)
            QCOMPARE(drawn.value(it.key()), runs);
        // Keeps the count for the check after the loop: 9 rows spread over four schedules must
        // give at least four runs, and the other reports at least one a page.
        runsSeen += int(runs.size());
    }
    // The grouped report breaks its rows into a run per group.
    QVERIFY(runsSeen >= (id == ReportId::Schedule ? 4 : document->PageCount()));
}

// Texts go out as glyphs learned once (per text, or per pair of plain characters once a
// font has laid out many), yet every one lands where QPainter::drawText puts it in its
// box: aligned, cut at the box when too long, wrapped, or laid out right to left.
void TestReports::textsPaintAsDrawTextPaintsThem()
{
    ReportDocument document;
    document.pageTwips = QSize(12240, 15840);
    // Items name their font by its index in this list: 0 for the many short texts, 1 and 2 for the
    // special cases.
    document.fonts = {Font(8.25), Font(9.75, false), Font(14.25)};
    DocPage page;
    // Adds one text item. Without a height the box is one line high and the text is not wrapped; a
    // given height turns wrapping on.
    const auto add = [&](const QString &text, int left, int top, int width, Qt::Alignment alignment, quint16 font,
                         int height = 0) {
        DocItem item;
        item.kind = DocItem::Kind::Text;
        item.text = text;
        item.font = font;
        item.alignment = int(alignment);
        item.rect = QRect(left, top, width, height ? height : TextHeight(document.fonts[font]));
        item.wrap = height > 0;
        page.items.append(item);
    };
    const Qt::Alignment alignments[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    // Enough different texts in one font that it learns its pairs.
    for (int i = 0; i < 120; ++i) {
        // Three texts for each of 120 rounds, and the 60 below, put 420 texts into font 0, with
        // digits and letters in many combinations.
        const QString texts[] = {QStringLiteral("C-%1").arg(i * 37), QStringLiteral("First%1 Last%2").arg(i).arg(i * 7),
                                 QStringLiteral("(%1.%2)").arg(i * 113).arg(i % 100, 2, 10, QLatin1Char('0'))};
        // Sets the texts out in a grid: three columns, each split into two halves 1300 twips
        // apart, with 60 lines of 200 twips. Boxes are 1200 wide, so neighbours do not overlap and
        // a wrong pixel belongs to one text.
        for (int c = 0; c < 3; ++c)
            add(texts[c], 720 + c * 2600 + (i / 60) * 1300, 720 + (i % 60) * 200, 1200, alignments[(i + c) % 3], 0);
        // Pairs such as AV, Ty, To and Wa are drawn closer together than the widths of their
        // letters suggest, so adding up single widths would put them in the wrong place.
        if (i < 60)
            add(QStringLiteral("AVATAR Ty. To, Wa. %1").arg(i), 8600, 720 + i * 200, 2900, alignments[i % 3], 0);
    }
    // The awkward cases: too long for its box, blanks at either end, accents, a tab, right-to-left
    // letters and no text at all.
    const QString specials[] = {
        QStringLiteral("A name far too long for the narrow box it has been given here"),
        QStringLiteral("trailing blanks   "), QStringLiteral("   leading blanks"), QStringLiteral("Zo\u00eb \u00c5ngstr\u00f6m"),
        QStringLiteral("tab\there"), QStringLiteral("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd"), QString()};
    for (int i = 0; i < int(std::size(specials)); ++i) {
        // Each case is drawn with all three alignments. Only the first gets a narrow box of 1200
        // twips, and the fonts alternate between 1 and 2.
        for (int a = 0; a < 3; ++a)
            add(specials[i], 720 + a * 3000, 14800 - i * 300, i == 0 ? 1200 : 2800, alignments[a], quint16(1 + i % 2));
    }
    add(QStringLiteral("Mulch the beds along the north fence. ").repeated(6), 9700, 13000, 2000, Qt::AlignLeft, 1, 1500);
    document.pages = {page};

    // At 150 dots to the inch a page of 8.5 by 11 inches is 1275 by 1650 pixels.
    const QSize size(1275, 1650);   // 150 dots to the inch
    QImage painted(size, QImage::Format_RGB32);
    painted.fill(Qt::white);
    {
        // The painter lives in a block of its own, so painting has ended before the image's pixels
        // are read.
        QPainter painter(&painted);
        PaintPage(painter, document, 0, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    // The same page drawn text by text with QPainter::drawText.
    QImage drawn(size, QImage::Format_RGB32);
    drawn.fill(Qt::white);
    {
        QPainter painter(&drawn);
        // Fits the page into the image without distorting it, using the smaller of the two ratios.
        // Here both are 1275 / 12240, so the centring offsets are zero.
        const qreal scale = qMin(qreal(size.width()) / document.pageTwips.width(),
                                 qreal(size.height()) / document.pageTwips.height());
        painter.translate((size.width() - scale * document.pageTwips.width()) / 2,
                          (size.height() - scale * document.pageTwips.height()) / 2);
        painter.scale(scale, scale);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        for (const DocItem &item : page.items) {
            const FontSpec &face = document.fonts[item.font];
            QFont font(face.family);
            // The painter is scaled from twips to pixels, so the font is sized in twips too, 20 to
            // the point.
            font.setPixelSize(qRound(face.points * 20));
            font.setBold(face.bold);
            font.setItalic(face.italic);
            // Hinting would round glyph widths to whole pixels, which must not happen when the
            // page is scaled.
            font.setHintingPreference(QFont::PreferNoHinting);
            painter.setFont(font);
            painter.setPen(QColor::fromRgba(item.foreColor));
            painter.drawText(QRectF(item.rect), (item.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop
                                                    | (item.wrap ? Qt::TextWordWrap : Qt::TextSingleLine),
                             item.text);
        }
    }
    int differing = 0;
    for (int y = 0; y < size.height(); ++y) {
        // No tolerance is allowed: a single pixel of another colour counts as a difference.
        for (int x = 0; x < size.width(); ++x)
            differing += painted.pixel(x, y) != drawn.pixel(x, y);
    }
    QCOMPARE(differing, 0);
}

void TestReports::packedRowsKeepValuesAndTypes_data()
{
    QTest::addColumn<QVariant>("value");

    // A null that still has a type; it must come back as a null of that type and not as a plain
    // invalid variant.
    QTest::newRow("null text") << QVariant(QMetaType::fromType<QString>());
    QTest::newRow("null real") << QVariant(QMetaType::fromType<double>());
    QTest::newRow("null of no type") << QVariant();
    // Empty but not null, unlike the null text above; the two have to stay apart.
    QTest::newRow("empty text") << QVariant(QString(""));
    // Mixes accents, quotes, right-to-left letters and a character that takes two UTF-16 units.
    QTest::newRow("text") << QVariant(QStringLiteral("Zo\u00eb's \"yard\", 12 Elm \u05e9\u05dc\u05d5\u05dd \U0001F33F"));
    // This is 2^53 + 1, which a double cannot hold, so it survives only if whole numbers are
    // stored as integers.
    QTest::newRow("whole number") << QVariant(qlonglong(9007199254740993LL));
    // A plain int beside the 64-bit number above: the type has to come back as it was, not merely
    // the value.
    QTest::newRow("negative int") << QVariant(-7);
    QTest::newRow("real") << QVariant(1234.5);
    QTest::newRow("small negative real") << QVariant(-0.1);
    QTest::newRow("date") << QVariant(QDate(2008, 6, 2));
    QTest::newRow("invalid date") << QVariant(QDate());
    QTest::newRow("bytes") << QVariant(QByteArray("\x00\x01\xff", 3));
    QTest::newRow("yes or no") << QVariant(true);
    QTest::newRow("date and time") << QVariant(QDateTime(QDate(2008, 6, 2), QTime(14, 30)));
}

void TestReports::packedRowsKeepValuesAndTypes()
{
    QFETCH(QVariant, value);
    PackedRows rows;
    // The value stands between two known ones, so a wrong length when it is read would also spoil
    // its neighbour. The second row is shorter, which shows that rows may differ in width.
    rows.Append({QVariant(QStringLiteral("before")), value, QVariant(qlonglong(42))});
    rows.Append({value});
    QCOMPARE(rows.Count(), 2);
    // Reads the value back in three ways: from the middle of a row, from the start of another, and
    // out of a whole row.
    for (const QVariant &back : {rows.At(0, 1), rows.At(1, 0), rows.Row(0).value(1)}) {
        QCOMPARE(back.metaType(), value.metaType());
        QCOMPARE(back.isNull(), value.isNull());
        // For nulls the type and the null state are all there is to compare.
        if (!value.isNull())
            QCOMPARE(back, value);
    }
    QCOMPARE(rows.At(0, 0), QVariant(QStringLiteral("before")));
    QCOMPARE(rows.At(0, 2), QVariant(qlonglong(42)));
    // A column past the end of its row, or a row past the last, gives an invalid variant instead
    // of reading outside the data.
    QVERIFY(!rows.At(1, 1).isValid());
    QVERIFY(!rows.At(2, 0).isValid());
    QCOMPARE(rows.Row(0).size(), 3);
}

// Rows go into blocks as they come; a row larger than a block has a block of its own.
void TestReports::packedRowsSpanManyBlocks()
{
    PackedRows rows;
    // Text that can be worked out again from the row number, so nothing has to be kept for the
    // comparison; row 7 is "row 7 " sixty times over.
    const auto text = [](int row) { return QStringLiteral("row %1 ").arg(row).repeated(60); };
    for (int row = 0; row < 3000; ++row) {
        // 3 << 20 is 3,145,728 characters, and this row sits in the middle so that ordinary rows
        // have to follow it.
        if (row == 1500)
            rows.Append({QVariant(QString(3 << 20, QLatin1Char('x'))), QVariant(-1.5)});
        else
            rows.Append({QVariant(text(row)), QVariant(row * 0.25)});
    }
    QCOMPARE(rows.Count(), 3000);
    // Checks the first and last rows and those on both sides of the large one, where a mistake in
    // finding the right block would show.
    for (int row : {0, 1, 1499, 1501, 2999}) {
        QCOMPARE(rows.At(row, 0).toString(), text(row));
        QCOMPARE(rows.At(row, 1).toDouble(), row * 0.25);
    }
    QCOMPARE(rows.At(1500, 0).toString().size(), 3 << 20);
    QCOMPARE(rows.At(1500, 1).toDouble(), -1.5);
}

// ---- the window -----------------------------------------------------------------------

void TestReports::openingAgainShowsCurrentDataInOneWindow()
{
    const QString icon = m_install->Path(QStringLiteral("images/turfwise.png"));
    // The window icon is read from a file, so a small image is written for it; otherwise there
    // would be no icon to check.
    QImage(16, 16, QImage::Format_RGB32).save(icon);
    Environment environment = CurrentEnvironment();
    environment.iconFile = icon;
    int cascades = 0;
    // Counts how often the reports ask for their windows to be arranged; it is expected once for
    // each opening.
    environment.cascade = [&cascades] { ++cascades; };
    SetEnvironment(environment);

    Seed::AddAccount(store(), {QStringLiteral("C-1"), "Ann", "Baker", "", "1 A St", "Springfield", "Weekly", 25});
    QVERIFY(OpenReport(ReportId::Accounts));
    // A QPointer turns null when its widget is destroyed, which is how the test sees that the
    // first window is really gone.
    QPointer<ReportWindow> first = windowOf(ReportId::Accounts);
    QVERIFY(first);
    QVERIFY(first->isVisible());
    QVERIFY(!first->parentWidget());
    QCOMPARE(first->windowTitle(), QStringLiteral("Turfwise  -  Account List"));
    QVERIFY(!first->windowIcon().isNull());
    QCOMPARE(cascades, 1);
    QVERIFY(dataReport().IsOpen(QStringLiteral("cmdAccounts")));
    QCOMPARE(first->Document().TextsOf(QStringLiteral("txtLawnID")), QStringList{"C-1"});

    // Stored while the first window is open; only a report that reads its rows again can show this
    // account.
    Seed::AddAccount(store(), {QStringLiteral("C-2"), "Bob", "Cole", "", "2 B St", "Springfield", "Weekly", 30});
    QVERIFY(OpenReport(ReportId::Accounts));
    ReportWindow *second = windowOf(ReportId::Accounts);
    QVERIFY(second);
    QVERIFY(!first);              // the earlier window was unloaded, not kept beside
    QCOMPARE(second->Document().TextsOf(QStringLiteral("txtLawnID")), (QStringList{"C-1", "C-2"}));
    // Two accounts with fees of 25 and 30 give 55.00, so the totals were worked out anew as well.
    QVERIFY(LinesStartingWith(second->Document(), QStringLiteral("Total Accounts")).contains(
        QStringLiteral("Total Accounts 2 Total Fees 55.00")));
    QCOMPARE(cascades, 2);
    int reportWindows = 0;
    // Looks through all the program's top-level windows, because a leftover window would no longer
    // be found by its report ID.
    for (QWidget *widget : QApplication::topLevelWidgets())
        reportWindows += qobject_cast<ReportWindow *>(widget) != nullptr;
    QCOMPARE(reportWindows, 1);

    // A datasheet opened for another record shows that record.
    QVERIFY(OpenReport(ReportId::Profile, QStringLiteral("C-1")));
    QVERIFY(OpenReport(ReportId::Profile, QStringLiteral("C-2")));
    // The first datasheet showed C-1. Opening the same report with another parameter must replace
    // the record, not just raise the window.
    QCOMPARE(windowOf(ReportId::Profile)->Document().TextsOf(QStringLiteral("txtLawnName")), QStringList{"Bob Cole"});
    QCOMPARE(windowOf(ReportId::Profile)->windowTitle(), QStringLiteral("Turfwise  -  Customer Profile"));
}

void TestReports::pageNumbersOfAnySizePrintWhole_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("count");
    // Whether the texts have to leave the places the layout gave them because the numbers are too
    // wide.
    QTest::addColumn<bool>("moved");
    // Numbers this short fit the boxes of the layout, so nothing may be shifted.
    QTest::newRow("small, as laid out") << "7" << "63" << false;
    QTest::newRow("four digits") << "2942" << "2942" << true;
    QTest::newRow("five digits") << "10000" << "10085" << true;
    QTest::newRow("seven digits") << "1234567" << "1234567" << true;
}

// "Page n of m" keeps its blanks and every digit whatever the size of the numbers: the
// four texts never overlap and each is as wide as it is written.
void TestReports::pageNumbersOfAnySizePrintWhole()
{
    QFETCH(QString, number);
    QFETCH(QString, count);
    QFETCH(bool, moved);
    Seed::AddAccount(store(), {QStringLiteral("C-1")});
    const auto document = BuildReport(ReportId::Accounts);
    QVERIFY(document);
    // The page footer's line: the last of the page's items.
    QVector<DocItem> all = document->pages.at(0).items;
    qsizetype footer = 0;
    // Takes the last "lblPage" on the page, because a page header may have a line of the same
    // names; everything from there on belongs to the footer's line.
    for (qsizetype i = 0; i < all.size(); ++i)
        if (all[i].name == QLatin1String("lblPage"))
            footer = i;
    QVector<DocItem> items = all.mid(footer);
    const QStringList names{"lblPage", "txtPageNumber", "lblOf", "txtPageCount"};
    QVector<QRect> before;
    for (DocItem &item : items) {
        // The numbers are written into the finished items, which spares the test from building a
        // report of thousands of pages.
        if (item.name == QLatin1String("txtPageNumber"))
            item.text = number;
        if (item.name == QLatin1String("txtPageCount"))
            item.text = count;
    }
    // Collects the rectangles in reading order, whatever order the items have, so that entry i
    // always belongs to names[i].
    for (const QString &name : names)
        for (const DocItem &item : items)
            if (item.name == name)
                before << item.rect;
    // Fails if one of the four texts is missing or there twice, as the indexes below rely on
    // exactly four.
    QCOMPARE(before.size(), 4);
    FlowPageCountLine(items, 0, document->fonts);
    // These point into items, so items must not grow or shrink from here on.
    QVector<const DocItem *> line;
    for (const QString &name : names)
        for (const DocItem &item : items)
            if (item.name == name)
                line << &item;
    int previousEnd = -1;
    for (int i = 0; i < 4; ++i) {
        const DocItem &item = *line[i];
        const QFontMetricsF metrics(MakeFont(document->fonts.value(item.font)));
        const double width = metrics.horizontalAdvance(item.text);
        QVERIFY2(width <= item.Width(), qPrintable(item.text));
        // Works out where the letters begin and not where the box does: a centred text starts
        // after half of the spare width, a right-aligned one after all of it.
        double start = item.Left();
        if (item.alignment & Qt::AlignHCenter)
            start += (item.Width() - width) / 2;
        else if (item.alignment & Qt::AlignRight)
            start += item.Width() - width;
        // A blank at least between one text and the next.
        if (previousEnd >= 0)
            QVERIFY2(start >= previousEnd + metrics.horizontalAdvance(QLatin1Char(' ')) - 1, qPrintable(item.text));
        // Cutting the end down to a whole number loses up to one twip, and the comparison with the
        // next text allows one twip for rounding.
        previousEnd = int(start + width);
        // The first text may stay where it is, since the line can open up from there. The other
        // three have to move when the numbers are wide, and none of the four when they are small.
        if (i > 0 || !moved)
            QCOMPARE(item.rect != before[i], moved);
    }
}

void TestReports::keysCloseTheWindow_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::newRow("Esc") << QKeySequence(Qt::Key_Escape);
    QTest::newRow("Ctrl+W") << QKeySequence(Qt::CTRL | Qt::Key_W);
    QTest::newRow("Ctrl+F4") << QKeySequence(Qt::CTRL | Qt::Key_F4);
}

void TestReports::keysCloseTheWindow()
{
    QFETCH(QKeySequence, keys);
    Seed::AddAccount(store(), {QStringLiteral("C-1")});
    Seed::AddInvoice(store(), QStringLiteral("I-1"), QStringLiteral("C-1"), 45, 0, 45, kToday, QString());
    QVERIFY(OpenReport(ReportId::Invoice, QStringLiteral("I-1")));
    QPointer<ReportWindow> window = windowOf(ReportId::Invoice);
    QVERIFY(window);
    // Key presses reach a window's shortcuts only while it is active, so the test waits for that
    // before sending any.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTest::keySequence(window, keys);
    // The report is forgotten as soon as the key is handled, while the window object may be
    // deleted later from the event loop; hence the waiting check below.
    QVERIFY(!ReportWindowOf(ReportId::Invoice));
    QTRY_VERIFY(!window);
}

void TestReports::closingTheWindowUnloadsTheReport()
{
    Seed::AddAccount(store(), {QStringLiteral("C-1")});
    Seed::AddInvoice(store(), QStringLiteral("I-1"), QStringLiteral("C-1"), 45, 0, 45, kToday, QString());
    QVERIFY(OpenReport(ReportId::Invoice, QStringLiteral("I-1")));
    QPointer<ReportWindow> window = windowOf(ReportId::Invoice);
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Turfwise  -  Invoice"));
    // The command stays open as long as its window does, and closing the window must close it as
    // well.
    QVERIFY(dataReport().IsOpen(QStringLiteral("cmdInvoice")));
    // close() returns false when a window refuses to close, so its answer is checked too.
    QVERIFY(window->close());
    QVERIFY(!dataReport().IsOpen(QStringLiteral("cmdInvoice")));
    QVERIFY(!ReportWindowOf(ReportId::Invoice));
    // Waits with the event loop running, since the window may be deleted after close() has
    // returned.
    QTRY_VERIFY(!window);
}

void TestReports::previewPagesAndZooms()
{
    // Twenty accounts need two pages, the fewest with which both paging buttons can be tried.
    for (int i = 1; i <= 20; ++i)
        Seed::AddAccount(store(), {QStringLiteral("C-%1").arg(i)});
    QVERIFY(OpenReport(ReportId::Accounts));
    ReportWindow *window = windowOf(ReportId::Accounts);
    QVERIFY(window);
    // Buttons and labels are found by object name, so those names are part of what this test
    // fixes.
    auto *label = window->findChild<QLabel *>(QStringLiteral("lblPage"));
    auto *next = window->findChild<QToolButton *>(QStringLiteral("cmdNextPage"));
    auto *previous = window->findChild<QToolButton *>(QStringLiteral("cmdPreviousPage"));
    auto *print = window->findChild<QToolButton *>(QStringLiteral("cmdPrint"));
    QVERIFY(label && next && previous && print);
    // The printer button stands at the upper left.
    QVERIFY(print->mapTo(window, QPoint(0, 0)).x() < 20);
    QVERIFY(print->mapTo(window, QPoint(0, 0)).y() < 60);
    QCOMPARE(label->text(), QStringLiteral("Page 1 of 2"));
    // On the first page there is nothing to go back to, and on the last, checked below, nothing to
    // go on to.
    QVERIFY(!previous->isEnabled());
    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(label->text(), QStringLiteral("Page 2 of 2"));
    QVERIFY(!next->isEnabled());
    // Page() counts from 0, while the label counts from 1.
    QCOMPARE(window->Preview()->Page(), 1);
    QTest::mouseClick(previous, Qt::LeftButton);
    QCOMPARE(label->text(), QStringLiteral("Page 1 of 2"));

    auto *actual = window->findChild<QToolButton *>(QStringLiteral("cmdActualSize"));
    auto *zoomIn = window->findChild<QToolButton *>(QStringLiteral("cmdZoomIn"));
    auto *fitWidth = window->findChild<QToolButton *>(QStringLiteral("cmdFitWidth"));
    QVERIFY(actual && zoomIn && fitWidth);
    // Starts from a known zoom of 1.0, since the zoom a window opens with is not fixed here.
    QTest::mouseClick(actual, Qt::LeftButton);
    QCOMPARE(window->Preview()->Zoom(), 1.0);
    auto *view = window->findChild<PageView *>();
    QVERIFY(view);
    const int width100 = view->width();
    QTest::mouseClick(zoomIn, Qt::LeftButton);
    // One step up from 1.0 is 1.25, which the label shows as 125%.
    QCOMPARE(window->Preview()->Zoom(), 1.25);
    QVERIFY(view->width() > width100);
    QCOMPARE(window->findChild<QLabel *>(QStringLiteral("lblZoom"))->text(), QStringLiteral("125%"));
    QTest::mouseClick(fitWidth, Qt::LeftButton);
    // Fitting the width must leave the page no wider than the visible area, so there is nothing to
    // scroll sideways.
    QVERIFY(view->width() <= window->Preview()->viewport()->width());
}

void TestReports::printButtonPrintsEveryPage()
{
    for (int i = 1; i <= 20; ++i)
        Seed::AddAccount(store(), {QStringLiteral("C-%1").arg(i)});
    QVERIFY(OpenReport(ReportId::Accounts));
    const QString file = m_install->Path(QStringLiteral("printed.pdf"));
    // Starts as portrait, so the landscape found later can only have been set on the printer
    // before the dialog was asked for.
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    // Plays the part of a user who accepts the dialog, but sends the output to a PDF file so that
    // no printer is needed.
    m_choosePrinter = [&](QPrinter &printer, QWidget *) {
        orientation = printer.pageLayout().orientation();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        return true;
    };
    QTest::mouseClick(windowOf(ReportId::Accounts)->findChild<QToolButton *>(QStringLiteral("cmdPrint")), Qt::LeftButton);
    QCOMPARE(orientation, QPageLayout::Landscape);
    QVERIFY(m_errors.isEmpty());
    QVERIFY(QFileInfo(file).size() > 0);
    if (!HavePdfToText())
        QSKIP("pdftotext is not installed");
    const QString text = PdfText(file);
    // Both pages must be in the one print job, not just the page on view.
    QVERIFY2(text.contains(QStringLiteral("Page 1 of 2")) && text.contains(QStringLiteral("Page 2 of 2")),
             qPrintable(text.left(400)));

    // Cancelling the dialog prints nothing.
    QFile::remove(file);
    // The earlier file is gone and the dialog now answers false; a file would show that printing
    // had started all the same, and cancelling must not count as an error either.
    m_choosePrinter = [](QPrinter &, QWidget *) { return false; };
    windowOf(ReportId::Accounts)->Print();
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(m_errors.isEmpty());
}

void TestReports::printerThatCannotStartIsReported()
{
    Seed::AddAccount(store(), {QStringLiteral("C-1")});
    QVERIFY(OpenReport(ReportId::Profile, QStringLiteral("C-1")));
    m_choosePrinter = [this](QPrinter &printer, QWidget *) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The folder does not exist, so painting cannot begin, which takes the place of a printer
        // that does not respond.
        printer.setOutputFileName(m_install->Path(QStringLiteral("no such folder/out.pdf")));
        return true;
    };
    // Announces the warning Qt will print. The test also fails if it does not appear, so the
    // failure has to come from QPainter::begin().
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");
    QTest::mouseClick(windowOf(ReportId::Profile)->findChild<QToolButton *>(QStringLiteral("cmdPrint")), Qt::LeftButton);
    // One message for one attempt; the exact wording is compared below, including the blank at its
    // end.
    QCOMPARE(m_errors.size(), 1);
    QCOMPARE(m_errors[0].text, QStringLiteral("Make sure your printer is ON and has paper! "));
    QCOMPARE(m_errors[0].title, QStringLiteral("Printer Error"));
    QVERIFY(windowOf(ReportId::Profile));   // the window stays usable
}

void TestReports::saveAsPdfWritesTheFile()
{
    Seed::AddEquipment(store(), QStringLiteral("EQ-1"), QStringLiteral("Monthly"), 1500);
    QVERIFY(OpenReport(ReportId::Equipment, QStringLiteral("EQ-1")));
    // Chosen without a suffix; ".pdf" has to be added, as the next check but one shows.
    m_pdfFile = m_install->Path(QStringLiteral("sheet"));
    QTest::mouseClick(windowOf(ReportId::Equipment)->findChild<QToolButton *>(QStringLiteral("cmdSavePdf")),
                      Qt::LeftButton);
    QVERIFY(m_errors.isEmpty());
    QVERIFY(QFileInfo(m_pdfFile + QStringLiteral(".pdf")).size() > 0);

    // The folder is missing, so the write has to fail, and the message must name the file in the
    // platform's own way of writing paths.
    m_pdfFile = m_install->Path(QStringLiteral("no such folder/sheet.pdf"));
    windowOf(ReportId::Equipment)->SaveAsPdf();
    QCOMPARE(m_errors.size(), 1);
    QVERIFY(m_errors[0].text.contains(QDir::toNativeSeparators(m_pdfFile)));
}

// The rows of the data, not the pages: the group as a column, no totals, amounts as
// numbers and a formula-like text guarded; proposed under the PDF's name.
void TestReports::exportCsvWritesTheRowsOfTheGroups()
{
    // An address that starts with "=" would be taken for a formula by a spreadsheet. It is
    // expected back with an apostrophe in front.
    Seed::AddAccount(store(), {QStringLiteral("C-1"), "Ann", "Baker", "", "=HYPERLINK(1)", "Springfield", "Weekly", 25});
    Seed::AddAccount(store(), {QStringLiteral("C-2"), "Bob", "Cole", "", "2 B St", "Springfield", "Monthly", 1234.5});
    Seed::AddAccount(store(), {QStringLiteral("C-3"), "Cy", "Dunn", "", "3 C St", "Riverton", "Weekly", 40});
    QVERIFY(OpenReport(ReportId::Schedule));
    QStringList proposed;
    // The dialog lambda refers to this variable, so giving it another value later changes the
    // answer without a new environment. It has no suffix at first, and ".csv" is expected to be
    // added.
    QString chosen = m_install->Path(QStringLiteral("schedules"));
    Environment environment = CurrentEnvironment();
    environment.chooseCsvFile = [&](QWidget *, const QString &suggestion) {
        proposed << QFileInfo(suggestion).fileName();
        return chosen;
    };
    SetEnvironment(environment);
    QTest::mouseClick(windowOf(ReportId::Schedule)->findChild<QToolButton *>(QStringLiteral("cmdExportCsv")),
                      Qt::LeftButton);
    QVERIFY(m_errors.isEmpty());
    QCOMPARE(proposed, QStringList{"Service Schedules Report " + kToday.toString(Qt::ISODate) + ".csv"});
    QString error;
    const auto table = Exchange::ReadCsv(chosen + QStringLiteral(".csv"), &error);
    QVERIFY2(table, qPrintable(error));
    // The group's schedule comes first as an ordinary column, and the headings are the captions of
    // the report, not the names of the fields.
    QCOMPARE(table->header,
             (QStringList{"Schedule", "Acct ID", "Customer / Company", "Address", "City", "Contact", "Fee"}));
    // Rows follow the printed order, Monthly before Weekly. The fee is written as "1234.50",
    // without a separator, so that another program can read it as a number.
    const QList<QStringList> rows{
        {"Monthly", "C-2", "Bob Cole", "2 B St", "Springfield", "Bob Cole", "1234.50"},
        {"Weekly", "C-1", "Ann Baker", "'=HYPERLINK(1)", "Springfield", "Ann Baker", "25.00"},
        {"Weekly", "C-3", "Cy Dunn", "3 C St", "Riverton", "Cy Dunn", "40.00"},
    };
    // Exactly three rows: group headings and totals must not turn up as rows of data.
    QCOMPARE(table->rows.size(), rows.size());
    // Compares schedule, ID, address and fee, the columns where grouping, guarding and number
    // format can go wrong.
    for (int i = 0; i < rows.size(); ++i) {
        QCOMPARE(table->rows[i].value(0), rows[i][0]);
        QCOMPARE(table->rows[i].value(1), rows[i][1]);
        QCOMPARE(table->rows[i].value(3), rows[i][3]);
        QCOMPARE(table->rows[i].value(6), rows[i][6]);
    }

    // A folder that cannot be written: said so, and nothing left behind.
    chosen = m_install->Path(QStringLiteral("no such folder/schedules.csv"));
    windowOf(ReportId::Schedule)->ExportCsv();
    QCOMPARE(m_errors.size(), 1);
    QVERIFY(m_errors[0].text.contains(QDir::toNativeSeparators(chosen)));
    // Nothing may be left behind under the chosen name when the write fails.
    QVERIFY(!QFileInfo::exists(chosen));
    // The CSV lambda refers to local variables, so the standard environment goes back in before
    // they disappear.
    installEnvironment();
}

void TestReports::invoicePdfReadsBack()
{
    if (!HavePdfToText())
        QSKIP("pdftotext is not installed");
    Seed::AddAccount(store(), {QStringLiteral("C-1")});
    // The charge of 45 less a credit of 12 leaves 33, so the file has to show all three amounts,
    // the credit as "(12.00)".
    Seed::AddInvoice(store(), QStringLiteral("I-3"), QStringLiteral("C-1"), 45, -12, 33, QDate(2008, 6, 2),
                     QStringLiteral("Thank you for your business"));
    const auto document = BuildReport(ReportId::Invoice, QStringLiteral("I-3"));
    QVERIFY(document);
    const QString file = m_install->Path(QStringLiteral("invoice.pdf"));
    QString error;
    QVERIFY2(WritePdf(*document, file, &error), qPrintable(error));
    const QString text = PdfText(file);
    // Labels are searched for together with their values, which shows that each value stands
    // beside its own label and not merely somewhere on the page.
    for (const QString &expected :
         {kBusiness, QStringLiteral("Invoice No. I-3"), QStringLiteral("Invoice Date"), Format::ShortDate(QDate(2008, 6, 2)),
          QStringLiteral("Customer Baker Residence"), QStringLiteral("Current Charge 45.00"),
          QStringLiteral("Past Due Amount (12.00)"), QStringLiteral("Invoice Amount 33.00"),
          QStringLiteral("Payment is due within 30 days of the above date"),
          QStringLiteral("Thank you for your business"), QStringLiteral("Riverton, OH 44101"),
          QStringLiteral("(555) 123-4567"), QStringLiteral("Turfwise")}) {
        QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in: ") + text));
    }
}

// An invoice whose amount is below zero says it is a credit, in the invoice and in the
// statements of a run, and keeps every other line; one that owes keeps its words.
void TestReports::creditPrintsAsACredit()
{
    if (!HavePdfToText())
        QSKIP("pdftotext is not installed");
    Seed::AddAccount(store(), {QStringLiteral("C-1")});
    // A charge of 20 against a credit of 50 gives -30, below zero; the second invoice owes 20 and
    // is the one for comparison.
    Seed::AddInvoice(store(), QStringLiteral("I-3"), QStringLiteral("C-1"), 20, -50, -30, QDate(2008, 6, 2), QString());
    Seed::AddInvoice(store(), QStringLiteral("I-4"), QStringLiteral("C-1"), 20, 0, 20, QDate(2008, 6, 2), QString());
    const struct {
        ReportId id;
        QString parameter;
    } cases[] = {{ReportId::Invoice, QStringLiteral("I-3")}, {ReportId::Statements, QStringLiteral("I-3")}};
    for (const auto &c : cases) {
        const auto document = BuildReport(c.id, c.parameter);
        QVERIFY(document);
        // The amount is printed without sign or parentheses, since the words already say that it
        // is a credit.
        QCOMPARE(document->TextsOf(QStringLiteral("txtCreditLine")), QStringList{"Credit balance 30.00 - nothing is due"});
        // The usual label and amount are left out altogether and not printed empty, so their lists
        // have no entries.
        QVERIFY(document->TextsOf(QStringLiteral("txtInvoiceAmount")).isEmpty());
        QVERIFY(document->TextsOf(QStringLiteral("lblInvoiceAmount")).isEmpty());
        const QString file = m_install->Path(QStringLiteral("credit.pdf"));
        QString error;
        QVERIFY2(WritePdf(*document, file, &error), qPrintable(error));
        const QString text = PdfText(file);
        for (const QString &expected : {QStringLiteral("Credit balance 30.00 - nothing is due"),
                                        QStringLiteral("Current Charge 20.00"), QStringLiteral("Past Due Amount (50.00)")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" not in: ") + text));
        // The words "Invoice Amount" and the figure "(30.00)" must not reach the file either, or
        // the customer would read two statements about the same sum.
        QVERIFY2(!text.contains(QStringLiteral("Invoice Amount")) && !text.contains(QStringLiteral("(30.00)")),
                 qPrintable(text));
    }
    const auto owing = BuildReport(ReportId::Invoice, QStringLiteral("I-4"));
    QVERIFY(owing);
    QCOMPARE(owing->TextsOf(QStringLiteral("txtInvoiceAmount")), QStringList{"20.00"});
    QCOMPARE(owing->TextsOf(QStringLiteral("lblInvoiceAmount")), QStringList{"Invoice Amount"});
    // The credit line must be missing on an invoice that owes something.
    QVERIFY(owing->TextsOf(QStringLiteral("txtCreditLine")).isEmpty());
}

// A report of several pages saved as PDF, from the window and straight to a file, a page
// at a time: the text of every row can be read back from the file.
void TestReports::longPdfHoldsEveryRow()
{
    if (!HavePdfToText())
        QSKIP("pdftotext is not installed");
    for (int i = 1; i <= 40; ++i) {
        Seed::Account account{QStringLiteral("C-%1").arg(i)};
        // Every fifth name has letter pairs that are drawn closer together, such as "WAVE Tree5 AV
        // Yard", so moving glyphs nearer to each other must not break the text into pieces when it
        // is read back.
        account.company = i % 5 ? QStringLiteral("Company %1").arg(i) : QStringLiteral("WAVE Tree%1 AV Yard").arg(i);
        // Fees run from 21 to 60, a different one for each account, so each row can be told by its
        // fee.
        account.fee = 20 + i;
        Seed::AddAccount(store(), account);
    }
    QVERIFY(OpenReport(ReportId::Accounts));
    m_pdfFile = m_install->Path(QStringLiteral("from window.pdf"));
    windowOf(ReportId::Accounts)->SaveAsPdf();
    QVERIFY(m_errors.isEmpty());
    const QString exported = m_install->Path(QStringLiteral("exported.pdf"));
    QString error;
    // Writes the report without a window, from its ID and parameter; both files then go through
    // the same checks.
    QVERIFY2(ExportPdf(ReportId::Accounts, QString(), exported, &error), qPrintable(error));

    for (const QString &file : {m_pdfFile, exported}) {
        const QString text = PdfText(file);
        // IDs and fees are looked up as whole words, because a search in the text would find "C-1"
        // inside "C-10".
        const QStringList words = text.split(QLatin1Char(' '));
        for (int i = 1; i <= 40; ++i) {
            QVERIFY2(words.contains(QStringLiteral("C-%1").arg(i)), qPrintable(QStringLiteral("C-%1 in %2").arg(i).arg(file)));
            const QString company = i % 5 ? QStringLiteral("Company %1").arg(i) : QStringLiteral("WAVE Tree%1 AV Yard").arg(i);
            QVERIFY2(text.contains(company), qPrintable(company));
            QVERIFY2(words.contains(QStringLiteral("%1.00").arg(20 + i)), qPrintable(QString::number(20 + i)));
        }
        // 17 + 17 + 6 makes the 40 rows, hence three pages.
        for (int page = 1; page <= 3; ++page)
            QVERIFY(text.contains(QStringLiteral("Page %1 of 3").arg(page)));
        QVERIFY(text.contains(QStringLiteral("Total Accounts 40")));
    }
}

// The account list over several pages goes through the direct writer, and the PDF
// readers accept the file.
void TestReports::directPdfIsWrittenAndAccepted()
{
    if (!HavePdfToText())
        QSKIP("pdftotext is not installed");
    for (int i = 1; i <= 60; ++i) {
        Seed::Account account{QStringLiteral("C-%1").arg(i)};
        // Parentheses and the backslash have a meaning of their own in PDF strings; unless they
        // are escaped, the text or the whole file would be damaged.
        account.company = QStringLiteral("Company (%1) \\ Yard").arg(i);
        account.fee = 20 + i;
        Seed::AddAccount(store(), account);
    }
    const QString file = m_install->Path(QStringLiteral("accounts.pdf"));
    QString error;
    QVERIFY2(ExportPdf(ReportId::Accounts, QString(), file, &error), qPrintable(error));
    // Without this check the test would pass just as well if the file had gone through QPdfWriter.
    QVERIFY(WrittenDirect(file));
    const QString faults = PdfFaults(file);
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
    const QString text = PdfText(file);
    const QStringList words = text.split(QLatin1Char(' '));
    for (int i = 1; i <= 60; ++i) {
        QVERIFY2(words.contains(QStringLiteral("C-%1").arg(i)), qPrintable(QString::number(i)));
        QVERIFY2(text.contains(QStringLiteral("Company (%1) \\ Yard").arg(i)), qPrintable(QString::number(i)));
        QVERIFY2(words.contains(QStringLiteral("%1.00").arg(20 + i)), qPrintable(QString::number(i)));
    }
    // The number of pages is taken from the laid-out report, so the file is compared with the
    // document and not with a fixed number.
    const int pages = BuildReport(ReportId::Accounts)->PageCount();
    QVERIFY(pages > 2);
    for (int page = 1; page <= pages; ++page)
        QVERIFY(text.contains(QStringLiteral("Page %1 of %2").arg(page).arg(pages)));
}

// Every word of a page written directly starts and ends where QPdfWriter's painting puts
// it: left, centred and right-aligned columns, a wrapped note and a text cut at its box.
void TestReports::directPdfPlacesTextsWhereThePainterDoes()
{
    if (!HavePdfToText())
        QSKIP("pdftotext is not installed");
    for (int i = 1; i <= 30; ++i) {
        Seed::Account account{QStringLiteral("C-%1").arg(i)};
        // Every fourth account has no company and prints as "Ann Baker", so the same words occur
        // many times on a page.
        account.company = i % 4 ? QStringLiteral("AVAST Tree%1 Wa. Yard").arg(i) : QString();
        account.fee = 17.5 * i;
        Seed::AddAccount(store(), account);
        // Every third balance is negative, which brings parentheses and longer figures into the
        // right-aligned columns; row 3 has -3703.5.
        Seed::SetBalance(store(), account.id, 0, i % 3 ? 12.25 * i : -1234.5 * i);
    }
    auto document = BuildReport(ReportId::Accounts);
    QVERIFY(document);
    DocItem note;
    // The report has no wrapped or cut text of its own here, so two items are added to the
    // finished first page, one of each kind.
    note.kind = DocItem::Kind::Text;
    note.font = 0;
    note.wrap = true;
    note.alignment = Qt::AlignHCenter;
    note.rect = QRect(1440, 1440, 2400, 1400);
    note.text = QStringLiteral("Mulch the beds along the north fence, then edge the walk. ").repeated(5);
    document->pages[0].items.append(note);
    // The same item is used again: append() has stored a copy, so these changes do not touch the
    // first one.
    note.wrap = false;
    note.alignment = Qt::AlignRight;
    note.rect = QRect(5000, 1440, 1000, 300);
    note.text = QStringLiteral("Overlong text cut at its box");
    document->pages[0].items.append(note);

    const QString direct = m_install->Path(QStringLiteral("direct.pdf"));
    const QString painted = m_install->Path(QStringLiteral("painted.pdf"));
    QString error;
    // The same document is written by both routes, so the two files can differ only in how the
    // texts are placed.
    QVERIFY2(WritePdf(*document, direct, &error), qPrintable(error));
    QVERIFY2(WritePdfThroughPainter(*document, painted, &error), qPrintable(error));
    // Makes sure that one file really came from each route; two files from the same one would
    // agree trivially.
    QVERIFY(WrittenDirect(direct));
    QVERIFY(!WrittenDirect(painted));

    const QVector<PdfWord> ours = PdfWords(direct);
    QVector<PdfWord> theirs = PdfWords(painted);
    // Guards against a file that reads back nearly empty, where too few words would be compared to
    // mean anything.
    QVERIFY(ours.size() > 300);
    QCOMPARE(ours.size(), theirs.size());
    // A word is matched with the nearest of the same text on its page.
    constexpr double Tolerance = 0.25; // points
    double worst = 0;
    for (const PdfWord &word : ours) {
        // The same word may occur often on a page, in a column of schedules for example, so the
        // nearest one by left edge and bottom is taken.
        int best = -1;
        for (int i = 0; i < theirs.size(); ++i) {
            if (theirs[i].page == word.page && theirs[i].text == word.text
                && (best < 0 || qAbs(theirs[i].left - word.left) + qAbs(theirs[i].bottom - word.bottom)
                                    < qAbs(theirs[best].left - word.left) + qAbs(theirs[best].bottom - word.bottom)))
                best = i;
        }
        QVERIFY2(best >= 0, qPrintable(word.text));
        const PdfWord &match = theirs[best];
        // The largest of the three distances counts. The right edge is included because a word can
        // start in the right place and still be spaced too wide or too narrow.
        const double off = qMax(qMax(qAbs(match.left - word.left), qAbs(match.right - word.right)),
                                qAbs(match.bottom - word.bottom));
        worst = qMax(worst, off);
        QVERIFY2(off <= Tolerance, qPrintable(QStringLiteral("%1 on page %2: %3,%4-%5 against %6,%7-%8")
                                                  .arg(word.text).arg(word.page).arg(word.left).arg(word.bottom)
                                                  .arg(word.right).arg(match.left).arg(match.bottom).arg(match.right)));
        // A word is matched once only; with the counts equal, each word of one file ends up with a
        // partner in the other.
        theirs.remove(best);
    }
    qDebug("worst distance %.3f points", worst);
}

// A text with a character WinAnsi lacks sends the whole file through QPdfWriter, which
// still reads back; the accents and signs WinAnsi has stay on the direct writer.
void TestReports::directPdfFallsBackOutsideWinAnsi_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<bool>("direct");
    // WinAnsi has the accented o but neither the barred L nor the accented z, and one such
    // character is enough to change the route.
    QTest::newRow("Polish") << QStringLiteral("\u0141\u00f3d\u017a Gardens") << false;
    QTest::newRow("Greek") << QStringLiteral("\u039a\u03ae\u03c0\u03bf\u03c2 Garden") << false;
    QTest::newRow("soft hyphen") << QStringLiteral("Lawn\u00adcare Yard") << false;
    // Accents, the euro sign, a dash and curly quotes are all part of WinAnsi, so this row has to
    // stay on the direct writer.
    QTest::newRow("WinAnsi") << QStringLiteral("Zo\u00eb \u00c5ngstr\u00f6m \u20ac5 \u2013 \u201cTr\u00e9s\u201d") << true;
}

void TestReports::directPdfFallsBackOutsideWinAnsi()
{
    QFETCH(QString, company);
    QFETCH(bool, direct);
    if (!HavePdfToText())
        QSKIP("pdftotext is not installed");
    for (int i = 1; i <= 25; ++i) {
        Seed::Account account{QStringLiteral("C-%1").arg(i)};
        // The special name comes in row 23, on the second page, so the need for the other route
        // turns up after a page that could have been written directly.
        account.company = i == 23 ? company : QStringLiteral("Company %1").arg(i);
        Seed::AddAccount(store(), account);
    }
    const QString file = m_install->Path(QStringLiteral("accounts.pdf"));
    QString error;
    QVERIFY2(ExportPdf(ReportId::Accounts, QString(), file, &error), qPrintable(error));
    QCOMPARE(WrittenDirect(file), direct);
    const QString faults = PdfFaults(file);
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
    const QString text = PdfText(file);
    QString expected = company;
    // The soft hyphen is taken out before comparing, since it is an invisible break hint and the
    // text is expected back as "Lawncare Yard".
    expected.remove(QChar(0x00ad));
    QVERIFY2(text.contains(expected), qPrintable(text.right(400)));
    // The last row has to be there too, so the change of route did not lose what follows the
    // special name.
    QVERIFY(text.contains(QStringLiteral("Company 25")));
}

void TestReports::pagesRenderToImages()
{
    Seed::AddAccount(store(), {QStringLiteral("C-1")});
    const auto document = BuildReport(ReportId::Accounts);
    QVERIFY(document);
    // At 72 dots to the inch, the landscape page of 11 by 8.5 inches becomes 792 by 612 pixels.
    const QImage image = RenderPage(*document, 0, 72);
    QCOMPARE(image.size(), QSize(792, 612));
    // Ink where the title is centred at the top, white paper in the side margin.
    const QImage title = image.copy(QRect(200, 30, 392, 30));
    // One dark pixel is enough; the loops stop at the first. Below 128 counts as ink, so pale
    // smoothing at the edge of a letter does not.
    bool ink = false;
    for (int y = 0; y < title.height() && !ink; ++y) {
        for (int x = 0; x < title.width() && !ink; ++x)
            ink = qGray(title.pixel(x, y)) < 128;
    }
    QVERIFY(ink);
    QCOMPARE(image.pixel(5, 300), qRgb(255, 255, 255));
}

void TestReports::overlongTextsStayInTheirBoxes()
{
    Seed::AddAccount(store(), {QStringLiteral("C-1")});
    QString notes;
    // 200 sentences of 38 characters make 7600, far more than the notes frame can show.
    for (int i = 0; i < 200; ++i)
        notes += QStringLiteral("Mulch the beds along the north fence. ");
    Seed::AddInvoice(store(), QStringLiteral("I-1"), QStringLiteral("C-1"), 45, 0, 45, kToday, notes);
    // A customer name far wider than its box.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("conLongName"));
    db.setDatabaseName(m_install->Path(QStringLiteral("lawn/turfwise.twd")));
    QVERIFY(db.open());
    QSqlQuery update(db);
    QVERIFY(update.prepare(QStringLiteral("UPDATE tblInvoice SET Company = ? WHERE InvoiceID = 'I-1'")));
    // Sixty times the letter W, one of the widest, in a text without a blank where it could be
    // broken.
    update.addBindValue(QString(60, QLatin1Char('W')));
    QVERIFY(update.exec());
    // The query and the handle are emptied first, since removeDatabase must not find the
    // connection still in use.
    update = QSqlQuery();
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("conLongName"));

    const auto document = BuildReport(ReportId::Invoice, QStringLiteral("I-1"));
    QVERIFY(document);
    // At 144 dots to the inch one pixel is 10 twips, which is where the division by 10 in toPixels
    // comes from.
    const QImage image = RenderPage(*document, 0, 144);
    const auto toPixels = [&](int x, int y) {
        // Takes a point measured from the left edge of the body and from 1155 twips below its top,
        // and gives its pixel in the image.
        return QPoint(int((document->body.left() + x) / 10.0), int((document->body.top() + 1155 + y) / 10.0));
    };
    const auto blank = [&](const QRect &twips) {
        const QRect area(toPixels(twips.left(), twips.top()), toPixels(twips.right(), twips.bottom()));
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                // Anything darker than 200 counts as ink, so even the pale edge of a letter
                // reaching into the area is noticed.
                if (qGray(image.pixel(x, y)) < 200)
                    return false;
            }
        }
        return true;
    };
    // Between the notes frame and the business block, and right of the customer's box.
    QVERIFY(blank(QRect(QPoint(300, 9000), QPoint(10800, 9300))));
    // The name's box ends to the left of this strip, so a name that is not cut would put ink here.
    QVERIFY(blank(QRect(QPoint(8400, 1020), QPoint(10900, 1290))));
    // The boxes themselves do show their text.
    QVERIFY(!blank(QRect(QPoint(300, 5616), QPoint(10800, 5900))));
    // Without these two checks the test would also pass on a page where the texts had not been
    // drawn at all.
    QVERIFY(!blank(QRect(QPoint(2160, 1020), QPoint(8300, 1290))));
}

TURFWISE_TEST_MAIN(TestReports)
#include "tst_reports.moc"
