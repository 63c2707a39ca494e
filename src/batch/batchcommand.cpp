/*
 * Hands a parsed command line to the function that carries out its mode and passes that function's
 * exit status back unchanged.
 */
#include "batch/batchcommand.h"

#include "batch/editcommand.h"
#include "batch/entrycommand.h"
#include "batch/meshcommand.h"
#include "batch/reportcommand.h"
#include "batch/schemecommand.h"
#include "batch/solvecommand.h"

namespace strovik {

int runBatchCommand(const CommandLine &cl, std::ostream &out, std::ostream &err) {
    switch (cl.mode) {
    case CommandLine::Mode::Dump:
        return runDumpCommand(cl, out);
    case CommandLine::Mode::Render:
        return runRenderCommand(cl, err);
    case CommandLine::Mode::Mesh:
        return runMeshCommand(cl.mesh, cl.output, err);
    case CommandLine::Mode::Check:
    case CommandLine::Mode::Write:
        return runEntryCommand(cl, out, err);
    case CommandLine::Mode::Solve:
        return runSolveCommand(cl.file, out);
    case CommandLine::Mode::ExportCcx:
        return runExportCcxCommand(cl.file, cl.output, err);
    case CommandLine::Mode::Edit:
        return runEditCommand(cl, out, err);
    case CommandLine::Mode::Report:
        return runReportCommand(cl, err);
    // Listed by name instead of under a default label, so that a compiler can warn when a new mode
    // has no case here. These modes, like a value outside the enumeration, fall through to the
    // message below and status 2.
    case CommandLine::Mode::Usage:
    case CommandLine::Mode::Help:
    case CommandLine::Mode::Version:
    case CommandLine::Mode::Window:
        break;
    }
    err << "strovik: not a batch command\n";
    return 2;
}

} // namespace strovik
