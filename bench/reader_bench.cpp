// Reading the largest project file the counts allow (support/largestmodel.h). Each reader figure is
// shown next to a floor measured in the same run: the same bytes merely split into tokens,
// which no reader can beat. The aim is a reader within twice the floor's time.

#include "model/projectfile.h"
#include "support/largestmodel.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

using strovik::Model;

using strovik::bench::kItems;
using strovik::bench::largestModelText;

const std::string &modelText() {
    static const std::string text = largestModelText();
    return text;
}

// The floor: every byte looked at once, tokens delimited as the reader delimits them.
std::size_t splitIntoTokens(const std::string &bytes) {
    std::size_t tokens = 0;
    const char *p = bytes.data();
    const char *const end = p + bytes.size();
    while (p < end) {
        while (p < end && static_cast<unsigned char>(*p) <= 0x20)
            ++p;
        if (p == end)
            break;
        ++tokens;
        while (p<end &&static_cast<unsigned char>(*p)> 0x20)
            ++p;
    }
    return tokens;
}

// The whole file in one read into a buffer of its size, as the reader does it.
std::string readFile(const std::string &path) {
    std::string bytes(std::filesystem::file_size(path), '\0');
    if (std::FILE *f = std::fopen(path.c_str(), "rb")) {
        bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
        std::fclose(f);
    }
    return bytes;
}

// The model text written once to a temporary file, removed when the program ends.
struct TemporaryModelFile {
    std::string path;
    TemporaryModelFile() {
        char name[] = "/tmp/reader_bench_XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0)
            std::abort();
        const std::string &text = modelText();
        if (write(fd, text.data(), text.size()) != ssize_t(text.size()))
            std::abort();
        close(fd);
        path = name;
    }
    ~TemporaryModelFile() { std::remove(path.c_str()); }
};

const std::string &modelFile() {
    static const TemporaryModelFile file;
    return file.path;
}

void setBytes(benchmark::State &state) {
    state.SetBytesProcessed(state.iterations() * std::int64_t(modelText().size()));
}

void FloorSplitTokens(benchmark::State &state) {
    const std::string &text = modelText();
    for (auto _ : state)
        benchmark::DoNotOptimize(splitIntoTokens(text));
    setBytes(state);
}

// The argument is the ElementReading mode: 0 automatic (a second thread for this size), 1 the
// blocks one after the other on one thread.
void ChtenieDatFromBytes(benchmark::State &state) {
    const std::string &text = modelText();
    const auto mode = static_cast<strovik::ElementReading>(state.range(0));
    Model m;
    for (auto _ : state) {
        if (!strovik::ChtenieDatFromBytes(m, text, {}, mode))
            state.SkipWithError("read error");
        benchmark::DoNotOptimize(m.X.data());
    }
    setBytes(state);
}

// Not a floor of the reader but a part of its cost that the token floor does not have: writing
// the store of the largest model (its arrays and records at their lengths, about 16 MB of 80-bit
// reals and records), with nothing read or converted. The bytes counted are the file's, so the
// figure compares with the others.
void WriteStoreOnly(benchmark::State &state) {
    constexpr std::size_t n = kItems;
    constexpr std::size_t supported = kItems / 3;
    Model m;
    for (auto _ : state) {
        m.X.assign(n, 1);
        m.Y.assign(n, 1);
        m.Nagr.assign(3 * n, 1);
        m.SvobUzel.assign(n, 1);
        m.NZ.assign(n, 1);
        m.PER.assign(n, 1);
        m.NI.assign(n, 1);
        m.NJ.assign(n, 1);
        m.TipElem.assign(n, 1);
        m.TipJestk.assign(n, 1);
        m.Dlina.assign(n, 1);
        m.Qx.assign(n, 1);
        m.Qy.assign(n, 1);
        m.arOpor.assign(supported, strovik::ZapOpor{1, 1, 1, 1});
        m.Rasp.assign(n, strovik::ZapRaspr{1, 1, 1});
        benchmark::DoNotOptimize(m.Rasp.data());
        benchmark::ClobberMemory();
    }
    setBytes(state);
}

void FloorReadFileAndSplitTokens(benchmark::State &state) {
    const std::string &path = modelFile();
    for (auto _ : state) {
        const std::string bytes = readFile(path);
        benchmark::DoNotOptimize(splitIntoTokens(bytes));
    }
    setBytes(state);
}

void ChtenieDat(benchmark::State &state) {
    const std::string &path = modelFile();
    Model m;
    for (auto _ : state) {
        if (!strovik::ChtenieDat(m, path))
            state.SkipWithError("read error");
        benchmark::DoNotOptimize(m.X.data());
    }
    setBytes(state);
}

// Wall-clock time throughout: the reader may use a second thread.
BENCHMARK(FloorSplitTokens)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ChtenieDatFromBytes)
    ->Arg(int(strovik::ElementReading::Automatic))
    ->Arg(int(strovik::ElementReading::Sequential))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(WriteStoreOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FloorReadFileAndSplitTokens)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ChtenieDat)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
