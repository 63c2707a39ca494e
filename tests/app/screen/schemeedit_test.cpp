#include "document/document.h"
#include "model/projectfile.h"
#include "platform/scriptedplatform.h"
#include "scheme/glyph.h"
#include "scheme/glyphlayeritem.h"
#include "scheme/layers.h"
#include "support/flushedscreen.h"
#include "support/generatedgrid.h"
#include "support/mainwindowfixture.h"
#include "windows/drawingsurface.h"
#include "windows/mainwindow.h"
#include "windows/schemeeditor.h"
#include "windows/solveprogress.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace strovik;

namespace {

const QString kExamples = QStringLiteral(STROVIK_SOURCE_DIR "/examples/");

// rama.dat in the window with the edit mode on: nodes 1 (0; 0), 2 (0; 4), 3 (6; 4), 4 (6; 0),
// bars 1-2, 2-3, 4-3. Every gesture is sent as the mouse sends it, and what the window flushed
// is compared with a fresh paint after it.
class SchemeEditing : public MainWindowFixture {
protected:
    QTemporaryDir dir;

    void SetUp() override {
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(window.openProject(kExamples + QStringLiteral("rama.dat")));
        window.part("EditMode")->setChecked(true);
        settleEvents();
    }

    QWidget *viewport() { return window.surface()->viewport(); }

    // Where the model point lies in the viewport.
    QPoint at(double x, double y) {
        const QPointF scene(double(mapping.MastabTek * x + mapping.SdvigX),
                            double(mapping.SdvigY - mapping.MastabTek * y));
        return window.surface()->mapFromScene(scene);
    }
    QPoint nodeAt(int k) { return at(double(model.X[k - 1]), double(model.Y[k - 1])); }

    void press(QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
        QTest::mousePress(viewport(), b, m, p);
    }
    void moveTo(QPoint p, Qt::MouseButtons held = Qt::LeftButton) {
        QMouseEvent event(QEvent::MouseMove, QPointF(p), QPointF(viewport()->mapToGlobal(p)),
                          Qt::NoButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport(), &event);
    }
    void release(QPoint p, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {}) {
        QTest::mouseRelease(viewport(), b, m, p);
    }
    void drag(QPoint from, QPoint to, Qt::KeyboardModifiers m = {}) {
        press(from, Qt::LeftButton, m);
        const QPoint middle = (from + to) / 2;
        moveTo(middle);
        moveTo(to);
        release(to, Qt::LeftButton, m);
    }
    void key(int k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(&window, Qt::Key(k), m); }
    void expectScreenShowsIt(const char *when) {
        settleEvents();
        expectSamePicture(flushedPicture(*viewport()), freshPicture(*viewport()), when);
    }
};

TEST_F(SchemeEditing, AClickAddsASnappedNodeAndCtrlZTakesItBack) {
    // Half a step off the grid point (2; 1) at the default step of 0.5, well away from bars.
    QPoint p = at(2.1, 1.1);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, p);
    ASSERT_EQ(model.NUzl, 5);
    EXPECT_EQ(model.X[4], 2);
    EXPECT_EQ(model.Y[4], 1);
    EXPECT_TRUE(window.windowTitle().contains(QStringLiteral("rama.dat*")));
    EXPECT_EQ(window.part("UndoAction")->text(), QStringLiteral("Отменить добавить узел 5"));
    expectScreenShowsIt("a node added");
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(model.NUzl, 4);
    EXPECT_FALSE(window.windowTitle().contains(QLatin1Char('*')));
    key(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(model.NUzl, 5);
    key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); // nothing to redo
    EXPECT_EQ(model.NUzl, 5);
    expectScreenShowsIt("undone and redone");
}

TEST_F(SchemeEditing, ADragDrawsABarOfTheChosenTypesAsOneCommand) {
    window.part<QComboBox>("elementTypeBox")->setCurrentIndex(2);
    window.part<QSpinBox>("stiffnessTypeBox")->setValue(2);
    const int commands = document.undoStack().count();
    drag(at(3, 2), nodeAt(1));
    ASSERT_EQ(model.NUzl, 5);
    ASSERT_EQ(model.NElem, 4);
    EXPECT_EQ(model.NI[3], 5);
    EXPECT_EQ(model.NJ[3], 1);
    EXPECT_EQ(model.TipElem[3], 3);
    EXPECT_EQ(model.TipJestk[3], 2);
    EXPECT_EQ(document.undoStack().count(), commands + 1);
    expectScreenShowsIt("a bar drawn");
    // From a node to a node already joined: refused, said in the status bar, nothing added.
    drag(nodeAt(1), nodeAt(2));
    EXPECT_EQ(model.NElem, 4);
    EXPECT_TRUE(window.statusBar()->currentMessage().contains(QStringLiteral("уже соединяет")));
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(model.NUzl, 4);
    EXPECT_EQ(model.NElem, 3);
    expectScreenShowsIt("the bar undone");
}

TEST_F(SchemeEditing, ASelectedNodeDragsItsBarsAlongAsOneCommand) {
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, nodeAt(3));
    EXPECT_EQ(window.editor()->selectedNodes(), std::set<int>{3});
    expectScreenShowsIt("a node selected");
    const int commands = document.undoStack().count();
    press(nodeAt(3));
    moveTo(at(6.5, 4.5));
    moveTo(at(7, 5));
    EXPECT_EQ(model.X[2], 7); // moved while dragged
    moveTo(at(7.6, 5.4));
    release(at(7.6, 5.4));
    EXPECT_EQ(model.X[2], 7.5L);
    EXPECT_EQ(model.Y[2], 5.5L);
    EXPECT_EQ(document.undoStack().count(), commands + 1);
    EXPECT_EQ(mapping.XPix[1], window.surface()->mapToScene(nodeAt(2)).x()); // others stay
    expectScreenShowsIt("a node moved");
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(model.X[2], 6);
    EXPECT_EQ(model.Y[2], 4);
    expectScreenShowsIt("the move undone");
}

// On a model the worker solves, the diagram shown while a dragged node's model is solved is the
// one from before, faded: on the screen, each pixel lies that far between the scheme without the
// diagram and with it. Once the solve ends, the new diagram stands unfaded.
TEST_F(SchemeEditing, TheDiagramFadesWhileTheWorkerSolvesTheMovedNode) {
    // Solved again on the worker, yet solved at once when the diagram is asked for (no progress
    // dialog).
    ASSERT_TRUE(window.openProject(writeGeneratedGrid(dir, 45, 46)));
    ASSERT_GT(model.NUzl, Document::kLiveSolveInlineUpTo);
    ASSERT_LT(model.NUzl, kSolveOnWorkerFrom);
    const int top = 45 * 45 + 3; // the third of the top row, in the view
    ASSERT_TRUE(viewport()->rect().contains(nodeAt(top)))
        << nodeAt(top).x() << ", " << nodeAt(top).y();
    EditOp load;
    load.kind = EditOp::Kind::SetNodalLoad;
    load.node = model.NUzl;
    load.load = {10, 0, 0};
    ASSERT_EQ(document.edit(load), QString());
    ASSERT_TRUE(document.showDiagram(DiagramKind::M));
    settleEvents();

    const double x = double(model.X[top - 1]), y = double(model.Y[top - 1]);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, nodeAt(top));
    // Up, away from every other node.
    ASSERT_EQ(window.editor()->selectedNodes(), std::set<int>{top});
    press(nodeAt(top));
    moveTo(at(x, y + 3));
    moveTo(at(x, y + 6));
    release(at(x, y + 6));
    ASSERT_EQ(model.Y[top - 1], Real(y + 6));
    // Painted and flushed at once, before the worker's result can come in.
    viewport()->repaint();
    ASSERT_TRUE(document.liveSolveRunning());
    ASSERT_TRUE(view.diagramFaded());
    const QImage faded = flushedPicture(*viewport());
    expectSamePicture(faded, freshPicture(*viewport()), "the diagram faded");

    SchemeLayers &layers = view.layers();
    const int kind = SchemeLayers::kindOfType(kEpurGlyphType);
    layers.setKindFaded(kind, false);
    const QImage full = freshPicture(*viewport());
    layers.setKindShown(kind, false);
    const QImage without = freshPicture(*viewport());
    layers.setKindShown(kind, true);
    layers.setKindFaded(kind, true);
    ASSERT_GT(differenceOf(full, without).pixels, 1000);
    const double o = GlyphLayerItem::kFadedOpacity;
    int furthest = 0;
    for (int py = 0; py < faded.height(); ++py)
        for (int px = 0; px < faded.width(); ++px) {
            const QRgb f = faded.pixel(px, py), a = full.pixel(px, py), w = without.pixel(px, py);
            const int channels[3][3] = {{qRed(f), qGreen(f), qBlue(f)},
                                        {qRed(a), qGreen(a), qBlue(a)},
                                        {qRed(w), qGreen(w), qBlue(w)}};
            for (int c = 0; c < 3; ++c) {
                const double between = (1 - o) * channels[2][c] + o * channels[1][c];
                furthest = std::max(furthest, int(std::lround(std::abs(channels[0][c] - between))));
            }
        }
    EXPECT_LE(furthest, 2);

    QElapsedTimer timer;
    timer.start();
    while (document.liveSolveRunning() && timer.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    ASSERT_FALSE(document.liveSolveRunning());
    EXPECT_FALSE(view.diagramFaded());
    EXPECT_EQ(document.shownDiagram(), DiagramKind::M);
    expectScreenShowsIt("the new diagram");
}

TEST_F(SchemeEditing, ABandSelectsAndDeleteRenumbers) {
    // Around nodes 3 and 4 and the bar between them.
    drag(at(5, -1), at(7, 5), Qt::ShiftModifier);
    EXPECT_EQ(window.editor()->selectedNodes(), (std::set<int>{3, 4}));
    EXPECT_EQ(window.editor()->selectedElements(), std::set<int>{3});
    expectScreenShowsIt("a band selection");
    key(Qt::Key_Delete);
    EXPECT_EQ(model.NUzl, 2);
    EXPECT_EQ(model.NElem, 1);
    EXPECT_EQ(model.NPer, 3); // node 4's supports went with it
    EXPECT_TRUE(window.editor()->selectedNodes().empty());
    expectScreenShowsIt("the selection deleted");
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(model.NUzl, 4);
    EXPECT_EQ(model.NElem, 3);
    EXPECT_EQ(model.NPer, 5);
}

TEST_F(SchemeEditing, TheRightButtonOpensTheNodeAndBarMenus) {
    platform.menuAnswers = {QStringLiteral("Опора от поворота"),
                            QStringLiteral("Узловая нагрузка…"),
                            QStringLiteral("Разделить пополам")};
    platform.modalScripts.push_back([](QDialog &dialog) {
        dialog.findChild<QLineEdit *>(QStringLiteral("value1"))->setText(QStringLiteral("-7"));
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(viewport(), Qt::RightButton, {}, nodeAt(4));
    ASSERT_EQ(platform.menus.size(), 1u);
    EXPECT_TRUE(platform.menus[0].contains(QStringLiteral("Опора по X")));
    EXPECT_EQ(model.NPer, 6); // node 4 now also held against rotation
    QTest::mouseClick(viewport(), Qt::RightButton, {}, nodeAt(2));
    EXPECT_EQ(model.Nagr[3 * 1 + 1], -7);
    EXPECT_EQ(model.Nagr[3 * 1], 5);                              // Fx as it was
    QTest::mouseClick(viewport(), Qt::RightButton, {}, at(3, 4)); // the middle of bar 2
    EXPECT_EQ(model.NElem, 4);
    EXPECT_EQ(model.NUzl, 5);
    EXPECT_TRUE(platform.menus.back().contains(QStringLiteral("Развернуть")));
    expectScreenShowsIt("edited through the menus");
}

TEST_F(SchemeEditing, HoveringNamesTheNodeAndTheBar) {
    moveTo(nodeAt(3), Qt::NoButton);
    EXPECT_EQ(window.statusBar()->currentMessage(), QStringLiteral("Узел 3: X = 6, Y = 4"));
    moveTo(at(0, 2), Qt::NoButton);
    EXPECT_TRUE(window.statusBar()->currentMessage().startsWith(
        QStringLiteral("Элемент 1: длина 4, тип 1, тип жесткости 1")));
}

// The project as a document: Ctrl+S writes it, a new project asks about unsaved changes, and
// closing with them asks too.
TEST_F(SchemeEditing, UnsavedChangesAreWrittenOrAskedAbout) {
    const QString copy = dir.filePath(QStringLiteral("rama.dat"));
    ASSERT_TRUE(QFile::copy(kExamples + QStringLiteral("rama.dat"), copy));
    ASSERT_TRUE(window.openProject(copy));
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(2, 1));
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(document.isModified());
    Model back;
    ASSERT_TRUE(ChtenieDat(back, QFile::encodeName(copy).toStdString()));
    EXPECT_EQ(back.NUzl, 5);

    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(3, 1));
    platform.saveAnswers = {Platform::SaveAnswer::Cancel};
    window.part("NewProject")->trigger();
    EXPECT_EQ(platform.saveQuestions.size(), 1);
    EXPECT_EQ(model.NUzl, 6); // cancelled: nothing lost
    EXPECT_FALSE(window.close());
    EXPECT_EQ(platform.saveQuestions.size(), 2);
    platform.saveAnswers = {Platform::SaveAnswer::Discard};
    window.part("NewProject")->trigger();
    EXPECT_EQ(model.NUzl, 0);
    EXPECT_EQ(window.windowTitle(), kCaptionProjectPrefix + kNewProjectName + kCaptionSchemeSuffix);
    // A frame begun in the empty project, then written under a name asked for.
    drag(at(0, 0), at(0, 3));
    EXPECT_EQ(model.NElem, 1);
    platform.fileAnswers = {dir.filePath(QStringLiteral("new"))};
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("new.dat"))));
    EXPECT_EQ(window.windowTitle(),
              kCaptionProjectPrefix + QStringLiteral("new.dat") + kCaptionSchemeSuffix);
    expectScreenShowsIt("a frame begun from nothing");
}

// A file read only up to an error is not replaced by the part read: saving asks for a name.
TEST_F(SchemeEditing, APartlyReadFileIsNotSavedOver) {
    const QString damaged = dir.filePath(QStringLiteral("damaged.dat"));
    QFile source(kExamples + QStringLiteral("rama.dat"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QByteArray bytes = source.readAll();
    bytes.replace(" 6  4  0  -20  0", " 6  x  0  -20  0");
    QFile out(damaged);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    EXPECT_FALSE(window.openProject(damaged));
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, at(1, 1));
    ASSERT_TRUE(document.isModified());
    const std::size_t dialogs = platform.fileDialogs.size();
    key(Qt::Key_S, Qt::ControlModifier); // the dialog is cancelled
    EXPECT_EQ(platform.fileDialogs.size(), dialogs + 1);
    QFile after(damaged);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
}

} // namespace
