#pragma once

#include "batch/commandline.h"

#include <ostream>

namespace strovik {

// strovik --edit SCRIPT.json [FILE.dat] -o OUT.dat: reads FILE.dat as the open command does (or
// begins an empty project), applies the script's operations in order through the document, as
// the scheme's mouse edits do, and writes OUT.dat with the project writer. Prints one JSON object:
// "messages" (every message shown, and the refusal naming the operation by its place in the
// list, from 1) and "ok". An operation refused stops the script: nothing after it runs and
// nothing is written.
// Returns 0 when every operation ran and OUT.dat was written, 1 when one was refused, 2 when the
// script or FILE.dat could not be read, 3 when OUT.dat could not be written; the reason of 2 and
// 3 also goes to err.
int runEditCommand(const CommandLine &cl, std::ostream &out, std::ostream &err);

} // namespace strovik
