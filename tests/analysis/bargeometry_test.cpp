#include "analysis/bargeometry.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace strovik {
namespace {

// One element from node I to node J over the given coordinates.
FrameInput oneBar(std::vector<long double> X, std::vector<long double> Y, std::int32_t NI,
                  std::int32_t NJ) {
    FrameInput in;
    in.X = std::move(X);
    in.Y = std::move(Y);
    FrameElement el;
    el.NI = NI;
    el.NJ = NJ;
    in.elements.push_back(el);
    return in;
}

// Diagrams are built from whatever input they get: an element the solve would refuse has no
// direction, and one it takes has the direction of its local x.
TEST(ElementDirection, OnlyAnElementBetweenTwoNodesWithAFiniteLengthHasOne) {
    constexpr double kHuge = std::numeric_limits<double>::max();
    const struct {
        const char *name;
        FrameInput in;
        std::optional<BarDirection<double>> direction;
    } cases[] = {
        {"3-4-5 up to the left", oneBar({4, 1}, {-1, 3}, 1, 2), BarDirection<double>{5, -0.6, 0.8}},
        {"J before I", oneBar({1, 4}, {3, -1}, 2, 1), BarDirection<double>{5, -0.6, 0.8}},
        {"node 0", oneBar({0, 1}, {0, 0}, 0, 2), std::nullopt},
        {"node beyond the input", oneBar({0, 1}, {0, 0}, 1, 3), std::nullopt},
        {"node with X but no Y", oneBar({0, 1, 2}, {0, 0}, 1, 3), std::nullopt},
        {"no length", oneBar({2, 2}, {5, 5}, 1, 2), std::nullopt},
        {"length beyond double", oneBar({-kHuge, kHuge}, {0, 0}, 1, 2), std::nullopt},
        {"coordinate not a number", oneBar({0, std::nan("")}, {0, 1}, 1, 2), std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<BarDirection<double>> d = elementDirection(c.in, 0);
        ASSERT_EQ(d.has_value(), c.direction.has_value());
        if (!d)
            continue;
        EXPECT_DOUBLE_EQ(d->length, c.direction->length);
        EXPECT_DOUBLE_EQ(d->c, c.direction->c);
        EXPECT_DOUBLE_EQ(d->s, c.direction->s);
    }
}

// The solver's wide pass works the bar out in long double from the nodes' doubles: a difference
// that double would round away is kept.
TEST(BarDirection, KeepsTheArithmeticOfItsType) {
    const double xi = 0x1p-60, xj = 1;
    EXPECT_EQ(barDirection(xi, 0.0, xj, 0.0).length, 1.0);
    EXPECT_EQ(barDirection<long double>(xi, 0, xj, 0).length, 1.0L - 0x1p-60L);
    EXPECT_EQ(barLength<long double>(0, xi, 0, xj), 1.0L - 0x1p-60L);
}

// The largest |o0 + o1 t + o2 t^2| over the bar, 0 <= t <= 1.
TEST(ParabolaLargest, TakesTheExtremeOnlyWhereItLiesOnTheBar) {
    const struct {
        const char *name;
        double o0, o1, o2;
        double largest;
    } cases[] = {
        {"straight, larger at J", 1, -4, 0, 3},
        {"straight, larger at I", -5, 2, 0, 5},
        {"extreme in the middle", 0, 4, -4, 1},
        {"extreme inside, smaller than an end", 1, -3, 2, 1},
        {"extreme inside, larger than the ends", -1, 12, -12, 2},
        {"extreme before I", 0, 2, 1, 3},
        {"extreme beyond J", 0, 4, -1, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(parabolaLargest(c.o0, c.o1, c.o2), c.largest);
    }
    EXPECT_DOUBLE_EQ(parabolaVertex(4, -4), 0.5);
    EXPECT_DOUBLE_EQ(parabolaAt(1, -3, 2, 0.75), 1 - 2.25 + 1.125);
}

} // namespace
} // namespace strovik
