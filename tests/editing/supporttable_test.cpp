#include "editing/supporttable.h"
#include "gridhelpers.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace strovik;

namespace {

constexpr Real kPi = std::numbers::pi_v<Real>;

// Node 1 fixed in X and Y with rotation free, node 3 with rotation 90 degrees only, 5 nodes.
Model twoSupports() {
    Model m;
    m.NUzl = 5;
    m.NOpor = 2;
    m.NArOpor = 2;
    // A 0 is a prescribed displacement of zero, whereas kNotPrescribed marks a direction that is
    // free, so the two must not be mixed up. The rotation is kept in radians.
    m.arOpor = {{1, 0, -0.0025L, kNotPrescribed}, {3, kNotPrescribed, kNotPrescribed, kPi / 2}};
    return m;
}

} // namespace

TEST(SupportTable, FillShowsRecordsWithFreeComponentsAndDegrees) {
    TextGrid grid(kSupportColumns);
    grid.setRowCount(3);
    ZapolnOpor(grid, twoSupports(), false, ',');
    EXPECT_EQ(rowOf(grid, 0), (Row{" № узла", " по оси \u0425 (гориз.)", " по оси Y (верт.)",
                                   " Угол поворота (град.)"}));
    EXPECT_EQ(rowOf(grid, 1), (Row{"1", " 0", " -0,0025", " ?"}));
    // The stored kPi / 2 is shown as 90, and free components as question marks.
    EXPECT_EQ(rowOf(grid, 2), (Row{"3", " ?", " ?", " 90"}));
    // Clear puts a bare question mark in every cell, node cells too; Reset brings the records back.
    ZapolnOpor(grid, twoSupports(), true, ',');
    EXPECT_EQ(rowOf(grid, 1), (Row{"?", "?", "?", "?"}));
    ZapolnOpor(grid, twoSupports(), false, ',');
    EXPECT_EQ(rowOf(grid, 1), (Row{"1", " 0", " -0,0025", " ?"}));
    // Records that do not reach NArOpor are not read past.
    Model shortRecords = twoSupports();
    // The count now claims three records while the list holds two. The marker in row 3 shows
    // whether the fill goes past the last record.
    shortRecords.NArOpor = 3;
    grid.setCell(0, 3, "kept");
    ZapolnOpor(grid, shortRecords, false, '.');
    EXPECT_EQ(grid.cell(0, 3), "kept");
}

TEST(SupportTable, AddAndDeleteTheCursorRow) {
    TextGrid grid = gridWithRows(kSupportColumns, {{"1", "0", "0", "?"}, {"2", "?", "0", "?"}});
    addSupportRow(grid, {});
    EXPECT_EQ(rowOf(grid, 3), (Row{" ?", " ?", " ?", " ?"}));
    EXPECT_EQ(grid.cursor.row, 3);
    EXPECT_EQ(grid.cursor.column, 0);
    // Deleting works on the cursor's row, and the cursor is on the row just added, so it is moved
    // to the first support here.
    grid.cursor.row = 1;
    deleteCursorRow(grid);
    EXPECT_EQ(grid.rowCount(), 3);
    // The last row has moved into the gap and row 2 has stayed in place, so deleting does not keep
    // the order of the rows.
    EXPECT_EQ(rowOf(grid, 1), (Row{" ?", " ?", " ?", " ?"}));
    EXPECT_EQ(rowOf(grid, 2), (Row{"2", "?", "0", "?"}));
}

TEST(SupportTable, CheckReportsBadNodesAndEveryBadComponent) {
    struct Case {
        const char *name;
        char separator;
        std::vector<Row> rows;
        std::vector<std::string> messages;
        // The count is of prescribed directions, not of rows: a row with three numbers adds 3 and
        // a free row adds 0.
        int count; // when the check passes
    };
    // The number after this text is the position, counted from 1, of the character that spoils the
    // node number: 2 for "3 " and 1 for an empty cell. It is 0 when the number reads well but lies
    // outside 1 to NUzl.
    const std::string badNode = "-я опора: неверный номер узла \r\nошибка в ";
    const std::string badValue = "-я опора: неверно записано перемещение: \r\n";
    // The second case gives 3 + 1 + 1 = 5 with node 5 in two rows, so repeated nodes are allowed.
    // Bad components do not stop the check, which goes on to the other cells and rows and reports
    // each one.
    const std::vector<Case> cases = {
        {"rotation of node 3 only", '.', {{"3", " ?", " ?", "45"}}, {}, 1},
        {"node with a leading blank, NUzl, same node twice",
         '.',
         {{" 3", "0", "0", "0"}, {"5", "1", "?", "?"}, {"5", "?", "0", "?"}},
         {},
         5},
        {"number followed by a question mark is free", '.', {{"1", "0.5?", "?", "?"}}, {}, 0},
        {"comma user", ',', {{"1", "0,5", "-1,5E-3", "?"}}, {}, 2},
        {"trailing blank",
         '.',
         {{"3 ", "0", "0", "0"}},
         {"1" + badNode + "2-й позиции записи номера:\r\n3 "},
         0},
        {"empty node cell",
         '.',
         {{"", "0", "0", "0"}},
         {"1" + badNode + "1-й позиции записи номера:\r\n"},
         0},
        {"added row",
         '.',
         {{" ?", " ?", " ?", " ?"}},
         {"1" + badNode + "2-й позиции записи номера:\r\n ?"},
         0},
        {"node NUzl + 1",
         '.',
         {{"6", "0", "0", "0"}},
         {"1" + badNode + "0-й позиции записи номера:\r\n6"},
         0},
        {"node 0",
         '.',
         {{"0", "0", "0", "0"}},
         {"1" + badNode + "0-й позиции записи номера:\r\n0"},
         0},
        // A point is read beside the user's comma; two separators are not.
        {"point with comma user", ',', {{"1", "0.5", "?", "?"}}, {}, 1},
        {"both separators", ',', {{"1", "0,5.1", "?", "?"}}, {"1" + badValue + "0,5.1"}, 0},
        {"two bad components, then a bad node",
         '.',
         {{"1", "a", "0", "b"}, {"2", "0", "c", "?"}, {"7", "0", "0", "0"}},
         {"1" + badValue + "a", "1" + badValue + "b", "2" + badValue + "c",
          "3" + badNode + "0-й позиции записи номера:\r\n7"},
         0},
        {"bad components only",
         '.',
         {{"1", "a", "0", "?"}, {"2", "0", "0", "?"}},
         {"1" + badValue + "a"},
         0},
        {"no rows", '.', {}, {}, 0},
    };
    // The model supplies the upper limit for node numbers, here 5.
    const Model m = twoSupports();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Messages messages;
        // Starting at -1 shows that the check itself writes the count, even when it is 0.
        int count = -1;
        const bool ok = ProverkaOpor(asLvalue(gridWithRows(kSupportColumns, c.rows)), m, c.separator,
                                     messages.sink(), count);
        EXPECT_EQ(ok, c.messages.empty());
        EXPECT_EQ(messages.shown, c.messages);
        // After a failed check these cases make no claim about the count.
        if (ok) {
            EXPECT_EQ(count, c.count);
        }
    }
}

TEST(SupportTable, MoreThan65535PrescribedDirectionsAreRefusedNotWrapped) {
    // 21 846 clamped nodes prescribe 65 538 directions; one row fewer of them and a free
    // direction prescribe 65 535, the most a count holds.
    Model m;
    m.NUzl = 21846;
    for (const int nodes : {21846, 21845}) {
        SCOPED_TRACE(nodes);
        TextGrid grid(kSupportColumns);
        grid.setRowCount(nodes + 1);
        for (int r = 1; r <= nodes; ++r) {
            // Each row gets its own node, and the highest, 21846, still fits NUzl, so the node
            // numbers cannot be what is refused.
            grid.setCell(0, r, std::to_string(r));
            // A zero is a prescribed value, so the three component columns add 3 for each row.
            for (int c = 1; c < kSupportColumns; ++c)
                grid.setCell(c, r, "0");
        }
        Messages messages;
        int count = 0;
        const bool passed = ProverkaOpor(grid, m, '.', messages.sink(), count);
        EXPECT_EQ(passed, nodes == 21845);
        // The count is expected after the refusal too: 3 * 21846 = 65538. Kept in 16 bits it would
        // have wrapped to 2 and passed for a small table.
        EXPECT_EQ(count, 3 * nodes);
        EXPECT_EQ(messages.shown,
                  passed ? std::vector<std::string>{}
                         : std::vector<std::string>{
                               "Заданных перемещений не может быть больше 65535, а в таблице их "
                               "65538."});
    }
}

// The two rows of node 5 keep the order they were typed in, X before Y, after node 2 has moved
// ahead of them.
TEST(SupportTable, TransferSortsByNodeAndWritesTheRowsBack) {
    // Nodes 5 (X 0.5), 2 (rotation 90), 5 (Y -1.25).
    TextGrid grid =
        gridWithRows(kSupportColumns,
                     {{"5", "0,5", " ?", "?"}, {" 2", "?", "?", "90"}, {"5", "?", "-1,25", "?"}});
    Model m = twoSupports();
    EXPECT_EQ(PerenosOpor(grid, m, ','), "3");
    EXPECT_EQ(m.NOpor, 3);
    EXPECT_EQ(m.NArOpor, 3);
    ASSERT_EQ(m.arOpor.size(), 3u);
    EXPECT_EQ(m.arOpor[0].Uzel, 2);
    EXPECT_EQ(m.arOpor[0].PerX, kNotPrescribed);
    EXPECT_EQ(m.arOpor[0].PerUgol, 90 * kPi / 180);
    EXPECT_EQ(m.arOpor[1].Uzel, 5);
    EXPECT_EQ(m.arOpor[1].PerX, 0.5L);
    EXPECT_EQ(m.arOpor[1].PerY, kNotPrescribed);
    EXPECT_EQ(m.arOpor[2].Uzel, 5);
    EXPECT_EQ(m.arOpor[2].PerY, -1.25L);
    EXPECT_EQ(m.NPer, 3);
    // A direction's number is 3 * (node - 1) plus 1 for X, 2 for Y or 3 for rotation. Rotation of
    // node 2 gives 6, and X and Y of node 5 give 13 and 14.
    EXPECT_EQ(m.NZ, (std::vector<std::int32_t>{6, 13, 14}));
    // PER runs parallel to NZ, so both must follow the sorted order.
    EXPECT_EQ(m.PER, (std::vector<Real>{kPi / 2, 0.5L, -1.25L}));
    // The written-back row has a leading blank before the node and in free cells, but not before
    // the numbers.
    EXPECT_EQ(rowOf(grid, 1), (Row{" 2", " ?", " ?", "90"}));
    EXPECT_EQ(rowOf(grid, 2), (Row{" 5", "0,5", " ?", " ?"}));
    EXPECT_EQ(rowOf(grid, 3), (Row{" 5", " ?", "-1,25", " ?"}));

    // The written-back rows pass the next check with the same separator and transfer unchanged.
    Messages messages;
    int count = 0;
    EXPECT_TRUE(ProverkaOpor(grid, m, ',', messages.sink(), count));
    EXPECT_EQ(count, 3);
    // A copy is needed because the second transfer overwrites the model it is compared with.
    const Model before = m;
    PerenosOpor(grid, m, ',');
    EXPECT_EQ(m.PER, before.PER);
    EXPECT_EQ(rowOf(grid, 1), (Row{" 2", " ?", " ?", "90"}));
}

TEST(SupportTable, EachValueGoesWithItsOwnNodeAndAFreeRowPrescribesNothing) {
    // Sorting gives nodes 2, 4 and 5, so every row changes place and values left behind by their
    // node would show up in PER.
    TextGrid grid = gridWithRows(
        kSupportColumns, {{"5", "1", "2", "?"}, {"2", "3", "?", "?"}, {"4", "?", "?", "?"}});
    Model m;
    PerenosOpor(grid, m, '.');
    // X of node 2 is 3 * 1 + 1 = 4. Node 4 is entirely free and adds neither a number nor a value,
    // though it keeps its record and its row.
    EXPECT_EQ(m.NZ, (std::vector<std::int32_t>{4, 13, 14}));
    EXPECT_EQ(m.PER, (std::vector<Real>{3, 1, 2}));
    EXPECT_EQ(m.arOpor[1].Uzel, 4);
    EXPECT_EQ(m.arOpor[1].PerX, kNotPrescribed);
    EXPECT_EQ(m.arOpor[1].PerY, kNotPrescribed);
    EXPECT_EQ(m.arOpor[1].PerUgol, kNotPrescribed);
    EXPECT_EQ(rowOf(grid, 2), (Row{" 4", " ?", " ?", " ?"}));
}

TEST(SupportTable, RotationsRoundTripBetweenDegreesAndRadians) {
    struct Case {
        // The two expected texts differ because the transfer and the fill format numbers
        // separately: 1e-5 is written back as 1E-05 but filled as 1E-5 with a leading blank.
        const char *typed, *writtenBack, *filled;
    };
    const std::vector<Case> cases = {{"90", "90", " 90"},         {"45", "45", " 45"},
                                     {"-30", "-30", " -30"},      {"0.5", "0.5", " 0.5"},
                                     {"1E-3", "0.001", " 0.001"}, {"1e-5", "1E-05", " 1E-5"},
                                     {"1E-7", "1E-07", " 1E-7"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        TextGrid grid = gridWithRows(kSupportColumns, {{"1", "?", "?", c.typed}});
        Model m;
        PerenosOpor(grid, m, '.');
        // The cell is written from the number and not copied from the typed text, as 1E-3 comes
        // back as 0.001. For 45 the trip through radians must leave no stray digits.
        EXPECT_EQ(grid.cell(3, 1), c.writtenBack);
        // This fill starts from the radians the transfer has just stored, so it tests the way back
        // to degrees on its own.
        ZapolnOpor(grid, m, false, '.');
        EXPECT_EQ(grid.cell(3, 1), c.filled);
    }
}
