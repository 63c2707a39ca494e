#pragma once

// Number texts. All rounding is half away from zero on the exact decimal value of the 80-bit
// number. An infinity is written "INF" or "-INF" and a NaN "NAN" by all three.

#include "model/model.h"

#include <string>

namespace strovik {

// The number text of project files: 8 significant digits, "." as separator, an exponent of at
// least two digits (1E-05, 1.2345679E08, 2.1E11).
std::string ChisloToStr(Real value);
// The same text appended to out, for writers that build a whole file.
void appendChisloToStr(std::string &out, Real value);

// The general number text with precision P (table cells and messages use 15, load values on the
// scheme 3): P significant digits without trailing zeros, fixed notation when the value reads
// 0.d1d2... x 10^e with -3 <= e <= P, otherwise 1.5E3 / 5E-5. Zero is "0", without a sign.
std::string generalNumberText(Real value, int precision, char decimalSeparator);

// The fixed text of force values: 6 significant digits or one decimal, whichever keeps fewer
// digits, always exactly one decimal (10.0, 0.0, 123457.0); more than 6 integer digits after
// rounding fall back to the general text of precision 6. A value that rounds to 0.0 has no sign.
std::string fixedNumberText(Real value, char decimalSeparator);

namespace detail {
// ChisloToStr worked out from printed digits alone, as it is for the magnitudes that its integer
// path leaves aside; the tests compare the two paths.
std::string ChisloToStrFromPrintedDigits(Real value);
} // namespace detail

} // namespace strovik
