#pragma once

#include "batch/commandline.h"

#include <ostream>

namespace strovik {

// strovik --check and --write: reads the project file as the open command does (the scheme is not
// drawn), runs the keyboard entry form's activation step and its check, and for --write presses
// its write button with OUT.dat as the name chosen in the save dialog. Prints one JSON object:
// "messages" (every message shown after the read, in order), "text" (the check's text) and "ok"
// (for --write: whether the file was written). Without a title of its own, --write writes the
// title the file was read with.
// Returns 0 when the check passed (and, for --write, the file was written), 1 when it failed and
// 2 when the file could not be read or OUT.dat not written; the reason goes to err.
int runEntryCommand(const CommandLine &cl, std::ostream &out, std::ostream &err);

} // namespace strovik
