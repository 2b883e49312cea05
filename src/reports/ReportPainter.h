#pragma once

#include "reports/ReportDocument.h"
#include "reports/ReportPaginator.h"

#include <QImage>
#include <QPageLayout>
#include <QRectF>
#include <QString>

#include <memory>

class QPainter;
class QPrinter;

namespace Reports {

struct PageTexts;

// Paints the pages of one report, one page at a time, on any painter (a widget, a
// printer, a PDF writer, an image), each scaled to fit its target and centred, keeping
// its shape. A one-line text is laid out once and its glyphs kept, so that a text met
// again (a schedule, a city, an amount, a heading on every page) is not laid out again;
// a page's glyphs are drawn together, one run per font and colour.
class PagePainter
{
public:
    // Where glyphs go: exactly where the text's layout puts them, or on the nearest whole
    // twip (1/1440 inch, finer than any printer's dot), which keeps a PDF's numbers short.
    enum class Placement { Exact, WholeTwips };

    explicit PagePainter(const ReportDocument &frame, Placement placement = Placement::Exact);
    ~PagePainter();
    PagePainter(const PagePainter &) = delete;
    PagePainter &operator=(const PagePainter &) = delete;

    void Paint(QPainter &painter, const DocPage &page, const QRectF &target);

private:
    const ReportDocument &m_frame;
    std::unique_ptr<PageTexts> m_texts;
};

// Where each line of the texts of a document goes, decided as PagePainter decides it on a
// device of the given resolution, for writers that put texts out themselves.
class TextPlacer
{
public:
    struct Line {
        int start = 0;                 // the line's part of the text
        int length = 0;
        QPointF baseline;              // where the line starts on its baseline, in twips
        // Where the kerning of its characters starts in the kerns: one for each character
        // but the last, in twips added to the character's own advance; -1: none known.
        int kerns = -1;
    };

    TextPlacer(const ReportDocument &frame, int dotsPerInch);
    ~TextPlacer();
    TextPlacer(const TextPlacer &) = delete;
    TextPlacer &operator=(const TextPlacer &) = delete;

    // The lines of a text item, and whether the painter cuts them at the item's box. False
    // when the painter leaves the text to QPainter's own layout (control characters).
    bool Place(const DocItem &item, QVector<Line> &lines, QVector<qreal> &kerns, bool &clip);

private:
    std::unique_ptr<PageTexts> m_texts;
};

// Paints one page of a document into the target rectangle of any painter.
// The font a text of the document is drawn in, sized in twips (its pixels).
QFont MakeFont(const FontSpec &spec);

void PaintPage(QPainter &painter, const ReportDocument &document, int page, const QRectF &target);

// The document's paper without margins: pages are painted edge to edge.
QPageLayout PageLayoutOf(const ReportDocument &document);

// Writes every page to a PDF file, laying out and writing one page at a time: with the
// direct writer (PdfDirect.h) when it can hold every page, else painted through
// QPdfWriter. False with *error when the file cannot be written.
bool WritePdf(const PagedReport &report, const QString &file, QString *error = nullptr);
bool WritePdf(const ReportDocument &document, const QString &file, QString *error = nullptr);
// Always painted through QPdfWriter: what the direct writer is held against.
bool WritePdfThroughPainter(const ReportDocument &document, const QString &file, QString *error = nullptr);

// One page as an image at the given resolution, on white paper.
QImage RenderPage(const ReportDocument &document, int page, double dotsPerInch = 96);

// Prints the pages the printer's range selects (all by default), one at a time. False
// when the printer cannot start.
bool PrintReport(const PagedReport &report, QPrinter &printer);

} // namespace Reports
