/*
 * Guards the bar formulas against elements that have no usable direction, and finds the largest
 * magnitude of a diagram's parabola.
 */
#include "analysis/bargeometry.h"

#include <algorithm>

namespace strovik {

std::optional<BarDirection<double>> elementDirection(const FrameInput &in, std::size_t e) {
    const FrameElement &el = in.elements[e];
    const std::size_t nodes = std::min(in.X.size(), in.Y.size());
    // Node numbers count from 1, up to the shorter of X and Y.
    if (el.NI < 1 || el.NJ < 1 || std::size_t(el.NI) > nodes || std::size_t(el.NJ) > nodes)
        return std::nullopt;
    const std::size_t i = std::size_t(el.NI - 1), j = std::size_t(el.NJ - 1);
    const BarDirection<long double> w = barDirection(in.X[i], in.Y[i], in.X[j], in.Y[j]);
    const BarDirection<double> d{double(w.length), double(w.c), double(w.s)};
    // Tested after narrowing, since a long double length may become infinite in double. The
    // negated form also refuses NaN.
    if (!(d.length > 0) || !std::isfinite(d.length))
        return std::nullopt;
    return d;
}

double parabolaLargest(double o0, double o1, double o2) {
    double largest =
        std::max(std::abs(parabolaAt(o0, o1, o2, 0)), std::abs(parabolaAt(o0, o1, o2, 1)));
    if (o2 != 0) {
        // For 0, 4, -4 both ends give 0, but the vertex at t = 0.5 gives 1.
        const double t = parabolaVertex(o1, o2);
        if (t > 0 && t < 1)
            largest = std::max(largest, std::abs(parabolaAt(o0, o1, o2, t)));
    }
    return largest;
}

} // namespace strovik
