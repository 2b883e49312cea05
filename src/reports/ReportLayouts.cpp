/*
 * Turns a report's set-up into its caption and its layout, and supplies the building blocks that
 * layouts share. LayoutOf() calls the layout function held in the set-up, while NewLayout() copies
 * that set-up's fixed values into an empty layout for sections to be added to. The Add functions
 * keep no state: each writes controls through the SectionBuilder it is given, or makes its own
 * builders for the page header and footer.
 */
#include "reports/ReportLayouts.h"

#include "reports/ReportFrames.h"

#include "InstallSettings.h"

namespace Reports {

namespace {

const FontSpec kSmall = Font(8.25, false);

} // namespace

QString CaptionOf(ReportId id)
{
    return QStringLiteral("Turfwise") + QString::fromLatin1(SetupOf(id).captionSuffix);
}

ReportLayout LayoutOf(ReportId id)
{
    return SetupOf(id).layout();
}

// A report without groups has a null groupColumn, so groupField stays empty, and the paginator
// then prints the rows as one plain run.
ReportLayout NewLayout(ReportId id)
{
    const ReportSetup &setup = SetupOf(id);
    ReportLayout layout;
    layout.name = QString::fromLatin1(setup.name);
    layout.reportWidth = setup.reportWidth;
    layout.orientation = setup.orientation;
    if (setup.groupColumn)
        layout.groupField = QString::fromLatin1(setup.groupColumn);
    return layout;
}

// Both lines keep 144 clear at either side, hence the width less 288: a report 10800 wide gets
// boxes 10512 wide.
void AddTitles(SectionBuilder &section, int reportWidth, const QString &reportName)
{
    section.Placeholder(QStringLiteral("lblTitle"), PlaceholderKind::Title, 144, 0, reportWidth - 288,
                        Font(15.75), Qt::AlignHCenter);
    section.Label(QStringLiteral("lblReportName"), reportName, 144, 576, reportWidth - 288, Font(14.25),
                  Qt::AlignHCenter);
}

// The range box ends at 144 + 6480 = 6624 and the date box starts at right - 4320, so the two stay
// apart only while right is at least 10944.
void AddRangeTitles(SectionBuilder &section, int reportWidth, int right, const QString &reportName)
{
    const FontSpec bold = Font(8.25);
    AddTitles(section, reportWidth, reportName);
    section.TextBox(QStringLiteral("txtRange"), QStringLiteral("Range"), 144, 1008, 6480, bold);
    section.Placeholder(QStringLiteral("txtDate"), PlaceholderKind::Today, right - 4320, 1008, 4320, bold, Qt::AlignRight);
}

// FlowPageCountLine() finds these four controls by name, so a renamed one would no longer be moved
// when the numbers grow. Each box starts where the one before it ends, at 0, 400, 760 and 1000
// from left, and the line takes 1360 in all.
void AddPageCountLine(SectionBuilder &section, int left, int top, const FontSpec &font)
{
    section.Label(QStringLiteral("lblPage"), QStringLiteral("Page"), left, top, 400, font);
    section.Placeholder(QStringLiteral("txtPageNumber"), PlaceholderKind::PageNumber, left + 400, top, 360, font,
                        Qt::AlignHCenter);
    section.Label(QStringLiteral("lblOf"), QStringLiteral("of"), left + 760, top, 240, font, Qt::AlignHCenter);
    section.Placeholder(QStringLiteral("txtPageCount"), PlaceholderKind::PageCount, left + 1000, top, 360, font,
                        Qt::AlignHCenter);
}

// The address box starts at 9360, so rightEdge must lie beyond that.
void AddListPageFooter(ReportLayout &layout, int rightEdge)
{
    SectionBuilder footer(layout, SectionKind::PageFooter, 435);
    AddPageCountLine(footer, 144, 144, kSmall);
    footer.Label(QStringLiteral("lblProduct"), QStringLiteral("Turfwise"), 6048, 144, 2496, kSmall,
                 Qt::AlignHCenter);
    footer.Label(QStringLiteral("lblWebAddress"), QString::fromUtf8(InstallSettings::WebAddress), 9360, 144,
                 rightEdge - 9360, kSmall, Qt::AlignRight);
}

void AddDatasheetFrame(ReportLayout &layout, const QString &sheetName, int footerHeight)
{
    const int width = layout.reportWidth;
    SectionBuilder header(layout, SectionKind::PageHeader, 1296);
    AddTitles(header, width, sheetName);
    header.Placeholder(QStringLiteral("txtDate"), PlaceholderKind::Today, width - 5184, 1008, 5040, Font(8.25),
                       Qt::AlignRight);
    // The header is 1296 high, so this rule lies on its bottom edge, right above the first section
    // of the body.
    header.HLine(QStringLiteral("linHeader"), 144, 1296, width - 288);

    SectionBuilder footer(layout, SectionKind::PageFooter, footerHeight);
    footer.HLine(QStringLiteral("linFooter"), 144, 0, width - 288);
    footer.Label(QStringLiteral("lblWebAddress"), QString::fromUtf8(InstallSettings::WebAddress), 288, 144, 4320,
                 kSmall);
    footer.Label(QStringLiteral("lblProduct"), QStringLiteral("Turfwise"), width / 2 - 1440, 144, 2880, kSmall,
                 Qt::AlignHCenter);
}

// The index keeps the names apart within a section. In a detail section, rules with top 0 and the
// section's full height are joined by the paginator into one line for a run of rows.
void AddColumnRules(SectionBuilder &section, const QString &prefix, const QVector<int> &edges, int top, int height)
{
    for (int i = 0; i < edges.size(); ++i)
        section.VLine(prefix + QString::number(i), edges[i], top, height);
}

void AddSignatureLine(SectionBuilder &section, int left, int top, int width, int nameTop, const FontSpec &font)
{
    section.HLine(QStringLiteral("linSignature"), left, top, width);
    section.Placeholder(QStringLiteral("lblBusiness"), PlaceholderKind::Title, left, nameTop, width, font,
                        Qt::AlignHCenter);
}

// The last line lies at top + (count - 1) * spacing: 10 lines from 0, 360 apart, end at 3240.
void AddRuledLines(SectionBuilder &section, int left, int width, int top, int count, int spacing)
{
    for (int i = 0; i < count; ++i)
        section.HLine(QStringLiteral("linRuled") + QString::number(i), left, top + i * spacing, width);
}

} // namespace Reports
