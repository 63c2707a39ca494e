#pragma once

// Small pieces shared by the force, support, node-number and value-label glyphs: reading a node's
// scheme point without trusting the node number, 32-bit pixel sums that cannot overflow, the
// user's decimal separator, 32-bit reals and the width of glyph texts.

#include "model/model.h"
#include "platform/decimalseparator.h"

#include <cstdint>
#include <optional>
#include <string_view>

class QPoint;

namespace strovik {

// The scheme point of node k (1-based); nothing when k lies outside the model or the node has no
// pixel position yet.
std::optional<QPoint> nodePoint(const Model &m, std::int64_t k);

// Pixel arithmetic is done in 64 bits and brought back into the 32-bit range, so that enormous
// node positions or size settings end in a clamped position rather than an overflow.
std::int32_t clampPixel(std::int64_t v);

// A model value as a 32-bit real, the way forces and load values are shown. A value beyond the
// 32-bit range becomes an infinity of its sign rather than an undefined conversion.
float toSingle(Real v);

// The width in pixels of a Latin-1 text in the glyph font, as QFontMetrics measures it.
int glyphTextWidth(std::string_view latin1);

} // namespace strovik
