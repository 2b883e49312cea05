#pragma once

#include "reports/ReportDocument.h"

#include <QString>

#include <functional>

namespace Reports {

// A small PDF writer of its own for the plain pages of a report: texts in the standard
// Helvetica faces (not embedded, WinAnsi encoding) placed where the painter places them,
// rules, boxes and fills; one compressed content stream per page, each page written and
// let go before the next is laid out. Much faster than painting through QPdfWriter,
// which embeds and subsets a font and lays every text out again.

// Whether the direct writer can write a page of this document as the painter paints it:
// every text in the characters of WinAnsi, in a face the standard fonts stand for.
bool PdfDirectCanWrite(const ReportDocument &frame, const DocPage &page);

// Writes count pages, each asked of pageAt once, to the file. The caller has made sure
// every page can be written (PdfDirectCanWrite). False with *error when the file
// cannot be written.
bool WritePdfDirect(const ReportDocument &frame, int count, const std::function<DocPage(int)> &pageAt,
                    const QString &file, QString *error);

} // namespace Reports
