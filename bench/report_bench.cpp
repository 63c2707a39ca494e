// The calculation report of a model opened as the batch command opens it: the solve, the scheme,
// the input and result tables and the four diagram pages, as a PDF in memory. The opening is left
// out of the time; the solve is in it.
// Aims: examples/rama.dat under 0.5 s; the 148 x 148 grid from the generator (21 904 nodes, 86 730
// bars) under 10 s, the whole process's peak memory under 400 MiB (run it alone for that figure:
// --benchmark_filter=BM_Report/148).

#include "document/document.h"
#include "mesh/gridtext.h"
#include "output/report.h"
#include "platform/scriptedplatform.h"
#include "view/schemeview.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

namespace {

using namespace strovik;

// The project the benchmark reports on: an example, or a generated grid of n x n nodes.
QString projectFile(int n) {
    if (n == 0)
        return QStringLiteral(STROVIK_SOURCE_DIR "/examples/rama.dat");
    SetkaParameters p;
    p.NX = n;
    p.NY = n;
    const QString path =
        QDir::temp().filePath(QStringLiteral("report_bench_%1_%2.dat").arg(n).arg(::getpid()));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    for (const std::string &line : setkaLines(p))
        file.write((line + "\r\n").c_str());
    return path;
}

void BM_Report(benchmark::State &state) {
    const int n = int(state.range(0));
    const QString path = projectFile(n);
    if (path.isEmpty()) {
        state.SkipWithError("cannot write the grid");
        return;
    }
    ScriptedPlatform platform;
    Document document;
    SchemeView view(document, platform);
    ReportOutcome outcome;
    qint64 bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        document.open(path);
        state.ResumeTiming();
        const QByteArray pdf = reportPdf(view, outcome);
        bytes = pdf.size();
        benchmark::DoNotOptimize(pdf.constData());
    }
    if (n != 0)
        QFile::remove(path);
    if (!outcome.solved || !outcome.error.isEmpty())
        state.SkipWithError("the model did not solve");
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["pages"] = outcome.pages;
    state.counters["pdf_MiB"] = double(bytes) / (1 << 20);
    state.counters["peak_MiB"] = double(usage.ru_maxrss) / 1024;
}
BENCHMARK(BM_Report)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Report)->Arg(148)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
