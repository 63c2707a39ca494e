/*
 * Checks the text storage behind the table windows and the row operations built on it: appending,
 * deleting at the cursor, the sort order of rows and the number text written back into cells. Row
 * 0 is the title row, so rowCount() is one more than dataRowCount(), and cells are addressed by
 * column first, then row. The sort is compared with a plain quadratic version kept here as the
 * reference.
 */
#include "editing/tablecommon.h"
#include "editing/textgrid.h"
#include "gridhelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace strovik;

TEST(TextGrid, LoweringTheRowCountHidesTextsAndRaisingItShowsThemAgain) {
    TextGrid grid(3);
    // A new grid has just its title row.
    EXPECT_EQ(grid.rowCount(), 1);
    grid.setRowCount(4);
    setRow(grid, 3, {"a", "b", "c"});
    grid.setRowCount(2);
    EXPECT_EQ(grid.dataRowCount(), 1);
    EXPECT_EQ(grid.cell(1, 3), "b"); // hidden, still stored
    grid.setRowCount(4);
    EXPECT_EQ(rowOf(grid, 3), (Row{"a", "b", "c"}));
}

TEST(TextGrid, WritesBeyondTheRowCountAndReadsUnwrittenCellsAsEmpty) {
    TextGrid grid(2);
    // Storing a text leaves the row count alone; the cell can be read although row 100 is not
    // shown.
    grid.setCell(1, 100, "x");
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.cell(1, 100), "x");
    EXPECT_EQ(grid.cell(0, 100), "");
    EXPECT_EQ(grid.cell(0, 5000), "");
    EXPECT_EQ(grid.cell(2, 100), ""); // no such column
    EXPECT_EQ(grid.cell(-1, 0), "");
    // A write to a missing column is dropped. In a flat row-by-row store of two columns, column 2
    // of row 1 would land at 1 * 2 + 2 = 4, which is column 0 of row 2, so that cell is checked
    // next.
    grid.setCell(2, 1, "lost");
    EXPECT_EQ(grid.cell(0, 2), "");
}

TEST(TextGrid, AlwaysKeepsTheTitleRow) {
    TextGrid grid(2);
    // Neither 0 nor a negative count may remove the title row.
    grid.setRowCount(0);
    EXPECT_EQ(grid.rowCount(), 1);
    grid.setRowCount(-5);
    EXPECT_EQ(grid.rowCount(), 1);
}

TEST(AppendRow, RefusesTheRowBeyondWhatACountHolds) {
    TextGrid grid(1);
    Messages messages;
    grid.setRowCount(kMaxDataRows); // 65534 data rows
    // Returns the number of the new row, here 65535, the last one allowed.
    EXPECT_EQ(appendRow(grid, messages.sink()), kMaxDataRows);
    EXPECT_EQ(grid.dataRowCount(), 65535);
    // A refusal returns 0, which cannot be mistaken for a data row because row 0 holds the titles,
    // and sends one message to the sink.
    EXPECT_EQ(appendRow(grid, messages.sink()), 0);
    EXPECT_EQ(grid.dataRowCount(), 65535);
    EXPECT_EQ(messages.shown, std::vector<std::string>{kTooManyRowsMessage});
    EXPECT_EQ(dataRowsAsCount(grid), 65535);
}

TEST(DeleteCursorRow, MovesTheLastRowIntoTheDeletedOne) {
    // Rows and cursor count from 1, as the grid's data rows do. A cursor past the last row deletes
    // nothing.
    struct Case {
        const char *name;
        int rows, cursor;
        std::vector<std::string> expected; // column 0 of the rows left
    };
    const std::vector<Case> cases = {
        {"middle row", 4, 2, {"1", "4", "3"}},
        {"first row", 4, 1, {"4", "2", "3"}},
        {"last row", 4, 4, {"1", "2", "3"}},
        {"only row", 1, 1, {}},
        {"cursor beyond the rows", 3, 7, {"1", "2", "3"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TextGrid grid(2);
        // One more than the data rows, for the title row.
        grid.setRowCount(c.rows + 1);
        for (int r = 1; r <= c.rows; ++r)
            setRow(grid, r, {std::to_string(r), "v" + std::to_string(r)});
        // Column first, then row.
        grid.cursor = {0, c.cursor};
        deleteCursorRow(grid);
        std::vector<std::string> left;
        for (int r = 1; r < grid.rowCount(); ++r)
            left.push_back(grid.cell(0, r));
        EXPECT_EQ(left, c.expected);
        // The moved row takes its second text along.
        for (int r = 1; r < grid.rowCount(); ++r)
            EXPECT_EQ(grid.cell(1, r), "v" + grid.cell(0, r));
    }
}

namespace {
// The procedure as stated: at each position the first smallest key of the rest is exchanged in.
std::vector<std::size_t> quadraticSelectionOrder(std::vector<std::int64_t> keys) {
    // Holds the original index of the key now at each position; it goes through the same exchanges
    // as the keys.
    std::vector<std::size_t> order(keys.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Written as j + 1 < size because size() - 1 would wrap around for an empty list.
    for (std::size_t j = 0; j + 1 < keys.size(); ++j) {
        std::size_t m = j;
        // The strict comparison keeps the first of several equal smallest keys, and the order of
        // ties depends on it.
        for (std::size_t i = j + 1; i < keys.size(); ++i)
            if (keys[i] < keys[m])
                m = i;
        if (m != j) {
            std::swap(keys[m], keys[j]);
            std::swap(order[m], order[j]);
        }
    }
    return order;
}
} // namespace

TEST(SelectionSortOrder, PutsEqualKeysWhereTheExchangesLeaveThem) {
    // Rows for nodes 5, 2, 5: node 2 first, then the first 5, then the second.
    EXPECT_EQ(selectionSortOrder({5, 2, 5}), (std::vector<std::size_t>{1, 0, 2}));
    // 3, 3, 1: the first 3 is exchanged to the end, so the second 3 comes first.
    EXPECT_EQ(selectionSortOrder({3, 3, 1}), (std::vector<std::size_t>{2, 1, 0}));
    EXPECT_TRUE(selectionSortOrder({}).empty());
    EXPECT_EQ(selectionSortOrder({7}), std::vector<std::size_t>{0});
}

TEST(SelectionSortOrder, MatchesTheQuadraticProcedure) {
    // A fixed seed, so a failing case comes up again on the next run.
    std::mt19937 random(12345);
    for (int size : {2, 3, 5, 17, 64, 100, 333}) {
        // A range of 2 gives only the keys -1 and 0, so nearly every comparison is a tie; 1000
        // gives mostly distinct keys.
        for (int range : {2, 5, 1000}) {
            SCOPED_TRACE("size " + std::to_string(size) + " range " + std::to_string(range));
            std::vector<std::int64_t> keys(static_cast<std::size_t>(size));
            for (auto &k : keys)
                k = std::int64_t(random() % unsigned(range)) - 1;
            EXPECT_EQ(selectionSortOrder(keys), quadraticSelectionOrder(keys));
        }
    }
}

TEST(WrittenBackNumber, IsTheProjectFileTextWithTheUsersSeparator) {
    // Only the decimal separator follows the user; the exponent form and the missing separator in
    // a whole number stay as in the file.
    EXPECT_EQ(writtenBackNumber(0.5L, '.'), "0.5");
    EXPECT_EQ(writtenBackNumber(0.5L, ','), "0,5");
    EXPECT_EQ(writtenBackNumber(-0.00001L, ','), "-1E-05");
    EXPECT_EQ(writtenBackNumber(90, ','), "90");
}
