#pragma once

// The stiffness types table: one row per type (the type of data row i is type i) with its
// cross-section area A, moment of inertia J and modulus of elasticity E.

#include "editing/tablecommon.h"

namespace strovik {

inline constexpr int kStiffnessColumns = 4;

// Writes the titles, the type numbers and, for types 1..NJestk, A, J and E of the model's records
// (" ?" when clearing or where the records do not reach). Each zero E, A or J of a record shown
// gets one message, in that order. The row count stays.
void ZapolnJes(TextGrid &grid, const Model &m, bool clear, char decimalSeparator,
               const ShowMessage &message);
// Shows a new last row " " + r, " ?", " ?", " ?" with the cursor on its column 1.
void addStiffnessRow(TextGrid &grid, const ShowMessage &message);
// Every cell of columns 1..3 must read as a decimal number greater than 0; the first problem is
// reported with its cell, which gets the cursor, and ends the check.
bool ProverkaJestk(TextGrid &grid, char decimalSeparator, const ShowMessage &message);
// NJestk and A, J, E of arJestk from the grid; returns the count field's text.
std::string PerenosJestk(const TextGrid &grid, Model &m, char decimalSeparator);

} // namespace strovik
