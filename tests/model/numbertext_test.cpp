/*
 * Checks the three number formatters against tables of exact expected text, so that rounding,
 * notation, sign, separator and special values are pinned down to the character. Each table row is
 * formatted once and compared as a string. ChisloToStr is also run against its printed-digits
 * variant over many generated values, because a table cannot cover every magnitude its integer
 * path handles. The last test builds texts while a comma locale guard is alive and expects the
 * same decimal point as without it.
 */
#include "model/numbertext.h"

#include "model/commalocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace strovik {
namespace {

constexpr Real kInf = std::numeric_limits<Real>::infinity();
// A NaN is unequal even to itself, but the tables compare the resulting text, so it needs no
// special handling there.
constexpr Real kNan = std::numeric_limits<Real>::quiet_NaN();

struct ChisloCase {
    const char *name;
    Real value;
    std::string expected;
};

TEST(ChisloToStr, WritesEightSignificantDigitsWithTwoDigitExponent) {
    // Fixed notation holds from 0.0001 up to eight integer digits, and the choice is made after
    // rounding: 99999999.5 has eight integer digits but rounds to 100000000, which takes nine, so
    // the expected text is 1E08.
    const std::vector<ChisloCase> cases = {
        {"one", 1, "1"},
        {"hundred", 100, "100"},
        {"minus one and a half", -1.5L, "-1.5"},
        {"one third", 1.0L / 3, "0.33333333"},
        {"lowest exponent still fixed", 0.0001L, "0.0001"},
        {"first scientific below", 0.00001L, "1E-05"},
        {"negative small", -0.00001L, "-1E-05"},
        {"one and a half e-7", 1.5e-7L, "1.5E-07"},
        {"eight digits fixed", 12345678, "12345678"},
        {"nine digits rounded", 123456789, "1.2345679E08"},
        {"two point one e11", 2.1e11L, "2.1E11"},
        {"zero", 0, "0"},
        {"negative zero", -0.0L, "0"},
        // 12345678.5 and 123456785 are exact halves at the eighth digit; half to even would
        // give ...78.
        {"tie in fixed notation", 12345678.5L, "12345679"},
        {"tie in scientific notation", 123456785, "1.2345679E08"},
        {"carry into the ninth digit", 99999999.5L, "1E08"},
        {"three digit exponent", 1e100L, "1E100"},
        {"three digit negative exponent", 1e-100L, "1E-100"},
        {"double argument", 0.1, "0.1"},
        {"infinity", kInf, "INF"},
        {"not a number", kNan, "NAN"},
    };
    for (const auto &c : cases) {
        // Adds the row name to a failure message; since EXPECT_EQ does not stop the test, the
        // remaining rows are still checked.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChisloToStr(c.value), c.expected);
    }
}

// ChisloToStr works most magnitudes out in integers and the rest from printed digits; both must
// give the same text. Random 64-bit mantissas over the whole range of the integer path, its edges,
// exact halves at the eighth digit and short decimals.
TEST(ChisloToStr, IntegerPathAgreesWithPrintedDigits) {
    std::vector<Real> values = {1e-30L, 1e40L,       9.99999995e-31L, 1.00000005e40L, 0.5L,
                                1e8L,   99999999.5L, 9999999.95L,     0.000123456785L};
    // The fixed seed yields the same sequence on each run, so a mismatch can be reproduced.
    std::mt19937_64 random(20240611);
    for (int i = 0; i < 20000; ++i) {
        // Setting the top bit and dividing by 2^64 puts the fraction in the range from 0.5 up to
        // 1.
        const Real fraction = Real(random() | (1ULL << 63)) / 18446744073709551616.0L;
        // The exponent runs from -100 to 134, so values reach from 2^-101 (about 3.9E-31) to just
        // under 2^134 (about 2.2E40), slightly past 1e-30 and 1e40 at both ends. The cast to int
        // comes before the subtraction because the remainder is unsigned and would wrap below 100.
        values.push_back(std::ldexp(fraction, int(random() % 235) - 100));
    }
    for (std::int64_t k = 1; k < 4000; ++k) {
        // The integer part stays between 10002477 and 19905523, always eight digits, so the added
        // half falls right after the eighth: 10002477.5 must become 10002478.
        values.push_back(Real(10000000 + k * 2477) + 0.5L);       // ties in fixed notation
        // The bracket is a nine-digit number ending in 5, so the ninth significant digit is an
        // exact half: k = 1 gives 100024775000, written 1.0002478E11.
        values.push_back(Real(100000000 + k * 24770 + 5) * 1000); // ties in scientific
        values.push_back(Real(k) / 1000);
        // Runs from 1E-07 to about 0.0004 and so crosses the switch between scientific and fixed
        // notation near k = 1000.
        values.push_back(Real(k) * 1e-7L);
    }
    for (const Real v : values) {
        // This shows only that the two paths agree; the table above fixes what the text should be.
        // The first mismatch ends the test, and the value in the message is narrowed to double.
        ASSERT_EQ(ChisloToStr(v), detail::ChisloToStrFromPrintedDigits(v)) << double(v);
        ASSERT_EQ(ChisloToStr(-v), detail::ChisloToStrFromPrintedDigits(-v)) << double(v);
    }
}

struct GeneralCase {
    const char *name;
    Real value;
    // Counts significant digits, not decimals: 0.00012345 at precision 3 gives 0.000123.
    int precision;
    char separator;
    std::string expected;
};

TEST(GeneralNumberText, RoundsHalfAwayAndChoosesNotationByExponent) {
    // The row names count the exponent for a mantissa written as 0.d, one more than the printed
    // one. So 0.0001 is 0.1E-3 and stays fixed, 0.00005 is 0.5E-4 and prints as 5E-5, and 1500 is
    // 0.15E4, whose 4 exceeds precision 3. Unlike in ChisloToStr, the printed exponent is not
    // padded to two digits.
    const std::vector<GeneralCase> cases = {
        {"ten", 10, 3, '.', "10"},
        {"digits beyond precision dropped", 12.345L, 3, '.', "12.3"},
        {"exponent -3 stays fixed", 0.0001L, 3, '.', "0.0001"},
        {"exponent -4 goes scientific", 0.00005L, 3, '.', "5E-5"},
        {"exponent above precision", 1500, 3, '.', "1.5E3"},
        {"rounding carries into a new digit", 999.7L, 3, '.', "1E3"},
        {"fixed with leading zeros", 0.00012345L, 3, '.', "0.000123"},
        {"scientific with digits", 0.000012345L, 3, '.', "1.23E-5"},
        {"negative scientific with comma", -1234.5L, 3, ',', "-1,23E3"},
        {"one third", 1.0L / 3, 15, '.', "0.333333333333333"},
        {"tenth", 0.1L, 15, '.', "0.1"},
        {"large power of ten", 1e20L, 15, '.', "1E20"},
        {"negative", -2.5L, 15, '.', "-2.5"},
        {"negative with comma", -2.5L, 15, ',', "-2,5"},
        {"fifteen integer digits stay fixed", 123456789012345.0L, 15, '.', "123456789012345"},
        {"zero", 0, 15, '.', "0"},
        {"negative zero", -0.0L, 15, '.', "0"},
        // Exact halves at the cut: half to even would give 2, -2, 1.2, 0.12 and 1E15.
        {"tie at one digit", 2.5L, 1, '.', "3"},
        {"negative tie", -2.5L, 1, '.', "-3"},
        {"tie at two digits", 1.25L, 2, '.', "1.3"},
        {"tie below one", 0.125L, 2, '.', "0.13"},
        {"tie at fifteen digits", 1000000000000005.0L, 15, '.', "1.00000000000001E15"},
        // One unit in the last place below an exact half rounds down.
        {"just below a tie", std::nextafter(2.5L, 0.0L), 1, '.', "2"},
        {"just below a tie below one", std::nextafter(0.125L, 0.0L), 2, '.', "0.12"},
        {"just above a tie", std::nextafter(0.125L, 1.0L), 2, '.', "0.13"},
        // Either side of the range whose digits are computed in integers (2^-60 .. 2^127):
        // 2^127 = 1.7014118346046923173...E38, 2^128 = 3.4028236692093846346...E38,
        // 2^-60 = 8.6736173798840354720...E-19, 2^-61 = 4.3368086899420177360...E-19.
        {"two to the 127", std::ldexp(1.0L, 127), 15, '.', "1.70141183460469E38"},
        {"two to the 128", std::ldexp(1.0L, 128), 15, '.', "3.40282366920938E38"},
        {"two to the -60", std::ldexp(1.0L, -60), 15, '.', "8.67361737988404E-19"},
        {"two to the -61", std::ldexp(1.0L, -61), 15, '.', "4.33680868994202E-19"},
        // 2^-16445 = 3.6451995318824746025...E-4951 and the largest finite value
        // 1.18973149535723176502E4932.
        {"smallest subnormal", std::numeric_limits<Real>::denorm_min(), 15, '.',
         "3.64519953188247E-4951"},
        {"largest finite", std::numeric_limits<Real>::max(), 15, '.', "1.18973149535723E4932"},
        {"infinity", kInf, 15, '.', "INF"},
        {"negative infinity", -kInf, 3, '.', "-INF"},
        {"not a number", kNan, 15, ',', "NAN"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(generalNumberText(c.value, c.precision, c.separator), c.expected);
    }
}

struct FixedCase {
    const char *name;
    Real value;
    char separator;
    std::string expected;
};

TEST(FixedNumberText, KeepsOneDecimalAndFallsBackAboveSixIntegerDigits) {
    // The value is limited to six significant digits as well as one decimal, so 123456.7 becomes
    // 123457 and the decimal is a plain 0. Notation depends on the rounded value: 99999.96 becomes
    // 100000.0, still six integer digits, while 999999.96 reaches seven and turns into 1E6. A
    // value that rounds to zero loses its minus sign.
    const std::vector<FixedCase> cases = {
        {"ten", 10, '.', "10.0"},
        {"below a twentieth", 0.04L, '.', "0.0"},
        {"six significant digits win", 123456.7L, '.', "123457.0"},
        {"seven integer digits", 1234567, '.', "1.23457E6"},
        {"seven integer digits with comma", 1234567, ',', "1,23457E6"},
        {"six digits rounding to seven", 999999.96L, '.', "1E6"},
        {"six digits staying six", 999999.4L, '.', "999999.0"},
        {"five digits rounding to six", 99999.96L, '.', "100000.0"},
        {"half", 0.5L, '.', "0.5"},
        {"ten with comma", 10, ',', "10,0"},
        {"zero", 0, '.', "0.0"},
        {"negative rounding to zero has no sign", -0.04L, '.', "0.0"},
        {"negative", -2.5L, '.', "-2.5"},
        {"tiny", 1e-30L, '.', "0.0"},
        {"huge", 1e30L, '.', "1E30"},
        // 0.25 and 0.75 are exact halves at the first decimal.
        {"tie at the decimal", 0.25L, '.', "0.3"},
        {"negative tie at the decimal", -0.25L, '.', "-0.3"},
        {"odd tie at the decimal", 0.75L, '.', "0.8"},
        {"just below a tie at the decimal", std::nextafter(0.25L, 0.0L), '.', "0.2"},
        {"infinity", kInf, '.', "INF"},
        {"not a number", kNan, '.', "NAN"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fixedNumberText(c.value, c.separator), c.expected);
    }
}

// Qt programs call setlocale, so LC_NUMERIC may be a comma locale while texts are built.
TEST(NumberText, IgnoresTheProcessNumericLocale) {
    // Held in an optional so that the guard can be destroyed before the end of the test; in_place
    // constructs it there without a copy or move.
    std::optional<CommaNumericLocale> locale(std::in_place);
    // Without a comma locale the checks below would pass without proving anything, so the test is
    // reported as skipped.
    if (!locale->active()) {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    // The texts are stored while the guard is alive and compared only after reset(), so the
    // comparisons and their messages run outside its lifetime.
    const std::string chislo = ChisloToStr(-1.5L);
    const std::string general = generalNumberText(1.25L, 2, '.');
    const std::string fixed = fixedNumberText(123456.7L, '.');
    locale.reset();
    EXPECT_EQ(chislo, "-1.5");
    EXPECT_EQ(general, "1.3");
    EXPECT_EQ(fixed, "123457.0");
}

} // namespace
} // namespace strovik
