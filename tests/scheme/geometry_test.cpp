#include "scheme/geometry.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

using namespace strovik;

namespace {

// A mapping with the point (0, 0) for each of the model's nodes, as a read leaves it.
SchemeMapping unplaced(const Model &m) {
    SchemeMapping g;
    g.XPix.assign(m.NUzl, 0);
    g.YPix.assign(m.NUzl, 0);
    return g;
}

// A model holding only what the geometry reads: node coordinates and their bounding box. Its
// scheme mapping is the SchemeMapping beside it, with a point for every node.
Model modelWithNodes(const std::vector<std::pair<Real, Real>> &nodes) {
    Model m;
    SchemeMapping g = unplaced(m);
    m.NUzl = Count(nodes.size());
    for (const auto &[x, y] : nodes) {
        m.X.push_back(x);
        m.Y.push_back(y);
    }
    if (!nodes.empty()) {
        m.Xmin = m.Xmax = nodes[0].first;
        m.Ymin = m.Ymax = nodes[0].second;
        for (const auto &[x, y] : nodes) {
            m.Xmin = std::min(m.Xmin, x);
            m.Xmax = std::max(m.Xmax, x);
            m.Ymin = std::min(m.Ymin, y);
            m.Ymax = std::max(m.Ymax, y);
        }
    }
    return m;
}

const std::vector<std::pair<Real, Real>> kWorkedExample = {{0, 0}, {10, 0}, {10, 4}};

} // namespace

TEST(RoundToPixel, HalvesGoToTheEvenNeighbourAndOverflowIsRefused) {
    struct Case {
        Real value;
        std::optional<std::int32_t> expected;
    };
    const std::vector<Case> cases = {
        {2.5L, 2},
        {3.5L, 4},
        {-2.5L, -2},
        {-3.5L, -4},
        {90.5L, 90},
        {91.5L, 92},
        {2.4999L, 2},
        {-0.4L, 0},
        {2147483647.0L, 2147483647},
        {-2147483648.0L, std::numeric_limits<std::int32_t>::min()},
        {2147483647.5L, std::nullopt},
        {-2147483649.0L, std::nullopt},
        {1e30L, std::nullopt},
        {std::numeric_limits<Real>::quiet_NaN(), std::nullopt},
        {std::numeric_limits<Real>::infinity(), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(double(c.value));
        EXPECT_EQ(roundToPixel(c.value), c.expected);
    }
}

TEST(RoundPixel, ClampsWhatDoesNotFitAndTakesNanAsZero) {
    EXPECT_EQ(roundPixel(2.5L), 2);
    EXPECT_EQ(roundPixel(1e30L), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(roundPixel(-1e30L), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(roundPixel(std::numeric_limits<Real>::quiet_NaN()), 0);
}

TEST(PostrMastab, FieldAndFitScale) {
    struct Case {
        const char *name;
        std::vector<std::pair<Real, Real>> nodes;
        std::int32_t H, V, vysota, earlierPixLeft;
        std::int32_t pixLeft, pixRight, pixTop, pixBottom;
        Real fit;
    };
    const std::vector<Case> cases = {
        // 1320 / 10 = 132 across, 820 / 4 = 205 down: the tighter X wins.
        {"worked example", kWorkedExample, 1500, 1000, 70, 0, 90, 1410, 90, 910, 132},
        // Taller than wide: PixLeft keeps its value, here the 0 of program start.
        {"tall surface at start", kWorkedExample, 1000, 1500, 70, 0, 0, 910, 0, 1410, 91},
        {"tall surface after a wide one", kWorkedExample, 1000, 1500, 70, 90, 90, 910, 90, 1410,
         82},
        // Square surface: not wider than high, so PixLeft stays.
        {"square surface", kWorkedExample, 1000, 1000, 70, 0, 0, 910, 0, 910, 91},
        // SpanX = 0: the fit comes from Y alone, 820 / 5.
        {"vertical line", {{3, 0}, {3, 5}}, 1500, 1000, 70, 0, 90, 1410, 90, 910, 164},
        // SpanY = 0: the fit comes from X alone, 1320 / 4.
        {"horizontal line", {{0, 2}, {4, 2}}, 1500, 1000, 70, 0, 90, 1410, 90, 910, 330},
        {"one point", {{3, 7}, {3, 7}}, 1500, 1000, 70, 0, 90, 1410, 90, 910, kNoSpanFit},
        // VysotaEpur 10: border 30.
        {"low diagrams", kWorkedExample, 1500, 1000, 10, 0, 30, 1470, 30, 970, 144},
        // Field inverted by a small surface: FitX = -30 / 10 = -3, FitY = -80 / 4 = -20;
        // |FitY| > |FitX| so FitX wins with its sign.
        {"inverted field, X tighter", kWorkedExample, 150, 100, 70, 0, 90, 60, 90, 10, -3},
        // FitX = -30 / 10 = -3, FitY = -80 / 40 = -2: |FitY| wins without its sign.
        {"inverted field, Y tighter", {{0, 0}, {10, 40}}, 150, 100, 70, 0, 90, 60, 90, 10, 2},
        // A tie goes to |FitY|: 1320 / 10 = 132 and 1320 / 10 = 132.
        {"tie", {{0, 0}, {10, 10}}, 1500, 1500, 70, 90, 90, 1410, 90, 1410, 132},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Model m = modelWithNodes(c.nodes);
        SchemeMapping g = unplaced(m);
        g.PixLeft = c.earlierPixLeft;
        PostrMastab(m, g, c.H, c.V, c.vysota);
        EXPECT_EQ(g.PixLeft, c.pixLeft);
        EXPECT_EQ(g.PixRight, c.pixRight);
        EXPECT_EQ(g.PixTop, c.pixTop);
        EXPECT_EQ(g.PixBottom, c.pixBottom);
        EXPECT_EQ(g.MastabFit, c.fit);
    }
}

TEST(PostrMastab, ExtremeSettingsDoNotOverflow) {
    Model m = modelWithNodes(kWorkedExample);
    SchemeMapping g = unplaced(m);
    PostrMastab(m, g, std::numeric_limits<std::int32_t>::min() + 1, 0,
                std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(g.PixRight, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(g.PixBottom, std::numeric_limits<std::int32_t>::min());

    // The largest diagram height a settings file can give: the field's edges cross by almost
    // 2^32 pixels, and the fit is that distance over the span (X: 1480 - 2 * 2147483647 over 10;
    // Y: 980 - 2 * 2147483647 over 4, the larger in size).
    PostrMastab(m, g, 1500, 1000, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(g.PixLeft, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(g.PixRight, -2147482167);
    EXPECT_EQ(g.MastabFit, Real(-4294965814LL) / 10);
}

TEST(PostrPix, NodePositionsAtScale) {
    struct Case {
        const char *name;
        std::vector<std::pair<Real, Real>> nodes;
        double proc;
        Real tek, sdvigX, sdvigY;
        std::vector<std::int32_t> xPix, yPix;
    };
    const std::vector<Case> cases = {
        {"worked example at 50 %", kWorkedExample, 50, 66, 90, 354, {90, 750, 750}, {354, 354, 90}},
        // At 100 % the tighter X direction spans exactly from PixLeft to PixRight.
        {"worked example at 100 %",
         kWorkedExample,
         100,
         132,
         90,
         618,
         {90, 1410, 1410},
         {618, 618, 90}},
        {"zero per cent", kWorkedExample, 0, 0, 90, 90, {90, 90, 90}, {90, 90, 90}},
        // -66 px per unit turns the scheme by 180 degrees about (90, 90).
        {"negative percentage",
         kWorkedExample,
         -50,
         -66,
         90,
         -174,
         {90, -570, -570},
         {-174, -174, 90}},
        // Fit 164 from Y alone; the line stands at x = PixLeft.
        {"vertical line", {{3, 0}, {3, 5}}, 50, 82, 90 - 82 * 3, 90 + 82 * 5, {90, 90}, {500, 90}},
        // Fit 330 from X alone; the line lies at y = PixTop.
        {"horizontal line", {{0, 2}, {4, 2}}, 50, 165, 90, 90 + 165 * 2, {90, 750}, {90, 90}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Model m = modelWithNodes(c.nodes);
        SchemeMapping g = unplaced(m);
        PostrMastab(m, g, 1500, 1000, 70);
        ASSERT_TRUE(PostrPix(m, g, c.proc));
        EXPECT_EQ(g.MastabTek, c.tek);
        EXPECT_EQ(g.SdvigX, c.sdvigX);
        EXPECT_EQ(g.SdvigY, c.sdvigY);
        EXPECT_EQ(g.XPix, c.xPix);
        EXPECT_EQ(g.YPix, c.yPix);
    }
}

TEST(PostrPix, HalfPixelsRoundToTheEvenNeighbour) {
    // One pixel per unit from the field corner (90, 90): x = 90 + X, y = 90 - Y.
    Model m = modelWithNodes({{0.5L, -0.5L}, {1.5L, -1.5L}, {-0.5L, 0.5L}, {2.5L, -2.5L}});
    SchemeMapping g = unplaced(m);
    m.Xmin = 0;
    m.Ymax = 0;
    g.PixLeft = 90;
    g.PixTop = 90;
    g.MastabFit = 1;
    ASSERT_TRUE(PostrPix(m, g, 100));
    EXPECT_EQ(g.XPix, (std::vector<std::int32_t>{90, 92, 90, 92}));
    EXPECT_EQ(g.YPix, (std::vector<std::int32_t>{90, 92, 90, 92}));
}

TEST(PostrPix, NodesAtOnePointLandAtTheFieldCorner) {
    struct Case {
        const char *name;
        std::vector<std::pair<Real, Real>> nodes;
        double proc;
    };
    const std::vector<Case> cases = {
        {"single node at the origin", {{0, 0}}, 50},
        {"two nodes away from the origin", {{3, 7}, {3, 7}}, 50},
        {"far away at 100 %", {{-1e6L, 2e9L}}, 100},
        {"negative percentage", {{5, 5}}, -50},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Model m = modelWithNodes(c.nodes);
        SchemeMapping g = unplaced(m);
        PostrMastab(m, g, 1500, 1000, 70);
        ASSERT_EQ(g.MastabFit, kNoSpanFit);
        ASSERT_TRUE(PostrPix(m, g, c.proc));
        for (std::size_t k = 0; k < c.nodes.size(); ++k) {
            EXPECT_EQ(g.XPix[k], 90);
            EXPECT_EQ(g.YPix[k], 90);
        }
    }
}

TEST(PostrPix, RefusesPositionsBeyondThirtyTwoBitsAndChangesNothing) {
    const std::vector<double> percentages = {1e12, -1e12, std::numeric_limits<double>::infinity(),
                                             std::numeric_limits<double>::quiet_NaN()};
    for (double proc : percentages) {
        SCOPED_TRACE(proc);
        Model m = modelWithNodes(kWorkedExample);
        SchemeMapping g = unplaced(m);
        PostrMastab(m, g, 1500, 1000, 70);
        ASSERT_TRUE(PostrPix(m, g, 50));
        EXPECT_FALSE(PostrPix(m, g, proc));
        EXPECT_EQ(g.MastabTek, 66);
        EXPECT_EQ(g.SdvigY, 354);
        EXPECT_EQ(g.XPix, (std::vector<std::int32_t>{90, 750, 750}));
        EXPECT_EQ(g.YPix, (std::vector<std::int32_t>{354, 354, 90}));
    }
}

TEST(PostrPix, LargestPercentageThatStillFitsIsAccepted) {
    // 132 px per unit at 100 %; node X = 10 lands at 90 + 1320 * p / 100. p = 162 000 000 gives
    // 2 138 400 090, just below 2^31.
    Model m = modelWithNodes(kWorkedExample);
    SchemeMapping g = unplaced(m);
    PostrMastab(m, g, 1500, 1000, 70);
    ASSERT_TRUE(PostrPix(m, g, 162e6));
    EXPECT_EQ(g.XPix[1], 2138400090);
}

TEST(PostrPix, NoNodesSetsOnlyTheMapping) {
    Model m;
    SchemeMapping g = unplaced(m);
    g.PixLeft = 90;
    g.PixTop = 90;
    g.MastabFit = 132;
    m.Xmin = 1;
    m.Ymax = 2;
    ASSERT_TRUE(PostrPix(m, g, 50));
    EXPECT_EQ(g.MastabTek, 66);
    EXPECT_EQ(g.SdvigX, 24);
    EXPECT_EQ(g.SdvigY, 222);
}
