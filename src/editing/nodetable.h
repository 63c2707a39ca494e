#pragma once

// The node table: one row per node (the node of data row k is node k), its coordinates and the
// three loads applied to it.

#include "editing/tablecommon.h"

namespace strovik {

inline constexpr int kNodeColumns = 6;

// Writes the titles, the node numbers and, for nodes 1..NUzl, the model's coordinates and loads
// (" ?" and " 0" when clearing or where the model's lists do not reach). The row count stays.
void Zapoln(TextGrid &grid, const Model &m, bool clear, char decimalSeparator);
// Shows a new last row " ?", " ?", " 0", " 0", " 0" with the cursor on its X cell.
void addNodeRow(TextGrid &grid, const ShowMessage &message);
// Hides the last row (its texts stay); the title row always stays.
void deleteLastRow(TextGrid &grid);
// Every cell of columns 1..5 must read as a decimal number; the first that does not is reported
// with its place, keeps its text and gets the cursor.
bool ProverkaUzlov(TextGrid &grid, char decimalSeparator, const ShowMessage &message);
// NUzl, X, Y and Nagr from the grid's data rows; returns the count field's text.
std::string PerenosUzlov(const TextGrid &grid, Model &m, char decimalSeparator);

} // namespace strovik
