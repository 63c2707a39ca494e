#pragma once

// The supports table: one row per support node, its node number and, for each of its three
// degrees of freedom, the prescribed displacement or a text containing "?" for a free one.
// Rotations are shown in degrees and held in radians.

#include "editing/tablecommon.h"

namespace strovik {

inline constexpr int kSupportColumns = 4;

// Writes the titles and either the model's support records (rows 1..NArOpor) or, when clearing
// or without records, "?" in every cell of rows 1..NOpor. The row count stays.
void ZapolnOpor(TextGrid &grid, const Model &m, bool clear, char decimalSeparator);
// Shows a new last row of four " ?" with the cursor on its node cell.
void addSupportRow(TextGrid &grid, const ShowMessage &message);
// The node cell of every row must be a node of the model; every component cell without "?" must
// read as a decimal number. A bad node ends the check; each bad component is reported and the
// check goes on. Each message names the cell; the cursor stands on the first bad one. On success
// count holds the number of prescribed components, which may not exceed 65535.
bool ProverkaOpor(TextGrid &grid, const Model &m, char decimalSeparator,
                  const ShowMessage &message, int &count);
// NOpor, arOpor, NArOpor, NPer, NZ and PER from the grid, sorted by node; the rows are written
// back in that order (with the user's decimal separator). Returns the count field's text.
std::string PerenosOpor(TextGrid &grid, Model &m, char decimalSeparator);

} // namespace strovik
