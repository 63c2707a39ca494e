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

// Records the messages a table function shows.
struct Messages {
    std::vector<std::string> shown;
    ShowMessage sink() {
        return [this](const std::string &text) { shown.push_back(text); };
    }
};

} // namespace strovik
