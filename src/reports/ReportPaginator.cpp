/*
 * Splits a report into pages and turns each page into positioned items. The constructor fixes the
 * page geometry, looks up columns and fonts, and has plan() walk the report from heights alone,
 * noting the position at which each page starts. PageBuilder later walks the same positions with
 * stepAt() and advance() to fill one page, so pages can be built singly and in any order. The two
 * passes must agree on every height: what place() adds to its position has to match advanceOf()
 * and repeatedHeaderAt().
 */
#include "reports/ReportPaginator.h"

#include "format/Format.h"
#include "reports/ReportFormat.h"
#include "reports/ReportPainter.h"

#include <QFontMetricsF>
#include <QtMath>

#include <array>

namespace Reports {

// Only the US system gives Letter; a locale with British imperial units gets A4.
PageSetup PageSetup::ForLocale(QPageLayout::Orientation orientation, const QLocale &locale)
{
    PageSetup setup;
    setup.pageSize = QPageSize(locale.measurementSystem() == QLocale::ImperialUSSystem
                                   ? QPageSize::Letter : QPageSize::A4);
    setup.orientation = orientation;
    return setup;
}

// The page size is held upright and turned here: Letter is 12240 by 15840, and 15840 by 12240 in
// landscape.
QSize PageSetup::PageTwips() const
{
    const QSizeF inches = pageSize.size(QPageSize::Inch);
    QSize twips(qRound(inches.width() * 1440), qRound(inches.height() * 1440));
    if (orientation == QPageLayout::Landscape)
        twips.transpose();
    return twips;
}

namespace {

// The order in which advance() moves through a report. The page header and footer are not parts,
// since they belong to each page and not to the flow.
enum Part { ReportHeaderPart, BodyPart, ClosingPart, ReportFooterPart, EndPart };

// A vertical rule from the top of its section to the bottom: in a detail section, a
// grid's column rule, the same on every row.
bool Spans(const Control &c, const Section &section)
{
    // The height must match exactly: a rule that starts lower or stops short is drawn again on
    // every row instead of being joined.
    return c.kind == ControlKind::Line && c.width == 0 && c.top == 0 && section.height > 0
        && c.height == section.height;
}

} // namespace

// Lays out one page: its page header, the sections the pagination gave it, and its
// page footer.
class PagedReport::PageBuilder
{
public:
    // Keeps a reference to the report and uses page as an index unchecked; Page() tests the range
    // first.
    PageBuilder(const PagedReport &report, int page)
        : m_report(report), m_pageIndex(page)
    {
    }

    // Works once per builder, because the finished page is moved out at the end.
    DocPage Build()
    {
        m_y = m_report.m_frame.body.top();
        place(SectionKind::PageHeader, -1, -1);
        const int count = m_report.PageCount();
        Position position = m_report.m_pageStarts[m_pageIndex];
        // plan() set aside the same height when it started this page, so the header has to be
        // placed before the first step.
        if (m_report.repeatedHeaderAt(position) > 0) {
            const ReportGroup &group = m_report.m_rows->groups[position.group];
            place(SectionKind::GroupHeader, group.rows.first(), position.group);
        }
        const Position end = m_pageIndex + 1 < count ? m_report.m_pageStarts[m_pageIndex + 1]
                                                     : Position{EndPart, 0, 0};
        // The end is the next page's start, a position plan() reached with the same advance(), so
        // the walk meets it exactly.
        while (!(position == end)) {
            const Step step = m_report.stepAt(position);
            place(step.kind, step.row, step.group);
            m_report.advance(position);
        }
        // The footer has a fixed place at the bottom, however little the body filled.
        m_y = m_report.m_footerTop;
        place(SectionKind::PageFooter, -1, -1);
        return std::move(m_page);
    }

private:
    const ReportRecordSet *rows() const { return m_report.m_rows.get(); }

    // A group outside the record set's groups, such as -1, takes in all the rows. Nulls add
    // nothing to a sum but are counted: values 5, null and 7 give a Sum of 12 and a Count of 3. A
    // field with no column sums to 0.
    QVariant aggregate(const Control &c, int column, int group) const
    {
        const ReportRecordSet *set = rows();
        if (!set)
            return c.function == FunctionKind::Count ? QVariant(0) : QVariant(0.0);
        const bool inGroup = group >= 0 && group < set->groups.size();
        const int count = inGroup ? int(set->groups[group].rows.size()) : set->RowCount();
        if (c.function == FunctionKind::Count)
            return count;
        double sum = 0;
        if (column >= 0) {
            for (int i = 0; i < count; ++i) {
                const int row = inGroup ? set->groups[group].rows[i] : i;
                const QVariant v = set->rows.At(row, column);
                if (!v.isNull())
                    sum += v.toDouble();
            }
        }
        return sum;
    }

    QString textOf(const Control &c, SectionKind kind, int column, int row, int group) const
    {
        const RenderContext &context = m_report.m_context;
        switch (c.kind) {
        case ControlKind::Label:
            return c.text;
        case ControlKind::Placeholder:
            switch (c.placeholder) {
            case PlaceholderKind::Title: return context.title;
            case PlaceholderKind::PageNumber: return Format::Number(m_pageIndex + 1, QStringLiteral("0"), context.locale);
            case PlaceholderKind::PageCount: return m_report.m_pageCountText;
            case PlaceholderKind::Today: return m_report.m_todayText;
            }
            return QString();
        case ControlKind::TextBox:
            if (!rows())
                return QString();
            // A section that prints no row shows the report's own values.
            if (row < 0)
                return FormatValue(rows()->summary.value(c.field), c.format, context.locale);
            // Tested after the summary, which is looked up by field name and needs no column.
            if (column < 0)
                return QString();
            // The closing rows have columns of their own, and resolveControls() looked this index
            // up among them, so it must not be used on the main rows.
            if (kind == SectionKind::ClosingDetail)
                return FormatValue(rows()->closingRows.At(row, column), c.format, context.locale);
            return FormatValue(rows()->rows.At(row, column), c.format, context.locale);
        case ControlKind::Function:
            return FormatValue(aggregate(c, column, group), c.format, context.locale);
        case ControlKind::Line:
        case ControlKind::Box:
            return QString();
        }
        return QString();
    }

    // Whether a control shown only for one sign of a field shows on this row.
    bool signMatches(const Control &c, int row) const
    {
        // Null, zero and a missing row all count as not negative. Of two controls on one field, -5
        // shows the whenNegative one, and 0 or null shows the other.
        const QVariant value = rows() && row >= 0 ? rows()->Value(row, c.signField) : QVariant();
        const bool negative = !value.isNull() && value.toDouble() < 0;
        return negative == c.whenNegative;
    }

    // Fills in what all kinds of item share; the caller sets the kind and, for text, the font,
    // alignment and wording.
    DocItem itemOf(const Control &c, const QRect &rect) const
    {
        DocItem item;
        item.name = c.name;
        item.rect = rect;
        item.foreColor = c.foreColor.rgba();
        // The alpha of an invalid colour is unspecified, so transparent is written out as 0.
        item.backColor = c.backColor.isValid() ? c.backColor.rgba() : 0;
        item.lineWidth = c.lineWidth;
        return item;
    }

    // The rules of a run of details that follow one another without a gap, one per column.
    void closeRun()
    {
        if (!m_run)
            return;
        m_run = false;
        const Section &detail = m_report.m_layout.section(SectionKind::Detail);
        const auto &spans = m_report.m_spansSection[size_t(SectionKind::Detail)];
        for (int i = 0; i < detail.controls.size(); ++i) {
            if (!spans[i])
                continue;
            const Control &c = detail.controls[i];
            // The length comes from the run, not from the control: 20 rows of 300 starting at 1440
            // give one line of 6000 for each column.
            DocItem item = itemOf(c, QRect(m_report.m_left + c.left, m_runTop, 0, m_runBottom - m_runTop));
            item.kind = DocItem::Kind::Line;
            m_page.items.append(std::move(item));
        }
    }

    // Puts one section at the current height and moves down past it. An empty section returns
    // before anything changes, so it leaves no band and does not break a run of details.
    void place(SectionKind kind, int row, int group)
    {
        const Section &section = m_report.m_layout.section(kind);
        if (section.height <= 0 && section.controls.isEmpty())
            return;
        const int top = m_y;
        if (kind == SectionKind::Detail) {
            // Rows join a run only when they touch; after a gap the old rules are finished and a
            // new run starts here.
            if (m_run && top != m_runBottom)
                closeRun();
            if (!m_run) {
                m_run = true;
                m_runTop = top;
            }
            m_runBottom = top + section.height;
        } else {
            closeRun();
        }
        // The band is recorded even when no control prints, so the page still tells which row and
        // group lie at this height.
        m_page.bands.append(DocBand{kind, top, section.height, row, group});
        const bool groupSection = kind == SectionKind::GroupHeader || kind == SectionKind::GroupFooter;
        const auto &columns = m_report.m_columns[size_t(kind)];
        const auto &fonts = m_report.m_fonts[size_t(kind)];
        const auto &spans = m_report.m_spansSection[size_t(kind)];
        const bool mergeRules = kind == SectionKind::Detail;
        const int left = m_report.m_left;
        // Marks where this section's items begin, so that the page count line is looked for among
        // them alone.
        const qsizetype firstItem = m_page.items.size();
        for (int i = 0; i < section.controls.size(); ++i) {
            // closeRun() draws these once for the whole run.
            if (mergeRules && spans[i])
                continue;
            const Control &c = section.controls[i];
            if (!c.signField.isEmpty() && !signMatches(c, row))
                continue;
            DocItem item = itemOf(c, QRect(left + c.left, top + c.top, c.width, c.height));
            switch (c.kind) {
            case ControlKind::Line:
                item.kind = DocItem::Kind::Line;
                break;
            case ControlKind::Box:
                item.kind = DocItem::Kind::Box;
                break;
            default:
                item.kind = DocItem::Kind::Text;
                item.font = fonts[i];
                item.alignment = int(c.alignment);
                item.wrap = c.Wraps();
                // Functions in group sections total their group, elsewhere the report.
                item.text = textOf(c, kind, columns[i], row, groupSection ? group : -1);
                break;
            }
            m_page.items.append(std::move(item));
        }
        if (kind == SectionKind::PageHeader || kind == SectionKind::PageFooter)
            FlowPageCountLine(m_page.items, firstItem, m_report.m_frame.fonts);
        // Moves by the section's height alone; a control reaching below it does not push the next
        // section down.
        m_y = top + section.height;
    }

    const PagedReport &m_report;
    const int m_pageIndex;
    DocPage m_page;
    int m_y = 0;
    // Whether a run of touching details is open, reaching from m_runTop to m_runBottom.
    bool m_run = false;
    int m_runTop = 0;
    int m_runBottom = 0;
};

// The order matters: the footer's top must be known before plan() can break pages, and the page
// count exists only after it.
PagedReport::PagedReport(ReportLayout layout, std::shared_ptr<const ReportRecordSet> rows, RenderContext context,
                         const PageSetup &setup)
    : m_layout(std::move(layout)), m_rows(std::move(rows)), m_context(std::move(context))
{
    m_frame.name = m_layout.name;
    m_frame.caption = m_context.caption;
    m_frame.pageSize = setup.pageSize;
    m_frame.orientation = setup.orientation;
    m_frame.pageTwips = setup.PageTwips();
    // Centres the report on the sheet: 11520 on a page 12240 wide starts at 360. A report wider
    // than the page starts at 0.
    m_left = qMax(0, (m_frame.pageTwips.width() - m_layout.reportWidth) / 2);
    m_frame.body = QRect(m_left, setup.marginTop, m_layout.reportWidth,
                         m_frame.pageTwips.height() - setup.marginTop - setup.marginBottom);
    // QRect::bottom() is top + height - 1, hence the 1 added back: a body from 720, 14400 high,
    // ends at 15120, and a footer of 435 then starts at 14685.
    m_footerTop = m_frame.body.bottom() + 1 - m_layout.section(SectionKind::PageFooter).height;
    m_todayText = Format::LongDate(m_context.today, m_context.locale);
    resolveControls();
    plan();
    m_pageCountText = Format::Number(PageCount(), QStringLiteral("0"), m_context.locale);
}

// Columns and fonts are looked up once per control, not once per row.
void PagedReport::resolveControls()
{
    // The three lists of a section run parallel to its controls, and PageBuilder reads them by the
    // control's index, so each control must append exactly one entry to each.
    for (int s = 0; s < SectionCount; ++s) {
        const Section &section = m_layout.sections[size_t(s)];
        for (const Control &c : section.controls) {
            int column = -1;
            // A column of -1 stands for no field, no rows or a field that was not found.
            if (m_rows && !c.field.isEmpty())
                column = SectionKind(s) == SectionKind::ClosingDetail ? m_rows->ClosingColumn(c.field)
                                                                      : m_rows->Column(c.field);
            m_columns[size_t(s)].append(column);
            // Equal fonts share one entry in the frame, and items carry its index.
            int font = int(m_frame.fonts.indexOf(c.font));
            if (font < 0) {
                font = int(m_frame.fonts.size());
                m_frame.fonts.append(c.font);
            }
            m_fonts[size_t(s)].append(quint16(font));
            m_spansSection[size_t(s)].append(Spans(c, section));
        }
    }
}

// Takes both a layout with a group field and a record set with groups; otherwise the rows print in
// plain order.
bool PagedReport::grouped() const
{
    return m_rows && m_rows->IsGrouped() && !m_layout.groupField.isEmpty();
}

// Within a group the index runs from -1 for the header, through its rows, to the row count for the
// footer: a group of three rows uses -1, 0, 1, 2 and 3. Header and footer carry the group's first
// row, so their text boxes can show its values.
PagedReport::Step PagedReport::stepAt(const Position &position) const
{
    switch (position.part) {
    case ReportHeaderPart:
        return {SectionKind::ReportHeader, -1, -1};
    case BodyPart:
        if (grouped()) {
            const ReportGroup &group = m_rows->groups[position.group];
            const int first = group.rows.isEmpty() ? -1 : group.rows.first();
            if (position.index < 0)
                return {SectionKind::GroupHeader, first, position.group};
            if (position.index < group.rows.size())
                return {SectionKind::Detail, group.rows[position.index], position.group};
            return {SectionKind::GroupFooter, first, position.group};
        }
        return {SectionKind::Detail, position.index, -1};
    case ClosingPart:
        if (position.index < 0)
            return {SectionKind::ClosingHeader, -1, -1};
        return {SectionKind::ClosingDetail, position.index, -1};
    default:
        return {SectionKind::ReportFooter, -1, -1};
    }
}

// Asks the layout and not the rows, so a closing header is printed even when there are no closing
// rows.
bool PagedReport::hasClosing() const
{
    for (const SectionKind kind : {SectionKind::ClosingHeader, SectionKind::ClosingDetail}) {
        const Section &section = m_layout.section(kind);
        if (section.height > 0 || !section.controls.isEmpty())
            return true;
    }
    return false;
}

int PagedReport::closingCount() const
{
    return m_rows ? m_rows->closingRows.Count() : 0;
}

PagedReport::Position PagedReport::afterBody() const
{
    // The closing part begins at index -1, its header, as a group does.
    return hasClosing() ? Position{ClosingPart, 0, -1} : Position{ReportFooterPart, 0, 0};
}

int PagedReport::repeatedHeaderAt(const Position &position) const
{
    // A page that begins with the group header itself, at index -1, needs no repeat. One that
    // begins with a later row or with the group footer does.
    const bool continued = position.part == BodyPart && grouped() && position.index >= 0;
    if (!continued || !m_layout.section(SectionKind::GroupHeader).repeatOnEachPage)
        return 0;
    return advanceOf(SectionKind::GroupHeader);
}

void PagedReport::advance(Position &position) const
{
    switch (position.part) {
    case ReportHeaderPart:
        position = Position{BodyPart, 0, grouped() ? -1 : 0};
        // With nothing to print, the body is passed over, so stepAt() is never asked for a row or
        // group that does not exist.
        if (grouped() ? m_rows->groups.isEmpty() : (!m_rows || m_rows->RowCount() == 0))
            position = afterBody();
        break;
    case BodyPart:
        ++position.index;
        if (grouped()) {
            // Greater than, not equal: the index equal to the row count is still the group's
            // footer.
            if (position.index > m_rows->groups[position.group].rows.size()) {
                position.index = -1;
                if (++position.group >= m_rows->groups.size())
                    position = afterBody();
            }
        } else if (position.index >= m_rows->RowCount()) {
            position = afterBody();
        }
        break;
    case ClosingPart:
        if (++position.index >= closingCount())
            position = Position{ReportFooterPart, 0, 0};
        break;
    default:
        position = Position{EndPart, 0, 0};
        break;
    }
}

// The room a section must find before it may start on a page, which can be more than it takes up.
// With a group header of 600 and rows of 300, 800 left is not enough, though the header alone
// would fit. The report header asks for none, so its height never causes a break.
int PagedReport::roomFor(const Step &step) const
{
    const auto height = [this](SectionKind kind) { return m_layout.section(kind).height; };
    switch (step.kind) {
    case SectionKind::ReportHeader:
        return 0;
    case SectionKind::GroupHeader:
        // A group header never stands alone at the foot of a page.
        return height(SectionKind::GroupHeader) + (step.row >= 0 ? height(SectionKind::Detail) : 0);
    case SectionKind::ClosingHeader:
        return height(SectionKind::ClosingHeader) + (closingCount() > 0 ? height(SectionKind::ClosingDetail) : 0);
    default:
        return height(step.kind);
    }
}

// The distance place() moves down for this section.
int PagedReport::advanceOf(SectionKind kind) const
{
    const Section &section = m_layout.section(kind);
    return section.height <= 0 && section.controls.isEmpty() ? 0 : section.height;
}

// The first pass: where each page starts, from the heights alone. A section that does
// not fit, or that asks for a new page, starts one, unless the page is still empty (a
// section taller than a page is placed all the same rather than looping).
void PagedReport::plan()
{
    const int pageTop = m_frame.body.top() + advanceOf(SectionKind::PageHeader);
    int y = pageTop;
    Position position;
    m_pageStarts = {position};
    while (position.part != EndPart) {
        const Step step = stepAt(position);
        const int needed = roomFor(step);
        const bool forced = m_layout.section(step.kind).forceNewPage;
        // A section may end exactly at the footer: from 14100, a row of 300 fits above a footer at
        // 14400, and the next row starts a page. The last test keeps a forced break from leaving a
        // blank sheet. Each step breaks at most once and is then placed, so the walk always gets
        // on.
        if (((needed > 0 && y + needed > m_footerTop) || forced) && y != pageTop) {
            m_pageStarts.append(position);
            y = pageTop + repeatedHeaderAt(position);
        }
        y += advanceOf(step.kind);
        advance(position);
    }
}

// Builds the page anew on each call; a number out of range gives an empty page.
DocPage PagedReport::Page(int page) const
{
    if (page < 0 || page >= PageCount())
        return DocPage();
    return PageBuilder(*this, page).Build();
}

ReportDocument PagedReport::Document() const
{
    ReportDocument document = m_frame;
    document.pages.reserve(PageCount());
    for (int page = 0; page < PageCount(); ++page)
        document.pages.append(Page(page));
    return document;
}

ReportDocument Paginate(const ReportLayout &layout, const ReportRecordSet *rows, const RenderContext &context,
                        const PageSetup &setup)
{
    // The rows stay the caller's: shared without being owned.
    std::shared_ptr<const ReportRecordSet> borrowed(std::shared_ptr<const ReportRecordSet>(), rows);
    // The pointer has no owner behind it, so it never deletes the rows. They need only last
    // through this call, as the report is a temporary. Null rows stay null, and the tests on
    // m_rows treat them as a report without data.
    return PagedReport(layout, std::move(borrowed), context, setup).Document();
}

// Closes up the page count line when its numbers outgrow their boxes. It changes the items in
// place, and does nothing unless all four parts are found.
void FlowPageCountLine(QVector<DocItem> &items, qsizetype first, const QVector<FontSpec> &fonts)
{
    static const QStringList names = {QStringLiteral("lblPage"), QStringLiteral("txtPageNumber"),
                                      QStringLiteral("lblOf"), QStringLiteral("txtPageCount")};
    std::array<DocItem *, 4> parts{};
    for (qsizetype i = first; i < items.size(); ++i) {
        const int at = int(names.indexOf(items[i].name));
        // The name alone is not enough: a line or box of the same name has no text to measure.
        if (at >= 0 && items[i].kind == DocItem::Kind::Text)
            parts[size_t(at)] = &items[i];
    }
    for (DocItem *part : parts)
        if (!part)
            return;
    const auto metrics = [&](const DocItem &item) {
        return QFontMetricsF(MakeFont(item.font < fonts.size() ? fonts[item.font] : FontSpec()));
    };
    std::array<int, 4> widths{};
    // Rounded up, so a box is never narrower than its text. The widths are compared with the
    // items' boxes directly and so must be in the same unit.
    for (size_t i = 0; i < parts.size(); ++i)
        widths[i] = qCeil(metrics(*parts[i]).horizontalAdvance(parts[i]->text));
    const int blank = qCeil(metrics(*parts[0]).horizontalAdvance(QLatin1Char(' ')));
    // Where the number starts as laid out: centred in its box unless aligned otherwise.
    const auto startOf = [&](size_t i) {
        const DocItem &item = *parts[i];
        if (item.alignment & Qt::AlignHCenter)
            return item.Left() + (item.Width() - widths[i]) / 2;
        if (item.alignment & Qt::AlignRight)
            return item.Left() + item.Width() - widths[i];
        return item.Left();
    };
    // Both numbers must fit their boxes, and the page number must start at least a blank after
    // "Page". If each digit is 92 wide, 1000 takes 368 and no longer fits a box of 360.
    const bool fits = widths[1] <= parts[1]->Width() && widths[3] <= parts[3]->Width()
                      && startOf(1) >= parts[0]->Left() + widths[0] + blank;
    if (fits)
        return;
    // Sets the parts one after another from the left edge of "Page". From 144, with "Page" 350
    // wide and a blank of 46, the number starts at 144 + 351 + 46 = 541.
    int x = parts[0]->Left();
    for (size_t i = 0; i < parts.size(); ++i) {
        DocItem &item = *parts[i];
        item.rect = QRect(x, item.Top(), widths[i] + 1, item.rect.height());
        // The box now fits its text, so only the horizontal alignment is reset; the vertical one
        // is kept.
        item.alignment = (item.alignment & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft;
        x += widths[i] + 1 + blank;
    }
}

} // namespace Reports
