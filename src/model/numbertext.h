#pragma once

// Number texts. All rounding is half away from zero on the exact decimal value of the 80-bit
// number.

#include "model/model.h"

#include <string>

namespace strovik {

// The number text of project files: 8 significant digits, "." as separator, an exponent of at
// least two digits (1E-05, 1.2345679E08, 2.1E11).
std::string ChisloToStr(Real value);

// The general number text with precision P (table cells and messages use 15, load values on the
// scheme 3): fixed notation for exponents -3 .. P, otherwise 1.5E3 / 5E-5.
std::string generalNumberText(Real value, int precision, char decimalSeparator);

// The fixed text of force values: 6 significant digits or one decimal, whichever keeps fewer
// digits, always exactly one decimal (10.0, 0.0, 123457.0); more than 6 integer digits fall back
// to the general text of precision 6.
std::string fixedNumberText(Real value, char decimalSeparator);

} // namespace strovik
