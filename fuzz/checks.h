#pragma once

// What every fuzz target asserts about one input, beyond not crashing. Each check returns an
// empty text when the input passes and otherwise says what went wrong; the libFuzzer targets
// abort on such a text, and the test suite feeds the stored corpus through the same checks.

#include <string>
#include <string_view>

namespace strovik::fuzz {

// The project file reader: both element-reading modes give the same model; every array has the
// length its count promises; a model that is read without error and written by the entry form's
// writer reads back to the same values and the same file.
std::string checkProjectFile(std::string_view bytes);

// The settings file: reading its lines into the settings stops cleanly or stores exactly the two
// size lines; the lines written from any grid texts and control states read back the same.
std::string checkSettingsFile(std::string_view bytes);

// The three rules for typed text, with both decimal separators.
std::string checkTypedText(std::string_view bytes);

// The number texts: ChisloToStr read back (by the project reader and by the typed-text rule)
// rounds to the same 8 significant digits; the general text of precision 15 reads back to itself.
// The first ten bytes give a real (sign, exponent, mantissa); the whole input is also read as a
// typed number.
std::string checkNumberText(std::string_view bytes);

} // namespace strovik::fuzz
