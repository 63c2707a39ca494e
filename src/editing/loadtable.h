#pragma once

// The distributed loads table: one row per loaded element, its number, the transverse load Qy
// and the longitudinal load Qx (in that column order).

#include "editing/tablecommon.h"

namespace strovik {

inline constexpr int kLoadColumns = 3;

// Writes the titles and, unless clearing, rows 1..NRaspr from the model's load records (as far as
// they reach). Rows are otherwise left as they are, and the row count stays.
void ZapolnRaspr(TextGrid &grid, const Model &m, bool clear, char decimalSeparator);
// Shows a new last row " ?", " 0", " 0" with the cursor on its element cell.
void addLoadRow(TextGrid &grid, const ShowMessage &message);
// Every row: an element of the model, two decimal loads, not both zero. The first problem is
// reported with its cell, which gets the cursor, and ends the check.
bool ProverkaNagruz(TextGrid &grid, const Model &m, char decimalSeparator,
                    const ShowMessage &message);
// The second check run before the transfer: sets NRaspr from the grid (countText receives the
// count field's text) and checks element numbers and loads again.
bool ProverkaRaspr(TextGrid &grid, Model &m, char decimalSeparator,
                   const ShowMessage &message, std::string &countText);
// NRaspr and Rasp from the grid, sorted by element; the rows are written back in that order
// (with the user's decimal separator). Returns the count field's text.
std::string PerenosRaspr(TextGrid &grid, Model &m, char decimalSeparator);

} // namespace strovik
