#pragma once

// The scheme half of the project file's fuzz checks (it needs Qt and a QApplication): whatever
// the reader accepts, up to a bounded model size, is built into glyphs and painted, and both end.

#include <string>
#include <string_view>

namespace strovik::fuzz {

// Models with more nodes or elements than this are read but not built, so that one input costs
// milliseconds; the hangs this looks for come from values, not sizes.
inline constexpr std::size_t kLargestBuiltModel = 64;

std::string checkSchemeBuild(std::string_view bytes);

} // namespace strovik::fuzz
