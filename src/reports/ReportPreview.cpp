/*
 * Shows one page of a report in a scroll area, at a free zoom or one fitted to the viewport.
 * Changes of report, page, zoom or frame size all end in applyZoom, which turns the paper's twips
 * into pixels and hands the page to PageView::Show. Show drops the rendered image when report,
 * page or size differs, and the next paintEvent renders it anew. The report is held by pointer, so
 * it must stay alive while it is shown.
 */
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

// Starts again at page 0 without emitting PageChanged, so a caller that displays the page number
// must refresh it itself.
void ReportPreview::SetReport(const PagedReport *report)
{
    m_report = report;
    m_page = 0;
    applyZoom(m_fit == Fit::None ? m_zoom : fitZoom());
}

int ReportPreview::PageCount() const
{
    return m_report ? m_report->PageCount() : 0;
}

void ReportPreview::SetPage(int page)
{
    if (!m_report || m_report->PageCount() == 0)
        return;
    // Clamping lets callers step blindly: -1 becomes 0, and a step past the last page ends at the
    // return below.
    page = qBound(0, page, m_report->PageCount() - 1);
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

// Paper 12240 twips wide at 96 dpi takes 816 pixels; a viewport of 1044 less two margins of 12
// leaves 1020, so fitting the width gives 1.25. A viewport smaller than the margins ends at
// MinZoom.
double ReportPreview::fitZoom() const
{
    if (!m_report || m_report->Frame().pageTwips.isEmpty())
        return 1.0;
    const QSize pageTwips = m_report->Frame().pageTwips;
    const double width = viewport()->width() - 2 * PageView::Margin;
    const double height = viewport()->height() - 2 * PageView::Margin;
    const double byWidth = width / (pageTwips.width() * twipsToPixels());
    const double byHeight = height / (pageTwips.height() * twipsToPixels());
    return qBound(MinZoom, m_fit == Fit::Width ? byWidth : qMin(byWidth, byHeight), MaxZoom);
}

void ReportPreview::applyZoom(double zoom)
{
    zoom = qBound(MinZoom, zoom, MaxZoom);
    const bool changed = !qFuzzyCompare(zoom, m_zoom);
    m_zoom = zoom;
    QSize pixels;
    if (m_report && !m_report->Frame().pageTwips.isEmpty()) {
        const QSize pageTwips = m_report->Frame().pageTwips;
        pixels = QSize(qRound(pageTwips.width() * twipsToPixels() * zoom),
                       qRound(pageTwips.height() * twipsToPixels() * zoom));
    }
    // Called even when the zoom is unchanged, since the report or page may be new.
    m_view->Show(m_report, m_page, pixels);
    if (changed)
        emit ZoomChanged(m_zoom);
}

PageView::PageView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pageView"));
}

// Defined here because the unique_ptr needs the complete PagePainter, which the header only
// declares.
PageView::~PageView() = default;

void PageView::Show(const PagedReport *report, int page, QSize pagePixels)
{
    if (report != m_report || page != m_page || pagePixels != m_pagePixels)
        m_cache = QImage();
    // The painter keeps a reference to the old report's frame, so it cannot serve another report.
    if (report != m_report)
        m_painter.reset();
    m_report = report;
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
    if (!m_report || m_pagePixels.isEmpty())
        return;
    const QRect pageRect(QPoint(Margin, Margin), m_pagePixels);
    painter.fillRect(pageRect.translated(3, 3), QColor(0, 0, 0, 90));
    if (m_cache.isNull()) {
        const qreal ratio = devicePixelRatioF();
        // At a ratio of 2, an 816 by 1056 page gets 1632 by 2112 dots, yet is still painted and
        // drawn in 816 by 1056 coordinates.
        m_cache = QImage(m_pagePixels * ratio, QImage::Format_RGB32);
        m_cache.setDevicePixelRatio(ratio);
        m_cache.fill(Qt::white);
        if (!m_painter)
            m_painter = std::make_unique<PagePainter>(m_report->Frame());
        QPainter pagePainter(&m_cache);
        m_painter->Paint(pagePainter, m_report->Page(m_page), QRectF(QPointF(0, 0), QSizeF(m_pagePixels)));
    }
    painter.drawImage(pageRect.topLeft(), m_cache);
}

} // namespace Reports
