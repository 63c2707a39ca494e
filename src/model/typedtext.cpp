#include "model/typedtext.h"

#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

namespace strovik {

namespace {

// Only the space counts as a blank; a tab is an offending character like any other.
bool isBlank(char c) {
    return c == ' ';
}

bool isDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

// The value of c as a digit of the given base (10 or 16), or -1.
int digitValue(char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    }
    return value < base ? value : -1;
}

WholeNumberResult failAt(std::size_t index) {
    return {false, 0, static_cast<int>(index) + 1};
}

// The process locale is whatever the user's desktop set (Qt calls setlocale), and with a comma
// locale strtold would stop at the point. The text handed to strtold_l is always written for the C
// locale instead. The locale object is created once and kept for the whole run.
locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return locale;
}

} // namespace

WholeNumberResult readWholeNumber(std::string_view text) {
    // Every character before the first offending one is ASCII (blanks, sign, prefix, digits), so a
    // byte index here is also the character position in a UTF-8 text.
    if (text.empty()) {
        return failAt(0);
    }
    std::size_t i = 0;
    while (i < text.size() && isBlank(text[i])) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int base = 10;
    if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' &&
               (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == text.size()) {
        // Blanks only, a lone sign or a lone prefix: the missing digit is the offender, one past
        // the end.
        return failAt(i);
    }
    // A hexadecimal text names the 32 bits of the number, so $FFFFFFFF is -1 and $80000000 the
    // most negative value; a decimal text must lie in -2147483648 .. 2147483647.
    const std::uint64_t limit = base == 16 ? 0xFFFFFFFFu : (negative ? 0x80000000u : 0x7FFFFFFFu);
    std::uint64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        int digit = digitValue(text[i], base);
        if (digit < 0) {
            return failAt(i);
        }
        magnitude =
            magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        if (magnitude > limit) {
            return failAt(i);
        }
    }
    auto bits = static_cast<std::uint32_t>(magnitude);
    if (negative) {
        bits = 0u - bits;
    }
    return {true, static_cast<std::int32_t>(bits), 0};
}

std::optional<Real> readDecimalNumber(std::string_view text, char decimalSeparator) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isBlank(text[begin])) {
        ++begin;
    }
    while (end > begin && isBlank(text[end - 1])) {
        --end;
    }

    std::string cText;
    cText.reserve(end - begin);
    std::size_t i = begin;
    if (i < end && (text[i] == '+' || text[i] == '-')) {
        cText += text[i++];
    }
    int mantissaDigits = 0;
    bool separatorSeen = false;
    for (; i < end; ++i) {
        if (isDecimalDigit(text[i])) {
            cText += text[i];
            ++mantissaDigits;
        } else if ((text[i] == decimalSeparator || text[i] == '.') && !separatorSeen) {
            cText += '.';
            separatorSeen = true;
        } else {
            break;
        }
    }
    if (mantissaDigits == 0) {
        return std::nullopt;
    }
    if (i < end && (text[i] == 'E' || text[i] == 'e')) {
        cText += 'e';
        ++i;
        if (i < end && (text[i] == '+' || text[i] == '-')) {
            cText += text[i++];
        }
        int exponentDigits = 0;
        for (; i < end && isDecimalDigit(text[i]); ++i) {
            cText += text[i];
            ++exponentDigits;
        }
        if (exponentDigits == 0) {
            return std::nullopt;
        }
    }
    if (i != end) {
        return std::nullopt;
    }

    locale_t locale = cLocale();
    if (locale == static_cast<locale_t>(nullptr)) {
        return std::nullopt; // newlocale can only fail for want of memory
    }
    // strtold_l rounds correctly to the nearest 80-bit value, however many digits the text has.
    char *stop = nullptr;
    Real value = strtold_l(cText.c_str(), &stop, locale);
    if (*stop != '\0' || std::isinf(value)) {
        return std::nullopt;
    }
    return value;
}

bool readFlagLine(std::string_view text) {
    return text.find('1') != std::string_view::npos;
}

} // namespace strovik
