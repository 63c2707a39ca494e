#pragma once

// The texts of a table window's grid, kept apart from any widget so that fills, checks and
// transfers can be run and tested without showing a window.

#include <cstddef>
#include <string>
#include <vector>

namespace strovik {

// A two-dimensional table of texts addressed by (column, row), row 0 holding the column titles.
// The number of rows shown (rowCount) is independent of the stored texts: lowering it hides the
// texts of the rows it drops without erasing them, raising it shows them again. A cell never
// written reads as an empty text. Texts are UTF-8.
class TextGrid {
public:
    // The cell the cursor stands on.
    struct Cursor {
        int column = 0;
        int row = 1;
    };

    explicit TextGrid(int columnCount);

    int columnCount() const { return columnCount_; }
    int rowCount() const { return rowCount_; }
    // The grid always keeps its title row: a count below 1 is taken as 1.
    void setRowCount(int rows);
    int dataRowCount() const { return rowCount_ - 1; }

    // Out-of-range columns and negative rows read as empty and are not stored; any row at or
    // beyond the row count may be written and stays stored.
    const std::string &cell(int column, int row) const;
    void setCell(int column, int row, std::string text);

    Cursor cursor;

private:
    int columnCount_;
    int rowCount_ = 1;
    std::vector<std::string> cells_; // row by row, grown on demand
};

} // namespace strovik
