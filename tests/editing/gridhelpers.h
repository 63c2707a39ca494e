#pragma once

#include "editing/tablecommon.h"
#include "editing/textgrid.h"

#include <string>
#include <vector>

namespace strovik {

using Row = std::vector<std::string>;

inline void setRow(TextGrid &grid, int row, const Row &texts) {
    for (std::size_t c = 0; c < texts.size(); ++c)
        grid.setCell(int(c), row, texts[c]);
}

inline Row rowOf(const TextGrid &grid, int row) {
    Row texts;
    for (int c = 0; c < grid.columnCount(); ++c)
        texts.push_back(grid.cell(c, row));
    return texts;
}

// A grid showing the given data rows under an empty title row.
inline TextGrid gridWithRows(int columns, const std::vector<Row> &rows) {
    TextGrid grid(columns);
    grid.setRowCount(int(rows.size()) + 1);
    for (std::size_t r = 0; r < rows.size(); ++r)
        setRow(grid, int(r + 1), rows[r]);
    return grid;
}

// A grid made for one call, as the checks take it (a failed check puts the cursor on its cell).
inline TextGrid &asLvalue(TextGrid &&grid) {
    return grid;
}

// Records the messages a table function shows: the words that name the cell where a check
// stopped ("\r\n(строка 2, столбец «...»)") apart from the rest, so that a case states each.
struct Messages {
    std::vector<std::string> shown;
    std::vector<std::string> places; // "" for a message that names no cell
    ShowMessage sink() {
        return [this](const std::string &text) {
            const std::size_t at = text.rfind("\r\n(строка ");
            shown.push_back(text.substr(0, at));
            places.push_back(at == std::string::npos ? std::string() : text.substr(at));
        };
    }
};

} // namespace strovik
