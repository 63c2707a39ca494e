#pragma once

// The line shapes that both project-file writers (the keyboard entry form and the mesh
// generator) give the same block, so that each shape is written in one place.

#include "model/model.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace strovik {

// Writers end every line, the last one too, with CR LF.
inline constexpr std::string_view kProjectLineEnd = "\r\n";

// A count alone on its line, after one blank: " 12".
std::string countLine(std::uint64_t count);
void appendCountLine(std::string &out, std::uint64_t count);

// The stiffness values that end a line of block 10: A, J and E, each by ChisloToStr, two blanks
// between them and none around.
std::string stiffnessValues(Real A, Real J, Real E);
void appendStiffnessValues(std::string &out, Real A, Real J, Real E);

// The lines joined, each followed by lineEnd (the last one too).
std::string joinLines(const std::vector<std::string> &lines, std::string_view lineEnd);

} // namespace strovik
