#pragma once

// Windows-1251, the code page of the project file's texts, without any library's help.

#include <optional>
#include <string>
#include <string_view>

namespace strovik {

struct Windows1251Text {
    bool ok = true;
    std::string bytes;       // the text in Windows-1251 (empty when not ok)
    std::string unencodable; // the first character without a byte, as UTF-8 (U+FFFD for a
                             // malformed sequence)
};

// Converts UTF-8 text. A character that the code page cannot hold is refused, never replaced.
Windows1251Text toWindows1251(std::string_view utf8);

// Converts UTF-8 text, putting `replacement` in place of every character the code page cannot
// hold (and of every byte of a malformed sequence).
std::string toWindows1251Replacing(std::string_view utf8, char replacement);

// The byte of one character (a Unicode code point), if the code page has one.
std::optional<unsigned char> windows1251Byte(char32_t code);

// The UTF-8 text of Windows-1251 bytes; the one byte that stands for no character (0x98) gives
// U+FFFD.
std::string fromWindows1251(std::string_view bytes);

} // namespace strovik
