/*
 * Tests the CSV code from single fields up to whole files, and then the export of store records to
 * CSV. Table-driven slots check how a field is quoted, how a cell becomes text, and how the guard
 * apostrophe before formula-like text is put on and taken off. Later slots write sheets to
 * temporary files and read them back, feed raw bytes to the parser, and compare refusals with
 * their messages. The last ones fill a test installation's store, export its tables by database
 * path and compare the files read back with what was stored.
 */
#include "support/StoreChecks.h"
#include "exchange/Csv.h"
#include "exchange/RecordExport.h"
#include "store/RecordStore.h"
#include "store/Schema.h"

#include "support/TestInstall.h"

#include <QDir>

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Exchange;

// Qt Test runs each private slot as a test, except that a slot ending in _data fills the rows for
// the slot it is named after. The two names must match, and a test that is not declared here as a
// slot is not run.
class TestExchange : public QObject
{
    Q_OBJECT
private slots:
    void quoteField_data();
    void quoteField();
    void cellText_data();
    void cellText();
    void guardRoundTrip_data();
    void guardRoundTrip();
    void encodeBomAndLineEnds();
    void roundTrip_data();
    void roundTrip();
    void parse_data();
    void parse();
    void parseRefused_data();
    void parseRefused();
    void readRefused();
    void writeToUnwritableFolder();
    void recordsCoverEveryColumn_data();
    void recordsCoverEveryColumn();
    void recordsExported();
    void recordsOfMissingDatabase();
};

void TestExchange::quoteField_data()
{
    // The type given to addColumn() must be the one QFETCH() names in the test, or the fetch
    // aborts at run time.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << "Smith" << "Smith";
    // An empty field is written as nothing at all, not as a pair of quotes.
    QTest::newRow("empty") << "" << "";
    QTest::newRow("comma") << "Smith, Jr." << "\"Smith, Jr.\"";
    // A semicolon is quoted although the writer separates with commas, because the reader also
    // accepts files separated by semicolons.
    QTest::newRow("semicolon") << "a;b" << "\"a;b\"";
    // Each inner quote is doubled and the whole is then enclosed, so the two quotes in the text
    // become six in the file.
    QTest::newRow("quote") << "The \"Oaks\"" << "\"The \"\"Oaks\"\"\"";
    QTest::newRow("line feed") << "one\ntwo" << "\"one\ntwo\"";
    QTest::newRow("crlf") << "one\r\ntwo" << "\"one\r\ntwo\"";
    QTest::newRow("accents and CJK") << QString::fromUtf8("José 李") << QString::fromUtf8("José 李");
}

void TestExchange::quoteField()
{
    QFETCH(QString, field);
    QFETCH(QString, written);
    QCOMPARE(QuoteField(field), written);
}

void TestExchange::cellText_data()
{
    QTest::addColumn<int>("kind");
    // The kind travels through the table as an int and is cast back in cellText(). Columns a kind
    // does not use hold neutral values.
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("written");
    const int T = int(CsvCell::Kind::Text), A = int(CsvCell::Kind::Amount), D = int(CsvCell::Kind::Date),
              E = int(CsvCell::Kind::Empty);
    QTest::newRow("text") << T << "Oak Lane" << 0.0 << QDate() << "Oak Lane";
    QTest::newRow("formula =") << T << "=1+2" << 0.0 << QDate() << "'=1+2";
    QTest::newRow("formula +") << T << "+1" << 0.0 << QDate() << "'+1";
    QTest::newRow("formula -") << T << "-2" << 0.0 << QDate() << "'-2";
    QTest::newRow("formula @") << T << "@SUM(A1)" << 0.0 << QDate() << "'@SUM(A1)";
    QTest::newRow("tab") << T << "\tx" << 0.0 << QDate() << "'\tx";
    QTest::newRow("carriage return") << T << "\rx" << 0.0 << QDate() << "'\rx";
    // Text that already looks guarded gets one more apostrophe. Without it, the texts =x and '=x
    // would both be written as '=x and could not be told apart on reading.
    QTest::newRow("apostrophe then formula") << T << "'=x" << 0.0 << QDate() << "''=x";
    QTest::newRow("apostrophe alone") << T << "it's" << 0.0 << QDate() << "it's";
    QTest::newRow("formula inside") << T << "a=b" << 0.0 << QDate() << "a=b";
    QTest::newRow("empty text") << T << "" << 0.0 << QDate() << "";
    QTest::newRow("amount") << A << "" << 1234.5 << QDate() << "1234.50";
    // Amounts are rounded to two decimals and get no guard. An apostrophe before the minus sign
    // would turn a negative number into text.
    QTest::newRow("negative amount untouched") << A << "" << -12.345 << QDate() << "-12.35";
    QTest::newRow("zero") << A << "" << 0.0 << QDate() << "0.00";
    // An amount that rounds to zero loses its sign, so -0.001 gives 0.00 and not -0.00.
    QTest::newRow("negative zero") << A << "" << -0.001 << QDate() << "0.00";
    QTest::newRow("largest") << A << "" << 999999999.99 << QDate() << "999999999.99";
    QTest::newRow("date") << D << "" << 0.0 << QDate(2026, 3, 7) << "2026-03-07";
    // An invalid QDate stands for no date and gives an empty field.
    QTest::newRow("no date") << D << "" << 0.0 << QDate() << "";
    QTest::newRow("empty") << E << "" << 0.0 << QDate() << "";
}

void TestExchange::cellText()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(double, amount);
    QFETCH(QDate, date);
    QFETCH(QString, written);
    CsvCell cell{CsvCell::Kind(kind), text, amount, date};
    QCOMPARE(CellText(cell), written);
}

void TestExchange::guardRoundTrip_data()
{
    QTest::addColumn<QString>("text");
    // Holds lone formula signs, lone apostrophes and texts that begin with one or two apostrophes
    // already. Each must come back exactly, so a change to GuardText() needs the matching change
    // in UnguardText().
    for (const char *t : {"", "plain", "=x", "'=x", "''=x", "'", "''", "'plain", "-", "'-", "@", "\t", "=", "it's"})
        QTest::newRow(t) << QString::fromUtf8(t);
}

void TestExchange::guardRoundTrip()
{
    QFETCH(QString, text);
    QCOMPARE(UnguardText(GuardText(text)), text);
}

void TestExchange::encodeBomAndLineEnds()
{
    CsvSheet sheet{{"Name", "Fee", "Start Date"},
                   {{CsvCell::Text("José, \"Joe\""), CsvCell::Amount(25), CsvCell::Date(QDate(2026, 1, 2))},
                    {CsvCell::Text("=HYPERLINK()"), CsvCell::Empty(), CsvCell::Date(QDate())}}};
    // Compared byte for byte: one UTF-8 mark at the start, and CR LF after every row including the
    // last. The second row ends in two commas because both its empty cell and its invalid date are
    // written as nothing. Its formula has an apostrophe but no quotes, since it contains no
    // separator, quote or line break.
    QCOMPARE(EncodeCsv(sheet), QByteArray("\xEF\xBB\xBF"
                                          "Name,Fee,Start Date\r\n"
                                          "\"Jos\xC3\xA9, \"\"Joe\"\"\",25.00,2026-01-02\r\n"
                                          "'=HYPERLINK(),,\r\n"));
}

void TestExchange::roundTrip_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "Smith";
    QTest::newRow("quotes") << "The \"Oaks\" \"\"";
    QTest::newRow("commas") << ",a,,b,";
    QTest::newRow("semicolons") << "a;b;";
    // Mixes CR LF, a lone LF and a lone CR. Breaks inside a quoted field belong to the text and
    // must not be made uniform.
    QTest::newRow("line breaks") << "line one\r\nline two\nline three\r";
    QTest::newRow("accents") << QString::fromUtf8("José Núñez, Zoë");
    QTest::newRow("CJK") << QString::fromUtf8("李小龙");
    QTest::newRow("formula") << "=cmd|' /C calc'!A0";
    QTest::newRow("formula minus") << "-2+3";
    QTest::newRow("formula at") << "@SUM(1)";
    QTest::newRow("tab first") << "\tindented";
    QTest::newRow("apostrophe formula") << "'=not a formula";
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "  ";
    // 36 characters repeated 400 times make a field of 14,400 characters with 400 line breaks in
    // it.
    QTest::newRow("long notes") << QString::fromUtf8("Gate code 1234, \"beware\" of dog; 李\r\n").repeated(400);
}

void TestExchange::roundTrip()
{
    QFETCH(QString, text);
    QTemporaryDir dir;
    const QString file = dir.filePath("out.csv");
    // The text in the middle of a row and at its end, beside an amount and a date.
    CsvSheet sheet{{"Name", "Fee", "Notes", "Day"},
                   {{CsvCell::Text(text), CsvCell::Amount(-5), CsvCell::Text(text), CsvCell::Date(QDate(2026, 12, 15))},
                    {CsvCell::Text("next"), CsvCell::Amount(0.1), CsvCell::Text(text), CsvCell::Date(QDate())}}};
    QString error;
    QVERIFY2(WriteCsv(file, sheet, &error), qPrintable(error));
    auto table = ReadCsv(file, &error);
    // The result is empty on failure, so it has to be checked before it is dereferenced. QVERIFY2
    // leaves the test at once when the check fails.
    QVERIFY2(table, qPrintable(error));
    QCOMPARE(table->header, sheet.header);
    QCOMPARE(table->rows.size(), 2);
    // Row numbers count the header as 1, so data starts at 2. Line breaks inside fields do not
    // move them: the second row is 3 even when the long notes come before it.
    QCOMPARE(table->rowNumbers, (QList<int>{2, 3}));
    QCOMPARE(table->rows[0].size(), 4);
    // ReadCsv() leaves the guard apostrophe in place, and taking it off is the caller's step. The
    // amount in the next column comes back as -5.00 with no apostrophe to remove.
    QCOMPARE(UnguardText(table->rows[0][0]), text);
    QCOMPARE(table->rows[0][1], "-5.00");
    QCOMPARE(UnguardText(table->rows[0][2]), text);
    QCOMPARE(table->rows[0][3], "2026-12-15");
    QCOMPARE(table->rows[1], (QStringList{"next", "0.10", GuardText(text), ""}));
    QVERIFY(!table->windows1252);
}

void TestExchange::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("header");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QList<int>>("rowNumbers");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<bool>("windows1252");
    using R = QList<QStringList>;
    using N = QList<int>;
    // A hex escape in C++ takes in all hex digits that follow it. Here it ends at the N of Name,
    // but a word starting with A to F would need the literal split in two.
    QTest::newRow("utf-8 with mark") << QByteArray("\xEF\xBB\xBFName,City\r\nJos\xC3\xA9,\xE6\x9D\x8E\r\n")
                                     << QStringList{"Name", "City"} << R{{QString::fromUtf8("José"), QString::fromUtf8("李")}}
                                     << N{2} << "," << false;
    QTest::newRow("utf-8 without mark, LF") << QByteArray("Name,City\nJos\xC3\xA9,Metz\n")
                                            << QStringList{"Name", "City"} << R{{QString::fromUtf8("José"), "Metz"}}
                                            << N{2} << "," << false;
    // The byte E9 followed by a semicolon is not valid UTF-8, so the text is read as Windows-1252.
    // There 93 and 94 are curly quotes, which are plain text to the parser, and 80 is the euro
    // sign.
    QTest::newRow("windows-1252") << QByteArray("Name;Note\r\nJos\xE9;\x93quoted\x94 \x80\r\n")
                                  << QStringList{"Name", "Note"}
                                  << R{{QString::fromUtf8("José"), QString::fromUtf8("“quoted” €")}} << N{2} << ";" << true;
    // With the semicolon as separator, the decimal comma in 12,50 does not split the field, nor
    // does the semicolon inside the quotes.
    QTest::newRow("semicolons, commas in fields") << QByteArray("Name;Fee\r\n\"Smith; Jr.\";12,50\r\n")
                                                  << QStringList{"Name", "Fee"} << R{{"Smith; Jr.", "12,50"}} << N{2}
                                                  << ";" << false;
    // The quoted break keeps x and y in row 2, so z is row 3 although it stands on the fourth
    // line. The last row needs no line end.
    QTest::newRow("quoted line break is one row") << QByteArray("A,B\r\n\"x\r\ny\",2\r\nz,3")
                                                  << QStringList{"A", "B"} << R{{"x\r\ny", "2"}, {"z", "3"}} << N{2, 3}
                                                  << "," << false;
    // Blank rows are dropped but still numbered: the header is 1, a blank is 2, a,b is 3, two
    // blanks are 4 and 5, and c,d is 6.
    QTest::newRow("blank lines skipped, counted") << QByteArray("A,B\r\n\r\na,b\r\n\r\n\r\nc,d\r\n\r\n")
                                                  << QStringList{"A", "B"} << R{{"a", "b"}, {"c", "d"}} << N{3, 6}
                                                  << "," << false;
    // A row of separators alone is data with three empty fields, unlike a blank line. A separator
    // at the end of a row adds one more empty field.
    QTest::newRow("empty fields") << QByteArray("A,B,C\r\n,,\r\n\"\",x,\r\n") << QStringList{"A", "B", "C"}
                                  << R{{"", "", ""}, {"", "x", ""}} << N{2, 3} << "," << false;
    QTest::newRow("doubled quotes") << QByteArray("A\r\n\"say \"\"hi\"\"\"\r\n") << QStringList{"A"}
                                    << R{{"say \"hi\""}} << N{2} << "," << false;
    QTest::newRow("header only") << QByteArray("A,B") << QStringList{"A", "B"} << R{} << N{} << "," << false;
    // Files joined together: only the first mark is a mark, the others are no text.
    QTest::newRow("a mark further on") << QByteArray("\xEF\xBB\xBFName\r\nAnn\r\n\xEF\xBB\xBFName\r\n\xEF\xBB\xBF\r\nBea\r\n")
                                       << QStringList{"Name"} << R{{"Ann"}, {"Name"}, {"Bea"}} << N{2, 3, 5} << ","
                                       << false;
}

void TestExchange::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, header);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QList<int>, rowNumbers);
    QFETCH(QString, separator);
    QFETCH(bool, windows1252);
    QString error;
    auto table = ParseCsv(bytes, &error);
    QVERIFY2(table, qPrintable(error));
    QCOMPARE(table->header, header);
    QCOMPARE(table->rows, rows);
    QCOMPARE(table->rowNumbers, rowNumbers);
    // The separator is turned into a QString because QCOMPARE needs the same type on both sides.
    QCOMPARE(QString(table->separator), separator);
    QCOMPARE(table->windows1252, windows1252);
}

void TestExchange::parseRefused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("error");
    // The messages are compared whole, so a change of wording in the parser has to be made here
    // too. No bytes at all and a mark with nothing after it count as the same case.
    QTest::newRow("empty") << QByteArray() << "The file is empty.";
    QTest::newRow("mark only") << QByteArray("\xEF\xBB\xBF") << "The file is empty.";
    QTest::newRow("blank lines only") << QByteArray("\r\n\r\n") << "The file has no header row: its first row is empty.";
    QTest::newRow("first row empty") << QByteArray("\r\nA,B\r\n") << "The file has no header row: its first row is empty.";
    // Separators alone do not make a header, although the same kind of row is accepted as data.
    QTest::newRow("header of empty fields") << QByteArray(",,\r\na,b,c\r\n")
                                            << "The file has no header row: its first row is empty.";
    QTest::newRow("quote inside a field") << QByteArray("A,B\r\nx,y\r\nab\"c,d\r\n")
                                          << "Row 3 has a stray quote: a quote may only enclose a whole field, "
                                             "and a quote inside a field is written twice.";
    QTest::newRow("text after closing quote") << QByteArray("A,B\r\n\"x\"y,z\r\n")
                                              << "Row 2 has a stray quote: a quote may only enclose a whole field, "
                                                 "and a quote inside a field is written twice.";
    // The row named is the one where the quote opens, not the one where the input ends. The blank
    // row is counted, which makes it row 4.
    QTest::newRow("quote never closed") << QByteArray("A,B\r\nx,y\r\n\r\n\"open,z\r\nmore\r\n")
                                        << "Row 4 has a quote that is never closed.";
    // One bad byte in a UTF-8 file is named, not taken for another encoding of the whole.
    QTest::newRow("utf-8 spoilt on one line") << QByteArray("Name\r\nJos\xC3\xA9\r\n\r\nBad\xE9 byte\r\n")
                                              << "Line 4 is not UTF-8 text, as the rest of the file is. Save the file "
                                                 "again as UTF-8 and import it again.";
    QTest::newRow("utf-8 cut short") << QByteArray("Name\r\nJos\xC3\xA9\r\nLee\xE6\x9D")
                                     << "Line 3 is not UTF-8 text, as the rest of the file is. Save the file "
                                        "again as UTF-8 and import it again.";
}

void TestExchange::parseRefused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, error);
    QString actual;
    QVERIFY(!ParseCsv(bytes, &actual));
    QCOMPARE(actual, error);
}

void TestExchange::readRefused()
{
    QTemporaryDir dir;
    QString error;
    const QString missing = dir.filePath("missing.csv");
    QVERIFY(!ReadCsv(missing, &error));
    QCOMPARE(error, QStringLiteral("The file %1 does not exist.").arg(missing));

    // A file beyond the size that was once the limit (20 MB) is read row by row, a quoted
    // line break and an accent across the reader's pieces included.
    const QString big = dir.filePath("big.csv");
    QFile file(big);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("Name,Note\r\n");
    // One row takes 36 bytes, so the file gets more than 600,000 rows. The second field holds a
    // line break, a comma and doubled quotes.
    const QByteArray row = QString::fromUtf8("Jos\u00e9 \u674e,\"two\r\nlines, \"\"quoted\"\"\"\r\n").toUtf8();
    int written = 0;
    while (file.size() < 21LL * 1024 * 1024) {
        file.write(row);
        ++written;
    }
    // Closing writes out what is still buffered, so the reader sees the complete file.
    file.close();
    CsvReader reader;
    QVERIFY2(reader.Open(big), qPrintable(reader.Error()));
    QCOMPARE(reader.Header(), QStringList({"Name", "Note"}));
    QStringList fields;
    int line = 0, read = 0;
    // The comparison is gathered in one flag and checked after the loop, so a mismatch does not
    // end the loop and the rows are still counted to the end.
    bool same = true;
    while (reader.Next(&fields, &line)) {
        same = same && fields == QStringList{QString::fromUtf8("Jos\u00e9 \u674e"), "two\r\nlines, \"quoted\""};
        ++read;
    }
    // The loop also ends when Next() fails, so the error text has to be looked at before the end
    // counts as the end of the file.
    QVERIFY2(reader.Error().isEmpty(), qPrintable(reader.Error()));
    QCOMPARE(read, written);
    QVERIFY(same);
    // The last number is one more than the rows written because the header is row 1. The breaks
    // inside the quoted notes are not counted.
    QCOMPARE(line, written + 1);
    // Read again from the top, as the import does for its later passes.
    QVERIFY(reader.Rewind());
    // After Rewind() the first row delivered is row 2 again: the header is passed over and the
    // numbering starts afresh.
    QVERIFY(reader.Next(&fields, &line));
    QCOMPARE(line, 2);

    // A parse error names the file.
    const QString stray = dir.filePath("stray.csv");
    QFile s(stray);
    QVERIFY(s.open(QIODevice::WriteOnly));
    s.write("A\r\n\"x\"y\r\n");
    s.close();
    QVERIFY(!ReadCsv(stray, &error));
    // ReadCsv() puts the path and a colon before the parser's message, which ParseCsv() gives
    // without them.
    QVERIFY2(error.startsWith(stray + ": Row 2 has a stray quote"), qPrintable(error));
}

void TestExchange::writeToUnwritableFolder()
{
    QTemporaryDir dir;
    const CsvSheet sheet{{"A"}, {{CsvCell::Text("x")}}};
    QString error;

    // A folder that does not exist.
    const QString nowhere = dir.filePath("gone/out.csv");
    QVERIFY(!WriteCsv(nowhere, sheet, &error));
    // Only the start is compared, since what follows the colon is the reason for the failure.
    // WriteCsv() does not create missing folders.
    QVERIFY2(error.startsWith(QStringLiteral("Cannot write %1: ").arg(nowhere)), qPrintable(error));

    // A "folder" that is a file.
    const QString plain = dir.filePath("plain");
    QFile p(plain);
    QVERIFY(p.open(QIODevice::WriteOnly));
    p.close();
    QVERIFY(!WriteCsv(plain + "/out.csv", sheet, &error));
    QVERIFY2(error.startsWith(QStringLiteral("Cannot write %1/out.csv: ").arg(plain)), qPrintable(error));

    // Permission bits do not hold back the superuser, so the rest cannot be tested as root. QSKIP
    // leaves the function, which is why the cases that work for every user come first.
    if (geteuid() == 0)
        QSKIP("the superuser writes into any folder");
    // A folder without write permission, holding an earlier export that must stay whole.
    const QString locked = dir.filePath("locked");
    QVERIFY(QDir().mkdir(locked));
    const QString file = locked + "/out.csv";
    QFile earlier(file);
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
    earlier.close();
    // Without write permission on the folder no entry can be created or replaced. The file itself
    // stays writable, so code that opened out.csv in place would succeed here and the check for
    // failure would catch it.
    QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner));
    const bool written = WriteCsv(file, sheet, &error);
    // The permissions are given back before any check, because a failing check returns at once and
    // QTemporaryDir could not empty a locked folder.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!written);
    QVERIFY2(error.startsWith(QStringLiteral("Cannot write %1: ").arg(file)), qPrintable(error));
    // Neither a partial nor a temporary file may be listed beside the earlier export.
    QCOMPARE(QDir(locked).entryList(QDir::Files), QStringList{"out.csv"});
    QFile check(file);
    QVERIFY(check.open(QIODevice::ReadOnly));
    QCOMPARE(check.readAll(), QByteArray("earlier"));
}

// The stored columns of a table, as the file has them.
static QStringList storedColumns(const QString &file, const QString &table)
{
    QStringList columns;
    {
        // The connection and the query live in an inner block so that both are gone before
        // removeDatabase(), which otherwise warns that the connection is still in use. The name is
        // free again for the next call.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "columns");
        db.setDatabaseName(file);
        db.open();
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
        // Column 1 of each table_info row is the column's name, and the rows come in table order.
        while (q.next())
            columns << q.value(1).toString();
    }
    QSqlDatabase::removeDatabase("columns");
    return columns;
}

void TestExchange::recordsCoverEveryColumn_data()
{
    QTest::addColumn<QString>("name");
    // The rows come from the list of kinds itself, so a kind added there is tested without a
    // change here.
    for (const QString &name : RecordKindNames())
        QTest::newRow(qPrintable(name)) << name;
}

void TestExchange::recordsCoverEveryColumn()
{
    QFETCH(QString, name);
    TestInstall install;
    const auto kind = RecordKindNamed(name);
    QVERIFY(kind);
    QStringList exported;
    for (const RecordColumn &c : ColumnsOf(*kind))
        exported << c.column;
    QStringList stored = storedColumns(install.Path("lawn/turfwise.twd"), TableOf(*kind));
    QVERIFY(!stored.isEmpty());
    // An account's address is kept beside it (twEmail) and exported after its telephones.
    if (*kind == RecordKind::Customers)
        stored.insert(stored.indexOf("Phone2") + 1, "Email");
    // The lists are compared in order, so a column added to a table must be added to its export at
    // the same position.
    QCOMPARE(exported, stored);
    // Captions are distinct, so the import can match them by name.
    const QStringList captions = CaptionsOf(*kind);
    // A set drops duplicates, so equal sizes mean that no caption occurs twice.
    QCOMPARE(QSet<QString>(captions.begin(), captions.end()).size(), captions.size());
}

void TestExchange::recordsExported()
{
    TestInstall install;
    RecordStore &store = install.Store();
    // Puts a formula sign, quotes, a comma, accents, a Chinese character and a line break in one
    // value, so guarding, quoting and encoding all act on it together.
    const QString hostile = QString::fromUtf8("=HYPERLINK(\"x\"), José 李\r\nline");
    AccountFields a{};
    a[Acct::LawnID] = "C-10";
    a[Acct::LName] = hostile;
    a[Acct::FName] = "Ann";
    a[Acct::Schedule] = "Weekly";
    a[Acct::AssignedTo] = "-Bob";
    a[Acct::Mow] = "YES";
    QVERIFY_STORED(store.AddCustomer(a, 25.5, QDate(2026, 4, 1)));
    // The array is reused, so fields not set again keep their values. C-2 is added after C-10 and
    // also sorts after it as text, so only ordering by number puts it first.
    a[Acct::LawnID] = "C-2";
    a[Acct::LName] = "Brown";
    QVERIFY_STORED(store.AddCustomer(a, 0, QDate()));
    InvoiceFields inv{};
    inv[Inv::InvoiceID] = "I-1";
    inv[Inv::LawnID] = "C-10";
    inv[Inv::Company] = "@Acme";
    QVERIFY_STORED(store.AddInvoice(inv, {40, 0, 40, 0, 0}, QDate(2026, 5, 2)));
    // 40 invoiced less 15.25 paid leaves 24.75, the figure expected below in both the account and
    // the payment. The invoice has to be stored first for the payment to show it.
    QVERIFY_STORED(store.AddPayment("C-10", 15.25, QDate(2026, 5, 9)));
    EmployeeFields e{};
    e[Emp::EmpID] = "E-1";
    e[Emp::FName] = "Li";
    e[Emp::LName] = QString::fromUtf8("李");
    e[Emp::FullName] = QString::fromUtf8("Li 李");
    QVERIFY_STORED(store.AddEmployee(e, 12.5, QDate(1984, 2, 8)));
    EquipmentFields q{};
    q[Equip::EquipID] = "EQ-1";
    q[Equip::EquipType] = "Mower";
    QVERIFY_STORED(store.AddEquipment(q, {QDate(2025, 1, 3), QDate(), QDate()}, 1999.99));

    const QString db = install.Path("lawn/turfwise.twd");
    QTemporaryDir dir;
    QString error;
    // Exports one kind to a file named after its table and reads it back. A failure only prints a
    // warning and yields an empty table, so the comparisons that follow report it.
    auto readBack = [&](RecordKind kind, int expectedRows) -> CsvTable {
        const QString file = dir.filePath(QString(TableOf(kind)) + ".csv");
        // Starts at -1 so that a count the export did not set cannot pass for a real one.
        int rows = -1;
        if (!ExportRecords(db, kind, file, &error, &rows))
            qWarning("%s", qPrintable(error));
        auto table = ReadCsv(file, &error);
        if (!table)
            qWarning("%s", qPrintable(error));
        // QCOMPARE contains a plain return, which does not compile in a lambda that returns a
        // table. The inner lambda returns nothing, so a failure is recorded while readBack carries
        // on.
        [&] { QCOMPARE(rows, expectedRows); }();
        return table.value_or(CsvTable{});
    };
    auto field = [](const CsvTable &t, int row, const char *caption) {
        // value() gives an empty result for an index out of range, so a missing row or an unknown
        // caption yields an empty text and does not stop the program.
        return t.rows.value(row).value(t.header.indexOf(caption));
    };

    const CsvTable customers = readBack(RecordKind::Customers, 2);
    QCOMPARE(customers.header, CaptionsOf(RecordKind::Customers));
    QCOMPARE(field(customers, 0, "Customer ID"), "C-2");   // by number, not by text
    QCOMPARE(field(customers, 1, "Customer ID"), "C-10");
    // The reader has already undone the quoting, so the guard apostrophe is the only difference
    // from the stored name until UnguardText() removes it.
    QCOMPARE(field(customers, 1, "Last Name"), "'" + hostile);
    QCOMPARE(UnguardText(field(customers, 1, "Last Name")), hostile);
    QCOMPARE(field(customers, 1, "Assigned To"), "'-Bob");
    QCOMPARE(field(customers, 1, "Fee"), "25.50");
    QCOMPARE(field(customers, 1, "Start Date"), "2026-04-01");
    QCOMPARE(field(customers, 0, "Start Date"), "");
    QCOMPARE(field(customers, 1, "Mow"), "YES");
    QCOMPARE(field(customers, 1, "Past Due"), "24.75");
    QCOMPARE(field(customers, 1, "Acct Balance"), "24.75");

    const CsvTable invoices = readBack(RecordKind::Invoices, 1);
    QCOMPARE(field(invoices, 0, "Invoice ID"), "I-1");
    QCOMPARE(field(invoices, 0, "Company"), "'@Acme");
    QCOMPARE(field(invoices, 0, "Invoice Amount"), "40.00");
    QCOMPARE(field(invoices, 0, "Invoice Date"), "2026-05-02");

    const CsvTable payments = readBack(RecordKind::Payments, 1);
    // Recorded the old way: received the day it was stored, no method, no deposit.
    QCOMPARE(payments.rows.value(0), (QStringList{"1", "C-10", "2026-05-09", "15.25", "24.75", "24.75", "", "2026-05-09", "", "",
                                                  "", ""}));

    const CsvTable employees = readBack(RecordKind::Employees, 1);
    QCOMPARE(field(employees, 0, "Full Name"), QString::fromUtf8("Li 李"));
    QCOMPARE(field(employees, 0, "Date Of Birth"), "1984-02-08");
    QCOMPARE(field(employees, 0, "Pay Rate"), "12.50");

    const CsvTable equipment = readBack(RecordKind::Equipment, 1);
    QCOMPARE(field(equipment, 0, "Cost"), "1999.99");
    QCOMPARE(field(equipment, 0, "Date Acquired"), "2025-01-03");
    QCOMPARE(field(equipment, 0, "Next Maintenance"), "");

    // A value that is not what its column holds is kept as the text it is.
    {
        // SQLite accepts text in a numeric or date column, so a direct connection can store such
        // values. The block ends before removeDatabase() to release the connection first.
        QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "raw");
        raw.setDatabaseName(db);
        raw.open();
        QSqlQuery(raw).exec("UPDATE tblMain SET Fee = 'n/a', StartDate = 'soon' WHERE LawnID = 'C-2'");
    }
    QSqlDatabase::removeDatabase("raw");
    // Exports the customers again over the file from before. C-2 is still row 0, because the
    // update changes only its fee and start date.
    const CsvTable tampered = readBack(RecordKind::Customers, 2);
    QCOMPARE(field(tampered, 0, "Fee"), "n/a");
    QCOMPARE(field(tampered, 0, "Start Date"), "soon");
}

void TestExchange::recordsOfMissingDatabase()
{
    QTemporaryDir dir;
    const QString db = dir.filePath("none.twd");
    QString error;
    QVERIFY(!ExportRecords(db, RecordKind::Customers, dir.filePath("out.csv"), &error));
    QCOMPARE(error, QStringLiteral("The database %1 does not exist.").arg(db));
    // SQLite creates a missing database file when it opens one, so the export has to refuse before
    // opening. No output file may be left either.
    QVERIFY(!QFile::exists(db));
    QVERIFY(!QFile::exists(dir.filePath("out.csv")));
}

// A Q_OBJECT class defined in a .cpp file needs its generated moc code included after the class,
// or the program does not link.
TURFWISE_TEST_MAIN(TestExchange)
#include "tst_exchange.moc"
