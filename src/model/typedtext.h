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
    // (1 for an empty text). Where a digit is missing at the end (blanks only, a lone sign or
    // prefix) it is the position just past the end; on overflow, the digit that overflows.
    int errorPosition = 0;
};

// Leading blanks (spaces, not tabs) skipped, optional sign, decimal digits, nothing after them
// (not even a blank); "$1F", "x1F" and "0x1F" (any case, sign before the prefix) are read as
// hexadecimal. Decimal values outside -2147483648 .. 2147483647 fail; a hexadecimal text gives the
// 32 bits of the number, up to $FFFFFFFF (which is -1), and the sign negates that.
WholeNumberResult readWholeNumber(std::string_view text);

// Leading and trailing blanks (spaces) allowed, optional sign, digits with at most one decimal
// separator (the one given, or a point: project files always have points, and a number copied
// from one is typed with it under any locale) and at least one digit, optional exponent "E"/"e" with optional sign and digits.
// Fails on anything else and on overflow (an underflow gives 0 or a tiny number). The result is
// the 80-bit value nearest to the text, whatever the process locale.
std::optional<Real> readDecimalNumber(std::string_view text, char decimalSeparator);

// On when the text contains the digit 1 anywhere.
bool readFlagLine(std::string_view text);

} // namespace strovik
