/*
 * Turns RTF bytes into formatted text in a QTextDocument in a single forward pass. Read checks the
 * opening mark, clears the document and hands over to Parser, which gathers plain bytes and writes
 * them out through a text cursor whenever the formatting or the group changes. Formatting lives on
 * a stack with one entry per open group, so it ends with the group that set it. Text must be
 * flushed before the state changes, or it would appear in the wrong format.
 */
#include "app/RtfReader.h"

#include <QFile>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <vector>

namespace RtfReader {

namespace {

// The Western code page the About text is written in: Latin-1 with printable characters
// in 0x80 to 0x9F.
QString DecodeAnsi(const QByteArray &bytes)
{
    // Indexed by the byte less 0x80: byte 0x93 gives entry 19, which is 0x201C. Entries of 0xFFFD
    // are bytes without a character.
    static const char16_t high[32] = {
        0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) {
        // char may be signed, and a byte from 0x80 up would then be negative and miss the range
        // test below.
        const auto value = static_cast<unsigned char>(byte);
        text += (value >= 0x80 && value < 0xA0) ? QChar(high[value - 0x80]) : QChar(value);
    }
    return text;
}

// The settings a group can change. An opening brace copies the current ones and a closing brace
// drops the copy, so groups nested in a skipped one are skipped too.
struct GroupState {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int halfPoints = 24;          // \fs is given in half points
    int skipAfterUnicode = 1;     // \ucN
    bool skipped = false;         // a destination whose text is not shown
};

class Parser
{
public:
    Parser(const QByteArray &rtf, QTextDocument *document)
        : m_rtf(rtf), m_cursor(document)
    {
    }

    void Run()
    {
        // The bottom entry serves text outside any group and keeps State() valid.
        m_states.push_back(GroupState());
        while (m_pos < m_rtf.size()) {
            const char c = m_rtf.at(m_pos);
            if (c == '{') {
                ++m_pos;
                // The pending text belongs to the outer group, so it is written before the new
                // state goes on.
                Flush();
                m_states.push_back(m_states.back());
                continue;
            }
            if (c == '}') {
                ++m_pos;
                Flush();
                // A surplus closing brace must not remove the bottom entry.
                if (m_states.size() > 1)
                    m_states.pop_back();
                // Fallback characters still to be passed over do not reach beyond the group.
                m_skipChars = 0;
                continue;
            }
            if (c == '\\') {
                ControlSequence();
                continue;
            }
            ++m_pos;
            // Bare line ends in the source are layout, not text, and do not count as fallback
            // characters.
            if (c == '\r' || c == '\n')
                continue;
            if (m_skipChars > 0) {
                --m_skipChars;
                continue;
            }
            m_bytes.append(c);
        }
        Flush();
    }

private:
    GroupState &State() { return m_states.back(); }

    // Text gathered in the current formatting is written out before a change.
    void Flush()
    {
        // The bytes are cleared even in a skipped group, where Insert then discards the text.
        if (m_bytes.isEmpty())
            return;
        const QString text = DecodeAnsi(m_bytes);
        m_bytes.clear();
        Insert(text);
    }

    void Insert(const QString &text)
    {
        if (State().skipped || text.isEmpty())
            return;
        QTextCharFormat format;
        format.setFontWeight(State().bold ? QFont::Bold : QFont::Normal);
        format.setFontItalic(State().italic);
        format.setFontUnderline(State().underline);
        // Dividing by 2.0 keeps half sizes: 25 half points give 12.5.
        format.setFontPointSize(State().halfPoints / 2.0);
        m_cursor.insertText(text, format);
    }

    void NewParagraph()
    {
        // Waiting text goes into the paragraph that is ending, not the new one.
        Flush();
        if (State().skipped)
            return;
        QTextBlockFormat block;
        block.setAlignment(m_alignment);
        m_cursor.insertBlock(block);
    }

    void SetAlignment(Qt::Alignment alignment)
    {
        Flush();
        // Kept for the paragraphs that follow, then applied to the one the cursor is in, since the
        // control word can come after the paragraph was started.
        m_alignment = alignment;
        QTextBlockFormat block = m_cursor.blockFormat();
        block.setAlignment(alignment);
        m_cursor.setBlockFormat(block);
    }

    // Entered with m_pos on the backslash and leaves it after the whole sequence, so Run carries
    // on with the next unread character.
    void ControlSequence()
    {
        ++m_pos; // the backslash
        if (m_pos >= m_rtf.size())
            return;
        const char c = m_rtf.at(m_pos);
        if (c == '\\' || c == '{' || c == '}') {
            ++m_pos;
            Literal(QByteArray(1, c));
            return;
        }
        if (c == '\'') {
            // For \'93 this reads "93" as 147 and passes on that one byte for decoding. Digits
            // that are not hex add nothing, and near the end of the input m_pos may go past the
            // size, which the loops allow for by testing with less-than.
            const QByteArray hex = m_rtf.mid(m_pos + 1, 2);
            m_pos += 3;
            bool ok = false;
            const int value = hex.toInt(&ok, 16);
            if (ok)
                Literal(QByteArray(1, char(value)));
            return;
        }
        if (c == '*') {
            // An ignorable destination: its whole group is skipped.
            ++m_pos;
            // Text before the mark is still shown, so it is written before the group is set to
            // skipped.
            Flush();
            State().skipped = true;
            return;
        }
        if (c == '~') {
            ++m_pos;
            Text(QString(QChar(0x00A0)));
            return;
        }
        if (c == '-' || c == '_') {
            ++m_pos;
            // \_ gives a hyphen that does not break; \- is only a hint where a word may be split
            // and shows nothing.
            if (c == '_')
                Text(QString(QChar(0x2011)));
            return;
        }
        if (c == '\r' || c == '\n') {
            // A backslash before a line end is a paragraph mark.
            ++m_pos;
            NewParagraph();
            return;
        }
        if (!IsLetter(c)) {
            ++m_pos;
            return;
        }
        // A control word is letters, then an optional signed number, then an optional blank:
        // "\fs28 " gives the word fs with parameter 28.
        const int start = m_pos;
        while (m_pos < m_rtf.size() && IsLetter(m_rtf.at(m_pos)))
            ++m_pos;
        const QByteArray word = m_rtf.mid(start, m_pos - start);
        bool hasParameter = false;
        int parameter = 0;
        const int numberStart = m_pos;
        if (m_pos < m_rtf.size() && (m_rtf.at(m_pos) == '-' || IsDigit(m_rtf.at(m_pos)))) {
            ++m_pos;
            while (m_pos < m_rtf.size() && IsDigit(m_rtf.at(m_pos)))
                ++m_pos;
            // A lone minus or a number too large for an int leaves hasParameter false, and the
            // word is treated as having none.
            parameter = m_rtf.mid(numberStart, m_pos - numberStart).toInt(&hasParameter);
        }
        if (m_pos < m_rtf.size() && m_rtf.at(m_pos) == ' ')
            ++m_pos; // the delimiting blank belongs to the control word
        Word(word, hasParameter, parameter);
    }

    void Word(const QByteArray &word, bool hasParameter, int parameter)
    {
        static const QList<QByteArray> skippedDestinations = {
            "fonttbl", "colortbl", "stylesheet", "pict", "info", "listtable", "listoverridetable",
            "rsidtbl", "generator", "header", "footer", "object", "themedata", "latentstyles",
            "datastore", "xmlnstbl", "filetbl", "revtbl"};
        if (skippedDestinations.contains(word)) {
            Flush();
            State().skipped = true;
            return;
        }
        // Switches such as bold are on when bare or nonzero: \b and \b1 turn it on, \b0 turns it
        // off.
        const bool on = !hasParameter || parameter != 0;
        if (word == "par") {
            NewParagraph();
        } else if (word == "line") {
            Text(QString(QChar::LineSeparator));
        } else if (word == "tab") {
            Text(QStringLiteral("\t"));
        } else if (word == "b") {
            Flush();
            State().bold = on;
        } else if (word == "i") {
            Flush();
            State().italic = on;
        } else if (word == "ul") {
            Flush();
            State().underline = on;
        } else if (word == "ulnone") {
            Flush();
            State().underline = false;
        } else if (word == "fs") {
            Flush();
            if (hasParameter && parameter > 0)
                State().halfPoints = parameter;
        } else if (word == "plain") {
            Flush();
            // \plain resets the character formatting only. Losing the skipped flag here would make
            // the text of a hidden group appear.
            const bool skipped = State().skipped;
            const int uc = State().skipAfterUnicode;
            State() = GroupState();
            State().skipped = skipped;
            State().skipAfterUnicode = uc;
        } else if (word == "pard") {
            SetAlignment(Qt::AlignLeft);
        } else if (word == "qc") {
            SetAlignment(Qt::AlignHCenter);
        } else if (word == "qr") {
            SetAlignment(Qt::AlignRight);
        } else if (word == "ql") {
            SetAlignment(Qt::AlignLeft);
        } else if (word == "qj") {
            SetAlignment(Qt::AlignJustify);
        } else if (word == "uc") {
            if (hasParameter)
                State().skipAfterUnicode = qMax(0, parameter);
        } else if (word == "u") {
            if (hasParameter) {
                // Values above 32767 are written as negative 16-bit numbers.
                const char16_t unit = char16_t(parameter < 0 ? parameter + 65536 : parameter);
                Text(QString(QChar(unit)));
                m_skipChars = State().skipAfterUnicode;
            }
        } else if (word == "emdash") {
            Text(QString(QChar(0x2014)));
        } else if (word == "endash") {
            Text(QString(QChar(0x2013)));
        } else if (word == "bullet") {
            Text(QString(QChar(0x2022)));
        } else if (word == "lquote") {
            Text(QString(QChar(0x2018)));
        } else if (word == "rquote") {
            Text(QString(QChar(0x2019)));
        } else if (word == "ldblquote") {
            Text(QString(QChar(0x201C)));
        } else if (word == "rdblquote") {
            Text(QString(QChar(0x201D)));
        }
        // Other control words (fonts, colours, margins) do not change what is shown.
    }

    // A character given by an escape: it may stand for a skipped fallback after \uN.
    void Literal(const QByteArray &bytes)
    {
        if (m_skipChars > 0) {
            --m_skipChars;
            return;
        }
        // Joins the plain bytes around it, so it is decoded and formatted together with them.
        m_bytes.append(bytes);
    }

    // For characters already in Unicode, which must not pass through DecodeAnsi. Flushing first
    // keeps them behind the text that came before.
    void Text(const QString &text)
    {
        Flush();
        Insert(text);
    }

    static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    QByteArray m_rtf;
    int m_pos = 0;
    QTextCursor m_cursor;
    // Bytes not yet decoded, all read under the current state.
    QByteArray m_bytes;
    std::vector<GroupState> m_states;
    // Held outside GroupState, so a closing brace does not restore the earlier alignment.
    Qt::Alignment m_alignment = Qt::AlignLeft;
    int m_skipChars = 0;
};

} // namespace

bool Read(const QByteArray &rtf, QTextDocument *document)
{
    // Tested before clearing, so a document keeps its contents when the input is refused. Only the
    // opening is checked: input cut short later still gives true, with the text read so far.
    if (!document || !rtf.trimmed().startsWith("{\\rtf"))
        return false;
    document->clear();
    Parser parser(rtf, document);
    parser.Run();
    return true;
}

bool ReadFile(const QString &file, QTextDocument *document)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    return Read(in.readAll(), document);
}

} // namespace RtfReader
