/*
 * Gives the layout and the paginated document their lookups: section names, a flat list of a
 * layout's controls, and the texts and items of finished pages. The document's methods only read
 * pages, each scanning the items afresh with no index kept between calls. Lines rebuilds readable
 * rows from item positions, and AllLines joins its result page after page.
 */
#include "reports/ReportDocument.h"

#include <algorithm>

namespace Reports {

// The numbers do not follow the order down the page (the report header is Section4, the detail
// Section1), so each is spelled out. A kind outside the list gives an empty string.
QString SectionName(SectionKind kind)
{
    switch (kind) {
    case SectionKind::ReportHeader: return QStringLiteral("Section4");
    case SectionKind::PageHeader: return QStringLiteral("Section2");
    case SectionKind::GroupHeader: return QStringLiteral("Section6");
    case SectionKind::Detail: return QStringLiteral("Section1");
    case SectionKind::GroupFooter: return QStringLiteral("Section7");
    case SectionKind::PageFooter: return QStringLiteral("Section3");
    case SectionKind::ReportFooter: return QStringLiteral("Section5");
    case SectionKind::ClosingHeader: return QStringLiteral("Section8");
    case SectionKind::ClosingDetail: return QStringLiteral("Section9");
    }
    return QString();
}

ReportLayout::ReportLayout()
{
    // Each section's place in the array is its kind's number, so a kind can serve as the index.
    for (int i = 0; i < SectionCount; ++i)
        sections[size_t(i)].kind = SectionKind(i);
}

// The pointers lead into this layout's own sections: they hold only while the layout lives and its
// control lists are unchanged.
QVector<const Control *> ReportLayout::AllControls() const
{
    QVector<const Control *> all;
    for (const Section &s : sections) {
        for (const Control &c : s.controls)
            all.append(&c);
    }
    return all;
}

QStringList ReportDocument::Texts(int page) const
{
    QStringList texts;
    if (page < 0 || page >= pages.size())
        return texts;
    for (const DocItem &item : pages[page].items) {
        if (item.kind == DocItem::Kind::Text)
            texts << item.text;
    }
    return texts;
}

QStringList ReportDocument::Lines(int page) const
{
    QStringList lines;
    if (page < 0 || page >= pages.size())
        return lines;
    QVector<const DocItem *> texts;
    for (const DocItem &item : pages[page].items) {
        if (item.kind == DocItem::Kind::Text && !item.text.trimmed().isEmpty())
            texts.append(&item);
    }
    // Rows compare by exact top, so texts one twip apart land on separate lines. Items at the same
    // top and left keep their layout order, as the sort is stable.
    std::stable_sort(texts.begin(), texts.end(), [](const DocItem *a, const DocItem *b) {
        return a->Top() != b->Top() ? a->Top() < b->Top() : a->Left() < b->Left();
    });
    int top = -1;
    QString line;
    for (const DocItem *item : texts) {
        // A new top closes the line gathered so far; the empty check keeps the first item from
        // adding a blank one.
        if (item->Top() != top && !line.isEmpty()) {
            lines << line;
            line.clear();
        }
        top = item->Top();
        if (!line.isEmpty())
            line += QLatin1Char(' ');
        line += item->text.trimmed();
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

QStringList ReportDocument::AllLines() const
{
    QStringList lines;
    for (int p = 0; p < pages.size(); ++p)
        lines << Lines(p);
    return lines;
}

const DocItem *ReportDocument::Find(const QString &name, int occurrence) const
{
    for (const DocPage &page : pages) {
        for (const DocItem &item : page.items) {
            // The name is tested first, so only matches count down: with occurrence 1 the first
            // match leaves 0 and the second is returned.
            if (item.name == name && occurrence-- == 0)
                return &item;
        }
    }
    return nullptr;
}

QStringList ReportDocument::TextsOf(const QString &name) const
{
    QStringList texts;
    for (const DocPage &page : pages) {
        for (const DocItem &item : page.items) {
            if (item.name == name)
                texts << item.text;
        }
    }
    return texts;
}

} // namespace Reports
