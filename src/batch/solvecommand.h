#pragma once

#include "analysis/frame.h"

#include <QString>

#include <ostream>

namespace strovik {

// The results as one JSON object: displacements (X, Y, rotation per node), reactions (X, Y,
// moment per node, 0 where free), endForces (N_I, Q_I, M_I, N_J, Q_J, M_J per element, local
// axes), residual (the largest relative residual) and messages. Without results the arrays are
// empty.
void writeSolveJson(std::ostream &out, const FrameResult &result);

// strovik --solve: reads the project file, solves it and writes the JSON to out. Returns 0 when
// solved, 1 for a read error or a model that cannot be solved.
int runSolveCommand(const QString &path, std::ostream &out);

// strovik --export-ccx: the model as a CalculiX input file at output. Returns 0 when written, 1
// for a read error or a model that cannot be exported, 2 for an output whose CalculiX job would
// write over the project file (ccx rama writes rama.dat beside rama.inp), 3 when a value to be
// written is no finite number (or cannot be written, see ccxNumber) or the file cannot be
// written; the reason goes to err, and nothing is written unless 0 is returned.
int runExportCcxCommand(const QString &path, const QString &output, std::ostream &err);

} // namespace strovik
