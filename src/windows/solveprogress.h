#pragma once

#include "analysis/frame.h"

#include <cstddef>

class QWidget;

namespace strovik {

class Platform;

// Models with at least this many nodes are solved on a worker thread beside a progress dialog
// (a 50 x 50 grid, some 7 000 equations, takes a few tenths of a second); smaller ones at once.
inline constexpr std::size_t kSolveOnWorkerFrom = 2500;

// Solves the input, on a worker thread while the progress dialog "frmRaschet" runs modally
// through the platform when the model has workerFrom nodes or more. The dialog closes itself
// when the solve ends; a dialog closed by the user (Cancel) stops the solve at its next step and
// gives the status Cancelled, with no results, whatever the worker had reached. The input is the
// solve's own copy: nothing of the model is touched meanwhile.
FrameResult runSolve(const FrameInput &input, Platform &platform, QWidget *parent,
                     std::size_t workerFrom = kSolveOnWorkerFrom);

} // namespace strovik
