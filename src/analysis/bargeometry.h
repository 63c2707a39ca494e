#pragma once

// A bar's length and direction from its nodes' coordinates, and the values of a diagram's
// parabola along it: worked out here for the solver, the diagrams and their pictures alike.

#include "analysis/frame.h"

#include <cmath>
#include <cstddef>
#include <optional>

namespace strovik {

// The direction of a bar's local x in global axes, and its length.
template <class T> struct BarDirection {
    T length = 0;
    T c = 1, s = 0;
};

// From node I at (xi, yi) to node J at (xj, yj), in the arithmetic of T: the solver's wide pass
// takes long double, the rest double.
template <class T> T barLength(T xi, T yi, T xj, T yj) {
    return std::hypot(xj - xi, yj - yi);
}

template <class T> BarDirection<T> barDirection(T xi, T yi, T xj, T yj) {
    BarDirection<T> d;
    d.length = barLength(xi, yi, xj, yj);
    d.c = (xj - xi) / d.length;
    d.s = (yj - yi) / d.length;
    return d;
}

// The direction of the input's element e, when both its nodes are in the input and its length
// is finite and above zero. The solve refuses any other element, but diagrams are built from
// whatever input they are given.
std::optional<BarDirection<double>> elementDirection(const FrameInput &in, std::size_t e);

// A diagram's ordinate along a bar, o(t) = o0 + o1 t + o2 t^2, t running from 0 at node I to 1
// at node J.
inline double parabolaAt(double o0, double o1, double o2, double t) {
    return o0 + t * (o1 + t * o2);
}

// Where the parabola has its extreme (o2 != 0).
inline double parabolaVertex(double o1, double o2) {
    return -o1 / (2 * o2);
}

// The largest |o(t)| along the bar: at an end, or at the extreme when that lies inside.
double parabolaLargest(double o0, double o1, double o2);

} // namespace strovik
