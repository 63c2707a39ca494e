/*
 * Turns the settings window's texts and switches into the lines of a settings file and applies
 * such lines again. SetkaVSpisok builds the lines and settingsFileText joins them;
 * settingsFileLines cuts a text back into lines, which readSettingsLines works through in a fixed
 * order. Control states reach the window through SettingsReadTarget, while the two sizes are
 * written straight into DisplaySettings. Failures are reported as message texts, and steps already
 * taken are not undone.
 */
#include "document/settingslist.h"

#include "model/typedtext.h"

namespace strovik {

namespace {

const char *flagLine(bool on) {
    return on ? " 1 " : " 0 ";
}

// SpisokVSetku: rows 1 and 2 take lines 1 and 2; false (after the message) when a line is
// missing, row 1 already filled when only line 2 is.
bool fillGrid(const std::vector<std::string> &lines, SettingsReadTarget &target) {
    for (int row = 1; row <= 2; ++row) {
        const std::size_t index = std::size_t(row - 1);
        if (index >= lines.size()) {
            target.showMessage(listIndexMessage(index));
            return false;
        }
        target.setGridValue(row, lines[index]);
    }
    return true;
}

} // namespace

SettingsControlStates initialControlStates() {
    // A default-constructed object supplies the built-in values, so changing a default in
    // DisplaySettings changes these starting states as well.
    const DisplaySettings s;
    SettingsControlStates states{};
    auto set = [&states](SettingsControl c, bool on) { states[std::size_t(c)] = on; };
    set(SettingsControl::NumHide, s.NumHide);
    set(SettingsControl::NumTransp, s.NumTransp);
    set(SettingsControl::SilaHide, s.SilaHide);
    set(SettingsControl::SilaTransp, s.SilaTransp);
    set(SettingsControl::ElemsHide, s.ElemsHide);
    set(SettingsControl::ElemsTransp, s.ElemsTransp);
    set(SettingsControl::OporaHide, s.OporaHide);
    set(SettingsControl::OporaTransp, s.OporaTransp);
    set(SettingsControl::ZnacHide, s.ZnacHide);
    set(SettingsControl::ZnacenTransp, s.ZnacenTransp);
    set(SettingsControl::Stroi, true);
    set(SettingsControl::SLAU, s.SLAUOff);
    set(SettingsControl::NoRis, !s.Risovat);
    set(SettingsControl::PokazMax, s.PokazMax);
    return states;
}

std::vector<std::string> RazmeryVSpisok(std::int32_t razmerUzla, std::int32_t vysotaEpur) {
    return {" " + std::to_string(razmerUzla), " " + std::to_string(vysotaEpur)};
}

std::vector<std::string> SetkaVSpisok(const std::string &gridRow1, const std::string &gridRow2,
                                      const SettingsControlStates &states) {
    std::vector<std::string> lines;
    lines.reserve(kSettingsFileLines);
    lines.push_back(" " + gridRow1);
    lines.push_back(" " + gridRow2);
    for (bool on : states)
        lines.emplace_back(flagLine(on));
    return lines;
}

std::string settingsFileText(const std::vector<std::string> &lines) {
    std::string text;
    for (const std::string &line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

std::vector<std::string> settingsFileLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n')
            continue;
        lines.emplace_back(text.substr(start, i - start));
        // Steps over the LF of a CR LF pair, which would otherwise add an empty line after every
        // real one. A lone LF still counts: "a\r\n\nb" gives "a", "" and "b".
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

// The form is checked by hand before readWholeNumber because that rule also takes hexadecimal
// forms, which a file line must not use. " -25" gives -25; "25 " with a trailing blank, a lone
// sign and a line of blanks give nullopt.
std::optional<std::int32_t> readSizeLine(std::string_view line) {
    std::size_t i = line.find_first_not_of(' ');
    if (i == std::string_view::npos)
        return std::nullopt;
    if (line[i] == '+' || line[i] == '-')
        ++i;
    if (i == line.size())
        return std::nullopt;
    for (; i < line.size(); ++i)
        if (line[i] < '0' || line[i] > '9')
            return std::nullopt;
    // Only blanks, a sign and decimal digits are left, which the typed-text rule reads with its
    // range check.
    const WholeNumberResult result = readWholeNumber(line);
    if (!result.ok)
        return std::nullopt;
    return result.value;
}

bool readControlLine(std::string_view line) {
    return readFlagLine(line);
}

std::string listIndexMessage(std::size_t index) {
    return "List index out of bounds (" + std::to_string(index) + ")";
}

std::string notIntegerMessage(std::string_view text) {
    return "'" + std::string(text) + "' is not a valid integer value";
}

bool readSettingsLines(const std::vector<std::string> &lines, DisplaySettings &settings,
                       SettingsReadTarget &target) {
    if (!fillGrid(lines, target))
        return false;
    for (std::size_t c = 0; c < kSettingsControls; ++c) {
        const SettingsControl control = SettingsControl(c);
        const std::size_t index = lineOfControl(control) - 1;
        // Checked per control, so a short file still sets the controls it has. With 5 lines, the
        // first three controls are set and the fourth stops the reading with "List index out of
        // bounds (5)".
        if (index >= lines.size()) {
            target.showMessage(listIndexMessage(index));
            return false;
        }
        target.setControl(control, readControlLine(lines[index]));
    }
    // The click operations may have shown messages or rebuilt the scheme; the grid shows the
    // file's sizes again before they are applied.
    fillGrid(lines, target);
    std::int32_t *const sizes[] = {&settings.RazmerUzla, &settings.VysotaEpur};
    for (std::size_t k = 0; k < 2; ++k) {
        const std::optional<std::int32_t> value = readSizeLine(lines[k]);
        if (!value) {
            target.showMessage(notIntegerMessage(lines[k]));
            return false;
        }
        *sizes[k] = *value;
    }
    // The rebuild uses the settings in force, so both sizes and the glyph flags have to be stored
    // before it. The repeated clicks need the glyphs it builds and come last.
    target.storeGlyphFlags();
    target.rebuild();
    target.repeatGlyphClicks();
    return true;
}

std::optional<std::string> applySizeTexts(const std::string &gridRow1, const std::string &gridRow2,
                                          DisplaySettings &settings) {
    // The added blank is part of the text that is read and quoted, so a first row of "ten" is
    // reported as "' ten' is not a valid integer value".
    const std::pair<std::string, std::int32_t *> sizes[] = {{" " + gridRow1, &settings.RazmerUzla},
                                                            {" " + gridRow2, &settings.VysotaEpur}};
    for (const auto &[text, value] : sizes) {
        const WholeNumberResult result = readWholeNumber(text);
        if (!result.ok)
            return notIntegerMessage(text);
        *value = result.value;
    }
    return std::nullopt;
}

} // namespace strovik
