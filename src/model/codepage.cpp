/*
 * Converts text between UTF-8 and Windows-1251, both ways through the one table kUpperHalf, where
 * index plus 0x80 is the byte. Encoding reads a code point with nextCodePoint and looks up its
 * byte with byteOf; -1 from either means there is none. toWindows1251Replacing then puts in a
 * substitute and goes on, while toWindows1251 stops and returns no bytes.
 */
#include "model/codepage.h"

#include <array>
#include <cstdint>

namespace strovik {

namespace {

// The characters of the bytes 0x80 to 0xFF; 0 marks the one byte (0x98) that stands for none.
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039,
    0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408,
    0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB,
    0x0458, 0x0405, 0x0455, 0x0457, 0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423,
    0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// The next code point of a UTF-8 text, or -1 for a malformed sequence (one byte is consumed).
std::int32_t nextCodePoint(std::string_view text, std::size_t &at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char first = byte(at);
    int length = first < 0x80           ? 1
                 : (first >> 5) == 0x6  ? 2
                 : (first >> 4) == 0xE  ? 3
                 : (first >> 3) == 0x1E ? 4
                                        : 0;
    // A stray continuation byte, or a sequence cut off by the end of the text. As one byte is
    // skipped at a time, E2 80 at the end yields -1 twice.
    if (length == 0 || at + std::size_t(length) > text.size()) {
        ++at;
        return -1;
    }
    // The mask keeps the payload bits of the first byte: 0x1F, 0x0F or 0x07 for lengths 2 to 4. D0
    // 90 gives 0x10, then 0x10 << 6 | 0x10 = 0x410.
    std::int32_t code = length == 1 ? first : first & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
        const unsigned char next = byte(at + std::size_t(k));
        // Only the first byte is given up, so a good character after it survives: D0 41 yields -1
        // and then 0x41.
        if ((next & 0xC0) != 0x80) {
            ++at;
            return -1;
        }
        code = (code << 6) | (next & 0x3F);
    }
    at += std::size_t(length);
    return code;
}

// A negative code matches neither test and comes out as -1, so the result for a malformed sequence
// can be passed straight in.
int byteOf(std::int32_t code) {
    if (code >= 0 && code < 0x80)
        return code;
    for (std::size_t i = 0; i < kUpperHalf.size(); ++i)
        if (kUpperHalf[i] != 0 && kUpperHalf[i] == code)
            return int(0x80 + i);
    return -1;
}

} // namespace

std::string fromWindows1251(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Table values stay below 0x10000, so three UTF-8 bytes are the longest form needed; the
        // unassigned byte becomes U+FFFD.
        const char32_t code = b < 0x80 ? b : kUpperHalf[b - 0x80] ? kUpperHalf[b - 0x80] : 0xFFFD;
        if (code < 0x80) {
            out += char(code);
        } else if (code < 0x800) {
            out += char(0xC0 | (code >> 6));
            out += char(0x80 | (code & 0x3F));
        } else {
            out += char(0xE0 | (code >> 12));
            out += char(0x80 | ((code >> 6) & 0x3F));
            out += char(0x80 | (code & 0x3F));
        }
    }
    return out;
}

std::string toWindows1251Replacing(std::string_view utf8, char replacement) {
    std::string bytes;
    bytes.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        const int b = byteOf(nextCodePoint(utf8, at));
        bytes += b < 0 ? replacement : char(b);
    }
    return bytes;
}

std::optional<unsigned char> windows1251Byte(char32_t code) {
    const int b = code > 0x10FFFF ? -1 : byteOf(std::int32_t(code));
    if (b < 0)
        return std::nullopt;
    return static_cast<unsigned char>(b);
}

Windows1251Text toWindows1251(std::string_view utf8) {
    Windows1251Text result;
    result.bytes.reserve(utf8.size());
    for (std::size_t at = 0; at < utf8.size();) {
        // nextCodePoint moves at, so the start is kept to cut a refused character out of the
        // input.
        const std::size_t start = at;
        const std::int32_t code = nextCodePoint(utf8, at);
        const int b = byteOf(code);
        if (b < 0) {
            result.ok = false;
            // Malformed bytes are not valid UTF-8 to quote, so U+FFFD is reported for them.
            result.unencodable = code < 0 ? std::string("\xEF\xBF\xBD") // U+FFFD
                                          : std::string(utf8.substr(start, at - start));
            result.bytes.clear();
            return result;
        }
        result.bytes += char(b);
    }
    return result;
}

} // namespace strovik
