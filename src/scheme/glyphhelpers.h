#pragma once

// Small pieces shared by the force, support, node-number and value-label glyphs: reading a node's
// scheme point without trusting the node number, 32-bit pixel sums that cannot overflow, the
// user's decimal separator, 32-bit reals and the width of glyph texts.

#include "model/model.h"
#include "platform/decimalseparator.h"
#include "scheme/geometry.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

class QPoint;

namespace strovik {

// The scheme point of node k (1-based); nothing when k lies outside the model or the node has no
// pixel position yet.
std::optional<QPoint> nodePoint(const Model &m, const SchemeMapping &g, std::int64_t k);

// Pixel arithmetic is done in 64 bits and brought back into the 32-bit range, so that enormous
// node positions or size settings end in a clamped position rather than an overflow.
std::int32_t clampPixel(std::int64_t v);

// A size setting (RazmerUzla, VysotaEpur) as the glyphs' arithmetic takes it: within a million
// pixels either way. Beyond that a glyph already covers every screen, and the 32-bit sums of
// positions and sizes would overflow.
inline constexpr std::int32_t kLargestGlyphSize = 1 << 20;
std::int32_t glyphSize(std::int32_t setting);

// A model value as a 32-bit real, the way forces and load values are shown. A value beyond the
// 32-bit range becomes an infinity of its sign rather than an undefined conversion.
float toSingle(Real v);

// The width in pixels of a Latin-1 text in the glyph font, as QFontMetrics measures it.
int glyphTextWidth(std::string_view latin1);

// A short Latin-1 text kept inside a glyph, without heap memory, so that a number glyph need not
// write its number anew on every repaint. A longer text is not kept (view() is then empty and
// kept() false) and the glyph writes it when needed.
class ShortText {
public:
    void assign(std::string_view text) {
        size_ = text.size() <= chars_.size() ? std::uint8_t(text.size()) : kNone;
        if (size_ != kNone)
            std::copy(text.begin(), text.end(), chars_.begin());
    }
    bool kept() const { return size_ != kNone; }
    std::string_view view() const {
        return kept() ? std::string_view(chars_.data(), size_) : std::string_view();
    }

private:
    static constexpr std::uint8_t kNone = 0xff;
    std::array<char, 23> chars_{};
    std::uint8_t size_ = kNone;
};

} // namespace strovik
