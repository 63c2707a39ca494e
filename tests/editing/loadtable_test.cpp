/*
 * Checks the functions behind the load table, from filling the grid out of the model's records to
 * moving edited rows back. Row 0 holds the titles, so record i stands in row i + 1. Two checks
 * judge the cell texts against the model's element count, the second also storing the number of
 * rows, and the transfer then replaces the records and rewrites the grid. Each test builds its own
 * grid and model, so they can run in any order.
 */
#include "editing/loadtable.h"
#include "gridhelpers.h"

#include <gtest/gtest.h>

using namespace strovik;

namespace {

// Four elements; element 3 loaded with Qy -10 and Qx 0.5.
Model oneLoad() {
    Model m;
    m.NElem = 4;
    m.NRaspr = 1;
    // The record's order is element, Qx, Qy, while the grid's columns are element, Qy, Qx;
    // swapping them would exchange the two loads unnoticed by the number checks.
    m.Rasp = {{3, 0.5L, -10}};
    return m;
}

} // namespace

TEST(LoadTable, FillWritesTheRecordsQyBeforeQx) {
    TextGrid grid(kLoadColumns);
    grid.setRowCount(3);
    setRow(grid, 2, {"kept", "1", "2"});
    ZapolnRaspr(grid, oneLoad(), false, ',');
    EXPECT_EQ(rowOf(grid, 0),
              (Row{" № элемента", " Нагрузка поперечная, Qy", " Нагрузка продольная, Qx"}));
    EXPECT_EQ(rowOf(grid, 1), (Row{"3", "-10", "0,5"}));
    EXPECT_EQ(rowOf(grid, 2), (Row{"kept", "1", "2"}));
    // Clear rewrites the titles only.
    setRow(grid, 1, {"1", "2", "3"});
    ZapolnRaspr(grid, oneLoad(), true, ',');
    EXPECT_EQ(rowOf(grid, 1), (Row{"1", "2", "3"}));
    // A record list shorter than NRaspr is not read past.
    Model shortList = oneLoad();
    // The count now promises two records but the list holds one, so row 2 must keep its old text.
    shortList.NRaspr = 2;
    ZapolnRaspr(grid, shortList, false, ',');
    EXPECT_EQ(rowOf(grid, 2), (Row{"kept", "1", "2"}));
}

TEST(LoadTable, AddAndDeleteTheCursorRow) {
    TextGrid grid = gridWithRows(kLoadColumns, {{"1", "1", "0"}, {"2", "0", "1"}});
    addLoadRow(grid, {});
    EXPECT_EQ(rowOf(grid, 3), (Row{" ?", " 0", " 0"}));
    EXPECT_EQ(grid.cursor.row, 3);
    EXPECT_EQ(grid.cursor.column, 0);
    grid.cursor.row = 2;
    // Row 3 moves up into row 2, and the cursor stays on row 2, which is now the last.
    deleteCursorRow(grid);
    EXPECT_EQ(rowOf(grid, 2), (Row{" ?", " 0", " 0"}));
    deleteCursorRow(grid); // the cursor row is now the last: the table is shortened
    EXPECT_EQ(grid.rowCount(), 2);
    EXPECT_EQ(rowOf(grid, 1), (Row{"1", "1", "0"}));
}

TEST(LoadTable, CheckReportsTheFirstProblem) {
    struct Case {
        const char *name;
        char separator;
        std::vector<Row> rows;
        std::string message;
    };
    const std::string badElement = "-й строке списка";
    // With NElem = 4, element 4 passes and 5 does not. A blank before the number is accepted, one
    // after it is refused. Within a row the element is tested first, then Qy before Qx, so {"1",
    // "a", "b"} reports "a". An empty list passes without the message about an absent load.
    const std::vector<Case> cases = {
        {"one load non-zero", '.', {{"1", "0", "-1.5"}, {" 4", "2E3", "0"}}, ""},
        {"comma user", ',', {{"1", "0,5", "0"}}, ""},
        {"no load", '.', {{"2", " 0", " 0"}}, "Нагрузка отсутствует !!!"},
        {"added row",
         '.',
         {{"1", "1", "0"}, {" ?", " 0", " 0"}},
         " ?\r\n- Неверный № элемента в 2-й строке списка"},
        {"NElem + 1", '.', {{"5", "1", "0"}}, "5\r\n- Неверный № элемента в 1-й строке списка"},
        {"element 0", '.', {{"0", "1", "0"}}, "0\r\n- Неверный № элемента в 1-й строке списка"},
        {"trailing blank",
         '.',
         {{"4 ", "1", "0"}},
         "4 \r\n- Неверный № элемента в 1-й строке списка"},
        {"both loads bad",
         '.',
         {{"1", "a", "b"}},
         "a\r\n- Ошибка в формате числа (нагрузка) в 1-й строке списка"},
        // A point is read beside the user's comma; two separators are not.
        {"point with comma user", ',', {{"1", "0", "1.5"}}, ""},
        {"both separators",
         ',',
         {{"1", "0", "1,5.0"}},
         "1,5.0\r\n- Ошибка в формате числа (нагрузка) в 1-й строке списка"},
        {"no rows", '.', {}, ""},
    };
    const Model m = oneLoad();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Messages messages;
        // The temporary grid lives until this full expression ends, so the reference from asLvalue
        // must not be kept beyond it.
        EXPECT_EQ(
            ProverkaNagruz(asLvalue(gridWithRows(kLoadColumns, c.rows)), m, c.separator, messages.sink()),
            c.message.empty());
        EXPECT_EQ(messages.shown, c.message.empty() ? std::vector<std::string>{}
                                                    : std::vector<std::string>{c.message});
    }
}

TEST(LoadTable, SecondCheckSetsTheCountAndRepeatsTheElementAndNumberTests) {
    Model m = oneLoad();
    Messages messages;
    std::string count;
    // Row 1 has two zero loads and still passes: this check does not repeat the test for an absent
    // load.
    EXPECT_TRUE(ProverkaRaspr(asLvalue(gridWithRows(kLoadColumns, {{"1", "0", "0"}, {"4", "1", "0"}})), m,
                              '.', messages.sink(), count));
    EXPECT_EQ(count, " 2");
    EXPECT_EQ(m.NRaspr, 2);
    EXPECT_FALSE(ProverkaRaspr(asLvalue(gridWithRows(kLoadColumns, {{"1", "0", "0"}, {"9", "1", "0"}})), m,
                               '.', messages.sink(), count));
    EXPECT_FALSE(ProverkaRaspr(asLvalue(gridWithRows(kLoadColumns, {{"1", "0", "x"}})), m, '.',
                               messages.sink(), count));
    // The count is set by the failing call as well: one data row gives " 1".
    EXPECT_EQ(count, " 1");
    EXPECT_EQ(messages.shown, (std::vector<std::string>{"Неверный № элемента в 2-й строке списка",
                                                        "Ошибка в нагрузке в 1-й строке списка"}));
}

TEST(LoadTable, TransferSortsByElementAndWritesTheRowsBack) {
    TextGrid grid = gridWithRows(kLoadColumns, {{"3", "-10", "0,5"}, {" 1", "2,25", "0"}});
    Model m = oneLoad();
    EXPECT_EQ(PerenosRaspr(grid, m, ','), " 2");
    EXPECT_EQ(m.NRaspr, 2);
    ASSERT_EQ(m.Rasp.size(), 2u);
    EXPECT_EQ(m.Rasp[0].NomElem, 1);
    EXPECT_EQ(m.Rasp[0].Qy, 2.25L);
    EXPECT_EQ(m.Rasp[0].Qx, 0);
    EXPECT_EQ(m.Rasp[1].NomElem, 3);
    EXPECT_EQ(m.Rasp[1].Qy, -10);
    EXPECT_EQ(m.Rasp[1].Qx, 0.5L);
    // The text " 1" comes back as "1" because the rows are written anew from the sorted records,
    // not just moved. The last check confirms that the rewritten grid is valid input again.
    EXPECT_EQ(rowOf(grid, 1), (Row{"1", "2,25", "0"}));
    EXPECT_EQ(rowOf(grid, 2), (Row{"3", "-10", "0,5"}));
    Messages messages;
    EXPECT_TRUE(ProverkaNagruz(grid, m, ',', messages.sink()));
}
