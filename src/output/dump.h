#pragma once

#include <QString>

#include <ostream>

namespace strovik {

class Document;

// Writes the state of the document after an open command as one JSON object: the caption, the
// messages shown, and the whole model store. Reals carry 21 significant digits, enough to tell
// every 80-bit value apart; non-finite reals are the strings "inf", "-inf" and "nan".
void writeDump(std::ostream &out, Document &document, const QStringList &messages);

} // namespace strovik
