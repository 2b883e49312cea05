/*
 * Lays out the work for one day in three parts: a group per crew with its visits, a closing
 * section for equipment, and a report footer with remarks. DayLayout fills each section through a
 * SectionBuilder and sets page breaks on the section itself, the same object the builder writes
 * to. Besides the columns of the visits and the equipment, the data must supply WorkDate, Crew and
 * the message fields NoEquipment, NothingDue and OtherSchedules.
 */
#include "reports/ReportFrames.h"
#include "reports/ReportLayouts.h"

namespace Reports {

namespace {

const char *const kAmount = "0.00;(0.00)";
// A single d prints the day without a leading zero, so the fifth reads 5.
const char *const kDay = "dddd, MMMM d, yyyy";

} // namespace

// The work for a day: one sheet per employee with the accounts due, in the order of
// their start times, then the equipment due for maintenance and the count of accounts
// whose schedule never falls on a date.
ReportLayout DayLayout()
{
    ReportLayout layout = NewLayout(ReportId::Day);
    // The right edge of the sheet. Many widths are taken from it, such as 14400 - 12960 = 1440 for
    // the fee, but the date box in the page header has its own figures.
    const int right = 14400;
    const FontSpec values = Font(8.25, false);
    const FontSpec bold = Font(8.25);
    const FontSpec headings = Font(9);

    SectionBuilder header(layout, SectionKind::PageHeader, 1296);
    AddTitles(header, layout.reportWidth, QStringLiteral("Work  for  a  Day"));
    AddPageCountLine(header, 144, 1008, values);
    // Shows WorkDate from the data, not today's date, so a sheet printed ahead carries the day of
    // the work.
    header.TextBox(QStringLiteral("txtPageDate"), QStringLiteral("WorkDate"), 9360, 1008, 5040, bold, Qt::AlignRight,
                   QString::fromLatin1(kDay));

    // Each employee's sheet starts on a page of its own, headed with the name and the day,
    // and says so again on each page it runs on to.
    SectionBuilder groupHeader(layout, SectionKind::GroupHeader, 1080);
    // Set on the section directly, as SectionBuilder has no method for it.
    layout.section(SectionKind::GroupHeader).forceNewPage = true;
    layout.section(SectionKind::GroupHeader).repeatOnEachPage = true;
    groupHeader.TextBox(QStringLiteral("txtCrew"), QStringLiteral("Crew"), 144, 72, 8496, Font(14.25));
    groupHeader.TextBox(QStringLiteral("txtCrewDate"), QStringLiteral("WorkDate"), 8640, 72, right - 8640, Font(12),
                        Qt::AlignRight, QString::fromLatin1(kDay));
    groupHeader.HLine(QStringLiteral("linHeadingsTop"), 144, 660, right - 144);
    // The headings share their left positions with the detail boxes below (144, 1224, 2232, 5400,
    // 8640 and 12960), so move both together.
    groupHeader.Label(QStringLiteral("lblStartTime"), QStringLiteral("Time"), 144, 750, 1008, headings);
    groupHeader.Label(QStringLiteral("lblLawnID"), QStringLiteral("Acct ID"), 1224, 750, 1008, headings);
    groupHeader.Label(QStringLiteral("lblCustomerHeading"), QStringLiteral("Customer / Company"), 2232, 750, 3096, headings);
    groupHeader.Label(QStringLiteral("lblAddressHeading"), QStringLiteral("Address / City"), 5400, 750, 3168, headings);
    groupHeader.Label(QStringLiteral("lblPhone"), QStringLiteral("Phone"), 8640, 750, 1944, headings);
    groupHeader.Label(QStringLiteral("lblFee"), QStringLiteral("Fee"), 12960, 750, right - 12960, headings,
                      Qt::AlignRight);
    groupHeader.HLine(QStringLiteral("linHeadingsBottom"), 144, 1050, right - 144);

    // Two lines of who and where, the services to do, then the notes on up to two lines.
    SectionBuilder detail(layout, SectionKind::Detail, 1170);
    // Tops of 60 and 270 make the two lines: Customer stands over Company and Address over City,
    // with time, account, phone and fee on the first. Services follow at 500 and notes at 720.
    detail.TextBox(QStringLiteral("txtStartTime"), QStringLiteral("StartTime"), 144, 60, 1008, bold);
    detail.TextBox(QStringLiteral("txtLawnID"), QStringLiteral("LawnID"), 1224, 60, 936, values);
    detail.TextBox(QStringLiteral("txtCustomer"), QStringLiteral("Customer"), 2232, 60, 3096, bold);
    detail.TextBox(QStringLiteral("txtCompany"), QStringLiteral("Company"), 2232, 270, 3096, values);
    detail.TextBox(QStringLiteral("txtAddress"), QStringLiteral("Address"), 5400, 60, 3168, values);
    detail.TextBox(QStringLiteral("txtCity"), QStringLiteral("City"), 5400, 270, 3168, values);
    detail.TextBox(QStringLiteral("txtPhone"), QStringLiteral("Phone"), 8640, 60, 1944, values);
    detail.TextBox(QStringLiteral("txtFee"), QStringLiteral("Fee"), 12960, 60, right - 12960, bold, Qt::AlignRight,
                   QString::fromLatin1(kAmount));
    detail.Label(QStringLiteral("lblServicesTitle"), QStringLiteral("Services:"), 1224, 500, 1008, bold);
    detail.TextBox(QStringLiteral("txtServices"), QStringLiteral("Services"), 2232, 500, right - 2232, values);
    detail.Label(QStringLiteral("lblNotesTitle"), QStringLiteral("Notes:"), 1224, 720, 1008, bold);
    Control &notes = detail.TextBox(QStringLiteral("txtNotes"), QStringLiteral("Notes"), 2232, 720, right - 2232,
                                    values);
    // The box was made one line high. The reference is used before HLine adds the next control,
    // which may move the list it points into.
    notes.height = 2 * TextHeight(values);
    detail.HLine(QStringLiteral("linRow"), 144, 1160, right - 144);

    const FontSpec totals = Font(9.75);
    SectionBuilder groupFooter(layout, SectionKind::GroupFooter, 500);
    groupFooter.Label(QStringLiteral("lblVisits"), QStringLiteral("Visits"), 144, 144, 864, totals);
    // With no field it counts rows, here the visits of one group.
    groupFooter.Function(QStringLiteral("txtVisits"), FunctionKind::Count, QString(), 1008, 144, 1008, totals,
                         Qt::AlignLeft, QStringLiteral("0"));
    groupFooter.Label(QStringLiteral("lblTotalFees"), QStringLiteral("Total Fees"), 10080, 144, 2736, totals,
                      Qt::AlignRight);
    // Left and width match the Fee boxes, so the sum stands under its column.
    groupFooter.Function(QStringLiteral("txtTotalFees"), FunctionKind::Sum, QStringLiteral("Fee"), 12960, 144,
                         right - 12960, totals, Qt::AlignRight, QStringLiteral("#,##0.00"));

    // The equipment due: for whoever services the machines, on a page after the sheets.
    SectionBuilder closingHeader(layout, SectionKind::ClosingHeader, 1080);
    // Only the page break is set here; the group header also asks to be repeated on each page.
    layout.section(SectionKind::ClosingHeader).forceNewPage = true;
    closingHeader.Label(QStringLiteral("lblEquipmentDue"), QStringLiteral("Equipment due for maintenance"), 144, 72,
                        8496, Font(14.25));
    // A data field rather than a fixed label, so the data decides what stands beside the title.
    closingHeader.TextBox(QStringLiteral("txtNoEquipment"), QStringLiteral("NoEquipment"), 8640, 72, right - 8640,
                          values, Qt::AlignRight);
    closingHeader.HLine(QStringLiteral("linEquipmentTop"), 144, 660, right - 144);
    // Left edges only, one for each of the seven columns; the last column ends at right.
    const int equipEdges[] = {144, 1440, 3600, 5760, 7920, 10080, 12240};
    const char *const equipHeadings[] = {"Equip ID", "Type", "Brand", "Model", "Schedule", "Next Maintenance",
                                         "Status"};
    const char *const equipFields[] = {"EquipID", "EquipType", "EquipBrand", "EquipModel", "EquipSchedule",
                                       "DateNextMaint", "MaintStatus"};
    SectionBuilder closingDetail(layout, SectionKind::ClosingDetail, 300);
    // One pass fills both sections, so a heading and its values share left and width. The last
    // column has no next edge and uses right: Status is 14400 - 12240 - 72 = 2088 wide, while
    // Equip ID is 1440 - 144 - 72 = 1224. The bound of 7 must follow the length of the three
    // arrays.
    for (int i = 0; i < 7; ++i) {
        const int left = equipEdges[i];
        const int width = (i + 1 < 7 ? equipEdges[i + 1] : right) - left - 72;
        const QString field = QString::fromLatin1(equipFields[i]);
        closingHeader.Label(QStringLiteral("lbl") + field, QString::fromLatin1(equipHeadings[i]), left, 750, width,
                            headings);
        closingDetail.TextBox(QStringLiteral("txt") + field, field, left, 48, width, values);
    }
    closingHeader.HLine(QStringLiteral("linEquipmentBottom"), 144, 1050, right - 144);
    closingDetail.HLine(QStringLiteral("linEquipmentRow"), 144, 292, right - 144);

    SectionBuilder footer(layout, SectionKind::ReportFooter, 720);
    // Both remarks are data fields in boxes of their own, so either can carry text without the
    // other.
    footer.TextBox(QStringLiteral("txtNothingDue"), QStringLiteral("NothingDue"), 144, 144, 8496, bold);
    footer.TextBox(QStringLiteral("txtOtherSchedules"), QStringLiteral("OtherSchedules"), 144, 420, 8496, bold);

    AddListPageFooter(layout, right);
    return layout;
}

} // namespace Reports
