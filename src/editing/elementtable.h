#pragma once

// The element table: one row per element (the element of data row e is element e), its two end
// nodes, element type and stiffness type.

#include "editing/tablecommon.h"
#include "model/displaysettings.h"

namespace strovik {

inline constexpr int kElementColumns = 5;

// Writes the titles, " " + e into column 0 and, for elements 1..NElem, the model's values (" ?"
// when clearing or when any of the element lists is empty). The row count stays.
void ZapolnElem(TextGrid &grid, const Model &m, bool clear);
// The text of Label3 for the model's NJestk.
std::string stiffnessRangeLabel(const Model &m);
// Shows a new last row " " + r, " ?", " ?", " ?", " ?" with the cursor on its column 1.
void addElementRow(TextGrid &grid, const ShowMessage &message);
// Hides the last row (its texts stay) and notes that an element was deleted (UdalenElem).
void deleteLastElementRow(TextGrid &grid, bool &UdalenElem);
// Pass 1: every cell of columns 1..4 a whole number of at least 1; pass 2, row by row: end nodes
// saved in the model, distinct, apart by at least minDlina, type 1..3, stiffness type 1..NJestk.
// The first problem is reported with its cell, which gets the cursor, and ends the check.
bool ProverkaElem(TextGrid &grid, const Model &m, char decimalSeparator,
                  const ShowMessage &message, float minDlina = DisplaySettings().MinDlina);
// NElem, NI, NJ, TipElem, TipJestk from the grid (Qx, Qy zeroed, Dlina resized). When an element
// row was deleted, takeElementGlyphOff is called first with the former NElem (when it is at least
// 1) and UdalenElem is cleared. Returns the count field's text.
std::string PerenosElem(const TextGrid &grid, Model &m, bool &UdalenElem,
                        const std::function<void(Count)> &takeElementGlyphOff);

} // namespace strovik
