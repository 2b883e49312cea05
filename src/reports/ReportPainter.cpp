#include "reports/ReportPainter.h"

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

#include <functional>

namespace Reports {

namespace {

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

int TextFlags(const DocItem &item)
{
    return (item.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop
         | (item.wrap ? Qt::TextWordWrap : Qt::TextSingleLine);
}

// Characters that QPainter::drawText treats specially on one line (line breaks, tabs,
// length variants): texts holding one take QPainter's own way.
bool PlainLine(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x9c || u == QChar::LineSeparator || u == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

} // namespace

// One-line texts as QPainter::drawText would lay them out in a box aligned at its top,
// kept by font and text, and the glyphs of the page being painted, gathered by font
// and colour.
struct PagePainter::Texts {
    struct Run {
        QRawFont font;
        QVector<quint32> glyphs;
        QVector<QPointF> positions;    // from the layout's top left corner
    };
    struct Shaped {
        QVector<Run> runs;
        qreal advance = 0;             // what alignment centres or pushes right
        qreal width = 0;               // the inked width, for the fit in the box
        qreal height = 0;
        bool leftToRight = true;       // laid out left to right, as the fast way assumes
    };
    struct Batch {
        QRawFont font;
        QRgb color;
        QVector<quint32> glyphs;
        QVector<QPointF> positions;
    };

    // Enough for the texts that repeat (headings, schedules, cities, amounts) without
    // letting the memory grow with the rows: the texts are forgotten when it is full.
    static constexpr int MaxShaped = 8192;

    QVector<QFont> fonts;              // by the document's font index, for the device
    const QPaintDevice *device = nullptr;
    Qt::LayoutDirection direction = Qt::LeftToRight;
    QVector<QHash<QString, Shaped>> shaped;   // by font
    int shapedCount = 0;
    QVector<Batch> batches;

    void Prepare(const QPainter &painter, const ReportDocument &frame)
    {
        if (painter.device() == device && painter.layoutDirection() == direction && !fonts.isEmpty())
            return;
        device = painter.device();
        direction = painter.layoutDirection();
        fonts.clear();
        for (const FontSpec &spec : frame.fonts)
            fonts.append(QFont(MakeFont(spec), device));
        shaped = QVector<QHash<QString, Shaped>>(fonts.size());
        shapedCount = 0;
    }

    void Forget()
    {
        for (auto &hash : shaped)
            hash.clear();
        shapedCount = 0;
    }

    const Shaped &Shape(int font, const QString &text)
    {
        const auto found = shaped[font].constFind(text);
        if (found != shaped[font].constEnd())
            return *found;
        if (shapedCount >= MaxShaped)
            Forget();
        // As QPainter::drawText lays out one line: in the painter's direction, aligned by
        // the caller, never wrapped.
        QTextLayout layout(text, fonts[font]);
        QTextOption option;
        option.setAlignment(Qt::AlignLeft);
        option.setTextDirection(direction);
        layout.setTextOption(option);
        layout.setCacheEnabled(true);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        Shaped result;
        // Where the painter leaves the direction to the text, a right-to-left text is
        // aligned in ways this does not repeat.
        result.leftToRight = direction == Qt::LeftToRight || !text.isRightToLeft();
        if (line.isValid()) {
            line.setLineWidth(0x01000000);
            line.setPosition(QPointF(0, 0));
        }
        layout.endLayout();
        if (line.isValid()) {
            result.advance = line.horizontalAdvance();
            result.width = line.naturalTextWidth();
            result.height = line.height();
            for (const QGlyphRun &run : line.glyphRuns())
                result.runs.append(Run{run.rawFont(), run.glyphIndexes(), run.positions()});
        }
        ++shapedCount;
        return *shaped[font].insert(text, std::move(result));
    }

    // Adds a text to the page's glyphs when it fits its box on one line; false when it
    // must be drawn by QPainter (it wraps, is cut at the box's edges, or is special).
    bool Add(const DocItem &item, QRgb color)
    {
        if (item.wrap || direction == Qt::RightToLeft || item.font >= fonts.size() || !PlainLine(item.text))
            return false;
        const int horizontal = item.alignment & Qt::AlignHorizontal_Mask;
        if (horizontal != Qt::AlignLeft && horizontal != Qt::AlignHCenter && horizontal != Qt::AlignRight)
            return false;
        const Shaped &text = Shape(item.font, item.text);
        const QRectF box(item.rect.x(), item.rect.y(), item.rect.width(), item.rect.height());
        qreal inkOffset = 0;
        qreal drawOffset = 0;
        if (horizontal == Qt::AlignRight) {
            inkOffset = box.width() - text.width;
            drawOffset = box.width() - text.advance;
        } else if (horizontal == Qt::AlignHCenter) {
            inkOffset = (box.width() - text.width) / 2;
            drawOffset = (box.width() - text.advance) / 2;
        }
        // QPainter cuts a text at its box only when it does not fit; such a text keeps
        // that way.
        if (!text.leftToRight || !box.contains(QRectF(box.x() + inkOffset, box.y(), text.width, text.height)))
            return false;
        const QPointF origin(box.x() + drawOffset, box.y());
        for (const Run &run : text.runs) {
            Batch *batch = nullptr;
            for (Batch &b : batches) {
                if (b.color == color && b.font == run.font) {
                    batch = &b;
                    break;
                }
            }
            if (!batch) {
                batches.append(Batch{run.font, color, {}, {}});
                batch = &batches.last();
            }
            batch->glyphs += run.glyphs;
            for (const QPointF &position : run.positions)
                batch->positions.append(origin + position);
        }
        return true;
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

PagePainter::PagePainter(const ReportDocument &frame)
    : m_frame(frame), m_texts(std::make_unique<Texts>())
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
            painter.setFont(m_texts->fonts.value(item.font, MakeFont(FontSpec())));
            currentFont = item.font;
        }
        if (painter.pen().color().rgba() != item.foreColor || painter.pen().style() != Qt::SolidLine)
            painter.setPen(QColor::fromRgba(item.foreColor));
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

QPageLayout PageLayoutOf(const ReportDocument &document)
{
    return QPageLayout(document.pageSize, document.orientation, QMarginsF(0, 0, 0, 0));
}

namespace {

// Writes pages to a PDF file as they are laid out, one at a time.
bool WritePdfPages(const ReportDocument &frame, int count, const std::function<DocPage(int)> &pageAt,
                   const QString &file, QString *error)
{
    // QPdfWriter says nothing when its file cannot be opened: try it first.
    {
        QFile probe(file);
        const bool existed = probe.exists();
        if (!probe.open(QIODevice::WriteOnly)) {
            if (error)
                *error = probe.errorString();
            return false;
        }
        probe.close();
        if (!existed)
            probe.remove();
    }
    QPdfWriter writer(file);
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
    PagePainter pages(frame);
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
    return true;
}

} // namespace

bool WritePdf(const PagedReport &report, const QString &file, QString *error)
{
    return WritePdfPages(report.Frame(), report.PageCount(), [&report](int page) { return report.Page(page); }, file,
                         error);
}

bool WritePdf(const ReportDocument &document, const QString &file, QString *error)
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
