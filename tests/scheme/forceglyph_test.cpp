/*
 * Tests how nodal loads become force glyphs on the scheme. Loads go into model.Nagr and SozdatSila
 * turns the non-zero ones into glyphs in layers.arSila; RazmestSila moves those glyphs after the
 * node pixels change, and UbratSila empties the layer. Most tests build one glyph through the
 * fixture, then check its geometry and text or the pixels it paints. Settings are read during the
 * build, so tests change them before it. The last test compares two measures of text width and
 * needs no scene.
 */
#include "scheme/forceglyph.h"

#include "layerfixture.h"
#include "scheme/glyphhelpers.h"

#include <vector>

using namespace strovik;
using strovik::glyphtest::LayerFixture;
using strovik::glyphtest::sameColour;

namespace {

const QColor kPaleYellow(240, 240, 102);

class ForceLayer : public LayerFixture {
protected:
    // One node at scheme point (400, 300) carrying the given load component.
    TSila &buildSingle(int component, Real value) {
        addNode(400, 300);
        // Nagr is indexed without being grown, so the node has to be added first. With a single
        // node the component number is also the slot in arSila: 0 horizontal, 1 vertical, 2
        // moment.
        model.Nagr[std::size_t(component)] = value;
        SozdatSila(context);
        TSila *glyph = layers.arSila.at(std::size_t(component));
        // An exception is used because ASSERT macros work only in functions returning void;
        // GoogleTest reports it as a failure of the running test.
        if (!glyph)
            throw std::runtime_error("no force glyph was created");
        return *glyph;
    }
};

TEST_F(ForceLayer, SizeAndOffsetFollowComponentAndTextWidth) {
    struct Case {
        const char *name;
        int component;
        Real value;
        int razmerUzla;
        const char *text;
        TSilaType kind;
    };
    const std::vector<Case> cases = {
        {"horizontal force", 0, 2.5, 5, "2.5", stRight},
        {"wide horizontal force", 0, -123456.7, 5, "123457.0", stRight},
        {"vertical force", 1, -10, 5, "10.0", stUp},
        {"vertical force, larger node size", 1, 7, 8, "7.0", stUp},
        {"moment", 2, 3, 5, "3.0", stCW},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // addNode appends, so without a fresh model and mapping the second case would have two
        // nodes and its load would land on the first case's node.
        model = Model();
        mapping = SchemeMapping();
        settings.RazmerUzla = c.razmerUzla;
        TSila &glyph = buildSingle(c.component, c.value);
        // Measured rather than written as a number, because the width depends on the font in use.
        const int tw = GlyphCanvas::textWidth(QString::fromUtf8(c.text));
        int smsX = 0;
        int smsY = 0;
        switch (c.kind) {
        case stRight:
            // Once the text sets the width, the glyph's middle lies 20 pixels left of the node:
            // for a text 20 wide the glyph is 30 wide, its left edge is 400 - 35 = 365 and its
            // middle 380.
            smsX = -20 - (tw + 10) / 2;
            smsY = -17;
            break;
        case stUp:
            smsX = -3;
            // The glyph is 20 high, so its bottom edge ends RazmerUzla pixels above the node: for
            // size 5 the top is 300 - 25 = 275 and the bottom 295.
            smsY = -20 - c.razmerUzla;
            break;
        case stCW:
            smsX = 8;
            smsY = 20;
            break;
        }
        EXPECT_EQ(glyph.glyphText(), QString::fromUtf8(c.text));
        EXPECT_EQ(glyph.Sila(), c.kind);
        EXPECT_EQ(glyph.Tag, c.component);
        // Text gets 10 pixels of room, but a short one cannot make the glyph narrower than 20.
        EXPECT_EQ(glyph.Width(), std::max(20, tw + 10));
        EXPECT_EQ(glyph.Height(), 20);
        EXPECT_EQ(glyph.smsX, smsX);
        EXPECT_EQ(glyph.smsY, smsY);
        EXPECT_EQ(QPoint(glyph.Left(), glyph.Top()), QPoint(400 + smsX, 300 + smsY));
    }
}

TEST_F(ForceLayer, HorizontalShaftLiesOnNodeLine) {
    TSila &glyph = buildSingle(0, 2.5);
    // ym = 14 + (20 - 14) div 2 = 17 pixels below the glyph's top.
    EXPECT_EQ(glyph.Top() + 17, 300);
}

TEST_F(ForceLayer, TextIsMagnitudeInFixedNotation) {
    struct Case {
        Real value;
        const char *text;
    };
    // Six significant digits survive, so 123456.7 reads 123457.0, and 1234567 switches to an
    // exponent. Small values keep one decimal, which is why 0.04 and 1e-10 both read 0.0. The sign
    // is left to the arrow.
    const std::vector<Case> cases = {
        {10, "10.0"},           {-10, "10.0"},   {0.04L, "0.0"}, {123456.7L, "123457.0"},
        {1234567, "1.23457E6"}, {1e-10L, "0.0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        model = Model();
        mapping = SchemeMapping();
        EXPECT_EQ(buildSingle(0, c.value).glyphText(), QString::fromUtf8(c.text));
    }
}

TEST_F(ForceLayer, TextUsesUsersDecimalSeparator) {
    // The new default reaches only QLocale objects constructed afterwards, so it is set before the
    // glyph is built.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    EXPECT_EQ(buildSingle(0, 2.5).glyphText(), QStringLiteral("2,5"));
}

TEST_F(ForceLayer, CreatesOneGlyphPerNonZeroComponentInItsSlot) {
    addNode(100, 100);
    addNode(200, 100);
    model.Nagr[2] = 5;   // moment of node 1
    model.Nagr[4] = -10; // vertical force of node 2
    SozdatSila(context);

    // Each node owns three slots, at 3 * (node - 1) + component: the vertical force of node 2 is 3
    // * 1 + 1 = 4. Zero components keep a null slot, so an index still tells node and component.
    ASSERT_EQ(layers.arSila.size(), 6u);
    for (std::size_t e : {0u, 1u, 3u, 5u}) {
        SCOPED_TRACE(e);
        EXPECT_EQ(layers.arSila[e], nullptr);
    }
    ASSERT_NE(layers.arSila[2], nullptr);
    EXPECT_EQ(layers.arSila[2]->Sila(), stCW);
    ASSERT_NE(layers.arSila[4], nullptr);
    const TSila &fy = *layers.arSila[4];
    EXPECT_EQ(fy.Sila(), stUp);
    // The stored value keeps the sign that the text drops; the arrow's direction depends on it.
    EXPECT_EQ(fy.val2(), -10.0f);
    EXPECT_EQ(fy.glyphText(), QStringLiteral("10.0"));
    EXPECT_EQ(fy.Left(), 200 - 3);
    EXPECT_TRUE(fy.isVisible());
}

TEST_F(ForceLayer, HiddenForcesOrDrawingOffCreateNoGlyph) {
    struct Case {
        const char *name;
        bool risovat, silaHide;
    };
    for (const Case &c : {Case{"forces hidden", true, true}, Case{"drawing off", false, false}}) {
        SCOPED_TRACE(c.name);
        model = Model();
        mapping = SchemeMapping();
        settings.Risovat = c.risovat;
        settings.SilaHide = c.silaHide;
        addNode(100, 100);
        model.Nagr[0] = 1;
        SozdatSila(context);
        // The layer has no slots at all here, unlike a normal build, where zero components leave
        // null ones.
        EXPECT_TRUE(layers.arSila.empty());
        // Showing them later and changing the scale brings none back until the next build.
        settings.Risovat = true;
        settings.SilaHide = false;
        RazmestSila(context);
        EXPECT_TRUE(layers.arSila.empty());
        EXPECT_TRUE(layers.glyphsInStackingOrder().empty());
    }
}

TEST_F(ForceLayer, LoadTooSmallForThirtyTwoBitsGetsAGlyphThatDrawsNothing) {
    // 1e-50 is non-zero as a Real, so a glyph is created, but it is below the smallest 32-bit
    // float and val2 becomes 0. Neither arrow nor text may then appear.
    TSila &glyph = buildSingle(0, 1e-50L);
    EXPECT_EQ(glyph.val2(), 0.0f);
    const QImage picture = paintAlone(glyph);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            ASSERT_TRUE(sameColour(picture.pixel(x, y), Qt::white)) << x << "," << y;
}

TEST_F(ForceLayer, TinyLoadStillDrawsItsArrow) {
    TSila &glyph = buildSingle(0, 1e-10L);
    EXPECT_EQ(glyph.glyphText(), QStringLiteral("0.0"));
    // The text rounds to 0.0, yet 1e-10 still fits a 32-bit float, so the arrow stays. Row 18 is
    // just below the shaft's line at 17, so black there belongs to the head.
    EXPECT_TRUE(sameColour(paintAlone(glyph).pixel(glyph.Width() - 10, 18), Qt::black));
}

TEST_F(ForceLayer, ArrowHeadsAndMomentSignFollowTheSign) {
    struct Case {
        const char *name;
        int component;
        Real value;
        QPoint ink;   // a pixel of the head (or of the sign's foot) for this sign
        QPoint blank; // where the head lies for the other sign
    };
    // W - 10 stands for the glyph's width minus 10 (the right-hand head's back); marked by x < 0.
    const std::vector<Case> cases = {
        {"force to the right: head at the right end", 0, 5, {-10, 18}, {6, 18}},
        {"force to the left: head at the left end", 0, -5, {6, 18}, {-10, 18}},
        {"upward force: head at the top", 1, 5, {1, 6}, {1, 14}},
        {"downward force: head at the bottom", 1, -5, {1, 14}, {1, 6}},
        {"positive moment: foot to the right", 2, 5, {10, 18}, {2, 18}},
        {"negative moment: foot to the left", 2, -5, {2, 18}, {10, 18}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model = Model();
        mapping = SchemeMapping();
        TSila &glyph = buildSingle(c.component, c.value);
        const QImage picture = paintAlone(glyph);
        // A negative x counts from the right edge, as the width varies with the font: in a glyph
        // 34 wide, -10 reads column 24.
        auto at = [&](QPoint p) {
            return picture.pixel(p.x() < 0 ? glyph.Width() + p.x() : p.x(), p.y());
        };
        EXPECT_TRUE(sameColour(at(c.ink), Qt::black));
        // The ink check alone would also pass for a glyph with heads at both ends.
        EXPECT_TRUE(sameColour(at(c.blank), Qt::white));
    }
}

TEST_F(ForceLayer, OpaqueGlyphIsPaleYellowTransparentShowsWhatIsBeneath) {
    // Neither white nor pale yellow, so the corner shows clearly which background was painted.
    const QColor beneath(10, 20, 30);
    for (bool transp : {false, true}) {
        SCOPED_TRACE(transp ? "transparent" : "opaque");
        model = Model();
        mapping = SchemeMapping();
        settings.SilaTransp = transp;
        TSila &glyph = buildSingle(1, 5);
        EXPECT_EQ(glyph.Transp, transp);
        // The top-right corner is clear of the shaft and of the text.
        const QRgb corner = paintAlone(glyph, beneath).pixel(glyph.Width() - 1, 0);
        EXPECT_TRUE(sameColour(corner, transp ? beneath : kPaleYellow));
    }
}

TEST_F(ForceLayer, DraggedGlyphKeepsItsOffsetWhenRePlaced) {
    TSila &glyph = buildSingle(1, 5); // at (397, 275), 20 pixels high
    // The press falls inside the glyph, and the move of (30, 5) is added to its offset: (-3, -25)
    // becomes (27, -20).
    drag(QPoint(399, 285), QPoint(429, 290));
    EXPECT_EQ(glyph.smsX, -3 + 30);
    EXPECT_EQ(glyph.smsY, -25 + 5);

    mapping.XPix[0] = 500;
    mapping.YPix[0] = 100;
    // Placement adds the dragged offset to the new node point: (500 + 27, 100 - 20) = (527, 80).
    RazmestSila(context);
    EXPECT_EQ(QPoint(glyph.Left(), glyph.Top()), QPoint(527, 80));
}

TEST_F(ForceLayer, FreeingEmptiesTheLayer) {
    buildSingle(0, 1);
    UbratSila(context);
    EXPECT_TRUE(layers.arSila.empty());
    EXPECT_TRUE(layers.glyphsInStackingOrder().empty());
}

TEST(GlyphTextWidth, EqualsTheFontsMeasure) {
    // The literal with \xb7 is split in two because a hex escape takes every hex digit that
    // follows, and the 5 would become part of it.
    const std::vector<std::string> texts = {"0",
                                            "1",
                                            "65535",
                                            "10.0",
                                            "2,5",
                                            "1.23457E6",
                                            "qY= -10",
                                            "qX= 2.5",
                                            "qY= 5E-5",
                                            "INF",
                                            "-NAN",
                                            "",
                                            "3\xb7"
                                            "5",
                                            "qY= 1.5E3"};
    for (const std::string &text : texts) {
        SCOPED_TRACE(text);
        // Each byte is one Latin-1 character, so \xb7 is a middle dot; read as UTF-8 it would be
        // invalid.
        EXPECT_EQ(glyphTextWidth(text),
                  GlyphCanvas::textWidth(QString::fromLatin1(text.data(), qsizetype(text.size()))));
    }
}

} // namespace
