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

void PostrMastab(Model &m, std::int32_t H, std::int32_t V, std::int32_t VysotaEpur) {
    // 64-bit sums so that extreme settings cannot overflow; the field edges are clamped to 32 bits.
    if (H > V)
        m.PixLeft = clampToInt32(std::int64_t(VysotaEpur) + 20);
    m.PixRight = clampToInt32(std::int64_t(H) - 20 - VysotaEpur);
    m.PixTop = m.PixLeft;
    m.PixBottom = clampToInt32(std::int64_t(V) - 20 - VysotaEpur);

    const Real spanX = m.Xmax - m.Xmin;
    const Real spanY = m.Ymax - m.Ymin;
    // After extreme settings the field's edges lie far apart: their difference takes 64 bits.
    const Real fitX = spanX == 0 ? kNoSpanFit : Real(std::int64_t(m.PixRight) - m.PixLeft) / spanX;
    const Real fitY = spanY == 0 ? kNoSpanFit : Real(std::int64_t(m.PixBottom) - m.PixTop) / spanY;
    // The smaller fit wins, a tie going to |FitY|; FitX and a fit that is the only one available
    // keep their sign.
    if (fitY == kNoSpanFit)
        m.MastabFit = fitX;
    else if (fitX == kNoSpanFit)
        m.MastabFit = fitY;
    else if (std::fabs(fitY) > std::fabs(fitX))
        m.MastabFit = fitX;
    else
        m.MastabFit = std::fabs(fitY);
}

namespace {
struct Mapping {
    Real tek = 0, sdvigX = 0, sdvigY = 0;
    std::vector<std::int32_t> xs, ys;
};

// PostrPix's arithmetic without its effects; false when a node leaves the 32-bit range.
bool computeMapping(const Model &m, double MastabProc, Mapping &out) {
    const Real tek = m.MastabFit * Real(MastabProc) / 100;
    const Real sdvigX = m.PixLeft - tek * m.Xmin;
    const Real sdvigY = m.PixTop + tek * m.Ymax;
    const bool onePoint = m.Xmax == m.Xmin && m.Ymax == m.Ymin;

    const std::size_t n = std::min<std::size_t>({m.NUzl, m.X.size(), m.Y.size()});
    out.xs.assign(n, 0);
    out.ys.assign(n, 0);
    for (std::size_t k = 0; k < n; ++k) {
        // With no extent at all the scale is kNoSpanFit-sized and the field offset in SdvigX and
        // SdvigY is lost in rounding; measuring from the box corner keeps it.
        const Real x = onePoint ? m.PixLeft + tek * (m.X[k] - m.Xmin) : tek * m.X[k] + sdvigX;
        const Real y = onePoint ? m.PixTop - tek * (m.Y[k] - m.Ymax) : -tek * m.Y[k] + sdvigY;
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

bool PostrPix(Model &m, double MastabProc) {
    Mapping mapping;
    if (!computeMapping(m, MastabProc, mapping))
        return false;
    m.MastabTek = mapping.tek;
    m.SdvigX = mapping.sdvigX;
    m.SdvigY = mapping.sdvigY;
    const std::size_t n = mapping.xs.size();
    if (m.XPix.size() < n)
        m.XPix.resize(n);
    if (m.YPix.size() < n)
        m.YPix.resize(n);
    std::copy(mapping.xs.begin(), mapping.xs.end(), m.XPix.begin());
    std::copy(mapping.ys.begin(), mapping.ys.end(), m.YPix.begin());
    return true;
}

bool fitsAtScale(const Model &m, double MastabProc) {
    Mapping mapping;
    return computeMapping(m, MastabProc, mapping);
}

namespace {
// Node k's scheme point by the mapping in force; false when there is none or it leaves 32 bits.
bool mappedPoint(const Model &m, std::size_t k, std::int32_t &x, std::int32_t &y) {
    const Real tek = m.MastabTek;
    if (!(tek != 0) || !std::isfinite(tek))
        return false;
    const std::optional<std::int32_t> px = roundToPixel(tek * m.X[k] + m.SdvigX);
    const std::optional<std::int32_t> py = roundToPixel(-tek * m.Y[k] + m.SdvigY);
    if (!px || !py)
        return false;
    x = *px;
    y = *py;
    return true;
}
} // namespace

bool placeNodeWithMapping(Model &m, std::size_t k) {
    std::int32_t x = 0, y = 0;
    if (k >= m.XPix.size() || k >= m.YPix.size() || k >= m.X.size() || k >= m.Y.size() ||
        !mappedPoint(m, k, x, y))
        return false;
    m.XPix[k] = x;
    m.YPix[k] = y;
    return true;
}

bool placeWithMapping(Model &m) {
    if (!(m.MastabTek != 0) || !std::isfinite(m.MastabTek))
        return false;
    const std::size_t n = std::min<std::size_t>({m.NUzl, m.X.size(), m.Y.size()});
    std::vector<std::int32_t> xs(n), ys(n);
    for (std::size_t k = 0; k < n; ++k)
        if (!mappedPoint(m, k, xs[k], ys[k]))
            return false;
    m.XPix.resize(std::max(m.XPix.size(), n));
    m.YPix.resize(std::max(m.YPix.size(), n));
    std::copy(xs.begin(), xs.end(), m.XPix.begin());
    std::copy(ys.begin(), ys.end(), m.YPix.begin());
    return true;
}

void placeNodesAtFieldCorner(Model &m) {
    m.MastabTek = 0;
    m.SdvigX = m.PixLeft;
    m.SdvigY = m.PixTop;
    const std::size_t n = m.NUzl;
    m.XPix.resize(std::max(m.XPix.size(), n));
    m.YPix.resize(std::max(m.YPix.size(), n));
    std::fill_n(m.XPix.begin(), n, m.PixLeft);
    std::fill_n(m.YPix.begin(), n, m.PixTop);
}

} // namespace strovik
