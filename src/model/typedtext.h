#pragma once

// The three rules by which text typed by the user is read.

#include "model/model.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace strovik {

struct WholeNumberResult {
    bool ok = false;
    std::int32_t value = 0;
    // 0 when ok; otherwise the 1-based position of the first character that does not fit
    // (1 for an empty text).
    int errorPosition = 0;
};

// Leading blanks skipped, optional sign, decimal digits, nothing after them (not even a blank);
// "$1F", "x1F" and "0x1F" are read as hexadecimal. Values outside the 32-bit range fail.
WholeNumberResult readWholeNumber(std::string_view text);

// Leading and trailing blanks allowed, optional sign, digits with at most one decimal separator,
// optional exponent "E"/"e" with optional sign and digits. Fails on anything else and on
// overflow.
std::optional<Real> readDecimalNumber(std::string_view text, char decimalSeparator);

// On when the text contains the digit 1 anywhere.
bool readFlagLine(std::string_view text);

} // namespace strovik
