// Our displacements against CalculiX's, on the examples and a generated grid. CalculiX prints
// seven significant digits and its beam keeps a shear strain of about 1e-7 of the bending, so the
// comparison is to 1e-6 of the largest value of each kind (translations, rotations). Skipped
// where the ccx program is not installed.

#include "analysis/ccxexport.h"
#include "analysis/frame.h"
#include "mesh/gridtext.h"
#include "model/projectfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
        ASSERT_EQ(writeCcxInput(inp, in), "");
    }
    const std::string command = "cd '" + dir.string() + "' && ccx -i " + name + " >ccx.log 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << "ccx failed, see " << dir;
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

} // namespace
} // namespace strovik
