#pragma once

// The settings list: the 16 text lines that stand between the settings window and a settings file
// (.nst), with the rules by which they are written and read. Plain C++: the window drives it
// through SettingsReadTarget.
//
// Lines 1 and 2 are the two size texts of the settings grid, each written with one more leading
// blank than the grid shows; lines 3 to 16 are " 1 " (on) or " 0 " (off), one per control, in the
// order of SettingsControl. Texts are UTF-8 here; the window converts to and from the file's
// single-byte code page.

#include "model/displaysettings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace strovik {

inline constexpr std::size_t kSettingsFileLines = 16;

// The controls of lines 3 to 16, in line order. Stroi is the radio group's item "строй" (on) as
// opposed to "мех"; NoRis is on when drawing is off.
enum class SettingsControl {
    NumHide,
    NumTransp,
    SilaHide,
    SilaTransp,
    ElemsHide,
    ElemsTransp,
    OporaHide,
    OporaTransp,
    ZnacHide,
    ZnacenTransp,
    Stroi,
    SLAU,
    NoRis,
    PokazMax,
};
inline constexpr std::size_t kSettingsControls = 14;
using SettingsControlStates = std::array<bool, kSettingsControls>;

inline constexpr std::size_t lineOfControl(SettingsControl control) {
    return std::size_t(control) + 3;
}

// The controls' states that the built-in settings give (the radio group on "строй").
SettingsControlStates initialControlStates();

// RazmeryVSpisok: the two size lines, " " + the value in decimal.
std::vector<std::string> RazmeryVSpisok(std::int32_t razmerUzla, std::int32_t vysotaEpur);

// SetkaVSpisok: the 16 lines of a settings file from the two grid texts (as typed) and the
// controls' states.
std::vector<std::string> SetkaVSpisok(const std::string &gridRow1, const std::string &gridRow2,
                                      const SettingsControlStates &states);

// The file text: every line ended by CR LF, the last one too.
std::string settingsFileText(const std::vector<std::string> &lines);

// The lines of a file text: a line ends at CR LF, CR or LF; text after the last line end is one
// more line; an empty text has no lines.
std::vector<std::string> settingsFileLines(std::string_view text);

// A size line: any number of leading blanks, an optional sign, decimal digits and nothing after
// them; nullopt for anything else (hexadecimal forms too) and outside the 32-bit range.
std::optional<std::int32_t> readSizeLine(std::string_view line);

// A line from 3 to 16: on when it holds the digit 1 anywhere.
bool readControlLine(std::string_view line);

// The messages of the read failures, worded as the platform words them.
std::string listIndexMessage(std::size_t index);
std::string notIntegerMessage(std::string_view text);

// What reading a settings file acts on: the settings window.
class SettingsReadTarget {
public:
    virtual ~SettingsReadTarget() = default;
    // SpisokVSetku for one row (1 or 2) of the grid: its caption and the line as its value.
    virtual void setGridValue(int row, const std::string &text) = 0;
    // Sets a control's state; a control whose state changes runs its click operation.
    virtual void setControl(SettingsControl control, bool on) = 0;
    // FlazhkiVPeremennye: the ten glyph settings take the states of their check boxes.
    virtual void storeGlyphFlags() = 0;
    // Dodo: the scheme is rebuilt with the settings in force.
    virtual void rebuild() = 0;
    // PovtorFlazhkov: the click operations of the node-number, force and value-label check boxes
    // run once more, on the freshly built glyphs.
    virtual void repeatGlyphClicks() = 0;
    virtual void showMessage(const std::string &text) = 0;
};

// Read file once the lines are in: grid, controls, grid again, sizes, glyph settings, rebuild,
// repeated clicks. A missing line stops the reading where it is first needed with the list-index
// message, a size line that is not a whole number with the conversion message; what was done
// before stays done (RazmerUzla keeps its new value when only line 2 is bad). True when every
// step ran.
bool readSettingsLines(const std::vector<std::string> &lines, DisplaySettings &settings,
                       SettingsReadTarget &target);

// Apply ("Применить настройки") before its rebuild: RazmerUzla and then VysotaEpur from " " + the
// grid texts, read as whole numbers (the typed-text rule, hexadecimal forms included). Returns the
// conversion message of the first text that fails, RazmerUzla keeping its new value when only the
// second fails; nullopt when both were stored.
std::optional<std::string> applySizeTexts(const std::string &gridRow1, const std::string &gridRow2,
                                          DisplaySettings &settings);

} // namespace strovik
