#include "scheme/valueglyph.h"

#include "layerfixture.h"
#include "scheme/elementglyph.h"

#include <vector>

using namespace strovik;
using strovik::glyphtest::LayerFixture;
using strovik::glyphtest::sameColour;

namespace {

const QColor kLightCyan(170, 255, 255);

class ValueLayer : public LayerFixture {
protected:
    // Builds the element glyphs and the labels as a build does, with the diagram factor given.
    void build(Real koefEpur) {
        mapping.KoefEpur = koefEpur;
        SozdatElem(context, 'q');
        SozdatZnac(context, 'q');
    }

    std::vector<TZnacenie *> labels() const {
        std::vector<TZnacenie *> result;
        for (std::int32_t i = 0; i <= layers.PoslZnac; ++i)
            result.push_back(layers.arZnacenie.at(std::size_t(i)));
        return result;
    }
};

TEST_F(ValueLayer, LabelsStandInTheDiagramAndBesideTheBar) {
    struct Case {
        const char *name;
        QPoint pixI, pixJ; // scheme points of the element's nodes
        Real xj, yj;       // model point of node J; node I is at the origin
        Real qx, qy, koefEpur;
        std::vector<QPoint> at; // each label's top-left corner, qY first
    };
    const std::vector<Case> cases = {
        // a = 17.5 * 4 = 70 below a bar drawn to the right: qY 35 pixels down at 0.3 of 150
        // pixels; qX 0.7 * 70 = 49 pixels up (the upper side) at 0.6.
        {"horizontal bar, downward diagram",
         {100, 200},
         {250, 200},
         10,
         0,
         2,
         4,
         17.5,
         {{145, 235}, {190, 151}}},
        // A negative load puts the diagram above the bar; the longitudinal label still goes up.
        {"horizontal bar, upward diagram",
         {100, 200},
         {250, 200},
         10,
         0,
         2,
         -4,
         17.5,
         {{145, 165}, {190, 151}}},
        // Drawn upward: the diagram lies to the right; the steep bar's qX label goes right too.
        {"upward bar", {100, 250}, {100, 100}, 0, 10, 2, 4, 17.5, {{135, 205}, {149, 160}}},
        // Half a pixel goes to the even neighbour: 0.5 * 5 = 2.5 gives 2; the 32-bit 0.3 of 15
        // pixels is 4.5000002, which gives 5.
        {"rounding", {100, 200}, {115, 200}, 1, 0, 0, 1, 5, {{105, 202}}},
        {"longitudinal load alone lies on the bar",
         {100, 200},
         {250, 200},
         10,
         0,
         3,
         0,
         1,
         {{190, 200}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        model = Model();
        mapping = SchemeMapping();
        addNode(c.pixI.x(), c.pixI.y(), 0, 0);
        addNode(c.pixJ.x(), c.pixJ.y(), c.xj, c.yj);
        addElement(1, 2, c.qx, c.qy);
        build(c.koefEpur);
        const std::vector<TZnacenie *> made = labels();
        ASSERT_EQ(made.size(), c.at.size());
        for (std::size_t i = 0; i < made.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(QPoint(made[i]->Left(), made[i]->Top()), c.at[i]);
            EXPECT_EQ(made[i]->Tag, 1);
        }
    }
}

TEST_F(ValueLayer, TextsAndAnchorsOfBothLoads) {
    addNode(100, 200, 0, 0);
    addNode(250, 200, 10, 0);
    addElement(1, 2, 2.5, -10);
    build(7);
    const std::vector<TZnacenie *> made = labels();
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0]->glyphText(), QStringLiteral("qY= -10"));
    EXPECT_EQ(made[0]->dola(), 0.3f);
    EXPECT_EQ(made[1]->glyphText(), QStringLiteral("qX= 2.5"));
    EXPECT_EQ(made[1]->dola(), 0.6f);
    for (const TZnacenie *label : made) {
        SCOPED_TRACE(label->glyphText().toStdString());
        EXPECT_EQ(label->Width(), GlyphCanvas::textWidth(label->glyphText()));
        EXPECT_EQ(label->Height(), std::max(15, GlyphCanvas::textHeight(label->glyphText())));
        EXPECT_EQ(label->smsX, 0);
        EXPECT_EQ(label->smsY, 0);
        EXPECT_TRUE(label->isVisible());
    }
}

TEST_F(ValueLayer, ValuesInThreeSignificantDigitsWithUsersSeparator) {
    struct Case {
        Real qy;
        const char *text;
    };
    const std::vector<Case> cases = {
        {12.345L, "qY= 12.3"}, {1500, "qY= 1.5E3"}, {0.0001L, "qY= 0.0001"}, {-2.5, "qY= -2,5"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        QLocale::setDefault(c.qy == -2.5 ? QLocale(QLocale::Russian) : QLocale::c());
        model = Model();
        mapping = SchemeMapping();
        addNode(100, 200, 0, 0);
        addNode(250, 200, 10, 0);
        addElement(1, 2, 0, c.qy);
        build(1);
        ASSERT_EQ(labels().size(), 1u);
        EXPECT_EQ(labels()[0]->glyphText(), QString::fromUtf8(c.text));
    }
}

TEST_F(ValueLayer, ArrayGrowsTenSlotsAtATime) {
    struct Case {
        int elements;
        std::int32_t razmZnac, poslZnac;
    };
    // Each element carries both loads: before element k, PoslZnac = 2k - 3.
    const std::vector<Case> cases = {{0, 0, -1}, {1, 10, 1}, {5, 10, 9}, {6, 20, 11}, {7, 20, 13}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.elements);
        model = Model();
        mapping = SchemeMapping();
        addNode(100, 200, 0, 0);
        addNode(250, 200, 10, 0);
        for (int k = 0; k < c.elements; ++k)
            addElement(1, 2, 1, 1);
        build(1);
        EXPECT_EQ(layers.RazmZnac, c.razmZnac);
        EXPECT_EQ(layers.PoslZnac, c.poslZnac);
        ASSERT_EQ(layers.arZnacenie.size(), std::size_t(c.razmZnac));
        for (std::int32_t i = 0; i < c.razmZnac; ++i)
            EXPECT_EQ(layers.arZnacenie[std::size_t(i)] != nullptr, i <= c.poslZnac) << i;
    }
}

TEST_F(ValueLayer, HiddenLabelsOrDrawingOffCreateNone) {
    struct Case {
        const char *name;
        bool risovat, znacHide;
    };
    addNode(100, 200, 0, 0);
    addNode(250, 200, 10, 0);
    addElement(1, 2, 1, 1);
    for (const Case &c : {Case{"labels hidden", true, true}, Case{"drawing off", false, false}}) {
        SCOPED_TRACE(c.name);
        settings.Risovat = c.risovat;
        settings.ZnacHide = c.znacHide;
        SozdatZnac(context, 'q');
        EXPECT_TRUE(layers.arZnacenie.empty());
        EXPECT_EQ(layers.PoslZnac, -1);
        EXPECT_EQ(layers.RazmZnac, 0);
    }
}

TEST_F(ValueLayer, ZeroLengthElementIsLabelledWithoutError) {
    addNode(100, 200, 5, 5);
    addNode(100, 200, 5, 5);
    addElement(1, 2, 1, 4);
    build(17.5);
    const std::vector<TZnacenie *> made = labels();
    ASSERT_EQ(made.size(), 2u);
    // Taken as pointing to the right, like its element glyph: the diagram lies below.
    EXPECT_EQ(QPoint(made[0]->Left(), made[0]->Top()), QPoint(100, 235));
}

TEST_F(ValueLayer, ElementWithMissingNodeGetsNoLabelAndLeavesNoGap) {
    addNode(100, 200, 0, 0);
    addNode(250, 200, 10, 0);
    addElement(1, 7, 1, 1); // node 7 does not exist
    addElement(1, 2, 0, 1);
    build(1);
    const std::vector<TZnacenie *> made = labels();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0]->Tag, 2);
}

TEST_F(ValueLayer, LabelsAreOnTopAndEveryLabelIsPainted) {
    settings.ZnacenTransp = false;
    addNode(100, 200, 0, 0);
    addNode(250, 200, 10, 0);
    addElement(1, 2, 1, 0);
    build(1);
    const std::vector<Glyph *> stack = layers.glyphsInStackingOrder();
    ASSERT_EQ(labels().size(), 1u);
    EXPECT_EQ(stack.back(), labels()[0]);
    const QImage picture = renderScene(QRect(0, 0, 400, 400));
    // The label stands on the bar at (190, 200); its cell's top row lies above the characters.
    EXPECT_TRUE(sameColour(picture.pixel(190, 200), kLightCyan));
}

TEST_F(ValueLayer, NewScaleBringsDraggedLabelBackWithCurrentSettings) {
    addNode(100, 200, 0, 0);
    addNode(250, 200, 10, 0);
    addElement(1, 2, 0, 4);
    build(17.5);
    TZnacenie *label = labels().at(0);
    drag(QPoint(147, 237), QPoint(187, 267));
    EXPECT_EQ(QPoint(label->smsX, label->smsY), QPoint(40, 30));

    // The scale change: the nodes move, the labels are made anew at their computed places.
    mapping.XPix = {200, 500};
    mapping.YPix = {100, 100};
    settings.ZnacenTransp = false;
    SozdatZnac(context, 'q');
    ASSERT_EQ(labels().size(), 1u);
    const TZnacenie &made = *labels()[0];
    EXPECT_EQ(QPoint(made.smsX, made.smsY), QPoint(0, 0));
    EXPECT_EQ(QPoint(made.Left(), made.Top()), QPoint(200 + 90, 100 + 35));
    EXPECT_FALSE(made.Transp);
    EXPECT_EQ(made.glyphText(), QStringLiteral("qY= 4"));
}

TEST_F(ValueLayer, LabelsStayOnTopInSlotOrderThroughRebuildsAndChangedLoads) {
    addNode(100, 200, 0, 0);
    addNode(250, 200, 10, 0);
    addElement(1, 2, 1, 1);
    build(1);
    // A build makes every other layer again before the labels; then one more load appears.
    addElement(2, 1, 3, 0);
    build(1);
    addNode(300, 300); // as another layer making a glyph after the labels would
    SozdatNum(context);
    const std::vector<Glyph *> stack = layers.glyphsInStackingOrder();
    const std::vector<TZnacenie *> made = labels();
    ASSERT_EQ(made.size(), 3u);
    ASSERT_GE(stack.size(), 3u);
    EXPECT_EQ(std::vector<Glyph *>(stack.end() - 3, stack.end()),
              (std::vector<Glyph *>{made[0], made[1], made[2]}));
    EXPECT_EQ(made[2]->Tag, 2);
    // Fewer loads than labels: the surplus ones leave the scene.
    model.Qx = {0, 0};
    model.Qy = {0, 5};
    SozdatZnac(context, 'q');
    ASSERT_EQ(labels().size(), 1u);
    EXPECT_EQ(labels()[0]->glyphText(), QStringLiteral("qY= 5"));
    std::size_t onScene = 0;
    for (const Glyph *glyph : layers.glyphsInStackingOrder())
        onScene += glyph->type() == TZnacenie::Type;
    EXPECT_EQ(onScene, 1u);
}

TEST_F(ValueLayer, FreeingEmptiesTheLayer) {
    addNode(100, 200, 0, 0);
    addNode(250, 200, 10, 0);
    addElement(1, 2, 1, 1);
    build(1);
    UbratZnac(context);
    EXPECT_TRUE(layers.arZnacenie.empty());
    EXPECT_EQ(layers.PoslZnac, -1);
    EXPECT_EQ(layers.RazmZnac, 0);
    EXPECT_EQ(layers.glyphsInStackingOrder().size(), 1u); // the element glyph stays
}

} // namespace
