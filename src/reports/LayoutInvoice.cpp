/*
 * Lays out the invoice with its titles in the page header, everything else at fixed positions in a
 * single tall detail section, and a small page footer. The label and value pairs come from a local
 * table, while the terms, notes and business block are placed one by one. Whether the amount due
 * or the credit line prints is left to the sign settings on three controls, and two of those can
 * be set only once the table's controls exist.
 */
#include "reports/ReportFrames.h"
#include "reports/ReportLayouts.h"

#include "InstallSettings.h"

namespace Reports {

// The one-page invoice statement: the invoice and the customer's address as stored in
// the invoice row, the amounts, the terms, the notes and the business's own block.
ReportLayout InvoiceLayout()
{
    ReportLayout layout = NewLayout(ReportId::Invoice);

    SectionBuilder header(layout, SectionKind::PageHeader, 1155);
    header.Placeholder(QStringLiteral("Label1"), PlaceholderKind::Title, 360, 0, 10515, Font(15.75),
                       Qt::AlignHCenter);
    header.Label(QStringLiteral("Label14"), QStringLiteral("Invoice"), 3525, 576, 4185, Font(14.25),
                 Qt::AlignHCenter);
    header.HLine(QStringLiteral("Line1"), 144, 1152, 10800);

    const FontSpec f = Font(12);
    SectionBuilder detail(layout, SectionKind::Detail, 11235);
    // One label and its value box on a shared line. Labels start at 432 and run up to boxLeft, so
    // only the box's place and width are kept.
    struct Row {
        int top;
        const char *labelName;
        const char *label;
        const char *box;
        const char *field;
        int boxLeft;
        int boxWidth;
        const char *format;
        Qt::Alignment alignment;
    };
    // The names qualified with tblInvoice pick the address kept with the invoice;
    // tblConfig.Address further down is another field with the same short name.
    const Row rows[] = {
        {144, "lblInvoiceID", "Invoice No.", "txtInvoiceID", "InvoiceID", 2160, 4035, "", Qt::AlignLeft},
        {576, "lblLawnID", "Customer No.", "txtLawnID", "LawnID", 2160, 4035, "", Qt::AlignLeft},
        {1008, "lblCompany", "Customer", "txtCompany", "Company", 2160, 6195, "", Qt::AlignLeft},
        {1440, "lblAddress", "Address", "txtAddress", "tblInvoice.Address", 2160, 6195, "", Qt::AlignLeft},
        {1872, "lblCity", "City", "txtCity", "tblInvoice.City", 2160, 4320, "", Qt::AlignLeft},
        {2304, "lblState", "State / Prov", "txtState", "tblInvoice.State", 2160, 2880, "", Qt::AlignLeft},
        {2736, "lblZip", "Postal Code", "txtZip", "tblInvoice.Zip", 2160, 1875, "", Qt::AlignLeft},
        {3456, "lblCurrentCharge", "Current Charge", "txtCurrentCharge", "CurrentCharge", 2592, 1440,
         "0.00;(0.00)", Qt::AlignRight},
        {3888, "lblPastDueAmount", "Past Due Amount", "txtPastDueAmount", "PastDueAmount", 2592, 1440,
         "0.00;(0.00)", Qt::AlignRight},
        {4320, "lblInvoiceAmount", "Invoice Amount", "txtInvoiceAmount", "InvoiceAmount", 2592, 1440,
         "0.00;(0.00)", Qt::AlignRight},
    };
    for (const Row &r : rows) {
        // A box at 2160 gets a label 2160 - 432 = 1728 wide; the amounts, at 2592, get one of
        // 2160.
        detail.Label(QString::fromLatin1(r.labelName), QString::fromLatin1(r.label), 432, r.top, r.boxLeft - 432, f);
        detail.TextBox(QString::fromLatin1(r.box), QString::fromLatin1(r.field), r.boxLeft, r.top, r.boxWidth, f,
                       r.alignment, QString::fromLatin1(r.format));
    }
    // A credit prints as a credit: in place of "Invoice Amount (30.00)", one line saying
    // nothing is due.
    for (const char *name : {"lblInvoiceAmount", "txtInvoiceAmount"}) {
        // Finds the two controls by the names given in the table, so a name changed there must be
        // changed here too. With no match nothing is set, and the amount would no longer give way
        // to the credit line.
        for (Control &control : layout.section(SectionKind::Detail).controls) {
            if (control.name == QLatin1String(name))
                control.signField = QStringLiteral("InvoiceAmount");
        }
    }
    // Shares the line at 4320 with the invoice amount, so only one of the two may print. The
    // negative part of the format writes the amount without its sign: -30 gives "Credit balance
    // 30.00 - nothing is due".
    Control &credit = detail.TextBox(QStringLiteral("txtCreditLine"), QStringLiteral("InvoiceAmount"), 432, 4320, 9360,
                                     f, Qt::AlignLeft, QStringLiteral("0.00;\"Credit balance \"0.00\" - nothing is due\""));
    credit.signField = QStringLiteral("InvoiceAmount");
    // Sets this line apart from the two controls above, which name the same signField but leave
    // whenNegative at its default.
    credit.whenNegative = true;

    detail.Label(QStringLiteral("lblInvoiceDate"), QStringLiteral("Invoice Date"), 7776, 144, 1584, f);
    detail.TextBox(QStringLiteral("txtInvoiceDate"), QStringLiteral("InvoiceDate"), 9360, 144, 1581, f,
                   Qt::AlignRight);

    // The terms line reads as one sentence: "Payment is due within 30 days of the above date".
    detail.Label(QStringLiteral("lblTerms"), QStringLiteral("Payment is due within "), 2880, 4896, 2595, f,
                 Qt::AlignHCenter);
    // The field supplies only the number, such as 30; the words on either side are fixed labels.
    detail.TextBox(QStringLiteral("txtLateDays"), QStringLiteral("Terms"), 5355, 4896, 465, f, Qt::AlignHCenter,
                   QStringLiteral("0;(0)"));
    detail.Label(QStringLiteral("lblTermsEnd"), QStringLiteral("days of the above date"), 5760, 4896, 3735, f);
    detail.HLine(QStringLiteral("linTerms"), 144, 5328, 10935);

    // The notes frame: four lines around the notes.
    detail.HLine(QStringLiteral("linNotesTop"), 144, 5472, 10800);
    detail.HLine(QStringLiteral("linNotesBottom"), 144, 8928, 10800);
    // The sides start at the top line and are 8928 - 5472 = 3456 long, and the right one stands at
    // 144 + 10800 = 10944. Moving one line of the frame means changing the others.
    detail.VLine(QStringLiteral("linNotesLeft"), 144, 5472, 3456);
    detail.VLine(QStringLiteral("linNotesRight"), 10944, 5472, 3456);
    // The height is set on the returned control, since the call is given none. The box ends at
    // 5616 + 3180 = 8796, above the frame's bottom line at 8928.
    detail.TextBox(QStringLiteral("txtNotes"), QStringLiteral("Notes"), 288, 5616, 10509, f).height = 3180;

    // The business block.
    detail.HLine(QStringLiteral("linBusinessTop"), 144, 9360, 10800);
    detail.HLine(QStringLiteral("linBusinessBottom"), 144, 11232, 10800);
    // Framed like the notes: 11232 - 9360 = 1872. The bottom line lies 3 above the end of the
    // 11235 high section, so the block cannot move down unless the section grows.
    detail.VLine(QStringLiteral("linBusinessLeft"), 144, 9360, 1872);
    detail.VLine(QStringLiteral("linBusinessRight"), 10944, 9360, 1872);
    detail.TextBox(QStringLiteral("txttblOwnerCompany"), QStringLiteral("Business"), 360, 9504, 10515, Font(18),
                   Qt::AlignHCenter);
    // Its centre, 1297 + 8640 / 2 = 5617, is that of the 10515 wide boxes at 360 to within
    // rounding, so the lines of the block share an axis despite their different widths.
    detail.TextBox(QStringLiteral("txttblConfigAddress"), QStringLiteral("tblConfig.Address"), 1297, 10080, 8640,
                   Font(14.25), Qt::AlignHCenter);
    detail.TextBox(QStringLiteral("txttblOwnerAddress"), QStringLiteral("CompanyAddress"), 360, 10512, 10515,
                   Font(14.25), Qt::AlignHCenter);
    // Centred on the same point as a 1605 wide box, wide enough for "(555) 123-4567".
    detail.TextBox(QStringLiteral("txtPhone"), QStringLiteral("Phone"), 4177, 10944, 2880, f, Qt::AlignHCenter);

    SectionBuilder footer(layout, SectionKind::PageFooter, 288);
    footer.Label(QStringLiteral("lblProduct"), QStringLiteral("Turfwise"), 4222, 60, 2730, Font(6, false),
                 Qt::AlignHCenter);
    footer.Label(QStringLiteral("lblWebAddress"), QString::fromUtf8(InstallSettings::WebAddress), 288, 60, 2592,
                 Font(6.75, false));
    return layout;
}

} // namespace Reports
