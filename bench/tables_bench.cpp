// The table windows on the largest model the counts allow (65535 rows in every table): opening
// the node table (fill, show, first paint), its Save check and its transfer, the supports
// transfer with its sort, and the memory of the five filled tables. Beside them, in the same run,
// the same node table as a QTableWidget with one item per cell: the thing to beat.
// Targets: each time under 0.2 s; the five tables under 200 MB of extra memory.

#include "editing/nodetable.h"
#include "editing/nodewindow.h"
#include "editing/supporttable.h"
#include "editing/supportwindow.h"
#include "editing/tablewindows.h"
#include "model/projectfile.h"
#include "platform/scriptedplatform.h"
#include "support/largestmodel.h"

#include <QHeaderView>
#include <QPixmap>
#include <QTableWidget>

#include <benchmark/benchmark.h>

#include <malloc.h>

namespace {

using namespace strovik;

const Model &largestModel() {
    static const Model model = [] {
        Model m;
        if (!ChtenieDatFromBytes(m, bench::largestModelText()))
            std::abort();
        return m;
    }();
    return model;
}

// Heap bytes in use, small blocks and mapped ones alike.
double heapMegabytes() {
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

void firstPaint(QWidget &window) {
    window.show();
    QPixmap picture = window.grab();
    benchmark::DoNotOptimize(picture);
    window.hide();
}

// A new window (as at program start), the entry form's fill, the window's activation, shown and
// painted once.
void NodeTableOpen(benchmark::State &state) {
    Model m = largestModel();
    ScriptedPlatform platform;
    for (auto _ : state) {
        NodeTableWindow window(platform, m);
        window.fill(false);
        platform.modalScripts.push_back([&window](QDialog &) {
            firstPaint(window);
            return int(QDialog::Rejected);
        });
        window.showModally();
    }
}

// The same texts in a QTableWidget: the fill into a grid of texts, then one item per cell.
void QTableWidgetNodeTableOpen(benchmark::State &state) {
    const Model &m = largestModel();
    for (auto _ : state) {
        TextGrid texts(kNodeColumns);
        Zapoln(texts, m, false, '.');
        QTableWidget widget(m.NUzl, kNodeColumns);
        widget.resize(513, 289);
        widget.verticalHeader()->hide();
        for (int c = 0; c < kNodeColumns; ++c)
            widget.setHorizontalHeaderItem(
                c, new QTableWidgetItem(QString::fromStdString(texts.cell(c, 0))));
        for (int r = 1; r <= m.NUzl; ++r)
            for (int c = 0; c < kNodeColumns; ++c)
                widget.setItem(r - 1, c,
                               new QTableWidgetItem(QString::fromStdString(texts.cell(c, r))));
        firstPaint(widget);
    }
}

// The fill alone, into a grid that already holds the texts (as on each opening of the entry form).
void NodeTableFill(benchmark::State &state) {
    const Model &m = largestModel();
    TextGrid grid(kNodeColumns);
    for (auto _ : state)
        Zapoln(grid, m, false, '.');
}

void NodeTableSaveCheck(benchmark::State &state) {
    const Model &m = largestModel();
    TextGrid grid(kNodeColumns);
    grid.setRowCount(m.NUzl + 1);
    Zapoln(grid, m, false, '.');
    for (auto _ : state)
        if (!ProverkaUzlov(grid, '.', [](const std::string &) {}))
            state.SkipWithError("check failed");
}

void NodeTableTransfer(benchmark::State &state) {
    Model m = largestModel();
    TextGrid grid(kNodeColumns);
    grid.setRowCount(m.NUzl + 1);
    Zapoln(grid, m, false, '.');
    for (auto _ : state) {
        benchmark::DoNotOptimize(PerenosUzlov(grid, m, '.'));
        benchmark::DoNotOptimize(m.X.data());
    }
}

// 65535 support rows in reverse node order, so that the sort has to move every row.
void SupportTableTransfer(benchmark::State &state) {
    Model m = largestModel();
    m.NUzl = bench::kItems;
    TextGrid grid(kSupportColumns);
    grid.setRowCount(bench::kItems + 1);
    for (auto _ : state) {
        state.PauseTiming();
        for (int r = 1; r <= bench::kItems; ++r) {
            grid.setCell(0, r, std::to_string(bench::kItems + 1 - r));
            grid.setCell(1, r, "0");
            grid.setCell(2, r, r % 2 ? "?" : "-0.0025");
            grid.setCell(3, r, "?");
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(PerenosOpor(grid, m, '.'));
    }
}

// Extra heap of the five windows filled from the largest model and each shown once.
void FiveTablesMemory(benchmark::State &state) {
    Model m = largestModel();
    ScriptedPlatform platform;
    for (auto _ : state) {
        const double before = heapMegabytes();
        {
            TableWindows tables(m, platform);
            tables.fillFromModel();
            for (TableKind kind : {TableKind::Nodes, TableKind::Stiffness, TableKind::Elements,
                                   TableKind::Supports, TableKind::Loads}) {
                platform.modalScripts.push_back([](QDialog &window) {
                    firstPaint(window);
                    return int(QDialog::Rejected);
                });
                tables.showTable(kind);
            }
            state.counters["extra_MB"] = heapMegabytes() - before;
        }
    }
}

// The extra heap of the node table alone as a QTableWidget, for comparison.
void QTableWidgetNodeTableMemory(benchmark::State &state) {
    const Model &m = largestModel();
    for (auto _ : state) {
        const double before = heapMegabytes();
        {
            QTableWidget widget(m.NUzl, kNodeColumns);
            {
                TextGrid texts(kNodeColumns);
                Zapoln(texts, m, false, '.');
                for (int r = 1; r <= m.NUzl; ++r)
                    for (int c = 0; c < kNodeColumns; ++c)
                        widget.setItem(
                            r - 1, c,
                            new QTableWidgetItem(QString::fromStdString(texts.cell(c, r))));
            }
            firstPaint(widget);
            state.counters["extra_MB"] = heapMegabytes() - before;
        }
    }
}

// The node table alone, the same way, to set beside the QTableWidget.
void NodeTableMemory(benchmark::State &state) {
    Model m = largestModel();
    ScriptedPlatform platform;
    for (auto _ : state) {
        const double before = heapMegabytes();
        {
            NodeTableWindow window(platform, m);
            window.fill(false);
            platform.modalScripts.push_back([](QDialog &w) {
                firstPaint(w);
                return int(QDialog::Rejected);
            });
            window.showModally();
            state.counters["extra_MB"] = heapMegabytes() - before;
        }
    }
}

BENCHMARK(NodeTableOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(QTableWidgetNodeTableOpen)->Unit(benchmark::kMillisecond);
BENCHMARK(NodeTableFill)->Unit(benchmark::kMillisecond);
BENCHMARK(NodeTableSaveCheck)->Unit(benchmark::kMillisecond);
BENCHMARK(NodeTableTransfer)->Unit(benchmark::kMillisecond);
BENCHMARK(SupportTableTransfer)->Unit(benchmark::kMillisecond);
BENCHMARK(FiveTablesMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(NodeTableMemory)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(QTableWidgetNodeTableMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
