// Editing with the M diagram shown: every edit solves the model again and draws the new diagram.
// A 20 x 20 grid from the generator (400 nodes, 1 121 bars with the braces) in the window, a node
// moved back and forth as one step of a drag, with the repaint of the 800 x 400 view.
// Aim: under 50 ms an edit, solve and repaint included, at pixel ratios 1 and 2 (run with
// QT_SCALE_FACTOR=2 for the second).

#include "document/document.h"
#include "mesh/gridtext.h"
#include "model/modeledit.h"
#include "platform/scriptedplatform.h"
#include "windows/drawingsurface.h"
#include "windows/mainwindow.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QUndoStack>

#include <benchmark/benchmark.h>

#include <memory>
#include <unistd.h>

namespace {

using namespace strovik;

void BM_EditWithLiveDiagram(benchmark::State &state) {
    ScriptedPlatform platform;
    Document document;
    MainWindow window(document, platform);
    window.show();
    SetkaParameters p;
    p.NX = 20;
    p.NY = 20;
    const QString path = QDir::temp().filePath(QStringLiteral("edit_bench_%1.dat").arg(::getpid()));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the grid");
            return;
        }
        for (const std::string &line : setkaLines(p))
            file.write((line + "\r\n").c_str());
    }
    document.open(path);
    QFile::remove(path);
    if (!document.showDiagram(DiagramKind::M)) {
        state.SkipWithError("the grid did not solve");
        return;
    }
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    QImage image(QSize(800, 400) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    QWidget *viewport = window.surface()->viewport();
    viewport->render(&image);
    // The top right node, free, in a grid whose bottom row is held.
    EditOp move;
    move.kind = EditOp::Kind::MoveNode;
    move.node = document.model().NUzl;
    move.y = document.model().Y[std::size_t(move.node) - 1];
    const Real x = document.model().X[std::size_t(move.node) - 1];
    bool out = false;
    for (auto _ : state) {
        out = !out;
        move.x = x + (out ? 0.5L : 0);
        document.edit(move, 1);
        viewport->render(&image);
    }
    if (document.shownDiagram() != DiagramKind::M)
        state.SkipWithError("the diagram was not shown after the edits");
}
BENCHMARK(BM_EditWithLiveDiagram)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
