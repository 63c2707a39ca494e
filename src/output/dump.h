#pragma once

#include <QString>

#include <ostream>

namespace strovik {

class SchemeView;

// Writes the state of the view's document after an open command as one JSON object: the caption,
// the messages shown, the whole model store and the view's scheme. Reals carry 21 significant
// digits, enough to tell every 80-bit value apart; non-finite reals are the strings "inf", "-inf"
// and "nan".
void writeDump(std::ostream &out, SchemeView &view, const QStringList &messages);

} // namespace strovik
