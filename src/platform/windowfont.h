#pragma once

#include <QFont>

namespace strovik {

// The font of the program's windows: MS Sans Serif with a 13-pixel character height, Cyrillic
// included. Where that bitmap face is missing the nearest sans-serif face of the same pixel size
// stands in.
QFont windowFont();

} // namespace strovik
