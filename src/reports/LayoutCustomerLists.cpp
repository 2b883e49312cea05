/*
 * Lays out two customer lists as ruled grids: the accounts, and the accounts grouped by schedule.
 * Each layout function pairs a table of columns with a list of edges and hands both to AddHeadings
 * and AddValues, so headings and values share their positions. The account list has its headings
 * in the page header and its totals in the report footer; the schedule list has headings in the
 * group header and a count in the group footer. The rows must supply columns named as in the field
 * entries.
 */
#include "reports/ReportFrames.h"
#include "reports/ReportLayouts.h"

namespace Reports {

namespace {

// field names the record set column and also, after lbl and txt, the controls, so it should appear
// once in a table.
struct Column {
    const char *heading;
    const char *field;
    const char *format;
    Qt::Alignment alignment;
};

// Column headings centred over their columns and the values of one row, ruled as a grid:
// edges holds every column's left edge and, last, the grid's right edge.
void AddHeadings(SectionBuilder &section, const QVector<int> &edges, const Column *columns, int top,
                 const FontSpec &font)
{
    // The number of columns comes from edges, one fewer than its entries. The columns pointer
    // carries no length, so the table needs at least that many entries, in the same order.
    for (int i = 0; i + 1 < edges.size(); ++i) {
        section.Label(QStringLiteral("lbl") + QString::fromLatin1(columns[i].field), QString::fromLatin1(columns[i].heading),
                      edges[i], top, edges[i + 1] - edges[i], font, Qt::AlignHCenter);
    }
}

void AddValues(SectionBuilder &section, const QVector<int> &edges, const Column *columns, int top,
               const FontSpec &font)
{
    // Insets each box by 36 on both sides: the Fee column of the account list, 12384 to 13104,
    // gets a box from 12420 to 13068.
    for (int i = 0; i + 1 < edges.size(); ++i) {
        section.TextBox(QStringLiteral("txt") + QString::fromLatin1(columns[i].field), QString::fromLatin1(columns[i].field),
                        edges[i] + 36, top, edges[i + 1] - edges[i] - 72, font, columns[i].alignment,
                        QString::fromLatin1(columns[i].format));
    }
}

const char *const kAmount = "0.00;(0.00)";

} // namespace

// The account list: one grid row per account, with the number of accounts and the
// total of the fees at the end.
ReportLayout AccountsLayout()
{
    ReportLayout layout = NewLayout(ReportId::Accounts);
    // Eight edges bound the seven columns below. The last, 14400, is also where the horizontal
    // rules end (144 + 14256), so a change to it touches those widths as well.
    const QVector<int> edges = {144, 1152, 4608, 8064, 11088, 12384, 13104, 14400};
    const Column columns[] = {
        {"Acct ID", "LawnID", "", Qt::AlignHCenter},
        {"Customer / Company", "Company", "", Qt::AlignHCenter},
        {"Address", "Address", "", Qt::AlignHCenter},
        {"City", "City", "", Qt::AlignHCenter},
        {"Acct Balance", "AcctBalance", kAmount, Qt::AlignRight},
        {"Fee", "Fee", kAmount, Qt::AlignRight},
        {"Schedule", "Schedule", "", Qt::AlignHCenter},
    };
    const FontSpec values = Font(8.25);

    SectionBuilder header(layout, SectionKind::PageHeader, 1740);
    AddTitles(header, layout.reportWidth, QStringLiteral("Customer  Account  List"));
    AddPageCountLine(header, 144, 1008, Font(8.25, false));
    header.Placeholder(QStringLiteral("txtDate"), PlaceholderKind::Today, 9360, 1008, 5040, values, Qt::AlignHCenter);
    header.HLine(QStringLiteral("linHeadingsTop"), 144, 1296, 14256);
    AddHeadings(header, edges, columns, 1440, Font(9));
    header.HLine(QStringLiteral("linHeadingsBottom"), 144, 1728, 14256);
    // From the top line at 1296, another 444 reaches the end of the section at 1740, so the
    // heading rules meet those of the detail section, which start at 0.
    AddColumnRules(header, QStringLiteral("linHeading"), edges, 1296, 444);

    SectionBuilder detail(layout, SectionKind::Detail, 500);
    AddValues(detail, edges, columns, 144, values);
    AddColumnRules(detail, QStringLiteral("linColumn"), edges, 0, 500);
    detail.HLine(QStringLiteral("linRow"), 144, 492, 14256);

    SectionBuilder footer(layout, SectionKind::ReportFooter, 432);
    footer.Label(QStringLiteral("lblTotalAccounts"), QStringLiteral("Total Accounts"), 144, 144, 1296, values);
    footer.Function(QStringLiteral("txtTotalAccounts"), FunctionKind::Count, QString(), 1440, 144, 1008, values,
                    Qt::AlignLeft, QStringLiteral("0"));
    footer.Label(QStringLiteral("lblTotalFees"), QStringLiteral("Total Fees"), 10080, 144, 1656, values,
                 Qt::AlignRight);
    // Ends at 11808 + 1260 = 13068, as the Fee boxes do, but starts further left than their 12420,
    // which gives a large sum more room.
    footer.Function(QStringLiteral("txtTotalFees"), FunctionKind::Sum, QStringLiteral("Fee"), 11808, 144, 1260,
                    values, Qt::AlignRight, QStringLiteral("#,##0.00"));

    AddListPageFooter(layout, 14400);
    return layout;
}

// The accounts grouped by service schedule, each group with its own headings and count.
ReportLayout ScheduleLayout()
{
    ReportLayout layout = NewLayout(ReportId::Schedule);
    // Seven edges for six columns, ending at 14544, so the horizontal rules of the grid are 14400
    // wide here. The schedule has no column of its own because it heads the group.
    const QVector<int> edges = {144, 1152, 4752, 7920, 10224, 13680, 14544};
    const Column columns[] = {
        {"Acct ID", "LawnID", "", Qt::AlignHCenter},
        {"Customer / Company", "Company", "", Qt::AlignHCenter},
        {"Address", "Address", "", Qt::AlignHCenter},
        {"City", "City", "", Qt::AlignHCenter},
        {"Contact", "Contact", "", Qt::AlignHCenter},
        {"Fee", "Fee", kAmount, Qt::AlignRight},
    };
    const FontSpec values = Font(8.25);

    SectionBuilder header(layout, SectionKind::PageHeader, 1296);
    AddTitles(header, layout.reportWidth, QStringLiteral("Service  Schedules  Report"));
    AddPageCountLine(header, 144, 1008, Font(8.25, false));
    header.Placeholder(QStringLiteral("txtDate"), PlaceholderKind::Today, 10080, 1008, 4320, values, Qt::AlignRight);
    header.HLine(QStringLiteral("linHeader"), 144, 1296, 14400);

    SectionBuilder groupHeader(layout, SectionKind::GroupHeader, 1170);
    groupHeader.TextBox(QStringLiteral("txtSchedule"), QStringLiteral("Schedule"), 144, 144, 7056, Font(14.25));
    groupHeader.HLine(QStringLiteral("linHeadingsTop"), 144, 720, 14400);
    // The headings sit between the rules at 720 and 1152, inside the group header, so they come
    // again with each schedule.
    AddHeadings(groupHeader, edges, columns, 864, Font(9));
    groupHeader.HLine(QStringLiteral("linHeadingsBottom"), 144, 1152, 14400);
    AddColumnRules(groupHeader, QStringLiteral("linHeading"), edges, 720, 450);

    SectionBuilder detail(layout, SectionKind::Detail, 500);
    AddValues(detail, edges, columns, 144, values);
    AddColumnRules(detail, QStringLiteral("linColumn"), edges, 0, 500);
    detail.HLine(QStringLiteral("linRow"), 144, 492, 14400);

    const FontSpec totals = Font(9.75);
    SectionBuilder groupFooter(layout, SectionKind::GroupFooter, 450);
    groupFooter.Label(QStringLiteral("lblTotal"), QStringLiteral("Total"), 144, 108, 648, totals);
    groupFooter.Function(QStringLiteral("txtGroupCount"), FunctionKind::Count, QString(), 792, 108, 648, totals,
                         Qt::AlignLeft, QStringLiteral("0"));
    groupFooter.Label(QStringLiteral("lblSchedule"), QStringLiteral("Schedule:"), 1440, 108, 1152, totals);
    // Named txtGroupSchedule because txtSchedule already stands in the group header; both show the
    // Schedule field. The footer's controls abut: 144 + 648 = 792, 792 + 648 = 1440 and 1440 +
    // 1152 = 2592.
    groupFooter.TextBox(QStringLiteral("txtGroupSchedule"), QStringLiteral("Schedule"), 2592, 108, 4464, totals);

    AddListPageFooter(layout, 14544);
    return layout;
}

} // namespace Reports
