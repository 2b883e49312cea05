/*
 * Lays out the datasheets for a customer, an employee and a piece of equipment. Each layout
 * function adds the shared frame and then fills one tall detail section: AddFields turns tables of
 * labels and fields into pairs of controls, Find picks out single ones to resize, and ruled lines
 * and a signature line close the sheet. Positions are fixed numbers, so enlarging one block means
 * checking those below and beside it.
 */
#include "reports/ReportFrames.h"
#include "reports/ReportLayouts.h"

namespace Reports {

namespace {

// top is measured within the section and shared by the label and its value.
struct Field {
    int top;
    const char *label;
    const char *field;
    const char *format;
};

// Label and value pairs, each value to the right of its label.
void AddFields(SectionBuilder &section, const Field *fields, int count, int labelLeft, int valueLeft, int valueWidth,
               const FontSpec &font)
{
    for (int i = 0; i < count; ++i) {
        const Field &f = fields[i];
        // The field name also makes the control names that Find looks up later: Fee gives lblFee
        // and txtFee.
        const QString name = QString::fromLatin1(f.field);
        // Leaves 72 between label and value: with 288 and 1728 the label is 1368 wide and ends at
        // 1656.
        section.Label(QStringLiteral("lbl") + name, QString::fromLatin1(f.label), labelLeft, f.top,
                      valueLeft - labelLeft - 72, font);
        section.TextBox(QStringLiteral("txt") + name, name, valueLeft, f.top, valueWidth, font, Qt::AlignLeft,
                        QString::fromLatin1(f.format));
    }
}

// Goes through the sections in order and returns the first control of that name, or nullptr if
// there is none. Callers use the result at once, so a field renamed in a table needs its name
// changed in the Find call too. The pointer refers into a section's list; don't keep it while
// adding controls there.
Control *Find(ReportLayout &layout, const QString &name)
{
    for (Section &s : layout.sections) {
        for (Control &c : s.controls) {
            if (c.name == name)
                return &c;
        }
    }
    return nullptr;
}

const char *const kLongDate = "dddd,MMMM dd,yyyy";
const char *const kShortDate = "MM/dd/yyyy";
const char *const kCost = "#,##0.00;(#,##0.00)";

} // namespace

// The customer profile: the account's fields, its services, and ruled lines for notes.
ReportLayout ProfileLayout()
{
    ReportLayout layout = NewLayout(ReportId::Profile);
    AddDatasheetFrame(layout, QStringLiteral("Customer  Profile"), 435);

    const FontSpec f = Font(9.75);
    SectionBuilder detail(layout, SectionKind::Detail, 12540);
    const Field fields[] = {
        {144, "Customer", "LawnName", ""},     {576, "Company", "Company", ""},
        {1008, "Address", "Address", ""},      {1296, "City", "City", ""},
        {1584, "State / Prov", "State", ""},   {1872, "Postal Code", "Zip", ""},
        {2304, "Telephone", "Phone1", ""},     {2592, "Telephone", "Phone2", ""},
        {2880, "Schedule", "Schedule", ""},    {3312, "Start Date", "StartDate", kLongDate},
        {3744, "Start Time", "StartTime", ""}, {4176, "Assigned To", "AssignedTo", ""},
        {4608, "Fee", "Fee", kCost},           {5040, "E-mail", "Email", ""},
        {5472, "Notes", "Notes", ""},
    };
    // The values run from 1728 to 7200, clear of the services column at 7776.
    AddFields(detail, fields, int(std::size(fields)), 288, 1728, 5472, f);
    Control *customer = Find(layout, QStringLiteral("txtLawnName"));
    customer->font = Font(12);
    // AddFields sized the box for 9.75 points, so the height is worked out again for the larger
    // font.
    customer->height = TextHeight(customer->font);
    Find(layout, QStringLiteral("txtStartTime"))->width = 2595;
    Find(layout, QStringLiteral("txtFee"))->width = 1440;
    Control *notes = Find(layout, QStringLiteral("txtNotes"));
    // The notes start at 5472, below the services, so they can be wider than the other values.
    // They end at 5472 + 1296 = 6768, the figure the ruled lines are given below.
    notes->width = 8355;
    notes->height = 1296;

    detail.Label(QStringLiteral("lblServices"), QStringLiteral("Services"), 7776, 144, 2304, f, Qt::AlignHCenter);
    detail.HLine(QStringLiteral("linServices"), 7776, 432, 2304);
    // The printed label comes first, the field second. They differ for Blower, whose field is Blow
    // and whose controls are lblBlow, txtBlow and boxBlow.
    const std::pair<const char *, const char *> services[] = {
        {"Aerate", "Aerate"}, {"Beds", "Beds"},   {"Blower", "Blow"},   {"Edge", "Edge"},   {"Fertilize", "Fertilize"},
        {"Mow", "Mow"},       {"Mulch", "Mulch"}, {"Rake", "Rake"},     {"Seed", "Seed"},   {"Spray", "Spray"},
        {"Vacuum", "Vacuum"}, {"Water", "Water"}, {"Weed", "Weed"},     {"Other", "Other"},
    };
    // Fourteen rows of 288 from 576 end at 4608. The notes start at 5472, which leaves room for
    // three more services.
    int top = 576;
    for (const auto &[label, field] : services) {
        const QString name = QString::fromLatin1(field);
        detail.Label(QStringLiteral("lbl") + name, QString::fromLatin1(label), 7776, top, 1008, f);
        detail.TextBox(QStringLiteral("txt") + name, name, 8784, top, 720, f, Qt::AlignHCenter);
        detail.Box(QStringLiteral("box") + name, 9504, top, 576, 288);
        top += 288;
    }

    AddRuledLines(detail, 144, 10650, 6768, 11, 432);
    AddSignatureLine(detail, 5760, 12096, 5040, 12240, Font(8.25));
    return layout;
}

// The employee profile: personal and pay details, notes, and ruled lines.
ReportLayout EmployeeLayout()
{
    ReportLayout layout = NewLayout(ReportId::Employee);
    AddDatasheetFrame(layout, QStringLiteral("Employee  Profile"), 1125);

    const FontSpec f = Font(9.75);
    SectionBuilder detail(layout, SectionKind::Detail, 11376);
    const Field left[] = {
        {144, "Employee No.", "EmpID", ""}, {576, "First Name", "FName", ""},  {864, "Mid Name", "MName", ""},
        {1152, "Last Name", "LName", ""},   {1584, "Address", "Add1", ""},     {1872, "Address", "Add2", ""},
        {2160, "City", "City", ""},         {2448, "State / Prov", "State", ""}, {2736, "Postal Code", "Zip", ""},
        {3168, "Home Phone", "Phone1", ""}, {3600, "Cell Phone", "Phone2", ""},
    };
    // The left values end at 1728 + 3888 = 5616, before the right labels at 5760.
    AddFields(detail, left, int(std::size(left)), 288, 1728, 3888, f);
    const Field right[] = {
        {144, "Contact Name", "Contact", ""},     {432, "Contact Phone", "ContactPhone", ""},
        {1008, "Birth Date", "DOB", kShortDate},  {1440, "Social Security", "SSN", ""},
        {1872, "Pay Rate", "PayRate", "0.00;(0.00)"}, {2304, "Pay Type", "PayType", ""},
    };
    AddFields(detail, right, int(std::size(right)), 5760, 7344, 3600, f);
    Find(layout, QStringLiteral("txtPayRate"))->width = 1296;

    detail.Label(QStringLiteral("lblNotes"), QStringLiteral("Notes"), 5760, 2880, 4896, f, Qt::AlignHCenter);
    // The returned reference raises the height from one line to 1440, so the box ends at 4608, on
    // the rule below.
    detail.TextBox(QStringLiteral("txtNotes"), QStringLiteral("Notes"), 5760, 3168, 4896, f).height = 1440;

    detail.HLine(QStringLiteral("linFields"), 288, 4608, 10365);
    AddRuledLines(detail, 288, 10365, 5040, 13, 432);
    AddSignatureLine(detail, 5760, 10944, 4893, 11088, Font(8.25));
    return layout;
}

// The equipment datasheet: what it is, its maintenance dates and cost, notes, and
// ruled lines.
ReportLayout EquipmentLayout()
{
    ReportLayout layout = NewLayout(ReportId::Equipment);
    AddDatasheetFrame(layout, QStringLiteral("Equipment Datasheet"), 435);

    const FontSpec f = Font(9.75);
    SectionBuilder detail(layout, SectionKind::Detail, 12237);
    const Field left[] = {
        {144, "Equipment ID", "EquipID", ""},       {576, "Equipment Type", "EquipType", ""},
        {1008, "Brand Name", "EquipBrand", ""},     {1440, "Model No.", "EquipModel", ""},
        {1872, "Serial No.", "EquipSN", ""},        {2304, "Color / Design", "EquipColor", ""},
        {2736, "Notes", "Notes", ""},
    };
    AddFields(detail, left, int(std::size(left)), 288, 2016, 4320, f);
    // Resized before the right table is added, since new controls may move the list that notes
    // points into. The notes start at 2736, below the last right-hand field at 1440, so they can
    // run beneath that block; they end at 4176, above the rule at 4608.
    Control *notes = Find(layout, QStringLiteral("txtNotes"));
    notes->width = 8631;
    notes->height = 1440;
    const Field right[] = {
        {144, "Maint. Schedule", "Schedule", ""},
        {576, "Date Next Maint", "DateNextMaint", kShortDate},
        {1008, "Date Accquired", "DateAccquired", kShortDate},
        {1440, "Original Cost", "EquipCost", kCost},
    };
    // The left values stop at 2016 + 4320 = 6336, short of these labels at 6480.
    AddFields(detail, right, int(std::size(right)), 6480, 8208, 2448, f);

    detail.HLine(QStringLiteral("linFields"), 288, 4608, 10365);
    AddRuledLines(detail, 288, 10365, 5040, 15, 432);
    AddSignatureLine(detail, 5760, 11808, 4890, 11952, Font(8.25, false));
    return layout;
}

} // namespace Reports
