/*
 * Checks the glyphs SozdatOpor makes from the codes in mapping.KodOpor: their kind, rectangle,
 * visibility, reaction to the mouse and painted pixels. One code carries both node and kind, 5n -
 * 4 to 5n for node n, so the tests write codes as offsets from 5n. A typical test calls
 * buildSingle, which adds one code and builds the layer, and then looks at the glyph in slot 0.
 * RazmestOpor later moves, shows or hides the glyphs already built, and UbratOpor empties the
 * layer.
 */
#include "scheme/supportglyph.h"

#include "layerfixture.h"

#include <vector>

using namespace strovik;
using strovik::glyphtest::LayerFixture;
using strovik::glyphtest::sameColour;

namespace {

// Outlines are expected in this colour in both modes, kLightBlue only as the fill of an opaque
// glyph.
const QColor kDarkRed(153, 0, 0);
const QColor kLightBlue(153, 153, 255);

class SupportLayer : public LayerFixture {
protected:
    // Node n = 2 stands at scheme point (100, 200); node 1 elsewhere.
    static constexpr int n = 2;

    // The order of the calls gives the nodes their numbers: swapped, node 2 would stand at (600,
    // 300) and every expected rectangle would be wrong. The two points lie far apart, so a glyph
    // placed at the wrong node cannot pass.
    void SetUp() override {
        LayerFixture::SetUp();
        addNode(600, 300);
        addNode(100, 200);
    }

    // Appends the code to those already in KodOpor but returns slot 0, so a test that calls it in
    // a loop has to clear KodOpor first, or it would look at the glyph of an earlier code.
    TOpora &buildSingle(std::int32_t kod) {
        addSupport(kod);
        SozdatOpor(context);
        TOpora *glyph = layers.arOpora.at(0);
        // An empty slot is a legal result of SozdatOpor, so it is caught before the dereference.
        // It throws because the ASSERT macros of GoogleTest work only in functions returning void.
        if (!glyph)
            throw std::runtime_error("no support glyph was created");
        return *glyph;
    }
};

TEST_F(SupportLayer, CodeGivesKindSizeAndPlace) {
    struct Case {
        std::int32_t kod;
        int razmerUzla;
        TOporaType kind;
        QRect rect; // scheme rectangle
    };
    // The sizes follow from S: the short side is 2S + 4 and the long side 4S + 6, so S = 5 gives
    // 14 and 26, S = 8 gives 20 and 38. Across its link a glyph is centred on the node, S + 2 to
    // each side. Along it, a left or upper wall starts 3S + 5 before the node (20 or 29), a right
    // or lower one only S before it (5 or 8).
    const std::vector<Case> cases = {
        // S = 5: a 14 x 14 square, links 26 x 14 or 14 x 26.
        {5 * n, 5, stZadelka, {93, 193, 14, 14}},
        {5 * n - 4, 5, stLefto, {100 - 20, 193, 26, 14}},
        {5 * n - 3, 5, stDowno, {93, 193, 14, 26}},
        {5 * n - 2, 5, stRighto, {95, 193, 26, 14}},
        {5 * n - 1, 5, stUpo, {93, 200 - 20, 14, 26}},
        // S = 8: a 20 x 20 square, links 38 x 20 or 20 x 38.
        {5 * n, 8, stZadelka, {90, 190, 20, 20}},
        {5 * n - 4, 8, stLefto, {100 - 29, 190, 38, 20}},
        {5 * n - 3, 8, stDowno, {90, 190, 20, 38}},
        {5 * n - 2, 8, stRighto, {92, 190, 38, 20}},
        {5 * n - 1, 8, stUpo, {90, 200 - 29, 20, 38}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.kod << ", S " << c.razmerUzla);
        // With the list emptied the new code is entry 0, which is the IndexKod expected below.
        mapping.KodOpor.clear();
        settings.RazmerUzla = c.razmerUzla;
        const TOpora &glyph = buildSingle(c.kod);
        EXPECT_EQ(glyph.Opora(), c.kind);
        EXPECT_EQ(glyph.Tag, n);
        EXPECT_EQ(glyph.IndexKod(), 0);
        EXPECT_EQ(QRect(glyph.Left(), glyph.Top(), glyph.Width(), glyph.Height()), c.rect);
    }
}

// Slots, IndexKod and painting order all follow the order of the codes, here 5n - 4, 5n - 3 and 5n
// for n = 2.
TEST_F(SupportLayer, NodeWithEverySupportGetsThreeGlyphsInOrder) {
    addSupport(6);  // X of node 2
    addSupport(7);  // Y of node 2
    addSupport(10); // rotation of node 2
    SozdatOpor(context);
    ASSERT_EQ(layers.arOpora.size(), 3u);
    const std::vector<TOporaType> kinds = {stLefto, stDowno, stZadelka};
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(layers.arOpora[i], nullptr);
        EXPECT_EQ(layers.arOpora[i]->Opora(), kinds[i]);
        EXPECT_EQ(layers.arOpora[i]->IndexKod(), int(i));
        EXPECT_TRUE(layers.arOpora[i]->isVisible());
    }
    // Later entries are painted over earlier ones.
    const std::vector<Glyph *> stack = layers.glyphsInStackingOrder();
    EXPECT_EQ(stack,
              (std::vector<Glyph *>{layers.arOpora[0], layers.arOpora[1], layers.arOpora[2]}));
}

// A code that leads to no node must not shift the others: its slot stays as a null pointer, so
// slot i still belongs to entry i.
TEST_F(SupportLayer, CodeOfMissingNodeLeavesItsSlotEmpty) {
    addSupport(5 * 99 - 4); // node 99 does not exist
    addSupport(0);          // a code the derivation left unset
    addSupport(5 * n);
    // This drops the valid code 10, while three slots are still expected: their number comes from
    // NZ, not from KodOpor.
    mapping.KodOpor.pop_back(); // and one entry of NZ without a code
    SozdatOpor(context);
    ASSERT_EQ(layers.arOpora.size(), 3u);
    EXPECT_EQ(layers.arOpora[0], nullptr);
    EXPECT_EQ(layers.arOpora[1], nullptr);
    EXPECT_EQ(layers.arOpora[2], nullptr);
    // Both calls walk over slots that are all null here and have to skip them.
    RazmestOpor(context);
    UbratOpor(context);
    EXPECT_TRUE(layers.arOpora.empty());
}

// The glyph is made even when it may not be seen, so that RazmestOpor can show it later without a
// new build. buildSingle would throw if the slot were empty.
TEST_F(SupportLayer, HiddenSupportsOrDrawingOffStillGetInvisibleGlyphs) {
    struct Case {
        const char *name;
        bool risovat, oporaHide;
    };
    // Each case has just one reason to hide the glyph, so neither setting can cover for the other.
    for (const Case &c : {Case{"supports hidden", true, true}, Case{"drawing off", false, false}}) {
        SCOPED_TRACE(c.name);
        mapping.KodOpor.clear();
        settings.Risovat = c.risovat;
        settings.OporaHide = c.oporaHide;
        const TOpora &glyph = buildSingle(5 * n);
        EXPECT_FALSE(glyph.isVisible());
    }
}

// No second build happens here: the reference taken at the start must follow the changed settings
// and node.
TEST_F(SupportLayer, RePlacingFollowsTheNodeAndKeepsTheSize) {
    TOpora &glyph = buildSingle(5 * n - 4);
    settings.OporaHide = true;
    RazmestOpor(context);
    EXPECT_FALSE(glyph.isVisible());

    settings.OporaHide = false;
    // Nodes count from 1 and the pixel arrays from 0. The glyph's corner should go to (280, 43),
    // by the same offsets of 20 and 7 as at the old place.
    mapping.XPix[n - 1] = 300;
    mapping.YPix[n - 1] = 50;
    RazmestOpor(context);
    EXPECT_TRUE(glyph.isVisible());
    EXPECT_EQ(QRect(glyph.Left(), glyph.Top(), glyph.Width(), glyph.Height()),
              QRect(300 - 20, 50 - 7, 26, 14));
}

// A flip changes the code by 2, from 6 to 8 or from 7 to 9 for node 2, and a second one brings
// back code, kind and corner.
TEST_F(SupportLayer, DoubleClickMovesTheWallToTheOtherSideWithABeep) {
    struct Case {
        std::int32_t kod;
        TOporaType flipped;
        std::int32_t flippedKod;
        QPoint flippedCorner;
    };
    const std::vector<Case> cases = {
        {5 * n - 4, stRighto, 5 * n - 2, {95, 193}},
        {5 * n - 3, stUpo, 5 * n - 1, {93, 180}},
    };
    // The side chosen is told to the owner of the model, which keeps it in KodOpor.
    layers.supportSideChosen = [this](std::size_t entry, std::int32_t code) {
        mapping.KodOpor.at(entry) = code;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kod);
        mapping.KodOpor.clear();
        platform.beeps = 0;
        TOpora &glyph = buildSingle(c.kod);
        // Kind and corner are copied now because the double click changes this same glyph.
        const TOporaType original = glyph.Opora();
        const QPoint corner(glyph.Left(), glyph.Top());

        // The node's own point lies inside the glyph on either side: the left wall's glyph spans x
        // 80 to 105, the right one's 95 to 120. The second click can therefore use the same point.
        doubleClick(QPoint(100, 200));
        EXPECT_EQ(platform.beeps, 1);
        EXPECT_EQ(glyph.Opora(), c.flipped);
        EXPECT_EQ(mapping.KodOpor[0], c.flippedKod);
        EXPECT_EQ(QPoint(glyph.Left(), glyph.Top()), c.flippedCorner);

        doubleClick(QPoint(100, 200));
        EXPECT_EQ(platform.beeps, 2);
        EXPECT_EQ(glyph.Opora(), original);
        EXPECT_EQ(mapping.KodOpor[0], c.kod);
        EXPECT_EQ(QPoint(glyph.Left(), glyph.Top()), corner);
    }
}

// The square has no other side to turn to, so kind, code and corner stay, yet the beep still
// comes.
TEST_F(SupportLayer, DoubleClickOnSquareOnlyBeeps) {
    TOpora &glyph = buildSingle(5 * n);
    doubleClick(QPoint(100, 200));
    EXPECT_EQ(platform.beeps, 1);
    EXPECT_EQ(glyph.Opora(), stZadelka);
    EXPECT_EQ(mapping.KodOpor[0], 5 * n);
    EXPECT_EQ(QPoint(glyph.Left(), glyph.Top()), QPoint(93, 193));
}

TEST_F(SupportLayer, SupportCannotBeDragged) {
    TOpora &glyph = buildSingle(5 * n);
    drag(QPoint(100, 200), QPoint(160, 240));
    EXPECT_EQ(QPoint(glyph.Left(), glyph.Top()), QPoint(93, 193));
}

// The glyph's entry 0 no longer exists in KodOpor when it flips, so the flip has to work from the
// glyph's own state.
TEST_F(SupportLayer, DoubleClickAfterTheSupportsShrankStillFlipsTheGlyph) {
    TOpora &glyph = buildSingle(5 * n - 4);
    mapping.KodOpor.clear();
    glyph.flipSide();
    EXPECT_EQ(glyph.Opora(), stRighto);
}

TEST_F(SupportLayer, ShapesPerKind) {
    // S = 5; pixels in glyph coordinates.
    struct Case {
        const char *name;
        std::int32_t kod;
        std::vector<QPoint> outline; // dark red
        std::vector<QPoint> clear;   // inside the shapes, and where the other side's wall would be
    };
    // Some clear points, such as (25, 1) with the wall on the left, lie outside both circles. In
    // opaque mode they too must be light blue, so the fill covers the glyph's whole rectangle.
    const std::vector<Case> cases = {
        {"square", 5 * n, {{1, 7}, {7, 1}, {13, 7}, {7, 13}}, {{7, 7}}},
        // Circles (2, 2)-(12, 12) and (16, 2)-(26, 12), link at y = 7, wall at x = 1.
        {"wall on the left",
         5 * n - 4,
         {{1, 1}, {1, 12}, {13, 7}, {25, 7}},
         {{7, 7}, {21, 7}, {25, 1}}},
        // The same circles, the wall at x = 25.
        {"wall on the right",
         5 * n - 2,
         {{25, 2}, {25, 12}, {13, 7}, {2, 7}},
         {{7, 7}, {21, 7}, {1, 1}}},
        // Circles (2, 2)-(12, 12) and (2, 16)-(12, 26), link at x = 7, ground at y = 25.
        {"ground below", 5 * n - 3, {{1, 25}, {12, 25}, {7, 13}}, {{7, 7}, {7, 21}, {1, 1}}},
        // Lower circle (2, 16)-(12, 25), ground at y = 1.
        {"ground above", 5 * n - 1, {{1, 1}, {12, 1}, {7, 13}}, {{7, 7}, {7, 20}, {1, 25}}},
    };
    // Differs from both glyph colours, so an unpainted pixel can't pass for outline or fill.
    const QColor beneath(250, 250, 250);
    for (const Case &c : cases) {
        for (bool transp : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.name << (transp ? ", transparent" : ", opaque"));
            mapping.KodOpor.clear();
            settings.OporaTransp = transp;
            TOpora &glyph = buildSingle(c.kod);
            const QImage picture = paintAlone(glyph, beneath);
            for (QPoint p : c.outline) {
                SCOPED_TRACE(testing::Message() << "outline " << p.x() << "," << p.y());
                EXPECT_TRUE(sameColour(picture.pixel(p), kDarkRed));
            }
            for (QPoint p : c.clear) {
                SCOPED_TRACE(testing::Message() << "clear " << p.x() << "," << p.y());
                EXPECT_TRUE(sameColour(picture.pixel(p), transp ? beneath : kLightBlue));
            }
        }
    }
}

TEST_F(SupportLayer, SquareOutlineIsTwoPixelsWideOnEverySide) {
    // S = 5: the square's box is (1, 1)-(14, 14), so its outline covers 1 and 2, 12 and 13.
    for (bool transp : {true, false}) {
        SCOPED_TRACE(transp ? "transparent" : "opaque");
        mapping.KodOpor.clear();
        settings.OporaTransp = transp;
        const QImage picture = paintAlone(buildSingle(5 * n), QColor(250, 250, 250));
        // These rows and columns keep clear of the corners, where the adjoining side would colour
        // pixels between the two edges.
        for (int along : {4, 7, 10}) {
            SCOPED_TRACE(along);
            for (int across = 0; across < 14; ++across) {
                const bool outline = across == 1 || across == 2 || across == 12 || across == 13;
                SCOPED_TRACE(across);
                // Comparing with the flag also demands that pixel 0 and the inside are not dark
                // red. With along = 7 and across = 1 this reads (1, 7) on the left side, and the
                // next check (7, 1) on the top.
                EXPECT_EQ(sameColour(picture.pixel(across, along), kDarkRed), outline);
                EXPECT_EQ(sameColour(picture.pixel(along, across), kDarkRed), outline);
            }
        }
    }
}

} // namespace
