#pragma once

#include "reports/ReportLayout.h"

#include <QPageLayout>
#include <QPageSize>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

namespace Reports {

// One thing drawn on a page, in twips from the page's top left corner.
struct DocItem {
    enum class Kind : quint8 { Text, Line, Box };
    Kind kind = Kind::Text;
    bool wrap = false;                 // a text box tall enough for more than one line
    quint16 font = 0;                  // index into ReportDocument::fonts
    int alignment = Qt::AlignLeft;
    int lineWidth = 0;
    QRgb foreColor = 0xff000000;
    QRgb backColor = 0;                // alpha 0: transparent
    QRect rect;                        // lines: from (x, y) to (x + width, y + height)
    QString text;
    QString name;                      // the control's name

    int Left() const { return rect.x(); }
    int Top() const { return rect.y(); }
    int Width() const { return rect.width(); }
    int Height() const { return rect.height(); }
};

// Where one printed section instance sits on its page.
struct DocBand {
    SectionKind kind = SectionKind::Detail;
    int top = 0;
    int height = 0;
    int row = -1;                      // detail: the record's row; group bands: first row
    int group = -1;                    // grouped reports: the group's index
};

struct DocPage {
    QVector<DocItem> items;
    QVector<DocBand> bands;
};

// A paginated report: plain pages of positioned texts, lines and boxes, ready to be
// painted on any device and to be read by tests.
struct ReportDocument {
    QString name;                      // rptInvoice
    QString caption;                   // the window caption
    QPageSize pageSize;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QSize pageTwips;                   // the page, oriented
    QRect body;                        // the printable band between the margins
    QVector<FontSpec> fonts;
    QVector<DocPage> pages;

    int PageCount() const { return int(pages.size()); }
    // The texts of a page in the order they were laid out.
    QStringList Texts(int page) const;
    // The texts of a page grouped by their top edge: each line top to bottom, its texts
    // left to right, trimmed and joined by one blank ("Page 1 of 2").
    QStringList Lines(int page) const;
    QStringList AllLines() const;
    // The n-th item (across all pages, in order) of the control with this name.
    const DocItem *Find(const QString &name, int occurrence = 0) const;
    // The texts of every item of the control with this name, across all pages.
    QStringList TextsOf(const QString &name) const;
};

} // namespace Reports
