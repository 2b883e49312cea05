#include "reports/PdfDirect.h"

#include "reports/ReportPainter.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QVector>

#include <array>

#include <zlib.h>

#include "exchange/OutputFile.h"

namespace Reports {

namespace {

// The resolution QPdfWriter paints at: the texts are placed as the painter places them
// on it.
constexpr int PlacementDpi = 1200;

// The WinAnsi code of a character, or 0 when it has none. The soft hyphen is left out:
// a layout hides it, a PDF viewer would show it.
uchar WinAnsi(char16_t u)
{
    if ((u >= 0x20 && u <= 0x7e) || (u >= 0xa0 && u <= 0xff && u != 0xad))
        return uchar(u);
    switch (u) {
    case 0x20ac: return 0x80;
    case 0x201a: return 0x82;
    case 0x0192: return 0x83;
    case 0x201e: return 0x84;
    case 0x2026: return 0x85;
    case 0x2020: return 0x86;
    case 0x2021: return 0x87;
    case 0x02c6: return 0x88;
    case 0x2030: return 0x89;
    case 0x0160: return 0x8a;
    case 0x2039: return 0x8b;
    case 0x0152: return 0x8c;
    case 0x017d: return 0x8e;
    case 0x2018: return 0x91;
    case 0x2019: return 0x92;
    case 0x201c: return 0x93;
    case 0x201d: return 0x94;
    case 0x2022: return 0x95;
    case 0x2013: return 0x96;
    case 0x2014: return 0x97;
    case 0x02dc: return 0x98;
    case 0x2122: return 0x99;
    case 0x0161: return 0x9a;
    case 0x203a: return 0x9b;
    case 0x0153: return 0x9c;
    case 0x017e: return 0x9e;
    case 0x0178: return 0x9f;
    default: return 0;
    }
}

// Faces whose widths are Helvetica's, so the standard font stands in for them.
bool HelveticaLike(const QString &family)
{
    static const QStringList families = {QStringLiteral("Arial"), QStringLiteral("Helvetica"),
                                         QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                         QStringLiteral("Nimbus Sans")};
    return families.contains(family, Qt::CaseInsensitive);
}

const char *const FontNames[4] = {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique"};

int FontSlot(const FontSpec &spec)
{
    return (spec.bold ? 1 : 0) + (spec.italic ? 2 : 0);
}

// Everything on a page is measured in whole twips, a twentieth of a point: a number
// goes out as points with at most two decimals.
void AppendTwips(QByteArray &out, qint64 twips)
{
    if (twips < 0) {
        out += '-';
        twips = -twips;
    }
    char digits[24];
    int n = 0;
    qint64 whole = twips / 20;
    do {
        digits[n++] = char('0' + whole % 10);
        whole /= 10;
    } while (whole > 0);
    while (n > 0)
        out += digits[--n];
    const int hundredths = int(twips % 20) * 5;
    if (hundredths != 0) {
        out += '.';
        out += char('0' + hundredths / 10);
        if (hundredths % 10 != 0)
            out += char('0' + hundredths % 10);
    }
}

void AppendInt(QByteArray &out, qint64 value)
{
    out += QByteArray::number(value);
}

// A colour component: "0", "1" or three decimals.
const std::array<QByteArray, 256> &Components()
{
    static const std::array<QByteArray, 256> components = [] {
        std::array<QByteArray, 256> table;
        for (int i = 0; i < 256; ++i) {
            QByteArray text = QByteArray::number(i / 255.0, 'f', 3);
            while (text.endsWith('0'))
                text.chop(1);
            if (text.endsWith('.'))
                text.chop(1);
            table[size_t(i)] = text;
        }
        return table;
    }();
    return components;
}

void AppendColor(QByteArray &out, QRgb color, const char *op)
{
    const auto &c = Components();
    out += c[size_t(qRed(color))];
    out += ' ';
    out += c[size_t(qGreen(color))];
    out += ' ';
    out += c[size_t(qBlue(color))];
    out += ' ';
    out += op;
    out += '\n';
}

// A rectangle in twips from the page's top left, as PDF's "x y w h re".
void AppendRect(QByteArray &out, const QRect &r, int pageHeight)
{
    AppendTwips(out, r.x());
    out += ' ';
    AppendTwips(out, qint64(pageHeight) - r.y() - r.height());
    out += ' ';
    AppendTwips(out, r.width());
    out += ' ';
    AppendTwips(out, r.height());
    out += " re\n";
}

// A text string in WinAnsi, with the characters PDF strings escape.
void AppendString(QByteArray &out, QStringView text)
{
    out += '(';
    for (const QChar c : text) {
        const char code = char(WinAnsi(c.unicode()));
        if (code == '(' || code == ')' || code == '\\')
            out += '\\';
        out += code;
    }
    out += ')';
}

// A text for the document's information: UTF-16 with its byte order mark, in hex.
QByteArray InfoString(const QString &text)
{
    QByteArray out = "<FEFF";
    for (const QChar c : text)
        out += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    out += '>';
    return out;
}

// The page's drawing operators, with the state they leave behind, so that a run of
// rules or texts in the same ink says it once.
class PageContent
{
public:
    PageContent(const ReportDocument &frame, TextPlacer &placer) : m_frame(frame), m_placer(placer) {}

    // The page's operators, valid until the next page is written.
    const QByteArray &Write(const DocPage &page)
    {
        m_out.resize(0);               // keeps its room for the next page
        m_fill = m_stroke = 0;
        m_fillSet = m_strokeSet = false;
        m_width = -1;
        m_cap = -1;
        m_join = -1;
        m_inText = false;
        m_font = -1;
        m_size = -1;
        const int height = m_frame.pageTwips.height();
        // As the painter: fills, then rules and boxes, then the texts.
        for (const DocItem &item : page.items) {
            if (qAlpha(item.backColor) != 0 && item.kind != DocItem::Kind::Line) {
                SetFill(item.backColor);
                AppendRect(m_out, item.rect, height);
                m_out += "f\n";
            }
        }
        for (const DocItem &item : page.items) {
            // An ink that is all transparent draws nothing, as on the painter.
            if (qAlpha(item.foreColor) == 0)
                continue;
            if (item.kind == DocItem::Kind::Line) {
                SetPen(item.foreColor, item.lineWidth, 0, m_join < 0 ? 0 : m_join);
                const QRect &r = item.rect;
                AppendTwips(m_out, r.x());
                m_out += ' ';
                AppendTwips(m_out, qint64(height) - r.y());
                m_out += " m ";
                AppendTwips(m_out, qint64(r.x()) + r.width());
                m_out += ' ';
                AppendTwips(m_out, qint64(height) - r.y() - r.height());
                m_out += " l S\n";
            } else if (item.kind == DocItem::Kind::Box) {
                SetPen(item.foreColor, item.lineWidth, 2, 0);
                AppendRect(m_out, item.rect, height);
                m_out += "S\n";
            }
        }
        for (const DocItem &item : page.items) {
            if (item.kind == DocItem::Kind::Text && !item.text.isEmpty() && qAlpha(item.foreColor) != 0)
                WriteText(item, height);
        }
        EndText();
        return m_out;
    }

private:
    void SetFill(QRgb color)
    {
        color &= 0xffffff;
        if (m_fillSet && m_fill == color)
            return;
        m_fill = color;
        m_fillSet = true;
        AppendColor(m_out, color, "rg");
    }

    void SetPen(QRgb color, int width, int cap, int join)
    {
        EndText();
        color &= 0xffffff;
        if (!m_strokeSet || m_stroke != color) {
            m_stroke = color;
            m_strokeSet = true;
            AppendColor(m_out, color, "RG");
        }
        if (m_width != width) {
            m_width = width;
            AppendTwips(m_out, width);
            m_out += " w\n";
        }
        if (m_cap != cap) {
            m_cap = cap;
            AppendInt(m_out, cap);
            m_out += " J\n";
        }
        if (m_join != join) {
            m_join = join;
            AppendInt(m_out, join);
            m_out += " j\n";
        }
    }

    void BeginText()
    {
        if (!m_inText) {
            m_out += "BT\n";
            m_inText = true;
            m_lineX = m_lineY = 0;
        }
    }

    void EndText()
    {
        if (m_inText) {
            m_out += "ET\n";
            m_inText = false;
        }
    }

    void WriteText(const DocItem &item, int height)
    {
        bool clip = false;
        if (!m_placer.Place(item, m_lines, m_kerns, clip) || m_lines.isEmpty())
            return;
        if (clip) {
            // A clip is a change of the graphics state, which a text object cannot hold.
            EndText();
            m_out += "q\n";
            AppendRect(m_out, item.rect, height);
            m_out += "W n\n";
        }
        BeginText();
        const FontSpec &spec = m_frame.fonts[item.font];
        const int font = FontSlot(spec);
        const int size = qMax(1, qRound(spec.points * 20));
        if (font != m_font || size != m_size) {
            m_font = font;
            m_size = size;
            m_out += "/F";
            AppendInt(m_out, font + 1);
            m_out += ' ';
            AppendTwips(m_out, size);
            m_out += " Tf\n";
        }
        SetFill(item.foreColor);
        for (const TextPlacer::Line &line : m_lines) {
            // Each line from the start of the one before: shorter than placing it anew.
            const int x = qRound(line.baseline.x());
            const int y = height - qRound(line.baseline.y());
            AppendTwips(m_out, x - m_lineX);
            m_out += ' ';
            AppendTwips(m_out, y - m_lineY);
            m_out += " Td ";
            m_lineX = x;
            m_lineY = y;
            AppendLine(item.text, line, size);
        }
        if (clip) {
            EndText();
            m_out += "Q\n";
            // The graphics state is back as it was before the clip: font and ink with it.
            m_font = -1;
            m_size = -1;
            m_fillSet = m_strokeSet = false;
            m_width = m_cap = m_join = -1;
        }
    }

    // A line as Tj, or as TJ with the painter's kerning between its characters (in
    // thousandths of the font's size; positive narrows).
    void AppendLine(const QString &text, const TextPlacer::Line &line, int size)
    {
        const QStringView view = QStringView(text).mid(line.start, line.length);
        bool kerned = false;
        if (line.kerns >= 0) {
            for (int i = 0; i + 1 < line.length && !kerned; ++i)
                kerned = qRound(-m_kerns[line.kerns + i] * 1000 / size) != 0;
        }
        if (!kerned) {
            AppendString(m_out, view);
            m_out += " Tj\n";
            return;
        }
        m_out += '[';
        int from = 0;
        for (int i = 0; i < line.length; ++i) {
            const int adjust = i + 1 < line.length ? qRound(-m_kerns[line.kerns + i] * 1000 / size) : 0;
            if (adjust != 0 || i + 1 == line.length) {
                AppendString(m_out, view.mid(from, i + 1 - from));
                from = i + 1;
                if (adjust != 0)
                    AppendInt(m_out, adjust);
            }
        }
        m_out += "] TJ\n";
    }

    const ReportDocument &m_frame;
    TextPlacer &m_placer;
    QVector<TextPlacer::Line> m_lines;
    QVector<qreal> m_kerns;
    QByteArray m_out;
    QRgb m_fill = 0;
    QRgb m_stroke = 0;
    bool m_fillSet = false;
    bool m_strokeSet = false;
    int m_width = -1;
    int m_cap = -1;
    int m_join = -1;
    bool m_inText = false;
    int m_lineX = 0;                   // where the current text line starts, in twips
    int m_lineY = 0;
    int m_font = -1;
    int m_size = -1;
};

// The file, object by object, with where each object starts for the cross-reference
// table.
class PdfFile
{
public:
    explicit PdfFile(const QString &name) : m_file(name) {}

    bool Open(QString *error)
    {
        if (m_file.Open())
            return true;
        if (error)
            *error = m_file.Error();
        return false;
    }

    // Reserves an object number to write later.
    int Reserve()
    {
        m_offsets.append(-1);
        return int(m_offsets.size());
    }

    void Object(int number, const QByteArray &body)
    {
        m_offsets[number - 1] = m_written + m_buffer.size();
        AppendInt(m_buffer, number);
        m_buffer += " 0 obj\n";
        m_buffer += body;
        m_buffer += "\nendobj\n";
    }

    void Stream(int number, const QByteArray &dictionary, QByteArrayView data)
    {
        m_offsets[number - 1] = m_written + m_buffer.size();
        AppendInt(m_buffer, number);
        m_buffer += " 0 obj\n<< ";
        m_buffer += dictionary;
        m_buffer += " /Length ";
        AppendInt(m_buffer, data.size());
        m_buffer += " >>\nstream\n";
        m_buffer.append(data.data(), data.size());
        m_buffer += "\nendstream\nendobj\n";
    }

    void Raw(const char *text) { m_buffer += text; }

    bool Flush()
    {
        if (m_buffer.isEmpty())
            return true;
        if (m_file.Device()->write(m_buffer) != m_buffer.size())
            return false;
        m_written += m_buffer.size();
        m_buffer.resize(0);
        return true;
    }

    bool Finish(int root, int info, QString *error)
    {
        const qint64 xref = m_written + m_buffer.size();
        m_buffer += "xref\n0 ";
        AppendInt(m_buffer, m_offsets.size() + 1);
        m_buffer += "\n0000000000 65535 f \n";
        for (const qint64 offset : m_offsets) {
            m_buffer += QByteArray::number(qMax<qint64>(0, offset)).rightJustified(10, '0');
            m_buffer += " 00000 n \n";
        }
        m_buffer += "trailer\n<< /Size ";
        AppendInt(m_buffer, m_offsets.size() + 1);
        m_buffer += " /Root ";
        AppendInt(m_buffer, root);
        m_buffer += " 0 R /Info ";
        AppendInt(m_buffer, info);
        m_buffer += " 0 R >>\nstartxref\n";
        AppendInt(m_buffer, xref);
        m_buffer += "\n%%EOF\n";
        Flush();
        // A write that failed on the way is told by Commit, which keeps the earlier file.
        if (!m_file.Commit()) {
            if (error)
                *error = m_file.Error();
            return false;
        }
        return true;
    }

    // A write failed on the way: the reason as Commit words it (the disk full, say); the
    // earlier file stays.
    bool Abandon(QString *error)
    {
        m_file.Commit();   // fails: the device remembers the write that failed
        if (error)
            *error = m_file.Error().isEmpty() ? QStringLiteral("The PDF file could not be written.") : m_file.Error();
        return false;
    }

private:
    OutputFile m_file;
    QByteArray m_buffer;
    qint64 m_written = 0;
    QVector<qint64> m_offsets;         // by object number, from 1
};

// Compresses one page's stream after another with the same zlib state: set up once, its
// tables are not allocated and cleared anew for every page, which would cost as much
// as the compression itself.
class Deflater
{
public:
    Deflater() { m_ready = deflateInit(&m_stream, 1) == Z_OK; }  // level 1: fast, nearly as small
    ~Deflater()
    {
        if (m_ready)
            deflateEnd(&m_stream);
    }
    Deflater(const Deflater &) = delete;
    Deflater &operator=(const Deflater &) = delete;

    // The compressed data, valid until the next call; false when zlib fails (the data
    // then goes out as it is).
    bool Pack(const QByteArray &data)
    {
        if (!m_ready || deflateReset(&m_stream) != Z_OK)
            return false;
        m_packed.resize(qsizetype(deflateBound(&m_stream, uLong(data.size()))));
        m_stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
        m_stream.avail_in = uInt(data.size());
        m_stream.next_out = reinterpret_cast<Bytef *>(m_packed.data());
        m_stream.avail_out = uInt(m_packed.size());
        if (deflate(&m_stream, Z_FINISH) != Z_STREAM_END)
            return false;
        m_packed.resize(qsizetype(m_stream.total_out));
        return true;
    }

    const QByteArray &Packed() const { return m_packed; }

private:
    z_stream m_stream{};
    bool m_ready = false;
    QByteArray m_packed;
};

} // namespace

bool PdfDirectCanWrite(const ReportDocument &frame, const DocPage &page)
{
    if (QGuiApplication::layoutDirection() != Qt::LeftToRight)
        return false;
    for (const DocItem &item : page.items) {
        if (item.kind != DocItem::Kind::Text || item.text.isEmpty())
            continue;
        if (item.font >= frame.fonts.size() || !HelveticaLike(frame.fonts[item.font].family))
            return false;
        for (const QChar c : item.text) {
            if (WinAnsi(c.unicode()) == 0)
                return false;
        }
    }
    return true;
}

bool WritePdfDirect(const ReportDocument &frame, int count, const std::function<DocPage(int)> &pageAt,
                    const QString &file, QString *error)
{
    PdfFile pdf(file);
    if (!pdf.Open(error))
        return false;
    const int catalog = pdf.Reserve();
    const int pages = pdf.Reserve();
    const int info = pdf.Reserve();
    const int resources = pdf.Reserve();
    int fonts[4];
    for (int &font : fonts)
        font = pdf.Reserve();

    pdf.Raw("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n");
    pdf.Object(catalog, "<< /Type /Catalog /Pages " + QByteArray::number(pages) + " 0 R >>");
    pdf.Object(info, "<< /Title " + InfoString(frame.caption) + " /Creator (Turfwise) /Producer (Turfwise)"
                         " /CreationDate (D:" + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1()
                         + "Z) >>");
    QByteArray fontList;
    for (int i = 0; i < 4; ++i) {
        pdf.Object(fonts[i], QByteArray("<< /Type /Font /Subtype /Type1 /BaseFont /") + FontNames[i]
                                 + " /Encoding /WinAnsiEncoding >>");
        fontList += " /F" + QByteArray::number(i + 1) + ' ' + QByteArray::number(fonts[i]) + " 0 R";
    }
    pdf.Object(resources, "<< /ProcSet [/PDF /Text] /Font <<" + fontList + " >> >>");

    TextPlacer placer(frame, PlacementDpi);
    PageContent content(frame, placer);
    const QByteArray pageHead = "<< /Type /Page /Parent " + QByteArray::number(pages) + " 0 R /Resources "
                                + QByteArray::number(resources) + " 0 R /Contents ";
    QByteArray kids;
    Deflater deflater;
    for (int i = 0; i < count; ++i) {
        const QByteArray &operators = content.Write(pageAt(i));
        const int stream = pdf.Reserve();
        const int page = pdf.Reserve();
        if (deflater.Pack(operators))
            pdf.Stream(stream, "/Filter /FlateDecode", deflater.Packed());
        else
            pdf.Stream(stream, "", operators);
        pdf.Object(page, pageHead + QByteArray::number(stream) + " 0 R >>");
        kids += QByteArray::number(page) + " 0 R ";
        if (!pdf.Flush())
            return pdf.Abandon(error);
    }
    QByteArray box = "[0 0 ";
    AppendTwips(box, frame.pageTwips.width());
    box += ' ';
    AppendTwips(box, frame.pageTwips.height());
    box += ']';
    pdf.Object(pages, "<< /Type /Pages /MediaBox " + box + " /Count " + QByteArray::number(count) + " /Kids [" + kids
                          + "] >>");
    return pdf.Finish(catalog, info, error);
}

} // namespace Reports
