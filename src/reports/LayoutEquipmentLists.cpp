/*
 * Builds the layouts of two equipment lists, the plain inventory and the maintenance schedules, as
 * grids whose geometry comes from a column table. Edges, AddHeadings and AddDetail all read that
 * table, so headings, values and vertical rules stay in line when a column moves. Each layout
 * function adds its sections from the top of the page down and hands the same table to each
 * helper; without one, the helpers fall back on the inventory's. No data is read here: the
 * controls only name the fields they print.
 */
#include "reports/ReportFrames.h"
#include "reports/ReportLayouts.h"

#include <span>

namespace Reports {

namespace {

// One grid column. It has no right edge of its own: a column ends where the next begins, and
// valueWidth sizes the value box only.
struct Column {
    int left;
    const char *heading;
    const char *field;
    int valueWidth;
};

// Entries must run from left to right, since a heading's width is the next left minus its own.
// Equipment Type spans 4608 - 1152 = 3456; Cost, being last, spans 14400 - 13104 = 1296, while its
// value box of 1152 stays 144 clear of the right rule.
const Column kColumns[] = {
    {144, "Equip ID", "EquipID", 1008},
    {1152, "Equipment Type", "EquipType", 3456},
    {4608, "Brand Name", "EquipBrand", 3168},
    {7776, "Model Name/Number", "EquipModel", 2880},
    {10656, "Serial Number", "EquipSN", 2439},
    {13104, "Cost", "EquipCost", 1152},
};
// The maintenance schedules put the last maintenance done and the next one due in place
// of some of the width.
const Column kMaintColumns[] = {
    {144, "Equip ID", "EquipID", 1008},
    {1152, "Equipment Type", "EquipType", 2592},
    {3744, "Brand Name", "EquipBrand", 2304},
    {6048, "Model Name/Number", "EquipModel", 2304},
    {8352, "Serial Number", "EquipSN", 1872},
    {10224, "Last Done", "DateLastMaint", 1296},
    {11520, "Next Due", "DateNextMaint", 1296},
    {12816, "Cost", "EquipCost", 1440},
};
const int kGridRight = 14400;
// The part after the semicolon formats negatives, so -1234.5 prints as (1,234.50).
const char *const kCost = "#,##0.00;(#,##0.00)";
const char *const kDate = "MM/dd/yyyy";

using Columns = std::span<const Column>;

// Gives the positions of the vertical rules: each column's left, then the grid's right edge. The
// inventory's six columns give seven edges, the schedules' eight give nine.
QVector<int> Edges(Columns columns = kColumns)
{
    QVector<int> edges;
    for (const Column &c : columns)
        edges << c.left;
    edges << kGridRight;
    return edges;
}

void AddHeadings(SectionBuilder &section, int top, const FontSpec &font, Columns columns = kColumns)
{
    const QVector<int> edges = Edges(columns);
    // Stops one short of the last edge, which only closes the final column; this also keeps i
    // within columns.
    for (int i = 0; i + 1 < edges.size(); ++i) {
        section.Label(QStringLiteral("lbl") + QString::fromLatin1(columns[size_t(i)].field),
                      QString::fromLatin1(columns[size_t(i)].heading), edges[i], top, edges[i + 1] - edges[i], font,
                      Qt::AlignHCenter);
    }
}

// One grid row per piece of equipment: text centred, the cost right-aligned.
void AddDetail(ReportLayout &layout, const FontSpec &font, Columns columns = kColumns)
{
    SectionBuilder detail(layout, SectionKind::Detail, 500);
    for (const Column &c : columns) {
        // Alignment and format follow from the field name, so a renamed cost field would lose
        // both, and a new date column needs a name starting with "Date" to get kDate.
        const bool cost = QLatin1String(c.field) == QLatin1String("EquipCost");
        const bool date = QLatin1String(c.field).startsWith(QLatin1String("Date"));
        detail.TextBox(QStringLiteral("txt") + QString::fromLatin1(c.field), QString::fromLatin1(c.field), c.left, 144,
                       c.valueWidth, font, cost ? Qt::AlignRight : Qt::AlignHCenter,
                       cost ? QString::fromLatin1(kCost) : date ? QString::fromLatin1(kDate) : QString());
    }
    // The rules run the full 500 of the section, so those of successive rows join into unbroken
    // lines.
    AddColumnRules(detail, QStringLiteral("linColumn"), Edges(columns), 0, 500);
    detail.HLine(QStringLiteral("linRow"), 144, 492, kGridRight - 144);
}

} // namespace

// The inventory of all equipment with its cost, the number of items and the total cost.
ReportLayout EquipInventoryLayout()
{
    ReportLayout layout = NewLayout(ReportId::EquipInventory);

    SectionBuilder header(layout, SectionKind::PageHeader, 1740);
    AddTitles(header, layout.reportWidth, QStringLiteral("Equipment Inventory List"));
    AddPageCountLine(header, 144, 1008, Font(8.25, false));
    header.Placeholder(QStringLiteral("txtDate"), PlaceholderKind::Today, 10368, 1008, 4035, Font(8.25),
                       Qt::AlignRight);
    header.HLine(QStringLiteral("linHeadingsTop"), 144, 1296, kGridRight - 144);
    AddHeadings(header, 1440, Font(9.75));
    header.HLine(QStringLiteral("linHeadingsBottom"), 144, 1728, kGridRight - 144);
    // 1296 + 444 = 1740, the header's full height, so the heading rules reach down to where the
    // section ends.
    AddColumnRules(header, QStringLiteral("linHeading"), Edges(), 1296, 444);

    AddDetail(layout, Font(9));

    const FontSpec totals = Font(9.75);
    SectionBuilder footer(layout, SectionKind::ReportFooter, 430);
    footer.HLine(QStringLiteral("linTotals"), 144, 0, kGridRight - 144);
    footer.Label(QStringLiteral("lblTotalItems"), QStringLiteral("Total Items"), 144, 108, 1296, totals);
    footer.Function(QStringLiteral("txtTotalItems"), FunctionKind::Count, QString(), 1440, 108, 1008, totals,
                    Qt::AlignLeft, QStringLiteral("0;(0)"));
    footer.Label(QStringLiteral("lblTotalCost"), QStringLiteral("Total Equipment Cost"), 9360, 108, 3312, totals,
                 Qt::AlignRight);
    // Ends at 12744 + 1512 = 14256, the same right edge as the cost values (13104 + 1152), so the
    // total lines up under its column.
    footer.Function(QStringLiteral("txtTotalCost"), FunctionKind::Sum, QStringLiteral("EquipCost"), 12744, 108,
                    1512, totals, Qt::AlignRight, QString::fromLatin1(kCost));

    AddListPageFooter(layout, kGridRight);
    return layout;
}

// The equipment grouped by maintenance schedule, each group with its headings and count.
ReportLayout ScheduleMaintLayout()
{
    ReportLayout layout = NewLayout(ReportId::ScheduleMaint);

    SectionBuilder header(layout, SectionKind::PageHeader, 1296);
    AddTitles(header, layout.reportWidth, QStringLiteral("Equipment Maintenance Schedules"));
    AddPageCountLine(header, 144, 1008, Font(8.25, false));
    header.Placeholder(QStringLiteral("txtDate"), PlaceholderKind::Today, 10080, 1008, 4320, Font(8.25),
                       Qt::AlignRight);
    header.HLine(QStringLiteral("linHeader"), 144, 1296, kGridRight - 144);

    SectionBuilder groupHeader(layout, SectionKind::GroupHeader, 1164);
    groupHeader.TextBox(QStringLiteral("txtSchedule"), QStringLiteral("Schedule"), 144, 144, 7056, Font(14.25));
    groupHeader.HLine(QStringLiteral("linHeadingsTop"), 144, 720, kGridRight - 144);
    // kMaintColumns has to go to AddHeadings, Edges and AddDetail alike. Leaving it out of one
    // still compiles, but that part would be drawn on the inventory's grid.
    AddHeadings(groupHeader, 864, Font(9), kMaintColumns);
    groupHeader.HLine(QStringLiteral("linHeadingsBottom"), 144, 1152, kGridRight - 144);
    AddColumnRules(groupHeader, QStringLiteral("linHeading"), Edges(kMaintColumns), 720, 444);

    AddDetail(layout, Font(8.25), kMaintColumns);

    const FontSpec totals = Font(9.75);
    SectionBuilder groupFooter(layout, SectionKind::GroupFooter, 450);
    groupFooter.Label(QStringLiteral("lblTotal"), QStringLiteral("Total"), 144, 108, 648, totals);
    groupFooter.Function(QStringLiteral("txtGroupCount"), FunctionKind::Count, QString(), 792, 108, 648, totals,
                         Qt::AlignLeft, QStringLiteral("0"));
    groupFooter.Label(QStringLiteral("lblSchedule"), QStringLiteral("Schedule:"), 1440, 108, 1152, totals);
    groupFooter.TextBox(QStringLiteral("txtGroupSchedule"), QStringLiteral("Schedule"), 2592, 108, 4464, totals);

    AddListPageFooter(layout, kGridRight);
    return layout;
}

} // namespace Reports
