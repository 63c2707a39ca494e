// The diagrams of a solve on the largest solvable model: the mesh generator's 148 x 148 grid with
// braces (21 904 nodes, 64 974 bars), loaded at every node as in the solve benchmark. It reports,
// for the M, N and deformed diagrams: the ordinates alone (plain arithmetic), the diagram layer
// (its glyphs created over a built scheme), the menu command without its solve (the scheme built
// again with the diagram over it), a scale change and one repaint of the 800 x 400 view with the
// diagram shown. Aims, those of the scheme: a build under 1.5 s, a scale change under 1 s, a
// repaint in the tens of milliseconds.

#include "analysis/diagram.h"
#include "document/document.h"
#include "mesh/gridtext.h"
#include "model/projectfile.h"
#include "platform/scriptedplatform.h"
#include "scheme/diagramglyph.h"
#include "scheme/layers.h"
#include "windows/drawingsurface.h"
#include "windows/mainwindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QImage>

#include "support/peakmemory.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace strovik;

using bench::peakResidentKiB;

struct Grid {
    ScriptedPlatform platform;
    Document document;
    const Model &model = document.model();
    const DisplaySettings &settings = document.settings();
    std::unique_ptr<MainWindow> window;
    FrameInput input;
    FrameResult result;

    Grid() {
        SetkaParameters p;
        p.NX = 148;
        p.NY = 148;
        Model grid;
        if (!ChtenieDatFromBytes(grid, joinLines(setkaLines(p), "\r\n")))
            std::abort();
        for (std::size_t n = 0; n < grid.NUzl; ++n) {
            grid.Nagr[3 * n] = 1.0L + Real(n % 7);
            grid.Nagr[3 * n + 1] = -10.0L - Real(n % 5);
        }
        grid.Proekt = "grid148.dat";
        document.setControl(SettingsControl::NoRis, true);
        document.replaceModel(std::move(grid), QStringLiteral("grid"));
        document.setControl(SettingsControl::NoRis, false);
        window = std::make_unique<MainWindow>(document, platform);
        window->show();
        window->Zapusk();
        placed = model;
        placedMapping = window->view().mapping();
        placedSettings = settings;
        input = frameInputFromModel(model);
        result = solveFrame(input);
        if (result.status != FrameResult::Status::Solved)
            std::abort();
        // The menu command's own solve, beside its progress dialog, once.
        platform.modalScripts.push_back([](QDialog &progress) { return progress.exec(); });
        if (!window->showDiagram(DiagramKind::M))
            std::abort();
    }

    // The diagram layer's build, timed apart from the document, on a copy of the model as placed.
    Model placed;
    SchemeMapping placedMapping;
    DisplaySettings placedSettings;
    SchemeContext context() {
        return SchemeContext{placed, placedSettings, window->layers(), platform, placedMapping};
    }
};

std::unique_ptr<Grid> &gridHolder() {
    static std::unique_ptr<Grid> g;
    return g;
}

Grid &grid() {
    std::unique_ptr<Grid> &g = gridHolder();
    if (!g) {
        g = std::make_unique<Grid>();
        qAddPostRoutine([] { gridHolder().reset(); });
    }
    return *g;
}

const DiagramKind kKinds[] = {DiagramKind::M, DiagramKind::N, DiagramKind::Deformed};
const char *const kNames[] = {"M", "N", "deformed"};

void reportGlyphs(benchmark::State &state, Grid &g) {
    const DiagramGlyphs &d = g.window->diagramGlyphs();
    state.counters["diagram_glyphs"] =
        double(d.arEpur.size() + d.arDeform.size() + d.arEpurZnac.size());
    state.counters["values"] = double(d.arEpurZnac.size());
    state.counters["peak_MiB"] = double(peakResidentKiB()) / 1024.0;
}

void BM_Ordinates(benchmark::State &state) {
    Grid &g = grid();
    const DiagramKind kind = kKinds[state.range(0)];
    state.SetLabel(kNames[state.range(0)]);
    for (auto _ : state) {
        if (kind == DiagramKind::Deformed)
            benchmark::DoNotOptimize(buildDeflection(g.input, g.result).largest);
        else
            benchmark::DoNotOptimize(
                buildForceDiagram(g.input, g.result, kind, MomentConvention::Stretched).largest);
    }
}
BENCHMARK(BM_Ordinates)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_DiagramLayer(benchmark::State &state) {
    Grid &g = grid();
    const DiagramKind kind = kKinds[state.range(0)];
    state.SetLabel(kNames[state.range(0)]);
    SchemeContext c = g.context();
    for (auto _ : state)
        SozdatEpur(c, g.window->diagramGlyphs(), g.input, g.result, kind,
                   MomentConvention::Stretched);
    reportGlyphs(state, g);
}
BENCHMARK(BM_DiagramLayer)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

// The menu command once the model is solved: the check that the result is the model's, and the
// scheme built again with the diagram.
void BM_MenuCommand(benchmark::State &state) {
    Grid &g = grid();
    const DiagramKind kind = kKinds[state.range(0)];
    state.SetLabel(kNames[state.range(0)]);
    for (auto _ : state)
        if (!g.window->showDiagram(kind))
            state.SkipWithError("no diagram");
    reportGlyphs(state, g);
}
BENCHMARK(BM_MenuCommand)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScaleChange(benchmark::State &state) {
    Grid &g = grid();
    const DiagramKind kind = kKinds[state.range(0)];
    state.SetLabel(kNames[state.range(0)]);
    g.window->showDiagram(kind);
    bool larger = false;
    for (auto _ : state) {
        larger = !larger;
        g.platform.inputAnswers.push_back(larger ? QStringLiteral("60") : QStringLiteral("50"));
        g.window->MastabClick();
    }
    if (!g.platform.messages.isEmpty())
        state.SkipWithError("the scale command reported a failure");
}
BENCHMARK(BM_ScaleChange)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(4);

// Argument 3: the scheme alone ("Расчетная схема"), the reference for the others.
void BM_Repaint(benchmark::State &state) {
    Grid &g = grid();
    if (state.range(0) == 3) {
        state.SetLabel("scheme");
        g.window->part("sxema")->trigger();
    } else {
        state.SetLabel(kNames[state.range(0)]);
        g.window->showDiagram(kKinds[state.range(0)]);
    }
    QImage image(800, 400, QImage::Format_RGB32);
    QWidget *viewport = g.window->surface()->viewport();
    for (auto _ : state) {
        image.fill(Qt::white);
        viewport->render(&image);
    }
    reportGlyphs(state, g);
}
BENCHMARK(BM_Repaint)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
