#pragma once

// Small pieces shared by the force, support, node-number and value-label glyphs: reading a node's
// scheme point without trusting the node number, 32-bit pixel sums that cannot overflow, the
// user's decimal separator and text widths measured once per distinct text.

#include "model/model.h"

#include <QString>

#include <cstdint>
#include <optional>

class QPoint;

namespace strovik {

// The scheme point of node k (1-based); nothing when k lies outside the model or the node has no
// pixel position yet.
std::optional<QPoint> nodePoint(const Model &m, std::int64_t k);

// Pixel arithmetic is done in 64 bits and brought back into the 32-bit range, so that enormous
// node positions or size settings end in a clamped position rather than an overflow.
std::int32_t clampPixel(std::int64_t v);

// The user's decimal separator for the number texts on the scheme. A separator that is not one
// Latin-1 character cannot be written by the number texts; the point stands in for it.
char userDecimalSeparator();

// A model value as a 32-bit real, the way forces and load values are shown. A value beyond the
// 32-bit range becomes an infinity of its sign rather than an undefined conversion.
float toSingle(Real v);

// The width of the text in the glyph font. Many glyphs share a text (equal loads, the same
// digits), so widths are remembered; the memory is bounded by forgetting everything when it fills.
int glyphTextWidth(const QString &text);

} // namespace strovik
