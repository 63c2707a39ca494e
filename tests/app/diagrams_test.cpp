#include "batch/commandline.h"
#include "document/document.h"
#include "platform/decimalseparator.h"
#include "platform/helpcontext.h"
#include "platform/scriptedplatform.h"
#include "scheme/diagramglyph.h"
#include "scheme/elementglyph.h"
#include "scheme/layers.h"
#include "scheme/numberglyph.h"
#include "settings/settingswindow.h"
#include "support/mainwindowfixture.h"
#include "support/viewmouse.h"
#include "windows/drawingsurface.h"
#include "windows/helpviewer.h"
#include "windows/mainwindow.h"

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QMenu>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace strovik;

namespace {

const QString kFixtures = QStringLiteral(STROVIK_FIXTURES "/");

// The fixtures at the default 50 %, each a horizontal model on the line y = 90 from x = 90 to
// x = 750:
// - cantilever_tip_load.dat: clamped at node 1 (x 0), 4 long, node 2 loaded by Fy = -10;
//   M = 40 at the clamp, the tip deflection P L^3 / (3 E J) = 640 / 60000.
// - simple_beam_uniform_load.dat: 6 long on a pin and a roller, Qy = -4: M = q L^2 / 8 = 18.
// - propped_cantilever_hinge.dat: 8 long, clamped at node 1, a roller at node 2, a type-2 bar
//   (hinge at J) under Qy = -3: M = q L^2 / 8 = 24 at the clamp, 0 at the hinge, 9 q L^2 / 128 =
//   13.5 at 5 L / 8.
// - truss_3_4_5.dat: nodes (0, 0), (8, 0), (4, 3), the apex loaded by Fy = -12: by joints the
//   rafters 1-3 and 2-3 carry -10, the tie 1-2 +8.
constexpr int kBarY = 90;
constexpr int kVysota = 70;

class Diagrams : public MainWindowFixture {
protected:
    void SetUp() override { window.show(); }

    void open(const char *fixture) {
        ASSERT_TRUE(window.openProject(kFixtures + QString::fromLatin1(fixture)));
    }

    DiagramGlyphs &glyphs() { return window.diagramGlyphs(); }

    QStringList valueTexts() {
        QStringList texts;
        for (const TEpurZnac *label : glyphs().arEpurZnac)
            if (!label->isTitle())
                texts << label->glyphText();
        return texts;
    }
    QString title() {
        const auto &labels = glyphs().arEpurZnac;
        return labels.empty() ? QString() : labels.front()->glyphText();
    }

    // How far from the bar the diagram reaches in the picture's column x: the farthest black
    // pixel above the bar and below it (0 when there is none).
    std::pair<int, int> reachAt(int x) {
        const QImage picture = window.windowPicture();
        int above = 0, below = 0;
        for (int y = 0; y < picture.height(); ++y) {
            if (std::abs(y - kBarY) <= 2 || picture.pixel(x, y) != qRgb(0, 0, 0))
                continue;
            if (y < kBarY)
                above = std::max(above, kBarY - y);
            else
                below = std::max(below, y - kBarY);
        }
        return {above, below};
    }

    int nodeX(int k) const { return mapping.XPix.at(std::size_t(k - 1)); }
};

TEST_F(Diagrams, MenuItemsFollowTheSolveAndAreEnabledOnlyWithResults) {
    const QList<QAction *> items = window.part<QMenu>("smEpur")->actions();
    const QList<QAction *> diagrams = {window.part("EpurM"), window.part("EpurQ"),
                                       window.part("EpurN"), window.part("Deform")};
    ASSERT_EQ(items.mid(items.indexOf(window.part("Raschet")) + 1), diagrams);
    EXPECT_EQ(items.indexOf(window.part("sxema")), 0);
    const QStringList captions = {"Эпюра M", "Эпюра Q", "Эпюра N", "Деформированная схема"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(diagrams[i]->text(), captions[i]);
        EXPECT_FALSE(diagrams[i]->isEnabled());
    }
    open("cantilever_tip_load.dat");
    EXPECT_FALSE(window.part("EpurM")->isEnabled()) << "opening a file does not solve it";
    window.part("Raschet")->trigger();
    for (QAction *item : diagrams)
        EXPECT_TRUE(item->isEnabled());
    window.part("EpurM")->trigger();
    EXPECT_EQ(window.shownDiagram(), DiagramKind::M);
    EXPECT_TRUE(window.windowTitle().endsWith(QStringLiteral(". Эпюра M")));

    // Another file: no results, no diagram.
    open("simple_beam_uniform_load.dat");
    EXPECT_FALSE(window.part("EpurM")->isEnabled());
    EXPECT_FALSE(window.shownDiagram());
    EXPECT_TRUE(glyphs().arEpur.empty());
    EXPECT_TRUE(window.windowTitle().endsWith(QStringLiteral(". Схема")));
}

TEST_F(Diagrams, CantileverMomentIsATriangleOnTheUpperSideInStroiAndMirroredInMeh) {
    open("cantilever_tip_load.dat");
    ASSERT_TRUE(window.showDiagram(DiagramKind::M));
    ASSERT_EQ(glyphs().arEpur.size(), 1u);
    EXPECT_EQ(title(), QStringLiteral("Эпюра M (строй)"));
    EXPECT_EQ(valueTexts(), QStringList{"40"}); // none at the free end, where M is 0
    const int mid = (nodeX(1) + nodeX(2)) / 2;
    // The outline stands VysotaEpur above the clamp, half of it at mid-span, nothing below.
    const auto [above, below] = reachAt(mid);
    EXPECT_NEAR(above, kVysota / 2, 2);
    EXPECT_EQ(below, 0);
    // 25 pixels in, clear of the value at the clamp: 70 (1 - 25 / 660).
    EXPECT_NEAR(reachAt(nodeX(1) + 25).first, 67.3, 2);
    const TEpurZnac &value = *glyphs().arEpurZnac.at(1);
    EXPECT_LT(value.Top() + value.Height(), kBarY - kVysota);

    // "мех" in the settings window redraws at once: the same triangle below, with its sign.
    window.settingsWindow()->setMepurIndex(1);
    EXPECT_EQ(title(), QStringLiteral("Эпюра M (мех)"));
    EXPECT_EQ(valueTexts(), QStringList{"-40"});
    const auto [aboveMeh, belowMeh] = reachAt(mid);
    EXPECT_EQ(aboveMeh, 0);
    EXPECT_NEAR(belowMeh, kVysota / 2, 2);
    EXPECT_GT(glyphs().arEpurZnac.at(1)->Top(), kBarY + kVysota);
}

TEST_F(Diagrams, SimpleBeamMomentIsAParabolaWithQLSquaredOverEightAtMidSpan) {
    open("simple_beam_uniform_load.dat");
    ASSERT_TRUE(window.showDiagram(DiagramKind::M));
    EXPECT_EQ(valueTexts(), QStringList{"18"});
    const TEpurZnac &value = *glyphs().arEpurZnac.at(1);
    EXPECT_DOUBLE_EQ(value.t(), 0.5);
    const int span = nodeX(2) - nodeX(1);
    // Below the bar (stretched lower fibres): 70 pixels at mid-span, 3/4 of it at a quarter.
    EXPECT_NEAR(reachAt(nodeX(1) + span / 2).second, kVysota, 2);
    EXPECT_NEAR(reachAt(nodeX(1) + span / 4).second, kVysota * 3 / 4, 2);
    EXPECT_EQ(reachAt(nodeX(1) + span / 4).first, 0);
    // The loads stand aside while the diagram is shown, and come back with the scheme.
    EXPECT_TRUE(window.layers().arZnacenie.empty() ||
                std::all_of(window.layers().arZnacenie.begin(), window.layers().arZnacenie.end(),
                            [](auto *g) { return g == nullptr; }));
    window.part("sxema")->trigger();
    EXPECT_TRUE(glyphs().arEpur.empty());
    EXPECT_TRUE(glyphs().arEpurZnac.empty());
    EXPECT_NE(window.layers().arZnacenie.at(0), nullptr);

    // Q changes sign at mid-span: q L / 2 = 12 above at I, -12 below at J.
    ASSERT_TRUE(window.showDiagram(DiagramKind::Q));
    EXPECT_EQ(valueTexts(), (QStringList{"12", "-12"}));
    EXPECT_NEAR(reachAt(nodeX(1) + 25).first, 70 * (1 - 50.0 / 660), 2);
    EXPECT_NEAR(reachAt(nodeX(2) - 25).second, 70 * (1 - 50.0 / 660), 2);
}

TEST_F(Diagrams, ProppedCantileverHasNoMomentAtItsHinge) {
    open("propped_cantilever_hinge.dat");
    ASSERT_TRUE(window.showDiagram(DiagramKind::M));
    EXPECT_EQ(valueTexts(), (QStringList{"24", QStringLiteral("13") +
                                                   QLatin1Char(userDecimalSeparator()) + "5"}));
    const TEpurZnac &extreme = *glyphs().arEpurZnac.at(2);
    EXPECT_NEAR(extreme.t(), 5.0 / 8, 1e-12);
    EXPECT_NEAR(glyphs().arEpur.at(0)->ordinate(1), 0, 1e-9);
    EXPECT_EQ(reachAt(nodeX(2) - 1).first, 0);
    // 25 of 660 pixels from the clamp, x = 0.0379 L: M = q L^2 (-1/8 + 5/8 x - x^2 / 2).
    EXPECT_NEAR(reachAt(nodeX(1) + 25).first, 70 * 0.102043 / 0.125, 2);
}

TEST_F(Diagrams, TrussForcesCarryTensionPlusAndCompressionMinus) {
    open("truss_3_4_5.dat");
    ASSERT_TRUE(window.showDiagram(DiagramKind::N));
    ASSERT_EQ(glyphs().arEpur.size(), 3u);
    // One value in the middle of each bar: the diagram of a bar without loads is constant.
    EXPECT_EQ(valueTexts(), (QStringList{"-10", "-10", "8"}));
    for (const TEpurZnac *label : glyphs().arEpurZnac) {
        if (!label->isTitle()) {
            EXPECT_DOUBLE_EQ(label->t(), 0.5);
        }
    }
    // Tension on the +y side of the tie (drawn left to right): above it.
    const TEpurZnac &tie = *glyphs().arEpurZnac.at(3);
    EXPECT_LT(tie.Top() + tie.Height(), mapping.YPix.at(0));

    ASSERT_TRUE(window.showDiagram(DiagramKind::M));
    EXPECT_TRUE(glyphs().arEpur.empty());
    EXPECT_EQ(title(), QStringLiteral("Эпюра M (строй): все ординаты равны нулю"));
    EXPECT_TRUE(platform.messages.isEmpty());
}

TEST_F(Diagrams, DeformedShapeLiesUnderTheSchemeWithItsScaleStated) {
    open("cantilever_tip_load.dat");
    ASSERT_TRUE(window.showDiagram(DiagramKind::Deformed));
    ASSERT_EQ(glyphs().arDeform.size(), 1u);
    const TDeform &line = *glyphs().arDeform.front();
    // The tip moves down by the largest displacement: VysotaEpur pixels; the clamp stays.
    EXPECT_NEAR(line.pointAt(1).y(), kBarY + kVysota, 1e-9);
    EXPECT_NEAR(line.pointAt(1).x(), nodeX(2), 1e-9);
    EXPECT_NEAR(line.pointAt(0).y(), kBarY, 1e-9);
    // v(L/2) / v(L) = 5/16 for a tip load.
    EXPECT_NEAR(line.pointAt(0.5).y(), kBarY + kVysota * 5.0 / 16, 1e-9);
    EXPECT_EQ(title(), QStringLiteral("Деформированная схема. Масштаб перемещений: 70 пикс = ") +
                           QStringLiteral("0") + QLatin1Char(userDecimalSeparator()) + "0107");
    // Beneath every element glyph.
    const std::vector<Glyph *> stack = window.layers().glyphsInStackingOrder();
    const auto at = [&](const Glyph *g) { return std::find(stack.begin(), stack.end(), g); };
    EXPECT_LT(at(&line), at(window.layers().arElem.front()));
    const QImage picture = window.windowPicture();
    int light = 0;
    for (int y = kBarY + kVysota - 8; y <= kBarY + kVysota + 3; ++y)
        light += picture.pixel(nodeX(2) - 5, y) == qRgb(255, 180, 90);
    EXPECT_GE(light, 2);
}

TEST_F(Diagrams, ValuesFollowTheValueLabelSettingsAndCanBeDragged) {
    open("cantilever_tip_load.dat");
    ASSERT_TRUE(window.showDiagram(DiagramKind::M));
    TEpurZnac &value = *glyphs().arEpurZnac.at(1);
    EXPECT_TRUE(value.isVisible());
    EXPECT_TRUE(value.Transp);
    window.settingsWindow()->cbZnacHide->setChecked(true);
    EXPECT_FALSE(value.isVisible());
    window.settingsWindow()->cbZnacHide->setChecked(false);
    EXPECT_TRUE(value.isVisible());
    window.settingsWindow()->cbZnacenTransp->setChecked(false);
    EXPECT_FALSE(value.Transp);

    const QPoint from(value.Left() + 2, value.Top() + 2);
    const int left = value.Left(), top = value.Top();
    ViewMouse(*window.surface()).drag(from, from + QPoint(30, -20));
    EXPECT_EQ(QPoint(value.Left(), value.Top()), QPoint(left + 30, top - 20));
    EXPECT_EQ(QPoint(value.smsX, value.smsY), QPoint(30, -20));

    // A scale change moves the diagram with the nodes and keeps the drag.
    platform.inputAnswers.push_back(QStringLiteral("25"));
    window.part("Mastab")->trigger();
    ASSERT_TRUE(platform.messages.isEmpty());
    const int mid = (nodeX(1) + nodeX(2)) / 2;
    EXPECT_NEAR(reachAt(mid).first, kVysota / 2, 2);
    // The clamp end, where the value stands, stays where it was.
    EXPECT_EQ(QPoint(value.Left(), value.Top()), QPoint(left + 30, top - 20));
}

TEST_F(Diagrams, TheBandLetsThePointerThroughToTheNodeNumberBeneath) {
    open("cantilever_tip_load.dat");
    ASSERT_TRUE(window.showDiagram(DiagramKind::M));
    ASSERT_FALSE(glyphs().arEpur.empty());
    const QRectF band = glyphs().arEpur.front()->schemeRect();
    // A node number with a pixel inside the band and outside every diagram value.
    TNum *number = nullptr;
    QPoint from;
    for (TNum *candidate : window.layers().arNum) {
        const QRect inBoth = candidate->schemeRect().intersected(band).toRect();
        for (int y = inBoth.top(); !number && y <= inBoth.bottom(); ++y)
            for (int x = inBoth.left(); !number && x <= inBoth.right(); ++x) {
                bool free = true;
                for (const TEpurZnac *value : glyphs().arEpurZnac)
                    free = free && !value->schemeRect().contains(QPointF(x + 0.5, y + 0.5));
                if (free) {
                    number = candidate;
                    from = QPoint(x, y);
                }
            }
        if (number)
            break;
    }
    ASSERT_NE(number, nullptr);
    const QPoint before(number->Left(), number->Top());
    ViewMouse(*window.surface()).drag(from, from + QPoint(15, 10));
    EXPECT_EQ(QPoint(number->Left(), number->Top()), before + QPoint(15, 10));
}

TEST_F(Diagrams, ChangedModelIsSolvedAgainWhenADiagramIsAskedFor) {
    open("cantilever_tip_load.dat");
    ASSERT_TRUE(window.showDiagram(DiagramKind::M));
    window.part("sxema")->trigger();
    EditOp load;
    load.kind = EditOp::Kind::SetNodalLoad;
    load.node = 2;
    load.load = {model.Nagr[3], -20, model.Nagr[5]};
    ASSERT_EQ(document.edit(load), QString());
    ASSERT_TRUE(window.showDiagram(DiagramKind::M));
    EXPECT_EQ(valueTexts(), QStringList{"80"});
}

TEST_F(Diagrams, MechanismAndNumbersOutOfRangeDrawNothingAndSaySo) {
    open("hinged_chain_mechanism.dat");
    EXPECT_FALSE(window.showDiagram(DiagramKind::M));
    EXPECT_EQ(platform.messages,
              QStringList{"Система геометрически изменяема: узел 2 свободен в направлении Y."});
    EXPECT_FALSE(window.shownDiagram());

    // A load beyond double (-1E400 in the file) is named before anything is solved.
    platform.messages.clear();
    open("cantilever_overflowing_load.dat");
    EXPECT_FALSE(window.showDiagram(DiagramKind::M));
    EXPECT_EQ(platform.messages, QStringList{"Узел 2: нагрузка по направлению Y -INF не является "
                                             "конечным числом."});
    EXPECT_FALSE(window.showDiagram(DiagramKind::Deformed));
    EXPECT_TRUE(glyphs().arEpur.empty());
    EXPECT_TRUE(glyphs().arDeform.empty());
    EXPECT_FALSE(window.shownDiagram());

    // Drawing off: said, not only refused.
    platform.messages.clear();
    open("cantilever_tip_load.dat");
    document.setControl(SettingsControl::NoRis, true);
    EXPECT_FALSE(window.showDiagram(DiagramKind::M));
    EXPECT_EQ(platform.messages,
              QStringList{"Рисование схем и эпюр отключено в настройках: эпюра не построена."});
}

TEST_F(Diagrams, F1OnADiagramItemOpensTheDiagramsPage) {
    EXPECT_EQ(helpTopicForContext(helpContextOf(window.part("EpurN"))),
              QStringLiteral("IDH_epury"));
    window.showHelpContext(helpcontext::kDiagrams);
    EXPECT_EQ(window.helpViewer()->currentTopic(), QStringLiteral("IDH_epury"));
}

TEST(DiagramCommandLine, DiagramGoesWithRenderOrDump) {
    EXPECT_EQ(
        parseCommandLine({"strovik", "--render", "a.dat", "--diagram", "M", "-o", "p.png"}).diagram,
        QStringLiteral("M"));
    EXPECT_EQ(parseCommandLine({"strovik", "--dump", "a.dat", "--diagram", "deformed"}).diagram,
              QStringLiteral("deformed"));
    for (const QStringList &args :
         {QStringList{"strovik", "--render", "a.dat", "--diagram", "V", "-o", "p.png"},
          QStringList{"strovik", "--render", "a.dat", "-o", "p.png", "--diagram"},
          QStringList{"strovik", "a.dat", "--diagram", "M"},
          QStringList{"strovik", "--solve", "a.dat", "--diagram", "M"}}) {
        SCOPED_TRACE(args.join(' ').toStdString());
        EXPECT_EQ(parseCommandLine(args).mode, CommandLine::Mode::Usage);
    }
}

} // namespace
