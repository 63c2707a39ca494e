/*
 * Exercises an element table kept as text: it is filled from a model, gains and loses rows, is
 * checked, and is carried back into the model. Row 0 of the grid holds the titles, so element n
 * stands in grid row n, with its number in column 0. The check returns a verdict and passes its
 * message to a sink, while the transfer rewrites the model's lists. Deletion and transfer are
 * linked by a flag that the first sets and the second reads and clears.
 */
#include "editing/elementtable.h"
#include "gridhelpers.h"

#include <gtest/gtest.h>

using namespace strovik;

namespace {

// Nodes 1 (0, 0), 2 (3, 0) and 3 (0, 0), the last on top of the first; two stiffness types;
// elements 1-2 (type 1, stiffness 2) and 2-3 (type 3, stiffness 1).
Model twoElements() {
    Model m;
    m.NUzl = 3;
    m.X = {0, 3, 0};
    m.Y = {0, 0, 0};
    m.NJestk = 2;
    m.NElem = 2;
    m.NI = {1, 2};
    m.NJ = {2, 3};
    m.TipElem = {1, 3};
    m.TipJestk = {2, 1};
    m.Dlina = {3, 3};
    // Non-zero values here let the transfer test see that Qx and Qy are reset to 0.
    m.Qx = {1, 1};
    m.Qy = {2, 2};
    return m;
}

} // namespace

TEST(ElementTable, FillWritesTitlesNumbersWithABlankAndTheModelsValues) {
    const Model m = twoElements();
    TextGrid grid(kElementColumns);
    grid.setRowCount(3);
    ZapolnElem(grid, m, false);
    EXPECT_EQ(rowOf(grid, 0),
              (Row{" № элемента", " № узла, где начало координат", " № другого узла элемента",
                   " Тип элемента", " Тип жесткости сечения"}));
    EXPECT_EQ(rowOf(grid, 1), (Row{" 1", " 1", " 2", " 1", " 2"}));
    EXPECT_EQ(rowOf(grid, 2), (Row{" 2", " 2", " 3", " 3", " 1"}));
    EXPECT_EQ(stiffnessRangeLabel(m), "Тип жесткости элемента: от 1 до 2");

    Model noTypes = m;
    noTypes.TipJestk.clear();
    // Two routes lead to the same row: the clear flag with a complete model, or a missing TipJestk
    // list while NElem is still 2. One missing list turns all four value cells into " ?", and the
    // element number stays.
    for (const auto &[name, model, clear] :
         {std::tuple{"clear", m, true}, std::tuple{"a list empty", noTypes, false}}) {
        SCOPED_TRACE(name);
        ZapolnElem(grid, model, clear);
        EXPECT_EQ(rowOf(grid, 2), (Row{" 2", " ?", " ?", " ?", " ?"}));
    }
}

TEST(ElementTable, AddAndDelete) {
    TextGrid grid(kElementColumns);
    grid.setRowCount(3);
    ZapolnElem(grid, twoElements(), false);
    addElementRow(grid, {});
    EXPECT_EQ(rowOf(grid, 3), (Row{" 3", " ?", " ?", " ?", " ?"}));
    // The cursor lands in the new row at column 1, the first cell after the number.
    EXPECT_EQ(grid.cursor.row, 3);
    EXPECT_EQ(grid.cursor.column, 1);
    bool udalen = false;
    deleteLastElementRow(grid, udalen);
    EXPECT_TRUE(udalen);
    EXPECT_EQ(grid.rowCount(), 3);
    // The column comes first in cell, so this reads the number column of row 3, just past the last
    // counted row, 2.
    EXPECT_EQ(grid.cell(0, 3), " 3"); // hidden, kept
}

TEST(ElementTable, CheckReportsTheFirstProblemWithItsMessage) {
    struct Case {
        const char *name;
        std::vector<Row> rows;
        std::string message; // empty when the check passes
    };
    // The bound is inclusive: 1 passes, 0 and -2 do not, and the message ends with the text as
    // typed.
    const std::string less = "Ошибка - число не должно быть\r\nменьше +1\r\nВы ввели: ";
    // Cells run: number, first node, second node, type, stiffness type. The number cells are
    // mostly empty, yet messages name the right element, so its number comes from the row's
    // position. Positions in a text count from 1: "3 " fails at 2 because a trailing blank is
    // refused though a leading one is accepted, and an empty cell fails at 1.
    const std::vector<Case> cases = {
        {"good rows with blank and sign",
         {{"", " 1", "+2", "1", "2"}, {"", "2", " 3", "3", "1"}},
         ""},
        {"hexadecimal", {{"", "$1", "0x2", "1", "1"}}, ""},
        {"fresh row",
         {{" 1", " ?", " ?", " ?", " ?"}},
         "Ошибка в данных 1-го элемента\r\nточнее: в 2-й позиции числа:\r\n ?"},
        {"trailing blank",
         {{"", "1", "3 ", "1", "1"}},
         "Ошибка в данных 1-го элемента\r\nточнее: в 2-й позиции числа:\r\n3 "},
        {"empty cell",
         {{"", "1", "2", "", "1"}},
         "Ошибка в данных 1-го элемента\r\nточнее: в 1-й позиции числа:\r\n"},
        {"zero", {{"", "1", "2", "0", "1"}}, less + "0"},
        {"negative", {{"", "-2", "2", "1", "1"}}, less + "-2"},
        {"node beyond NUzl",
         {{"", "1", "4", "1", "1"}},
         "В списке узлов нет № 4\r\n(элемент № 1 )"},
        {"first node beyond NUzl",
         {{"", "1", "2", "1", "1"}, {"", "9", "1", "1", "1"}},
         "В списке узлов нет № 9\r\n(элемент № 2 )"},
        {"both ends in one node",
         {{"", "2", "2", "1", "1"}},
         "оба конца 1-го элемента в одном узле"},
        {"coincident nodes",
         {{"", "1", "3", "1", "1"}},
         "Длина элемента: 1 равна нулю (точнее: меньше чем 1.0000000116861E-7 )"},
        {"type 4",
         {{"", "1", "2", "4", "1"}},
         "Ошибка: элемент №1\r\nтип элемента должен быть от 1 до 3"},
        {"stiffness NJestk + 1",
         {{"", "1", "2", "3", "3"}},
         "Ошибка: элемент №1\r\nВведенный Вами тип жесткости (3)\r\nотсутствует в таблице типов "
         "жесткости"},
        // Pass 1 covers every row before pass 2 looks at node numbers.
        {"bad text after bad node",
         {{"", "9", "2", "1", "1"}, {"", "1", "a", "1", "1"}},
         "Ошибка в данных 2-го элемента\r\nточнее: в 1-й позиции числа:\r\na"},
        {"no rows", {}, ""},
    };
    const Model m = twoElements();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TextGrid grid = gridWithRows(kElementColumns, c.rows);
        Messages messages;
        EXPECT_EQ(ProverkaElem(grid, m, '.', messages.sink()), c.message.empty());
        // A failing table yields exactly one message, even where a later row or cell would also be
        // refused.
        EXPECT_EQ(messages.shown, c.message.empty() ? std::vector<std::string>{}
                                                    : std::vector<std::string>{c.message});
    }
}

TEST(ElementTable, CheckUsesTheSavedModelAndTheUsersSeparatorInTheLengthMessage) {
    Model m = twoElements();
    // The count decides, not the list: TipJestk still has two entries, but with NJestk at 0 even
    // stiffness type 1 is refused.
    m.NJestk = 0;
    Messages messages;
    // The grid is a temporary that asLvalue lets the call take as an lvalue; it lives until the
    // end of the full expression, so it outlasts the check.
    EXPECT_FALSE(ProverkaElem(asLvalue(gridWithRows(kElementColumns, {{"", "1", "2", "1", "1"}})), m, ',',
                              messages.sink()));
    EXPECT_EQ(messages.shown.back(), "Ошибка: элемент №1\r\nВведенный Вами тип жесткости (1)\r\n"
                                     "отсутствует в таблице типов жесткости");
    // Stiffness type 1 is still out of range here, yet the length message comes last, because
    // nodes 3 and 1 coincide and length is tested before stiffness.
    EXPECT_FALSE(ProverkaElem(asLvalue(gridWithRows(kElementColumns, {{"", "3", "1", "1", "1"}})), m, ',',
                              messages.sink()));
    EXPECT_EQ(messages.shown.back(),
              "Длина элемента: 1 равна нулю (точнее: меньше чем 1,0000000116861E-7 )");
    // A node list shorter than its count is never read past.
    m.NJestk = 1;
    // NUzl stays 3 while Y now has two entries, so node 3 counts as absent.
    m.Y.resize(2);
    EXPECT_FALSE(ProverkaElem(asLvalue(gridWithRows(kElementColumns, {{"", "3", "1", "1", "1"}})), m, '.',
                              messages.sink()));
    EXPECT_EQ(messages.shown.back(), "В списке узлов нет № 3\r\n(элемент № 1 )");
}

TEST(ElementTable, TransferReadsTheRowsAndTakesTheDeletedElementsGlyphOff) {
    Model m = twoElements();
    TextGrid grid(kElementColumns);
    grid.setRowCount(3);
    ZapolnElem(grid, m, false);
    bool udalen = false;
    deleteLastElementRow(grid, udalen);
    // Column 3, row 1: the type of the remaining element changes from 1 to 2, which the transfer
    // must pick up.
    grid.setCell(3, 1, " 2");
    std::vector<Count> takenOff;
    // The callback receives the removed element's old number, 2, and the returned text matches the
    // new count with a leading blank.
    EXPECT_EQ(PerenosElem(grid, m, udalen, [&](Count e) { takenOff.push_back(e); }), " 1");
    EXPECT_EQ(takenOff, std::vector<Count>{2});
    // The flag is cleared here so that the next transfer does not take a glyph off again.
    EXPECT_FALSE(udalen);
    EXPECT_EQ(m.NElem, 1);
    EXPECT_EQ(m.NI, std::vector<std::int32_t>{1});
    EXPECT_EQ(m.NJ, std::vector<std::int32_t>{2});
    EXPECT_EQ(m.TipElem, std::vector<std::uint8_t>{2});
    EXPECT_EQ(m.TipJestk, std::vector<std::int32_t>{2});
    // The remaining element keeps its stored length, whereas its Qx and Qy drop from 1 and 2 to 0.
    EXPECT_EQ(m.Dlina, std::vector<Real>{3});
    EXPECT_EQ(m.Qx, std::vector<Real>{0});
    EXPECT_EQ(m.Qy, std::vector<Real>{0});

    // No deletion since: no glyph is touched; a new row gets length 0.
    addElementRow(grid, {});
    setRow(grid, 2, {" 2", "2", "1", "1", "1"});
    EXPECT_EQ(PerenosElem(grid, m, udalen, [&](Count e) { takenOff.push_back(e); }), " 2");
    // The vector is not emptied between transfers, so size 1 means the second one made no call.
    EXPECT_EQ(takenOff.size(), 1u);
    // Nodes 2 and 1 are 3 apart, yet the new element gets 0: the transfer does not compute
    // lengths.
    EXPECT_EQ(m.Dlina, (std::vector<Real>{3, 0}));
}
