/*
 * Holds the picture the drawing surface puts together from one stored picture per glyph kind
 * against the same part of the scene painted directly. Some tests compare only the pixels after a
 * change; others read which region of each kind's picture is stale, to show that a change marks
 * enough and not too much. Painting brings the stored pictures up to date and empties the stale
 * regions. A test therefore paints first, makes its change, reads the stale regions before
 * anything repaints, and then paints again.
 */
#include "document/document.h"
#include "platform/scriptedplatform.h"
#include "scheme/elementglyph.h"
#include "scheme/forceglyph.h"
#include "scheme/layers.h"
#include "scheme/numberglyph.h"
#include "scheme/schemeraster.h"
#include "scheme/supportglyph.h"
#include "settings/settingswindow.h"
#include "support/flushedscreen.h"
#include "support/generatedgrid.h"
#include "support/mainwindowfixture.h"
#include "support/viewmouse.h"
#include "windows/drawingsurface.h"
#include "windows/mainwindow.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace strovik;

namespace {

const QString kExamples = QStringLiteral(STROVIK_SOURCE_DIR "/examples/");

// The picture the surface shows from its pictures of the kinds against the scene painted afresh
// over white, for the same visible part of the scheme.
class SchemeCache : public MainWindowFixture {
public:
    QTemporaryDir dir;

    // The window is shown so that the viewport is laid out; the images and visible rectangles
    // below take their size from it.
    void SetUp() override { window.show(); }

    DrawingSurface &surface() { return *window.surface(); }

    QImage shown() {
        QImage image(surface().viewport()->size(), QImage::Format_RGB32);
        // Black is unlike the white ground of the fresh picture, so a pixel that renderVisible()
        // leaves untouched shows up as a difference.
        image.fill(Qt::black);
        surface().renderVisible(&image);
        return image;
    }

    void expectSameAsFresh(const char *when) {
        expectSamePicture(shown(), freshScenePicture(surface()), when);
    }

    // What is stale in each kind's picture.
    std::vector<QRegion> staleKinds() {
        // Indexed by kind. The regions are copies, so they keep the state of this moment even
        // after a later paint clears it.
        std::vector<QRegion> stale;
        for (int kind = 0; kind < SchemeLayers::kindCount(); ++kind)
            stale.push_back(surface().raster()->staleOf(kind));
        return stale;
    }

    void open(const QString &path) {
        ASSERT_TRUE(window.openProject(path));
        // Lets work that was posted during opening run now, so that it does not fall between a
        // later change and its check.
        QCoreApplication::processEvents();
    }

    QString generatedModel() { return writeGeneratedGrid(dir); }

    // A glyph of the kind whose rectangle centre lies in view, topmost at that point.
    template <class G> G *glyphInView(std::vector<G *> &glyphs) {
        // The visible part in scene coordinates, the same ones schemeRect() uses; the viewport's
        // corner moves through the scene as the surface scrolls.
        const QRect view(surface().mapToScene(QPoint(0, 0)).toPoint(),
                         surface().viewport()->size());
        // Goes from the back because later glyphs of a kind lie over earlier ones. Entries may be
        // null and are passed over.
        for (auto it = glyphs.rbegin(); it != glyphs.rend(); ++it)
            if (*it && (*it)->isVisible() && view.contains((*it)->schemeRect().center().toPoint()))
                return *it;
        return nullptr;
    }

    void dragGlyph(Glyph &glyph, QPoint by) {
        // The press lands on the centre of the rectangle, so the glyph must be the one on top
        // there to be the one that moves. The point is taken before the drag changes it.
        const QPoint at = glyph.schemeRect().center().toPoint();
        ViewMouse(surface()).drag(at, at + by);
    }
};

TEST_F(SchemeCache, ShownPictureMatchesAFreshPaintOfEveryExampleAndAGeneratedModel) {
    const QStringList files = {kExamples + QStringLiteral("rama.dat"),
                               kExamples + QStringLiteral("ferma.dat"),
                               kExamples + QStringLiteral("balka.dat"),
                               kExamples + QStringLiteral("konsol.dat"), generatedModel()};
    for (const QString &file : files) {
        open(file);
        const std::string name = file.toStdString();
        expectSameAsFresh(name.c_str());
        // Scrolled by steps and back, so that the pictures are shown at other offsets.
        surface().horizontalScrollBar()->setValue(DrawingSurface::kScrollStep * 3);
        // Three steps across and seven down differ, so offsets taken the wrong way round would
        // show. A scroll bar clamps the value to its range, so a scheme that fits the view stays
        // where it is.
        surface().verticalScrollBar()->setValue(DrawingSurface::kScrollStep * 7);
        expectSameAsFresh((name + " scrolled").c_str());
        // Back to the corner, so that the next file is first compared unscrolled.
        surface().horizontalScrollBar()->setValue(0);
        surface().verticalScrollBar()->setValue(0);
    }
}

// Each change is made after the pictures hold the view; what it changed must be painted anew.
TEST_F(SchemeCache, ShownPictureFollowsEveryKindOfChange) {
    struct Case {
        const char *name;
        // Takes the fixture as an argument, so the table can be built from plain lambdas and each
        // change finds its glyphs at the time it runs.
        std::function<void(SchemeCache &)> change;
        const char *file = "rama.dat";
    };
    // Makes a change out of a pointer to a check box member. The settings window is asked for only
    // when the change runs, not while the table is built.
    const auto clickBox = [](QCheckBox *SettingsWindow::*box) {
        return [box](SchemeCache &t) { (t.window.settingsWindow()->*box)->click(); };
    };
    const std::vector<Case> cases = {
        {"drag of a node number",
         [](SchemeCache &t) {
             // Looked up again on the second run, so that run drags a number onwards from the new
             // state and does not undo the first drag.
             t.dragGlyph(*t.glyphInView(t.window.layers().arNum), {37, 23});
         }},
        {"drag of a force",
         [](SchemeCache &t) {
             t.dragGlyph(*t.glyphInView(t.window.layers().arSila), {-41, 15});
         }},
        {"drag of an element",
         [](SchemeCache &t) {
             t.dragGlyph(*t.glyphInView(t.window.layers().arElem), {9, 130});
         }},
        {"flip of a support",
         [](SchemeCache &t) {
             // Takes the first support that is not stZadelka, since the check at the end requires
             // flipSide() to change the support's type.
             TOpora *support = nullptr;
             for (TOpora *s : t.window.layers().arOpora)
                 if (s && s->Opora() != stZadelka && !support)
                     support = s;
             ASSERT_NE(support, nullptr);
             t.surface().ensureVisible(support->schemeRect(), 0, 0);
             // Paints at the new scroll position before the flip. Otherwise the newly uncovered
             // part would be painted after it and would look right even if the flip marked nothing
             // stale.
             t.expectSameAsFresh("scrolled to the support");
             const TOporaType before = support->Opora();
             support->flipSide();
             EXPECT_NE(support->Opora(), before);
         },
         "ferma.dat"},
        {"node numbers hidden", clickBox(&SettingsWindow::cbNumHide)},
        {"node numbers opaque", clickBox(&SettingsWindow::cbNumTransp)},
        {"forces hidden", clickBox(&SettingsWindow::cbSilaHide)},
        {"elements opaque", clickBox(&SettingsWindow::cbElemsTransp)},
        {"supports opaque", clickBox(&SettingsWindow::cbOporaTransp)},
        {"value labels hidden", clickBox(&SettingsWindow::cbZnacHide)},
        {"value labels opaque", clickBox(&SettingsWindow::cbZnacenTransp)},
        {"build again", [](SchemeCache &t) { t.window.Zapusk(); }},
        {"scale change",
         [](SchemeCache &t) {
             // Each run queues its own answer for the scale question. The second run gives 73
             // again, so the picture must also survive a change to the same scale.
             t.platform.inputAnswers.push_back(QStringLiteral("73"));
             t.window.MastabClick();
         }},
    };
    for (const Case &c : cases) {
        open(kExamples + QString::fromLatin1(c.file));
        // Fills the stored pictures; with nothing stored, a change that failed to mark its area
        // would go unnoticed.
        expectSameAsFresh(c.name);
        c.change(*this);
        QCoreApplication::processEvents();
        expectSameAsFresh(c.name);
        // Once more, for a change undone by the same click.
        c.change(*this);
        QCoreApplication::processEvents();
        expectSameAsFresh(c.name);
    }
}

// A hide check box only lays the pictures together anew; a transparency box repaints its own
// kind and no other.
TEST_F(SchemeCache, CheckBoxRepaintsNothingOrItsOwnKind) {
    struct Box {
        // A pointer to member, so the table can name the box before a settings window exists.
        QCheckBox *SettingsWindow::*box;
        int repaintedKind; // -1: none
    };
    // Kinds: elements 1, node numbers 2, forces 3, supports 4, value labels 5.
    const Box boxes[] = {
        {&SettingsWindow::cbElemsHide, -1},  {&SettingsWindow::cbNumHide, -1},
        {&SettingsWindow::cbSilaHide, -1},   {&SettingsWindow::cbOporaHide, -1},
        {&SettingsWindow::cbZnacHide, -1},   {&SettingsWindow::cbElemsTransp, 1},
        {&SettingsWindow::cbNumTransp, 2},   {&SettingsWindow::cbSilaTransp, 3},
        {&SettingsWindow::cbOporaTransp, 4}, {&SettingsWindow::cbZnacenTransp, 5},
    };
    open(kExamples + QStringLiteral("rama.dat"));
    window.Nastroi2Click();
    QCoreApplication::processEvents();
    // Besides comparing, this paint leaves nothing stale, so what the first click marks can be
    // told apart.
    expectSameAsFresh("settings window opened");
    for (const Box &b : boxes)
        for (int click = 0; click < 2; ++click) {
            QCheckBox *box = window.settingsWindow()->*b.box;
            const std::string name =
                box->objectName().toStdString() + " click " + std::to_string(click + 1);
            box->click();
            // Read before events are processed, because the repaint they bring would empty the
            // regions.
            const std::vector<QRegion> stale = staleKinds();
            // With -1 every kind must be clean. For cbNumTransp, with 2, the region of kind 2 must
            // hold something and all others must be empty.
            for (int kind = 0; kind < SchemeLayers::kindCount(); ++kind)
                EXPECT_EQ(stale[std::size_t(kind)].isEmpty(), kind != b.repaintedKind)
                    << name << ", kind " << kind;
            QCoreApplication::processEvents();
            expectSameAsFresh(name.c_str());
        }
}

TEST_F(SchemeCache, DragMarksOnlyTheOldAndNewRectanglesStale) {
    open(kExamples + QStringLiteral("rama.dat"));
    // Called for its effect: the paint empties the stale regions, so what is found later comes
    // from the drag.
    shown();
    const QRect view(surface().mapToScene(QPoint(0, 0)).toPoint(), surface().viewport()->size());
    Glyph *glyph = nullptr;
    // Picks the leftmost number in view, which has the most room for the move of 200 pixels to the
    // right; the new rectangle must still be visible.
    for (Glyph *number : window.layers().arNum)
        if (view.contains(number->schemeRect().center().toPoint()) &&
            (!glyph || number->Left() < glyph->Left()))
            glyph = number;
    ASSERT_NE(glyph, nullptr);
    const QRect before = glyph->schemeRect().toRect();
    dragGlyph(*glyph, {200, 0});
    const QRect after = glyph->schemeRect().toRect();
    ASSERT_TRUE(view.contains(after));
    // What the drag made stale is the two rectangles in the node numbers' picture, whole
    // pixels, nothing else.
    const std::vector<QRegion> stale = staleKinds();
    const int numbers = SchemeLayers::kindOfType(kNumGlyphType);
    for (int kind = 0; kind < SchemeLayers::kindCount(); ++kind)
        if (kind != numbers) {
            EXPECT_TRUE(stale[std::size_t(kind)].isEmpty()) << kind;
        }
    const QRegion &moved = stale[std::size_t(numbers)];
    EXPECT_FALSE(moved.isEmpty());
    // Takes both rectangles out of the stale region and expects no remainder. A single bounding
    // rectangle would also cover the gap between the two places and fail.
    EXPECT_TRUE((moved - QRegion(before) - QRegion(after)).isEmpty())
        << moved.boundingRect().x() << ", " << moved.boundingRect().y() << " "
        << moved.boundingRect().width() << " x " << moved.boundingRect().height();
    shown();
    for (const QRegion &region : staleKinds())
        EXPECT_TRUE(region.isEmpty());
}

// Many glyphs moved before a repaint (as a scale change moves them all): past a few hundred
// rectangles a kind is stale whole; nothing reported may be lost.
TEST_F(SchemeCache, ManyMovesBeforeARepaintLeaveEveryRectangleStale) {
    open(generatedModel());
    shown();
    const QRect view(surface().mapToScene(QPoint(0, 0)).toPoint(), surface().viewport()->size());
    QRegion moved;
    int count = 0;
    for (Glyph *glyph : window.layers().glyphsInStackingOrder()) {
        // The smallest whole-pixel rectangle around the glyph, so pixels that it covers only in
        // part count as well.
        const QRect before = glyph->schemeRect().toAlignedRect();
        if (!view.contains(before) || before.isEmpty())
            continue;
        // The shift across runs from 3 to 7 pixels with the count: the first glyph moves by 3, the
        // fifth by 7, the sixth by 3 again.
        glyph->placeAt(glyph->Left() + 3 + count % 5, glyph->Top() + 2);
        moved += before;
        moved += glyph->schemeRect().toAlignedRect();
        ++count;
    }
    // With only a few glyphs moved, the test would not reach the case of many rectangles waiting
    // for one repaint.
    ASSERT_GT(count, 100);
    QRegion stale;
    for (const QRegion &region : staleKinds())
        stale += region;
    // One direction only: more may be stale than was moved, as when a kind is stale whole, but no
    // moved pixel may be missing.
    EXPECT_TRUE((moved - stale).isEmpty());
    expectSameAsFresh("glyphs moved");
    // After the paint, a rectangle reported is again all that is stale.
    const QRect pixel(view.center(), QSize(1, 1));
    // Reported straight to the raster without moving a glyph. If kind 1 were still marked stale
    // whole, the region would be larger than this pixel.
    surface().raster()->changed(1, QRectF(pixel));
    EXPECT_EQ(surface().raster()->staleOf(1), QRegion(pixel));
}

TEST_F(SchemeCache, ClearFormPaintsWhiteOnceAndTheSchemeComesBack) {
    open(kExamples + QStringLiteral("rama.dat"));
    expectSameAsFresh("before");
    window.frmClearClick();
    QImage wiped(surface().viewport()->size(), QImage::Format_RGB32);
    wiped.fill(Qt::black);
    // Goes through the viewport's own paint event, unlike shown(). No events are processed after
    // the click, since a repaint of the window could use up the one white picture.
    surface().viewport()->render(&wiped);
    QImage white(wiped.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_EQ(wiped, white);
    // No rebuild is asked for in between: the next paint alone has to bring the scheme back.
    expectSameAsFresh("after");
}

} // namespace
