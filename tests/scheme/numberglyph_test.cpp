/*
 * Checks how node numbers are created, painted, dragged, re-placed and removed. Each test adds
 * nodes through the fixture, which writes the model and the scheme pixels together, then calls
 * SozdatNum to fill layers.arNum, one entry per node. RazmestNum then has to follow changed pixels
 * without creating glyphs, and UbratNum has to empty the layer. Settings and node pixels must be
 * in place before SozdatNum runs.
 */
#include "scheme/numberglyph.h"

#include "layerfixture.h"

#include <vector>

using namespace strovik;
using strovik::glyphtest::LayerFixture;
using strovik::glyphtest::sameColour;

namespace {

const QColor kLightGreen(153, 221, 153);

class NumberLayer : public LayerFixture {
protected:
    // Twelve nodes; node 12 stands at scheme point (400, 300).
    void addTwelveNodes() {
        // These nodes stand at x 20 to 220 on y 40, well away from node 12, so a press on its
        // number meets no other number.
        for (int i = 1; i <= 11; ++i)
            addNode(20 * i, 40);
        addNode(400, 300);
    }
};

TEST_F(NumberLayer, NumberStandsBelowRightOfItsNodeAsWideAsItsText) {
    addTwelveNodes();
    SozdatNum(context);
    ASSERT_EQ(layers.arNum.size(), 12u);
    // Entries and Tag count from 0 while the text counts from 1, so node 12 is entry 11.
    const TNum *glyph = layers.arNum[11];
    ASSERT_NE(glyph, nullptr);
    EXPECT_EQ(glyph->Tag, 11);
    EXPECT_EQ(glyph->glyphText(), QStringLiteral("12"));
    EXPECT_EQ(QPoint(glyph->Left(), glyph->Top()), QPoint(408, 308));
    EXPECT_EQ(glyph->Width(), GlyphCanvas::textWidth(QStringLiteral("12")));
    EXPECT_EQ(glyph->Height(), 12);
    EXPECT_TRUE(glyph->isVisible());
    for (std::size_t i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(layers.arNum[i], nullptr);
        EXPECT_EQ(layers.arNum[i]->glyphText(), QString::number(i + 1));
    }
}

TEST_F(NumberLayer, EveryNumberIsPaintedInTheScene) {
    // A glyph that took its width only at its first paint would never be painted by the scene;
    // the opaque cells prove that each number was.
    settings.NumTransp = false;
    addNode(100, 100);
    addNode(300, 100);
    SozdatNum(context);
    const QImage picture = renderScene(QRect(0, 0, 400, 200));
    for (const TNum *glyph : layers.arNum) {
        SCOPED_TRACE(glyph->glyphText().toStdString());
        // The top row of the text cell lies above the digits.
        EXPECT_TRUE(sameColour(picture.pixel(glyph->Left(), glyph->Top()), kLightGreen));
        // Left + Width is the first column past the cell, so white here shows that the fill ends
        // with the text width.
        EXPECT_TRUE(
            sameColour(picture.pixel(glyph->Left() + glyph->Width(), glyph->Top()), Qt::white));
    }
}

TEST_F(NumberLayer, TransparentNumberShowsWhatIsBeneath) {
    addNode(100, 100);
    SozdatNum(context);
    const QColor beneath(10, 20, 30);
    const QImage picture = paintAlone(*layers.arNum[0], beneath);
    EXPECT_TRUE(sameColour(picture.pixel(0, 0), beneath));
    bool ink = false;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ink = ink || sameColour(picture.pixel(x, y), Qt::black);
    EXPECT_TRUE(ink);
}

TEST_F(NumberLayer, HiddenNumbersOrDrawingOffCreateNoGlyph) {
    struct Case {
        const char *name;
        bool risovat, numHide;
    };
    addNode(100, 100);
    for (const Case &c : {Case{"numbers hidden", true, true}, Case{"drawing off", false, false}}) {
        SCOPED_TRACE(c.name);
        settings.Risovat = c.risovat;
        settings.NumHide = c.numHide;
        SozdatNum(context);
        EXPECT_TRUE(layers.arNum.empty());
        // Turning drawing back on and re-placing must not bring numbers into being; this also
        // restores the settings for the next case.
        settings.Risovat = true;
        settings.NumHide = false;
        RazmestNum(context);
        EXPECT_TRUE(layers.arNum.empty());
        EXPECT_TRUE(layers.glyphsInStackingOrder().empty());
    }
}

TEST_F(NumberLayer, DraggedNumberKeepsItsOffsetWhenRePlaced) {
    addTwelveNodes();
    SozdatNum(context);
    TNum &glyph = *layers.arNum[11];
    // The press falls inside the number, whose corner is (408, 308). Moving 30 right turns the
    // offset from (8, 8) into (38, 8).
    drag(QPoint(409, 312), QPoint(439, 312));
    EXPECT_EQ(glyph.smsX, 38);
    EXPECT_EQ(glyph.smsY, 8);

    mapping.XPix[11] = 250;
    mapping.YPix[11] = 150;
    RazmestNum(context);
    // The dragged offset is added to the new node point: 250 + 38 = 288 and 150 + 8 = 158.
    EXPECT_EQ(QPoint(glyph.Left(), glyph.Top()), QPoint(288, 158));
}

TEST_F(NumberLayer, NodeWithoutSchemePointGetsNoNumber) {
    addNode(100, 100);
    addNode(200, 100);
    // Only the pixels go; the model still counts two nodes, so arNum keeps a null entry that
    // re-placing and removal must pass over.
    mapping.XPix.pop_back();
    mapping.YPix.pop_back();
    SozdatNum(context);
    ASSERT_EQ(layers.arNum.size(), 2u);
    EXPECT_NE(layers.arNum[0], nullptr);
    EXPECT_EQ(layers.arNum[1], nullptr);
    RazmestNum(context);
    UbratNum(context);
    EXPECT_TRUE(layers.arNum.empty());
    EXPECT_TRUE(layers.glyphsInStackingOrder().empty());
}

} // namespace
