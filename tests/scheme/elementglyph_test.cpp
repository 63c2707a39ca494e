#include "platform/scriptedplatform.h"
#include "scheme/elementglyph.h"
#include "scheme/layers.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace strovik;

namespace {

struct NodeAt {
    Real x, y;           // model coordinates
    std::int32_t px, py; // scheme point
    bool free = true;    // no X or Y support
};

struct Bar {
    std::int32_t i, j;
    int type = 1;
    Real qy = 0;
};

// A scene on a 1500 x 1000 surface with the model's element glyphs, the node pixels given
// directly (one model unit = one pixel unless a case says otherwise).
class ElementScheme : public ::testing::Test {
protected:
    Model model;
    DisplaySettings settings;
    ScriptedPlatform platform;
    QGraphicsScene scene{0, 0, 1500, 1000};
    SchemeLayers layers{scene};
    SchemeMapping mapping;
    SchemeContext context{model, settings, layers, platform, mapping};

    void setUp(const std::vector<NodeAt> &nodes, const std::vector<Bar> &bars) {
        model.NUzl = Count(nodes.size());
        for (const NodeAt &n : nodes) {
            model.X.push_back(n.x);
            model.Y.push_back(n.y);
            mapping.XPix.push_back(n.px);
            mapping.YPix.push_back(n.py);
            model.SvobUzel.push_back(n.free ? 1 : 0);
        }
        model.NElem = Count(bars.size());
        for (const Bar &b : bars) {
            model.NI.push_back(b.i);
            model.NJ.push_back(b.j);
            model.TipElem.push_back(std::uint8_t(b.type));
            model.Qy.push_back(b.qy);
            Real dlina = 0;
            if (model.inNodeRange(b.i) && model.inNodeRange(b.j)) {
                const Real dx = model.X[std::size_t(b.j - 1)] - model.X[std::size_t(b.i - 1)];
                const Real dy = model.Y[std::size_t(b.j - 1)] - model.Y[std::size_t(b.i - 1)];
                dlina = std::sqrt(dx * dx + dy * dy);
            }
            model.Dlina.push_back(dlina);
        }
        mapping.MastabTek = 1;
        mapping.KoefEpur = 1;
    }

    TElem &glyph(std::size_t k) { return *layers.arElem.at(k - 1); }

    QImage render() {
        QImage image(1500, 1000, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        scene.render(&painter, QRectF(0, 0, 1500, 1000), QRectF(0, 0, 1500, 1000));
        return image;
    }
};

const QColor kWhite(255, 255, 255);
const QColor kBlack(0, 0, 0);
const QColor kPink(255, 221, 221);
const QColor kBlue(0, 0, 240);

// Horizontal bar from (100, 200) to (300, 200), drawn from left to right.
const std::vector<NodeAt> kLeftToRight = {{100, -200, 100, 200}, {300, -200, 300, 200}};

} // namespace

TEST_F(ElementScheme, SizeAndEndPointsFollowTheBarsBoundingBox) {
    struct Case {
        const char *name;
        std::vector<NodeAt> nodes;
        std::int32_t razmer;
        std::int32_t left, top, width, height;
        std::int32_t xi, yi, xj, yj;
        std::int32_t leftNumb, topNumb;
    };
    const std::vector<Case> cases = {
        // Margin 70 on every side of the 200 x 0 box.
        {"left to right", kLeftToRight, 5, 30, 130, 340, 140, 70, 70, 270, 70, 1, 1},
        {"right to left",
         {{300, -200, 300, 200}, {100, -200, 100, 200}},
         5,
         30,
         130,
         340,
         140,
         270,
         70,
         70,
         70,
         2,
         1},
        // J up and to the right of I.
        {"rising",
         {{100, -300, 100, 300}, {200, -100, 200, 100}},
         5,
         30,
         30,
         240,
         340,
         70,
         270,
         170,
         70,
         1,
         2},
        {"falling to the left",
         {{200, -100, 200, 100}, {100, -300, 100, 300}},
         5,
         30,
         30,
         240,
         340,
         170,
         70,
         70,
         270,
         2,
         1},
        // RazmerUzla 80 with VysotaEpur 70: both margins are 80.
        {"large nodes", kLeftToRight, 80, 20, 120, 360, 160, 80, 80, 280, 80, 1, 1},
        // Both ends on one point: the glyph is the margins alone.
        {"zero length",
         {{150, -150, 150, 150}, {150, -150, 150, 150}},
         5,
         80,
         80,
         140,
         140,
         70,
         70,
         70,
         70,
         1,
         1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model = Model();
        mapping = SchemeMapping();
        settings.RazmerUzla = c.razmer;
        setUp(c.nodes, {{1, 2}});
        SozdatElem(context, 'q');
        const TElem &g = glyph(1);
        EXPECT_EQ(g.Left(), c.left);
        EXPECT_EQ(g.Top(), c.top);
        EXPECT_EQ(g.Width(), c.width);
        EXPECT_EQ(g.Height(), c.height);
        EXPECT_EQ(g.XI, c.xi);
        EXPECT_EQ(g.YI, c.yi);
        EXPECT_EQ(g.XJ, c.xj);
        EXPECT_EQ(g.YJ, c.yj);
        EXPECT_EQ(g.LeftNumb, c.leftNumb);
        EXPECT_EQ(g.TopNumb, c.topNumb);
        EXPECT_EQ(g.smsX, -g.MarginX);
        EXPECT_EQ(g.smsY, -g.MarginY);
        EXPECT_EQ(g.Tag, 1);
        EXPECT_EQ(g.TypEpur, 'q');
        EXPECT_EQ(g.MaxEpurX, 0);
        EXPECT_EQ(g.MaxEpurY, 0);
    }
}

TEST_F(ElementScheme, DirectionAndHingeOffsetsComeFromTheModelCoordinates) {
    struct Case {
        const char *name;
        Real xj, yj;
        double cosA, sinA;
    };
    const std::vector<Case> cases = {
        // Screen orientation: SinA = (Y[I] - Y[J]) / Dlina, positive downward.
        {"3-4-5 upward", 3, 4, 0.6, -0.8},
        {"3-4-5 downward", 3, -4, 0.6, 0.8},
        {"to the left", -5, 0, -1, 0},
        // No length: taken as pointing to the right.
        {"zero length", 0, 0, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model = Model();
        mapping = SchemeMapping();
        setUp({{0, 0, 100, 100}, {c.xj, c.yj, 200, 200}}, {{1, 2}});
        SozdatElem(context, 'q');
        EXPECT_NEAR(glyph(1).CosA, c.cosA, 1e-15);
        EXPECT_NEAR(glyph(1).SinA, c.sinA, 1e-15);
        EXPECT_NEAR(glyph(1).HingeDX, 5 * c.cosA, 1e-14);
        EXPECT_NEAR(glyph(1).HingeDY, 5 * c.sinA, 1e-14);
    }
}

TEST_F(ElementScheme, LongitudinalLabelOffsetPointsUpOrRightWhateverTheLoadSign) {
    struct Case {
        const char *name;
        Real xj, yj, qy;
        std::int32_t maxEpurX, maxEpurY;
    };
    // KoefEpur 10 and |Qy| 2: 0.7 * 20 = 14 pixels.
    const std::vector<Case> cases = {
        {"left to right, positive", 5, 0, 2, 0, -14},
        {"left to right, negative", 5, 0, -2, 0, -14},
        {"right to left, positive", -5, 0, 2, 0, -14},
        {"upward, positive", 0, 5, 2, 14, 0},
        {"downward, negative", 0, -5, -2, 14, 0},
        // 3-4-5 rising: |SinA| = 0.8 is not steep, so the offset points to the upper side.
        // v = -14; MaxEpurX = -round(-14 * -0.8) = -11, MaxEpurY = round(-14 * 0.6) = -8.
        {"rising, not steep", 3, 4, 2, -11, -8},
        {"no load", 5, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model = Model();
        mapping = SchemeMapping();
        setUp({{0, 0, 100, 100}, {c.xj, c.yj, 200, 200}}, {{1, 2, 1, c.qy}});
        mapping.KoefEpur = 10;
        SozdatElem(context, 'q');
        glyph(1).PostrMaxEpur();
        EXPECT_EQ(glyph(1).MaxEpurX, c.maxEpurX);
        EXPECT_EQ(glyph(1).MaxEpurY, c.maxEpurY);
    }
}

TEST_F(ElementScheme, ElementWithNodesOutsideTheModelIsEmptyAndPaintsNothing) {
    setUp(kLeftToRight, {{1, 7}, {0, 2}, {1, 2}});
    model.NI[1] = -3;
    SozdatElem(context, 'q');
    ASSERT_EQ(layers.arElem.size(), 3u);
    for (std::size_t k : {1u, 2u}) {
        SCOPED_TRACE(k);
        EXPECT_FALSE(glyph(k).hasNodes());
        EXPECT_EQ(glyph(k).Width(), 0);
        EXPECT_EQ(glyph(k).Height(), 0);
    }
    EXPECT_TRUE(glyph(3).hasNodes());
    glyph(1).PostrMaxEpur();
    RazmestElem(context);
    const QImage image = render();
    EXPECT_EQ(image.pixelColor(200, 200), kBlue);
}

TEST_F(ElementScheme, BarColourByElementTypeAndBackgroundByTransparency) {
    struct Case {
        int type;
        bool transp;
        QColor bar, margin;
    };
    const std::vector<Case> cases = {
        {1, true, QColor(0, 0, 240), kWhite}, {2, true, QColor(0, 240, 0), kWhite},
        {3, true, QColor(240, 0, 0), kWhite}, {7, true, kBlack, kWhite},
        {1, false, QColor(0, 0, 240), kPink},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        SCOPED_TRACE(c.transp);
        model = Model();
        mapping = SchemeMapping();
        settings.ElemsTransp = c.transp;
        setUp(kLeftToRight, {{1, 2, c.type}});
        SozdatElem(context, 'q');
        const QImage image = render();
        // The 4-pixel bar covers the node line; the margin lies 50 pixels above it.
        EXPECT_EQ(image.pixelColor(200, 200), c.bar);
        EXPECT_EQ(image.pixelColor(200, 199), c.bar);
        EXPECT_EQ(image.pixelColor(200, 150), c.margin);
        // The glyph's rectangle is (30, 130) - (370, 270).
        EXPECT_EQ(image.pixelColor(30, 130), c.margin);
        EXPECT_EQ(image.pixelColor(369, 269), c.margin);
        EXPECT_EQ(image.pixelColor(29, 130), kWhite);
        EXPECT_EQ(image.pixelColor(370, 269), kWhite);
    }
}

TEST_F(ElementScheme, HingeCirclesOnlyAtFreeHingedEnds) {
    struct Case {
        const char *name;
        int type;
        bool freeI, freeJ;
        bool circleAtI, circleAtJ;
    };
    const std::vector<Case> cases = {
        {"rigid", 1, true, true, false, false},
        {"hinge at J", 2, true, true, false, true},
        {"hinge at J on a support", 2, true, false, false, false},
        {"hinges at both ends", 3, true, true, true, true},
        {"both hinged, I supported", 3, false, true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model = Model();
        mapping = SchemeMapping();
        setUp({{100, -200, 100, 200, c.freeI}, {300, -200, 300, 200, c.freeJ}}, {{1, 2, c.type}});
        SozdatElem(context, 'q');
        const QImage image = render();
        // Radius 5 touching the node from inside: centres (105, 200) and (295, 200), filled pink
        // over the bar, outlined in black 2 pixels wide.
        const QColor bar = image.pixelColor(200, 200);
        EXPECT_EQ(image.pixelColor(105, 200), c.circleAtI ? kPink : bar);
        EXPECT_EQ(image.pixelColor(295, 200), c.circleAtJ ? kPink : bar);
        EXPECT_EQ(image.pixelColor(295, 195), c.circleAtJ ? kBlack : kWhite);
        EXPECT_EQ(image.pixelColor(105, 195), c.circleAtI ? kBlack : kWhite);
    }
}

TEST_F(ElementScheme, DiagramHatchesLieRightOfTheBarForPositiveLoad) {
    struct Case {
        const char *name;
        Real qy;
        std::vector<NodeAt> nodes;
        QPoint hatched, clear;
    };
    // KoefEpur 70 / 2 and |Qy| 2: hatches round(66.5) = 66 pixels long.
    const std::vector<Case> cases = {
        {"left to right, positive: below", 2, kLeftToRight, {100, 240}, {100, 160}},
        {"left to right, negative: above", -2, kLeftToRight, {100, 160}, {100, 240}},
        // Seen from I at the right towards J at the left, the right-hand side is above.
        {"right to left, positive: above",
         2,
         {{300, -200, 300, 200}, {100, -200, 100, 200}},
         {300, 160},
         {300, 240}},
        // Drawn upward: the right-hand side is to the right.
        {"upward, positive: right",
         2,
         {{100, -300, 100, 300}, {100, -100, 100, 100}},
         {140, 300},
         {60, 300}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model = Model();
        mapping = SchemeMapping();
        setUp(c.nodes, {{1, 2, 1, c.qy}});
        mapping.KoefEpur = 35;
        SozdatElem(context, 'q');
        const QImage image = render();
        EXPECT_EQ(image.pixelColor(c.hatched), kBlack);
        EXPECT_EQ(image.pixelColor(c.clear), kWhite);
    }
}

TEST_F(ElementScheme, DiagramIsABandOfHatchesTenPixelsApartClosedParallelToTheBar) {
    setUp(kLeftToRight, {{1, 2, 1, 2}});
    mapping.KoefEpur = 35;
    SozdatElem(context, 'q');
    const QImage image = render();
    // Dlina 200 at one pixel per unit: 20 intervals, hatches at x = 100, 110, ..., 300, each from
    // y = 200 up to but not including 266; the closing line at y = 266 from x = 100 to 299.
    for (int x = 100; x <= 300; x += 10) {
        SCOPED_TRACE(x);
        EXPECT_EQ(image.pixelColor(x, 265), kBlack);
        EXPECT_EQ(image.pixelColor(x + 5, 240), kWhite);
    }
    EXPECT_EQ(image.pixelColor(150, 266), kBlack);
    EXPECT_EQ(image.pixelColor(299, 266), kBlack);
    EXPECT_EQ(image.pixelColor(150, 267), kWhite);
    EXPECT_EQ(image.pixelColor(300, 266), kWhite);
}

TEST_F(ElementScheme, DiagramThresholdIsAHundredthOfALoadUnit) {
    struct Case {
        Real qy;
        bool drawn;
    };
    // KoefEpur 1000: 0.0101 gives hatches of round(9.595) = 10 pixels.
    const std::vector<Case> cases = {{0, false}, {0.01L, false}, {-0.01L, false}, {0.0101L, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(double(c.qy));
        model = Model();
        mapping = SchemeMapping();
        setUp(kLeftToRight, {{1, 2, 1, c.qy}});
        mapping.KoefEpur = 1000;
        SozdatElem(context, 'q');
        const QImage image = render();
        EXPECT_EQ(image.pixelColor(100, 205), c.drawn ? kBlack : kWhite);
    }
}

TEST_F(ElementScheme, ShortOrHugeBarsPaintTheirDiagramWithoutError) {
    struct Case {
        const char *name;
        std::vector<NodeAt> nodes;
        Real mastabTek;
        QPoint hatched;
    };
    const std::vector<Case> cases = {
        // 3 pixels long: n = round(0.3) = 0, drawn as one interval with hatches at both ends.
        {"shorter than half a step", {{0, 0, 100, 200}, {3, 0, 103, 200}}, 1, {103, 240}},
        {"zero length", {{0, 0, 150, 200}, {0, 0, 150, 200}}, 1, {150, 240}},
        // Two billion pixels long, hatches every 10 pixels from x = -1e9: only those near the
        // picture are drawn, among them the one at x = 100.
        {"two billion pixels",
         {{0, 0, -1000000000, 200}, {2e9L, 0, 1000000000, 200}},
         1,
         {100, 240}},
        // The hatch count from these is infinite or beyond what a counter stepping by 1 can
        // reach; the band is drawn with at most one hatch per pixel, so every pixel of it is
        // hatched.
        {"length beyond the largest real",
         {{0, 0, 100, 200}, {1e2467L, 0, 300, 200}},
         1,
         {103, 240}},
        {"length of 1E3000 units", {{0, 0, 100, 200}, {1e3000L, 0, 300, 200}}, 1, {103, 240}},
        {"infinite scale", {{0, 0, 100, 200}, {200, 0, 300, 200}}, INFINITY, {103, 240}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model = Model();
        mapping = SchemeMapping();
        setUp(c.nodes, {{1, 2, 1, 2}});
        mapping.KoefEpur = 35;
        mapping.MastabTek = c.mastabTek;
        SozdatElem(context, 'q');
        const QImage image = render();
        EXPECT_EQ(image.pixelColor(c.hatched), kBlack);
    }
}

TEST_F(ElementScheme, LayerCreatesOneGlyphPerElementShownByTheSettings) {
    struct Case {
        bool risovat, hide, visible;
    };
    const std::vector<Case> cases = {
        {true, false, true}, {true, true, false}, {false, false, false}, {false, true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.risovat);
        SCOPED_TRACE(c.hide);
        model = Model();
        mapping = SchemeMapping();
        settings.Risovat = c.risovat;
        settings.ElemsHide = c.hide;
        setUp(kLeftToRight, {{1, 2}, {2, 1}, {1, 1}});
        UbratElem(context);
        SozdatElem(context, 'q');
        ASSERT_EQ(layers.arElem.size(), 3u);
        for (std::size_t k = 1; k <= 3; ++k) {
            EXPECT_EQ(glyph(k).Tag, int(k));
            EXPECT_EQ(glyph(k).isVisible(), c.visible);
        }
        const std::vector<Glyph *> order = layers.glyphsInStackingOrder();
        EXPECT_EQ(order, (std::vector<Glyph *>(layers.arElem.begin(), layers.arElem.end())));
    }
}

TEST_F(ElementScheme, RebuildAndFreeReplaceAndRemoveTheGlyphs) {
    setUp(kLeftToRight, {{1, 2}, {2, 1}});
    SozdatElem(context, 'q');
    SozdatElem(context, 'q');
    EXPECT_EQ(layers.glyphsInStackingOrder().size(), 2u);
    UbratElem(context);
    EXPECT_TRUE(layers.arElem.empty());
    EXPECT_TRUE(layers.glyphsInStackingOrder().empty());
    UbratElem(context);
    EXPECT_TRUE(layers.arElem.empty());
}

TEST_F(ElementScheme, ReplacingKeepsTheDragOffsetAndFollowsTheNodes) {
    setUp(kLeftToRight, {{1, 2}});
    SozdatElem(context, 'q');
    TElem &g = glyph(1);
    g.smsX = -40;
    g.smsY = -50;
    // A scale change moved the nodes.
    mapping.XPix = {200, 600};
    mapping.YPix = {300, 300};
    settings.ElemsHide = true;
    RazmestElem(context);
    EXPECT_EQ(g.Left(), 160);
    EXPECT_EQ(g.Top(), 250);
    EXPECT_EQ(g.Width(), 540);
    EXPECT_EQ(g.Height(), 140);
    EXPECT_EQ(g.XJ, 470);
    EXPECT_FALSE(g.isVisible());
}

TEST_F(ElementScheme, NegativeScaleDrawsOnlyTheClosingLine) {
    // The bar from (300, 200) to (100, 200) as a negative scale maps it: n = round(-200 / 10)
    // = -20 hatch intervals, so no hatch at all; the closing line 66 pixels off the bar stays.
    setUp({{100, -200, 300, 200}, {300, -200, 100, 200}}, {{1, 2, 1, 2}});
    mapping.KoefEpur = 35;
    mapping.MastabTek = -1;
    SozdatElem(context, 'q');
    const QImage image = render();
    for (int x = 100; x <= 300; x += 10) {
        SCOPED_TRACE(x);
        EXPECT_EQ(image.pixelColor(x, 160), kWhite);
        EXPECT_EQ(image.pixelColor(x, 240), kWhite);
    }
    int closing = 0;
    for (int y = 120; y < 280; ++y)
        closing += image.pixelColor(200, y) == kBlack && std::abs(y - 200) > 2 ? 1 : 0;
    EXPECT_EQ(closing, 1);
}

TEST_F(ElementScheme, ReplacingAfterANegativeScaleKeepsTheBarOnItsNodes) {
    setUp(kLeftToRight, {{1, 2}});
    SozdatElem(context, 'q');
    // Turned by 180 degrees: I now lies right of J.
    mapping.XPix = {300, 100};
    RazmestElem(context);
    const TElem &g = glyph(1);
    EXPECT_EQ(g.Left(), 30);
    EXPECT_EQ(g.LeftNumb, 2);
    EXPECT_EQ(g.XI, 270);
    EXPECT_EQ(g.XJ, 70);
}

TEST_F(ElementScheme, DrawingOffLeavesGlyphsWhereTheyAre) {
    setUp(kLeftToRight, {{1, 2}});
    SozdatElem(context, 'q');
    settings.Risovat = false;
    mapping.XPix = {200, 600};
    RazmestElem(context);
    EXPECT_EQ(glyph(1).Left(), 30);
}

TEST_F(ElementScheme, InclinedBarIsDrawnAlongItsLine) {
    // From (100, 300) up to (300, 100): its middle (200, 200) lies on the bar.
    setUp({{100, -300, 100, 300}, {300, -100, 300, 100}}, {{1, 2, 1}});
    SozdatElem(context, 'q');
    const QImage image = render();
    EXPECT_EQ(image.pixelColor(200, 200), kBlue);
    EXPECT_EQ(image.pixelColor(200, 210), kWhite);
}
