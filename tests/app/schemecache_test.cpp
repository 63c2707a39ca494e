#include "app/drawingsurface.h"
#include "app/mainwindow.h"
#include "document/document.h"
#include "platform/scriptedplatform.h"
#include "scheme/elementglyph.h"
#include "scheme/forceglyph.h"
#include "scheme/layers.h"
#include "scheme/numberglyph.h"
#include "scheme/schemetiles.h"
#include "scheme/supportglyph.h"
#include "settings/settingswindow.h"
#include "support/flushedscreen.h"
#include "support/generatedgrid.h"
#include "support/viewmouse.h"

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

// The picture the surface shows from its tiles against the scene painted afresh over white, for
// the same visible part of the scheme.
class SchemeCache : public ::testing::Test {
public:
    ScriptedPlatform platform;
    Document document{platform};
    Model &model = document.model();
    DisplaySettings &settings = document.settings();
    MainWindow window{document};
    QTemporaryDir dir;

    void SetUp() override {
        window.show();
        // What a repaint starts from must not depend on how many events ran between clicks.
        surface().setRepairing(false);
    }

    DrawingSurface &surface() { return *window.surface(); }

    QImage shown() {
        QImage image(surface().viewport()->size(), QImage::Format_RGB32);
        image.fill(Qt::black);
        surface().renderVisible(&image);
        return image;
    }

    void expectSameAsFresh(const char *when) {
        expectSamePicture(shown(), freshScenePicture(surface()), when);
    }

    // Clicks a check box of the settings window and lets the repaint run: the picture must be the
    // fresh paint, painted from firstKind up (kReused: nothing painted, the pictures of the state
    // kept from before) and taking the settled pixels or not.
    static constexpr int kReused = -1;
    void clickBox(QCheckBox *SettingsWindow::*member, int firstKind, bool settled) {
        const SchemeTiles &tiles = *surface().tiles();
        QCheckBox *box = window.settingsWindow()->*member;
        const std::string name = box->objectName().toStdString();
        box->click();
        QCoreApplication::processEvents();
        expectSameAsFresh(name.c_str());
        EXPECT_EQ(tiles.lastReusedPictures(), firstKind == kReused) << name;
        if (firstKind != kReused) {
            EXPECT_EQ(tiles.lastFirstKindPainted(), firstKind) << name;
        }
        EXPECT_EQ(tiles.lastTookSettledPixels(), settled) << name;
    }

    void open(const QString &path) {
        ASSERT_TRUE(window.openProject(path));
        QCoreApplication::processEvents();
    }

    QString generatedModel() { return writeGeneratedGrid(dir); }

    // A glyph of the kind whose rectangle centre lies in view, topmost at that point.
    template <class G> G *glyphInView(std::vector<G *> &glyphs) {
        const QRect view(surface().mapToScene(QPoint(0, 0)).toPoint(),
                         surface().viewport()->size());
        for (auto it = glyphs.rbegin(); it != glyphs.rend(); ++it)
            if (*it && (*it)->isVisible() && view.contains((*it)->schemeRect().center().toPoint()))
                return *it;
        return nullptr;
    }

    void dragGlyph(Glyph &glyph, QPoint by) {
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
        // Scrolled by steps and back, so that kept tiles are shown at other offsets.
        surface().horizontalScrollBar()->setValue(DrawingSurface::kScrollStep * 3);
        surface().verticalScrollBar()->setValue(DrawingSurface::kScrollStep * 7);
        expectSameAsFresh((name + " scrolled").c_str());
        surface().horizontalScrollBar()->setValue(0);
        surface().verticalScrollBar()->setValue(0);
    }
}

// Each change is made after the tiles hold the picture; what it changed must be painted anew.
TEST_F(SchemeCache, ShownPictureFollowsEveryKindOfChange) {
    struct Case {
        const char *name;
        std::function<void(SchemeCache &)> change;
        const char *file = "rama.dat";
    };
    const auto clickBox = [](QCheckBox *SettingsWindow::*box) {
        return [box](SchemeCache &t) { (t.window.settingsWindow()->*box)->click(); };
    };
    const std::vector<Case> cases = {
        {"drag of a node number",
         [](SchemeCache &t) {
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
             TOpora *support = nullptr;
             for (TOpora *s : t.window.layers().arOpora)
                 if (s && s->Opora() != stZadelka && !support)
                     support = s;
             ASSERT_NE(support, nullptr);
             t.surface().ensureVisible(support->schemeRect(), 0, 0);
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
             t.platform.inputAnswers.push_back(QStringLiteral("73"));
             t.window.MastabClick();
         }},
    };
    for (const Case &c : cases) {
        open(kExamples + QString::fromLatin1(c.file));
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

// A hide or transparency check box changes one kind of glyph: the view is painted again from the
// picture kept of the kinds beneath it, with what the kinds above painted opaque taken from the
// picture before while the settings window is open, and must still be the fresh paint. After a
// change of a kind above one repainted that way, the repaint starts lower. A click that brings
// back a state painted before (the same box clicked again) paints nothing: the pictures of that
// state were kept.
TEST_F(SchemeCache, CheckBoxRepaintsFromTheKindsBeneathIt) {
    // Kinds: elements 1, node numbers 2, forces 3, supports 4, value labels 5.
    struct Step {
        QCheckBox *SettingsWindow::*box;
        int firstKind; // kReused: nothing painted
        bool settled;  // false for value labels: no kind above them
        bool dragNumberBefore = false;
        QCheckBox *SettingsWindow::*alsoBefore = nullptr; // clicked in the same event pass
    };
    const Step steps[] = {
        {&SettingsWindow::cbZnacHide, 2, false, true}, // the drag changed node numbers too
        // Back, but to a state that was never painted whole: the drag repainted only its part.
        {&SettingsWindow::cbZnacHide, 5, false},
        {&SettingsWindow::cbZnacenTransp, 5, false},
        {&SettingsWindow::cbOporaTransp, 4, true},
        {&SettingsWindow::cbSilaHide, 3, true},
        {&SettingsWindow::cbNumTransp, 2, true},
        {&SettingsWindow::cbElemsHide, 1, true},
        {&SettingsWindow::cbElemsHide, kReused, false},
        {&SettingsWindow::cbElemsHide, kReused, false},
        {&SettingsWindow::cbElemsHide, kReused, false},
        // The pictures above node numbers were left wrong by the repaint of their change.
        {&SettingsWindow::cbZnacenTransp, 2, false},
        {&SettingsWindow::cbZnacenTransp, kReused, false},
        // From where the pictures are good, still taking what value labels painted opaque.
        {&SettingsWindow::cbOporaTransp, 2, true},
        // A drag changes what the kept pictures show: clicking back paints again.
        {&SettingsWindow::cbOporaTransp, 2, true, true},
        // Two kinds at once: what the kinds above both painted opaque is taken.
        {&SettingsWindow::cbSilaHide, 2, true, false, &SettingsWindow::cbNumHide},
        {&SettingsWindow::cbNumHide, 2, true},
        {&SettingsWindow::cbSilaHide, 2, true, false, &SettingsWindow::cbNumHide},
    };
    open(kExamples + QStringLiteral("rama.dat"));
    window.Nastroi2Click();
    QCoreApplication::processEvents();
    expectSameAsFresh("settings window opened");
    for (const Step &step : steps) {
        if (step.dragNumberBefore) {
            dragGlyph(*glyphInView(window.layers().arNum), {31, 17});
            QCoreApplication::processEvents();
        }
        if (step.alsoBefore)
            (window.settingsWindow()->*step.alsoBefore)->click();
        clickBox(step.box, step.firstKind, step.settled);
    }
    // With the settings window closed a build paints without marks, and a change of supports
    // repaints the value labels above them; opened again, the window has them marked. The build
    // repainted the whole view, not only where its glyphs reach, so the first click after it
    // finds the pictures of the kinds.
    window.settingsWindow()->hide();
    window.Zapusk();
    QCoreApplication::processEvents();
    expectSameAsFresh("built again");
    clickBox(&SettingsWindow::cbOporaTransp, 4, false);
    clickBox(&SettingsWindow::cbOporaTransp, kReused, false);
    window.Nastroi2Click();
    QCoreApplication::processEvents();
    expectSameAsFresh("settings window opened again");
    clickBox(&SettingsWindow::cbZnacenTransp, 5, false);
    clickBox(&SettingsWindow::cbOporaTransp, 4, true);
    // The same after a scale change that leaves the glyphs in a smaller part of the view.
    platform.inputAnswers.push_back(QStringLiteral("40"));
    window.MastabClick();
    QCoreApplication::processEvents();
    expectSameAsFresh("smaller scale");
    clickBox(&SettingsWindow::cbElemsHide, 1, true);
    clickBox(&SettingsWindow::cbElemsHide, kReused, false);
}

// While the program is idle with the settings window open, the pictures of the kinds that a quick
// repaint left out of date are painted again a kind at a time: a change of a higher kind then
// starts from its own kind, and one that comes half-way from where the repair has reached.
TEST_F(SchemeCache, IdleTimeBringsThePicturesOfTheKindsUpToDate) {
    open(kExamples + QStringLiteral("rama.dat"));
    window.Nastroi2Click();
    QCoreApplication::processEvents();
    expectSameAsFresh("settings window opened");
    SchemeTiles &tiles = *surface().tiles();
    // Events run until no step has been painted for a while.
    const auto idle = [&] {
        const int before = tiles.repairStepsDone();
        for (int round = 0, quiet = 0; round < 2000 && quiet < 50; ++round) {
            const int steps = tiles.repairStepsDone();
            QCoreApplication::processEvents();
            quiet = tiles.repairStepsDone() == steps ? quiet + 1 : 0;
        }
        return tiles.repairStepsDone() - before;
    };
    surface().setRepairing(true);
    // Kinds: elements 1, node numbers 2, forces 3, supports 4, value labels 5 (the highest the
    // example holds: its picture is never needed).
    // A step paints a share of one kind's glyphs.
    constexpr int kShares = SchemeTiles::kRepairShares;
    // The event pass that shows the click may already run the first step.
    const int beforeClick = tiles.repairStepsDone();
    clickBox(&SettingsWindow::cbElemsHide, 1, true);
    idle();
    EXPECT_EQ(tiles.repairStepsDone() - beforeClick, 4 * kShares);
    expectSameAsFresh("idle");
    EXPECT_EQ(idle(), 0);
    clickBox(&SettingsWindow::cbOporaTransp, 4, true);
    clickBox(&SettingsWindow::cbNumTransp, 2, true);
    // Elements repaired, then a click on forces: the repair reached node numbers.
    surface().setRepairing(false);
    clickBox(&SettingsWindow::cbElemsHide, 1, true);
    const QRect view(surface().mapToScene(QPoint(0, 0)).toPoint(), surface().viewport()->size());
    EXPECT_FALSE(tiles.repairStep(view.translated(1, 0)));
    for (int share = 0; share < kShares; ++share)
        EXPECT_TRUE(tiles.repairStep(view));
    clickBox(&SettingsWindow::cbSilaHide, 2, true);
    // A share of node numbers only: a click on supports starts beneath the picture half painted,
    // and the repair then starts that kind again.
    EXPECT_TRUE(tiles.repairStep(view));
    clickBox(&SettingsWindow::cbOporaTransp, 2, true);
    surface().setRepairing(true);
    EXPECT_EQ(idle(), 3 * kShares);
    clickBox(&SettingsWindow::cbZnacenTransp, 5, false);
    // Nothing while the settings window is closed: no click is at hand.
    surface().setRepairing(true);
    window.settingsWindow()->hide();
    window.Zapusk();
    QCoreApplication::processEvents();
    clickBox(&SettingsWindow::cbOporaTransp, 4, false);
    EXPECT_EQ(idle(), 0);
}

TEST_F(SchemeCache, DragMarksOnlyTheOldAndNewRectanglesStale) {
    open(kExamples + QStringLiteral("rama.dat"));
    shown();
    SchemeTiles *tiles = surface().tiles();
    ASSERT_NE(tiles, nullptr);
    const QRect view(surface().mapToScene(QPoint(0, 0)).toPoint(), surface().viewport()->size());
    Glyph *glyph = nullptr;
    for (Glyph *number : window.layers().arNum)
        if (view.contains(number->schemeRect().center().toPoint()) &&
            (!glyph || number->Left() < glyph->Left()))
            glyph = number;
    ASSERT_NE(glyph, nullptr);
    const QRect before = glyph->schemeRect().toRect();
    dragGlyph(*glyph, {200, 0});
    const QRect after = glyph->schemeRect().toRect();
    ASSERT_TRUE(view.contains(after));
    // What the drag made stale in view is the two rectangles, whole pixels, nothing else.
    const QRegion stale = tiles->staleIn(view);
    EXPECT_FALSE(stale.isEmpty());
    EXPECT_TRUE((stale - QRegion(before) - QRegion(after)).isEmpty())
        << stale.boundingRect().x() << ", " << stale.boundingRect().y() << " "
        << stale.boundingRect().width() << " x " << stale.boundingRect().height();
    shown();
    EXPECT_TRUE(tiles->staleIn(view).isEmpty());
}

// Many glyphs moved before a repaint (as a scale change moves them all): a tile keeps only a few
// rectangles apart and then the one bounding them, and past many more every tile is stale; nothing
// reported may be lost.
TEST_F(SchemeCache, ManyMovesBeforeARepaintLeaveEveryRectangleStale) {
    open(generatedModel());
    shown();
    const QRect view(surface().mapToScene(QPoint(0, 0)).toPoint(), surface().viewport()->size());
    QRegion moved;
    int count = 0;
    for (Glyph *glyph : window.layers().glyphsInStackingOrder()) {
        const QRect before = glyph->schemeRect().toAlignedRect();
        if (!view.contains(before) || before.isEmpty())
            continue;
        glyph->placeAt(glyph->Left() + 3 + count % 5, glyph->Top() + 2);
        moved += before;
        moved += glyph->schemeRect().toAlignedRect();
        ++count;
    }
    ASSERT_GT(count, 100);
    SchemeTiles &tiles = *surface().tiles();
    EXPECT_TRUE((moved - tiles.staleIn(view)).isEmpty());
    expectSameAsFresh("glyphs moved");
    // Past some ten thousand rectangles every tile is stale whole; after the paint, a rectangle
    // reported is again all that is stale.
    const QRect pixel(view.center(), QSize(1, 1));
    for (int i = 0; i < 40000; ++i)
        tiles.invalidate(QRectF(pixel.translated(i % 97, i % 89)));
    EXPECT_EQ(tiles.staleIn(view), QRegion(view));
    shown();
    EXPECT_TRUE(tiles.staleIn(view).isEmpty());
    tiles.invalidate(QRectF(pixel));
    EXPECT_EQ(tiles.staleIn(view), QRegion(pixel));
}

TEST_F(SchemeCache, ClearFormPaintsWhiteOnceAndTheSchemeComesBack) {
    open(kExamples + QStringLiteral("rama.dat"));
    expectSameAsFresh("before");
    window.frmClearClick();
    QImage wiped(surface().viewport()->size(), QImage::Format_RGB32);
    wiped.fill(Qt::black);
    surface().viewport()->render(&wiped);
    QImage white(wiped.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    EXPECT_EQ(wiped, white);
    expectSameAsFresh("after");
}

} // namespace
