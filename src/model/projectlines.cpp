/*
 * Formats pieces of project-file lines by appending to a string the caller owns; the forms that
 * return a new string wrap the appending ones, so both give the same text.
 */
#include "model/projectlines.h"

#include "model/numbertext.h"

#include <charconv>

namespace strovik {

void appendCountLine(std::string &out, std::uint64_t count) {
    // The longest 64-bit count has 20 digits, so the conversion cannot run out of room and its
    // error code is not tested.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, count).ptr;
    out += ' ';
    out.append(digits, end);
}

std::string countLine(std::uint64_t count) {
    std::string line;
    appendCountLine(line, count);
    return line;
}

void appendStiffnessValues(std::string &out, Real A, Real J, Real E) {
    appendChisloToStr(out, A);
    out += "  ";
    appendChisloToStr(out, J);
    out += "  ";
    appendChisloToStr(out, E);
}

std::string stiffnessValues(Real A, Real J, Real E) {
    std::string text;
    appendStiffnessValues(text, A, J, E);
    return text;
}

std::string joinLines(const std::vector<std::string> &lines, std::string_view lineEnd) {
    // Summing the lengths first lets the text grow without reallocating.
    std::size_t size = 0;
    for (const std::string &line : lines)
        size += line.size() + lineEnd.size();
    std::string text;
    text.reserve(size);
    for (const std::string &line : lines) {
        text += line;
        text += lineEnd;
    }
    return text;
}

} // namespace strovik
