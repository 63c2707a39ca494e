#pragma once

// A plane frame put together in a few lines, for the analysis tests.

#include "analysis/frame.h"

#include <cstddef>

namespace strovik {

struct FrameBuilder {
    FrameInput in;
    int node(long double x, long double y) {
        in.X.push_back(x);
        in.Y.push_back(y);
        in.Nagr.insert(in.Nagr.end(), {0, 0, 0});
        return int(in.X.size());
    }
    int bar(int i, int j, int type, double A, double J, double E, double qx = 0, double qy = 0) {
        in.elements.push_back(FrameElement{i, j, type, 1, A, J, E, qx, qy});
        return int(in.elements.size());
    }
    // direction 1 X, 2 Y, 3 rotation, as the codes number them
    void fix(int node, int direction, double value = 0) {
        in.supports.emplace_back(3 * (node - 1) + direction, value);
    }
    void clamp(int node) {
        for (int d = 1; d <= 3; ++d)
            fix(node, d);
    }
    void load(int node, double fx, double fy, double m = 0) {
        in.Nagr[3 * std::size_t(node - 1)] = fx;
        in.Nagr[3 * std::size_t(node - 1) + 1] = fy;
        in.Nagr[3 * std::size_t(node - 1) + 2] = m;
    }
};

} // namespace strovik
