#include "model/projectfile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <locale.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace strovik {
namespace {

std::string fixtureBytes(const std::string &name) {
    std::ifstream in(std::string(STROVIK_FIXTURES) + "/" + name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string exampleBytes(const std::string &name) {
    std::ifstream in(std::string(STROVIK_SOURCE_DIR) + "/examples/" + name, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::string replaced(std::string text, const std::string &from, const std::string &to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

std::string replacedAll(std::string text, const std::string &from, const std::string &to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Five nodes on a line, four elements, supports at node 1, as the keyboard entry writer lays
// the file out; the load lines follow.
std::string beamWithLoads(const std::string &loadLines) {
    return " 1  1  0\r\n"
           "Балка\r\n"
           " 4\r\n"
           " 5\r\n"
           " 1\r\n"
           " 2\r\n"
           " 1  0\r\n"
           " 2  0\r\n"
           " 0  0  0  0  0\r\n"
           " 1  0  0  0  0\r\n"
           " 2  0  0  0  0\r\n"
           " 3  0  0  0  0\r\n"
           " 4  0  0  0  0\r\n"
           " 1  2  1  1\r\n"
           " 2  3  1  1\r\n"
           " 3  4  1  2\r\n"
           " 4  5  1  2\r\n"
           " 1  0.01  0.0002  2.1E11\r\n"
           " 1  0.01  0.0002  2.1E11\r\n"
           " 1  0.01  0.0002  2.1E11\r\n"
           " 1  0.01  0.0002  2.1E11\r\n" +
           loadLines;
}

// One node whose block-8 line is given, no elements, no supports.
std::string oneNodeWithLine(const std::string &nodeLine) {
    return " 0  0  0\r\nT\r\n 0\r\n 1\r\n 1\r\n 0\r\n" + nodeLine + "\r\n";
}

std::string realText(Real v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.21Lg", v);
    return buf;
}

// Everything the reader stores, as text, so that two reads can be compared as a whole.
// The support glyph codes the scheme derives from what was read.
std::vector<std::int32_t> glyphCodes(const Model &m) {
    std::vector<std::int32_t> codes;
    PostrKodOpor(m, codes);
    return codes;
}

std::string describe(const Model &m) {
    std::ostringstream s;
    s << "counts " << m.NUzl << ' ' << m.NElem << ' ' << m.NJestk << ' ' << m.NOpor << ' ' << m.NPer
      << ' ' << m.NRaspr << ' ' << m.NArOpor << '\n';
    auto reals = [&](const char *name, const std::vector<Real> &v) {
        s << name;
        for (Real x : v)
            s << ' ' << realText(x);
        s << '\n';
    };
    auto ints = [&](const char *name, const auto &v) {
        s << name;
        for (auto x : v)
            s << ' ' << std::int64_t(x);
        s << '\n';
    };
    reals("X", m.X);
    reals("Y", m.Y);
    reals("Nagr", m.Nagr);
    ints("NI", m.NI);
    ints("NJ", m.NJ);
    ints("TipElem", m.TipElem);
    ints("TipJestk", m.TipJestk);
    reals("Dlina", m.Dlina);
    reals("Qx", m.Qx);
    reals("Qy", m.Qy);
    ints("NZ", m.NZ);
    reals("PER", m.PER);
    ints("SvobUzel", m.SvobUzel);
    for (const ZapRaspr &r : m.Rasp)
        s << "Rasp " << r.NomElem << ' ' << realText(r.Qx) << ' ' << realText(r.Qy) << '\n';
    s << "box " << realText(m.Xmin) << ' ' << realText(m.Xmax) << ' ' << realText(m.Ymin) << ' '
      << realText(m.Ymax) << '\n';
    return s.str();
}

// Records what the reader asks of the program around it, in order.
struct HookLog {
    std::vector<std::string> events;
    ReadHooks hooks() {
        ReadHooks h;
        h.freeGlyphs = [this] { events.push_back("freeGlyphs"); };
        h.reportError = [this] { events.push_back("reportError"); };
        h.afterReading = [this] { events.push_back("afterReading"); };
        return h;
    }
};

struct Read {
    bool ok = false;
    bool reported = false;
    Model model;
};

Read readBytes(const std::string &bytes) {
    Read r;
    ReadHooks hooks;
    hooks.reportError = [&r] { r.reported = true; };
    r.ok = ChtenieDatFromBytes(r.model, bytes, hooks);
    EXPECT_EQ(r.ok, !r.reported);
    return r;
}

void expectRasp(const Model &m, const std::vector<ZapRaspr> &expected) {
    EXPECT_EQ(m.NRaspr, expected.size());
    ASSERT_EQ(m.Rasp.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m.Rasp[i].NomElem, expected[i].NomElem);
        EXPECT_EQ(m.Rasp[i].Qx, expected[i].Qx);
        EXPECT_EQ(m.Rasp[i].Qy, expected[i].Qy);
    }
}

TEST(ChtenieDat, ReadsAConformingFileIntoTheModel) {
    Model m;
    HookLog log;
    ASSERT_TRUE(ChtenieDat(m, std::string(STROVIK_FIXTURES) + "/two_bar_frame.dat", log.hooks()));

    EXPECT_EQ(m.NOpor, 2);
    EXPECT_EQ(m.NUzl, 3);
    EXPECT_EQ(m.NElem, 2);
    EXPECT_EQ(m.NPer, 4);
    EXPECT_EQ(m.NZ, (std::vector<std::int32_t>{1, 2, 3, 8}));
    EXPECT_EQ(m.PER, (std::vector<Real>{0, 0, 0, 0.01L}));
    // Codes 1, 2, 3 of node 1 and 8 (Y of node 3): 5 - 4, 5 - 3, 5, 15 - 3.
    EXPECT_EQ(glyphCodes(m), (std::vector<std::int32_t>{1, 2, 5, 12}));
    EXPECT_EQ(m.SvobUzel, (std::vector<std::uint8_t>{0, 1, 0}));
    EXPECT_EQ(m.X, (std::vector<Real>{0, 0, 4}));
    EXPECT_EQ(m.Y, (std::vector<Real>{0, 3, 3}));
    // Node 2 carries Fx 10, Fy -5, M 2.5 at 3(k-1), 3(k-1)+1, 3(k-1)+2.
    EXPECT_EQ(m.Nagr, (std::vector<Real>{0, 0, 0, 10, -5, 2.5L, 0, 0, 0}));
    EXPECT_EQ(m.Xmin, 0);
    EXPECT_EQ(m.Xmax, 4);
    EXPECT_EQ(m.Ymin, 0);
    EXPECT_EQ(m.Ymax, 3);
    EXPECT_EQ(m.NI, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(m.NJ, (std::vector<std::int32_t>{2, 3}));
    EXPECT_EQ(m.TipElem, (std::vector<std::uint8_t>{1, 2}));
    EXPECT_EQ(m.TipJestk, (std::vector<std::int32_t>{1, 1}));
    EXPECT_EQ(m.Dlina, (std::vector<Real>{3, 4}));
    EXPECT_EQ(m.Qx, (std::vector<Real>{0, 0}));
    EXPECT_EQ(m.Qy, (std::vector<Real>{0, -10}));
    // Block 10 says A 0.01, J 0.0002, E 2.1E11: the stiffness type takes them.
    EXPECT_EQ(m.NJestk, 1);
    ASSERT_EQ(m.arJestk.size(), 1u);
    EXPECT_EQ(m.arJestk[0].Nomer, 1);
    EXPECT_EQ(m.arJestk[0].A, 0.01L);
    EXPECT_EQ(m.arJestk[0].J, 0.0002L);
    EXPECT_EQ(m.arJestk[0].E, 2.1E11L);
    EXPECT_EQ(m.NArOpor, 2);
    ASSERT_EQ(m.arOpor.size(), 2u);
    EXPECT_EQ(m.arOpor[0].Uzel, 1);
    EXPECT_EQ(m.arOpor[0].PerX, 0);
    EXPECT_EQ(m.arOpor[0].PerY, 0);
    EXPECT_EQ(m.arOpor[0].PerUgol, 0);
    EXPECT_EQ(m.arOpor[1].Uzel, 3);
    EXPECT_EQ(m.arOpor[1].PerX, kNotPrescribed);
    EXPECT_EQ(m.arOpor[1].PerY, 0.01L);
    EXPECT_EQ(m.arOpor[1].PerUgol, kNotPrescribed);
    expectRasp(m, {{2, 0, -10}});
    EXPECT_EQ(std::count(log.events.begin(), log.events.end(), "reportError"), 0);

    // The same bytes from memory read the same.
    Read fromBytes = readBytes(fixtureBytes("two_bar_frame.dat"));
    EXPECT_TRUE(fromBytes.ok);
    EXPECT_EQ(describe(fromBytes.model), describe(m));
}

TEST(ChtenieDat, FileThatCannotBeReadLeavesAnEmptyModel) {
    struct Case {
        std::string name;
        std::string path;
    };
    // Larger than any project file, yet cheap to make: a sparse file of zeros, which would read
    // as an empty model if it were read at all.
    char dir[] = "/tmp/strovik_huge_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string huge = std::string(dir) + "/huge.dat";
    {
        std::FILE *f = std::fopen(huge.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
        ASSERT_EQ(truncate(huge.c_str(), off_t(kLargestProjectFile + 1)), 0);
    }
    const std::vector<Case> cases = {
        {"missing file", std::string(STROVIK_FIXTURES) + "/no_such_file.dat"},
        {"directory", std::string(STROVIK_FIXTURES)},
        {"endless device", "/dev/zero"},
        {"file larger than any project file", huge},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        ASSERT_TRUE(ChtenieDatFromBytes(m, fixtureBytes("two_bar_frame.dat")));
        HookLog log;

        EXPECT_FALSE(ChtenieDat(m, c.path, log.hooks()));

        EXPECT_EQ(log.events,
                  (std::vector<std::string>{"freeGlyphs", "reportError", "afterReading"}));
        EXPECT_EQ(m.NUzl, 0);
        EXPECT_EQ(m.NElem, 0);
        EXPECT_EQ(m.NPer, 0);
        EXPECT_EQ(m.NJestk, 0);
        EXPECT_EQ(m.NRaspr, 0);
        EXPECT_EQ(m.NArOpor, 0);
        EXPECT_TRUE(m.X.empty() && m.NI.empty() && m.NZ.empty() && m.arOpor.empty());
    }
    std::remove(huge.c_str());
    rmdir(dir);
}

TEST(ChtenieDat, ReadsAFileWhoseSizeIsNotKnownInAdvance) {
    // A named pipe has no size: the reader grows its buffer as the bytes come. The trailing
    // blank lines take the content past the first buffer.
    const std::string content = fixtureBytes("two_bar_frame.dat") + std::string(100000, '\n');
    char dir[] = "/tmp/strovik_fifo_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string fifo = std::string(dir) + "/model.dat";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] {
        // Opening blocks until the reader opens the other end.
        if (std::FILE *f = std::fopen(fifo.c_str(), "wb")) {
            std::fwrite(content.data(), 1, content.size(), f);
            std::fclose(f);
        }
    });
    Model m;
    const bool ok = ChtenieDat(m, fifo);
    writer.join();
    std::remove(fifo.c_str());
    rmdir(dir);

    EXPECT_TRUE(ok);
    EXPECT_EQ(describe(m), describe(readBytes(fixtureBytes("two_bar_frame.dat")).model));
}

TEST(ChtenieDatFromBytes, HooksRunInTheOrderOfTheReadingSteps) {
    const std::string frame = fixtureBytes("two_bar_frame.dat");
    struct Case {
        std::string name;
        std::string bytes;
        bool ok;
        std::vector<std::string> events;
    };
    const std::vector<Case> cases = {
        {"complete read", frame, true, {"freeGlyphs", "afterReading"}},
        {"error in block 9",
         replaced(frame, " 2  3  2  1\r\n", " 2  x  2  1\r\n"),
         false,
         {"freeGlyphs", "reportError", "afterReading"}},
        // Reading stops inside block 7; the codes and flags are then derived from what was read
        // (after the message), so that they cover every entry and every node.
        {"error in block 7",
         replaced(frame, " 8  0.01", " 8  0,01"),
         false,
         {"freeGlyphs", "reportError", "afterReading"}},
        {"empty file", "", false, {"freeGlyphs", "reportError", "afterReading"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Model m;
        HookLog log;
        EXPECT_EQ(ChtenieDatFromBytes(m, c.bytes, log.hooks()), c.ok);
        EXPECT_EQ(log.events, c.events);
    }
}

TEST(ChtenieDatFromBytes, EmptyFileGivesAnEmptyModelAndAReadError) {
    Read r = readBytes("");
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.reported);
    EXPECT_EQ(r.model.NUzl, 0);
    EXPECT_EQ(r.model.NElem, 0);
    EXPECT_EQ(r.model.NOpor, 0);
    EXPECT_EQ(r.model.NPer, 0);
    EXPECT_EQ(r.model.NJestk, 0);
    EXPECT_EQ(r.model.NRaspr, 0);
    EXPECT_TRUE(r.model.X.empty() && r.model.NI.empty() && r.model.Rasp.empty());
}

// A count holds 0 to 65535: no writer writes another value, so a file that holds one is damaged
// and its count is a read error, where the reading stops, rather than a count taken modulo 65536.
TEST(ChtenieDatFromBytes, CountsOutsideTheirFieldAreReadErrors) {
    struct Case {
        std::string token;
        bool ok;
        Count nodes;
    };
    const std::vector<Case> cases = {
        {"4", true, 4},
        {"65535", true, 65535},
        {"65536", false, 0},
        {"65537", false, 0},
        {"70000", false, 0},
        {"2147483647", false, 0},
        {"-1", false, 0},
        {"-65535", false, 0},
        {"-2147483648", false, 0},
        // Not a 32-bit integer: the token itself is the error.
        {"2147483648", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.token);
        // The file ends after block 4: the missing node lines read as zeros without error.
        Read r = readBytes(" 3  0  0\r\nT\r\n 0\r\n " + c.token + "\r\n");
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.model.NUzl, c.nodes);
        EXPECT_EQ(r.model.X.size(), c.nodes);
        EXPECT_EQ(r.model.Nagr.size(), 3u * c.nodes);
        EXPECT_EQ(r.model.NOpor, 3);
    }
}

// The same for the other counts and for the element types (a byte) and the element numbers of
// the load lines, in the example file.
TEST(ChtenieDatFromBytes, EveryCountAndTypeOutsideItsFieldIsAReadError) {
    const std::string rama = exampleBytes("rama.dat");
    ASSERT_FALSE(rama.empty());
    struct Case {
        const char *name;
        std::string from, to;
    };
    const std::vector<Case> cases = {
        {"support count", " 2 2 1\r\n", " 65538 2 1\r\n"},
        {"stiffness type count", " 2 2 1\r\n", " 2 -2 1\r\n"},
        {"loaded element count", " 2 2 1\r\n", " 2 2 65537\r\n"},
        {"element count", "\r\n 3\r\n 4\r\n", "\r\n 65539\r\n 4\r\n"},
        {"prescribed displacement count", " 1\r\n 5\r\n", " 1\r\n 65541\r\n"},
        {"element type of block 9", " 2  3  3  2\r\n", " 2  3  259  2\r\n"},
        {"element type of block 10", " 3  0.012", " 259  0.012"},
        {"element type below 0", " 3  0.012", " -253  0.012"},
        {"element number of a load", " 2  3  -10  0\r\n", " 65538  3  -10  0\r\n"},
        {"negative element number of a load", " 2  3  -10  0\r\n", " -1  3  -10  0\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string damaged = replaced(rama, c.from, c.to);
        ASSERT_NE(damaged, rama);
        const Read r = readBytes(damaged);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(shortFileMessage(r.model), "");
    }
    const Read whole = readBytes(rama);
    EXPECT_TRUE(whole.ok);
    EXPECT_EQ(whole.model.TipElem, (std::vector<std::uint8_t>{1, 3, 1}));
}

// A file that ends while numbers are still due reads them as 0 without error, and says in which
// block it ended: cut at the start of each line of the example, within its last line of block 10
// (its last E then reads 2.1E1) and within its load line. Blanks after the closing line, or a file
// without the closing line whose loads are all there, did not end early.
TEST(ChtenieDatFromBytes, AFileCutShortSaysInWhichBlockItEnded) {
    const std::string rama = exampleBytes("rama.dat");
    std::vector<std::size_t> lineStarts{0};
    for (std::size_t i = 0; i < rama.size(); ++i)
        if (rama[i] == '\n')
            lineStarts.push_back(i + 1);
    // Lines: counts, title, 3, 4, 1, 5, five supports, four nodes, three elements twice, a load,
    // the closing line.
    ASSERT_EQ(lineStarts.size(), 24u);
    const auto cutAtLine = [&](std::size_t line) { return rama.substr(0, lineStarts[line]); };
    struct Case {
        std::string name;
        std::string bytes;
        int block;
    };
    // Cut before the node count, a file has no node to start the bounding box from: a read
    // error, which says enough.
    for (const std::size_t line : {0u, 1u, 2u, 3u}) {
        SCOPED_TRACE(line);
        const Read r = readBytes(line == 0 ? rama.substr(0, 3) : cutAtLine(line));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(shortFileMessage(r.model), "");
    }
    std::vector<Case> cases = {
        {"after the node count", cutAtLine(4), 5},
        {"after the 1", cutAtLine(5), 6},
        {"after the displacement count", cutAtLine(6), 7},
        {"within the displacements", cutAtLine(8), 7},
        {"after the displacements", cutAtLine(11), 8},
        {"within the nodes", cutAtLine(13), 8},
        {"after the nodes", cutAtLine(15), 9},
        {"after block 9", cutAtLine(18), 10},
        {"within the last line of block 10", rama.substr(0, lineStarts[21] - 3), 10},
        {"after block 10", cutAtLine(21), 11},
        {"within the load line", rama.substr(0, lineStarts[21] + 6), 11},
        {"without the closing line", cutAtLine(22), 0},
        {"whole", rama, 0},
        {"with blank lines after", rama + "\r\n\r\n  ", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Read r = readBytes(c.bytes);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.model.endedInBlock, c.block);
        const std::string message = shortFileMessage(r.model);
        if (c.block == 0) {
            EXPECT_EQ(message, "");
        } else {
            EXPECT_EQ(message.rfind(kShortFileMessage, 0), 0u) << message;
            EXPECT_NE(message.find("в блоке " + std::to_string(c.block) + " ("), std::string::npos)
                << message;
        }
    }
    // Cut within the last E, which reads 2.1E1: the load is gone.
    const Read cut = readBytes(rama.substr(0, lineStarts[21] - 3));
    ASSERT_EQ(cut.model.ElemJestk.size(), 3u);
    EXPECT_EQ(cut.model.ElemJestk[2].E, 21);
    EXPECT_EQ(cut.model.NRaspr, 0);
}

TEST(ChtenieDatFromBytes, StiffnessTypeAndLoadCountsComeFromTheData) {
    // Block 1 promises 3 stiffness types and 5 loaded elements; the elements use types 1 and 2
    // and two of them are loaded.
    std::string text = replaced(beamWithLoads(" 1  1  -2  0\r\n 3  1  0  4\r\n 0  0  0  0\r\n"),
                                " 1  1  0\r\n", " 2  3  5\r\n");
    Read r = readBytes(text);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.model.NOpor, 2);
    EXPECT_EQ(r.model.NJestk, 2);
    EXPECT_EQ(r.model.NRaspr, 2);
}

TEST(ChtenieDatFromBytes, LoadLines) {
    struct Case {
        std::string name;
        std::string loadLines;
        std::vector<ZapRaspr> rasp; // NomElem, Qx, Qy; Qy is written before Qx in the file
    };
    const std::vector<Case> cases = {
        {"no load lines", "", {}},
        {"zero load leaves the element unloaded", " 4  1  0  0\r\n 0  0  0  0\r\n", {}},
        {"later line for the same element wins",
         " 2  1  -3  1\r\n 2  1  5  0\r\n 0  0  0  0\r\n",
         {{2, 0, 5}}},
        {"out of order lines come out in element order",
         " 4  1  2  0\r\n 1  1  0  7\r\n 3  1  -1  1\r\n 0  0  0  0\r\n",
         {{1, 7, 0}, {3, 1, -1}, {4, 0, 2}}},
        {"lines after the closing line are still read",
         " 0  0  0  0\r\n 3  1  1  0\r\n",
         {{3, 0, 1}}},
        {"last line without its line end", " 1  1  2  3", {{1, 3, 2}}},
        {"missing numbers at the end read as 0", " 2  1  6", {{2, 0, 6}}},
        // Numbers above NElem have no element and are skipped like 0 (beyond 65535 they are no
        // element number at all: a read error).
        {"numbers outside the elements",
         " 5  1  9  9\r\n 65535  1  9  9\r\n 2  1  3  0\r\n",
         {{2, 0, 3}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Read r = readBytes(beamWithLoads(c.loadLines));
        ASSERT_TRUE(r.ok);
        expectRasp(r.model, c.rasp);
        std::vector<Real> qx(4), qy(4);
        for (const ZapRaspr &z : c.rasp) {
            qx[std::size_t(z.NomElem) - 1] = z.Qx;
            qy[std::size_t(z.NomElem) - 1] = z.Qy;
        }
        EXPECT_EQ(r.model.Qx, qx);
        EXPECT_EQ(r.model.Qy, qy);
    }
}

// A load line that fails to read stops the reading; the loads of its element stay as the lines
// before left them.
TEST(ChtenieDatFromBytes, FailingLoadLineKeepsTheLoadsBefore) {
    struct Case {
        std::string name;
        std::string loadLines;
        Real qx2, qy2; // the loads of element 2 after the read
    };
    const std::vector<Case> cases = {
        {"second value fails", " 2  1  -3  1\r\n 2  1  5  x\r\n", 1, -3},
        {"first value fails", " 2  1  -3  1\r\n 2  1  x  7\r\n", 1, -3},
        {"first line fails", " 2  1  5  1,5\r\n", 0, 0},
        {"element outside the model", " 2  1  -3  1\r\n 9  1  5  x\r\n", 1, -3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Read r = readBytes(beamWithLoads(c.loadLines));
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.model.Qx, (std::vector<Real>{0, c.qx2, 0, 0}));
        EXPECT_EQ(r.model.Qy, (std::vector<Real>{0, c.qy2, 0, 0}));
    }
}

TEST(ChtenieDatFromBytes, ElementTypeComesFromBlock10AndEachStiffnessTypeFromItsFirstElement) {
    // Block 9 says type 1 for element 1, block 10 says 3; block 9 says 2 for element 2, block 10
    // says 1.
    std::string text =
        replaced(beamWithLoads(""), " 1  0.01  0.0002  2.1E11\r\n", " 3  7.5  -3  1E300\r\n");
    text = replaced(text, " 2  3  1  1\r\n", " 2  3  2  1\r\n");
    Read r = readBytes(text);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.model.TipElem, (std::vector<std::uint8_t>{3, 1, 1, 1}));
    ASSERT_EQ(r.model.arJestk.size(), 2u);
    EXPECT_EQ(r.model.arJestk[0].A, 7.5L);
    EXPECT_EQ(r.model.arJestk[0].J, -3);
    EXPECT_EQ(r.model.arJestk[0].E, 1E300L);
    EXPECT_EQ(r.model.arJestk[1].Nomer, 2);
}

TEST(ChtenieDatFromBytes, DecimalCommaStopsTheReadingAndKeepsWhatWasRead) {
    const std::string text =
        replaced(beamWithLoads(""), " 2  0  0  0  0\r\n", " 2,5  0  0  0  0\r\n");
    Read r = readBytes(text);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.reported);
    // Nodes 1 and 2 were read, node 3 was where the reading stopped.
    EXPECT_EQ(r.model.NUzl, 5);
    EXPECT_EQ(r.model.X, (std::vector<Real>{0, 1, 0, 0, 0}));
    EXPECT_EQ(r.model.NZ, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(r.model.NElem, 4);
    EXPECT_EQ(r.model.NI.size(), 4u);
    EXPECT_EQ(r.model.NI, (std::vector<std::int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(r.model.NJestk, 0); // no stiffness type was read
}

TEST(ChtenieDatFromBytes, IntegerTokens) {
    struct Case {
        std::string token;
        bool ok;
        Count stored;
    };
    const std::vector<Case> cases = {
        {"+5", true, 5},
        {"0000000000000000000000000000005", true, 5},
        // A 32-bit number, but no count.
        {"-0000000000000000000002147483648", false, 0},
        {"00000000000000000000002147483648", false, 0},
        {"18446744073709551621", false, 0}, // 2^64 + 5
        {"007", true, 7},
        {"-2147483648", false, 0},
        {"1.0", false, 0},
        {"1e3", false, 0},
        {"+", false, 0},
        {"-", false, 0},
        {"12a", false, 0},
        {"0x10", false, 0},
        {"$10", false, 0},
        {"1,0", false, 0},
        {"-2147483649", false, 0},
        {"99999999999", false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.token);
        // The token is the number of support nodes, which nothing replaces.
        Read r =
            readBytes(replaced(beamWithLoads(""), " 1  1  0\r\n", " " + c.token + "  1  0\r\n"));
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.model.NOpor, c.stored);
    }
}

TEST(ChtenieDatFromBytes, InvalidRealTokensAreReadErrors) {
    const std::vector<std::string> tokens = {
        "2,5", "1.2.3", "1e",   "1e+", "e5",    ".",     "+",  "-.",        "1d5",     "0x1p3",
        "inf", "nan",   "1.5f", "--1", "1e5.5", "1e2e3", "１", "1.19e4932", "-1e5000",
    };
    for (const std::string &t : tokens) {
        SCOPED_TRACE(t);
        Read r = readBytes(oneNodeWithLine(" " + t + "  0  0  0  0"));
        EXPECT_FALSE(r.ok);
    }
}

TEST(ChtenieDatFromBytes, NumbersReadButNotKeptMustStillBeValid) {
    struct Case {
        std::string name;
        std::string from, to;
        bool ok;
    };
    const std::vector<Case> cases = {
        {"block 5 with a comma", " 1\r\n 2\r\n", " 1,0\r\n 2\r\n", false},
        {"block 5 too large", " 1\r\n 2\r\n", " 1e5000\r\n 2\r\n", false},
        {"block 5 large but an 80-bit real", " 1\r\n 2\r\n", " 1e4000\r\n 2\r\n", true},
        {"block 10 area with a comma", " 1  0.01  0.0002", " 1  0,01  0.0002", false},
        {"block 10 modulus too large", "0.0002  2.1E11", "0.0002  2.1E5000", false},
        {"block 10 modulus of 30 digits too large", "0.0002  2.1E11",
         "0.0002  123456789012345678901234567890e4920", false},
        {"block 10 modulus of 30 digits", "0.0002  2.1E11",
         "0.0002  123456789012345678901234567890e-20", true},
        {"block 11 second integer", " 2  1  -3  1\r\n", " 2  one  -3  1\r\n", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Read r = readBytes(replaced(beamWithLoads(" 2  1  -3  1\r\n"), c.from, c.to));
        EXPECT_EQ(r.ok, c.ok);
    }
}

bool sameBits(Real a, Real b) {
    // The 80-bit value only; the rest of the 16 bytes is padding.
    return std::memcmp(&a, &b, 10) == 0;
}

Real referenceConversion(const std::string &text) {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return strtold_l(text.c_str(), nullptr, c);
}

TEST(ChtenieDatFromBytes, RealsAreConvertedExactly) {
    struct Case {
        std::string token;
        Real value; // the compiler's own conversion of the same decimal text
    };
    const std::vector<Case> cases = {
        {"0.1", 0.1L},
        {"12.345678", 12.345678L},
        {"-0.0025", -0.0025L},
        {"2.1E11", 2.1E11L},
        {"1E-05", 1E-05L},
        {"1.2345679E08", 1.2345679E08L},
        {"0.33333333", 0.33333333L},
        {"+7", 7.0L},
        {"5.", 5.0L},
        {".5", 0.5L},
        {"-.5", -0.5L},
        {"-0", -0.0L},
        {"0e99999", 0.0L},
        {"1e-0000000000000000000000000000000000000000000000000000000000005", 1e-5L},
        // 19 digits: the largest mantissa the exact path takes.
        {"9999999999999999999", 9999999999999999999.0L},
        {"0.1234567890123456789", 0.1234567890123456789L},
        // 20 digits: 2^64 - 1 and 2^64 + 1 both round to 2^64 (the latter a tie, to even).
        {"18446744073709551615", 18446744073709551615.0L},
        {"18446744073709551617", 18446744073709551617.0L},
        // 20 digits whose last is 0 stay on the exact path; 2.5 units in the last place do not.
        {"12345678901234567890", 12345678901234567890.0L},
        {"1234567890123456789.5", 1234567890123456789.5L},
        {"-1234567890123456789000e-3", -1234567890123456789000e-3L},
        {"12345678901234567890123e-3", 12345678901234567890123e-3L},
        {"1000000000000000000000000e-23", 10.0L},
        // 2^63 + 1 times ten needs 67 bits: one rounding.
        {"9223372036854775809e1", 9223372036854775809e1L},
        // Around 1 + 2^-64, halfway between 1 and the next 80-bit value.
        {"1.0000000000000000000542101086242752217", 1.0000000000000000000542101086242752217L},
        {"1.0000000000000000000542101086242752218", 1.0000000000000000000542101086242752218L},
        // The edges of the table of exact powers of ten.
        {"1e27", 1e27L},
        {"1e-27", 1e-27L},
        {"9999999999999999999e27", 9999999999999999999e27L},
        {"9999999999999999999e-27", 9999999999999999999e-27L},
        {"1234567890123456789e-27", 1234567890123456789e-27L},
        {"1.5e28", 1.5e28L},
        {"1e-28", 1e-28L},
        {"0.000000000000000000000000000001", 1e-30L},
        // 64 characters: the longest real token.
        {"000000000000000000000000000000000000000000000000000000000001.5", 1.5L},
        {"1.00000000000000000000000000000000000000000000000000000000000001", 1.0L},
        // The ends of the 80-bit range.
        {"1e4932", 1e4932L},
        {"1.18973149535723176502e4932", 1.18973149535723176502e4932L},
        {"-1.18973149535723176502e4932", -1.18973149535723176502e4932L},
        {"3.3621031431120935063e-4932", 3.3621031431120935063e-4932L},
        {"1e-4940", 1e-4940L},
        {"3.6e-4951", 3.6e-4951L},
        {"1e-4960", 0.0L},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.token);
        ASSERT_LE(c.token.size(), 64u);
        Read r = readBytes(oneNodeWithLine(" " + c.token + "  0  0  0  0"));
        ASSERT_TRUE(r.ok);
        const Real x = r.model.X.at(0);
        EXPECT_TRUE(sameBits(x, c.value)) << realText(x) << " vs " << realText(c.value);
        EXPECT_TRUE(sameBits(x, referenceConversion(c.token)));
    }
}

TEST(ChtenieDatFromBytes, LongRunsAreCutAt32And64Characters) {
    // 33 characters: the first 32 ("0...01") are element 1's first node, "2" its other node.
    const std::string elementRun = std::string(31, '0') + "12  1  1\r\n";
    Read elements = readBytes(replaced(beamWithLoads(""), " 1  2  1  1\r\n", " " + elementRun));
    ASSERT_TRUE(elements.ok);
    EXPECT_EQ(elements.model.NI[0], 1);
    EXPECT_EQ(elements.model.NJ[0], 2);
    EXPECT_EQ(elements.model.TipJestk[0], 1);
    EXPECT_EQ(elements.model.Dlina[0], 1);

    // 66 characters: "1." and 62 zeros are X, "25" is Y.
    const std::string nodeRun = "1." + std::string(62, '0') + "25  3  4  5  6";
    Read node = readBytes(oneNodeWithLine(" " + nodeRun));
    ASSERT_TRUE(node.ok);
    EXPECT_EQ(node.model.X[0], 1);
    EXPECT_EQ(node.model.Y[0], 25);
    EXPECT_EQ(node.model.Nagr, (std::vector<Real>{3, 4, 5}));
}

TEST(ChtenieDatFromBytes, PrescribedDisplacementOverTwoPhysicalLines) {
    struct Case {
        std::string name;
        std::string block7;
        std::vector<std::int32_t> codes;
        std::vector<Real> values;
    };
    const std::vector<Case> cases = {
        {"each value on the line after its code",
         " 1\r\n 0.5\r\n 2  0.25\r\n",
         {1, 2},
         {0.5L, 0.25L}},
        // The line skip after the first value takes the second entry with it; the second entry
        // is then read from the first node line.
        {"next entry on the value's line", " 1\r\n 0.5  2  0.25\r\n", {1, 0}, {0.5L, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Read r = readBytes(replaced(beamWithLoads(""), " 1  0\r\n 2  0\r\n", c.block7));
        EXPECT_EQ(r.model.NZ, c.codes);
        EXPECT_EQ(r.model.PER, c.values);
    }
}

TEST(ChtenieDatFromBytes, WhatFollowsTheLastBlockEndsTheReadingWithoutError) {
    const std::string loads = " 2  1  -3  1\r\n 0  0  0  0\r\n";
    const std::string expected = describe(readBytes(beamWithLoads(loads)).model);
    const std::vector<std::string> trailers = {
        "\r\n\r\n\r\n",
        "  \t \r\n   ",
        "\x1A",
        "\x1A 2,5 and anything else",
        "\r\n\x1A\r\n 1  1  1  1\r\n",
    };
    for (const std::string &t : trailers) {
        SCOPED_TRACE(t);
        Read r = readBytes(beamWithLoads(loads + t));
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(describe(r.model), expected);
    }
}

TEST(ChtenieDatFromBytes, CtrlZEndsTheFileWhereverItStands) {
    // Right after the 1 of node 2's X: node 2 gets X = 1 and the rest reads as 0.
    Read r = readBytes(replaced(beamWithLoads(""), " 1  0  0  0  0\r\n",
                                " 1\x1A"
                                "7  0  0  0  0\r\n"));
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.model.X, (std::vector<Real>{0, 1, 0, 0, 0}));
    EXPECT_EQ(r.model.NI, (std::vector<std::int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(r.model.Dlina, (std::vector<Real>{0, 0, 0, 0}));
    EXPECT_EQ(r.model.NJestk, 0);
}

TEST(ChtenieDatFromBytes, LineEnds) {
    const std::string crlf = beamWithLoads(" 2  1  -3  1\r\n 0  0  0  0\r\n");
    const std::string expected = describe(readBytes(crlf).model);
    struct Case {
        std::string name;
        std::string bytes;
        bool same;
    };
    const std::vector<Case> cases = {
        {"LF alone ends a line", replacedAll(crlf, "\r\n", "\n"), true},
        // A CR that is not before an LF is a separator inside the line, so the line skip goes
        // past the 9 to the LF.
        {"lone CR inside a line", replaced(crlf, " 4\r\n", " 4\r 9\r\n"), true},
        // Without LF the file is one line: block 1's line skip consumes it all, no nodes.
        {"CR alone does not end a line", replacedAll(crlf, "\r\n", "\r"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Read r = readBytes(c.bytes);
        EXPECT_EQ(r.ok, c.same);
        EXPECT_EQ(describe(r.model) == expected, c.same);
    }
}

TEST(ChtenieDatFromBytes, NumbersOutsideTheModelAreKeptAndNeverIndexed) {
    const std::string text = " 1  3  0\r\n"
                             "T\r\n"
                             " 4\r\n"
                             " 2\r\n"
                             " 1\r\n"
                             " 4\r\n"
                             " 0  1\r\n"
                             " -3  2\r\n"
                             " 7  3\r\n"
                             " 2147483647  4\r\n"
                             " 0  0  0  0  0\r\n"
                             " 3  4  0  0  0\r\n"
                             " 0  1  1  0\r\n"
                             " -1  2  1  -1\r\n"
                             " 1  3  1  70000\r\n"
                             " 2147483647  1  1  2147483647\r\n"
                             " 1  1  1  1\r\n"
                             " 1  1  1  1\r\n"
                             " 1  1  1  1\r\n"
                             " 1  1  1  1\r\n"
                             " 5  1  9  9\r\n"
                             " 65535  1  9  9\r\n"
                             " 0  0  0  0\r\n";
    Read r = readBytes(text);
    ASSERT_TRUE(r.ok);
    const Model &m = r.model;
    EXPECT_EQ(m.NI, (std::vector<std::int32_t>{0, -1, 1, 2147483647}));
    EXPECT_EQ(m.NJ, (std::vector<std::int32_t>{1, 2, 3, 1}));
    EXPECT_EQ(m.Dlina, (std::vector<Real>{0, 0, 0, 0}));
    EXPECT_EQ(m.TipJestk, (std::vector<std::int32_t>{0, -1, 70000, 2147483647}));
    EXPECT_EQ(m.NJestk, 0);
    EXPECT_TRUE(m.arJestk.empty());
    expectRasp(m, {});
    EXPECT_EQ(m.NZ, (std::vector<std::int32_t>{0, -3, 7, 2147483647}));
    // 0 and -3 are rotations of node 0; 7 is X of node 3; 2^31 - 1 is X of node 715827883,
    // glyph code 5 * 715827883 - 4 cut to 32 bits.
    EXPECT_EQ(glyphCodes(m), (std::vector<std::int32_t>{0, 0, 11, -715827885}));
    EXPECT_EQ(m.SvobUzel, (std::vector<std::uint8_t>{1, 1}));
    EXPECT_EQ(m.NArOpor, 3);
    ASSERT_EQ(m.arOpor.size(), 3u);
    EXPECT_EQ(m.arOpor[0].Uzel, 0);
    EXPECT_EQ(m.arOpor[0].PerUgol, 2);
    EXPECT_EQ(m.arOpor[1].Uzel, 3);
    EXPECT_EQ(m.arOpor[1].PerX, 3);
    EXPECT_EQ(m.arOpor[2].Uzel, 715827883);
    EXPECT_EQ(m.arOpor[2].PerX, 4);
}

// Load lines the model cannot hold as written keep what the format does with them (a line for
// an element that does not exist is left out, a later line for an element replaces an earlier
// one) and each is told, naming its line; the block's own lines begin at line 22.
TEST(ChtenieDatFromBytes, TellsOfLoadLinesItCannotKeepAsWritten) {
    struct Case {
        std::string name;
        std::string loads;
        std::vector<Real> qy; // per element, as kept
        std::vector<std::string> notes;
    };
    const auto gone = [](int line, int element) {
        std::string text = "Строка ";
        text += std::to_string(line);
        text += ": распределенная нагрузка на элемент ";
        text += std::to_string(element);
        return text + " не учтена: такого элемента в модели нет.";
    };
    std::string many;
    std::vector<std::string> manyNotes;
    for (int k = 0; k < 12; ++k) {
        many += " 9  1  -1  0\r\n";
        if (k < 10)
            manyNotes.push_back(gone(22 + k, 9));
    }
    manyNotes.push_back(
        "Еще строк распределенной нагрузки, не учтенных или заменивших прежние: 2.");
    const std::vector<Case> cases = {
        {"every line kept", " 1  1  -2  0\r\n 3  1  -4  0\r\n 0  0  0  0\r\n", {-2, 0, -4, 0}, {}},
        {"an element beyond the model",
         " 1  1  -2  0\r\n 5  1  -4  0\r\n 0  0  0  0\r\n",
         {-2, 0, 0, 0},
         {gone(23, 5)}},
        {"two lines for one element",
         " 3  1  -2  0\r\n 1  1  -1  0\r\n 3  1  -6  0\r\n 0  0  0  0\r\n",
         {-1, 0, -6, 0},
         {"Строка 24: распределенная нагрузка на элемент 3 заменила заданную в строке 22."}},
        {"more lines than are named", many + " 0  0  0  0\r\n", {0, 0, 0, 0}, manyNotes},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Read r = readBytes(beamWithLoads(c.loads));
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.model.Qy, c.qy);
        EXPECT_EQ(r.model.readNotes, c.notes);
        EXPECT_EQ(fileMessages(r.model), c.notes);
    }
}

TEST(ChtenieDatFromBytes, ReadErrorLeavesCountsThatMatchTheArrays) {
    struct Case {
        std::string name;
        std::string bytes;
        Count nodes, elements, prescribed;
    };
    const std::string beam = beamWithLoads("");
    const std::vector<Case> cases = {
        // NElem was read, the arrays were not yet sized: both counts fall back to 0.
        {"bad node count", replaced(beam, " 5\r\n", " 5x\r\n"), 0, 0, 0},
        {"bad element count", replaced(beam, " 4\r\n", " four\r\n"), 0, 0, 0},
        // Arrays sized, NPer read as 0 is what the model has.
        {"bad block 5 real", replaced(beam, " 1\r\n 2\r\n", " 1,0\r\n 2\r\n"), 5, 4, 0},
        {"bad second code", replaced(beam, " 2  0\r\n", " two  0\r\n"), 5, 4, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Read r = readBytes(c.bytes);
        const Model &m = r.model;
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(m.NOpor, 1);
        EXPECT_EQ(m.NUzl, c.nodes);
        EXPECT_EQ(m.NElem, c.elements);
        EXPECT_EQ(m.NPer, c.prescribed);
        for (const std::size_t n : {m.X.size(), m.Y.size(), m.SvobUzel.size(), m.Nagr.size() / 3})
            EXPECT_EQ(n, m.NUzl);
        for (const std::size_t n : {m.NI.size(), m.NJ.size(), m.TipElem.size(), m.TipJestk.size(),
                                    m.Dlina.size(), m.Qx.size(), m.Qy.size()})
            EXPECT_EQ(n, m.NElem);
        for (const std::size_t n : {m.NZ.size(), m.PER.size()})
            EXPECT_EQ(n, m.NPer);
    }
}

TEST(ChtenieDatFromBytes, ReadErrorInBlock7DerivesFlagsFromWhatWasRead) {
    const std::string text = replaced(beamWithLoads(""), " 2  0\r\n", " 2  zero\r\n");
    Read r = readBytes(text);
    EXPECT_FALSE(r.ok);
    // Code 1 was read (X of node 1: glyph code 1, node 1 not free); code 2 too, its value not.
    EXPECT_EQ(r.model.NZ, (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(glyphCodes(r.model), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(r.model.SvobUzel, (std::vector<std::uint8_t>{0, 1, 1, 1, 1}));
    EXPECT_EQ(r.model.NArOpor, 1);
}

// Reading the element blocks on a second thread, from where they begin when every record of
// blocks 7 and 8 has a line of its own, must give exactly what reading the blocks one after the
// other gives: for files laid out otherwise (the guess is wrong), for errors in the node blocks
// while the element blocks are being read, and for errors in the element blocks themselves.
// Every one-character change of a small file is read both ways.
TEST(ChtenieDatFromBytes, ElementBlocksOnASecondThreadReadAsOneAfterTheOther) {
    const std::string base = beamWithLoads(" 2 0  -1.5  0\r\n 4 0  2  0.5\r\n 0 0 0 0\r\n");
    std::vector<std::string> variants = {base, fixtureBytes("two_bar_frame.dat")};
    for (std::size_t i = 0; i <= base.size(); ++i) {
        variants.push_back(std::string(base).erase(std::min(i, base.size() - 1), 1));
        variants.push_back(std::string(base).insert(i, "\r\n"));
        variants.push_back(std::string(base).insert(i, " 7"));
        variants.push_back(std::string(base).insert(i, "x"));
    }
    for (const std::string &bytes : variants) {
        SCOPED_TRACE(bytes);
        std::string read[2];
        const ElementReading modes[] = {ElementReading::Sequential, ElementReading::Parallel};
        for (int k = 0; k < 2; ++k) {
            Model m;
            HookLog log;
            const bool ok = ChtenieDatFromBytes(m, bytes, log.hooks(), modes[k]);
            read[k] = (ok ? "ok\n" : "error\n") + describe(m);
            for (const std::string &e : log.events)
                read[k] += e + ' ';
        }
        ASSERT_EQ(read[1], read[0]);
    }
}

} // namespace
} // namespace strovik
