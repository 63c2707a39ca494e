// The largest square grid with braces that a project file can hold: 148 x 148 nodes give 21 904
// nodes and 64 974 elements (149 x 149 would need 65 860). The generator's Fill, text and text
// area together, should stay under 0.3 s. The text area kinds are measured side by side on the
// same text, which is how the generator's area was chosen.

#include "mesh/gridtext.h"
#include "mesh/gridwindow.h"
#include "platform/scriptedplatform.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>

#include <benchmark/benchmark.h>

namespace {

using namespace strovik;

SetkaParameters largestSquareGrid() {
    SetkaParameters p;
    p.NX = 148;
    p.NY = 148;
    p.raskos = true;
    return p;
}

QString largestGridText() {
    std::string text = joinLines(setkaLines(largestSquareGrid()), "\n");
    text.pop_back();
    return QString::fromStdString(text);
}

// The text alone: lines, joined, as the window hands it to its area.
void BM_GridText(benchmark::State &state) {
    for (auto _ : state) {
        std::string text = joinLines(setkaLines(largestSquareGrid()), "\n");
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["lines"] = double(setkaLines(largestSquareGrid()).size());
}
BENCHMARK(BM_GridText)->Unit(benchmark::kMillisecond);

// The whole Fill of the shown window: fields read, text generated, area hidden, filled in one
// step, shown and painted.
void BM_FillWindow(benchmark::State &state) {
    ScriptedPlatform platform;
    GridWindow window(platform);
    window.edNX->setText(QStringLiteral("148"));
    window.edNY->setText(QStringLiteral("148"));
    window.show();
    for (auto _ : state) {
        window.btnFillClick();
        window.Memo1->viewport()->repaint();
    }
    if (window.elementCount() != 64974)
        state.SkipWithError("the grid was not generated");
}
BENCHMARK(BM_FillWindow)->Unit(benchmark::kMillisecond);

// One text area kind filled with one paragraph per line: hidden, the whole text at once, shown
// and painted. (The generator's area puts 32 lines in a paragraph instead, which BM_FillWindow
// shows is an order of magnitude faster than either.)
// QTextEdit lays out the whole document afterwards, a piece per idle pass, before its scroll bar
// is right; asking for its page count does that work here, so both kinds pay for what they do.
// QPlainTextEdit takes its scroll range from the line count and lays out only what it shows.
template <class Area> void BM_FillArea(benchmark::State &state) {
    const QString text = largestGridText();
    QWidget host;
    host.resize(455, 489);
    auto *area = new Area(&host);
    area->setGeometry(8, 200, 441, 249);
    host.show();
    for (auto _ : state) {
        area->hide();
        area->setPlainText(text);
        area->show();
        area->viewport()->repaint();
        benchmark::DoNotOptimize(area->document()->pageCount());
    }
}
BENCHMARK(BM_FillArea<QPlainTextEdit>)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillArea<QTextEdit>)->Unit(benchmark::kMillisecond);

} // namespace
