#include "document/document.h"

#include "mesh/gridtext.h"
#include "model/projectfile.h"
#include "model/projectwriter.h"
#include "platform/scriptedplatform.h"
#include "scheme/diagramglyph.h"
#include "scheme/elementglyph.h"
#include "scheme/glyph.h"
#include "scheme/layers.h"
#include "support/generatedgrid.h"
#include "view/schemeview.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <random>

using namespace strovik;

namespace {

using K = EditOp::Kind;

const QString kExamples = QStringLiteral(STROVIK_SOURCE_DIR "/examples/");

QByteArray fileBytes(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

EditOp step(const char *json) {
    const ParsedEditScript parsed = parseEditScript(QByteArray("[") + json + "]");
    EXPECT_TRUE(parsed.error.isEmpty()) << parsed.error.toStdString();
    return parsed.steps.empty() ? EditOp{} : parsed.steps[0].op;
}

// Runs the steps of an edit record on the document as the edit script runs them.
void replay(Document &document, const std::vector<EditStep> &steps) {
    for (const EditStep &s : steps) {
        if (s.kind == EditStep::Kind::Apply)
            EXPECT_EQ(document.edit(s.op), QString());
        else if (s.kind == EditStep::Kind::Undo)
            document.undoStack().undo();
        else
            document.undoStack().redo();
    }
}

class EditDocument : public ::testing::Test {
protected:
    ScriptedPlatform platform;
    Document document;
    SchemeView view{document, platform};
    const bool recorded = (recordMessages(document, platform.messages), true);
    QTemporaryDir dir;
    QStringList notes;

    void SetUp() override {
        QObject::connect(&document, &Document::statusNote,
                         [this](const QString &text) { notes << text; });
    }
    void run(std::initializer_list<const char *> ops) {
        for (const char *op : ops)
            ASSERT_EQ(document.edit(step(op)), QString()) << op;
    }
    QString file(const char *name) { return dir.filePath(QLatin1String(name)); }
    // A three-hinged portal drawn by edits: pins at (0; 0) and (6; 0), columns 4 high, the hinge
    // (node 5) in the middle of the beam, 10 to the right at the top of the left column.
    void drawThreeHingedPortal() {
        run({R"({"op":"addNode","x":0,"y":0})", R"({"op":"addNode","x":0,"y":4})",
             R"({"op":"addNode","x":6,"y":4})", R"({"op":"addNode","x":6,"y":0})",
             R"({"op":"setStiffness","stiffness":1,"A":0.01,"J":0.0001,"E":2.1e8})",
             R"({"op":"addElement","i":1,"j":2})", R"({"op":"addElement","i":2,"j":3})",
             R"({"op":"addElement","i":4,"j":3})", R"({"op":"splitElement","element":2})",
             R"({"op":"setElement","element":2,"type":2,"stiffness":1})",
             R"({"op":"setSupport","node":1,"x":true,"y":true})",
             R"({"op":"setSupport","node":4,"x":true,"y":true})",
             R"({"op":"setNodalLoad","node":2,"fx":10})"});
    }
};

// A three-hinged portal drawn from nothing: its reactions follow from statics alone, whatever the
// sections.
TEST_F(EditDocument, APortalBuiltFromNothingSolvesToItsClosedForm) {
    document.newProject();
    EXPECT_EQ(document.caption(), kCaptionProjectPrefix + kNewProjectName + kCaptionSchemeSuffix);
    drawThreeHingedPortal();
    EXPECT_EQ(document.caption(),
              kCaptionProjectPrefix + kNewProjectName + QStringLiteral("*") + kCaptionSchemeSuffix);
    ASSERT_TRUE(document.solve());
    const FrameResult &r = document.solved()->result;
    const double H = 10, h = 4, span = 6;
    EXPECT_NEAR(r.reactions[0][0], -H / 2, 1e-9);
    EXPECT_NEAR(r.reactions[0][1], -H * h / span, 1e-9);
    EXPECT_NEAR(r.reactions[3][0], -H / 2, 1e-9);
    EXPECT_NEAR(r.reactions[3][1], H * h / span, 1e-9);
    EXPECT_NEAR(r.endForces[1][5], 0, 1e-9);         // no moment at the hinge
    EXPECT_NEAR(r.endForces[0][5], H / 2 * h, 1e-9); // the left column's top carries H/2 h
    // Written and read back, the portal is the same model.
    ASSERT_TRUE(document.saveAs(file("portal.dat")));
    EXPECT_FALSE(document.isModified());
    EXPECT_EQ(document.caption(),
              kCaptionProjectPrefix + QStringLiteral("portal.dat") + kCaptionSchemeSuffix);
    ASSERT_TRUE(document.open(file("portal.dat")));
    ASSERT_TRUE(document.solve());
    EXPECT_NEAR(document.solved()->result.reactions[3][1], H * h / span, 1e-9);
}

// Every edit undone gives the file back byte for byte; the caption marks the changed model and
// the history's clean state follows the undos.
TEST_F(EditDocument, UndoingEveryEditGivesTheSameFileAndTheCaptionFollows) {
    ASSERT_TRUE(document.open(kExamples + QStringLiteral("rama.dat")));
    ASSERT_TRUE(document.saveAs(file("before.dat")));
    QString clean = document.caption();
    run({R"({"op":"moveNode","node":3,"x":6.5,"y":4.5})", R"({"op":"deleteNode","node":2})",
         R"({"op":"addNode","x":-2,"y":1})", R"({"op":"addElement","i":4,"j":1,"type":3})",
         R"({"op":"setSupport","node":4,"x":true,"rot":true,"values":[0.01,0,0]})",
         R"({"op":"setDistributedLoad","element":1,"qy":-3,"qx":1})",
         R"({"op":"reverseElement","element":1})", R"({"op":"splitElement","element":2})"});
    EXPECT_TRUE(document.isModified());
    EXPECT_TRUE(document.caption().contains(QStringLiteral("before.dat*")));
    EXPECT_EQ(document.undoStack().count(), 8);
    EXPECT_EQ(document.undoStack().undoText(), QStringLiteral("разделить элемент 2"));
    ASSERT_TRUE(document.saveAs(file("edited.dat")));
    while (document.undoStack().canUndo())
        document.undoStack().undo();
    EXPECT_TRUE(document.isModified()); // the history is clean where edited.dat was written
    ASSERT_TRUE(document.saveAs(file("undone.dat")));
    EXPECT_EQ(fileBytes(file("undone.dat")), fileBytes(file("before.dat")));
    while (document.undoStack().canRedo())
        document.undoStack().redo();
    EXPECT_TRUE(document.isModified()); // now clean where undone.dat was written
    EXPECT_EQ(document.caption(),
              QString(clean).replace(QStringLiteral("before.dat"), QStringLiteral("undone.dat*")));
    ASSERT_TRUE(document.saveAs(file("redone.dat")));
    EXPECT_EQ(fileBytes(file("redone.dat")), fileBytes(file("edited.dat")));
    // The record replays the same edits: undos and redos included.
    const std::vector<EditStep> record = document.editRecord();
    const ParsedEditScript parsed = parseEditScript(editScriptJson(record));
    ASSERT_TRUE(parsed.error.isEmpty());
    ASSERT_EQ(parsed.steps.size(), record.size());
    EXPECT_EQ(record.size(), 8u + 8u + 8u);
    ASSERT_TRUE(document.open(kExamples + QStringLiteral("rama.dat")));
    replay(document, parsed.steps);
    ASSERT_TRUE(document.saveAs(file("replayed.dat")));
    EXPECT_EQ(fileBytes(file("replayed.dat")), fileBytes(file("edited.dat")));
}

// While a diagram is shown every edit solves again; a model that becomes a mechanism shows no
// diagram and says so in a note, never in a message box, and the diagram comes back with the fix.
TEST_F(EditDocument, AShownDiagramFollowsEveryEdit) {
    ASSERT_TRUE(document.open(kExamples + QStringLiteral("rama.dat")));
    ASSERT_TRUE(document.showDiagram(DiagramKind::M));
    const double before = document.solved()->result.displacements[2][0];
    run({R"({"op":"setNodalLoad","node":2,"fx":50})"});
    ASSERT_TRUE(document.solved());
    EXPECT_TRUE(document.solveIsCurrent());
    EXPECT_EQ(document.shownDiagram(), DiagramKind::M);
    EXPECT_NE(document.solved()->result.displacements[2][0], before);
    EXPECT_TRUE(document.caption().endsWith(QStringLiteral(". Эпюра M")));

    run({R"({"op":"setSupport","node":1,"x":false,"y":false,"rot":false})",
         R"({"op":"setSupport","node":4,"x":false,"y":true})"});
    EXPECT_FALSE(document.shownDiagram());
    EXPECT_FALSE(document.solved());
    EXPECT_TRUE(document.caption().endsWith(kCaptionSchemeSuffix));
    ASSERT_FALSE(notes.isEmpty());
    EXPECT_FALSE(notes.last().isEmpty());
    EXPECT_TRUE(platform.messages.isEmpty());

    document.undoStack().undo();
    document.undoStack().undo();
    EXPECT_EQ(document.shownDiagram(), DiagramKind::M);
    EXPECT_FALSE(view.diagramFaded());
    EXPECT_TRUE(notes.last().isEmpty());
    document.showScheme();
    run({R"({"op":"moveNode","node":3,"x":7,"y":4})"});
    EXPECT_FALSE(document.shownDiagram());
}

// On a large model the edited model is solved on the worker: the diagram before the edit stays,
// faded, until the new one stands, a mechanism takes it away with a note, and a later edit
// overtakes a solve still running.
TEST_F(EditDocument, ALargeModelIsSolvedAgainOnTheWorker) {
    const QString grid = writeGeneratedGrid(dir, 50, 50); // 2 500 nodes
    ASSERT_TRUE(document.open(grid));
    ASSERT_GT(document.model().NUzl, Document::kLiveSolveInlineUpTo);
    const auto waitForSolve = [this] {
        QElapsedTimer timer;
        timer.start();
        while (document.liveSolveRunning() && timer.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        ASSERT_FALSE(document.liveSolveRunning());
    };
    const int top = document.model().NUzl;
    const auto load = [top](int fx) {
        EditOp op;
        op.kind = K::SetNodalLoad;
        op.node = top;
        op.load = {Real(fx), 0, 0};
        return op;
    };
    // The generated grid carries no load: one at the top right corner gives a diagram.
    ASSERT_EQ(document.edit(load(3)), QString());
    ASSERT_TRUE(document.showDiagram(DiagramKind::M));
    ASSERT_FALSE(view.diagramGlyphs().arEpur.empty());
    EXPECT_FALSE(view.diagramFaded());
    ASSERT_EQ(document.edit(load(5)), QString());
    EXPECT_TRUE(view.diagramFaded());
    EXPECT_TRUE(document.liveSolveRunning());
    EXPECT_FALSE(document.solved());
    EXPECT_EQ(document.shownDiagram(), DiagramKind::M); // the diagram before the edit, meanwhile
    EXPECT_FALSE(view.diagramGlyphs().arEpur.empty());
    ASSERT_EQ(document.edit(load(9)), QString());
    waitForSolve();
    ASSERT_TRUE(document.solved());
    EXPECT_TRUE(document.solveIsCurrent());
    EXPECT_EQ(document.solved()->input.Nagr[3 * std::size_t(top - 1)], 9);
    EXPECT_EQ(document.shownDiagram(), DiagramKind::M);
    EXPECT_FALSE(view.diagramFaded());
    EXPECT_TRUE(notes.last().isEmpty());
    // Every support of the bottom row taken away: a mechanism.
    for (int k = 1; k <= 50; ++k) {
        EditOp op;
        op.kind = K::SetSupport;
        op.node = k;
        ASSERT_EQ(document.edit(op), QString());
    }
    waitForSolve();
    EXPECT_FALSE(document.shownDiagram());
    EXPECT_FALSE(view.diagramFaded());
    EXPECT_FALSE(notes.last().isEmpty());
    EXPECT_TRUE(platform.messages.isEmpty());
}

// Edits keep the scheme where it is: nodes not touched stay on their pixels, and a node added at
// a scheme point is drawn there, also in an empty project.
TEST_F(EditDocument, EditsKeepTheSchemeInPlace) {
    ASSERT_TRUE(document.open(kExamples + QStringLiteral("rama.dat")));
    const SchemeMapping &m = view.mapping();
    const std::vector<std::int32_t> xs = m.XPix, ys = m.YPix;
    run({R"({"op":"moveNode","node":3,"x":16,"y":14})"}); // far out: the fit would change
    for (std::size_t k : {0u, 1u, 3u}) {
        EXPECT_EQ(m.XPix[k], xs[k]);
        EXPECT_EQ(m.YPix[k], ys[k]);
    }
    document.newProject();
    EXPECT_EQ(document.model().NUzl, 0);
    EXPECT_FALSE(document.undoStack().canUndo());
    for (const QPointF at : {QPointF(300, 200), QPointF(420, 120)}) {
        const auto [x, y] = view.modelPoint(at);
        EditOp add;
        add.kind = K::AddNode;
        add.x = x;
        add.y = y;
        ASSERT_EQ(document.edit(add), QString());
        EXPECT_EQ(m.XPix.back(), at.x());
        EXPECT_EQ(m.YPix.back(), at.y());
    }
}

// A moved node re-places only what stands on it and its bars; the scheme is then what a build from
// scratch draws, glyph for glyph. The node here carries loads, a support and loaded bars.
TEST_F(EditDocument, AMoveReplacesTheGlyphsAsABuildWould) {
    ASSERT_TRUE(document.open(kExamples + QStringLiteral("rama.dat")));
    run({R"({"op":"setSupport","node":3,"rot":true})",
         R"({"op":"setDistributedLoad","element":3,"qy":4,"qx":-2})",
         R"({"op":"setNodalLoad","node":3,"fx":1,"fy":-20,"m":3})"});
    const auto shown = [this] {
        // Where each glyph stands, and for a bar the direction its hinges and diagram take.
        std::vector<std::array<long, 7>> glyphs;
        for (const Glyph *g : view.layers().glyphsInStackingOrder()) {
            const auto *bar = dynamic_cast<const TElem *>(g);
            glyphs.push_back({g->type(), g->Tag, g->Left(), g->Top(), g->Width(), g->Height(),
                              bar ? std::lround(bar->CosA * 1e9) : 0});
        }
        return glyphs;
    };
    for (const char *move : {R"({"op":"moveNode","node":3,"x":7.5,"y":2})",
                             R"({"op":"moveNode","node":3,"x":-3,"y":9})"}) {
        run({move});
        const auto moved = shown();
        document.rebuild();
        EXPECT_EQ(shown(), moved) << move;
    }
    document.undoStack().undo();
    const auto undone = shown();
    document.rebuild();
    EXPECT_EQ(shown(), undone);
}

// Where each glyph a view shows stands, and for a bar the direction its hinges and
// diagram take.
std::vector<std::array<long, 7>> glyphsOf(SchemeView &view) {
    std::vector<std::array<long, 7>> glyphs;
    for (const Glyph *g : view.layers().glyphsInStackingOrder()) {
        // A kind hidden later keeps its glyphs out of sight; a build does not make them.
        if (!g->isVisible())
            continue;
        const auto *bar = dynamic_cast<const TElem *>(g);
        glyphs.push_back({g->type(), g->Tag, g->Left(), g->Top(), g->Width(), g->Height(),
                          bar ? std::lround(bar->CosA * 1e9) : 0});
    }
    return glyphs;
}

// Views follow the document without knowing of each other: one made later draws the scheme at
// once; a scale is one view's own; after every change each view holds what a build of its own
// draws; a view that goes leaves the document and the other view working.
TEST_F(EditDocument, SeveralViewsOfOneDocumentEachDrawWhatABuildDraws) {
    ASSERT_TRUE(document.open(kExamples + QStringLiteral("rama.dat")));
    ASSERT_TRUE(document.showDiagram(DiagramKind::M));
    auto second = std::make_unique<SchemeView>(document, platform);
    EXPECT_EQ(glyphsOf(*second), glyphsOf(view));
    EXPECT_EQ(second->diagramMode(), 'M');

    const auto drawn = glyphsOf(view);
    ASSERT_TRUE(second->setScale(120));
    EXPECT_EQ(glyphsOf(view), drawn);
    EXPECT_NE(glyphsOf(*second), drawn);

    const auto eachAsABuild = [&](const char *step) {
        for (SchemeView *v : {&view, second.get()}) {
            if (!v)
                continue;
            const auto followed = glyphsOf(*v);
            v->rebuild();
            EXPECT_EQ(glyphsOf(*v), followed) << step;
        }
    };
    run({R"({"op":"moveNode","node":3,"x":7,"y":5})"});
    eachAsABuild("move");
    run({R"({"op":"setNodalLoad","node":3,"fx":5,"fy":-10})", R"({"op":"addNode","x":9,"y":0})"});
    eachAsABuild("load and node");
    document.undoStack().undo();
    eachAsABuild("undo");
    document.setControl(SettingsControl::NumHide, true);
    eachAsABuild("numbers hidden");
    document.showScheme();
    eachAsABuild("the scheme again");
    EXPECT_EQ(second->diagramMode(), 'q');

    second.reset();
    run({R"({"op":"moveNode","node":3,"x":6,"y":4})"});
    EXPECT_EQ(view.mapping().XPix.size(), document.model().NUzl);
    EXPECT_TRUE(platform.messages.isEmpty()) << platform.messages.join('|').toStdString();
}

// A move after which the diagram shown cannot be solved again takes the diagram off the scheme
// with the caption, rather than leaving the diagram of the model before the move. The three-hinged
// portal's crown moved onto the line through its two pins is a mechanism.
TEST_F(EditDocument, AMoveThatLeavesNoSolveTakesTheDiagramOff) {
    document.newProject();
    drawThreeHingedPortal();
    ASSERT_TRUE(document.showDiagram(DiagramKind::M));
    ASSERT_FALSE(view.diagramGlyphs().arEpur.empty());
    run({R"({"op":"moveNode","node":5,"x":3,"y":0})"});
    ASSERT_FALSE(document.solved());
    EXPECT_FALSE(document.shownDiagram());
    EXPECT_TRUE(view.diagramGlyphs().arEpur.empty());
    EXPECT_TRUE(view.diagramGlyphs().arEpurZnac.empty());
    EXPECT_EQ(view.diagramMode(), 'q');
    EXPECT_TRUE(document.caption().endsWith(kCaptionSchemeSuffix));
    EXPECT_TRUE(platform.messages.isEmpty());
}

// The file the keyboard entry form wrote from its tables is one command of the history, taken
// from the bytes written: undone, the model is the one before the tables, edits and all.
TEST_F(EditDocument, TablesWrittenAreOneCommandOfTheHistory) {
    ASSERT_TRUE(document.open(kExamples + QStringLiteral("rama.dat")));
    run({R"({"op":"moveNode","node":3,"x":7,"y":4})"});
    ASSERT_TRUE(document.saveAs(file("before.dat")));
    const QString written = kExamples + QStringLiteral("balka.dat");
    // The file is not read: it need not even be there.
    const QString entered = file("entered.dat");
    ASSERT_TRUE(document.enterModel(entered, fileBytes(written).toStdString(), true));
    Model read;
    ASSERT_TRUE(ChtenieDat(read, QFile::encodeName(written).toStdString()));
    EXPECT_EQ(document.model().X, read.X);
    EXPECT_FALSE(document.isModified());
    EXPECT_EQ(document.path(), entered);
    EXPECT_EQ(document.undoStack().count(), 2);
    EXPECT_EQ(document.undoStack().undoText(), QStringLiteral("ввод с клавиатуры"));
    document.undoStack().undo();
    EXPECT_TRUE(document.isModified());
    ASSERT_TRUE(document.saveAs(file("undone.dat")));
    EXPECT_EQ(fileBytes(file("undone.dat")), fileBytes(file("before.dat")));
    document.undoStack().redo();
    EXPECT_EQ(document.model().X, read.X);
    document.undoStack().undo();
    document.undoStack().undo();
    EXPECT_EQ(document.model().X[2], 6); // the move before the tables undone too
}

// A generated grid put into the model is one command: undone, the model before it, byte for
// byte, and the scheme fitted to each; a text that does not read changes nothing. The record of
// edits starts afresh from the grid and gets back what it held when the grid is undone, so it
// replays on the grid's file, and on the file the project was read from once the grid is undone.
TEST_F(EditDocument, AGridFillIsOneCommandAndStartsTheRecordAfresh) {
    ASSERT_TRUE(document.open(kExamples + QStringLiteral("rama.dat")));
    run({R"({"op":"moveNode","node":3,"x":7,"y":4})"});
    ASSERT_TRUE(document.saveAs(file("before.dat")));
    const std::vector<EditStep> recordBefore = document.editRecord();

    EXPECT_FALSE(document.fillModel(QByteArray("x\r\n"), QStringLiteral("сетка")));
    EXPECT_EQ(platform.messages, QStringList{QString::fromUtf8(kReadErrorMessage)});
    EXPECT_EQ(document.undoStack().count(), 1);
    EXPECT_EQ(document.model().NUzl, 4u);

    const QString grid = writeGeneratedGrid(dir, 4, 3);
    ASSERT_TRUE(document.fillModel(fileBytes(grid), QStringLiteral("заполнение сеткой")));
    Model read;
    ASSERT_TRUE(ChtenieDat(read, QFile::encodeName(grid).toStdString()));
    EXPECT_EQ(document.model().X, read.X);
    EXPECT_EQ(document.model().Proekt, "before.dat");
    EXPECT_EQ(document.undoStack().undoText(), QStringLiteral("заполнение сеткой"));
    EXPECT_TRUE(document.isModified());
    EXPECT_TRUE(document.editRecord().empty());
    // Fitted: the grid's corners reach the field's margins, as when its file is opened.
    Document opened;
    SchemeView openedView(opened, platform);
    ASSERT_TRUE(opened.open(grid));
    EXPECT_EQ(view.mapping().XPix, openedView.mapping().XPix);
    EXPECT_EQ(view.mapping().YPix, openedView.mapping().YPix);

    run({R"({"op":"deleteNode","node":12})", R"({"op":"addNode","x":1,"y":1})"});
    document.undoStack().undo();
    document.undoStack().undo();
    document.undoStack().redo();
    ASSERT_TRUE(document.saveAs(file("edited grid.dat")));
    const std::vector<EditStep> gridRecord = document.editRecord();
    ASSERT_EQ(gridRecord.size(), 5u);
    ASSERT_EQ(document.undoStack().count(), 4);
    document.undoStack().undo(); // the delete
    document.undoStack().undo(); // the grid
    ASSERT_EQ(document.editRecord().size(), recordBefore.size());
    ASSERT_TRUE(opened.open(file("before.dat")));
    EXPECT_EQ(view.mapping().XPix, openedView.mapping().XPix);
    ASSERT_TRUE(document.saveAs(file("undone.dat")));
    EXPECT_EQ(fileBytes(file("undone.dat")), fileBytes(file("before.dat")));
    document.undoStack().redo(); // the grid again
    EXPECT_TRUE(document.editRecord().empty());
    document.undoStack().redo(); // the delete again
    ASSERT_EQ(document.editRecord().size(), 1u);
    EXPECT_EQ(document.editRecord()[0].kind, EditStep::Kind::Apply);

    // Each record replays on its own start: the grid's file, and the project's.
    const auto replayed = [&](const QString &start, const std::vector<EditStep> &record,
                              const char *out) {
        Document other;
        EXPECT_TRUE(other.open(start));
        replay(other, record);
        EXPECT_TRUE(other.saveAs(file(out)));
        return fileBytes(file(out));
    };
    EXPECT_EQ(replayed(grid, gridRecord, "replayed grid.dat"), fileBytes(file("edited grid.dat")));
    EXPECT_EQ(replayed(kExamples + QStringLiteral("rama.dat"), recordBefore, "replayed.dat"),
              fileBytes(file("before.dat")));
}

// A script is read up to its first operation that cannot be; its position says which.
TEST(EditScript, ReadsUpToTheFirstBadOperation) {
    struct Case {
        const char *json;
        std::size_t read;
        const char *error;
    };
    const Case cases[] = {
        {R"([{"op":"addNode","x":1,"y":2},{"op":"undo"},{"op":"redo"}])", 3, ""},
        {R"([{"op":"addNode","x":1}])", 0, "addNode: нет поля «y»"},
        {R"([{"op":"undo"},{"op":"moveNode","node":1.5,"x":0,"y":0}])", 1,
         "moveNode: не целое число в поле «node»"},
        {R"([{"op":"fly"}])", 0, "неизвестная операция «fly»"},
        {R"([{"op":"setSupport","node":1,"x":1}])", 0, "setSupport: не true или false"},
        {R"([3])", 0, "операция должна быть объектом JSON"},
        {R"({"op":"undo"})", 0, "сценарий правки должен быть списком операций"},
        {R"([{"op":)", 0, "не читается как JSON"},
    };
    for (const Case &c : cases) {
        const ParsedEditScript parsed = parseEditScript(c.json);
        EXPECT_EQ(parsed.steps.size(), c.read) << c.json;
        EXPECT_TRUE(parsed.error.contains(QString::fromUtf8(c.error)))
            << c.json << " -> " << parsed.error.toStdString();
    }
}

} // namespace

namespace {

std::string projectBytes(const Model &m) {
    return projectFileBytes(m, modelFormTexts(m)).bytes;
}

// One random change of the model by one of the roads a user has: an edit on the scheme, the
// keyboard entry's tables written, a generated grid put in, the model cleared, an undo, a redo,
// a save; or a solve, or a diagram shown (which edits then solve again). Returns what it did,
// for the trace.
std::string randomChange(Document &document, std::mt19937 &random, const QTemporaryDir &dir) {
    const Model &m = document.model();
    const auto pick = [&random](int from, int to) {
        return std::uniform_int_distribution<int>(from, to)(random);
    };
    const auto node = [&] { return std::int64_t(pick(1, std::max<int>(1, m.NUzl))); };
    const auto element = [&] { return std::int64_t(pick(1, std::max<int>(1, m.NElem))); };
    EditOp op;
    switch (pick(0, 15)) {
    case 0:
        op.kind = EditOp::Kind::AddNode;
        op.x = pick(-5, 15);
        op.y = pick(-5, 15);
        break;
    case 1:
        op.kind = EditOp::Kind::MoveNode;
        op.node = node();
        op.x = pick(-50, 150) / 10.0L;
        op.y = pick(-50, 150) / 10.0L;
        break;
    case 2:
        op.kind = EditOp::Kind::AddElement;
        op.i = node();
        op.j = node();
        op.type = pick(1, 3);
        break;
    case 3:
        op.kind = EditOp::Kind::DeleteElement;
        op.element = element();
        break;
    case 4:
        op.kind = EditOp::Kind::SplitElement;
        op.element = element();
        break;
    case 5:
        op.kind = EditOp::Kind::SetNodalLoad;
        op.node = node();
        op.load = {Real(pick(-20, 20)), Real(pick(-20, 20)), 0};
        break;
    case 6:
        op.kind = EditOp::Kind::DeleteNode;
        op.node = node();
        break;
    case 7: {
        // The tables of the keyboard entry written: every node moved up by one.
        Model entered = m;
        for (Real &y : entered.Y)
            y += 1;
        const std::string bytes = projectBytes(entered);
        const QString path = dir.filePath(QStringLiteral("entered.dat"));
        EXPECT_EQ(document.writeProject(path, bytes), QString());
        document.enterModel(path, bytes, true);
        return "tables";
    }
    case 8: {
        SetkaParameters p;
        p.NX = pick(2, 4);
        p.NY = pick(2, 3);
        EXPECT_TRUE(document.fillModel(QByteArray::fromStdString(joinLines(setkaLines(p), "\r\n")),
                                       QStringLiteral("заполнение сеткой")));
        return "grid";
    }
    case 9:
        document.replaceModel(Model{}, QStringLiteral("очистить модель"));
        return "clear";
    case 10:
    case 11:
        document.undoStack().undo();
        return "undo";
    case 12:
        document.undoStack().redo();
        return "redo";
    case 13:
        EXPECT_TRUE(document.saveAs(dir.filePath(QStringLiteral("saved.dat"))));
        return "save";
    case 14:
        document.solve();
        return "solve";
    case 15:
        document.showDiagram(DiagramKind::M);
        return "diagram";
    }
    document.edit(op);
    return editOpName(op.kind);
}

} // namespace

// Every road that changes the model goes through the history: whatever came in whatever order,
// undoing all of it gives the file read byte for byte, and at every step the caption's "*" says
// what the history's clean state says, and a solve kept is the model's, as comparing its input
// with the model's says.
TEST_F(EditDocument, EveryRoadUndoesToTheFileReadAndTheCaptionFollowsTheCleanState) {
    for (const unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        SCOPED_TRACE(seed);
        ASSERT_TRUE(document.open(kExamples + QStringLiteral("rama.dat")));
        const std::string read = projectBytes(document.model());
        std::mt19937 random(seed);
        for (int k = 0; k < 60; ++k) {
            const std::string did = randomChange(document, random, dir);
            SCOPED_TRACE(std::to_string(k) + ": " + did);
            ASSERT_EQ(document.caption().contains(QLatin1Char('*')), document.isModified());
            ASSERT_EQ(document.isModified(), !document.undoStack().isClean());
            const Document::Solved *solved = document.solved();
            ASSERT_EQ(document.solveIsCurrent(),
                      solved &&
                          sameFrameInput(solved->input, frameInputFromModel(document.model())));
        }
        while (document.undoStack().canUndo()) {
            document.undoStack().undo();
            ASSERT_EQ(document.caption().contains(QLatin1Char('*')), document.isModified());
        }
        EXPECT_EQ(projectBytes(document.model()), read);
    }
}
