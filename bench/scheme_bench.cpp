// The scheme of the largest model the counts allow: 65535 nodes with all three loads, 65535
// elements each with both distributed loads, 65535 prescribed displacements. It reports the
// build, a scale change, one repaint of the 800 x 400 view and the peak resident memory, and,
// in the same run, what painting costs without the surface's own ways: the glyphs in view painted
// through QPainter straight into an image, and the scene painted afresh (BM_RepaintUncached). The
// surface repaints from a picture of each kind of glyph laid together, painted where stale by as
// many threads as there are cores (up to four). The view is painted at the screen's pixel ratio:
// run it with QT_SCALE_FACTOR=2 for a high-density screen.
// Aims, at pixel ratios 1 and 2: a repaint after an expose, a drag step of one glyph or a scroll
// step within what the pictures hold under 16 ms, a scroll step that uncovers a strip under 32 ms;
// each hide or transparency check box of the settings window, with the repaint it causes, under
// 100 ms; opening the file (read, build, first complete paint) under 0.5 s at ratio 1 and 0.6 s
// at ratio 2; a scale change with its repaint under 0.3 s at ratio 1; peak memory no higher than
// 341 MiB; moving a node in the edit mode, and undoing the move, with the repaint under 50 ms.

#include "document/document.h"
#include "model/model.h"
#include "model/modeledit.h"
#include "model/projectwriter.h"
#include "platform/scriptedplatform.h"
#include "scheme/elementglyph.h"
#include "scheme/forceglyph.h"
#include "scheme/glyph.h"
#include "scheme/layers.h"
#include "scheme/numberglyph.h"
#include "scheme/schemeraster.h"
#include "scheme/supportglyph.h"
#include "scheme/valueglyph.h"
#include "settings/settingswindow.h"
#include "windows/drawingsurface.h"
#include "windows/mainwindow.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyleOptionGraphicsItem>
#include <QThread>
#include <QUndoStack>

#include "support/peakmemory.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

using namespace strovik;

constexpr int kItems = 65535;
constexpr int kColumns = 256;

// Nodes on a 256-column grid; element k runs from node k to its right neighbour, or up from the
// last node of a row. Loads vary in size and sign so that every glyph kind shows both forms.
void fillLargestModel(Model &m) {
    m.NUzl = kItems;
    m.NElem = kItems;
    m.NPer = kItems;
    m.NJestk = 1;
    m.NOpor = kItems;
    m.NRaspr = kItems;
    m.X.resize(kItems);
    m.Y.resize(kItems);
    m.Nagr.resize(3 * std::size_t(kItems));
    for (int k = 0; k < kItems; ++k) {
        m.X[std::size_t(k)] = k % kColumns;
        m.Y[std::size_t(k)] = k / kColumns;
        for (int c = 0; c < 3; ++c)
            m.Nagr[3 * std::size_t(k) + std::size_t(c)] = ((k + c) % 2 ? -1 : 1) * (1 + (k % 97));
    }
    m.NI.resize(kItems);
    m.NJ.resize(kItems);
    m.TipElem.resize(kItems);
    m.TipJestk.assign(kItems, 1);
    m.Dlina.resize(kItems);
    m.Qx.resize(kItems);
    m.Qy.resize(kItems);
    for (int e = 0; e < kItems; ++e) {
        const int i = e + 1;
        int j = e % kColumns < kColumns - 1 && i < kItems ? i + 1 : i + kColumns;
        if (j > kItems)
            j = i - kColumns;
        m.NI[std::size_t(e)] = i;
        m.NJ[std::size_t(e)] = j;
        m.TipElem[std::size_t(e)] = std::uint8_t(e % 3 + 1);
        const Real dx = m.X[std::size_t(j - 1)] - m.X[std::size_t(i - 1)];
        const Real dy = m.Y[std::size_t(j - 1)] - m.Y[std::size_t(i - 1)];
        m.Dlina[std::size_t(e)] = std::sqrt(dx * dx + dy * dy);
        m.Qy[std::size_t(e)] = (e % 2 ? -1 : 1) * (0.5L + e % 13);
        m.Qx[std::size_t(e)] = (e % 3 ? 1 : -1) * (0.25L + e % 7);
    }
    // Every component of the first 21845 nodes.
    m.NZ.resize(kItems);
    m.PER.assign(kItems, 0);
    for (int i = 0; i < kItems; ++i)
        m.NZ[std::size_t(i)] = i + 1;
    m.arJestk = {ZapJestk{1, 0.01L, 0.0002L, 2.1e11L}};
    PostrSvobUzel(m);
    PostrGabarit(m);
    PostrJestk(m);
    PostrOpor(m);
    PostrRasp(m);
    m.Proekt = "largest.dat";
}

using bench::peakResidentKiB;

struct Scheme {
    ScriptedPlatform platform;
    Document document;
    const Model &model = document.model();
    const DisplaySettings &settings = document.settings();
    std::unique_ptr<MainWindow> window;

    Scheme() {
        Model largest;
        fillLargestModel(largest);
        document.setControl(SettingsControl::NoRis, true);
        document.replaceModel(std::move(largest), QStringLiteral("largest"));
        document.setControl(SettingsControl::NoRis, false);
        window = std::make_unique<MainWindow>(document, platform);
        // Every glyph drawn, crowded or not: the drawing's figures are for the whole scheme.
        window->part("HideCrowded")->setChecked(false);
        window->show();
    }
};

// The window must go while the application object still exists: a static destroyed by the exit
// handlers would outlive it, so the application's own clean-up releases it.
std::unique_ptr<Scheme> &schemeHolder() {
    static std::unique_ptr<Scheme> s;
    return s;
}

Scheme &scheme() {
    std::unique_ptr<Scheme> &s = schemeHolder();
    if (!s) {
        s = std::make_unique<Scheme>();
        qAddPostRoutine([] { schemeHolder().reset(); });
    }
    return *s;
}

void reportMemory(benchmark::State &state) {
    state.counters["peak_MiB"] = double(peakResidentKiB()) / 1024.0;
}

void BM_Build(benchmark::State &state) {
    Scheme &s = scheme();
    for (auto _ : state)
        s.window->Zapusk();
    state.counters["glyphs"] = double(s.window->layers().glyphsInStackingOrder().size());
    reportMemory(state);
}
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ScaleChange(benchmark::State &state) {
    Scheme &s = scheme();
    if (s.window->layers().arElem.empty())
        s.window->Zapusk();
    bool larger = false;
    for (auto _ : state) {
        larger = !larger;
        s.platform.inputAnswers.push_back(larger ? QStringLiteral("60") : QStringLiteral("50"));
        s.window->MastabClick();
    }
    if (!s.platform.messages.isEmpty())
        state.SkipWithError("the scale command reported a failure");
    reportMemory(state);
}
BENCHMARK(BM_ScaleChange)->Unit(benchmark::kMillisecond)->Iterations(4);

// The view as the screen holds it: 800 x 400 at the screen's pixel ratio.
QImage viewImage() {
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    QImage image(QSize(800, 400) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    return image;
}

// A repaint of the whole view with nothing changed, as when it is uncovered (an expose).
void BM_Repaint(benchmark::State &state) {
    Scheme &s = scheme();
    if (s.window->layers().arElem.empty())
        s.window->Zapusk();
    QWidget *viewport = s.window->surface()->viewport();
    QImage image = viewImage();
    viewport->render(&image);
    for (auto _ : state)
        viewport->render(&image);
    reportMemory(state);
}
BENCHMARK(BM_Repaint)->Unit(benchmark::kMillisecond)->Iterations(5);

// The repaint of the view with every picture to paint anew, as after a build. Arg: the threads
// that paint (0: as many as the program uses).
void BM_RepaintAllStale(benchmark::State &state) {
    Scheme &s = scheme();
    if (s.window->layers().arElem.empty())
        s.window->Zapusk();
    DrawingSurface *surface = s.window->surface();
    if (state.range(0) > 0)
        surface->raster()->setThreads(int(state.range(0)));
    QImage image = viewImage();
    surface->viewport()->render(&image);
    for (auto _ : state) {
        surface->raster()->clear();
        surface->viewport()->render(&image);
    }
    surface->raster()->setThreads(std::min(4, QThread::idealThreadCount()));
    reportMemory(state);
}
BENCHMARK(BM_RepaintAllStale)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The view painted by the scene itself, every glyph in view again: the repaint before the
// raster picture.
void BM_RepaintUncached(benchmark::State &state) {
    Scheme &s = scheme();
    if (s.window->layers().arElem.empty())
        s.window->Zapusk();
    DrawingSurface *surface = s.window->surface();
    surface->cacheLayers(nullptr);
    QImage image = viewImage();
    for (auto _ : state)
        surface->viewport()->render(&image);
    surface->cacheLayers(&s.window->layers());
    surface->viewport()->render(&image);
    reportMemory(state);
}
BENCHMARK(BM_RepaintUncached)->Unit(benchmark::kMillisecond)->Iterations(3);

// Scroll steps of 10 pixels and the repaint of the view after each. Arg 0: down and back, within
// what the pictures hold; arg 1: onward down and arg 2: onward sideways, each step uncovering a
// strip to paint.
void BM_ScrollStep(benchmark::State &state) {
    Scheme &s = scheme();
    if (s.window->layers().arElem.empty())
        s.window->Zapusk();
    DrawingSurface *surface = s.window->surface();
    QImage image = viewImage();
    QScrollBar *bar =
        state.range(0) == 2 ? surface->horizontalScrollBar() : surface->verticalScrollBar();
    surface->horizontalScrollBar()->setValue(0);
    surface->verticalScrollBar()->setValue(0);
    surface->viewport()->render(&image);
    int step = 0;
    for (auto _ : state) {
        ++step;
        const int value = state.range(0) == 0 ? (step % 2) * DrawingSurface::kScrollStep
                                              : step * DrawingSurface::kScrollStep;
        bar->setValue(value);
        surface->viewport()->render(&image);
    }
    bar->setValue(0);
    reportMemory(state);
}
BENCHMARK(BM_ScrollStep)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(40);

// The surface of the built scheme, scrolled to its top-left corner.
DrawingSurface *builtAtOrigin(Scheme &s) {
    if (s.window->layers().arElem.empty())
        s.window->Zapusk();
    DrawingSurface *surface = s.window->surface();
    surface->horizontalScrollBar()->setValue(0);
    surface->verticalScrollBar()->setValue(0);
    return surface;
}

// One drag step of a node number in the middle of the view and the repaint of the view.
void BM_DragRepaint(benchmark::State &state) {
    Scheme &s = scheme();
    DrawingSurface *surface = builtAtOrigin(s);
    Glyph *dragged = nullptr;
    for (Glyph *g : s.window->layers().arNum)
        if (g && g->isVisible() && g->Left() >= 400 && g->Top() >= 200) {
            dragged = g;
            break;
        }
    if (!dragged) {
        state.SkipWithError("no node number in view");
        return;
    }
    QImage image = viewImage();
    surface->viewport()->render(&image);
    const int left = dragged->Left(), top = dragged->Top();
    int step = 0;
    for (auto _ : state) {
        ++step;
        dragged->placeAt(left + (step % 2) * 7, top + (step % 2) * 5);
        surface->viewport()->render(&image);
    }
    dragged->placeAt(left, top);
    reportMemory(state);
}
BENCHMARK(BM_DragRepaint)->Unit(benchmark::kMillisecond)->Iterations(20);

// One drag step as the user makes it, of a load value label: a pointer move over the viewport
// with the button held, and the repaint it asks for delivered to the window (what reaches the
// screen: the glyph's old and new rectangles and its outline).
void BM_DragStepOnScreen(benchmark::State &state) {
    Scheme &s = scheme();
    DrawingSurface *surface = builtAtOrigin(s);
    QWidget *viewport = surface->viewport();
    QCoreApplication::processEvents();
    // A pixel of a load value label in the middle of the view that no glyph above it covers (on
    // this scheme the node numbers lie wholly under forces, supports and labels).
    const std::vector<Glyph *> all = s.window->layers().glyphsInStackingOrder();
    QPoint grab;
    for (std::size_t i = 0; i < all.size() && grab.isNull(); ++i) {
        const Glyph *g = all[i];
        if (g->type() != kZnacenieGlyphType || !g->isVisible() || g->Left() < 400 ||
            g->Top() < 200 || g->Left() > 700 || g->Top() > 350)
            continue;
        std::vector<QRect> above;
        const QRect own = g->schemeRect().toAlignedRect();
        for (std::size_t k = i + 1; k < all.size(); ++k)
            if (all[k]->isVisible() && all[k]->schemeRect().toAlignedRect().intersects(own))
                above.push_back(all[k]->schemeRect().toAlignedRect());
        for (int y = own.top(); y <= own.bottom() && grab.isNull(); ++y)
            for (int x = own.left(); x <= own.right() && grab.isNull(); ++x)
                if (std::none_of(above.begin(), above.end(),
                                 [&](const QRect &r) { return r.contains(x, y); }))
                    grab = QPoint(x, y);
    }
    if (grab.isNull()) {
        state.SkipWithError("no label in view to grab");
        return;
    }
    const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButton button,
                          Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), QPointF(viewport->mapToGlobal(at)), button, held,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
    int step = 0;
    for (auto _ : state) {
        ++step;
        send(QEvent::MouseMove, grab + QPoint(7, 5) * (step % 2 + 1), Qt::NoButton, Qt::LeftButton);
        QCoreApplication::sendPostedEvents();
    }
    send(QEvent::MouseButtonRelease, grab + QPoint(7, 5), Qt::LeftButton, Qt::NoButton);
    QCoreApplication::processEvents();
    reportMemory(state);
}
BENCHMARK(BM_DragStepOnScreen)->Unit(benchmark::kMillisecond)->Iterations(20);

// A build and the first complete paint of the view (the model stands in for the file read).
void BM_BuildAndPaint(benchmark::State &state) {
    Scheme &s = scheme();
    QImage image = viewImage();
    for (auto _ : state) {
        s.window->Zapusk();
        s.window->surface()->viewport()->render(&image);
    }
    reportMemory(state);
}
BENCHMARK(BM_BuildAndPaint)->Unit(benchmark::kMillisecond)->Iterations(2);

// A scale change and the repaint of the view.
void BM_ScaleChangeAndPaint(benchmark::State &state) {
    Scheme &s = scheme();
    if (s.window->layers().arElem.empty())
        s.window->Zapusk();
    QImage image = viewImage();
    bool larger = false;
    for (auto _ : state) {
        larger = !larger;
        s.platform.inputAnswers.push_back(larger ? QStringLiteral("60") : QStringLiteral("50"));
        s.window->MastabClick();
        s.window->surface()->viewport()->render(&image);
    }
    reportMemory(state);
}
BENCHMARK(BM_ScaleChangeAndPaint)->Unit(benchmark::kMillisecond)->Iterations(2);

// The built scheme with the window's veil of crowded labels on (as the window starts) or off
// (every glyph drawn); off again and at the default scale afterwards, as the others expect.
class VeiledScheme {
public:
    explicit VeiledScheme(bool veil) : s(scheme()) {
        if (s.window->layers().arElem.empty())
            s.window->Zapusk();
        s.window->part("HideCrowded")->setChecked(veil);
    }
    ~VeiledScheme() {
        s.window->part("HideCrowded")->setChecked(false);
        s.window->view().setScale(50);
    }
    Scheme &s;
};

// One step of Ctrl and the wheel about the view's centre, in and out in turn, with the repaint of
// the view. Arg 1: crowded labels veiled; 0: every glyph drawn.
void BM_WheelZoomStep(benchmark::State &state) {
    const VeiledScheme veiled(state.range(0) != 0);
    QWidget *viewport = veiled.s.window->surface()->viewport();
    QImage image = viewImage();
    viewport->render(&image);
    bool in = false;
    for (auto _ : state) {
        in = !in;
        veiled.s.window->zoomAt(in ? DrawingSurface::kZoomStep : 1 / DrawingSurface::kZoomStep,
                                viewport->rect().center());
        viewport->render(&image);
    }
    reportMemory(state);
}
BENCHMARK(BM_WheelZoomStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(4);

// A node at the view's top-left corner (X 0, Y 255) moved as one step of a drag in the edit mode
// (the edit, its bars, loads, supports and value labels following, and the repaint of the view),
// back and forth: arg 0. Arg 1: the move undone, with the repaint.
void BM_MoveNode(benchmark::State &state) {
    Scheme &s = scheme();
    if (s.window->layers().arElem.empty())
        s.window->Zapusk();
    const bool undo = state.range(0) != 0;
    QWidget *viewport = s.window->surface()->viewport();
    QImage image = viewImage();
    viewport->render(&image);
    EditOp move;
    move.kind = EditOp::Kind::MoveNode;
    move.node = 255 * kColumns + 1;
    move.y = 255;
    bool out = false;
    for (auto _ : state) {
        if (undo) {
            state.PauseTiming();
            move.x = 0.4L;
            s.document.edit(move);
            viewport->render(&image);
            state.ResumeTiming();
            s.document.undoStack().undo();
        } else {
            out = !out;
            move.x = out ? 0.4L : 0;
            s.document.edit(move, 1);
        }
        viewport->render(&image);
    }
    s.document.undoStack().clear();
    reportMemory(state);
}
BENCHMARK(BM_MoveNode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

// The fit command from the default scale, with the repaint of the view. Arg as for the zoom.
void BM_FitView(benchmark::State &state) {
    const VeiledScheme veiled(state.range(0) != 0);
    QWidget *viewport = veiled.s.window->surface()->viewport();
    QImage image = viewImage();
    for (auto _ : state) {
        state.PauseTiming();
        veiled.s.window->view().setScale(50);
        viewport->render(&image);
        state.ResumeTiming();
        veiled.s.window->FitViewClick();
        viewport->render(&image);
    }
    reportMemory(state);
}
BENCHMARK(BM_FitView)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// Paints the visible glyphs that meet the view straight into the image, in the order given;
// returns how many.
template <typename G> std::size_t paintStraight(QImage &image, const std::vector<G *> &glyphs) {
    const QRect view(0, 0, 800, 400);
    QStyleOptionGraphicsItem option;
    QPainter painter(&image);
    painter.fillRect(view, Qt::white);
    std::size_t drawn = 0;
    for (G *g : glyphs) {
        if (!g || !g->isVisible() ||
            !view.intersects(QRect(g->Left(), g->Top(), g->Width(), g->Height())))
            continue;
        ++drawn;
        painter.save();
        painter.translate(g->Left(), g->Top());
        g->paint(&painter, &option, nullptr);
        painter.restore();
    }
    return drawn;
}

// The floor: every visible glyph that meets the view painted straight into the image, in
// stacking order, with nothing but a translation between them.
void BM_StraightDrawing(benchmark::State &state) {
    Scheme &s = scheme();
    if (s.window->layers().arElem.empty())
        s.window->Zapusk();
    const std::vector<Glyph *> glyphs = s.window->layers().glyphsInStackingOrder();
    QImage image = viewImage();
    std::size_t drawn = 0;
    for (auto _ : state)
        drawn = paintStraight(image, glyphs);
    state.counters["glyphs_in_view"] = double(drawn);
    reportMemory(state);
}
BENCHMARK(BM_StraightDrawing)->Unit(benchmark::kMillisecond)->Iterations(5);

// The floor of one kind. Arg: 0 elements, 1 node numbers, 2 forces, 3 supports, 4 value labels.
void BM_StraightDrawingKind(benchmark::State &state) {
    Scheme &s = scheme();
    if (s.window->layers().arElem.empty())
        s.window->Zapusk();
    const SchemeLayers &l = s.window->layers();
    QImage image = viewImage();
    std::size_t drawn = 0;
    const char *const names[] = {"TElem", "TNum", "TSila", "TOpora", "TZnacenie"};
    state.SetLabel(names[state.range(0)]);
    for (auto _ : state) {
        switch (state.range(0)) {
        case 0:
            drawn = paintStraight(image, l.arElem);
            break;
        case 1:
            drawn = paintStraight(image, l.arNum);
            break;
        case 2:
            drawn = paintStraight(image, l.arSila);
            break;
        case 3:
            drawn = paintStraight(image, l.arOpora);
            break;
        default:
            drawn = paintStraight(image, l.arZnacenie);
            break;
        }
    }
    state.counters["glyphs_in_view"] = double(drawn);
}
BENCHMARK(BM_StraightDrawingKind)->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

namespace {

// One click on a glyph check box of the settings window, on and off in turn, the event pass
// that follows it and the repaint of the view.
void BM_CheckBoxClick(benchmark::State &state) {
    Scheme &s = scheme();
    if (s.window->layers().arElem.empty())
        s.window->Zapusk();
    SettingsWindow *w = s.window->settingsWindow();
    QCheckBox *const boxes[] = {w->cbNumHide,   w->cbNumTransp,   w->cbSilaHide,  w->cbSilaTransp,
                                w->cbElemsHide, w->cbElemsTransp, w->cbOporaHide, w->cbOporaTransp,
                                w->cbZnacHide,  w->cbZnacenTransp};
    QCheckBox *box = boxes[state.range(0)];
    state.SetLabel(box->objectName().toStdString());
    // Open, as the check boxes are in it.
    s.window->Nastroi2Click();
    QWidget *viewport = s.window->surface()->viewport();
    // Until the view stands still: a scale change before leaves layout events that move it
    // once more, and the first click would repaint the whole view for that.
    QImage image = viewImage();
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
        viewport->render(&image);
    }
    double clickSeconds = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        box->click();
        clickSeconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        QCoreApplication::processEvents();
        viewport->render(&image);
    }
    // The click alone, before the repaint.
    state.counters["click_ms"] = 1000 * clickSeconds / double(state.iterations());
    // Back to the state the other benchmarks expect.
    if (state.iterations() % 2)
        box->click();
    QCoreApplication::processEvents();
    viewport->render(&image);
}
BENCHMARK(BM_CheckBoxClick)->DenseRange(0, 9)->Unit(benchmark::kMillisecond)->Iterations(6);

// Opening the largest model's project file in a new window: the read, the build and the first
// complete paint of the view (the window itself is made and freed outside the timing). Last in
// the program: a second scheme beside the first would raise the peak memory the others report.
void BM_OpenFile(benchmark::State &state) {
    static const std::string path = [] {
        Model model;
        fillLargestModel(model);
        const EntryFormTexts texts{kInitialTitle,
                                   std::to_string(model.NUzl),
                                   std::to_string(model.NJestk),
                                   std::to_string(model.NElem),
                                   std::to_string(model.NOpor),
                                   std::to_string(model.NRaspr)};
        const ProjectFileBytes file = projectFileBytes(model, texts);
        const std::string name = "/tmp/scheme_bench_largest_" + std::to_string(::getpid()) + ".dat";
        std::ofstream(name, std::ios::binary) << file.bytes;
        std::atexit([] { std::remove(path.c_str()); });
        return name;
    }();
    QImage image = viewImage();
    for (auto _ : state) {
        state.PauseTiming();
        ScriptedPlatform platform;
        auto document = std::make_unique<Document>();
        auto window = std::make_unique<MainWindow>(*document, platform);
        window->part("HideCrowded")->setChecked(false);
        window->show();
        state.ResumeTiming();
        if (!window->openProject(QString::fromStdString(path)))
            state.SkipWithError("the project file was not read");
        window->surface()->viewport()->render(&image);
        state.PauseTiming();
        state.counters["glyphs"] = double(window->layers().glyphsInStackingOrder().size());
        window.reset();
        document.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenFile)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
