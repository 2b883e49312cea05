#pragma once

#include "reports/ReportDocument.h"

#include <QImage>
#include <QPageLayout>
#include <QRectF>
#include <QString>

class QPainter;
class QPrinter;

namespace Reports {

// Paints one page of a document into the target rectangle of any painter (a widget,
// a printer, a PDF writer, an image), scaled to fit and centred, keeping its shape.
void PaintPage(QPainter &painter, const ReportDocument &document, int page, const QRectF &target);

// The document's paper without margins: pages are painted edge to edge.
QPageLayout PageLayoutOf(const ReportDocument &document);

// Writes every page to a PDF file. False with *error when the file cannot be written.
bool WritePdf(const ReportDocument &document, const QString &file, QString *error = nullptr);

// One page as an image at the given resolution, on white paper.
QImage RenderPage(const ReportDocument &document, int page, double dotsPerInch = 96);

// Prints the pages the printer's range selects (all by default). False when the
// printer cannot start.
bool PrintDocument(const ReportDocument &document, QPrinter &printer);

} // namespace Reports
