#pragma once

class OutputFile;

#include <QByteArray>
#include <QDate>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

// CSV as spreadsheet programs read and write it: RFC 4180 quoting, UTF-8 with a
// byte-order mark and CRLF line ends when written; UTF-8 (with or without the mark) or
// Windows-1252, comma or semicolon separated, when read.
namespace Exchange {

// One cell to write. Amounts and dates are written in forms every locale's spreadsheet
// reads as numbers and dates; only text cells are guarded against formulas.
struct CsvCell {
    enum class Kind { Text, Amount, Date, Empty };
    Kind kind = Kind::Empty;
    QString text;
    double amount = 0;
    QDate date;

    static CsvCell Text(const QString &text) { return {Kind::Text, text, 0, {}}; }
    static CsvCell Amount(double amount) { return {Kind::Amount, {}, amount, {}}; }
    static CsvCell Date(const QDate &date) { return {Kind::Date, {}, 0, date}; }
    static CsvCell Empty() { return {}; }
};
using CsvRow = std::vector<CsvCell>;

// A header row and the rows under it, ready to write.
struct CsvSheet {
    QStringList header;
    std::vector<CsvRow> rows;
};

// A text that a spreadsheet would take for a formula (it begins with =, +, -, @, a tab or
// a carriage return) gets a leading apostrophe. So that the guard can always be taken
// off again, a text of apostrophes followed by such a character gets one more too.
QString GuardText(const QString &text);
// The text GuardText was given.
QString UnguardText(const QString &text);

// A cell's field as written: amounts "1234.50", dates "2026-12-15", texts guarded.
QString CellText(const CsvCell &cell);
// One field quoted when it holds a comma, quote, carriage return or line feed.
QString QuoteField(const QString &field);

// The whole file's bytes: the byte-order mark, the header and every row, CRLF ends.
QByteArray EncodeCsv(const CsvSheet &sheet);

// Writes the sheet to a temporary file beside `file` and renames it into place, so that
// a failure leaves no half-written file. False with *error telling why.
bool WriteCsv(const QString &file, const CsvSheet &sheet, QString *error = nullptr);

// A file written one row at a time, the way WriteCsv writes a whole sheet: a long export
// never holds its rows. Nothing is in place under the name until Commit.
class CsvWriter
{
public:
    explicit CsvWriter(const QString &file);
    ~CsvWriter();
    CsvWriter(const CsvWriter &) = delete;
    CsvWriter &operator=(const CsvWriter &) = delete;

    // False with Error() when the file cannot be written.
    bool Open(const QStringList &header);
    bool Write(const CsvRow &row);
    bool Commit();
    QString Error() const { return m_error; }

private:
    bool flush();
    bool fail();

    QString m_file;
    std::unique_ptr<OutputFile> m_out;
    QString m_pending;
    QString m_error;
};

// A file as read: the header's fields, and each later row's fields with its row number
// in the file (the header is row 1; a quoted line break does not start a new row).
// Blank lines are skipped. Fields are as written: guarded texts keep their apostrophe.
struct CsvTable {
    QStringList header;
    QList<QStringList> rows;
    QList<int> rowNumbers;
    QChar separator = QLatin1Char(',');
    bool windows1252 = false;   // the bytes were not UTF-8
};

// A file read one row at a time, so that a file of any size is read in little memory.
// The header is read when the file is opened; Next gives each later row that is not
// blank, with its row number as CsvTable counts them. The whole file is checked as UTF-8
// when opened, and read as Windows-1252 when it is not.
class CsvReader
{
public:
    CsvReader();
    ~CsvReader();
    CsvReader(const CsvReader &) = delete;
    CsvReader &operator=(const CsvReader &) = delete;

    // False with Error(): a missing or unreadable file, an empty one, no header row, a
    // fault in the header.
    bool Open(const QString &file);
    bool OpenBytes(const QByteArray &bytes);
    // Back to the first row under the header; false with Error() when it cannot be read.
    bool Rewind();
    // The next row; false at the end of the file, or on a fault (Error() not empty).
    bool Next(QStringList *fields, int *row);
    // Only these columns' texts are kept, the others read as empty, for a pass that looks
    // at a few columns of every row; empty: every column.
    void KeepOnly(const QList<int> &columns);

    const QStringList &Header() const { return m_header; }
    QChar Separator() const { return m_separator; }
    bool Windows1252() const { return m_windows1252; }
    QString Error() const { return m_error; }

private:
    bool start();
    bool fill();
    bool readRecord(QStringList *fields, bool *content);
    bool fail(const QString &error);

    std::unique_ptr<QIODevice> m_device;
    qint64 m_begin = 0;            // where the text starts, after a byte-order mark
    QStringDecoder m_decoder;
    QString m_chunk;
    qsizetype m_at = 0;
    bool m_ended = false;
    QStringList m_header;
    QChar m_separator = QLatin1Char(',');
    bool m_windows1252 = false;
    int m_row = 0;                 // the row number of the last record read
    std::vector<bool> m_keep;      // the columns kept; empty: all
    QString m_error;
};

// Parses a file's bytes. nullopt with *error: an empty file, no header row, a stray or
// unclosed quote (with its row number).
std::optional<CsvTable> ParseCsv(const QByteArray &bytes, QString *error = nullptr);
// Reads and parses a whole file; also refuses a missing or unreadable file.
std::optional<CsvTable> ReadCsv(const QString &file, QString *error = nullptr);

// Windows-1252 bytes as text (the five unused bytes become U+FFFD).
QString FromWindows1252(const QByteArray &bytes);

} // namespace Exchange
