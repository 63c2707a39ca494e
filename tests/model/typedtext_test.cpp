/*
 * Checks the three readers of typed text: readWholeNumber, readDecimalNumber and readFlagLine.
 * Each has a table of texts with expected results, and a trace with the text identifies the
 * failing row. The whole number reader reports where a text goes wrong, the decimal reader only
 * whether it has a value, and the flag reader accepts any text. A separate test repeats decimal
 * reads under a comma locale, because the process locale must not change the outcome.
 */
#include "model/typedtext.h"

#include "model/commalocale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace strovik {
namespace {

constexpr std::int32_t kMin32 = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax32 = std::numeric_limits<std::int32_t>::max();

// errorPosition counts characters from 1, leading blanks and sign included, and is 0 on success.
// The value is compared only when ok is true, so the 0 in failing rows is a filler.
struct WholeCase {
    std::string text;
    bool ok;
    std::int32_t value;
    int errorPosition;
};

// Leading blanks are accepted but trailing ones are not: "3 " fails at position 2. Decimal text
// must fit the signed range, so in "12345678901" the first ten digits still fit and the eleventh
// is reported. Hexadecimal text is taken as a 32-bit pattern instead: $80000000 gives the minimum
// and $FFFFFFFF gives -1, while a ninth significant digit fails. Leading zeros do not count
// towards the range.
TEST(ReadWholeNumber, AcceptsSignedDecimalAndHexAndReportsFirstOffendingPosition) {
    const std::vector<WholeCase> cases = {
        {"3", true, 3, 0},
        {" 3", true, 3, 0},
        {"+3", true, 3, 0},
        {"-2", true, -2, 0},
        {"   42", true, 42, 0},
        {"007", true, 7, 0},
        {"0", true, 0, 0},
        {"3 ", false, 0, 2},
        {"", false, 0, 1},
        {" ?", false, 0, 2},
        {"?", false, 0, 1},
        {"1.5", false, 0, 2},
        {"3a", false, 0, 2},
        {"+ 3", false, 0, 2},
        {"--3", false, 0, 2},
        {"\t3", false, 0, 1},
        // Nothing where a digit must come: the position just past the end.
        {"   ", false, 0, 4},
        {"-", false, 0, 2},
        {" +", false, 0, 3},
        // The 32-bit range; the failure points at the digit that leaves it.
        {"2147483647", true, kMax32, 0},
        {"-2147483648", true, kMin32, 0},
        {"2147483648", false, 0, 10},
        {"-2147483649", false, 0, 11},
        {"12345678901", false, 0, 11},
        {"00000000000000000000012", true, 12, 0},
        // Hexadecimal forms.
        {"$1F", true, 31, 0},
        {"x1f", true, 31, 0},
        {"X1F", true, 31, 0},
        {"0x1F", true, 31, 0},
        {"0X1f", true, 31, 0},
        {" $a", true, 10, 0},
        {"-$10", true, -16, 0},
        {"+0x10", true, 16, 0},
        {"$7FFFFFFF", true, kMax32, 0},
        {"$80000000", true, kMin32, 0},
        {"$FFFFFFFF", true, -1, 0},
        {"$100000000", false, 0, 10},
        {"$", false, 0, 2},
        {"0x", false, 0, 3},
        {"$G", false, 0, 2},
        {"$ 1", false, 0, 2},
        {"$1 ", false, 0, 3},
        {"0x1G", false, 0, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        const WholeNumberResult result = readWholeNumber(c.text);
        EXPECT_EQ(result.ok, c.ok);
        EXPECT_EQ(result.errorPosition, c.errorPosition);
        if (c.ok) {
            EXPECT_EQ(result.value, c.value);
        }
    }
}

// An empty expected value means the text must be refused. The separator is the user's own, which
// the reader receives as an argument.
struct DecimalCase {
    std::string text;
    char separator;
    std::optional<Real> expected;
};

// Unlike whole numbers, decimals may have blanks on both sides, though a tab is refused. One side
// of the separator may lack digits (".5", "5."), but not both, and an exponent needs at least one
// digit. The expected values carry the L suffix because 0.1 as a double, widened, would differ
// from the result in its last bits.
TEST(ReadDecimalNumber, AcceptsOnlyTheDecimalGrammarAndReadsExactly) {
    const std::vector<DecimalCase> cases = {
        {"1.5", '.', 1.5L},
        {"1,5", ',', 1.5L},
        {"1,5", '.', std::nullopt},
        // The point is taken beside the user's separator, never two of them.
        {"1.5", ',', 1.5L},
        {"2.5e-3", ',', 0.0025L},
        {"1,5.2", ',', std::nullopt},
        {"1.5,2", ',', std::nullopt},
        {"  -2.5  ", '.', -2.5L},
        {"+3", '.', 3.0L},
        {"1E3", '.', 1000.0L},
        {"2.5e+2", '.', 250.0L},
        {"-4E-1", '.', -0.4L},
        {".5", '.', 0.5L},
        {"5.", '.', 5.0L},
        {"007", '.', 7.0L},
        // The nearest 80-bit value, not the nearest double widened.
        {"0.1", '.', 0.1L},
        {"0,001", ',', 0.001L},
        {"1e-3", '.', 0.001L},
        {"123456789012345678901234567890", '.', 123456789012345678901234567890.0L},
        {"1e4000", '.', 1e4000L},
        {"", '.', std::nullopt},
        {"   ", '.', std::nullopt},
        {".", '.', std::nullopt},
        {"-", '.', std::nullopt},
        {"E5", '.', std::nullopt},
        {"-.E1", '.', std::nullopt},
        {"1E", '.', std::nullopt},
        {"1E+", '.', std::nullopt},
        {"1..2", '.', std::nullopt},
        {"1.2.3", '.', std::nullopt},
        {"1 2", '.', std::nullopt},
        {"--1", '.', std::nullopt},
        {"+-1", '.', std::nullopt},
        {"1E2.5", '.', std::nullopt},
        {"1,000.5", '.', std::nullopt},
        {"\t1.5", '.', std::nullopt},
        {"0x10", '.', std::nullopt},
        {"inf", '.', std::nullopt},
        {"nan", '.', std::nullopt},
        {" ?", '.', std::nullopt},
        // Overflow fails; the largest finite value is about 1.19E4932.
        {"1e5000", '.', std::nullopt},
        {"-1e5000", '.', std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\" separator '" + std::string(1, c.separator) + "'");
        const std::optional<Real> result = readDecimalNumber(c.text, c.separator);
        // Asserted, not expected, because the dereference below needs a value in the result. The
        // first mismatch therefore ends the test and the remaining rows are not run.
        ASSERT_EQ(result.has_value(), c.expected.has_value());
        if (c.expected) {
            EXPECT_EQ(*result, *c.expected);
        }
    }
}

// Qt programs call setlocale; with a comma locale a plain strtold would stop at the point.
TEST(ReadDecimalNumber, IgnoresTheProcessNumericLocale) {
    // Held in an optional so that reset() can end its life early, right after the two reads and
    // before the results are checked.
    std::optional<CommaNumericLocale> locale(std::in_place);
    // Which locales exist depends on the machine, so a missing one skips the test instead of
    // failing it.
    if (!locale->active()) {
        GTEST_SKIP() << "no locale with a decimal comma is installed";
    }
    // Both spellings are read because a locale-dependent parser would fail on just one of them:
    // under a comma locale "1.5" would stop after the 1, while "1,5" would still pass.
    const std::optional<Real> point = readDecimalNumber("1.5", '.');
    const std::optional<Real> comma = readDecimalNumber("1,5", ',');
    locale.reset();
    ASSERT_TRUE(point.has_value());
    ASSERT_TRUE(comma.has_value());
    EXPECT_EQ(*point, 1.5L);
    EXPECT_EQ(*comma, 1.5L);
}

struct FlagCase {
    std::string text;
    bool expected;
};

// The text is searched, not parsed as a number: "10" and "abc1def" are on, while "2" and "True"
// are off. Empty text is off as well.
TEST(ReadFlagLine, IsOnWhenTheTextContainsTheDigitOne) {
    const std::vector<FlagCase> cases = {
        {"1", true},  {"", false},  {"0", false},    {" 1", true},
        {"10", true}, {"2", false}, {"True", false}, {"abc1def", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE("text \"" + c.text + "\"");
        EXPECT_EQ(readFlagLine(c.text), c.expected);
    }
}

} // namespace
} // namespace strovik
