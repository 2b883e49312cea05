#pragma once

#include "reports/DataReport.h"
#include "reports/ReportDocument.h"
#include "reports/ReportLayout.h"

#include <QDate>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QVector>

#include <array>
#include <memory>

namespace Reports {

// The paper a report is laid out on: the locale's (Letter where US measures are used,
// A4 elsewhere), in the report's orientation; the report is centred across it.
struct PageSetup {
    QPageSize pageSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    int marginTop = 720;
    int marginBottom = 720;

    static PageSetup ForLocale(QPageLayout::Orientation orientation, const QLocale &locale = QLocale());
    QSize PageTwips() const;
};

// What the placeholders and formats need besides the rows.
struct RenderContext {
    QString title;                     // the report title: the business name
    QDate today;
    QLocale locale;
    QString caption;                   // the window caption, kept with the document
};

// A report laid out one page at a time. Report header, then on every page the page
// header and footer, group header and footer around each group, one detail per row
// (never split across pages), the closing part's header and rows, and the report footer. The page breaks are counted from
// the sections' heights alone when the report is made, so "Page n of m" is known before
// any page is laid out, and only the page asked for is ever held.
//
// Vertical rules that run the full height of the detail section are drawn once per
// column for each run of rows on a page, not once per row: the page looks the same.
class PagedReport
{
public:
    // rows may be null (nothing to print but the frame).
    PagedReport(ReportLayout layout, std::shared_ptr<const ReportRecordSet> rows, RenderContext context,
                const PageSetup &setup);

    // The paper, the body and the fonts of the report; it has no pages.
    const ReportDocument &Frame() const { return m_frame; }
    int PageCount() const { return int(m_pageStarts.size()); }
    // One page, from 0.
    DocPage Page(int page) const;
    // Every page at once: for readers of the whole report, never for painting it.
    ReportDocument Document() const;

private:
    // A place in the stream of sections the report prints, page headers and footers aside.
    struct Position {
        int part = 0;                  // report header, body, closing part, report footer, end
        int group = 0;                 // grouped reports: the group
        int index = 0;                 // the row; in a group or the closing part, -1 its header,
                                       // past a group's rows its footer
        bool operator==(const Position &) const = default;
    };
    struct Step {
        SectionKind kind;
        int row;
        int group;
    };
    class PageBuilder;

    bool grouped() const;
    bool hasClosing() const;
    int closingCount() const;
    // Where the report goes on after its body: its closing part, else its footer.
    Position afterBody() const;
    // The room a page that starts at this place gives its group header printed again
    // (0: none is).
    int repeatedHeaderAt(const Position &position) const;
    Step stepAt(const Position &position) const;
    void advance(Position &position) const;
    // The room a section needs before it is placed; a page break comes first if it
    // does not fit (0: placed where it falls).
    int roomFor(const Step &step) const;
    int advanceOf(SectionKind kind) const;
    void plan();
    void resolveControls();

    ReportLayout m_layout;
    std::shared_ptr<const ReportRecordSet> m_rows;
    RenderContext m_context;
    ReportDocument m_frame;
    int m_left = 0;
    int m_footerTop = 0;
    QString m_pageCountText;
    QString m_todayText;
    // Per section, per control: the column of its field (-1: none), its font, and whether
    // it is a vertical rule over the whole section (drawn once per run of details).
    std::array<QVector<int>, SectionCount> m_columns;
    std::array<QVector<quint16>, SectionCount> m_fonts;
    std::array<QVector<bool>, SectionCount> m_spansSection;
    QVector<Position> m_pageStarts;
};

// Lays the rows out into a whole document at once. rows may be nullptr.
ReportDocument Paginate(const ReportLayout &layout, const ReportRecordSet *rows, const RenderContext &context,
                        const PageSetup &setup);

// "Page n of m" as four texts (lblPage, txtPageNumber, lblOf, txtPageCount) in the items
// from `first` on: where a number is too wide for its box or would touch "Page", the four
// are set one after another, a blank apart, so that a number of any size prints whole.
void FlowPageCountLine(QVector<DocItem> &items, qsizetype first, const QVector<FontSpec> &fonts);

} // namespace Reports
