// Writing the largest model to the bytes of its project file, as the keyboard entry form does,
// next to reading the same file in the same run. The aim is a writer within twice the reader's
// time.

#include "model/projectfile.h"
#include "model/projectwriter.h"
#include "support/largestmodel.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using strovik::Model;

const std::string &modelText() {
    static const std::string text = strovik::bench::largestModelText();
    return text;
}

// The counts as the form's activation shows them.
strovik::EntryFormTexts formTexts(const Model &m) {
    auto field = [](unsigned count) {
        std::string text(1, ' ');
        text += std::to_string(count);
        return text;
    };
    return {strovik::kInitialTitle, field(m.NUzl),  field(m.NJestk),
            field(m.NElem),         field(m.NOpor), field(m.NRaspr)};
}

void ReadLargestModel(benchmark::State &state) {
    const std::string &text = modelText();
    Model m;
    for (auto _ : state) {
        if (!strovik::ChtenieDatFromBytes(m, text))
            state.SkipWithError("read error");
        benchmark::DoNotOptimize(m.X.data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(text.size()));
}

void WriteLargestModel(benchmark::State &state) {
    Model m;
    if (!strovik::ChtenieDatFromBytes(m, modelText()))
        state.SkipWithError("read error");
    const strovik::EntryFormTexts texts = formTexts(m);
    std::size_t size = 0;
    for (auto _ : state) {
        const strovik::ProjectFileBytes file = strovik::projectFileBytes(m, texts);
        size = file.bytes.size();
        benchmark::DoNotOptimize(file.bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(size));
}

// Wall-clock time: the reader may use a second thread.
BENCHMARK(ReadLargestModel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(WriteLargestModel)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
