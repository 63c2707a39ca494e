#include "scheme/geometry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace strovik {

namespace {
constexpr Real kInt32Max = Real(std::numeric_limits<std::int32_t>::max());
constexpr Real kInt32Min = Real(std::numeric_limits<std::int32_t>::min());

std::int32_t clampToInt32(std::int64_t v) {
    return std::int32_t(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                 std::numeric_limits<std::int32_t>::max()));
}

// Rounds in the current rounding mode, which this program never changes from the default
// to-nearest-even; rint is a single instruction where nearbyint would save and restore the
// floating-point environment on every call.
Real roundHalfEven(Real v) {
    return std::rint(v);
}
} // namespace

std::optional<std::int32_t> roundToPixel(Real v) {
    const Real r = roundHalfEven(v);
    if (!(r >= kInt32Min && r <= kInt32Max))
        return std::nullopt;
    // r is whole: converted in the rounding mode in force, without switching the processor to
    // truncation and back for the cast (a tenth of a scale change on the largest model).
    return std::int32_t(std::lrint(r));
}

std::int32_t roundPixel(Real v) {
    // The common case in one conversion, rounding half to even as rint does.
    if (v > kInt32Min && v < kInt32Max)
        return std::int32_t(std::lrint(v));
    if (std::isnan(v))
        return 0;
    const Real r = roundHalfEven(v);
    if (r <= kInt32Min)
        return std::numeric_limits<std::int32_t>::min();
    if (r >= kInt32Max)
        return std::numeric_limits<std::int32_t>::max();
    return std::int32_t(r);
}

void PostrMastab(const Model &m, SchemeMapping &g, std::int32_t H, std::int32_t V,
                 std::int32_t VysotaEpur) {
    // 64-bit sums so that extreme settings cannot overflow; the field edges are clamped to 32 bits.
    if (H > V)
        g.PixLeft = clampToInt32(std::int64_t(VysotaEpur) + 20);
    g.PixRight = clampToInt32(std::int64_t(H) - 20 - VysotaEpur);
    g.PixTop = g.PixLeft;
    g.PixBottom = clampToInt32(std::int64_t(V) - 20 - VysotaEpur);

    const Real spanX = m.Xmax - m.Xmin;
    const Real spanY = m.Ymax - m.Ymin;
    // After extreme settings the field's edges lie far apart: their difference takes 64 bits.
    const Real fitX = spanX == 0 ? kNoSpanFit : Real(std::int64_t(g.PixRight) - g.PixLeft) / spanX;
    const Real fitY = spanY == 0 ? kNoSpanFit : Real(std::int64_t(g.PixBottom) - g.PixTop) / spanY;
    // The smaller fit wins, a tie going to |FitY|; FitX and a fit that is the only one available
    // keep their sign.
    if (fitY == kNoSpanFit)
        g.MastabFit = fitX;
    else if (fitX == kNoSpanFit)
        g.MastabFit = fitY;
    else if (std::fabs(fitY) > std::fabs(fitX))
        g.MastabFit = fitX;
    else
        g.MastabFit = std::fabs(fitY);
}

namespace {
struct Mapping {
    Real tek = 0, sdvigX = 0, sdvigY = 0;
    std::vector<std::int32_t> xs, ys;
};

// PostrPix's arithmetic without its effects; false when a node leaves the 32-bit range.
bool computeMapping(const Model &m, const SchemeMapping &g, double MastabProc, Mapping &out) {
    const Real tek = g.MastabFit * Real(MastabProc) / 100;
    const Real sdvigX = g.PixLeft - tek * m.Xmin;
    const Real sdvigY = g.PixTop + tek * m.Ymax;
    const bool onePoint = m.Xmax == m.Xmin && m.Ymax == m.Ymin;

    const std::size_t n = std::min<std::size_t>({m.NUzl, m.X.size(), m.Y.size()});
    out.xs.assign(n, 0);
    out.ys.assign(n, 0);
    for (std::size_t k = 0; k < n; ++k) {
        // With no extent at all the scale is kNoSpanFit-sized and the field offset in SdvigX and
        // SdvigY is lost in rounding; measuring from the box corner keeps it.
        const Real x = onePoint ? g.PixLeft + tek * (m.X[k] - m.Xmin) : tek * m.X[k] + sdvigX;
        const Real y = onePoint ? g.PixTop - tek * (m.Y[k] - m.Ymax) : -tek * m.Y[k] + sdvigY;
        const std::optional<std::int32_t> px = roundToPixel(x);
        const std::optional<std::int32_t> py = roundToPixel(y);
        if (!px || !py)
            return false;
        out.xs[k] = *px;
        out.ys[k] = *py;
    }
    out.tek = tek;
    out.sdvigX = sdvigX;
    out.sdvigY = sdvigY;
    return true;
}
} // namespace

bool PostrPix(const Model &m, SchemeMapping &g, double MastabProc) {
    Mapping mapping;
    if (!computeMapping(m, g, MastabProc, mapping))
        return false;
    g.MastabTek = mapping.tek;
    g.SdvigX = mapping.sdvigX;
    g.SdvigY = mapping.sdvigY;
    const std::size_t n = mapping.xs.size();
    if (g.XPix.size() < n)
        g.XPix.resize(n);
    if (g.YPix.size() < n)
        g.YPix.resize(n);
    std::copy(mapping.xs.begin(), mapping.xs.end(), g.XPix.begin());
    std::copy(mapping.ys.begin(), mapping.ys.end(), g.YPix.begin());
    return true;
}

bool fitsAtScale(const Model &m, const SchemeMapping &g, double MastabProc) {
    Mapping mapping;
    return computeMapping(m, g, MastabProc, mapping);
}

namespace {
// Node k's scheme point by the mapping in force; false when there is none or it leaves 32 bits.
bool mappedPoint(const Model &m, const SchemeMapping &g, std::size_t k, std::int32_t &x,
                 std::int32_t &y) {
    const Real tek = g.MastabTek;
    if (!(tek != 0) || !std::isfinite(tek))
        return false;
    const std::optional<std::int32_t> px = roundToPixel(tek * m.X[k] + g.SdvigX);
    const std::optional<std::int32_t> py = roundToPixel(-tek * m.Y[k] + g.SdvigY);
    if (!px || !py)
        return false;
    x = *px;
    y = *py;
    return true;
}
} // namespace

bool placeNodeWithMapping(const Model &m, SchemeMapping &g, std::size_t k) {
    std::int32_t x = 0, y = 0;
    if (k >= g.XPix.size() || k >= g.YPix.size() || k >= m.X.size() || k >= m.Y.size() ||
        !mappedPoint(m, g, k, x, y))
        return false;
    g.XPix[k] = x;
    g.YPix[k] = y;
    return true;
}

bool placeWithMapping(const Model &m, SchemeMapping &g) {
    if (!(g.MastabTek != 0) || !std::isfinite(g.MastabTek))
        return false;
    const std::size_t n = std::min<std::size_t>({m.NUzl, m.X.size(), m.Y.size()});
    std::vector<std::int32_t> xs(n), ys(n);
    for (std::size_t k = 0; k < n; ++k)
        if (!mappedPoint(m, g, k, xs[k], ys[k]))
            return false;
    g.XPix.resize(std::max(g.XPix.size(), n));
    g.YPix.resize(std::max(g.YPix.size(), n));
    std::copy(xs.begin(), xs.end(), g.XPix.begin());
    std::copy(ys.begin(), ys.end(), g.YPix.begin());
    return true;
}

void placeNodesAtFieldCorner(const Model &m, SchemeMapping &g) {
    g.MastabTek = 0;
    g.SdvigX = g.PixLeft;
    g.SdvigY = g.PixTop;
    const std::size_t n = m.NUzl;
    g.XPix.resize(std::max(g.XPix.size(), n));
    g.YPix.resize(std::max(g.YPix.size(), n));
    std::fill_n(g.XPix.begin(), n, g.PixLeft);
    std::fill_n(g.YPix.begin(), n, g.PixTop);
}

} // namespace strovik
