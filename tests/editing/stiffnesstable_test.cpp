/*
 * Checks the stiffness-type table on a plain grid: filling it from the model, adding a row,
 * checking the cells and transferring them back. It follows the node table's pattern with
 * differences worth knowing. Filling also reports zero values through the message sink, shown
 * values carry a leading blank, and the check refuses numbers that are zero or negative. The
 * separator is passed to each step that reads or writes numbers.
 */
#include "editing/stiffnesstable.h"
#include "gridhelpers.h"

#include <gtest/gtest.h>

using namespace strovik;

TEST(StiffnessTable, FillWritesTheRecordsAndAMessagePerZeroValue) {
    Model m;
    m.NJestk = 2;
    // The members after the first are A, J and E. The first is 0 in both records, yet the rows are
    // numbered 1 and 2, so the number shown comes from the position.
    m.arJestk = {{0, 0.01L, 0.0002L, 2.1E11L}, {0, 0, 5, 0}};
    TextGrid grid(kStiffnessColumns);
    grid.setRowCount(3);
    Messages messages;
    ZapolnJes(grid, m, false, ',', messages.sink());
    EXPECT_EQ(rowOf(grid, 0), (Row{" № типа", " Площадь, \u0410", " Момент инерции, J",
                                   " Модуль упругости, \u0415"}));
    EXPECT_EQ(rowOf(grid, 1), (Row{"1", " 0,01", " 0,0002", " 210000000000"}));
    EXPECT_EQ(rowOf(grid, 2), (Row{"2", " 0", " 5", " 0"}));
    // E first, then A; the texts have no closing parenthesis.
    EXPECT_EQ(messages.shown, (std::vector<std::string>{" Модуль \u0415 = 0 ( тип жестк № 2",
                                                        " Площадь \u0410 = 0 ( тип жестк № 2"}));

    // The sink adds to this list, so it is emptied before checking that Clear sends nothing.
    messages.shown.clear();
    ZapolnJes(grid, m, true, ',', messages.sink());
    EXPECT_EQ(rowOf(grid, 2), (Row{"2", " ?", " ?", " ?"}));
    EXPECT_TRUE(messages.shown.empty());

    // Records that do not reach NJestk: placeholders, and no message for a missing record.
    m.NJestk = 3;
    grid.setRowCount(4);
    // Only J is now zero in the second record, so exactly one message is due, and the third type,
    // which has no record, must not add another.
    m.arJestk[1].J = 0;
    m.arJestk[1].E = 1;
    m.arJestk[1].A = 1;
    ZapolnJes(grid, m, false, '.', messages.sink());
    EXPECT_EQ(rowOf(grid, 3), (Row{"3", " ?", " ?", " ?"}));
    EXPECT_EQ(messages.shown, std::vector<std::string>{" Мом.инерции J = 0 ( тип жестк № 2"});
}

TEST(StiffnessTable, AddShowsANewRowWithABlankBeforeItsNumber) {
    TextGrid grid(kStiffnessColumns);
    // The grid has just its title row, so the new type becomes row 1.
    addStiffnessRow(grid, {});
    EXPECT_EQ(rowOf(grid, 1), (Row{" 1", " ?", " ?", " ?"}));
    EXPECT_EQ(grid.cursor.row, 1);
    EXPECT_EQ(grid.cursor.column, 1);
}

TEST(StiffnessTable, CheckReportsTheFirstUnreadableOrNonPositiveValue) {
    struct Case {
        const char *name;
        char separator;
        std::vector<Row> rows;
        // An empty text means that the check is expected to pass.
        std::string message;
    };
    const std::string notPositive =
        "-й тип жесткости:\r\nВеличина не должна быть меньшей или равной нулю";
    // The limit is strict but has no tolerance: 1E-12 is accepted and 0 is refused. Each failing
    // case expects one message, as the check stops at the first bad value.
    const std::vector<Case> cases = {
        {"good", '.', {{"1", "0.01", "1E-12", "2.1E11"}}, ""},
        {"good with comma", ',', {{"1", "0,01", "2E-4", " 2,1E11 "}}, ""},
        {"fresh row",
         '.',
         {{"1", "1", "1", "1"}, {" 2", " ?", " ?", " ?"}},
         "Ошибка в данных 2-го типа жесткости:\r\n ? не является правильной записью числа"},
        // A point is read beside the user's comma; two separators are not.
        {"point with comma user", ',', {{"1", "0.01", "1", "1"}}, ""},
        {"both separators",
         ',',
         {{"1", "0,0.1", "1", "1"}},
         "Ошибка в данных 1-го типа жесткости:\r\n0,0.1 не является правильной записью числа"},
        {"zero", '.', {{"1", "1", "0", "1"}}, "1" + notPositive},
        {"negative in second row",
         '.',
         {{"1", "1", "1", "1"}, {"2", "1", "1", "-1"}},
         "2" + notPositive},
        {"no rows", '.', {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Messages messages;
        // The temporary grid lives until the end of this whole expression, so it is still there
        // while the check runs.
        EXPECT_EQ(
            ProverkaJestk(asLvalue(gridWithRows(kStiffnessColumns, c.rows)), c.separator, messages.sink()),
            c.message.empty());
        EXPECT_EQ(messages.shown, c.message.empty() ? std::vector<std::string>{}
                                                    : std::vector<std::string>{c.message});
    }
}

TEST(StiffnessTable, TransferWritesAJEOfEachType) {
    Model m;
    m.NJestk = 3;
    m.arJestk.resize(3);
    // The 7 is a marker for showing that the first record is kept and updated when the list
    // shrinks from three types to one, not replaced by a fresh one.
    m.arJestk[0].Nomer = 7;
    TextGrid grid = gridWithRows(kStiffnessColumns, {{"1", "0,01", "2E-4", "2,1E11"}});
    // The count comes back with a leading blank, unlike the node table's.
    EXPECT_EQ(PerenosJestk(grid, m, ','), " 1");
    EXPECT_EQ(m.NJestk, 1);
    ASSERT_EQ(m.arJestk.size(), 1u);
    // 0.01 has no exact binary form, so this holds only if the typed text is converted at the same
    // precision as the long double literal.
    EXPECT_EQ(m.arJestk[0].A, 0.01L);
    EXPECT_EQ(m.arJestk[0].J, 2E-4L);
    EXPECT_EQ(m.arJestk[0].E, 2.1E11L);
    EXPECT_EQ(m.arJestk[0].Nomer, 7); // not set by the transfer
    // A grid with only its title row transfers as no types and empties the list.
    EXPECT_EQ(PerenosJestk(TextGrid(kStiffnessColumns), m, ','), " 0");
    EXPECT_TRUE(m.arJestk.empty());
}
