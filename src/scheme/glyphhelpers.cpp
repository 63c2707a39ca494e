#include "scheme/glyphhelpers.h"

#include "scheme/glyph.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QLocale>
#include <QPoint>

#include <algorithm>
#include <array>
#include <cmath>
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
// Glyph texts are numbers with a few letters around them. When the font gives each of these
// characters a whole-pixel advance and kerns no pair of them, a text's width is the sum of its
// characters' advances, which is far cheaper than laying the text out for every glyph; the table
// finds out once whether that holds.
class AdvanceTable {
public:
    AdvanceTable() {
        advance_.fill(-1);
        const QFontMetrics &metrics = glyphFontMetrics();
        const QFontMetricsF exact(glyphFont());
        const std::string_view chars = "0123456789.,-+E qXY=INFA";
        bool additive = true;
        for (char c : chars) {
            const qreal width = exact.horizontalAdvance(QLatin1Char(c));
            additive = additive && width == std::floor(width);
            advance_[std::size_t(c)] = std::int16_t(metrics.horizontalAdvance(QLatin1Char(c)));
        }
        for (char a : chars)
            for (char b : chars) {
                const QString pair = QString(QLatin1Char(a)) + QLatin1Char(b);
                additive = additive && exact.horizontalAdvance(pair) ==
                                           advance_[std::size_t(a)] + advance_[std::size_t(b)];
            }
        additive_ = additive;
    }

    // Nothing when a character is not in the table or the font is not additive.
    std::optional<int> width(std::string_view text) const {
        if (!additive_)
            return std::nullopt;
        int sum = 0;
        for (char c : text) {
            const auto index = std::size_t(static_cast<unsigned char>(c));
            if (index >= advance_.size() || advance_[index] < 0)
                return std::nullopt;
            sum += advance_[index];
        }
        return sum;
    }

private:
    std::array<std::int16_t, 128> advance_{};
    bool additive_ = false;
};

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
    static const AdvanceTable table;
    if (const std::optional<int> width = table.width(latin1))
        return *width;
    return measuredWidth(latin1);
}

} // namespace strovik
