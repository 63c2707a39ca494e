/*
 * Checks the text of a generated rectangular frame grid line by line, along with the counts,
 * limits and value checks that decide whether such a grid can be written. Nodes are numbered from
 * N0 along each layer from the bottom up; elements follow per layer pair as columns, then beams of
 * the upper layer, then braces. Most tests cut the output of setkaLines() into blocks and compare
 * these with numbers worked out by hand.
 */
#include "mesh/gridtext.h"

#include <gtest/gtest.h>

#include <functional>

#include <sstream>
#include <utility>

using namespace strovik;

namespace {

using NodePair = std::pair<long long, long long>;

// Layout of the text: 6 header lines (block 3 inserted as line 3), 3 support lines per node of
// the bottom layer, one line per node, then m element lines and m stiffness lines.
struct Blocks {
    std::vector<std::string> supports, nodes, elements, stiffness;
};

// Finds the blocks by arithmetic alone: sizes come from NX, NY and the element count in the text,
// so any change to the header or the order of blocks has to be made here too.
Blocks splitBlocks(const std::vector<std::string> &lines, const SetkaParameters &p) {
    const auto nodes = std::size_t(p.NX) * std::size_t(p.NY);
    const std::size_t supports = 3 * std::size_t(p.NX);
    // The third header line holds the element count; stoul skips its leading space.
    const std::size_t m = std::stoul(lines.at(2));
    Blocks b;
    auto take = [&lines](std::size_t from, std::size_t count) {
        return std::vector<std::string>(lines.begin() + from, lines.begin() + from + count);
    };
    b.supports = take(6, supports);
    b.nodes = take(6 + supports, nodes);
    b.elements = take(6 + supports + nodes, m);
    b.stiffness = take(6 + supports + nodes + m, m);
    return b;
}

// Extraction skips the padding and stops after two numbers, so these comparisons do not depend on
// column widths or on the types at the end of the line.
std::vector<NodePair> elementEnds(const std::vector<std::string> &elementLines) {
    std::vector<NodePair> ends;
    for (const std::string &line : elementLines) {
        std::istringstream in(line);
        NodePair pair;
        in >> pair.first >> pair.second;
        ends.push_back(pair);
    }
    return ends;
}

// The smallest grid used here: nodes n0 and n0 + 1 below, n0 + 2 and n0 + 3 above.
SetkaParameters twoByTwo(bool raskos, std::int32_t n0 = 1) {
    SetkaParameters p;
    p.NX = 2;
    p.NY = 2;
    p.N0 = n0;
    p.raskos = raskos;
    return p;
}

TEST(SetkaText, DefaultGridStartsWithHeaderBlocksAndFirstSupportAndNode) {
    const SetkaParameters p; // the initial field values: 11 x 12, braces, N0 = 1
    const std::vector<std::string> lines = setkaLines(p);

    // 6 + 3*11 + 132 + 2*341
    ASSERT_EQ(lines.size(), 853u);
    // The first number follows NX; the 2 x 2 grids below start with 2 instead.
    EXPECT_EQ(lines[0], " 11 1  0");
    EXPECT_EQ(lines[1], " Данные генерированы программой \"Сетка\" ");
    // The element count comes before the node count.
    EXPECT_EQ(lines[2], " 341");
    EXPECT_EQ(lines[3], " 132");
    EXPECT_EQ(lines[4], " 1 ");
    EXPECT_EQ(lines[5], " 33");
    // Support lines number the displacements, three to a node, each with the prescribed value 0.
    EXPECT_EQ(lines[6], " 1  0 ");
    EXPECT_EQ(lines[7], " 2  0 ");
    EXPECT_EQ(lines[8], " 3  0 ");
    // Last support line: 6 header lines + 33 - 1 = index 38, so the nodes start at 39.
    EXPECT_EQ(lines[38], " 33  0 ");
    EXPECT_EQ(lines[39], "  0  0  0   0   0 ");
    EXPECT_EQ(lines[40], "  3  0  0   0   0 ");
    EXPECT_EQ(lines[39 + 11], "  0  3  0   0   0 "); // first node of the second layer
    // Node 132 is ten steps of 3 across and eleven up.
    EXPECT_EQ(lines[39 + 131], "  30  33  0   0   0 ");
    // Elements start after the 132 node lines: 39 + 132 = 171.
    EXPECT_EQ(lines[171], "     1     12     1   1 ");
    // Stiffness lines start after the 341 element lines and repeat the same text to the end.
    EXPECT_EQ(lines[171 + 341], " 1 0.002  2E-06  2E08");
    EXPECT_EQ(lines.back(), " 1 0.002  2E-06  2E08");
}

TEST(SetkaText, DefaultGridListsColumnsBeamsAndBracesOfEachLayerPair) {
    const SetkaParameters p;
    const Blocks b = splitBlocks(setkaLines(p), p);
    const std::vector<NodePair> ends = elementEnds(b.elements);
    // Stops here on a wrong count, because the indexes below reach 340.
    ASSERT_EQ(ends.size(), 341u);
    // Per layer pair: 11 columns, 10 beams of the upper layer, 10 braces; 31 elements.
    EXPECT_EQ(ends[0], NodePair(1, 12));
    EXPECT_EQ(ends[10], NodePair(11, 22));
    EXPECT_EQ(ends[11], NodePair(12, 13));
    EXPECT_EQ(ends[20], NodePair(21, 22));
    // A brace runs from a node to the upper neighbour one column further on: 1 + 11 + 1 = 13.
    EXPECT_EQ(ends[21], NodePair(1, 13));
    EXPECT_EQ(ends[30], NodePair(10, 22));
    // Index 31 opens the second layer pair, whose lower layer starts at node 12.
    EXPECT_EQ(ends[31], NodePair(12, 23));
    EXPECT_EQ(ends[340], NodePair(120, 132));
    for (const std::string &line : b.stiffness)
        EXPECT_EQ(line, " 1 0.002  2E-06  2E08");
}

TEST(SetkaText, SmallGridsListTheirElementsInOrder) {
    struct Case {
        const char *name;
        SetkaParameters p;
        std::vector<std::string> supports;
        std::vector<NodePair> elements;
    };
    const std::vector<std::string> firstSupports = {" 1  0 ", " 2  0 ", " 3  0 ",
                                                    " 4  0 ", " 5  0 ", " 6  0 "};
    // Displacement numbers follow the node number: node 5 starts at 3 * (5 - 1) + 1 = 13 and node
    // 6 ends at 18.
    const std::vector<std::string> supportsFromFive = {" 13  0 ", " 14  0 ", " 15  0 ",
                                                       " 16  0 ", " 17  0 ", " 18  0 "};
    const std::vector<Case> cases = {
        {"2x2 without braces", twoByTwo(false), firstSupports, {{1, 3}, {2, 4}, {3, 4}}},
        {"2x2 with braces", twoByTwo(true), firstSupports, {{1, 3}, {2, 4}, {3, 4}, {1, 4}}},
        {"2x2 numbered from 5",
         twoByTwo(true, 5),
         supportsFromFive,
         {{5, 7}, {6, 8}, {7, 8}, {5, 8}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> lines = setkaLines(c.p);
        const std::size_t m = c.elements.size();
        // 6 header lines, 3 * 2 support lines, 4 node lines, then an element and a stiffness line
        // for each element.
        ASSERT_EQ(lines.size(), 6 + 6 + 4 + 2 * m);
        EXPECT_EQ(lines[0], " 2 1  0");
        EXPECT_EQ(lines[2], " " + std::to_string(m));
        EXPECT_EQ(lines[3], " 4"); // four nodes, whatever N0
        EXPECT_EQ(lines[5], " 6");
        const Blocks b = splitBlocks(lines, c.p);
        EXPECT_EQ(b.supports, c.supports);
        // Coordinates do not depend on N0, so all three cases expect the same node lines.
        EXPECT_EQ(b.nodes, (std::vector<std::string>{"  0  0  0   0   0 ", "  3  0  0   0   0 ",
                                                     "  0  3  0   0   0 ", "  3  3  0   0   0 "}));
        EXPECT_EQ(elementEnds(b.elements), c.elements);
    }
}

TEST(SetkaText, ElementLineRightAlignsNumbersAndWidensForLargeOnes) {
    SetkaParameters p = twoByTwo(false, 99999);
    const Blocks b = splitBlocks(setkaLines(p), p);
    // Nodes 99999, 100000 below and 100001, 100002 above.
    EXPECT_EQ(b.elements[0], " 99999  100001     1   1 ");
    // 3 * (99999 - 1) + 1 = 299995; the sixth line ends at 3 * 100000.
    EXPECT_EQ(b.supports[0], " 299995  0 ");
    EXPECT_EQ(b.supports[5], " 300000  0 ");
}

TEST(SetkaText, CoordinatesAndStiffnessUseProjectFileNumberText) {
    SetkaParameters p;
    p.NX = 3;
    p.NY = 2;
    p.X0 = -1.5;
    p.DX = 0.25;
    // Numbers are written with eight significant digits, so the upper layer at 100000000.5 prints
    // as 1E08 just like the lower one. By the same rule J, 123456789, becomes 1.2345679E08.
    p.Y0 = 1e8;
    p.DY = 0.5;
    p.A = 0.00001;
    p.J = 123456789;
    p.E = 2.1e11;
    p.raskos = false;
    const Blocks b = splitBlocks(setkaLines(p), p);
    EXPECT_EQ(b.nodes,
              (std::vector<std::string>{"  -1.5  1E08  0   0   0 ", "  -1.25  1E08  0   0   0 ",
                                        "  -1  1E08  0   0   0 ", "  -1.5  1E08  0   0   0 ",
                                        "  -1.25  1E08  0   0   0 ", "  -1  1E08  0   0   0 "}));
    EXPECT_EQ(b.stiffness.front(), " 1 1E-05  1.2345679E08  2.1E11");
}

TEST(SetkaCounts, GivesNodesElementsAndSupportsOfAnyGrid) {
    struct Case {
        std::int32_t nx, ny;
        bool raskos;
        SetkaCounts expected;
    };
    // Elements are (NY - 1) * (NX + NX - 1), with another NX - 1 per layer pair for braces: 11 *
    // 21 = 231 without them, 11 * 31 = 341 with. The largest grid has about 1.38E19 elements, more
    // than a signed 64-bit number holds, so the counts need unsigned 64-bit arithmetic from the
    // first multiplication on.
    const std::vector<Case> cases = {
        {11, 12, true, {132, 341, 33}},
        {11, 12, false, {132, 231, 33}},
        {2, 2, false, {4, 3, 6}},
        {148, 148, true, {21904, 64974, 444}},
        {2147483647,
         2147483647,
         true,
         {4611686014132420609ull, 13835058031659843594ull, 6442450941ull}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.nx) + "x" + std::to_string(c.ny));
        const SetkaCounts counts = setkaCounts(c.nx, c.ny, c.raskos);
        EXPECT_EQ(counts.nodes, c.expected.nodes);
        EXPECT_EQ(counts.elements, c.expected.elements);
        EXPECT_EQ(counts.displacements, c.expected.displacements);
    }
}

TEST(SetkaCounts, ProjectFileHoldsAtMost65535OfEachCount) {
    struct Case {
        std::int32_t nx, ny;
        bool raskos;
        bool fits;
    };
    // Pairs on both sides of the limit, for elements and then for displacements, since each count
    // must fit by itself. 129 x 256 gives 255 * (129 + 128) = 65535 elements; one more layer adds
    // 257.
    const std::vector<Case> cases = {
        {148, 148, true, true},   // 64974 elements
        {149, 149, true, false},  // 65860 elements
        {129, 256, false, true},  // exactly 65535 elements
        {129, 257, false, false}, // 65792 elements
        {21845, 2, false, true},  // exactly 65535 prescribed displacements
        {21846, 2, false, false}, // 65538 prescribed displacements, other counts fit
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.nx) + "x" + std::to_string(c.ny));
        EXPECT_EQ(fitsProjectFile(setkaCounts(c.nx, c.ny, c.raskos)), c.fits);
    }
}

TEST(SetkaCounts, RefusalNamesLimitAndCounts) {
    // 149 * 149 = 22201 nodes and 3 * 149 = 447 displacements; all three counts are listed
    // although only the elements exceed the limit.
    EXPECT_EQ(tooLargeMessage(setkaCounts(149, 149, true)),
              "Сетка не помещается в файл данных: узлов 22201, элементов 65860, закрепленных "
              "перемещений 447 (допускается не более 65535).");
}

// A grid is refused where it would not be a usable model: node numbers outside a project file's
// 1 to 65535, coordinates beyond the float range, a step of 0, an A, J or E not above 0.
TEST(SetkaValues, RefusesWhatWouldNotBeAUsableModel) {
    using P = SetkaValueProblem;
    // Each case changes only the fields it is about, starting from the default 11 x 12 grid with
    // its 132 nodes.
    struct Case {
        const char *name;
        std::function<void(SetkaParameters &)> set;
        SetkaValueProblem expected;
    };
    // The largest start is 65404, whose last node is 65404 + 131 = 65535. With a start of
    // 2147483647 that sum no longer fits 32 bits, so the check must not wrap into the allowed
    // range. A step of -0.0 equals 0 and is refused as well.
    const std::vector<Case> cases = {
        {"the window's defaults", [](SetkaParameters &) {}, P::None},
        {"largest start that fits", [](SetkaParameters &p) { p.N0 = 65535 - 132 + 1; }, P::None},
        {"one past", [](SetkaParameters &p) { p.N0 = 65535 - 132 + 2; }, P::NodeNumbersOutOfRange},
        {"start 65535", [](SetkaParameters &p) { p.N0 = 65535; }, P::NodeNumbersOutOfRange},
        {"start 0", [](SetkaParameters &p) { p.N0 = 0; }, P::NodeNumbersOutOfRange},
        {"start -5", [](SetkaParameters &p) { p.N0 = -5; }, P::NodeNumbersOutOfRange},
        {"largest start", [](SetkaParameters &p) { p.N0 = 2147483647; }, P::NodeNumbersOutOfRange},
        {"X of 1e308 fits",
         [](SetkaParameters &p) {
             // Two columns are one step apart, so the largest X is 1e308 itself, below the double
             // limit of about 1.797e308.
             p.NX = 2;
             p.DX = 1e308;
         },
         P::None},
        {"X of 2e308", [](SetkaParameters &p) { p.DX = 1e308; }, P::CoordinatesTooLarge},
        {"X of -2e308",
         [](SetkaParameters &p) {
             // Start and step add up to -2e308: the limit applies to the magnitude, on the
             // negative side too.
             p.NX = 2;
             p.X0 = -1e308;
             p.DX = -1e308;
         },
         P::CoordinatesTooLarge},
        {"Y of 2e308", [](SetkaParameters &p) { p.DY = 1e308; }, P::CoordinatesTooLarge},
        {"Y start near the top",
         [](SetkaParameters &p) {
             // 1.7e308 plus the tiny step stays under the limit, so a large start alone is no
             // reason to refuse.
             p.NY = 2;
             p.Y0 = 1.7e308;
             p.DY = 1e292;
         },
         P::None},
        {"a step of 0 across", [](SetkaParameters &p) { p.DX = 0; }, P::ZeroStepX},
        {"a step of 0 up", [](SetkaParameters &p) { p.DY = -0.0; }, P::ZeroStepY},
        {"a step below 0 mirrors the grid", [](SetkaParameters &p) { p.DX = -3; }, P::None},
        {"A of 0", [](SetkaParameters &p) { p.A = 0; }, P::AreaNotPositive},
        {"J of 0", [](SetkaParameters &p) { p.J = 0; }, P::InertiaNotPositive},
        {"E below 0", [](SetkaParameters &p) { p.E = -2e8; }, P::ModulusNotPositive},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetkaParameters p; // the window's initial fields
        c.set(p);
        EXPECT_EQ(setkaValueProblem(p), c.expected);
        // Lines are generated only for accepted values.
        if (c.expected == SetkaValueProblem::None) {
            // What is written reads back: no INF.
            for (const std::string &line : setkaLines(p))
                EXPECT_EQ(line.find("INF"), std::string::npos) << line;
        }
    }
}

TEST(SetkaValues, RefusalsNameTheFieldAndWhatToChange) {
    // Holds two problems at once, the start number and J. The message functions describe the
    // problem passed in and do not look for one themselves, so one set of parameters serves all
    // the checks below.
    SetkaParameters p;
    p.NX = 2;
    p.NY = 2;
    p.N0 = -5;
    p.J = 0;
    // Four nodes from -5 end at -2; the dash between the two numbers is followed by the minus
    // sign.
    EXPECT_EQ(valueProblemMessage(p, SetkaValueProblem::NodeNumbersOutOfRange),
              "Номера узлов сетки должны быть от 1 до 65535, а получаются узлы -5 - -2. Измените "
              "начальный № узла.");
    EXPECT_EQ(valueProblemCommandLineText(p, SetkaValueProblem::NodeNumbersOutOfRange),
              "--n0: the grid's node numbers must be 1 to 65535, not -5 to -2");
    // The coordinates here are in range; the text names the limit, the largest double in eight
    // digits, and not the values found.
    EXPECT_EQ(valueProblemMessage(p, SetkaValueProblem::CoordinatesTooLarge),
              "Координаты узлов сетки не помещаются в файл данных (допускается не более "
              "1.7976931E308 по модулю). Уменьшите начальные координаты или шаги узлов.");
    EXPECT_EQ(valueProblemMessage(p, SetkaValueProblem::InertiaNotPositive),
              "Момент инерции J должен быть больше 0, а читается как 0.");
    EXPECT_EQ(valueProblemCommandLineText(p, SetkaValueProblem::InertiaNotPositive),
              "--j: J must be greater than 0, not 0");
    // No problem gives an empty text.
    EXPECT_EQ(valueProblemMessage(p, SetkaValueProblem::None), "");
}

TEST(SetkaText, JoinEndsEveryLineTheLastToo) {
    // The ending closes each line instead of separating two, so an empty line leaves one pair of
    // its own and an empty list gives no bytes at all.
    EXPECT_EQ(joinLines({"a", "", "b"}, "\r\n"), "a\r\n\r\nb\r\n");
    EXPECT_EQ(joinLines({}, "\r\n"), "");
}

} // namespace
