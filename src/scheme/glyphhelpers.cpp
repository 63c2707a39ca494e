#include "scheme/glyphhelpers.h"

#include "scheme/glyph.h"

#include <QHash>
#include <QLocale>
#include <QPoint>

#include <algorithm>
#include <limits>

namespace strovik {

std::optional<QPoint> nodePoint(const Model &m, std::int64_t k) {
    if (!m.inNodeRange(k) || k > std::int64_t(m.XPix.size()) || k > std::int64_t(m.YPix.size()))
        return std::nullopt;
    return QPoint(m.XPix[std::size_t(k - 1)], m.YPix[std::size_t(k - 1)]);
}

std::int32_t clampPixel(std::int64_t v) {
    return std::int32_t(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

char userDecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    if (point.size() == 1 && point[0].unicode() < 256)
        return char(point[0].unicode());
    return '.';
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

int glyphTextWidth(const QString &text) {
    // Enough for every distinct node number of the largest model and the load values beside them.
    constexpr qsizetype kMaxRemembered = 200000;
    static QHash<QString, int> widths;
    const auto found = widths.constFind(text);
    if (found != widths.constEnd())
        return *found;
    if (widths.size() >= kMaxRemembered)
        widths.clear();
    const int width = GlyphCanvas::textWidth(text);
    widths.insert(text, width);
    return width;
}

} // namespace strovik
