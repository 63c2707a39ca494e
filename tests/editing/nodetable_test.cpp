/*
 * Checks the functions behind the node table on a plain TextGrid, with no window. Zapoln writes a
 * model into the grid, ProverkaUzlov reads the cells and reports the first bad one, and
 * PerenosUzlov moves the rows back into the model. The grid is the state they share: row 0 holds
 * the titles, node n sits in row n, and the row count decides which rows are shown, checked and
 * transferred. Decimal separators are passed in explicitly, so these tests need no locale.
 */
#include "editing/nodetable.h"
#include "gridhelpers.h"

#include <gtest/gtest.h>

using namespace strovik;

namespace {

// Three nodes: (0, 0) with no load, (1.5, -2) with Fx 10, (3, 0.25) with moment -0.5.
Model threeNodes() {
    Model m;
    m.NUzl = 3;
    m.X = {0, 1.5L, 3};
    m.Y = {0, -2, 0.25L};
    // Loads lie three to a node: horizontal force, vertical force, moment. Node 2 starts at index
    // 3, which holds its 10, and the moment of node 3 is at 3 * 2 + 2 = 8.
    m.Nagr = {0, 0, 0, 10, 0, 0, 0, 0, -0.5L};
    return m;
}

TextGrid filledNodeGrid(const Model &m, char separator = '.') {
    TextGrid grid(kNodeColumns);
    // The count has to be set by the caller, because Zapoln writes cells without changing it. The
    // extra row is for the titles.
    grid.setRowCount(m.NUzl + 1);
    Zapoln(grid, m, false, separator);
    return grid;
}

} // namespace

TEST(NodeTable, FillWritesTitlesNumbersAndTheModelsValues) {
    const TextGrid grid = filledNodeGrid(threeNodes(), ',');
    EXPECT_EQ(rowOf(grid, 0), (Row{" № узла", " коорд.\u0425", " коорд.Y", " Сила гориз",
                                   " Сила вертик", " Момент"}));
    EXPECT_EQ(rowOf(grid, 1), (Row{"1", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(rowOf(grid, 2), (Row{"2", "1,5", "-2", "10", "0", "0"}));
    EXPECT_EQ(rowOf(grid, 3), (Row{"3", "3", "0,25", "0", "0", "-0,5"}));
}

TEST(NodeTable, FillWithClearOrWithoutListsWritesPlaceholders) {
    // A node count with empty lists must not lead to reads past their ends.
    Model noLists;
    noLists.NUzl = 2;
    Model shortLoads = threeNodes();
    // Five values cover indexes 0 to 4, while node 2 needs 3 to 5. Its coordinates are still
    // there, so only its loads fall back to placeholders.
    shortLoads.Nagr.resize(5); // node 2 lacks its moment: no load of it is read
    for (const auto &[name, m, clear] :
         {std::tuple{"clear", threeNodes(), true}, std::tuple{"no lists", noLists, false}}) {
        SCOPED_TRACE(name);
        TextGrid grid(kNodeColumns);
        grid.setRowCount(m.NUzl + 1);
        Zapoln(grid, m, clear, '.');
        // The two placeholders differ in effect: " ?" does not read as a number, so a save is
        // refused until a coordinate is typed, while " 0" reads as a zero load.
        EXPECT_EQ(rowOf(grid, 2), (Row{"2", " ?", " ?", " 0", " 0", " 0"}));
    }
    const TextGrid grid = filledNodeGrid(shortLoads);
    EXPECT_EQ(rowOf(grid, 1), (Row{"1", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(rowOf(grid, 2), (Row{"2", "1.5", "-2", " 0", " 0", " 0"}));
}

TEST(NodeTable, FillKeepsTheRowCountAndRowsBeyondTheModel) {
    const Model m = threeNodes();
    TextGrid grid(kNodeColumns);
    grid.setRowCount(6);
    // The model has three nodes, so the fill ends at row 3 and this hand-written row 5 must
    // survive it.
    setRow(grid, 5, {"5", "7", "8", "0", "0", "0"});
    Zapoln(grid, m, false, '.');
    EXPECT_EQ(grid.rowCount(), 6);
    EXPECT_EQ(rowOf(grid, 5), (Row{"5", "7", "8", "0", "0", "0"}));
    // With fewer rows shown the model's rows are written all the same, hidden.
    grid.setRowCount(2);
    Zapoln(grid, m, true, '.');
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(rowOf(grid, 3), (Row{"3", " ?", " ?", " 0", " 0", " 0"}));
}

TEST(NodeTable, AddShowsANewNodeRowWithTheCursorOnItsX) {
    TextGrid grid = filledNodeGrid(threeNodes());
    addNodeRow(grid, {});
    EXPECT_EQ(grid.rowCount(), 5);
    EXPECT_EQ(rowOf(grid, 4), (Row{"4", " ?", " ?", " 0", " 0", " 0"}));
    EXPECT_EQ(grid.cursor.row, 4);
    EXPECT_EQ(grid.cursor.column, 1);
    // Reset after Add: the model's rows again, the added row stays shown and as it was.
    grid.setCell(1, 4, "9");
    grid.setCell(1, 1, "typed");
    Zapoln(grid, threeNodes(), false, '.');
    EXPECT_EQ(grid.cell(1, 1), "0");
    EXPECT_EQ(grid.cell(1, 4), "9");
    EXPECT_EQ(grid.rowCount(), 5);
}

TEST(NodeTable, DeleteHidesTheLastRowAndResetDoesNotShowItAgain) {
    TextGrid grid = filledNodeGrid(threeNodes());
    deleteLastRow(grid);
    EXPECT_EQ(grid.rowCount(), 3);
    // The fill writes the third node's cells again but leaves the count at 3, that is the titles
    // and two nodes, so the deleted node stays hidden.
    Zapoln(grid, threeNodes(), false, '.');
    EXPECT_EQ(grid.rowCount(), 3);
    deleteLastRow(grid);
    deleteLastRow(grid);
    deleteLastRow(grid); // only the title row left: nothing changes
    EXPECT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.cell(1, 0), " коорд.\u0425");
}

TEST(NodeTable, CheckReportsTheFirstBadCellKeepsItsTextAndPutsTheCursorOnIt) {
    // Rows in a case are listed without the title row, while badRow is a grid row counted from 1.
    // Zero in badRow also stands for the expected result, a check that passes.
    struct Case {
        const char *name;
        char separator;
        std::vector<Row> rows;
        std::vector<std::string> messages;
        int badColumn, badRow; // 0 when the check passes
    };
    const std::string tail = " не является правильной записью числа";
    // The first case gathers the accepted spellings: an exponent, a negative zero, a leading plus
    // and blanks around the number. In the empty-cell case nothing stands between the line break
    // and the common ending of the message.
    const std::vector<Case> cases = {
        {"comma user, comma text", ',', {{"1", "1,5", "2E3", "-0", "+4", " 5 "}}, {}, 0, 0},
        // A number pasted from a project file has a point whatever the user's separator.
        {"comma user, point text",
         ',',
         {{"1", "0", "0", "0", "0", "0"}, {"2", "1", "1.5", "0", "0", "0"}},
         {},
         0,
         0},
        {"comma user, both separators",
         ',',
         {{"1", "0", "0", "0", "0", "0"}, {"2", "1", "1,5.2", "0", "0", "0"}},
         {"Ошибка в данных 2-го узла\r\n1,5.2" + tail},
         2,
         2},
        {"point user, comma text",
         '.',
         {{"1", "1.5", "0", "0", "1,5", "0"}},
         {"Ошибка в данных 1-го узла\r\n1,5" + tail},
         4,
         1},
        {"placeholder",
         '.',
         {{"1", " ?", " ?", " 0", " 0", " 0"}},
         {"Ошибка в данных 1-го узла\r\n ?" + tail},
         1,
         1},
        {"empty cell",
         '.',
         {{"1", "1", "2", "3", "4", ""}},
         {"Ошибка в данных 1-го узла\r\n" + tail},
         5,
         1},
        {"no rows", '.', {}, {}, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TextGrid grid = gridWithRows(kNodeColumns, c.rows);
        // The cursor starts at column 3, row 1, which is not the bad cell of any case. A failing
        // check must therefore move it, and a passing one must leave it there.
        grid.cursor = {3, 1};
        Messages messages;
        EXPECT_EQ(ProverkaUzlov(grid, c.separator, messages.sink()), c.badRow == 0);
        EXPECT_EQ(messages.shown, c.messages);
        if (c.badRow != 0) {
            // What the program called wrong is never turned into data.
            EXPECT_EQ(grid.cell(c.badColumn, c.badRow),
                      c.rows[std::size_t(c.badRow - 1)][std::size_t(c.badColumn)]);
            // The grid was built from data rows, with no Zapoln call to write titles, so the
            // column is named by an empty string between the quotes.
            EXPECT_EQ(messages.places,
                      std::vector<std::string>{"\r\n(строка " + std::to_string(c.badRow) +
                                               ", столбец «»)"});
        }
        EXPECT_EQ(grid.cursor.column, c.badRow ? c.badColumn : 3);
        EXPECT_EQ(grid.cursor.row, c.badRow ? c.badRow : 1);
    }
}

TEST(NodeTable, SaveAfterClearReportsTheSameCellAgainByItsColumnTitle) {
    TextGrid grid = filledNodeGrid(threeNodes());
    Zapoln(grid, threeNodes(), true, '.');
    Messages messages;
    EXPECT_FALSE(ProverkaUzlov(grid, '.', messages.sink()));
    // The second check must find the cell as the first one left it. Had the first turned " ?" into
    // a number, the report would have moved on to another cell.
    EXPECT_FALSE(ProverkaUzlov(grid, '.', messages.sink()));
    EXPECT_EQ(grid.cell(1, 1), " ?");
    EXPECT_EQ(grid.cursor.column, 1);
    EXPECT_EQ(grid.cursor.row, 1);
    const std::string message = "Ошибка в данных 1-го узла\r\n ? не является правильной записью числа";
    EXPECT_EQ(messages.shown, (std::vector<std::string>{message, message}));
    EXPECT_EQ(messages.places[1], "\r\n(строка 1, столбец «коорд.\u0425»)");
}

TEST(NodeTable, TransferMovesTheRowsIntoTheModel) {
    TextGrid grid = gridWithRows(
        kNodeColumns, {{"1", "1,5", "-2", "10", "0", "0"}, {"2", "3", "0,25", "0", "1E3", "-0,5"}});
    // The model starts with three nodes and the grid holds two, so the transfer has to shrink the
    // lists as well as overwrite them.
    Model m = threeNodes();
    // The return value is the new node count as text.
    EXPECT_EQ(PerenosUzlov(grid, m, ','), "2");
    EXPECT_EQ(m.NUzl, 2);
    // Exact comparison works here because 1.5, 0.25 and 0.5 have exact binary forms.
    EXPECT_EQ(m.X, (std::vector<Real>{1.5L, 3}));
    EXPECT_EQ(m.Y, (std::vector<Real>{-2, 0.25L}));
    // The second row's vertical force, typed as 1E3, lands at index 3 * 1 + 1 = 4 as 1000.
    EXPECT_EQ(m.Nagr, (std::vector<Real>{10, 0, 0, 0, 1000, -0.5L}));
}

TEST(NodeTable, SavingATableWhoseOnlyRowWasDeletedEmptiesTheNodes) {
    Model m;
    m.NUzl = 1;
    m.X = {1};
    m.Y = {2};
    m.Nagr = {0, 0, 0};
    TextGrid grid = filledNodeGrid(m);
    deleteLastRow(grid);
    Messages messages;
    // With just the title row left there is nothing to refuse, so a save goes on to the transfer,
    // which must then empty the three lists along with the count.
    EXPECT_TRUE(ProverkaUzlov(grid, '.', messages.sink()));
    EXPECT_EQ(PerenosUzlov(grid, m, '.'), "0");
    EXPECT_EQ(m.NUzl, 0);
    EXPECT_TRUE(m.X.empty());
    EXPECT_TRUE(m.Y.empty());
    EXPECT_TRUE(m.Nagr.empty());
}
