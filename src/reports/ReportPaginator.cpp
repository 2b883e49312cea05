#include "reports/ReportPaginator.h"

#include "format/Format.h"
#include "reports/ReportFormat.h"

#include <array>

namespace Reports {

PageSetup PageSetup::ForLocale(QPageLayout::Orientation orientation, const QLocale &locale)
{
    PageSetup setup;
    setup.pageSize = QPageSize(locale.measurementSystem() == QLocale::ImperialUSSystem
                                   ? QPageSize::Letter : QPageSize::A4);
    setup.orientation = orientation;
    return setup;
}

QSize PageSetup::PageTwips() const
{
    const QSizeF inches = pageSize.size(QPageSize::Inch);
    QSize twips(qRound(inches.width() * 1440), qRound(inches.height() * 1440));
    if (orientation == QPageLayout::Landscape)
        twips.transpose();
    return twips;
}

namespace {

class Paginator
{
public:
    Paginator(const ReportLayout &layout, const ReportRecordSet *rows, const RenderContext &context,
              const PageSetup &setup)
        : m_layout(layout), m_rows(rows), m_context(context)
    {
        m_doc.name = layout.name;
        m_doc.caption = context.caption;
        m_doc.pageSize = setup.pageSize;
        m_doc.orientation = setup.orientation;
        m_doc.pageTwips = setup.PageTwips();
        m_left = qMax(0, (m_doc.pageTwips.width() - layout.reportWidth) / 2);
        m_doc.body = QRect(m_left, setup.marginTop, layout.reportWidth,
                           m_doc.pageTwips.height() - setup.marginTop - setup.marginBottom);
        m_footerTop = m_doc.body.bottom() + 1 - height(SectionKind::PageFooter);
        resolveControls();
    }

    ReportDocument Run()
    {
        startPage();
        place(SectionKind::ReportHeader, -1, -1);
        if (m_rows && m_rows->IsGrouped() && !m_layout.groupField.isEmpty()) {
            for (int g = 0; g < m_rows->groups.size(); ++g) {
                const ReportGroup &group = m_rows->groups[g];
                const int first = group.rows.isEmpty() ? -1 : group.rows.first();
                // A group header never stands alone at the foot of a page.
                makeRoom(height(SectionKind::GroupHeader) + (first >= 0 ? height(SectionKind::Detail) : 0));
                place(SectionKind::GroupHeader, first, g);
                for (int row : group.rows) {
                    makeRoom(height(SectionKind::Detail));
                    place(SectionKind::Detail, row, g);
                }
                makeRoom(height(SectionKind::GroupFooter));
                place(SectionKind::GroupFooter, first, g);
            }
        } else if (m_rows) {
            for (int row = 0; row < m_rows->RowCount(); ++row) {
                makeRoom(height(SectionKind::Detail));
                place(SectionKind::Detail, row, -1);
            }
        }
        makeRoom(height(SectionKind::ReportFooter));
        place(SectionKind::ReportFooter, -1, -1);
        finishPage();

        // The page count is known only now.
        const QString count = Format::Number(m_doc.PageCount(), QStringLiteral("0"), m_context.locale);
        for (const auto &[page, item] : m_pageCounts)
            m_doc.pages[page].items[item].text = count;
        return std::move(m_doc);
    }

private:
    int height(SectionKind kind) const { return m_layout.section(kind).height; }

    void resolveControls()
    {
        for (int s = 0; s < SectionCount; ++s) {
            const Section &section = m_layout.sections[size_t(s)];
            for (const Control &c : section.controls) {
                int column = -1;
                if (m_rows && !c.field.isEmpty())
                    column = m_rows->Column(c.field);
                m_columns[size_t(s)].append(column);
                int font = int(m_doc.fonts.indexOf(c.font));
                if (font < 0) {
                    font = int(m_doc.fonts.size());
                    m_doc.fonts.append(c.font);
                }
                m_fonts[size_t(s)].append(quint16(font));
            }
        }
    }

    void startPage()
    {
        m_doc.pages.append(DocPage());
        m_y = m_doc.body.top();
        place(SectionKind::PageHeader, -1, -1);
        m_bodyStart = m_y;
    }

    void finishPage()
    {
        m_y = m_footerTop;
        place(SectionKind::PageFooter, -1, -1);
    }

    // Starts a new page unless the next section fits; a section taller than an empty
    // page is placed all the same rather than looping.
    void makeRoom(int needed)
    {
        if (needed <= 0 || m_y + needed <= m_footerTop || m_y == m_bodyStart)
            return;
        finishPage();
        startPage();
    }

    QVariant aggregate(const Control &c, int column, int group) const
    {
        if (!m_rows)
            return c.function == FunctionKind::Count ? QVariant(0) : QVariant(0.0);
        const bool inGroup = group >= 0 && group < m_rows->groups.size();
        const int count = inGroup ? int(m_rows->groups[group].rows.size()) : m_rows->RowCount();
        if (c.function == FunctionKind::Count)
            return count;
        double sum = 0;
        if (column >= 0) {
            for (int i = 0; i < count; ++i) {
                const int row = inGroup ? m_rows->groups[group].rows[i] : i;
                const QVariant &v = m_rows->rows[row][column];
                if (!v.isNull())
                    sum += v.toDouble();
            }
        }
        return sum;
    }

    QString textOf(const Control &c, int column, int row, int group, bool *pageCount)
    {
        switch (c.kind) {
        case ControlKind::Label:
            return c.text;
        case ControlKind::Placeholder:
            switch (c.placeholder) {
            case PlaceholderKind::Title: return m_context.title;
            case PlaceholderKind::PageNumber:
                return Format::Number(m_doc.PageCount(), QStringLiteral("0"), m_context.locale);
            case PlaceholderKind::PageCount: *pageCount = true; return QString();
            case PlaceholderKind::Today: return Format::LongDate(m_context.today, m_context.locale);
            }
            return QString();
        case ControlKind::TextBox:
            if (!m_rows || column < 0 || row < 0)
                return QString();
            return FormatValue(m_rows->rows[row][column], c.format, m_context.locale);
        case ControlKind::Function:
            return FormatValue(aggregate(c, column, group), c.format, m_context.locale);
        case ControlKind::Line:
        case ControlKind::Box:
            return QString();
        }
        return QString();
    }

    void place(SectionKind kind, int row, int group)
    {
        const Section &section = m_layout.section(kind);
        if (section.height <= 0 && section.controls.isEmpty())
            return;
        DocPage &page = m_doc.pages.last();
        const int top = m_y;
        page.bands.append(DocBand{kind, top, section.height, row, group});
        const bool groupSection = kind == SectionKind::GroupHeader || kind == SectionKind::GroupFooter;
        const auto &columns = m_columns[size_t(kind)];
        const auto &fonts = m_fonts[size_t(kind)];
        for (int i = 0; i < section.controls.size(); ++i) {
            const Control &c = section.controls[i];
            DocItem item;
            item.name = c.name;
            item.rect = QRect(m_left + c.left, top + c.top, c.width, c.height);
            item.foreColor = c.foreColor.rgba();
            item.backColor = c.backColor.isValid() ? c.backColor.rgba() : 0;
            item.lineWidth = c.lineWidth;
            switch (c.kind) {
            case ControlKind::Line:
                item.kind = DocItem::Kind::Line;
                break;
            case ControlKind::Box:
                item.kind = DocItem::Kind::Box;
                break;
            default: {
                item.kind = DocItem::Kind::Text;
                item.font = fonts[i];
                item.alignment = int(c.alignment);
                item.wrap = c.Wraps();
                bool pageCount = false;
                // Functions in group sections total their group, elsewhere the report.
                item.text = textOf(c, columns[i], row, groupSection ? group : -1, &pageCount);
                if (pageCount)
                    m_pageCounts.append({int(m_doc.pages.size()) - 1, int(page.items.size())});
                break;
            }
            }
            page.items.append(std::move(item));
        }
        m_y = top + section.height;
    }

    const ReportLayout &m_layout;
    const ReportRecordSet *m_rows;
    const RenderContext &m_context;
    ReportDocument m_doc;
    std::array<QVector<int>, SectionCount> m_columns;
    std::array<QVector<quint16>, SectionCount> m_fonts;
    QVector<std::pair<int, int>> m_pageCounts;
    int m_left = 0;
    int m_footerTop = 0;
    int m_y = 0;
    int m_bodyStart = 0;
};

} // namespace

ReportDocument Paginate(const ReportLayout &layout, const ReportRecordSet *rows, const RenderContext &context,
                        const PageSetup &setup)
{
    return Paginator(layout, rows, context, setup).Run();
}

} // namespace Reports
