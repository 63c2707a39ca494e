#pragma once

#include <ostream>

namespace strovik {

struct CommandLine;

// strovik --report: the settings file (if given) and the project read into a document, the model
// solved and its calculation report written as a PDF to the output, whole or not at all. What the
// program would have shown goes to err. Returns 0; 1 when the model did not solve (the report is
// written, with the reason); 2 when the project file could not be read; 3 when the report could
// not be written.
int runReportCommand(const CommandLine &cl, std::ostream &err);

} // namespace strovik
