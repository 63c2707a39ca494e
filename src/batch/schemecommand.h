#pragma once

#include <ostream>

namespace strovik {

struct CommandLine;

// strovik --dump: the settings file (if given) and the project read into a document, the scale
// and the diagram applied, and the document written to out as JSON. No window is made. Returns 0,
// or 1 after a read error or a diagram that could not be shown.
int runDumpCommand(const CommandLine &cl, std::ostream &out);

// strovik --render: the same document's scheme written as a picture to the output, in the format
// its extension names. The messages go to err. Returns 0, 1 as for --dump, or 3 when the picture
// could not be written.
int runRenderCommand(const CommandLine &cl, std::ostream &err);

} // namespace strovik
