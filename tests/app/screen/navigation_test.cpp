/*
 * Drives the main window with wheel, pinch, key and mouse events and checks which part of the
 * scheme comes into view, at what scale and with which labels. A test opens a project, acts on the
 * window and then reads the fixture's shared view, mapping and layers, which change with the
 * scale. Zoom checks go through model coordinates: a viewport point is turned into a model point
 * before the zoom and back with the mapping in force after it, so the order of those two calls
 * matters.
 */
#include "document/document.h"
#include "output/dump.h"
#include "platform/scriptedplatform.h"
#include "scheme/glyph.h"
#include "scheme/layers.h"
#include "support/generatedgrid.h"
#include "support/mainwindowfixture.h"
#include "windows/drawingsurface.h"
#include "windows/mainwindow.h"

#include <QLabel>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

using namespace strovik;

namespace {

const QString kExamples = QStringLiteral(STROVIK_SOURCE_DIR "/examples/");

// The tests work in viewport, scheme and model coordinates; the helpers convert between them with
// the mapping as it stands at the time of the call.
class Navigation : public MainWindowFixture {
protected:
    QTemporaryDir dir;

    void SetUp() override {
        window.show();
        // Viewport sizes and scroll positions mean something only once the window is laid out and
        // on the screen. A failure here keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    QWidget *viewport() { return window.surface()->viewport(); }

    // The scheme rectangle the viewport shows.
    QRect shownArea() {
        // mapToScene gives a polygon for a rectangle, hence the bounding rectangle, which is then
        // rounded to whole pixels.
        return window.surface()->mapToScene(viewport()->rect()).boundingRect().toRect();
    }

    // The model point at a scheme point, and back (scheme x = tek X + SdvigX, y = -tek Y +
    // SdvigY).
    QPointF modelAt(const QPointF &scheme) {
        // Divides by the scale, so it must not be called at 0 %. For rama.dat at 50 % (102.5
        // pixels per unit, shifts 90 and 500) the scheme point (705, 90) gives ((705 - 90) /
        // 102.5, (500 - 90) / 102.5) = (6, 4), which is node 3.
        return QPointF(double((Real(scheme.x()) - mapping.SdvigX) / mapping.MastabTek),
                       double((mapping.SdvigY - Real(scheme.y())) / mapping.MastabTek));
    }
    QPointF schemeAt(const QPointF &point) {
        return QPointF(double(mapping.MastabTek * Real(point.x()) + mapping.SdvigX),
                       double(mapping.SdvigY - mapping.MastabTek * Real(point.y())));
    }

    void wheel(const QPoint &at, int angle, Qt::KeyboardModifiers modifiers) {
        // The pixel delta is left empty, so only the angle counts: 120 is one notch of a common
        // wheel, positive away from the user.
        QWheelEvent event(QPointF(at), QPointF(viewport()->mapToGlobal(at)), QPoint(),
                          QPoint(0, angle), Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        // sendEvent returns after the event has been handled, so the caller can check the new
        // scale at once.
        QCoreApplication::sendEvent(viewport(), &event);
    }

    // Glyphs without area are left out because QRect::contains is false for a null rectangle,
    // wherever it lies. The layers own the glyphs and replace them when the scheme is built, so
    // the list is fetched anew after each change of scale.
    std::vector<const Glyph *> glyphsWithArea() {
        std::vector<const Glyph *> out;
        for (const Glyph *g : window.layers().glyphsInStackingOrder())
            if (g->Width() > 0 && g->Height() > 0)
                out.push_back(g);
        return out;
    }
};

} // namespace

TEST_F(Navigation, TheScrollableAreaCoversEveryGlyphAtEveryScale) {
    for (const bool grid : {false, true}) {
        const QString path =
            grid ? writeGeneratedGrid(dir, 30, 20) : kExamples + QStringLiteral("rama.dat");
        ASSERT_TRUE(window.openProject(path));
        for (const double percent : {30.0, 100.0, 300.0, 1000.0}) {
            SCOPED_TRACE(testing::Message() << (grid ? "grid at " : "rama.dat at ") << percent);
            ASSERT_TRUE(view.setScale(percent));
            // The configured field stays what the settings say; the area reaches past it.
            EXPECT_EQ(document.fieldWidth(), 1500);
            EXPECT_EQ(document.fieldHeight(), 1000);
            // At small scales the scheme is smaller than the field, yet the area must still hold
            // the whole field; at large ones the glyphs push it outwards.
            const QRect area = view.sceneArea();
            EXPECT_TRUE(area.contains(QRect(0, 0, 1500, 1000)));
            EXPECT_EQ(window.scene()->sceneRect(), QRectF(area));
            for (const Glyph *g : glyphsWithArea())
                ASSERT_TRUE(area.contains(g->schemeRect().toRect()))
                    << g->kindName() << " " << g->Tag;

            // The batch dump names the same area beside the configured ranges.
            std::ostringstream out;
            writeDump(out, view, {});
            const nlohmann::json dump = nlohmann::json::parse(out.str());
            // Two numbers in braces make a JSON array, here [width, height].
            EXPECT_EQ(dump["sceneExtent"], nlohmann::json({area.width(), area.height()}));
            EXPECT_EQ(dump["settings"]["scrollRanges"], nlohmann::json({1500, 1000}));
        }
    }
}

TEST_F(Navigation, CtrlAndTheWheelZoomAboutThePointUnderThePointer) {
    ASSERT_TRUE(window.openProject(kExamples + QStringLiteral("rama.dat")));
    const QPoint pointer(300, 200);
    // Evaluated at each call, with the scroll position and the mapping of that moment.
    const auto underPointer = [&] { return modelAt(window.surface()->mapToScene(pointer)); };
    const QPointF before = underPointer();

    // Without Ctrl the wheel scrolls and the scale stays.
    wheel(pointer, -120, Qt::NoModifier);
    EXPECT_EQ(view.scalePercent(), 50);
    EXPECT_GT(window.surface()->verticalScrollBar()->value(), 0);
    const QPointF scrolled = underPointer();

    // One notch multiplies the scale by 1.25, and each turn starts from the scale the last one
    // left: 50 * 1.25 = 62.5, then 62.5 * 1.25² = 97.65625, then 97.65625 / 1.25³ = 50.
    for (const auto &[angle, percent] :
         std::vector<std::pair<int, double>>{{120, 62.5}, {240, 97.65625}, {-360, 50}}) {
        SCOPED_TRACE(angle);
        wheel(pointer, angle, Qt::ControlModifier);
        EXPECT_DOUBLE_EQ(view.scalePercent(), percent);
        // The model point under the pointer stays under it, to a pixel.
        const QPointF at = window.surface()->mapFromScene(schemeAt(scrolled));
        // Scroll bars and viewport points hold whole pixels, so an exact match can't be asked for.
        EXPECT_LE(std::abs(at.x() - pointer.x()), 1.0);
        EXPECT_LE(std::abs(at.y() - pointer.y()), 1.0);
    }
    // Shows that the plain wheel did move the picture, so the point held above was the scrolled
    // one and not the starting one.
    EXPECT_NE(before, scrolled);

    // A scheme turned about by a negative scale zooms the same way and stays turned.
    ASSERT_TRUE(view.setScale(-50));
    const QPointF turned = underPointer();
    wheel(pointer, 120, Qt::ControlModifier);
    // Zooming in takes a negative scale further from zero: -50 * 1.25 = -62.5.
    EXPECT_DOUBLE_EQ(view.scalePercent(), -62.5);
    const QPointF at = window.surface()->mapFromScene(schemeAt(turned));
    EXPECT_LE(std::abs(at.x() - pointer.x()), 1.0);
    EXPECT_LE(std::abs(at.y() - pointer.y()), 1.0);
    ASSERT_TRUE(view.setScale(50));

    // A touchpad's small turns gather into whole steps.
    for (int part = 0; part < 7; ++part)
        wheel(pointer, 15, Qt::ControlModifier);
    // Seven turns of 15 make 105, short of the 120 a step needs; the eighth completes it.
    EXPECT_EQ(view.scalePercent(), 50);
    wheel(pointer, 15, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(view.scalePercent(), 62.5);
    // A pinch gathers its small scale changes into steps as well.
    const auto pinch = [&](double value) {
        QNativeGestureEvent event(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(),
                                  2, QPointF(pointer), QPointF(pointer),
                                  QPointF(viewport()->mapToGlobal(pointer)), value, QPointF());
        QCoreApplication::sendEvent(viewport(), &event);
    };
    pinch(0.12);
    EXPECT_DOUBLE_EQ(view.scalePercent(), 62.5);
    pinch(0.12);
    // Two pinches of 0.12 enlarge by 1.12 * 1.12 = 1.2544, just past one step of 1.25.
    EXPECT_DOUBLE_EQ(view.scalePercent(), 78.125);
    // A factor of 0.7 lies between one step down (0.8) and two (0.64), so the scale drops by one:
    // 78.125 / 1.25 = 62.5.
    pinch(-0.3);
    EXPECT_DOUBLE_EQ(view.scalePercent(), 62.5);

    // The scale in force is shown in the status bar.
    const QLabel *shownScale = window.statusBar()->findChild<QLabel *>();
    // findChild takes the first label it finds in the status bar, so a second label there could
    // make this check read the wrong one.
    ASSERT_NE(shownScale, nullptr);
    EXPECT_EQ(shownScale->text(), QStringLiteral("Масштаб: 62,5 %"));
}

TEST_F(Navigation, KeysZoomAboutTheCentreAndTheFitShowsEveryGlyph) {
    for (const bool grid : {false, true}) {
        SCOPED_TRACE(grid ? "grid" : "rama.dat");
        ASSERT_TRUE(window.openProject(grid ? writeGeneratedGrid(dir, 30, 20)
                                            : kExamples + QStringLiteral("rama.dat")));
        // Sets a known start for both projects, so that one key press must give 62.5.
        ASSERT_TRUE(view.setScale(50));
        const QPoint centre = viewport()->rect().center();
        const QPointF modelCentre = modelAt(window.surface()->mapToScene(centre));
        QTest::keyClick(&window, Qt::Key_Plus);
        EXPECT_DOUBLE_EQ(view.scalePercent(), 62.5);
        const QPointF at = window.surface()->mapFromScene(schemeAt(modelCentre));
        EXPECT_LE(std::abs(at.x() - centre.x()), 1.0);
        EXPECT_LE(std::abs(at.y() - centre.y()), 1.0);
        QTest::keyClick(&window, Qt::Key_Minus);
        EXPECT_DOUBLE_EQ(view.scalePercent(), 50);

        // Every shortcut of the action is tried, each from a scale that does not fit.
        for (const QKeySequence &fit : window.part("FitView")->shortcuts()) {
            SCOPED_TRACE(fit.toString().toStdString());
            // The grid starts too large and rama.dat too small, so the fit has to shrink one and
            // enlarge the other.
            ASSERT_TRUE(view.setScale(grid ? 400 : 20));
            QTest::keySequence(&window, fit);
            EXPECT_NE(view.scalePercent(), grid ? 400 : 20);
            const QRect shown = shownArea();
            for (const Glyph *g : glyphsWithArea())
                ASSERT_TRUE(shown.contains(g->schemeRect().toRect()))
                    << g->kindName() << " " << g->Tag;
            // As large as fits: a step larger no longer does.
            const QRect extent = window.layers().extent();
            // One side above 0.9 of the view is enough: a step more would make it over 0.9 * 1.25
            // = 1.125 of the view.
            EXPECT_TRUE(extent.width() > shown.width() * 0.9 ||
                        extent.height() > shown.height() * 0.9);
        }
    }
}

TEST_F(Navigation, TheMiddleButtonPansAndAnotherFileStartsAtTheFieldCorner) {
    ASSERT_TRUE(window.openProject(kExamples + QStringLiteral("rama.dat")));
    ASSERT_TRUE(view.setScale(200));
    QScrollBar *h = window.surface()->horizontalScrollBar();
    QScrollBar *v = window.surface()->verticalScrollBar();
    // Starting away from zero leaves the bars room to move either way.
    h->setValue(100);
    v->setValue(100);
    QTest::mousePress(viewport(), Qt::MiddleButton, {}, QPoint(400, 200));
    // A move names no button as its cause; the middle button appears only among those held.
    QMouseEvent move(QEvent::MouseMove, QPointF(330, 150),
                     viewport()->mapToGlobal(QPointF(330, 150)), Qt::NoButton, Qt::MiddleButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(viewport(), &move);
    QTest::mouseRelease(viewport(), Qt::MiddleButton, {}, QPoint(330, 150));
    // The picture follows the pointer, so the bars move against it: 70 pixels left gives 100 + 70,
    // 50 pixels up gives 100 + 50.
    EXPECT_EQ(h->value(), 170);
    EXPECT_EQ(v->value(), 150);
    EXPECT_DOUBLE_EQ(view.scalePercent(), 200);

    ASSERT_TRUE(window.openProject(writeGeneratedGrid(dir)));
    // The bars stood at 170 and 150 before, so this fails if the old position is carried over.
    EXPECT_EQ(window.surface()->mapToScene(QPoint(0, 0)), QPointF(0, 0));
}

TEST_F(Navigation, CrowdedLabelsAreVeiledInTheWindowUntilTheyCanBeRead) {
    // 60 x 60 nodes 3 m apart: at 50 % the node numbers lie 22 pixels apart and are as wide.
    ASSERT_TRUE(window.openProject(writeGeneratedGrid(dir, 60, 60)));
    SchemeLayers &layers = window.layers();
    const int numbers = SchemeLayers::kindOfType(kNumGlyphType);
    const int forces = SchemeLayers::kindOfType(kSilaGlyphType);
    const int elements = SchemeLayers::kindOfType(kElemGlyphType);
    // Veiling is decided for each kind by itself: the numbers go while forces and elements stay.
    EXPECT_FALSE(layers.kindShown(numbers));
    EXPECT_TRUE(layers.kindShown(forces));
    EXPECT_TRUE(layers.kindShown(elements));
    EXPECT_EQ(window.statusBar()->currentMessage(), kCrowdedLabelsMessage);

    // Eight times the scale puts the numbers about 22 * 8 = 176 pixels apart.
    ASSERT_TRUE(view.setScale(400));
    EXPECT_TRUE(layers.kindShown(numbers));
    EXPECT_TRUE(window.statusBar()->currentMessage().isEmpty());

    // The settings window's check box still hides them.
    document.setControl(SettingsControl::NumHide, true);
    EXPECT_FALSE(layers.kindShown(numbers));
    // Cleared again, or the next check at 50 % would pass because of the setting and not the
    // crowding.
    document.setControl(SettingsControl::NumHide, false);

    // Without the menu item, everything as the settings say, at any scale.
    ASSERT_TRUE(view.setScale(50));
    EXPECT_FALSE(layers.kindShown(numbers));
    window.part("HideCrowded")->trigger();
    EXPECT_TRUE(layers.kindShown(numbers));

    // The batch commands draw every glyph: a document without a window veils nothing.
    ScriptedPlatform batchPlatform;
    // Declared before the view that is built on it, so that it is destroyed after that view.
    Document batch;
    SchemeView batchView(batch, batchPlatform);
    ASSERT_TRUE(batch.open(writeGeneratedGrid(dir, 60, 60)));
    EXPECT_TRUE(batchView.layers().kindShown(numbers));
}
