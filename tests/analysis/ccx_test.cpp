// Our displacements against CalculiX's, on the examples, a generated grid and a model of small
// numbers. CalculiX prints seven significant digits and its beam keeps a shear strain of about
// 1e-7 of the bending, so the comparison is to 1e-6 of the largest value of each kind
// (translations, rotations). Skipped where the ccx program is not installed; the numbers, the
// round-off and the refusals of the export are checked without it.

#include "analysis/ccxexport.h"
#include "analysis/frame.h"
#include "analysis/framebuilder.h"
#include "mesh/gridtext.h"
#include "model/commalocale.h"
#include "model/projectfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <random>
#include <sstream>

namespace strovik {
namespace {

namespace fs = std::filesystem;

bool ccxInstalled() {
    return std::system("command -v ccx >/dev/null 2>&1") == 0;
}

// Node number -> the six displacements of the .dat file's displacement table.
std::map<int, std::array<double, 6>> ccxDisplacements(const fs::path &dat) {
    std::ifstream in(dat);
    std::map<int, std::array<double, 6>> out;
    std::string line;
    bool inTable = false;
    while (std::getline(in, line)) {
        if (line.find("displacements") != std::string::npos) {
            inTable = true;
            continue;
        }
        if (!inTable)
            continue;
        std::istringstream fields(line);
        int node = 0;
        std::array<double, 6> v{};
        if (!(fields >> node)) {
            if (!out.empty())
                break; // the blank line after the table
            continue;
        }
        for (double &x : v)
            fields >> x;
        out[node] = v;
    }
    return out;
}

void compareWithCcx(const std::string &name, const FrameInput &in) {
    const FrameResult ours = solveFrame(in);
    ASSERT_EQ(ours.status, FrameResult::Status::Solved);
    const fs::path dir =
        fs::temp_directory_path() / ("strovik_ccx_" + std::to_string(::getpid()) + "_" + name);
    fs::create_directories(dir);
    {
        std::ofstream inp(dir / (name + ".inp"));
        const CcxRefusal refusal = writeCcxInput(inp, in);
        ASSERT_FALSE(refusal) << refusal.message;
    }
    const std::string command = "cd '" + dir.string() + "' && ccx -i " + name + " >ccx.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "ccx failed, see " << dir;
    {
        std::ifstream log(dir / "ccx.log");
        const std::string text((std::istreambuf_iterator<char>(log)), {});
        ASSERT_EQ(text.find("ERROR"), std::string::npos) << text;
    }
    const auto theirs = ccxDisplacements(dir / (name + ".dat"));
    ASSERT_EQ(theirs.size(), in.X.size());
    double largest[2] = {0, 0}; // translations, rotations
    for (const auto &d : ours.displacements) {
        largest[0] = std::max({largest[0], std::abs(d[0]), std::abs(d[1])});
        largest[1] = std::max(largest[1], std::abs(d[2]));
    }
    for (std::size_t n = 0; n < in.X.size(); ++n) {
        const auto &t = theirs.at(int(n + 1));
        const std::array<double, 3> theirsPlane{t[0], t[1], t[5]};
        for (int k = 0; k < 3; ++k) {
            const double a = ours.displacements[n][std::size_t(k)], b = theirsPlane[std::size_t(k)];
            EXPECT_NEAR(a, b, 1e-6 * largest[k == 2])
                << name << " node " << n + 1 << " component " << k;
        }
    }
    fs::remove_all(dir);
}

class Ccx : public ::testing::TestWithParam<std::string> {};

TEST_P(Ccx, ExampleDisplacementsMatch) {
    if (!ccxInstalled())
        GTEST_SKIP() << "ccx is not installed";
    Model m;
    ASSERT_TRUE(
        ChtenieDat(m, std::string(STROVIK_SOURCE_DIR) + "/examples/" + GetParam() + ".dat"));
    compareWithCcx(GetParam(), frameInputFromModel(m));
}

INSTANTIATE_TEST_SUITE_P(Examples, Ccx, ::testing::Values("balka", "ferma", "konsol", "rama"));

TEST(CcxGrid, LoadedGridWithHingesMatches) {
    if (!ccxInstalled())
        GTEST_SKIP() << "ccx is not installed";
    SetkaParameters p;
    p.NX = 7;
    p.NY = 6;
    p.DX = 4;
    p.DY = 3;
    Model m;
    ASSERT_TRUE(ChtenieDatFromBytes(m, joinLines(setkaLines(p), "\r\n")));
    FrameInput in = frameInputFromModel(m);
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(-20, 20);
    std::uniform_int_distribution<int> type(1, 3);
    for (double &load : in.Nagr)
        load = value(random);
    for (FrameElement &el : in.elements) {
        el.Qx = value(random);
        el.Qy = value(random);
        if (in.X[std::size_t(el.NI - 1)] != in.X[std::size_t(el.NJ - 1)])
            el.TipElem = type(random);
    }
    // No settlement: ccx 2.20's U1 element does not honour non-zero prescribed displacements (a
    // clamped cantilever whose support is moved by 0.003 shows 0.03 at its free end).
    compareWithCcx("grid", in);
}

// A frame whose numbers the plain %.17g writes in 21 to 23 characters, which CalculiX stops at:
// a coordinate of 1e-7 (a column out of plumb by it), loads of a few micro-newtons, a section
// value and direction cosines of many digits, and a hinge.
FrameInput smallNumbersFrame() {
    FrameBuilder b;
    const int foot = b.node(0, 0), top = b.node(1e-7, 3), right = b.node(4.1, 3.3);
    const int base = b.node(4.1, 0);
    const double A = 0.01, J = 1.0 / 120000, E = 2.1e8;
    b.bar(foot, top, 1, A, J, E);
    b.bar(top, right, 1, A, J, E, 0, -2.2e-6);
    b.bar(right, base, 2, A, J, E);
    b.clamp(foot);
    b.fix(base, 1);
    b.fix(base, 2);
    b.load(top, 1.3e-6, 0);
    b.load(right, 0, -4.115e-6);
    return b.in;
}

TEST(CcxSmallNumbers, CalculixReadsThemAndAgrees) {
    if (!ccxInstalled())
        GTEST_SKIP() << "ccx is not installed";
    compareWithCcx("small", smallNumbersFrame());
}

std::string exported(const FrameInput &in) {
    std::ostringstream out;
    const CcxRefusal refusal = writeCcxInput(out, in);
    EXPECT_FALSE(refusal) << refusal.message;
    return out.str();
}

// The lines after the first line that starts with keyword, up to the next keyword line.
std::vector<std::string> block(const std::string &text, const std::string &keyword) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (line.starts_with('*')) {
            if (inside)
                break;
            inside = line.starts_with(keyword);
        } else if (inside) {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST(CcxExport, EveryNumberFitsCalculixsFieldOfTwentyCharacters) {
    const std::string text = exported(smallNumbersFrame());
    std::istringstream in(text);
    std::string line;
    int longest = 0;
    while (std::getline(in, line)) {
        if (line.starts_with('*')) {
            if (line.starts_with("*HEADING"))
                std::getline(in, line); // the title, no numbers
            continue;
        }
        std::istringstream fields(line);
        std::string field;
        while (std::getline(fields, field, ','))
            longest = std::max(longest, int(field.size()) - (field.starts_with(' ') ? 1 : 0));
    }
    EXPECT_LE(longest, 20) << text;
    // The node out of plumb keeps its 1e-7, and the load its digits.
    EXPECT_EQ(block(text, "*NODE,NSET=NORIG").at(1), "2, 1e-07, 3, 0");
    const auto loads = block(text, "*CLOAD");
    EXPECT_NE(std::find(loads.begin(), loads.end(), "3, 2, -4.115e-06"), loads.end()) << text;
}

struct NumberCase {
    double value;
    std::string text;
};

TEST(CcxNumber, ShortestExactTextThatFitsElseFifteenDigits) {
    const double lowest = std::numeric_limits<double>::lowest();
    const double tiniest = std::numeric_limits<double>::denorm_min();
    const NumberCase cases[] = {
        {-4.115e-6, "-4.115e-06"}, // %.17g: -4.1149999999999996e-06
        {1e-7, "1e-07"},
        {0.1, "0.1"},
        {-0.0, "0"},
        // Sixteen digits, exact, fit only as a whole number: 5.551115123125783e-16 takes 21.
        {5.5511151231257827e-16, "5551115123125783e-31"},
        {1.234567890123456e-5, "1234567890123456e-20"},
        // With the sign they take 21 even so: fifteen digits, rounded.
        {-5.5511151231257827e-16, "-555111512312578e-30"},
        // Fifteen digits of -2.2250738585072014e-308 end in a zero, which the exponent takes.
        {-2.2250738585072014e-308, "-22250738585072e-321"},
        // Rounded, -1.79769313486232e308 is beyond double: the digits are cut instead.
        {lowest, "-179769313486231e294"},
        {tiniest, "5e-324"},
        {-tiniest, "-5e-324"},
        {-1.5e-100, "-1.5e-100"},
    };
    for (const NumberCase &c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = ccxNumber(c.value);
        EXPECT_EQ(text, c.text);
        EXPECT_LE(text.size(), 20u);
        const double back = std::strtod(text.c_str(), nullptr);
        EXPECT_LE(std::abs(back - c.value), 1e-14 * std::abs(c.value));
    }
}

// Doubles of every exponent, from random bits.
TEST(CcxNumber, EveryFiniteDoubleFitsAndReadsBackWithin1e14) {
    std::mt19937_64 random(11);
    for (int k = 0; k < 100000; ++k) {
        const double v = std::bit_cast<double>(random());
        if (!std::isfinite(v))
            continue;
        const std::string text = ccxNumber(v);
        if (text.empty()) {
            // Fifteen digits take "-123456789012345e-100" at least there.
            EXPECT_TRUE(v < 0 && v > -1e-85) << v;
            continue;
        }
        ASSERT_LE(text.size(), 20u) << text;
        const double back = std::strtod(text.c_str(), nullptr);
        ASSERT_LE(std::abs(back - v), 1e-14 * std::abs(v)) << text;
    }
}

TEST(CcxNumber, NoTextForWhatNoFieldHolds) {
    const double inf = std::numeric_limits<double>::infinity();
    // Fifteen digits of a negative number below 1e-85 take 21 characters at least.
    for (const double v :
         {inf, -inf, std::numeric_limits<double>::quiet_NaN(), -1.2345678901234567e-100})
        EXPECT_EQ(ccxNumber(v), "") << v;
}

TEST(CcxExport, RoundOffIsWrittenAsZero) {
    // 6 wide, 4 high; the largest force 10, so moments below 1e-13 of 10 x 6 are round-off.
    FrameBuilder b;
    const int foot = b.node(5.5511151231257827e-16, 0), top = b.node(0, 4);
    const int right = b.node(6, 4), base = b.node(6, 1e-7);
    b.bar(foot, top, 1, 0.01, 1e-4, 2e8);
    b.bar(top, right, 1, 0.01, 1e-4, 2e8, 0, -2);
    b.bar(right, base, 1, 0.01, 1e-4, 2e8);
    b.fix(foot, 1, 3e-13); // below 1e-13 of the extent
    b.fix(foot, 2);
    b.fix(foot, 3);
    b.fix(base, 1);
    b.fix(base, 2, 1e-7);
    b.fix(base, 3, 5e-14); // a rotation below 1e-13
    b.load(top, 10, 0, 1e-11);
    b.load(right, -4.115e-6, 5e-13, 5e-12);
    const std::string text = exported(b.in);

    EXPECT_EQ(
        block(text, "*NODE,NSET=NORIG"),
        (std::vector<std::string>{"1, 0, 0, 0", "2, 0, 4, 0", "3, 6, 4, 0", "4, 6, 1e-07, 0"}));
    // The column from the node at round-off from 0 has its normal without round-off either.
    const auto section = block(text, "*BEAM SECTION,ELSET=B1");
    ASSERT_EQ(section.size(), 2u) << text;
    EXPECT_EQ(section[1], "-1, 0, 0");
    EXPECT_EQ(block(text, "*BOUNDARY"),
              (std::vector<std::string>{"NEVERY, 3, 5, 0", "1, 1, 1, 0", "1, 2, 2, 0", "1, 6, 6, 0",
                                        "4, 1, 1, 0", "4, 2, 2, 1e-07", "4, 6, 6, 0"}));
    // The beam's q = -2 over 6 puts 6 on each end and moments of 2 x 36 / 12 = 6.
    EXPECT_EQ(block(text, "*CLOAD"),
              (std::vector<std::string>{"2, 1, 10", "2, 6, 1e-11", "3, 1, -4.115e-06", "2, 1, 0",
                                        "2, 2, -6", "2, 6, -6", "3, 1, 0", "3, 2, -6", "3, 6, 6"}));
}

FrameInput cantilever() {
    FrameBuilder b;
    const int fixed = b.node(0, 0), free = b.node(2, 0);
    b.bar(fixed, free, 1, 0.01, 1e-4, 2e8);
    b.clamp(fixed);
    b.load(free, 0, -10);
    return b.in;
}

TEST(CcxExport, ShearFactorLeavesShearStrainAt1e7OfTheBending) {
    const auto section = block(exported(cantilever()), "*BEAM SECTION");
    ASSERT_EQ(section.size(), 2u);
    // 12 E J / (k G A l^2) = 1e-7 with E / G = 2.6: k = 31.2 x 0.0001 / (0.01 x 4 x 1e-7) = 780000.
    const std::string factor = section[0].substr(section[0].rfind(", ") + 2);
    EXPECT_NEAR(std::strtod(factor.c_str(), nullptr), 780000, 780000 * 1e-14) << section[0];
}

TEST(CcxExport, WritesPointsWhateverTheLocale) {
    const CommaNumericLocale comma;
    if (!comma.active())
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    FrameInput in = cantilever();
    in.X[1] = 2.5;
    EXPECT_EQ(block(exported(in), "*NODE,NSET=NORIG").at(1), "2, 2.5, 0, 0");
}

struct RefusalCase {
    std::string what;
    std::function<void(FrameInput &)> change;
    CcxRefusal::Kind kind;
    std::string message;
};

TEST(CcxExport, RefusesWhatItCannotWriteAndWritesNothing) {
    using Kind = CcxRefusal::Kind;
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const RefusalCase cases[] = {
        {"coordinate beyond double", [=](FrameInput &in) { in.X[1] = inf; }, Kind::ValueNotWritable,
         "node 2: X is inf, not a finite number"},
        {"coordinate not a number", [=](FrameInput &in) { in.Y[0] = nan; }, Kind::ValueNotWritable,
         "node 1: Y is nan, not a finite number"},
        {"E beyond double", [=](FrameInput &in) { in.elements[0].E = inf; }, Kind::ValueNotWritable,
         "element 1: E is inf, not a finite number"},
        {"shear factor beyond double",
         [](FrameInput &in) {
             in.elements[0].A = 1e-300;
             in.elements[0].J = 1e10;
         },
         Kind::ValueNotWritable,
         "element 1: the shear factor of its section is inf, not a finite number"},
        // The factor itself is 780000 whatever E is; CalculiX's k G A is 3e311.
        {"shear stiffness beyond double", [](FrameInput &in) { in.elements[0].E = 1e308; },
         Kind::ValueNotWritable,
         "element 1: the shear stiffness k G A of its section is inf, not a finite number"},
        {"length beyond double",
         [](FrameInput &in) {
             in.X[0] = -1e308;
             in.X[1] = 1e308;
         },
         Kind::ValueNotWritable, "element 1: its length is inf, not a finite number"},
        {"nodal load beyond double", [=](FrameInput &in) { in.Nagr[4] = -inf; },
         Kind::ValueNotWritable, "node 2: load Fy is -inf, not a finite number"},
        // 1e308 over 4 puts 2e308 on each end.
        {"distributed load's nodal force beyond double",
         [](FrameInput &in) {
             in.X[1] = 4;
             in.elements[0].Qy = 1e308;
         },
         Kind::ValueNotWritable,
         "element 1: the nodal Fy at I of its distributed load is inf, not a finite number"},
        {"settlement not a number", [=](FrameInput &in) { in.supports[0].second = nan; },
         Kind::ValueNotWritable,
         "node 1: the prescribed X displacement is nan, not a finite number"},
        {"negative value too small for the field",
         [](FrameInput &in) { in.elements[0].E = -1.2345678901234567e-100; },
         Kind::ValueNotWritable,
         "element 1: E is -1.2345678901234567e-100, which takes more than CalculiX's 20 "
         "characters to 15 digits"},
        {"element to a missing node", [](FrameInput &in) { in.elements[0].NJ = 3; },
         Kind::InvalidModel, "element 1 is not a bar of the model"},
        // Its ends are 5.6e-16 apart in a model 6 long: the same point once rounded.
        {"bar shorter than round-off",
         [](FrameInput &in) {
             in.X = {0, 5.5511151231257827e-16, 6};
             in.Y = {0, 0, 0};
             in.Nagr.resize(9);
             in.elements.push_back(in.elements[0]);
             in.elements[1].NI = 2;
             in.elements[1].NJ = 3;
         },
         Kind::InvalidModel, "element 1 has no length"},
    };
    for (const RefusalCase &c : cases) {
        SCOPED_TRACE(c.what);
        FrameInput in = cantilever();
        c.change(in);
        std::ostringstream out;
        const CcxRefusal refusal = writeCcxInput(out, in);
        EXPECT_EQ(refusal.kind, c.kind);
        EXPECT_EQ(refusal.message, c.message);
        EXPECT_EQ(out.str(), "");
    }
}

} // namespace
} // namespace strovik
