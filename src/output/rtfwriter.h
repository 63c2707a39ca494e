#pragma once

#include <QByteArray>

class QTextDocument;

namespace strovik {

// The document as RTF, the part of it a results page needs: paragraphs with their alignment,
// bold, italic and underlined runs, tabs and line breaks, all in the document's default font.
// Every character beyond ASCII is written as \uN followed by its Windows-1251 byte (or "?") for
// readers without Unicode, so the file itself is plain 7-bit text. Pictures and other embedded
// objects are left out.
QByteArray documentToRtf(const QTextDocument &document);

} // namespace strovik
