#pragma once

// The model as a CalculiX input file, for a check against (or a solve by) that program.
//
// Each bar is one two-node user beam element U1 with a general section (A, I11 = J, I12 = 0,
// I22 = J), whose 1-direction is the bar's exact in-plane normal, so bars of one direction share
// a section. The shear factor is made large enough that shear strain is negligible (12 E J /
// (k G A l^2) = 1e-7 for the shortest bar of a section), which leaves Euler-Bernoulli bars.
// Out-of-plane freedoms 3 to 5 are fixed everywhere. A released end gets a node of its own at
// the same place, tied to the original by two equations for X and Y; a node where every bar is
// released has its rotation fixed. Distributed loads go on the element's nodes as the
// consistent loads of a bar clamped at both ends.

#include "analysis/frame.h"

#include <ostream>
#include <string>

namespace strovik {

// Writes the input file; returns an empty text, or why the model cannot be written (a number
// outside the model, a bar of zero length).
std::string writeCcxInput(std::ostream &out, const FrameInput &in);

} // namespace strovik
