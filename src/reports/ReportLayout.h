#pragma once

#include <QColor>
#include <QPageLayout>
#include <QRect>
#include <QString>
#include <QVector>

#include <array>

namespace Reports {

// A banded report layout. All sizes and positions are twips (1440 to the inch), each
// control measured from its section's top left corner.

struct FontSpec {
    QString family = QStringLiteral("Arial");
    double points = 8.25;
    bool bold = false;
    bool italic = false;
    bool operator==(const FontSpec &) const = default;
};

// The height of one line of text in a font, with a little room for accents.
inline int TextHeight(const FontSpec &font)
{
    return int(font.points * 20 * 1.25 + 0.999);
}

enum class ControlKind { Label, Placeholder, TextBox, Function, Line, Box };
enum class PlaceholderKind { Title, PageNumber, PageCount, Today };
enum class FunctionKind { Sum, Count };

struct Control {
    QString name;
    ControlKind kind = ControlKind::Label;
    // Left, top, width, height. A line runs from (left, top) to (left + width,
    // top + height): one of the two is 0 for a rule.
    int left = 0, top = 0, width = 0, height = 0;
    QString text;                            // a label's fixed text
    PlaceholderKind placeholder = PlaceholderKind::Title;
    QString field;                           // bound column of a text box or function
    QString format;                          // format pattern; empty is the general form
    FunctionKind function = FunctionKind::Sum;
    Qt::Alignment alignment = Qt::AlignLeft;
    FontSpec font;
    QColor foreColor = Qt::black;
    QColor backColor;                        // invalid: transparent
    int lineWidth = 15;                      // lines and boxes
    // A control printed only where its row's value of this field is below zero
    // (whenNegative) or is not (!whenNegative); empty: printed always.
    QString signField;
    bool whenNegative = false;

    QRect Rect() const { return QRect(left, top, width, height); }
    // A text box with room for more than one line wraps its text.
    bool Wraps() const { return height > 2 * font.points * 20; }
};

// Section4 report header, Section2 page header, Section6 group header, Section1
// detail, Section7 group footer, Section3 page footer, Section5 report footer.
// A report may close with a part of other rows after its body (the equipment due after
// a day's visits): Section8 its header, Section9 one of its rows. Its rows are the
// record set's closing rows; the report footer follows it.
enum class SectionKind {
    ReportHeader, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter, ReportFooter,
    ClosingHeader, ClosingDetail
};
inline constexpr int SectionCount = 9;
QString SectionName(SectionKind kind);

struct Section {
    SectionKind kind = SectionKind::Detail;
    int height = 0;
    QVector<Control> controls;
    // Starts a new page unless the page has nothing on it yet: a group header with it
    // gives each group its own sheet.
    bool forceNewPage = false;
    // A group header printed again at the top of every further page of its group, so
    // that a sheet carried over still says whose it is.
    bool repeatOnEachPage = false;
};

struct ReportLayout {
    QString name;                            // rptAccounts
    int reportWidth = 0;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QString groupField;                      // grouped reports: the column of the groups
    std::array<Section, SectionCount> sections;

    ReportLayout();
    Section &section(SectionKind kind) { return sections[size_t(kind)]; }
    const Section &section(SectionKind kind) const { return sections[size_t(kind)]; }
    // Every control of every section, for checks that walk the whole layout.
    QVector<const Control *> AllControls() const;
};

} // namespace Reports
