#pragma once

#include "batch/commandline.h"

#include <ostream>

namespace strovik {

// Runs the batch command the line names (dump, render, mesh, check, write, solve, CalculiX
// export, edit, report) and returns its exit status; what it prints goes to out and err. A batch
// command makes no widget.
int runBatchCommand(const CommandLine &cl, std::ostream &out, std::ostream &err);

} // namespace strovik
