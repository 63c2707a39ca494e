#pragma once

// The widths of glyph texts in the glyph font without laying each text out. A large scheme
// measures a hundred thousand load labels at every build. These texts use a few characters only,
// so the pen step between any two of them (advance plus kerning, in 1/64 pixel) is read once
// from one layout of a text holding every pair, and a width is the sum of its steps.
//
// The table checks itself when it is made against QFontMetrics; where it disagrees (another font,
// another Qt), width() gives nothing and the caller measures the text itself. The table belongs
// to the thread that made it.

#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace strovik {

class TextWidths {
public:
    // The table of the calling thread, made at the first call.
    static const TextWidths &forThisThread();

    // Whether the self-check passed.
    bool usable() const { return usable_; }
    // The width QFontMetrics::horizontalAdvance gives, when the table holds every character.
    std::optional<int> width(std::string_view latin1) const;

    TextWidths(const TextWidths &) = delete;
    TextWidths &operator=(const TextWidths &) = delete;

private:
    TextWidths();
    static constexpr std::string_view kChars = "0123456789.,-+E qXY=INFA";
    int indexOf(char c) const {
        const auto u = static_cast<unsigned char>(c);
        return u < index_.size() ? index_[u] : -1;
    }
    std::optional<int> widthOf(std::string_view latin1) const;

    std::array<std::int8_t, 128> index_{};
    // step_[a * n + b]: the pen step from character a to a following b, in 1/64 pixel.
    std::vector<std::int32_t> step_;
    std::vector<std::int32_t> advance_; // of a character standing last
    bool usable_ = false;
};

} // namespace strovik
