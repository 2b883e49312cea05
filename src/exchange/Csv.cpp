/*
 * Turns sheets of cells into CSV bytes and CSV bytes back into rows of fields. On the way out a
 * cell becomes text, is guarded and quoted, and gathers in a pending string that goes out through
 * an OutputFile, which puts the file in place on Commit. On the way in the bytes are scanned once
 * to settle their encoding, then read again piece by piece, decoded, and split by a small state
 * machine that takes the first row as the header. Writer calls go Open, Write, Commit; reader
 * calls go Open or OpenBytes, then Next until it gives false, when Error() tells a fault from the
 * end. ParseCsv, ReadCsv and WriteCsv run those same classes over a whole table.
 */
#include "exchange/Csv.h"

#include "exchange/OutputFile.h"

#include "format/Format.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace Exchange {

namespace {

const QByteArray kBom("\xEF\xBB\xBF");

bool isFormulaStart(QChar c)
{
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@')
        || c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

// A text that begins with a formula character, perhaps after apostrophes.
bool needsGuard(const QString &text)
{
    // Apostrophes are skipped first so that text which already looks guarded is guarded again: '=1
    // must come back as '=1, not as =1. Empty text, or apostrophes alone, needs no guard.
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char('\''))
        ++i;
    return i < text.size() && isFormulaStart(text.at(i));
}

// For the free functions, whose error pointer may be null. Inside CsvWriter and CsvReader the name
// fail means their own member, which hides this one.
void fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString nativePath(const QString &file)
{
    return QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
}

// The separator of the header row: a semicolon when it holds more semicolons than commas
// outside quotes, else a comma.
QChar headerSeparator(const QString &text)
{
    // Ties go to the comma, so a header of a single column reads as comma separated. A doubled
    // quote flips the flag twice and so changes nothing, and a line break inside quotes does not
    // end the header.
    int commas = 0, semicolons = 0;
    bool quoted = false;
    for (QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && (c == QLatin1Char('\n') || c == QLatin1Char('\r')))
            break;
        else if (!quoted && c == QLatin1Char(','))
            ++commas;
        else if (!quoted && c == QLatin1Char(';'))
            ++semicolons;
    }
    return semicolons > commas ? QLatin1Char(';') : QLatin1Char(',');
}

QString strayQuote(int row)
{
    return QStringLiteral("Row %1 has a stray quote: a quote may only enclose a whole field, "
                          "and a quote inside a field is written twice.").arg(row);
}

} // namespace

// =1+1 becomes '=1+1 and '=1 becomes ''=1, while 'abc stays as it is because no formula character
// follows its apostrophe.
QString GuardText(const QString &text)
{
    return needsGuard(text) ? QLatin1Char('\'') + text : text;
}

QString UnguardText(const QString &text)
{
    // Takes off one apostrophe, and only where GuardText would have put it: ''=1 gives '=1, but
    // 'abc keeps its apostrophe since abc alone needs no guard. Both functions must go on using
    // needsGuard, or texts would no longer survive a round trip.
    if (text.startsWith(QLatin1Char('\'')) && needsGuard(text.mid(1)))
        return text.mid(1);
    return text;
}

QString CellText(const CsvCell &cell)
{
    switch (cell.kind) {
    case CsvCell::Kind::Text:
        return GuardText(cell.text);
    case CsvCell::Kind::Amount: {
        // QString::number writes a point for decimals whatever the locale, and no thousands
        // separators, so the field needs no quoting.
        QString text = QString::number(Format::RoundToCents(cell.amount), 'f', 2);
        // A tiny negative amount that rounds to zero keeps its sign in floating point and would
        // print as -0.00.
        if (text == QLatin1String("-0.00"))
            text = QStringLiteral("0.00");
        return text;
    }
    case CsvCell::Kind::Date:
        // An invalid date gives an empty field rather than an error.
        return cell.date.isValid() ? cell.date.toString(Qt::ISODate) : QString();
    case CsvCell::Kind::Empty:
        break;
    }
    return {};
}

QString QuoteField(const QString &field)
{
    // The semicolon is here although rows are written with commas. headerSeparator counts
    // semicolons outside quotes, so an unquoted header field a;b;c beside one other column would
    // show two semicolons against one comma, and the file would be split in the wrong places when
    // read back.
    static const QString special = QStringLiteral(",;\"\r\n");
    bool quote = false;
    for (QChar c : field) {
        if (special.contains(c)) {
            quote = true;
            break;
        }
    }
    if (!quote)
        return field;
    QString doubled = field;
    doubled.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

namespace {

// One row's line, its fields quoted where needed.
template <typename Fields, typename Text>
void appendFields(QString &text, const Fields &fields, const Text &cell)
{
    // The separator goes before every field but the first, so a row ending in an empty cell still
    // ends in a comma and keeps its number of columns.
    bool first = true;
    for (const auto &field : fields) {
        if (!first)
            text += QLatin1Char(',');
        first = false;
        text += QuoteField(cell(field));
    }
    text += QLatin1String("\r\n");
}

void appendLine(QString &text, const QStringList &fields)
{
    appendFields(text, fields, [](const QString &field) { return field; });
}

void appendRow(QString &text, const CsvRow &row)
{
    appendFields(text, row, [](const auto &value) { return CellText(value); });
}

// Pending text, counted in UTF-16 units, that makes CsvWriter write to the device: large enough to
// avoid many small writes, small enough that a long export stays out of memory.
constexpr qsizetype kFlushChars = 1 << 16;

} // namespace

QByteArray EncodeCsv(const CsvSheet &sheet)
{
    QString text;
    appendLine(text, sheet.header);
    for (const CsvRow &row : sheet.rows)
        appendRow(text, row);
    return kBom + text.toUtf8();
}

CsvWriter::CsvWriter(const QString &file) : m_file(file) {}

// An unfinished file goes with its OutputFile: the earlier file stays as it was.
CsvWriter::~CsvWriter() = default;

bool CsvWriter::fail()
{
    // The error must be copied before the reset, which destroys the object holding it. With m_out
    // empty, later calls to Write and Commit return false and leave this message in place.
    m_error = m_out ? m_out->Error() : QString();
    if (m_error.isEmpty())
        m_error = QStringLiteral("Cannot write %1").arg(nativePath(m_file));
    m_out.reset();
    return false;
}

bool CsvWriter::Open(const QStringList &header)
{
    // The one output routine: it refuses the installation's own files, writes owner-only
    // under a temporary name and says so when the disk is full.
    m_out = std::make_unique<OutputFile>(m_file);
    if (!m_out->Open())
        return fail();
    m_out->Device()->write(kBom);
    // The header only waits in m_pending here; it reaches the device with the first flush, at the
    // latest in Commit.
    appendLine(m_pending, header);
    return true;
}

bool CsvWriter::flush()
{
    if (!m_out)
        return false;
    // m_pending holds whole rows at this point, since Write checks the size only after a complete
    // row, so the conversion never cuts a surrogate pair in two.
    const QByteArray bytes = m_pending.toUtf8();
    m_pending.clear();
    // A write that fails on the way is remembered and told by Commit.
    m_out->Device()->write(bytes);
    return true;
}

bool CsvWriter::Write(const CsvRow &row)
{
    if (!m_out)
        return false;
    appendRow(m_pending, row);
    return m_pending.size() < kFlushChars || flush();
}

bool CsvWriter::Commit()
{
    // The last rows are usually still pending, so they must be flushed before the file is put in
    // place.
    if (!flush())
        return false;
    if (!m_out->Commit())
        return fail();
    m_out.reset();
    return true;
}

bool WriteCsv(const QString &file, const CsvSheet &sheet, QString *error)
{
    CsvWriter out(file);
    bool ok = out.Open(sheet.header);
    for (std::size_t i = 0; ok && i < sheet.rows.size(); ++i)
        ok = out.Write(sheet.rows[i]);
    if (ok && out.Commit())
        return true;
    fail(error, out.Error());
    return false;
}

QString FromWindows1252(const QByteArray &bytes)
{
    // 0x80 to 0x9F are where Windows-1252 differs from Latin-1.
    static const char16_t high[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
        0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    QString text;
    text.reserve(bytes.size());
    for (char byte : bytes) {
        // char may be signed, in which case 0x80 and above would be negative and miss the range
        // test. Byte 0x99, for example, takes entry 25 of the table, U+2122.
        const auto b = static_cast<unsigned char>(byte);
        text += (b >= 0x80 && b < 0xA0) ? QChar(high[b - 0x80]) : QChar(b);
    }
    return text;
}

namespace {

constexpr qint64 kChunkBytes = 1 << 20;

// What the bytes from here on are: UTF-8, Windows-1252 (a byte no UTF-8 text holds and no
// UTF-8 sequence anywhere), or UTF-8 spoilt on one line (both), read a piece at a time.
struct Encoding {
    bool utf8 = true;
    int badLine = 0;       // the first line with a byte that is not UTF-8
};

// Reads from the device's position to its end, so the caller must seek back afterwards. The state
// lives outside the loop because a character may be split between two pieces.
Encoding encodingOf(QIODevice &device)
{
    Encoding e;
    int line = 1;
    qint64 sequences = 0;  // characters beyond ASCII written as UTF-8
    int need = 0;          // continuation bytes still to come
    int lineOfLead = 1;
    while (!device.atEnd()) {
        const QByteArray piece = device.read(kChunkBytes);
        if (piece.isEmpty())
            break;
        for (char ch : piece) {
            const auto b = static_cast<unsigned char>(ch);
            if (need > 0) {
                if ((b & 0xC0) == 0x80) {
                    if (--need == 0)
                        ++sequences;
                    continue;
                }
                need = 0;
                if (!e.badLine)
                    e.badLine = lineOfLead;
            }
            if (b == '\n')
                ++line;
            if (b < 0x80)
                continue;
            lineOfLead = line;
            // C0, C1, F5 and above, and a continuation byte with no lead can never start a UTF-8
            // character, so they fall through to the last branch.
            if (b >= 0xC2 && b <= 0xDF)
                need = 1;
            else if (b >= 0xE0 && b <= 0xEF)
                need = 2;
            else if (b >= 0xF0 && b <= 0xF4)
                need = 3;
            else if (!e.badLine)
                e.badLine = line;
        }
    }
    // The file ended in the middle of a character.
    if (need > 0 && !e.badLine)
        e.badLine = lineOfLead;
    // Plain ASCII has no bad line and counts as UTF-8. Bad bytes with no complete sequence mean
    // Windows-1252; bad bytes beside complete sequences leave utf8 true with badLine set, which
    // start() refuses.
    e.utf8 = e.badLine == 0 || sequences > 0;
    return e;
}

} // namespace

CsvReader::CsvReader() = default;
CsvReader::~CsvReader() = default;

bool CsvReader::fail(const QString &error)
{
    m_error = error;
    return false;
}

bool CsvReader::Open(const QString &file)
{
    const QFileInfo info(file);
    if (!info.exists())
        return fail(QStringLiteral("The file %1 does not exist.").arg(nativePath(file)));
    auto in = std::make_unique<QFile>(file);
    if (!in->open(QIODevice::ReadOnly))
        return fail(QStringLiteral("The file %1 cannot be read: %2").arg(nativePath(file), in->errorString()));
    m_device = std::move(in);
    if (!start()) {
        m_error = QStringLiteral("%1: %2").arg(nativePath(file), m_error);
        return false;
    }
    return true;
}

bool CsvReader::OpenBytes(const QByteArray &bytes)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    m_device = std::move(buffer);
    return start();
}

bool CsvReader::start()
{
    const QByteArray head = m_device->peek(kBom.size());
    m_begin = head == kBom ? kBom.size() : 0;
    if (!m_device->seek(m_begin))
        return fail(m_device->errorString());
    // Tested after the seek, so a file holding nothing but the byte-order mark is empty too.
    if (m_device->atEnd())
        return fail(QStringLiteral("The file is empty."));
    const Encoding encoding = encodingOf(*m_device);
    // A UTF-8 file with one bad byte is not read as another encoding: every accented
    // letter would change.
    if (encoding.utf8 && encoding.badLine)
        return fail(QStringLiteral("Line %1 is not UTF-8 text, as the rest of the file is. Save the file again as "
                                   "UTF-8 and import it again.").arg(encoding.badLine));
    // Must be set before Rewind, whose first fill() already decodes by it.
    m_windows1252 = !encoding.utf8;
    if (!Rewind())
        return false;
    return true;
}

bool CsvReader::Rewind()
{
    m_error.clear();
    if (!m_device->seek(m_begin))
        return fail(m_device->errorString());
    // The last pass may have stopped with half a character held in the decoder, which would spoil
    // the first text of this one.
    m_decoder = QStringDecoder(QStringDecoder::Utf8);
    m_chunk.clear();
    m_at = 0;
    m_ended = false;
    m_row = 0;
    if (!fill())
        return m_error.isEmpty() ? fail(QStringLiteral("The file is empty.")) : false;
    // Judged from the first piece of text alone, and needed before readRecord, which splits the
    // header by it.
    m_separator = headerSeparator(m_chunk);
    QStringList fields;
    bool content = false;
    // Blank lines before the header are not skipped: the first row is the header.
    if (!readRecord(&fields, &content)) {
        if (!m_error.isEmpty())
            return false;
        return fail(QStringLiteral("The file has no header row: it holds only blank lines."));
    }
    bool blank = true;
    for (const QString &f : fields)
        blank = blank && f.trimmed().isEmpty();
    if (blank)
        return fail(QStringLiteral("The file has no header row: its first row is empty."));
    m_header = fields;
    return true;
}

// More text when what was read is used up; false at the end of the file.
bool CsvReader::fill()
{
    // A loop, because a piece can decode to no text at all when it holds just the start of a
    // character; the decoder keeps those bytes for the next piece. Windows-1252 needs no such
    // memory, as each byte is one character.
    while (m_at >= m_chunk.size()) {
        if (m_ended)
            return false;
        const QByteArray piece = m_device->read(kChunkBytes);
        if (piece.isEmpty()) {
            m_ended = true;
            // An empty read is the end only when the device agrees; otherwise it is a read error.
            // Both return false, so callers look at m_error to tell them apart.
            if (m_device->bytesAvailable() > 0 || (!m_device->atEnd()))
                return fail(QStringLiteral("The file cannot be read: %1").arg(m_device->errorString()));
            return false;
        }
        m_chunk = m_windows1252 ? FromWindows1252(piece) : m_decoder.decode(piece);
        m_at = 0;
    }
    return true;
}

// One record, its line end included. False when the file ended before anything was read,
// or on a fault.
bool CsvReader::readRecord(QStringList *fields, bool *content)
{
    enum class State { FieldStart, Unquoted, Quoted, AfterQuote };
    State state = State::FieldStart;
    fields->clear();
    QString field;
    *content = false;
    bool any = false;
    const int row = m_row + 1;
    const QChar sep = m_separator;
    // Whether the field being read is kept (KeepOnly).
    const auto kept = [&] {
        // The number of fields finished so far is the index of the one being read. Columns past
        // the end of m_keep are dropped.
        const size_t at = size_t(fields->size());
        return m_keep.empty() || (at < m_keep.size() && m_keep[at]);
    };
    bool keep = kept();
    auto endField = [&] {
        fields->append(field);
        field.clear();
        keep = kept();
    };
    while (true) {
        // At the end of the text an open quote is a fault, and a last line without a line end is
        // still a record. If nothing was read since the last line end, there is no further record,
        // so a closing line break adds no empty row.
        if (m_at >= m_chunk.size() && !fill()) {
            if (!m_error.isEmpty())
                return false;
            if (state == State::Quoted)
                return fail(QStringLiteral("Row %1 has a quote that is never closed.").arg(row));
            if (!any)
                return false;
            endField();
            m_row = row;
            return true;
        }
        // A run of plain characters inside a field is taken whole.
        if (state == State::Unquoted || state == State::Quoted) {
            const QChar *text = m_chunk.constData();
            const qsizetype size = m_chunk.size();
            qsizetype end = m_at;
            if (state == State::Unquoted) {
                while (end < size && text[end] != sep && text[end] != QLatin1Char('"') && text[end] != QLatin1Char('\r')
                       && text[end] != QLatin1Char('\n') && text[end] != QChar(0xFEFF))
                    ++end;
            } else {
                // Separators and line breaks are plain text inside quotes, so only a quote ends
                // this run, or a mark that must be dropped.
                while (end < size && text[end] != QLatin1Char('"') && text[end] != QChar(0xFEFF))
                    ++end;
            }
            if (end > m_at) {
                if (keep && field.isEmpty())
                    field = QString(text + m_at, end - m_at);
                else if (keep)
                    field.append(text + m_at, end - m_at);
                m_at = end;
                continue;
            }
        }
        // Copied, not referenced: the fill() calls below replace m_chunk while c is still in use.
        const QChar c = m_chunk.at(m_at++);
        any = true;
        // Only the file's first byte-order mark is a mark; one further on (files joined
        // together) is no part of any field.
        if (c == QChar(0xFEFF))
            continue;
        const bool lineEnd = c == QLatin1Char('\r') || c == QLatin1Char('\n');
        if (state != State::Quoted && lineEnd) {
            // CR, LF and CRLF each end one row. The LF may lie in the next piece, hence the
            // fill(), and a read error there must not pass for the end of the row.
            if (c == QLatin1Char('\r') && (m_at < m_chunk.size() || fill()) && m_chunk.at(m_at) == QLatin1Char('\n'))
                ++m_at;
            if (!m_error.isEmpty())
                return false;
            // Closes the field in progress even when it is empty: "a," gives two fields, and a
            // blank line gives one empty field with content still false.
            endField();
            m_row = row;
            return true;
        }
        switch (state) {
        case State::FieldStart:
            *content = true;
            if (c == QLatin1Char('"')) {
                state = State::Quoted;
            } else if (c == sep) {
                endField();
            } else {
                // Read again as the start of a run, so the field is made in one piece.
                --m_at;
                state = State::Unquoted;
            }
            break;
        case State::Unquoted:
            if (c == sep) {
                endField();
                state = State::FieldStart;
            } else if (c == QLatin1Char('"')) {
                // Text such as ab"c: the quote comes after the field has begun.
                return fail(strayQuote(row));
            } else if (keep) {
                field += c;
            }
            break;
        case State::Quoted:
            if (c == QLatin1Char('"')) {
                // For "a""b" the first inner quote sees another behind it, so one is kept and both
                // are passed, giving a"b. The last quote has none behind it and closes the field.
                // The pair may be split between two pieces.
                if ((m_at < m_chunk.size() || fill()) && m_chunk.at(m_at) == QLatin1Char('"')) {
                    if (keep)
                        field += c;
                    ++m_at;
                } else {
                    if (!m_error.isEmpty())
                        return false;
                    state = State::AfterQuote;
                }
            } else if (keep) {
                field += c;
            }
            break;
        case State::AfterQuote:
            if (c == sep) {
                endField();
                state = State::FieldStart;
            } else {
                // Line ends were dealt with above, so what arrives here is text after a closing
                // quote, as in "ab"c.
                return fail(strayQuote(row));
            }
            break;
        }
    }
}

void CsvReader::KeepOnly(const QList<int> &columns)
{
    // Columns 0 and 3 give true, false, false, true. Negative numbers are passed over, and a list
    // holding no others leaves m_keep empty, which keeps every column. The choice holds from the
    // next record on.
    m_keep.clear();
    for (int c : columns) {
        if (c < 0)
            continue;
        if (size_t(c) >= m_keep.size())
            m_keep.resize(size_t(c) + 1, false);
        m_keep[size_t(c)] = true;
    }
}

bool CsvReader::Next(QStringList *fields, int *row)
{
    bool content = false;
    // Blank lines are passed over but still counted in m_row, so the numbers match the file: a row
    // after the header and one blank line is row 3. A row of separators alone is not blank.
    while (readRecord(fields, &content)) {
        if (content) {
            *row = m_row;
            return true;
        }
    }
    return false;
}

namespace {

std::optional<CsvTable> readAll(CsvReader &reader, QString *error)
{
    CsvTable table;
    table.header = reader.Header();
    table.separator = reader.Separator();
    table.windows1252 = reader.Windows1252();
    QStringList fields;
    int row = 0;
    while (reader.Next(&fields, &row)) {
        table.rows << fields;
        table.rowNumbers << row;
    }
    // Next gives false at the end and on a fault alike. After a fault the rows read so far are
    // discarded.
    if (!reader.Error().isEmpty()) {
        fail(error, reader.Error());
        return std::nullopt;
    }
    return table;
}

} // namespace

std::optional<CsvTable> ParseCsv(const QByteArray &bytes, QString *error)
{
    CsvReader reader;
    if (!reader.OpenBytes(bytes)) {
        fail(error, reader.Error());
        return std::nullopt;
    }
    return readAll(reader, error);
}

std::optional<CsvTable> ReadCsv(const QString &file, QString *error)
{
    CsvReader reader;
    if (!reader.Open(file)) {
        fail(error, reader.Error());
        return std::nullopt;
    }
    auto table = readAll(reader, error);
    // Errors from Open already name the file; those found in later rows do not, so the path is
    // added here.
    if (!table && error)
        *error = QStringLiteral("%1: %2").arg(nativePath(file), *error);
    return table;
}

} // namespace Exchange
