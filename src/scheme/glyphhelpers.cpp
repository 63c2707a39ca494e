#include "scheme/glyphhelpers.h"

#include "scheme/glyph.h"
#include "scheme/textwidths.h"

#include <QFontMetrics>
#include <QHash>
#include <QLocale>
#include <QPoint>

#include <algorithm>
#include <cmath>
#include <limits>

namespace strovik {

std::optional<QPoint> nodePoint(const Model &m, const SchemeMapping &g, std::int64_t k) {
    if (!m.inNodeRange(k) || k > std::int64_t(g.XPix.size()) || k > std::int64_t(g.YPix.size()))
        return std::nullopt;
    return QPoint(g.XPix[std::size_t(k - 1)], g.YPix[std::size_t(k - 1)]);
}

std::int32_t glyphSize(std::int32_t setting) {
    return std::clamp(setting, -kLargestGlyphSize, kLargestGlyphSize);
}

std::int32_t clampPixel(std::int64_t v) {
    return std::int32_t(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

float toSingle(Real v) {
    // From half a unit in the last place above the largest 32-bit real on, rounding gives infinity.
    constexpr Real kOverflow = Real(std::numeric_limits<float>::max()) + 0x1p103L;
    if (v >= kOverflow)
        return std::numeric_limits<float>::infinity();
    if (v <= -kOverflow)
        return -std::numeric_limits<float>::infinity();
    return float(v);
}

namespace {
int measuredWidth(std::string_view latin1) {
    // Texts the table cannot sum are rare; their widths are remembered, with the memory bounded by
    // forgetting everything when it fills.
    constexpr qsizetype kMaxRemembered = 4096;
    static QHash<QString, int> widths;
    const QString text = QString::fromLatin1(latin1.data(), qsizetype(latin1.size()));
    const auto found = widths.constFind(text);
    if (found != widths.constEnd())
        return *found;
    if (widths.size() >= kMaxRemembered)
        widths.clear();
    const int width = GlyphCanvas::textWidth(text);
    widths.insert(text, width);
    return width;
}
} // namespace

int glyphTextWidth(std::string_view latin1) {
    // Numbers are measured from the table of pen steps, far cheaper than a layout per text.
    if (const std::optional<int> width = TextWidths::forThisThread().width(latin1))
        return *width;
    return measuredWidth(latin1);
}

} // namespace strovik
