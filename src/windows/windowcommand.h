#pragma once

#include <QString>

namespace strovik {

// The program with its main window over a new document, reading the project file when one is
// given; returns when the window's event loop ends, with its exit status.
int runMainWindow(const QString &file);

} // namespace strovik
