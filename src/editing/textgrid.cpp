/*
 * Stores the cells row by row in one vector that grows on write, while the shown row count changes
 * without touching the texts.
 */
#include "editing/textgrid.h"

#include <algorithm>

namespace strovik {

namespace {
const std::string kEmpty;
}

TextGrid::TextGrid(int columnCount) : columnCount_(std::max(columnCount, 1)) {}

void TextGrid::setRowCount(int rows) {
    rowCount_ = std::max(rows, 1);
}

const std::string &TextGrid::cell(int column, int row) const {
    if (column < 0 || column >= columnCount_ || row < 0)
        return kEmpty;
    const std::size_t index = std::size_t(row) * std::size_t(columnCount_) + std::size_t(column);
    return index < cells_.size() ? cells_[index] : kEmpty;
}

void TextGrid::setCell(int column, int row, std::string text) {
    if (column < 0 || column >= columnCount_ || row < 0)
        return;
    // With 4 columns, column 2 of row 3 has index 3 * 4 + 2 = 14, and a smaller store grows to 16
    // texts, the end of that row.
    const std::size_t index = std::size_t(row) * std::size_t(columnCount_) + std::size_t(column);
    if (index >= cells_.size())
        cells_.resize((std::size_t(row) + 1) * std::size_t(columnCount_));
    cells_[index] = std::move(text);
}

} // namespace strovik
