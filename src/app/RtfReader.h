#pragma once

#include <QString>

class QTextDocument;

// A small reader for the About text: plain text, paragraphs, bold, italic, underline,
// font size, centring, and the \'hh and \uN escapes. Font, colour and style tables,
// pictures, the info group and other ignorable groups are skipped.
namespace RtfReader {

// Fills the document from RTF text; false when the text is not RTF.
bool Read(const QByteArray &rtf, QTextDocument *document);
// Reads a file; false when it is missing or not RTF.
bool ReadFile(const QString &file, QTextDocument *document);

} // namespace RtfReader
