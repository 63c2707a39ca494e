#include "model/numbertext.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace strovik {

namespace {

// A magnitude written as 0.d1d2...dn x 10^exponent. After rounding the digits carry no trailing
// zeros and an empty digit string stands for zero.
struct DecimalDigits {
    std::string digits;
    int exponent = 0;
};

// printf rounds half to even at its last digit, which is not our rounding rule. So the digits are
// printed with a few extra digits and the rounding decision is taken on them: the printed tail is
// the exact tail rounded to those digits, so a tail that is not exactly "5000" lies on the same
// side of one half as the exact tail (4999 means at most 0.49995, 5001 at least 0.50005), and only
// a tail of "5000" needs the exact expansion. More guard digits would only make printf slower: it
// is most of the cost of filling a table of 65535 nodes.
constexpr int kGuardDigits = 4;

// Force values keep at most this many significant digits in their fixed text.
constexpr int kFixedSignificant = 6;

// Prints the first `count` significant digits of a positive finite magnitude (rounded half to
// even by printf at the last of them). The decimal point of %e follows LC_NUMERIC, which a Qt
// program sets from the user's locale, so only the digits before the exponent marker are taken.
DecimalDigits printSignificant(Real magnitude, int count) {
    // One digit before the point, count - 1 after, the point itself (up to a few bytes in some
    // locales), "e", a sign and up to five exponent digits.
    std::vector<char> buffer(static_cast<std::size_t>(count) + 32);
    int written = std::snprintf(buffer.data(), buffer.size(), "%.*Le", count - 1, magnitude);
    if (written < 0) {
        return {};
    }
    if (static_cast<std::size_t>(written) >= buffer.size()) {
        buffer.resize(static_cast<std::size_t>(written) + 1);
        std::snprintf(buffer.data(), buffer.size(), "%.*Le", count - 1, magnitude);
    }
    std::string_view text(buffer.data(), static_cast<std::size_t>(written));
    std::size_t marker = text.rfind('e');
    if (marker == std::string_view::npos) {
        return {};
    }
    DecimalDigits result;
    result.digits.reserve(static_cast<std::size_t>(count));
    for (char c : text.substr(0, marker)) {
        if (c >= '0' && c <= '9') {
            result.digits.push_back(c);
        }
    }
    // %e gives d.ddd x 10^k, which is 0.dddd x 10^(k+1).
    result.exponent = std::atoi(buffer.data() + marker + 1) + 1;
    return result;
}

// The number of significant digits that the complete decimal expansion of a positive finite
// magnitude can have. With magnitude = f x 2^b (0.5 <= f < 1) it is M x 2^(b-64) for a 64-bit
// integer M: at most 64 - b digits after the point and about 0.30103 b digits before it.
int exactDigitCount(Real magnitude) {
    int binaryExponent = 0;
    std::frexp(magnitude, &binaryExponent);
    int integerDigits = binaryExponent > 0 ? binaryExponent * 30103 / 100000 + 2 : 0;
    int fractionDigits = std::max(0, 64 - binaryExponent);
    return integerDigits + fractionDigits + 2;
}

bool isAllZeros(std::string_view digits) {
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c == '0'; });
}

// Whether the digits cut off after position `keep` (`tail`, read as 0.tail) make the kept part
// round up, half away from zero. A tail of exactly "5000..." in the printed digits may be the
// result of printf's own rounding, so then the exact expansion decides; it can run to thousands of
// digits, which is why it is printed only in this rare case.
bool roundsUp(Real magnitude, const DecimalDigits &printed, int keep) {
    std::string_view tail = std::string_view(printed.digits).substr(static_cast<std::size_t>(keep));
    if (tail.front() != '5') {
        return tail.front() > '5';
    }
    if (!isAllZeros(tail.substr(1))) {
        return true;
    }
    DecimalDigits exact = printSignificant(magnitude, exactDigitCount(magnitude));
    // A printed tail of 5000... cannot come from a carry into the exponent (that would print as
    // 1000...), so the exact expansion has the same exponent and the cut falls at the same digit.
    if (exact.digits.size() <= static_cast<std::size_t>(keep)) {
        return false;
    }
    std::string_view exactTail =
        std::string_view(exact.digits).substr(static_cast<std::size_t>(keep));
    if (exactTail.front() != '5') {
        return exactTail.front() > '5';
    }
    // A true tie (the rest all zeros) rounds away from zero as well.
    return true;
}

// The first `count` significant digits of a positive finite magnitude, cut off (not rounded),
// computed exactly in integer arithmetic. The magnitude is M x 2^(e2 - 64) with a 64-bit M; with
// s = 64 - e2 fraction bits, for -63 <= s <= 124 the integer part fits 128 bits and each fraction
// digit is (F x 10) >> s with F x 10 below 2^128. That covers about 4E-19 to 1.7E38, the numbers
// of real models, at a fraction of printf's cost; false outside it.
bool leadingDigits(Real magnitude, int count, DecimalDigits &out) {
    using U128 = unsigned __int128;
    int e2 = 0;
    const Real fraction = std::frexp(magnitude, &e2);
    const int s = 64 - e2;
    if (s < -63 || s > 124) {
        return false;
    }
    const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    U128 integer = 0;
    U128 rest = 0;
    if (s <= 0) {
        integer = U128(mantissa) << -s;
    } else if (s < 64) {
        integer = mantissa >> s;
        rest = mantissa & ((std::uint64_t(1) << s) - 1);
    } else {
        rest = mantissa;
    }
    out.digits.clear();
    out.exponent = 0;
    if (integer != 0) {
        char reversed[40];
        int n = 0;
        for (; integer != 0; integer /= 10) {
            reversed[n++] = char('0' + int(integer % 10));
        }
        out.exponent = n;
        for (int i = n - 1; i >= 0 && int(out.digits.size()) < count; --i) {
            out.digits += reversed[i];
        }
    }
    const U128 mask = s > 0 ? (U128(1) << s) - 1 : 0;
    while (int(out.digits.size()) < count) {
        const U128 scaled = s > 0 ? rest * 10 : 0;
        const int digit = s > 0 ? int(scaled >> s) : 0;
        rest = scaled & mask;
        if (out.digits.empty() && digit == 0) {
            --out.exponent; // a leading zero of a magnitude below 1
            continue;
        }
        out.digits += char('0' + digit);
    }
    return true;
}

// Rounds a positive finite magnitude half away from zero. keepFor(exponent) says how many
// significant digits to keep given the exponent of the unrounded magnitude; it may be 0 or negative
// (the cut lies before the first digit) and must not exceed maxKeep.
template <typename KeepRule>
DecimalDigits roundMagnitude(Real magnitude, int maxKeep, KeepRule keepFor) {
    // Half away from zero rounds up exactly when the first digit cut off is 5 or more, so exact
    // digits one beyond the most kept decide at once; printf is the way for the rest.
    DecimalDigits exact;
    const bool haveExact = leadingDigits(magnitude, std::max(maxKeep, 0) + 1, exact);
    DecimalDigits printed;
    if (!haveExact) {
        printed = printSignificant(magnitude, std::max(maxKeep, 0) + kGuardDigits);
        if (printed.digits.size() <= static_cast<std::size_t>(std::max(maxKeep, 0))) {
            return {}; // printf failed; not expected for a finite number
        }
    }
    const DecimalDigits &source = haveExact ? exact : printed;
    int keep = std::min(keepFor(source.exponent), maxKeep);
    if (keep < 0) {
        // The magnitude is below a tenth of the rounding unit.
        return {};
    }
    DecimalDigits result{source.digits.substr(0, static_cast<std::size_t>(keep)),
                         source.exponent};
    const bool up = haveExact ? exact.digits[static_cast<std::size_t>(keep)] >= '5'
                              : roundsUp(magnitude, printed, keep);
    if (up) {
        int i = keep - 1;
        while (i >= 0 && result.digits[static_cast<std::size_t>(i)] == '9') {
            result.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++result.digits[static_cast<std::size_t>(i)];
        } else {
            // All nines (or nothing kept): the carry makes a new leading 1.
            result.digits.insert(result.digits.begin(), '1');
            ++result.exponent;
        }
    }
    while (!result.digits.empty() && result.digits.back() == '0') {
        result.digits.pop_back();
    }
    return result;
}

using Wide = unsigned __int128;

constexpr std::uint64_t powerOf(std::uint64_t base, int exponent) {
    std::uint64_t result = 1;
    for (int i = 0; i < exponent; ++i)
        result *= base;
    return result;
}

// 5^k for k = 0 .. 27, the powers below 2^63.
constexpr int kMaxFivePower = 27;
constexpr std::array<std::uint64_t, kMaxFivePower + 1> kFivePowers = [] {
    std::array<std::uint64_t, kMaxFivePower + 1> powers{};
    for (int k = 0; k <= kMaxFivePower; ++k)
        powers[std::size_t(k)] = powerOf(5, k);
    return powers;
}();

// magnitude x 10^scale = mantissa x 2^binary x 10^scale split into its integer part and whether
// the fraction is at least one half, exactly. False when the numbers do not fit 128 bits.
bool scaledInteger(std::uint64_t mantissa, int binary, int scale, std::uint64_t &integer,
                   bool &halfOrMore) {
    if (scale > kMaxFivePower || scale < -kMaxFivePower)
        return false;
    if (scale >= 0) {
        // mantissa x 5^scale x 2^(binary + scale)
        const Wide product = Wide(mantissa) * kFivePowers[std::size_t(scale)];
        const int shift = binary + scale;
        if (shift >= 0) {
            if (shift >= 64 || (product >> (127 - shift)) != 0)
                return false;
            const Wide whole = product << shift;
            if (whole >> 64)
                return false;
            integer = std::uint64_t(whole);
            halfOrMore = false;
            return true;
        }
        const int drop = -shift;
        if (drop >= 128)
            return false;
        const Wide whole = product >> drop;
        if (whole >> 64)
            return false;
        integer = std::uint64_t(whole);
        const Wide rest = product - (whole << drop);
        halfOrMore = rest >= (Wide(1) << (drop - 1));
        return true;
    }
    // mantissa x 2^(binary - t) / 5^t with t = -scale
    const int t = -scale;
    const Wide five = kFivePowers[std::size_t(t)];
    const int shift = binary - t;
    Wide numerator = mantissa;
    Wide denominator = five;
    if (shift >= 0) {
        if (shift > 63)
            return false;
        numerator <<= shift;
    } else {
        if (-shift > 64)
            return false;
        denominator <<= -shift;
    }
    const Wide whole = numerator / denominator;
    if (whole >> 64)
        return false;
    integer = std::uint64_t(whole);
    const Wide rest = numerator - whole * denominator;
    halfOrMore = rest >= denominator - rest;
    return true;
}

// The same rounding as roundMagnitude, worked out in 128-bit integers, for the magnitudes and
// precisions where they suffice; printf is slow. False leaves the work to the printed digits.
bool roundSignificantExactly(Real magnitude, int significant, DecimalDigits &result) {
    // Beyond these the scaled numbers outgrow 128 bits anyway; the test keeps the estimate of the
    // exponent below finite and away from subnormals.
    if (significant < 1 || significant > 18 || !(magnitude >= 1e-30L && magnitude <= 1e40L))
        return false;
    // The 80-bit format keeps its 64 mantissa bits, the leading one included, and a biased binary
    // exponent: magnitude = mantissa x 2^(binary - 63) with 2^binary <= magnitude < 2^(binary + 1).
    static_assert(std::numeric_limits<Real>::digits == 64 && sizeof(Real) >= 10);
    std::uint64_t mantissa = 0;
    std::uint16_t biasedExponent = 0;
    std::memcpy(&mantissa, &magnitude, sizeof mantissa);
    std::memcpy(&biasedExponent, reinterpret_cast<const char *>(&magnitude) + 8,
                sizeof biasedExponent);
    const int binaryExponent = int(biasedExponent & 0x7FFF) - 16383;
    const int binary = binaryExponent - 63;
    const std::uint64_t low = powerOf(10, significant - 1);
    const std::uint64_t high = low * 10;
    // floor(binaryExponent x log10 2) + 1, with 78913 / 2^18 for log10 2: the decimal exponent or
    // one less; the loop below corrects it.
    int exponent = ((binaryExponent * 78913) >> 18) + 1;
    for (int attempt = 0; attempt < 3; ++attempt) {
        std::uint64_t integer = 0;
        bool halfOrMore = false;
        if (!scaledInteger(mantissa, binary, significant - exponent, integer, halfOrMore))
            return false;
        if (integer < low) {
            --exponent;
            continue;
        }
        if (integer >= high) {
            ++exponent;
            continue;
        }
        if (halfOrMore && ++integer == high) {
            integer = low;
            ++exponent;
        }
        char digits[24];
        char *end = std::to_chars(digits, digits + sizeof digits, integer).ptr;
        while (end > digits && end[-1] == '0')
            --end;
        result.digits.assign(digits, end);
        result.exponent = exponent;
        return true;
    }
    return false;
}

DecimalDigits roundSignificant(Real magnitude, int significant, bool exactPath = true) {
    DecimalDigits result;
    if (exactPath && roundSignificantExactly(magnitude, significant, result))
        return result;
    return roundMagnitude(magnitude, significant, [significant](int) { return significant; });
}

std::string nonFiniteText(Real value) {
    if (std::isnan(value)) {
        return "NAN";
    }
    return value < 0 ? "-INF" : "INF";
}

// The integer digits of a rounded magnitude, a single 0 when it is below 1.
void appendIntegerDigits(std::string &out, const DecimalDigits &number) {
    int count = static_cast<int>(number.digits.size());
    int e = number.exponent;
    if (e <= 0) {
        out += '0';
        return;
    }
    out.append(number.digits, 0, static_cast<std::size_t>(std::min(e, count)));
    if (e > count) {
        out.append(static_cast<std::size_t>(e - count), '0');
    }
}

// The digits of a rounded magnitude in fixed notation: the integer digits (0 when there are
// none), then, when digits remain, the separator, the zeros after it and the remaining digits.
void appendFixed(std::string &out, const DecimalDigits &number, char decimalSeparator) {
    int count = static_cast<int>(number.digits.size());
    int e = number.exponent;
    appendIntegerDigits(out, number);
    if (count > std::max(e, 0)) {
        out += decimalSeparator;
        if (e < 0) {
            out.append(static_cast<std::size_t>(-e), '0');
        }
        out.append(number.digits, static_cast<std::size_t>(std::max(e, 0)));
    }
}

// d1[.d2...dn]E[-]k, where the exponent k = e - 1 belongs to the form d1.d2... x 10^k.
void appendScientific(std::string &out, const DecimalDigits &number, char decimalSeparator,
                      int minExponentDigits) {
    out += number.digits.front();
    if (number.digits.size() > 1) {
        out += decimalSeparator;
        out.append(number.digits, 1);
    }
    out += 'E';
    int power = number.exponent - 1;
    if (power < 0) {
        out += '-';
    }
    std::string powerDigits = std::to_string(std::abs(power));
    if (static_cast<int>(powerDigits.size()) < minExponentDigits) {
        out.append(static_cast<std::size_t>(minExponentDigits) - powerDigits.size(), '0');
    }
    out += powerDigits;
}

// Significant digits, fixed notation for exponents -3 .. precision and scientific beyond; the
// project-file format differs from the general number text only in its two-digit exponent.
void appendSignificantText(std::string &out, Real value, int precision, char decimalSeparator,
                           int minExponentDigits, bool exactPath = true) {
    if (!std::isfinite(value)) {
        out += nonFiniteText(value);
        return;
    }
    if (value == 0) {
        out += '0';
        return;
    }
    precision = std::max(precision, 1);
    DecimalDigits number = roundSignificant(std::fabs(value), precision, exactPath);
    if (value < 0) {
        out += '-';
    }
    if (number.exponent >= -3 && number.exponent <= precision) {
        appendFixed(out, number, decimalSeparator);
    } else {
        appendScientific(out, number, decimalSeparator, minExponentDigits);
    }
}

std::string significantText(Real value, int precision, char decimalSeparator, int minExponentDigits,
                            bool exactPath = true) {
    std::string out;
    appendSignificantText(out, value, precision, decimalSeparator, minExponentDigits, exactPath);
    return out;
}

} // namespace

void appendChisloToStr(std::string &out, Real value) {
    appendSignificantText(out, value, 8, '.', 2);
}

std::string ChisloToStr(Real value) {
    return significantText(value, 8, '.', 2);
}

std::string detail::ChisloToStrFromPrintedDigits(Real value) {
    return significantText(value, 8, '.', 2, false);
}

std::string generalNumberText(Real value, int precision, char decimalSeparator) {
    return significantText(value, precision, decimalSeparator, 1);
}

std::string fixedNumberText(Real value, char decimalSeparator) {
    if (!std::isfinite(value)) {
        return nonFiniteText(value);
    }
    // Keeping one decimal of a magnitude 0.d1d2... x 10^e keeps e + 1 digits, so the rule "six
    // significant digits or one decimal, whichever keeps fewer" keeps min(6, e + 1) of them.
    DecimalDigits number =
        value == 0 ? DecimalDigits{}
                   : roundMagnitude(std::fabs(value), kFixedSignificant, [](int exponent) {
                         return std::min(kFixedSignificant, exponent + 1);
                     });
    if (number.exponent > kFixedSignificant) {
        // Decided after rounding: 999999.96 has six integer digits but rounds to seven.
        return generalNumberText(value, kFixedSignificant, decimalSeparator);
    }
    std::string out;
    if (number.digits.empty()) {
        // Rounded to zero: written without a sign. (Built from characters: assigning a literal
        // to the empty string here sets off a false -Wrestrict in GCC 12's inlined copy.)
        return std::string{'0', decimalSeparator, '0'};
    }
    if (value < 0) {
        out += '-';
    }
    appendIntegerDigits(out, number);
    out += decimalSeparator;
    int e = number.exponent;
    int count = static_cast<int>(number.digits.size());
    // The rounded magnitude is a whole number of tenths, so e >= 0 here and the tenths digit is
    // digit e + 1 (or 0 when there are no digits that far).
    out += e >= 0 && e < count ? number.digits[static_cast<std::size_t>(e)] : '0';
    return out;
}

} // namespace strovik
