#include "scheme/diagramglyph.h"

#include "layerfixture.h"

#include <chrono>

using namespace strovik;
using strovik::glyphtest::LayerFixture;

namespace {

// A column 4 high clamped at its foot (node 1, model origin) and pushed to the right at its top
// (node 2) by P = 5: M = P L = 20 at the foot, where the fibres on the left are stretched.
class DiagramLayer : public LayerFixture {
protected:
    FrameInput input;
    FrameResult result;
    DiagramGlyphs glyphs;

    void SetUp() override {
        LayerFixture::SetUp();
        settings.VysotaEpur = 60;
        input.X = {0, 0};
        input.Y = {0, 4};
        input.Nagr = {0, 0, 0, 5, 0, 0};
        input.elements = {FrameElement{1, 2, 1, 1, 0.01, 1e-4, 2e8, 0, 0}};
        input.supports = {{1, 0}, {2, 0}, {3, 0}};
        result = solveFrame(input);
        ASSERT_EQ(result.status, FrameResult::Status::Solved);
    }
    void TearDown() override {
        UbratEpur(context, glyphs);
        LayerFixture::TearDown();
    }

    // The column drawn from foot to top at the given scheme points and scale sign.
    void place(QPoint foot, QPoint top, Real mastabTek) {
        model.X = {0, 0};
        model.Y = {0, 4};
        mapping.XPix = {foot.x(), top.x()};
        mapping.YPix = {foot.y(), top.y()};
        model.NUzl = 2;
        mapping.MastabTek = mastabTek;
    }

    // Black pixels in a row of the scene, left and right of x.
    std::pair<int, int> blackBeside(int x, int y) {
        const QImage row = renderScene(QRect(0, y, 800, 1));
        int left = 0, right = 0;
        for (int i = 0; i < 800; ++i) {
            if (row.pixel(i, 0) != qRgb(0, 0, 0) || std::abs(i - x) <= 1)
                continue;
            (i < x ? left : right) += 1;
        }
        return {left, right};
    }
};

TEST_F(DiagramLayer, ColumnMomentStandsOnItsStretchedSideAtEitherScaleSign) {
    place({200, 300}, {200, 100}, 50);
    ASSERT_EQ(
        SozdatEpur(context, glyphs, input, result, DiagramKind::M, MomentConvention::Stretched),
        DiagramOutcome::Drawn);
    ASSERT_EQ(glyphs.arEpur.size(), 1u);
    // Left of the foot: the hatch of 60 pixels, a quarter up 45 pixels; nothing on the right.
    const auto [left, right] = blackBeside(200, 300);
    EXPECT_NEAR(left, 60, 2);
    EXPECT_EQ(right, 0);
    EXPECT_NEAR(blackBeside(200, 250).first, 45, 2);
    ASSERT_EQ(glyphs.arEpurZnac.size(), 2u); // the title and the value at the foot
    const TEpurZnac &value = *glyphs.arEpurZnac[1];
    EXPECT_EQ(value.glyphText(), QStringLiteral("20"));
    EXPECT_LT(value.Left() + value.Width(), 200 - 60);
    EXPECT_TRUE(value.Top() < 300 && value.Top() + value.Height() > 270);

    // A negative scale turns the scheme over: the foot above, the stretched side on the right.
    place({600, 100}, {600, 300}, -50);
    RazmestEpur(context, glyphs);
    const auto [leftTurned, rightTurned] = blackBeside(600, 100);
    EXPECT_EQ(leftTurned, 0);
    EXPECT_NEAR(rightTurned, 60, 2);
    EXPECT_GT(value.Left(), 600 + 60);
}

TEST_F(DiagramLayer, HugeScalePaintsOnlyWhatIsInView) {
    place({400, 1'000'000'000}, {400, -1'000'000'000}, 5e8);
    SozdatEpur(context, glyphs, input, result, DiagramKind::Q, MomentConvention::Stretched);
    ASSERT_EQ(glyphs.arEpur.size(), 1u);
    const auto start = std::chrono::steady_clock::now();
    // Q = P everywhere along the column: a band 60 pixels wide on its left (+y side).
    const auto [left, right] = blackBeside(400, 200);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_NEAR(left, 60, 2);
    EXPECT_EQ(right, 0);
}

TEST_F(DiagramLayer, ValuesFollowHideAndTransparencyAndTheTitleSaysWhatIsShown) {
    place({200, 300}, {200, 100}, 50);
    settings.ZnacHide = true;
    SozdatEpur(context, glyphs, input, result, DiagramKind::N, MomentConvention::Stretched);
    ASSERT_EQ(glyphs.arEpurZnac.size(), 1u);
    EXPECT_EQ(glyphs.arEpurZnac[0]->glyphText(),
              QStringLiteral("Эпюра N: все ординаты равны нулю"));
    EXPECT_FALSE(glyphs.arEpurZnac[0]->isVisible());
    settings.ZnacHide = false;
    settings.ZnacenTransp = false;
    StilEpurZnac(context, glyphs);
    EXPECT_TRUE(glyphs.arEpurZnac[0]->isVisible());
    EXPECT_FALSE(glyphs.arEpurZnac[0]->Transp);

    // Drawing off: nothing at all.
    settings.Risovat = false;
    EXPECT_EQ(
        SozdatEpur(context, glyphs, input, result, DiagramKind::M, MomentConvention::Stretched),
        DiagramOutcome::DrawingOff);
    EXPECT_TRUE(glyphs.arEpurZnac.empty());
}

} // namespace
