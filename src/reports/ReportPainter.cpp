#include "reports/ReportPainter.h"

#include "reports/PdfDirect.h"
#include "exchange/OutputFile.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QRawFont>
#include <QTextLayout>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QtMath>

#include <functional>
#include <optional>
#include <vector>

namespace Reports {

// Fonts are sized in pixels of the twip coordinate system, so text has the same size
// on every device whatever its resolution.
QFont MakeFont(const FontSpec &spec)
{
    QFont font(spec.family);
    font.setPixelSize(qMax(1, qRound(spec.points * 20)));
    font.setBold(spec.bold);
    font.setItalic(spec.italic);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

namespace {

int TextFlags(const DocItem &item)
{
    return (item.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop
         | (item.wrap ? Qt::TextWordWrap : Qt::TextSingleLine);
}

// A text QPainter::drawText lays out as one plain line, left to right: texts with line
// breaks, tabs or length variants, and texts with any right-to-left writing or
// direction marks, take QPainter's own way.
bool PlainLine(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x9c || u == QChar::LineSeparator || u == QChar::ParagraphSeparator)
            return false;
        if (u >= 0x0590) {
            switch (c.direction()) {
            case QChar::DirR: case QChar::DirAL: case QChar::DirAN:
            case QChar::DirLRE: case QChar::DirLRO: case QChar::DirRLE: case QChar::DirRLO: case QChar::DirPDF:
            case QChar::DirLRI: case QChar::DirRLI: case QChar::DirFSI: case QChar::DirPDI:
                return false;
            default:
                break;
            }
        }
    }
    return true;
}

// One line of text laid out as QPainter::drawText lays it out in a box: in the painter's
// direction, aligned by the caller, never wrapped; glyph positions from the layout's top
// left corner.
struct LineLayout {
    struct Run {
        QRawFont font;
        QVector<quint32> glyphs;
        QVector<QPointF> positions;
    };
    QVector<Run> runs;
    qreal advance = 0;                 // what alignment centres or pushes right
    qreal width = 0;                   // the inked width, for the fit in the box
    qreal height = 0;
    qreal ascent = 0;                  // the baseline, from the top
};

LineLayout LayOutLine(const QFont &font, const QString &text, Qt::LayoutDirection direction)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setAlignment(Qt::AlignLeft);
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    LineLayout result;
    if (line.isValid()) {
        line.setLineWidth(0x01000000);
        line.setPosition(QPointF(0, 0));
    }
    layout.endLayout();
    if (line.isValid()) {
        result.advance = line.horizontalAdvance();
        result.width = line.naturalTextWidth();
        result.height = line.height();
        result.ascent = line.ascent();
        for (const QGlyphRun &run : line.glyphRuns())
            result.runs.append(LineLayout::Run{run.rawFont(), run.glyphIndexes(), run.positions()});
    }
    return result;
}

// The printable ASCII characters, which nearly every text of a report is made of.
constexpr char16_t FirstPlain = 0x20;
constexpr char16_t LastPlain = 0x7e;
constexpr int PlainCount = LastPlain - FirstPlain + 1;

// Every pair of the printable ASCII characters, each exactly once (a de Bruijn sequence).
QString EveryPair()
{
    QString pairs;
    pairs.reserve(PlainCount * PlainCount + 1);
    int a[3] = {0, 0, 0};
    const std::function<void(int, int)> walk = [&](int t, int p) {
        if (t > 2) {
            if (2 % p == 0) {
                for (int j = 1; j <= p; ++j)
                    pairs += QChar(char16_t(FirstPlain + a[j]));
            }
            return;
        }
        a[t] = a[t - p];
        walk(t + 1, p);
        for (int j = a[t - p] + 1; j < PlainCount; ++j) {
            a[t] = j;
            walk(t + 1, t);
        }
    };
    walk(1, 1);
    pairs += pairs.front();
    return pairs;
}

// A font's layout of plain ASCII text, learned pair by pair: where the font places each
// character after each other one (its advance with the kerning of the pair), from the
// layout of a text holding every pair. A text of those characters is then placed from
// the table alone, exactly where a layout of its own would place it. A font whose
// layout is not pair by pair (ligatures, contextual forms) is found out when the table
// is made, and its texts keep being laid out.
class PairMetrics
{
public:
    PairMetrics(const QFont &font, Qt::LayoutDirection direction)
    {
        // Laid out in pieces that overlap by a character, each short enough to stay one
        // item of the layout (a layout breaks longer runs of text, and no pair is kerned
        // across a break).
        const QString pairs = EveryPair();
        constexpr int Piece = 1024;
        m_step.resize(PlainCount * PlainCount);
        QVector<bool> seen(PlainCount, false);
        for (int start = 0; start + 1 < pairs.size(); start += Piece) {
            const QString piece = pairs.mid(start, Piece + 1);
            const LineLayout line = LayOutLine(font, piece, direction);
            if (line.runs.size() != 1 || line.runs[0].glyphs.size() != piece.size())
                return;
            const LineLayout::Run &run = line.runs[0];
            if (start == 0) {
                m_font = run.font;
                m_baseline = run.positions[0].y();
                m_height = line.height;
            } else if (run.font != m_font) {
                return;
            }
            for (int i = 0; i < piece.size(); ++i) {
                const int c = piece[i].unicode() - FirstPlain;
                if (run.positions[i].y() != m_baseline || (seen[c] && m_glyph[c] != run.glyphs[i]))
                    return;
                seen[c] = true;
                m_glyph[c] = run.glyphs[i];
                if (i + 1 < piece.size())
                    m_step[c * PlainCount + piece[i + 1].unicode() - FirstPlain] = run.positions[i + 1].x() - run.positions[i].x();
            }
        }
        // A text's last character takes its own advance, with nothing after it to kern.
        for (int c = 0; c < PlainCount; ++c)
            m_advance[c] = LayOutLine(font, QString(QChar(char16_t(FirstPlain + c))), direction).advance;
        m_usable = Matches(font, direction);
    }

    bool Usable() const { return m_usable; }
    const QRawFont &Font() const { return m_font; }
    qreal Height() const { return m_height; }
    qreal Baseline() const { return m_baseline; }
    // The kerning of a pair of characters: what the step from one to the next adds to
    // the first one's own advance.
    qreal Kern(char16_t a, char16_t b) const
    {
        return m_step[(a - FirstPlain) * PlainCount + b - FirstPlain] - m_advance[a - FirstPlain];
    }

    static bool Covers(const QString &text)
    {
        for (const QChar c : text) {
            if (c.unicode() < FirstPlain || c.unicode() > LastPlain)
                return false;
        }
        return !text.isEmpty();
    }

    qreal Advance(const QString &text) const
    {
        qreal x = 0;
        const char16_t *u = reinterpret_cast<const char16_t *>(text.utf16());
        const qsizetype n = text.size();
        for (qsizetype i = 0; i + 1 < n; ++i)
            x += m_step[(u[i] - FirstPlain) * PlainCount + u[i + 1] - FirstPlain];
        return x + m_advance[u[n - 1] - FirstPlain];
    }

    void Place(const QString &text, const QPointF &origin, QVector<quint32> &glyphs, QVector<QPointF> &positions,
               bool wholeTwips) const
    {
        const char16_t *u = reinterpret_cast<const char16_t *>(text.utf16());
        const qsizetype n = text.size();
        qreal x = 0;
        const qreal y = origin.y() + m_baseline;
        for (qsizetype i = 0; i < n; ++i) {
            const int c = u[i] - FirstPlain;
            glyphs.append(m_glyph[c]);
            positions.append(wholeTwips ? QPointF(qRound(origin.x() + x), qRound(y)) : QPointF(origin.x() + x, y));
            if (i + 1 < n)
                x += m_step[c * PlainCount + u[i + 1] - FirstPlain];
        }
    }

private:
    // The table places some texts exactly as their own layouts do, or it is not used.
    bool Matches(const QFont &font, Qt::LayoutDirection direction) const
    {
        static const QStringList samples = {
            QStringLiteral("Customer / Company"), QStringLiteral("Acct Balance"), QStringLiteral("(1,234.50)"),
            QStringLiteral("AVAST Ty. To Yo, Wa. LT \"fj\" ffi fl"), QStringLiteral("12/31/2008 C-10 EQ-7"),
            QStringLiteral("  {Mulch & Edge} "), QStringLiteral("WAVE-Tom's yard; r. y, v. P.O. Box 9"),
        };
        for (const QString &sample : samples) {
            const LineLayout line = LayOutLine(font, sample, direction);
            if (line.runs.size() != 1 || line.advance != Advance(sample) || line.height != m_height)
                return false;
            QVector<quint32> glyphs;
            QVector<QPointF> positions;
            Place(sample, QPointF(0, 0), glyphs, positions, false);
            if (glyphs != line.runs[0].glyphs || positions != line.runs[0].positions)
                return false;
        }
        return true;
    }

    QRawFont m_font;
    bool m_usable = false;
    qreal m_baseline = 0;
    qreal m_height = 0;
    quint32 m_glyph[PlainCount] = {};
    qreal m_advance[PlainCount] = {};
    QVector<qreal> m_step;             // by pair: from one character to the next
};

// A text without control characters laid out in its box as QPainter::drawText lays it
// out at the box's top: wrapped at words when the box wraps, each line aligned on its
// own, and cut at the box when the lines do not fit it.
struct BoxLayout {
    std::unique_ptr<QTextLayout> layout;
    QVector<QPointF> origins;          // where each line is drawn from
    bool clip = false;
};

bool PlainText(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x9c)
            return false;
    }
    return true;
}

BoxLayout LayOutBox(const QFont &font, const DocItem &item, Qt::LayoutDirection direction)
{
    BoxLayout result;
    const QRectF box(item.rect.x(), item.rect.y(), item.rect.width(), item.rect.height());
    int horizontal = item.alignment & Qt::AlignHorizontal_Mask;
    if (direction == Qt::RightToLeft && !(horizontal & Qt::AlignAbsolute)) {
        if (horizontal & Qt::AlignLeft)
            horizontal = (horizontal & ~Qt::AlignLeft) | Qt::AlignRight;
        else if (horizontal & Qt::AlignRight)
            horizontal = (horizontal & ~Qt::AlignRight) | Qt::AlignLeft;
    }
    result.layout = std::make_unique<QTextLayout>(item.text, font);
    QTextOption option;
    option.setTextDirection(direction);
    option.setAlignment(Qt::AlignLeft);
    if (!item.wrap)
        option.setFlags(option.flags() | QTextOption::IncludeTrailingSpaces);
    result.layout->setTextOption(option);
    result.layout->setCacheEnabled(true);
    const qreal lineWidth = item.wrap ? qMax<qreal>(0, box.width()) : 0x01000000;
    const qreal leading = QFontMetricsF(font).leading();
    qreal height = -leading;
    qreal width = 0;
    result.layout->beginLayout();
    for (;;) {
        QTextLine line = result.layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        height += leading;
        height = qCeil(height);
        line.setPosition(QPointF(0, height));
        height += line.height();
        width = qMax(width, line.naturalTextWidth());
        // Lines below the box would be cut away.
        if (height >= box.height())
            break;
    }
    result.layout->endLayout();
    qreal inkOffset = 0;
    if (horizontal & Qt::AlignRight)
        inkOffset = box.width() - width;
    else if (horizontal & Qt::AlignHCenter)
        inkOffset = (box.width() - width) / 2;
    result.clip = !box.contains(QRectF(box.x() + inkOffset, box.y(), width, height));
    for (int i = 0; i < result.layout->lineCount(); ++i) {
        const qreal advance = result.layout->lineAt(i).horizontalAdvance();
        qreal x = 0;
        if (horizontal & Qt::AlignRight)
            x = box.width() - advance;
        else if (horizontal & Qt::AlignHCenter)
            x = (box.width() - advance) / 2;
        result.origins.append(QPointF(box.x() + x, box.y()));
    }
    return result;
}

} // namespace

// One-line texts as QPainter::drawText would lay them out in a box aligned at its top,
// learned by font, and the glyphs of the page being painted, gathered by font and colour.
struct PageTexts {
    struct Font {
        QFont font;                    // for the device painted on
        QHash<QString, LineLayout> laidOut;
        int layouts = 0;               // texts laid out so far
        std::unique_ptr<PairMetrics> pairs;
    };
    struct Batch {
        QRawFont font;
        QRgb color;
        QVector<quint32> glyphs;
        QVector<QPointF> positions;
    };

    // Enough for the texts that repeat (headings, schedules, cities, amounts) without
    // letting the memory grow with the rows: a font's texts are forgotten when it is full.
    static constexpr int MaxLaidOut = 4096;
    // A font learns its pairs once it has laid out this many texts: a long report gains,
    // a one-page sheet does not pay for it.
    static constexpr int LayoutsBeforePairs = 64;

    explicit PageTexts(bool wholeTwips_) : wholeTwips(wholeTwips_) {}

    const bool wholeTwips;
    std::vector<Font> fonts;           // by the document's font index
    // What the fonts and layouts were made for: the device's resolution and the
    // painter's direction.
    QSize dotsPerInch;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    QVector<Batch> batches;

    void Prepare(const QPainter &painter, const ReportDocument &frame)
    {
        Prepare(painter.device(), painter.layoutDirection(), frame);
    }

    void Prepare(const QPaintDevice *device, Qt::LayoutDirection layoutDirection, const ReportDocument &frame)
    {
        const QSize dpi(device->logicalDpiX(), device->logicalDpiY());
        if (dpi == dotsPerInch && layoutDirection == direction && !fonts.empty())
            return;
        dotsPerInch = dpi;
        direction = layoutDirection;
        fonts.clear();
        fonts.resize(size_t(frame.fonts.size()));
        for (int i = 0; i < frame.fonts.size(); ++i)
            fonts[size_t(i)].font = QFont(MakeFont(frame.fonts[i]), device);
    }

    const LineLayout &LaidOut(Font &font, const QString &text)
    {
        const auto found = font.laidOut.constFind(text);
        if (found != font.laidOut.constEnd())
            return *found;
        if (font.laidOut.size() >= MaxLaidOut)
            font.laidOut.clear();
        ++font.layouts;
        return *font.laidOut.emplace(text, LayOutLine(font.font, text, direction));
    }

    Batch &BatchFor(const QRawFont &font, QRgb color)
    {
        for (Batch &b : batches) {
            if (b.color == color && b.font == font)
                return b;
        }
        batches.append(Batch{font, color, {}, {}});
        return batches.last();
    }

    QPointF Placed(const QPointF &point) const
    {
        return wholeTwips ? QPointF(qRound(point.x()), qRound(point.y())) : point;
    }

    // A one-line text that fits its box: placed from its pairs or its kept layout.
    struct OneLine {
        const PairMetrics *pairs = nullptr;
        const LineLayout *line = nullptr;
        QPointF origin;                // the top left corner of the text
    };

    // Where a text goes when it fits its box on one line; false when it must be laid out
    // in its box (it wraps, is cut at the box's edges, or is special).
    bool PlaceOneLine(const DocItem &item, OneLine &placed)
    {
        if (item.wrap || direction == Qt::RightToLeft || item.font >= fonts.size() || !PlainLine(item.text))
            return false;
        const int horizontal = item.alignment & Qt::AlignHorizontal_Mask;
        if (horizontal != Qt::AlignLeft && horizontal != Qt::AlignHCenter && horizontal != Qt::AlignRight)
            return false;
        Font &font = fonts[item.font];
        if (!font.pairs && font.layouts >= LayoutsBeforePairs)
            font.pairs = std::make_unique<PairMetrics>(font.font, direction);
        const PairMetrics *pairs = font.pairs && font.pairs->Usable() && PairMetrics::Covers(item.text)
                                       ? font.pairs.get() : nullptr;
        const LineLayout *line = pairs ? nullptr : &LaidOut(font, item.text);
        const qreal advance = pairs ? pairs->Advance(item.text) : line->advance;
        const qreal width = pairs ? advance : line->width;
        const qreal height = pairs ? pairs->Height() : line->height;

        const QRectF box(item.rect.x(), item.rect.y(), item.rect.width(), item.rect.height());
        qreal inkOffset = 0;
        qreal drawOffset = 0;
        if (horizontal == Qt::AlignRight) {
            inkOffset = box.width() - width;
            drawOffset = box.width() - advance;
        } else if (horizontal == Qt::AlignHCenter) {
            inkOffset = (box.width() - width) / 2;
            drawOffset = (box.width() - advance) / 2;
        }
        // QPainter cuts a text at its box only when it does not fit; such a text keeps
        // that way.
        if (!box.contains(QRectF(box.x() + inkOffset, box.y(), width, height)))
            return false;
        placed = OneLine{pairs, line, QPointF(box.x() + drawOffset, box.y())};
        return true;
    }

    // Adds a text to the page's glyphs when it fits its box on one line; false when it
    // must be drawn by QPainter.
    bool Add(const DocItem &item, QRgb color)
    {
        OneLine placed;
        if (!PlaceOneLine(item, placed))
            return false;
        if (placed.pairs) {
            Batch &batch = BatchFor(placed.pairs->Font(), color);
            placed.pairs->Place(item.text, placed.origin, batch.glyphs, batch.positions, wholeTwips);
            return true;
        }
        for (const LineLayout::Run &run : placed.line->runs) {
            Batch &batch = BatchFor(run.font, color);
            batch.glyphs += run.glyphs;
            for (const QPointF &position : run.positions)
                batch.positions.append(Placed(placed.origin + position));
        }
        return true;
    }

    // A text that is not one line fitting its box, laid out in the box; null when QPainter
    // lays it out its own way (control characters).
    std::optional<BoxLayout> LayOut(const DocItem &item) const
    {
        if (item.font >= fonts.size() || !PlainText(item.text))
            return std::nullopt;
        return LayOutBox(fonts[item.font].font, item, direction);
    }

    // Where each line of a text goes: one line placed as Add places it, or the lines of
    // its box.
    bool Lines(const DocItem &item, QVector<TextPlacer::Line> &lines, QVector<qreal> &kerns, bool &clip)
    {
        lines.clear();
        kerns.clear();
        clip = false;
        OneLine placed;
        if (PlaceOneLine(item, placed)) {
            const qreal ascent = placed.pairs ? placed.pairs->Baseline() : placed.line->ascent;
            TextPlacer::Line line{0, int(item.text.size()), Placed(placed.origin + QPointF(0, ascent)), -1};
            if (placed.pairs) {
                const char16_t *u = reinterpret_cast<const char16_t *>(item.text.utf16());
                line.kerns = 0;
                for (int i = 0; i + 1 < line.length; ++i)
                    kerns.append(placed.pairs->Kern(u[i], u[i + 1]));
            } else if (placed.line->runs.size() == 1) {
                line.kerns = KernsOf(placed.line->runs[0].font, placed.line->runs[0].glyphs,
                                     placed.line->runs[0].positions, line.length, kerns);
            }
            lines.append(line);
            return true;
        }
        const std::optional<BoxLayout> box = LayOut(item);
        if (!box)
            return false;
        clip = box->clip;
        for (int i = 0; i < box->layout->lineCount(); ++i) {
            const QTextLine textLine = box->layout->lineAt(i);
            TextPlacer::Line line{textLine.textStart(), textLine.textLength(),
                                  Placed(box->origins[i] + textLine.position() + QPointF(0, textLine.ascent())), -1};
            const QList<QGlyphRun> runs = textLine.glyphRuns();
            if (runs.size() == 1)
                line.kerns = KernsOf(runs[0].rawFont(), runs[0].glyphIndexes(), runs[0].positions(), line.length, kerns);
            lines.append(line);
        }
        return true;
    }

    // The kerning between the characters of a run of one glyph each: where each glyph
    // is placed after the one before, less that one's own advance. -1 when the glyphs
    // are not one to a character.
    static int KernsOf(const QRawFont &font, const QVector<quint32> &glyphs, const QVector<QPointF> &positions,
                       int characters, QVector<qreal> &kerns)
    {
        if (glyphs.size() != characters || positions.size() != characters)
            return -1;
        const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs);
        if (advances.size() != characters)
            return -1;
        const int first = int(kerns.size());
        for (int i = 0; i + 1 < characters; ++i)
            kerns.append(positions[i + 1].x() - positions[i].x() - advances[i].x());
        return first;
    }

    void Flush(QPainter &painter)
    {
        for (Batch &batch : batches) {
            if (batch.glyphs.isEmpty())
                continue;
            painter.setPen(QColor::fromRgba(batch.color));
            QGlyphRun run;
            run.setRawFont(batch.font);
            run.setGlyphIndexes(batch.glyphs);
            run.setPositions(batch.positions);
            painter.drawGlyphRun(QPointF(0, 0), run);
        }
        batches.clear();
    }
};

PagePainter::PagePainter(const ReportDocument &frame, Placement placement)
    : m_frame(frame), m_texts(std::make_unique<PageTexts>(placement == Placement::WholeTwips))
{
}

PagePainter::~PagePainter() = default;

void PagePainter::Paint(QPainter &painter, const DocPage &page, const QRectF &target)
{
    const QSize pageTwips = m_frame.pageTwips;
    if (pageTwips.isEmpty())
        return;
    const qreal scale = qMin(target.width() / pageTwips.width(), target.height() / pageTwips.height());
    painter.save();
    painter.translate(target.x() + (target.width() - scale * pageTwips.width()) / 2,
                      target.y() + (target.height() - scale * pageTwips.height()) / 2);
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setBrush(Qt::NoBrush);
    m_texts->Prepare(painter, m_frame);

    // Backgrounds first, then rules and boxes, then the text: everything is drawn in
    // one ink on white, so the order does not change the page, and the page's glyphs
    // can go out together.
    for (const DocItem &item : page.items) {
        if (qAlpha(item.backColor) != 0 && item.kind != DocItem::Kind::Line)
            painter.fillRect(item.rect, QColor::fromRgba(item.backColor));
    }
    for (const DocItem &item : page.items) {
        if (item.kind == DocItem::Kind::Line) {
            const QPen pen(QColor::fromRgba(item.foreColor), item.lineWidth, Qt::SolidLine, Qt::FlatCap);
            if (painter.pen() != pen)
                painter.setPen(pen);
            const QRect &r = item.rect;
            painter.drawLine(QLineF(r.x(), r.y(), r.x() + r.width(), r.y() + r.height()));
        } else if (item.kind == DocItem::Kind::Box) {
            const QPen pen(QColor::fromRgba(item.foreColor), item.lineWidth, Qt::SolidLine, Qt::SquareCap,
                           Qt::MiterJoin);
            if (painter.pen() != pen)
                painter.setPen(pen);
            const QRect &r = item.rect;
            painter.drawRect(QRectF(r.x(), r.y(), r.width(), r.height()));
        }
    }
    int currentFont = -1;
    for (const DocItem &item : page.items) {
        if (item.kind != DocItem::Kind::Text || item.text.isEmpty())
            continue;
        if (m_texts->Add(item, item.foreColor))
            continue;
        // Aligned in its box (a notes box wraps its lines), and cut at the box's edges
        // only when it is too long for it, as a text box does.
        if (item.font != currentFont) {
            painter.setFont(item.font < m_texts->fonts.size() ? m_texts->fonts[item.font].font : MakeFont(FontSpec()));
            currentFont = item.font;
        }
        if (painter.pen().color().rgba() != item.foreColor || painter.pen().style() != Qt::SolidLine)
            painter.setPen(QColor::fromRgba(item.foreColor));
        if (const std::optional<BoxLayout> box = m_texts->LayOut(item)) {
            if (box->clip) {
                painter.save();
                painter.setClipRect(QRectF(item.rect), Qt::IntersectClip);
            }
            for (int i = 0; i < box->layout->lineCount(); ++i)
                box->layout->lineAt(i).draw(&painter, box->origins[i]);
            if (box->clip)
                painter.restore();
            continue;
        }
        painter.drawText(QRectF(item.rect.x(), item.rect.y(), item.rect.width(), item.rect.height()),
                         TextFlags(item), item.text);
    }
    m_texts->Flush(painter);
    painter.restore();
}

void PaintPage(QPainter &painter, const ReportDocument &document, int page, const QRectF &target)
{
    if (page < 0 || page >= document.pages.size())
        return;
    PagePainter(document).Paint(painter, document.pages[page], target);
}

TextPlacer::TextPlacer(const ReportDocument &frame, int dotsPerInch)
    : m_texts(std::make_unique<PageTexts>(true))
{
    QImage device(1, 1, QImage::Format_RGB32);
    device.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
    device.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
    m_texts->Prepare(&device, QGuiApplication::layoutDirection(), frame);
}

TextPlacer::~TextPlacer() = default;

bool TextPlacer::Place(const DocItem &item, QVector<Line> &lines, QVector<qreal> &kerns, bool &clip)
{
    return m_texts->Lines(item, lines, kerns, clip);
}

QPageLayout PageLayoutOf(const ReportDocument &document)
{
    return QPageLayout(document.pageSize, document.orientation, QMarginsF(0, 0, 0, 0));
}

namespace {

// Writes pages to a PDF file as they are laid out, one at a time.
bool WritePdfPages(const ReportDocument &frame, int count, const std::function<DocPage(int)> &pageAt,
                   const QString &file, QString *error)
{
    OutputFile out(file);
    if (!out.Open()) {
        if (error)
            *error = out.Error();
        return false;
    }
    QPdfWriter writer(out.Device());
    writer.setPageLayout(PageLayoutOf(frame));
    writer.setTitle(frame.caption);
    writer.setCreator(QStringLiteral("Turfwise"));
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("The PDF file could not be started.");
        return false;
    }
    const QRectF full = writer.pageLayout().fullRectPixels(writer.resolution());
    PagePainter pages(frame, PagePainter::Placement::WholeTwips);
    for (int page = 0; page < count; ++page) {
        if (page > 0)
            writer.newPage();
        pages.Paint(painter, pageAt(page), QRectF(0, 0, full.width(), full.height()));
    }
    if (!painter.end()) {
        if (error)
            *error = QStringLiteral("The PDF file could not be finished.");
        return false;
    }
    if (!out.Commit()) {
        if (error)
            *error = out.Error();
        return false;
    }
    return true;
}

} // namespace

bool WritePdf(const PagedReport &report, const QString &file, QString *error)
{
    const auto pageAt = [&report](int page) { return report.Page(page); };
    // Decided before anything is written: a page the direct writer cannot hold (a text
    // outside WinAnsi) sends the whole file through QPdfWriter.
    bool direct = true;
    for (int page = 0; direct && page < report.PageCount(); ++page)
        direct = PdfDirectCanWrite(report.Frame(), report.Page(page));
    if (direct)
        return WritePdfDirect(report.Frame(), report.PageCount(), pageAt, file, error);
    return WritePdfPages(report.Frame(), report.PageCount(), pageAt, file, error);
}

bool WritePdf(const ReportDocument &document, const QString &file, QString *error)
{
    const auto pageAt = [&document](int page) { return document.pages[page]; };
    bool direct = true;
    for (int page = 0; direct && page < document.PageCount(); ++page)
        direct = PdfDirectCanWrite(document, document.pages[page]);
    if (direct)
        return WritePdfDirect(document, document.PageCount(), pageAt, file, error);
    return WritePdfPages(document, document.PageCount(), pageAt, file, error);
}

bool WritePdfThroughPainter(const ReportDocument &document, const QString &file, QString *error)
{
    return WritePdfPages(document, document.PageCount(), [&document](int page) { return document.pages[page]; },
                         file, error);
}

QImage RenderPage(const ReportDocument &document, int page, double dotsPerInch)
{
    const QSize size(qMax(1, qRound(document.pageTwips.width() * dotsPerInch / 1440)),
                     qMax(1, qRound(document.pageTwips.height() * dotsPerInch / 1440)));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
    image.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
    QPainter painter(&image);
    PaintPage(painter, document, page, QRectF(0, 0, size.width(), size.height()));
    painter.end();
    return image;
}

bool PrintReport(const PagedReport &report, QPrinter &printer)
{
    int first = 1;
    int last = report.PageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = qMax(1, printer.fromPage());
        last = qMin(last, printer.toPage() > 0 ? printer.toPage() : last);
    }
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    PagePainter pages(report.Frame());
    for (int page = first; page <= last; ++page) {
        if (page > first && !printer.newPage()) {
            painter.end();
            return false;
        }
        const QRectF full = printer.pageLayout().fullRectPixels(printer.resolution());
        pages.Paint(painter, report.Page(page - 1), QRectF(0, 0, full.width(), full.height()));
    }
    return painter.end();
}

} // namespace Reports
