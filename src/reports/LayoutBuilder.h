/*
 * Builds the controls of a report layout one section at a time. A SectionBuilder is bound to one
 * section of a ReportLayout; its public methods fill in a Control through textControl or shape,
 * and add appends it to that section. The builder holds no controls of its own, so the layout is
 * up to date after each call, and it must outlive the builder.
 */
#pragma once

#include "reports/ReportLayout.h"

namespace Reports {

// Bold unless told otherwise: Font(8.25) is bold, and regular weight needs Font(8.25, false).
inline FontSpec Font(double points, bool bold = true)
{
    FontSpec font;
    font.points = points;
    font.bold = bold;
    return font;
}

// Fills one section of a layout. Text controls are one line high in their font unless
// given a height.
class SectionBuilder
{
public:
    // Sets the height at once. A second builder for the same section would keep the controls
    // already there but replace the height.
    SectionBuilder(ReportLayout &layout, SectionKind kind, int height)
        : m_section(layout.section(kind))
    {
        m_section.height = height;
    }

    Control &Label(const QString &name, const QString &text, int left, int top, int width,
                   const FontSpec &font, Qt::Alignment alignment = Qt::AlignLeft)
    {
        Control c = textControl(name, ControlKind::Label, left, top, width, font, alignment);
        c.text = text;
        return add(std::move(c));
    }

    Control &Placeholder(const QString &name, PlaceholderKind kind, int left, int top, int width,
                         const FontSpec &font, Qt::Alignment alignment = Qt::AlignLeft)
    {
        Control c = textControl(name, ControlKind::Placeholder, left, top, width, font, alignment);
        c.placeholder = kind;
        return add(std::move(c));
    }

    // field names the column whose value is shown, where a Label holds fixed text.
    Control &TextBox(const QString &name, const QString &field, int left, int top, int width,
                     const FontSpec &font, Qt::Alignment alignment = Qt::AlignLeft,
                     const QString &format = QString())
    {
        Control c = textControl(name, ControlKind::TextBox, left, top, width, font, alignment);
        c.field = field;
        c.format = format;
        return add(std::move(c));
    }

    Control &Function(const QString &name, FunctionKind function, const QString &field, int left, int top,
                      int width, const FontSpec &font, Qt::Alignment alignment, const QString &format)
    {
        Control c = textControl(name, ControlKind::Function, left, top, width, font, alignment);
        c.function = function;
        c.field = field;
        c.format = format;
        return add(std::move(c));
    }

    // A line is a shape without height; VLine makes one without width.
    Control &HLine(const QString &name, int left, int top, int width)
    {
        return add(shape(name, ControlKind::Line, left, top, width, 0));
    }

    Control &VLine(const QString &name, int left, int top, int height)
    {
        return add(shape(name, ControlKind::Line, left, top, 0, height));
    }

    Control &Box(const QString &name, int left, int top, int width, int height)
    {
        return add(shape(name, ControlKind::Box, left, top, width, height));
    }

private:
    static Control textControl(const QString &name, ControlKind kind, int left, int top, int width,
                               const FontSpec &font, Qt::Alignment alignment)
    {
        Control c;
        c.name = name;
        c.kind = kind;
        c.left = left;
        c.top = top;
        c.width = width;
        // Worked out from the font passed in, so a caller that changes the font later has to set
        // the height again.
        c.height = TextHeight(font);
        c.font = font;
        c.alignment = alignment;
        return c;
    }

    static Control shape(const QString &name, ControlKind kind, int left, int top, int width, int height)
    {
        Control c;
        c.name = name;
        c.kind = kind;
        c.left = left;
        c.top = top;
        c.width = width;
        c.height = height;
        return c;
    }

    // The returned reference points into the section's list. Use it before adding another control
    // to that section, as appending may move the elements.
    Control &add(Control c)
    {
        m_section.controls.append(std::move(c));
        return m_section.controls.last();
    }

    Section &m_section;
};

} // namespace Reports
