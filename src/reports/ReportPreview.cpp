#include "reports/ReportPreview.h"

#include "reports/ReportPainter.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>

namespace Reports {

ReportPreview::ReportPreview(QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("preview"));
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setBackgroundRole(QPalette::Dark);
    m_view = new PageView(this);
    setWidget(m_view);
    setWidgetResizable(false);
    // A scroll bar that comes and goes would change the width that fitting depends on.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void ReportPreview::SetDocument(const ReportDocument *document)
{
    m_document = document;
    m_page = 0;
    applyZoom(m_fit == Fit::None ? m_zoom : fitZoom());
}

int ReportPreview::PageCount() const
{
    return m_document ? m_document->PageCount() : 0;
}

void ReportPreview::SetPage(int page)
{
    if (!m_document || m_document->PageCount() == 0)
        return;
    page = qBound(0, page, m_document->PageCount() - 1);
    if (page == m_page)
        return;
    m_page = page;
    applyZoom(m_zoom);
    verticalScrollBar()->setValue(0);
    emit PageChanged(m_page);
}

void ReportPreview::SetZoom(double zoom)
{
    m_fit = Fit::None;
    applyZoom(zoom);
}

void ReportPreview::SetFit(Fit fit)
{
    m_fit = fit;
    applyZoom(fit == Fit::None ? m_zoom : fitZoom());
}

void ReportPreview::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    if (m_fit != Fit::None)
        applyZoom(fitZoom());
}

double ReportPreview::twipsToPixels() const
{
    return logicalDpiX() / 1440.0;
}

double ReportPreview::fitZoom() const
{
    if (!m_document || m_document->pageTwips.isEmpty())
        return 1.0;
    const double width = viewport()->width() - 2 * PageView::Margin;
    const double height = viewport()->height() - 2 * PageView::Margin;
    const double byWidth = width / (m_document->pageTwips.width() * twipsToPixels());
    const double byHeight = height / (m_document->pageTwips.height() * twipsToPixels());
    return qBound(MinZoom, m_fit == Fit::Width ? byWidth : qMin(byWidth, byHeight), MaxZoom);
}

void ReportPreview::applyZoom(double zoom)
{
    zoom = qBound(MinZoom, zoom, MaxZoom);
    const bool changed = !qFuzzyCompare(zoom, m_zoom);
    m_zoom = zoom;
    QSize pixels;
    if (m_document && !m_document->pageTwips.isEmpty()) {
        pixels = QSize(qRound(m_document->pageTwips.width() * twipsToPixels() * zoom),
                       qRound(m_document->pageTwips.height() * twipsToPixels() * zoom));
    }
    m_view->Show(m_document, m_page, pixels);
    if (changed)
        emit ZoomChanged(m_zoom);
}

PageView::PageView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pageView"));
}

void PageView::Show(const ReportDocument *document, int page, QSize pagePixels)
{
    if (document != m_document || page != m_page || pagePixels != m_pagePixels)
        m_cache = QImage();
    m_document = document;
    m_page = page;
    m_pagePixels = pagePixels;
    resize(sizeHint());
    update();
}

QSize PageView::sizeHint() const
{
    return m_pagePixels + QSize(2 * Margin, 2 * Margin);
}

void PageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    if (!m_document || m_pagePixels.isEmpty())
        return;
    const QRect pageRect(QPoint(Margin, Margin), m_pagePixels);
    painter.fillRect(pageRect.translated(3, 3), QColor(0, 0, 0, 90));
    if (m_cache.isNull()) {
        const qreal ratio = devicePixelRatioF();
        m_cache = QImage(m_pagePixels * ratio, QImage::Format_RGB32);
        m_cache.setDevicePixelRatio(ratio);
        m_cache.fill(Qt::white);
        QPainter pagePainter(&m_cache);
        PaintPage(pagePainter, *m_document, m_page, QRectF(QPointF(0, 0), QSizeF(m_pagePixels)));
    }
    painter.drawImage(pageRect.topLeft(), m_cache);
}

} // namespace Reports
