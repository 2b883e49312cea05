#include "exchange/Csv.h"

#include "exchange/OutputFile.h"

#include "format/Format.h"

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
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char('\''))
        ++i;
    return i < text.size() && isFormulaStart(text.at(i));
}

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

QString GuardText(const QString &text)
{
    return needsGuard(text) ? QLatin1Char('\'') + text : text;
}

QString UnguardText(const QString &text)
{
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
        QString text = QString::number(Format::RoundToCents(cell.amount), 'f', 2);
        if (text == QLatin1String("-0.00"))
            text = QStringLiteral("0.00");
        return text;
    }
    case CsvCell::Kind::Date:
        return cell.date.isValid() ? cell.date.toString(Qt::ISODate) : QString();
    case CsvCell::Kind::Empty:
        break;
    }
    return {};
}

QString QuoteField(const QString &field)
{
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

QByteArray EncodeCsv(const CsvSheet &sheet)
{
    QString text;
    QStringList fields;
    for (const QString &caption : sheet.header)
        fields << QuoteField(caption);
    text += fields.join(QLatin1Char(',')) + QLatin1String("\r\n");
    for (const CsvRow &row : sheet.rows) {
        fields.clear();
        for (const CsvCell &cell : row)
            fields << QuoteField(CellText(cell));
        text += fields.join(QLatin1Char(',')) + QLatin1String("\r\n");
    }
    return kBom + text.toUtf8();
}

bool WriteCsv(const QString &file, const CsvSheet &sheet, QString *error)
{
    OutputFile out(file);
    if (!out.Open()) {
        fail(error, out.Error());
        return false;
    }
    const QByteArray bytes = EncodeCsv(sheet);
    out.Device()->write(bytes);
    if (!out.Commit()) {
        fail(error, out.Error());
        return false;
    }
    return true;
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
        const auto b = static_cast<unsigned char>(byte);
        text += (b >= 0x80 && b < 0xA0) ? QChar(high[b - 0x80]) : QChar(b);
    }
    return text;
}

std::optional<CsvTable> ParseCsv(const QByteArray &bytes, QString *error)
{
    QByteArray body = bytes.startsWith(kBom) ? bytes.mid(kBom.size()) : bytes;
    if (body.isEmpty()) {
        fail(error, QStringLiteral("The file is empty."));
        return std::nullopt;
    }

    CsvTable table;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(body);
    if (utf8.hasError()) {
        text = FromWindows1252(body);
        table.windows1252 = true;
    }
    const QChar sep = headerSeparator(text);
    table.separator = sep;

    enum class State { FieldStart, Unquoted, Quoted, AfterQuote };
    State state = State::FieldStart;
    QStringList fields;
    QString field;
    bool content = false;   // anything read in this row, so a blank line can be skipped
    bool haveHeader = false;
    int row = 1;
    int quoteRow = 1;

    auto endRow = [&]() -> bool {
        fields << field;
        field.clear();
        if (!haveHeader) {
            bool blank = true;
            for (const QString &f : fields)
                blank = blank && f.trimmed().isEmpty();
            if (blank) {
                fail(error, QStringLiteral("The file has no header row: its first row is empty."));
                return false;
            }
            table.header = fields;
            haveHeader = true;
        } else if (content) {
            table.rows << fields;
            table.rowNumbers << row;
        }
        fields.clear();
        content = false;
        ++row;
        return true;
    };

    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        const bool lineEnd = c == QLatin1Char('\r') || c == QLatin1Char('\n');
        if (state != State::Quoted && lineEnd) {
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            if (!endRow())
                return std::nullopt;
            state = State::FieldStart;
            continue;
        }
        switch (state) {
        case State::FieldStart:
            content = true;
            if (c == QLatin1Char('"')) {
                state = State::Quoted;
                quoteRow = row;
            } else if (c == sep) {
                fields << field;
                field.clear();
            } else {
                field += c;
                state = State::Unquoted;
            }
            break;
        case State::Unquoted:
            if (c == sep) {
                fields << field;
                field.clear();
                state = State::FieldStart;
            } else if (c == QLatin1Char('"')) {
                fail(error, strayQuote(row));
                return std::nullopt;
            } else {
                field += c;
            }
            break;
        case State::Quoted:
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    state = State::AfterQuote;
                }
            } else {
                field += c;
            }
            break;
        case State::AfterQuote:
            if (c == sep) {
                fields << field;
                field.clear();
                state = State::FieldStart;
            } else {
                fail(error, strayQuote(row));
                return std::nullopt;
            }
            break;
        }
    }
    if (state == State::Quoted) {
        fail(error, QStringLiteral("Row %1 has a quote that is never closed.").arg(quoteRow));
        return std::nullopt;
    }
    if (content && !endRow())
        return std::nullopt;
    if (!haveHeader) {
        fail(error, QStringLiteral("The file has no header row: it holds only blank lines."));
        return std::nullopt;
    }
    return table;
}

std::optional<CsvTable> ReadCsv(const QString &file, QString *error)
{
    const QFileInfo info(file);
    if (!info.exists()) {
        fail(error, QStringLiteral("The file %1 does not exist.").arg(nativePath(file)));
        return std::nullopt;
    }
    if (info.size() > MaxCsvBytes) {
        fail(error, QStringLiteral("The file %1 is too large to read: %2 MB; at most %3 MB can be read.")
                        .arg(nativePath(file))
                        .arg(double(info.size()) / (1024 * 1024), 0, 'f', 1)
                        .arg(MaxCsvBytes / (1024 * 1024)));
        return std::nullopt;
    }
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        fail(error, QStringLiteral("The file %1 cannot be read: %2").arg(nativePath(file), in.errorString()));
        return std::nullopt;
    }
    const QByteArray bytes = in.read(MaxCsvBytes + 1);
    if (bytes.size() > MaxCsvBytes) {
        fail(error, QStringLiteral("The file %1 is too large to read; at most %2 MB can be read.")
                        .arg(nativePath(file))
                        .arg(MaxCsvBytes / (1024 * 1024)));
        return std::nullopt;
    }
    if (in.error() != QFileDevice::NoError) {
        fail(error, QStringLiteral("The file %1 cannot be read: %2").arg(nativePath(file), in.errorString()));
        return std::nullopt;
    }
    QString parseError;
    auto table = ParseCsv(bytes, &parseError);
    if (!table)
        fail(error, QStringLiteral("%1: %2").arg(nativePath(file), parseError));
    return table;
}

} // namespace Exchange
