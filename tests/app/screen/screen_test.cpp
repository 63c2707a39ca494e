// What reaches the screen after the user's own actions: real input events go to the windows, and
// the picture each window flushed is compared with a fresh paint. The suite runs twice, at Qt's
// scale factors 1 and 2 (tests/app/CMakeLists.txt).
#include "document/document.h"
#include "platform/scriptedplatform.h"
#include "scheme/diagramglyph.h"
#include "scheme/elementglyph.h"
#include "scheme/forceglyph.h"
#include "scheme/layers.h"
#include "scheme/numberglyph.h"
#include "scheme/supportglyph.h"
#include "scheme/valueglyph.h"
#include "settings/settingswindow.h"
#include "support/flushedscreen.h"
#include "support/generatedgrid.h"
#include "support/mainwindowfixture.h"
#include "windows/drawingsurface.h"
#include "windows/mainwindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGraphicsScene>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

using namespace strovik;

namespace {

const QString kExamples = QStringLiteral(STROVIK_SOURCE_DIR "/examples/");
const QString kFixtures = QStringLiteral(STROVIK_SOURCE_DIR "/tests/app/fixtures/");

class ScreenShows : public MainWindowFixture {
public:
    QTemporaryDir dir;

    void SetUp() override {
        window.show();
        settleEvents();
    }

    DrawingSurface &surface() { return *window.surface(); }
    QWidget &viewport() { return *surface().viewport(); }
    qreal ratio() { return viewport().devicePixelRatioF(); }

    void open(const QString &path) {
        ASSERT_TRUE(window.openProject(path));
        surface().horizontalScrollBar()->setValue(0);
        surface().verticalScrollBar()->setValue(0);
        settleEvents();
    }

    QString generatedModel() { return writeGeneratedGrid(dir); }

    // The screen shows the scheme as a fresh paint does, except in leaveOut (device pixels).
    void expectScreenIsFresh(const std::string &when, const QRect &leaveOut = QRect()) {
        expectSamePicture(flushedPicture(viewport()), freshScenePicture(surface()), when, leaveOut);
    }

    // A point of the viewport over the glyph where no glyph above it would take the press, the
    // glyph scrolled into view first; none when glyphs above cover it whole.
    std::optional<QPoint> freePointOn(const Glyph &glyph) {
        surface().ensureVisible(glyph.schemeRect(), 20, 20);
        settleEvents();
        const std::vector<Glyph *> all = window.layers().glyphsInStackingOrder();
        const auto self = std::find(all.begin(), all.end(), &glyph);
        EXPECT_NE(self, all.end());
        const QRect rect = glyph.schemeRect().toAlignedRect();
        std::vector<QRect> above;
        for (auto it = self + 1; it < all.end(); ++it)
            if ((*it)->isVisible() && (*it)->takesPointer() &&
                (*it)->schemeRect().toAlignedRect().intersects(rect))
                above.push_back((*it)->schemeRect().toAlignedRect());
        const QRect view(surface().mapToScene(QPoint(0, 0)).toPoint(), viewport().size());
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x) {
                const QPoint at(x, y);
                if (view.contains(at) &&
                    std::none_of(above.begin(), above.end(),
                                 [&](const QRect &r) { return r.contains(at); }))
                    return surface().mapFromScene(QPointF(at));
            }
        return std::nullopt;
    }

    QPoint pointOn(const Glyph &glyph) {
        const std::optional<QPoint> point = freePointOn(glyph);
        EXPECT_TRUE(point) << "no point of the glyph takes the pointer";
        return point.value_or(QPoint());
    }

    // The first glyph of the array that is shown and can be pressed somewhere, and that passes.
    template <class G>
    G *reachable(const std::vector<G *> &glyphs,
                 const std::function<bool(const G &)> &passes = nullptr) {
        for (G *glyph : glyphs)
            if (glyph && glyph->isVisible() && (!passes || passes(*glyph)) && freePointOn(*glyph))
                return glyph;
        ADD_FAILURE() << "no glyph of the kind can be pressed";
        return nullptr;
    }

    // How many pixels of the screen are dark along the edges of a viewport rectangle.
    int darkAlongEdges(const QRectF &outline) {
        const QImage screen = flushedPicture(viewport());
        const QRect r = QRectF(outline.topLeft() * ratio(), outline.size() * ratio()).toRect();
        int dark = 0;
        for (int y = r.top() - 1; y <= r.bottom() + 1; ++y)
            for (int x = r.left() - 1; x <= r.right() + 1; ++x) {
                const bool edge = std::abs(y - r.top()) <= 1 || std::abs(y - r.bottom()) <= 1 ||
                                  std::abs(x - r.left()) <= 1 || std::abs(x - r.right()) <= 1;
                dark += edge && screen.rect().contains(x, y) && qGray(screen.pixel(x, y)) < 64;
            }
        return dark;
    }

    // Drags the glyph by real mouse events in four steps; at each step the screen shows the
    // scheme without the glyph and its outline following the pointer, and after the drop the
    // glyph where it was dropped.
    void dragGlyph(Glyph &glyph, QPoint by) {
        const QPoint from = pointOn(glyph);
        const int leftBefore = glyph.Left();
        const int topBefore = glyph.Top();
        QTest::mousePress(&viewport(), Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 1; step <= 4; ++step) {
            QTest::mouseMove(&viewport(), from + by * step / 4);
            settleEvents();
            const std::string when = "drag step " + std::to_string(step);
            ASSERT_TRUE(glyph.Dragging) << when;
            const QRectF outline = surface().viewportTransform().mapRect(glyph.schemeRect());
            const QRect device = QRectF(outline.topLeft() * ratio(), outline.size() * ratio())
                                     .toAlignedRect()
                                     .adjusted(-3, -3, 3, 3);
            expectScreenIsFresh(when, device);
            // The outline is dotted over whatever lies beneath.
            EXPECT_GT(darkAlongEdges(outline), 4) << when;
        }
        QTest::mouseRelease(&viewport(), Qt::LeftButton, Qt::NoModifier, from + by);
        EXPECT_FALSE(glyph.Dragging);
        EXPECT_EQ(glyph.Left() - leftBefore, by.x());
        EXPECT_EQ(glyph.Top() - topBefore, by.y());
    }

    SettingsWindow &settingsWindow() { return *window.settingsWindow(); }

    void clickInSettings(QAbstractButton *button) {
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
        settleEvents();
    }
};

struct Action {
    const char *name;
    std::function<void(ScreenShows &)> act;
    // The generated grid has no loads to drag.
    bool onGrid = true;
};

// Each action is taken on each model after the screen shows it; the screen must then show the
// fresh paint without any other event (no resize, no scroll).
TEST_F(ScreenShows, EveryChangeOnTheSchemeAtTheNextIdle) {
    const auto box = [](QCheckBox *SettingsWindow::*member) {
        return [member](ScreenShows &t) {
            t.window.part("Nastroi2")->trigger();
            settleEvents();
            t.clickInSettings(t.settingsWindow().*member);
        };
    };
    const std::vector<Action> actions = {
        {"drag of a value label",
         [](ScreenShows &t) {
             TZnacenie *label = t.reachable(t.window.layers().arZnacenie);
             ASSERT_NE(label, nullptr);
             t.dragGlyph(*label, {0, 150});
         },
         false},
        {"drag of a node number",
         [](ScreenShows &t) {
             TNum *number = t.reachable(t.window.layers().arNum);
             ASSERT_NE(number, nullptr);
             t.dragGlyph(*number, {40, 28});
         }},
        {"drag of a force",
         [](ScreenShows &t) {
             TSila *force = t.reachable(t.window.layers().arSila);
             ASSERT_NE(force, nullptr);
             t.dragGlyph(*force, {-36, 44});
         },
         false},
        {"drag of an element",
         [](ScreenShows &t) {
             TElem *element = t.reachable(t.window.layers().arElem);
             ASSERT_NE(element, nullptr);
             t.dragGlyph(*element, {12, 60});
         }},
        {"double click on a support",
         [](ScreenShows &t) {
             TOpora *support = t.reachable<TOpora>(
                 t.window.layers().arOpora, [](const TOpora &s) { return s.Opora() != stZadelka; });
             ASSERT_NE(support, nullptr);
             const QPoint at = t.pointOn(*support);
             const TOporaType before = support->Opora();
             // As the window system sends a double click: a click, then a second press
             // delivered as a double click, and its release.
             QTest::mouseClick(&t.viewport(), Qt::LeftButton, Qt::NoModifier, at);
             QTest::mouseDClick(&t.viewport(), Qt::LeftButton, Qt::NoModifier, at);
             QTest::mouseRelease(&t.viewport(), Qt::LeftButton, Qt::NoModifier, at);
             EXPECT_NE(support->Opora(), before);
         }},
        {"node numbers hidden", box(&SettingsWindow::cbNumHide)},
        {"node numbers opaque", box(&SettingsWindow::cbNumTransp)},
        {"forces hidden", box(&SettingsWindow::cbSilaHide)},
        {"forces opaque", box(&SettingsWindow::cbSilaTransp)},
        {"elements hidden", box(&SettingsWindow::cbElemsHide)},
        {"elements opaque", box(&SettingsWindow::cbElemsTransp)},
        {"supports hidden", box(&SettingsWindow::cbOporaHide)},
        {"supports opaque", box(&SettingsWindow::cbOporaTransp)},
        {"values hidden", box(&SettingsWindow::cbZnacHide)},
        {"values opaque", box(&SettingsWindow::cbZnacenTransp)},
        {"settings read from a file",
         [](ScreenShows &t) {
             t.window.part("Nastroi2")->trigger();
             settleEvents();
             t.platform.fileAnswers.push_back(kFixtures +
                                              QStringLiteral("node_numbers_hidden_moment_meh.nst"));
             t.clickInSettings(t.settingsWindow().btnRead);
             EXPECT_TRUE(t.settings.NumHide);
         }},
        {"moment diagram shown, then a value of it dragged",
         [](ScreenShows &t) {
             // The generated grid has no loads: a horizontal force at its last node.
             const std::vector<Real> &loads = t.model.Nagr;
             if (std::all_of(loads.begin(), loads.end(), [](Real v) { return v == 0; })) {
                 EditOp force;
                 force.kind = EditOp::Kind::SetNodalLoad;
                 force.node = t.model.NUzl;
                 force.load = {10, 0, 0};
                 ASSERT_EQ(t.document.edit(force), QString());
             }
             t.window.part("Raschet")->trigger();
             t.window.part("EpurM")->trigger();
             settleEvents();
             t.expectScreenIsFresh("diagram shown");
             const std::vector<TEpurZnac *> &values = t.window.diagramGlyphs().arEpurZnac;
             // The first label is the title; the values follow.
             ASSERT_GT(values.size(), 1u);
             t.dragGlyph(*values.back(), {30, 25});
         }},
        {"build from the menu", [](ScreenShows &t) { t.window.part("sxema")->trigger(); }},
        {"scale change",
         [](ScreenShows &t) {
             t.platform.inputAnswers.push_back(QStringLiteral("73"));
             t.window.part("Mastab")->trigger();
         }},
        {"zoom with Ctrl and the wheel",
         [](ScreenShows &t) {
             const double before = t.view.scalePercent();
             const QPointF at(250, 150);
             QWheelEvent wheel(at, t.viewport().mapToGlobal(at), QPoint(), QPoint(0, 120),
                               Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
             QCoreApplication::sendEvent(&t.viewport(), &wheel);
             EXPECT_DOUBLE_EQ(t.view.scalePercent(), before * 1.25);
         }},
        {"zoom out with the key",
         [](ScreenShows &t) { QTest::keyClick(&t.window, Qt::Key_Minus); }},
        {"fit in the window", [](ScreenShows &t) { QTest::keyClick(&t.window, Qt::Key_Asterisk); }},
        {"pan with the middle button",
         [](ScreenShows &t) {
             t.view.setScale(150);
             settleEvents();
             QTest::mousePress(&t.viewport(), Qt::MiddleButton, {}, QPoint(400, 200));
             QMouseEvent move(QEvent::MouseMove, QPointF(340, 160),
                              t.viewport().mapToGlobal(QPointF(340, 160)), Qt::NoButton,
                              Qt::MiddleButton, Qt::NoModifier);
             QCoreApplication::sendEvent(&t.viewport(), &move);
             QTest::mouseRelease(&t.viewport(), Qt::MiddleButton, {}, QPoint(340, 160));
         }},
        {"crowded labels shown again from the menu",
         [](ScreenShows &t) {
             t.view.setScale(10);
             settleEvents();
             t.window.part("HideCrowded")->trigger();
         }},
    };
    const QStringList files = {kExamples + QStringLiteral("rama.dat"), generatedModel()};
    for (const QString &file : files) {
        for (const Action &action : actions) {
            if (!action.onGrid && file != files.front())
                continue;
            const std::string name = action.name + (" on " + file.section('/', -1).toStdString());
            SCOPED_TRACE(name);
            settingsWindow().hide();
            document.setSettings(DisplaySettings());
            open(file);
            expectScreenIsFresh(name + ", before");
            action.act(*this);
            settleEvents();
            expectScreenIsFresh(name);
        }
    }
}

TEST_F(ScreenShows, ClearedFormIsWhiteAtTheNextIdle) {
    open(kExamples + QStringLiteral("rama.dat"));
    expectScreenIsFresh("before");
    window.part("frmClear")->trigger();
    settleEvents();
    const QImage screen = flushedPicture(viewport());
    QImage white(screen.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_EQ(differenceOf(screen, white).pixels, 0);
}

// The settings window's controls show the state in force as painted, after a file sets them and
// after each click on a radio button, and it keeps the focus and stays over the main window.
TEST_F(ScreenShows, SettingsWindowShowsItsStateAndKeepsTheFocus) {
    open(kExamples + QStringLiteral("rama.dat"));
    SettingsWindow &w = settingsWindow();
    window.part("Nastroi2")->trigger();
    settleEvents();
    EXPECT_EQ(w.windowType(), Qt::Tool);
    EXPECT_EQ(w.parentWidget(), &window);
    const auto expectShownAndFocused = [&](const std::string &when) {
        const PictureDifference d = differenceOf(flushedPicture(w), freshPicture(w));
        EXPECT_EQ(d.pixels, 0) << when << ": first at " << d.first.x() << ", " << d.first.y();
        EXPECT_EQ(QApplication::activeWindow(), &w) << when;
        EXPECT_TRUE(window.isVisible()) << when;
        EXPECT_TRUE(w.isVisible()) << when;
    };
    expectShownAndFocused("opened");

    platform.fileAnswers.push_back(kFixtures +
                                   QStringLiteral("node_numbers_hidden_moment_meh.nst"));
    clickInSettings(w.btnRead);
    // The file hides node numbers and chooses "мех".
    EXPECT_TRUE(w.cbNumHide->isChecked());
    EXPECT_TRUE(w.rbMeh->isChecked());
    EXPECT_FALSE(w.rbStroi->isChecked());
    expectShownAndFocused("file read");

    for (QRadioButton *radio : {w.rbStroi, w.rbMeh, w.rbStroi}) {
        const std::string name = radio->text().toStdString();
        clickInSettings(radio);
        EXPECT_TRUE(radio->isChecked()) << name;
        EXPECT_NE(w.rbStroi->isChecked(), w.rbMeh->isChecked()) << name;
        expectShownAndFocused(name);
    }

    clickInSettings(w.btnAssign);
    expectShownAndFocused("applied");
}

} // namespace
