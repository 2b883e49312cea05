#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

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

// The largest file read; a bigger one is refused before it is read.
inline constexpr qint64 MaxCsvBytes = 20 * 1024 * 1024;

// Parses a file's bytes. nullopt with *error: an empty file, no header row, a stray or
// unclosed quote (with its row number).
std::optional<CsvTable> ParseCsv(const QByteArray &bytes, QString *error = nullptr);
// Reads and parses a file; also refuses an unreadable file and one above MaxCsvBytes.
std::optional<CsvTable> ReadCsv(const QString &file, QString *error = nullptr);

// Windows-1252 bytes as text (the five unused bytes become U+FFFD).
QString FromWindows1252(const QByteArray &bytes);

} // namespace Exchange
