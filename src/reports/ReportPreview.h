#pragma once

#include "reports/ReportPaginator.h"

#include <QImage>
#include <QScrollArea>

#include <memory>

namespace Reports {

class PagePainter;
class PageView;

// Shows one page of a report at a time, scrolled in its frame, at a chosen zoom
// (1.0 is the page's real size on the screen) or fitted to the frame's width or page.
class ReportPreview : public QScrollArea
{
    Q_OBJECT
public:
    enum class Fit { None, Width, Page };

    explicit ReportPreview(QWidget *parent = nullptr);

    void SetReport(const PagedReport *report);
    int Page() const { return m_page; }           // from 0
    int PageCount() const;
    void SetPage(int page);
    double Zoom() const { return m_zoom; }
    void SetZoom(double zoom);                    // stops fitting
    void SetFit(Fit fit);
    Fit CurrentFit() const { return m_fit; }

    static constexpr double MinZoom = 0.1;
    static constexpr double MaxZoom = 8.0;

signals:
    void PageChanged(int page);
    void ZoomChanged(double zoom);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyZoom(double zoom);
    double fitZoom() const;
    double twipsToPixels() const;

    const PagedReport *m_report = nullptr;
    PageView *m_view = nullptr;
    int m_page = 0;
    double m_zoom = 1.0;
    Fit m_fit = Fit::Width;
};

// The page itself, on a grey desk, laid out and rendered once per page and size.
class PageView : public QWidget
{
    Q_OBJECT
public:
    explicit PageView(QWidget *parent = nullptr);
    ~PageView() override;
    void Show(const PagedReport *report, int page, QSize pagePixels);
    QSize sizeHint() const override;
    static constexpr int Margin = 12;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const PagedReport *m_report = nullptr;
    int m_page = 0;
    QSize m_pagePixels;
    QImage m_cache;
    // Kept from page to page: what it learned of the report's texts serves every page.
    std::unique_ptr<PagePainter> m_painter;
};

} // namespace Reports
