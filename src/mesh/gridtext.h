#pragma once

// The project file text of a regular rectangular frame: NY horizontal layers of NX nodes, the
// bottom layer fully fixed, vertical bars between the layers, horizontal bars in every layer but
// the bottom one and optionally one brace per panel, all bars of one stiffness type, no loads.
// Plain C++: the generator window and the batch command both put their values in here.

#include "model/projectlines.h" // joinLines

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace strovik {

// The generator's values; the defaults are the initial texts of the generator window's fields.
struct SetkaParameters {
    std::int32_t NX = 11;
    std::int32_t NY = 12;
    std::int32_t N0 = 1; // the number given to the first node in every node reference
    double X0 = 0;
    double Y0 = 0;
    double DX = 3;
    double DY = 3;
    double A = 0.002;
    double J = 2e-6;
    double E = 2e8;
    bool raskos = true; // one diagonal brace in every panel
};

// What a grid of NX x NY nodes holds. Unsigned 64-bit, so that the counts of any pair of 32-bit
// NX, NY >= 2 are exact and can be named when they are refused.
struct SetkaCounts {
    std::uint64_t nodes = 0;
    std::uint64_t elements = 0;
    std::uint64_t displacements = 0; // prescribed: three per node of the bottom layer
};

// NX, NY >= 2.
SetkaCounts setkaCounts(std::int32_t nx, std::int32_t ny, bool raskos);

// The reader keeps the counts of a project file in 16 bits; a larger count would be read back as
// a different, broken model.
inline constexpr std::uint64_t kMaxProjectFileCount = 65535;
bool fitsProjectFile(const SetkaCounts &counts);

inline constexpr const char *kAtLeastTwoMessage = " Не меньше 2";

// The message that refuses a grid too large for a project file (UTF-8).
std::string tooLargeMessage(const SetkaCounts &counts);

// What else keeps a grid whose counts fit from being a model that can be used, the first in the
// order of the fields: node numbers outside 1 to 65535 (a project file's nodes), a coordinate
// beyond the range of the generator's 64-bit floats (it would be written "INF", which the reader
// refuses), a step of 0 (bars of no length), an A, J or E that is not above 0 (1e-400 reads as 0).
enum class SetkaValueProblem {
    None,
    NodeNumbersOutOfRange,
    CoordinatesTooLarge,
    ZeroStepX,
    ZeroStepY,
    AreaNotPositive,
    InertiaNotPositive,
    ModulusNotPositive
};
SetkaValueProblem setkaValueProblem(const SetkaParameters &p);

// The messages that refuse such a grid: for the window, in its fields' words (UTF-8), and for the
// command line, naming the option.
std::string valueProblemMessage(const SetkaParameters &p, SetkaValueProblem problem);
std::string valueProblemCommandLineText(const SetkaParameters &p, SetkaValueProblem problem);

// The lines of the project file, without line ends; the title line is UTF-8. Requires NX, NY >= 2,
// counts that fit a project file and no value problem.
std::vector<std::string> setkaLines(const SetkaParameters &p);

} // namespace strovik
