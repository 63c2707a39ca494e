#pragma once

#include <QFont>

class QWidget;

namespace strovik {

// The font of the program's windows: MS Sans Serif with a 13-pixel character height, Cyrillic
// included. Where that bitmap face is missing the nearest sans-serif face of the same pixel size
// stands in.
QFont windowFont();

// The width a window needs for its caption not to be cut in the title bar: the caption under the
// platform's title bar font (the application's font where the platform names none), beside the
// window's icon and buttons.
int captionWidth(const QWidget &window);

} // namespace strovik
