/*
 * Checks that projectFileBytes turns a Model and the entry form's texts into exact bytes, and that
 * ChtenieDatFromBytes reads those bytes back into an equal Model. The tests of single lines start
 * from bar(), change a few fields and compare the result with literal text. The title and the
 * leading supports count come from the texts while the blocks below come from the Model, so a test
 * has to prepare both. The round-trip tests start from bytes instead and need no expected text.
 */
#include "model/projectwriter.h"

#include "model/projectfile.h"
#include "model/projectlines.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace strovik {
namespace {

// The count fields as the entry form's activation fills them: one blank, then the count.
EntryFormTexts activationTexts(const Model &m, const std::string &title = kInitialTitle) {
    auto field = [](unsigned count) { return " " + std::to_string(count); };
    // The order follows the members of EntryFormTexts. Every entry is a string, so swapping two
    // would still compile and put counts in the wrong fields.
    return {title, field(m.NUzl), field(m.NJestk), field(m.NElem), field(m.NOpor), field(m.NRaspr)};
}

// Two nodes, one element of type 2 with stiffness type 1, node 1 held along X and Y and turned
// by 0.5 rad, a transverse load of -10 on the element.
Model bar() {
    Model m;
    m.NUzl = 2;
    m.X = {0, 1.5L};
    m.Y = {0, -2};
    // Three values per node: indexes 3 to 5 belong to node 2 and come out after its coordinates as
    // 10, -0.33333333 and 1E-05, which pins eight significant digits and the two-digit exponent.
    m.Nagr = {0, 0, 0, 10, -1.0L / 3, 0.00001L};
    m.NElem = 1;
    m.NI = {1};
    m.NJ = {2};
    m.TipElem = {2};
    m.TipJestk = {1};
    m.NJestk = 1;
    m.arJestk = {{1, 0.01L, 0.0002L, 2.1e11L}};
    m.NOpor = 1;
    m.NPer = 3;
    // NZ and PER pair up by index, so the 0.5 belongs to restraint number 3.
    m.NZ = {1, 2, 3};
    m.PER = {0, 0, 0.5L};
    m.NRaspr = 1;
    m.Rasp = {{1, 0, -10}};
    return m;
}

std::string written(const Model &m, const EntryFormTexts &texts) {
    const ProjectFileBytes file = projectFileBytes(m, texts);
    // EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that returns a
    // value.
    EXPECT_EQ(file.refusal, "");
    return file.bytes;
}

// After the title come the counts of elements, nodes, supports and restraints, each on its own
// line. Then follow the restraints, one line per node, one per element (ends, type, stiffness
// type), one stiffness line per element led by the element's type, and the loads, ended by a line
// of four zeros.
TEST(ProjectFileBytes, WritesEveryBlockLineForLine) {
    // "Рама" in Windows-1251.
    const std::string expected = " 1  1  1\r\n"
                                 "\xD0\xE0\xEC\xE0 1\r\n"
                                 " 1\r\n"
                                 " 2\r\n"
                                 " 1\r\n"
                                 " 3\r\n"
                                 " 1  0\r\n"
                                 " 2  0\r\n"
                                 " 3  0.5\r\n"
                                 " 0  0  0  0  0\r\n"
                                 " 1.5  -2  10  -0.33333333  1E-05\r\n"
                                 " 1  2  2  1\r\n"
                                 " 2  0.01  0.0002  2.1E11\r\n"
                                 " 1  2  -10  0\r\n"
                                 " 0  0  0  0\r\n";
    EXPECT_EQ(written(bar(), activationTexts(bar(), "Рама 1")), expected);
}

TEST(ProjectFileBytes, LinesOfTheEdgeCases) {
    Model m = bar();
    EntryFormTexts texts = activationTexts(m);

    // After the supports table was saved its field holds the count without the blank.
    texts.leOpor = "2";
    // Ten bytes are the first line without its blank (7), its line end (2) and the first letter of
    // the initial title, 0xCA in Windows-1251. The model still has one support, so the 2 can only
    // come from the form text.
    EXPECT_EQ(written(m, texts).substr(0, 10), "2  1  1\r\n\xCA");

    // Elements sharing a stiffness type repeat its values; no loads, no closing line.
    m.NElem = 2;
    m.NI = {1, 2};
    m.NJ = {2, 1};
    m.TipElem = {1, 1};
    m.TipJestk = {1, 1};
    m.NRaspr = 0;
    m.Rasp.clear();
    const std::string file = written(m, activationTexts(m));
    const std::string tail = " 1  2  1  1\r\n"
                             " 2  1  1  1\r\n"
                             " 1  0.01  0.0002  2.1E11\r\n"
                             " 1  0.01  0.0002  2.1E11\r\n";
    // Without this check a file shorter than the tail would make the unsigned subtraction below
    // wrap around.
    ASSERT_GE(file.size(), tail.size());
    EXPECT_EQ(file.substr(file.size() - tail.size()), tail);

    // A load of element 4 (type 2): Qy before Qx.
    m.NElem = 4;
    m.NI = {1, 2, 1, 2};
    m.NJ = {2, 1, 2, 1};
    m.TipElem = {1, 1, 1, 2};
    m.TipJestk = {1, 1, 1, 1};
    m.NRaspr = 1;
    // The record holds no type: the 2 in the expected line is looked up as TipElem of element 4.
    m.Rasp = {{4, 0, -10}};
    const std::string loaded = written(m, activationTexts(m));
    const std::string loadTail = " 4  2  -10  0\r\n 0  0  0  0\r\n";
    EXPECT_EQ(loaded.substr(loaded.size() - loadTail.size()), loadTail);
}

TEST(ProjectFileBytes, EntriesMissingFromShortListsAreWrittenAsZero) {
    Model m = bar();
    m.X.resize(1);    // node 2 has no X
    m.NRaspr = 2;     // one load record listed
    m.TipJestk = {3}; // no such stiffness record
    m.PER.resize(2);  // the rotation's value is missing
    const std::string file = written(m, activationTexts(m));
    EXPECT_NE(file.find(" 3  0\r\n 0  0  0  0  0\r\n 0  -2  10"), std::string::npos);
    EXPECT_NE(file.find(" 1  2  2  3\r\n 2  0  0  0\r\n"), std::string::npos);
    // The second load has no record and becomes a zero line of its own, in front of the closing
    // one, hence two equal lines.
    const std::string loadTail = " 1  2  -10  0\r\n 0  0  0  0\r\n 0  0  0  0\r\n";
    EXPECT_EQ(file.substr(file.size() - loadTail.size()), loadTail);
}

TEST(ProjectFileBytes, RefusesTitlesThatCannotBeWrittenNamingTheCharacter) {
    struct Case {
        std::string title, refusal;
    };
    // The check mark has no byte in Windows-1251. The two control characters are refused for
    // another reason, and the message names them by code point because they cannot be shown.
    const Case cases[] = {
        {"Рама ✓", "Файл не записан: символ «✓» в заголовке нельзя записать в кодировке "
                   "Windows-1251."},
        {"Рама\n2", "Файл не записан: управляющий символ U+000A в заголовке разорвал бы файл "
                    "при чтении."},
        {"Рама\x1A", "Файл не записан: управляющий символ U+001A в заголовке разорвал бы файл "
                     "при чтении."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        const ProjectFileBytes file = projectFileBytes(bar(), activationTexts(bar(), c.title));
        EXPECT_EQ(file.refusal, c.refusal);
        EXPECT_EQ(file.bytes, "");
    }
    // Every Cyrillic letter, the euro sign and the numero sign have their bytes.
    const ProjectFileBytes file = projectFileBytes(bar(), activationTexts(bar(), "ЁёАЯая€№"));
    EXPECT_EQ(file.refusal, "");
    // The first line takes exactly 10 bytes, so the title starts at offset 10. Its 8 characters
    // become 8 bytes, and the line end makes 10.
    EXPECT_EQ(file.bytes.substr(10, 10), "\xA8\xB8\xC0\xDF\xE0\xFF\x88\xB9\r\n");
}

std::string fileBytes(const std::string &path) {
    // Binary mode keeps the CR LF pairs and the Windows-1251 bytes as they are. A file that cannot
    // be opened yields an empty string.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void expectSameModel(const Model &a, const Model &b) {
    EXPECT_EQ(a.NUzl, b.NUzl);
    EXPECT_EQ(a.NElem, b.NElem);
    EXPECT_EQ(a.NJestk, b.NJestk);
    EXPECT_EQ(a.NOpor, b.NOpor);
    EXPECT_EQ(a.NPer, b.NPer);
    EXPECT_EQ(a.NRaspr, b.NRaspr);
    EXPECT_EQ(a.X, b.X);
    EXPECT_EQ(a.Y, b.Y);
    EXPECT_EQ(a.Nagr, b.Nagr);
    EXPECT_EQ(a.NI, b.NI);
    EXPECT_EQ(a.NJ, b.NJ);
    EXPECT_EQ(a.TipElem, b.TipElem);
    EXPECT_EQ(a.TipJestk, b.TipJestk);
    EXPECT_EQ(a.Dlina, b.Dlina);
    EXPECT_EQ(a.Qx, b.Qx);
    EXPECT_EQ(a.Qy, b.Qy);
    EXPECT_EQ(a.NZ, b.NZ);
    EXPECT_EQ(a.PER, b.PER);
    // The sizes are asserted because the loop indexes both lists by the length of the first. A
    // failed ASSERT leaves only this function, not its caller.
    ASSERT_EQ(a.arJestk.size(), b.arJestk.size());
    for (std::size_t i = 0; i < a.arJestk.size(); ++i) {
        EXPECT_EQ(a.arJestk[i].Nomer, b.arJestk[i].Nomer);
        EXPECT_EQ(a.arJestk[i].A, b.arJestk[i].A);
    }
    ASSERT_EQ(a.Rasp.size(), b.Rasp.size());
    for (std::size_t i = 0; i < a.Rasp.size(); ++i) {
        EXPECT_EQ(a.Rasp[i].NomElem, b.Rasp[i].NomElem);
        EXPECT_EQ(a.Rasp[i].Qx, b.Rasp[i].Qx);
        EXPECT_EQ(a.Rasp[i].Qy, b.Rasp[i].Qy);
    }
}

// Read, write, read again: the same model, and writing that gives the same bytes.
void expectRoundTrip(const std::string &bytes) {
    Model first;
    ASSERT_TRUE(ChtenieDatFromBytes(first, bytes));
    const std::string once = written(first, activationTexts(first));
    Model second;
    ASSERT_TRUE(ChtenieDatFromBytes(second, once));
    expectSameModel(first, second);
    // The comparison is with the first written form, not the input, since the input may spell the
    // same number differently, such as 0.001250.
    EXPECT_EQ(written(second, activationTexts(second)), once);
}

TEST(ProjectFileBytes, RoundTripKeepsEveryValueOfTheExamples) {
    for (const char *name : {"rama.dat", "balka.dat", "ferma.dat", "konsol.dat"}) {
        SCOPED_TRACE(name);
        const std::string bytes = fileBytes(std::string(STROVIK_SOURCE_DIR) + "/examples/" + name);
        // An empty result means the example was not found or not readable. It ends the whole test,
        // so later names are not tried.
        ASSERT_FALSE(bytes.empty());
        expectRoundTrip(bytes);
    }
}

TEST(ProjectFileBytes, RoundTripKeepsEveryValueOfAGeneratedModel) {
    // Coordinates and loads of many magnitudes and signs, every third node turned, loads on
    // every other element.
    std::string text = " 2  3  0\r\nGenerated\r\n 30\r\n 31\r\n 1\r\n 10\r\n";
    // Gives restraint numbers 3, 6 and so on up to 30. The last two values are spelled 9E-0 and
    // 10E-1, so unusual exponent forms are read too.
    for (int i = 1; i <= 10; ++i)
        text += " " + std::to_string(3 * i) + "  " + std::to_string(i) + "E-" +
                std::to_string(i % 9) + "\r\n";
    // The second column runs from -0E0 to -23E11 at k = 23. No value needs more than eight
    // significant digits, the number the writer keeps, so exact equality can hold; 12345678 uses
    // all eight.
    for (int k = 0; k < 31; ++k)
        text += " " + std::to_string(k * 1.25e-3) + "  -" + std::to_string(k) + "E" +
                std::to_string(k % 12) + "  0.1  -2.5E-7  12345678\r\n";
    for (int e = 1; e <= 30; ++e)
        text += " " + std::to_string(e) + "  " + std::to_string(e + 1) + "  " +
                std::to_string(e % 3 + 1) + "  " + std::to_string(e % 3 + 1) + "\r\n";
    // The leading number repeats the type from the element lines, and elements of one stiffness
    // type get equal values, as sharing a record requires.
    for (int e = 1; e <= 30; ++e)
        text += " " + std::to_string(e % 3 + 1) + "  1  1  1\r\n";
    for (int e = 2; e <= 30; e += 2)
        text += " " + std::to_string(e) + "  1  -" + std::to_string(e) + ".75  0.001\r\n";
    text += " 0  0  0  0\r\n";
    expectRoundTrip(text);
}

TEST(ProjectLines, CountLinesAndStiffnessValues) {
    EXPECT_EQ(countLine(341), " 341");
    // Exponents have at least two digits and no plus sign, and there is no leading blank, unlike
    // in countLine.
    EXPECT_EQ(stiffnessValues(0.002L, 2e-6L, 2e8L), "0.002  2E-06  2E08");
}

} // namespace
} // namespace strovik
