#include "reports/ReportPainter.h"

#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <optional>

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

struct FontCache {
    explicit FontCache(const ReportDocument &document)
    {
        for (const FontSpec &spec : document.fonts)
            fonts.append(MakeFont(spec));
    }
    QVector<QFont> fonts;
};

void PaintText(QPainter &painter, const DocItem &item, const FontCache &cache, int &currentFont)
{
    if (item.text.isEmpty())
        return;
    if (item.font != currentFont) {
        painter.setFont(cache.fonts[item.font]);
        currentFont = item.font;
    }
    if (painter.pen().color().rgba() != item.foreColor || painter.pen().style() != Qt::SolidLine)
        painter.setPen(QColor::fromRgba(item.foreColor));
    // Aligned in its box (a notes box wraps its lines), and cut at the box's edges only
    // when it is too long for it, as a text box does.
    const QRectF rect(item.rect.x(), item.rect.y(), item.rect.width(), item.rect.height());
    painter.drawText(rect, (item.alignment & Qt::AlignHorizontal_Mask) | Qt::AlignTop
                               | (item.wrap ? Qt::TextWordWrap : Qt::TextSingleLine),
                     item.text);
}

} // namespace

void PaintPage(QPainter &painter, const ReportDocument &document, int page, const QRectF &target)
{
    if (page < 0 || page >= document.pages.size() || document.pageTwips.isEmpty())
        return;
    const qreal scale = qMin(target.width() / document.pageTwips.width(),
                             target.height() / document.pageTwips.height());
    painter.save();
    painter.translate(target.x() + (target.width() - scale * document.pageTwips.width()) / 2,
                      target.y() + (target.height() - scale * document.pageTwips.height()) / 2);
    painter.scale(scale, scale);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setBrush(Qt::NoBrush);

    const FontCache cache(document);
    int currentFont = -1;
    for (const DocItem &item : document.pages[page].items) {
        if (qAlpha(item.backColor) != 0 && item.kind != DocItem::Kind::Line)
            painter.fillRect(item.rect, QColor::fromRgba(item.backColor));
        switch (item.kind) {
        case DocItem::Kind::Text:
            PaintText(painter, item, cache, currentFont);
            break;
        case DocItem::Kind::Line: {
            const QPen pen(QColor::fromRgba(item.foreColor), item.lineWidth, Qt::SolidLine, Qt::FlatCap);
            if (painter.pen() != pen)
                painter.setPen(pen);
            const QRect &r = item.rect;
            painter.drawLine(QLineF(r.x(), r.y(), r.x() + r.width(), r.y() + r.height()));
            break;
        }
        case DocItem::Kind::Box: {
            const QPen pen(QColor::fromRgba(item.foreColor), item.lineWidth, Qt::SolidLine, Qt::SquareCap,
                           Qt::MiterJoin);
            if (painter.pen() != pen)
                painter.setPen(pen);
            const QRect &r = item.rect;
            painter.drawRect(QRectF(r.x(), r.y(), r.width(), r.height()));
            break;
        }
        }
    }
    painter.restore();
}

QPageLayout PageLayoutOf(const ReportDocument &document)
{
    return QPageLayout(document.pageSize, document.orientation, QMarginsF(0, 0, 0, 0));
}

bool WritePdf(const ReportDocument &document, const QString &file, QString *error)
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
    writer.setPageLayout(PageLayoutOf(document));
    writer.setTitle(document.caption);
    writer.setCreator(QStringLiteral("Turfwise"));
    QPainter painter;
    if (!painter.begin(&writer)) {
        if (error)
            *error = QStringLiteral("The PDF file could not be started.");
        return false;
    }
    const QRectF full = writer.pageLayout().fullRectPixels(writer.resolution());
    for (int page = 0; page < document.PageCount(); ++page) {
        if (page > 0)
            writer.newPage();
        PaintPage(painter, document, page, QRectF(0, 0, full.width(), full.height()));
    }
    if (!painter.end()) {
        if (error)
            *error = QStringLiteral("The PDF file could not be finished.");
        return false;
    }
    return true;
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

bool PrintDocument(const ReportDocument &document, QPrinter &printer)
{
    int first = 1;
    int last = document.PageCount();
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = qMax(1, printer.fromPage());
        last = qMin(last, printer.toPage() > 0 ? printer.toPage() : last);
    }
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    for (int page = first; page <= last; ++page) {
        if (page > first && !printer.newPage()) {
            painter.end();
            return false;
        }
        const QRectF full = printer.pageLayout().fullRectPixels(printer.resolution());
        PaintPage(painter, document, page - 1, QRectF(0, 0, full.width(), full.height()));
    }
    return painter.end();
}

} // namespace Reports
