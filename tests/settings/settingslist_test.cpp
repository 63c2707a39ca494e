#include "document/settingslist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace strovik;

namespace {

using Lines = std::vector<std::string>;

// Records what a read does to the window, in order.
class RecordingTarget : public SettingsReadTarget {
public:
    // One list for all kinds of calls, so that a comparison also checks their order relative to
    // each other.
    std::vector<std::string> events;

    void setGridValue(int row, const std::string &text) override {
        events.push_back("grid" + std::to_string(row) + "=" + text);
    }
    // Controls are logged by their line in the file, which lets the expected events be generated
    // from line numbers.
    void setControl(SettingsControl control, bool on) override {
        events.push_back("line" + std::to_string(lineOfControl(control)) + (on ? "=on" : "=off"));
    }
    void storeGlyphFlags() override { events.push_back("store"); }
    void rebuild() override { events.push_back("rebuild"); }
    void repeatGlyphClicks() override { events.push_back("repeat"); }
    void showMessage(const std::string &text) override { events.push_back("message: " + text); }
};

// A settings file of n lines: sizes " 7" and " 80", then lines alternating " 1 " and " 0 ".
Lines fileOf(std::size_t n) {
    Lines lines;
    for (std::size_t k = 1; k <= n; ++k)
        lines.push_back(k == 1 ? " 7" : k == 2 ? " 80" : k % 2 ? " 1 " : " 0 ");
    return lines;
}

} // namespace

TEST(SettingsList, InitialSettingsGiveTheSixteenLinesWithOneMoreBlankBeforeTheSizes) {
    // The grid shows " 5" and " 70" after start.
    const Lines lines = SetkaVSpisok(" 5", " 70", initialControlStates());
    // Two sizes and fourteen controls. SetkaVSpisok puts a blank before the grid text, so " 5"
    // becomes "  5", while RazmeryVSpisok below starts from the number and gives " 5".
    const Lines expected = {"  5", "  70", " 0 ", " 1 ", " 0 ", " 1 ", " 0 ", " 1 ",
                            " 0 ", " 1 ",  " 0 ", " 1 ", " 1 ", " 0 ", " 0 ", " 1 "};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(settingsFileText({"  5", " 0 "}), "  5\r\n 0 \r\n");
    EXPECT_EQ(RazmeryVSpisok(5, 70), (Lines{" 5", " 70"}));
}

TEST(SettingsList, LinesEndAtCrLfCrOrLf) {
    // CR LF counts as one line end but LF CR as two, hence the empty line in the last case. An end
    // at the close of the text adds no empty line, and a last line without one still counts.
    const std::vector<std::pair<std::string, Lines>> cases = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\rb\nc", {"a", "b", "c"}},
        {"\r\n\r\n", {"", ""}},
        {"a\n\rb", {"a", "", "b"}},
    };
    for (const auto &[text, lines] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(settingsFileLines(text), lines);
    }
}

TEST(SettingsList, SizeLinesAreDecimalWholeNumbersAndControlLinesLookForAOne) {
    // Leading blanks and a sign are accepted; a trailing blank, or one between sign and digits, is
    // not. 2147483648 is one more than a 32-bit signed integer holds.
    const std::vector<std::pair<std::string, std::optional<std::int32_t>>> sizes = {
        {"   5", 5},
        {"+8", 8},
        {"-3", -3},
        {" 10 ", std::nullopt},
        {"$10", std::nullopt},
        {"0x10", std::nullopt},
        {"", std::nullopt},
        {" - 3", std::nullopt},
        {"2147483648", std::nullopt},
        {"abc", std::nullopt}};
    for (const auto &[line, value] : sizes) {
        SCOPED_TRACE(line);
        EXPECT_EQ(readSizeLine(line), value);
    }
    // A 1 anywhere in the line turns the control on, so " 10" counts as on.
    EXPECT_TRUE(readControlLine(" 10"));
    EXPECT_TRUE(readControlLine("1"));
    EXPECT_FALSE(readControlLine(" 0 "));
    EXPECT_FALSE(readControlLine(""));
}

// A failed read undoes nothing: the grid and control changes made before the failure stay, and the
// message comes last.
TEST(SettingsList, ReadingRunsItsStepsInOrderAndStopsAtTheFirstMissingLineOrBadSize) {
    const std::vector<std::string> allControls = [] {
        std::vector<std::string> events;
        for (std::size_t line = 3; line <= 16; ++line)
            events.push_back("line" + std::to_string(line) + (line % 2 ? "=on" : "=off"));
        return events;
    }();
    auto controlsUpTo = [&](std::size_t lastLine) {
        return std::vector<std::string>(allControls.begin(),
                                        allControls.begin() + std::ptrdiff_t(lastLine - 2));
    };
    auto join = [](std::vector<std::vector<std::string>> parts) {
        std::vector<std::string> all;
        for (auto &p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const std::vector<std::string> grid = {"grid1= 7", "grid2= 80"};

    Lines badFirst = fileOf(16);
    // The grid takes any text, so a bad size is still shown there and fails only when it is turned
    // into a number, after all the controls.
    badFirst[0] = " 7x";
    Lines badSecond = fileOf(16);
    badSecond[1] = "";
    struct Case {
        const char *name;
        Lines lines;
        std::vector<std::string> events;
        std::int32_t razmer, vysota;
        bool ok;
    };
    const std::vector<Case> cases = {
        {"no line", {}, {"message: List index out of bounds (0)"}, 5, 70, false},
        {"one line",
         fileOf(1),
         {"grid1= 7", "message: List index out of bounds (1)"},
         5,
         70,
         false},
        {"ten lines", fileOf(10),
         join({grid, controlsUpTo(10), {"message: List index out of bounds (10)"}}), 5, 70, false},
        {"sixteen lines", fileOf(16),
         join({grid, allControls, grid, {"store", "rebuild", "repeat"}}), 7, 80, true},
        {"twenty lines", fileOf(20),
         join({grid, allControls, grid, {"store", "rebuild", "repeat"}}), 7, 80, true},
        {"bad line 1", badFirst,
         join({{"grid1= 7x", "grid2= 80"},
               allControls,
               {"grid1= 7x", "grid2= 80"},
               {"message: ' 7x' is not a valid integer value"}}),
         5, 70, false},
        {"bad line 2", badSecond,
         join({{"grid1= 7", "grid2="},
               allControls,
               {"grid1= 7", "grid2="},
               {"message: '' is not a valid integer value"}}),
         7, 70, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // New settings for each case, since a failed read is expected to leave the starting 5 and
        // 70 wherever it stored nothing.
        DisplaySettings settings;
        RecordingTarget target;
        EXPECT_EQ(readSettingsLines(c.lines, settings, target), c.ok);
        EXPECT_EQ(target.events, c.events);
        EXPECT_EQ(settings.RazmerUzla, c.razmer);
        EXPECT_EQ(settings.VysotaEpur, c.vysota);
    }
}

TEST(SettingsList, ApplyReadsTheGridTextsWithAnAddedBlank) {
    DisplaySettings settings;
    // Unlike readSizeLine, this accepts "$10" and reads it as hexadecimal, giving 16.
    EXPECT_EQ(applySizeTexts(" 8", "$10", settings), std::nullopt);
    EXPECT_EQ(settings.RazmerUzla, 8);
    EXPECT_EQ(settings.VysotaEpur, 16);

    DisplaySettings first;
    // The message quotes the text with the added blank. The second size is valid but is not
    // stored, because the first one failed.
    EXPECT_EQ(applySizeTexts("abc", " 90", first), "' abc' is not a valid integer value");
    EXPECT_EQ(first.RazmerUzla, 5);
    EXPECT_EQ(first.VysotaEpur, 70);

    DisplaySettings second;
    // The first size is already stored when the second fails on its trailing blank, so 9 stays.
    EXPECT_EQ(applySizeTexts(" 9", " 9 ", second), "'  9 ' is not a valid integer value");
    EXPECT_EQ(second.RazmerUzla, 9);
    EXPECT_EQ(second.VysotaEpur, 70);
}
