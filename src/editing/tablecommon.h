#pragma once

// What the five tables share: the row limit, the message callback, the ordering of the supports
// and loads transfers and the text of a written-back number.

#include "editing/textgrid.h"
#include "model/model.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace strovik {

// Shows one message to the user (a modal box with a single OK button in the windows).
using ShowMessage = std::function<void(const std::string &)>;

// Counts are 16-bit, so a table holds at most this many data rows.
inline constexpr int kMaxDataRows = 65535;
inline constexpr char kTooManyRowsMessage[] =
    "В таблице не может быть больше 65535 строк: новая строка не добавлена.";
// Followed by the number the supports table gives.
inline constexpr char kTooManyPrescribedMessage[] =
    "Заданных перемещений не может быть больше 65535, а в таблице их ";

// The placeholders of a value still to be given and of a zero load.
inline constexpr char kUnknown[] = " ?";
inline constexpr char kZero[] = " 0";

// Shows one more row and returns its number, or refuses with kTooManyRowsMessage and returns 0
// when the table already holds kMaxDataRows data rows.
int appendRow(TextGrid &grid, const ShowMessage &message);

// The count a transfer takes from the grid; never more than a count can hold.
Count dataRowsAsCount(const TextGrid &grid);

// Removes the cursor row of a table whose rows are not numbered by position: the last row takes
// its place and the table is one row shorter. Nothing happens without a data row under the cursor.
void deleteCursorRow(TextGrid &grid);

// The order in which the supports and loads transfers put their rows: sorted by key ascending by
// selection (at each position the first smallest key of the rest is exchanged into place), which
// does not keep the grid order of equal keys. Returns, for each sorted position, the index into
// keys it came from. O(n log n), with the same result as the quadratic procedure.
std::vector<std::size_t> selectionSortOrder(const std::vector<std::int64_t> &keys);

// The project-file number text of a value written back into a table, with the user's decimal
// separator so that the table's next check reads it again.
std::string writtenBackNumber(Real value, char decimalSeparator);

// Where a table's check stopped: the cursor is put on the cell, whose text stays as typed, and the
// words that name it are returned for the end of the message ("\r\n(строка 3, столбец «коорд.Y»)").
std::string stopAtCell(TextGrid &grid, int column, int row);

// One blank, then the text: the form of most cells and count fields.
std::string blankThen(const std::string &text);

// The general number text of table cells and messages (15 significant digits).
std::string cellNumber(Real value, char decimalSeparator);

// The whole number in a cell as the transfers read it, 0 when it cannot be read (the table's
// check has refused such a text before a transfer runs).
std::int32_t wholeNumberOrZero(const std::string &text);
// The decimal number in a cell as the transfers read it, 0 when it cannot be read.
Real decimalNumberOrZero(const std::string &text, char decimalSeparator);

} // namespace strovik
