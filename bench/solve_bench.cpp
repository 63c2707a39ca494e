// The linear static analysis, step by step: assembly, ordering (with the symbolic analysis),
// factorization, solve (the iterative refinement: each step a residual in long double and a solve
// with the factor) and end forces (with reactions and residuals), and the whole solve.
// Models: the mesh generator's 148 x 148 grid with braces (the largest braced grid a project
// file holds: 21 904 nodes, 64 974 bars, 65 268 equations), loaded at every node; the largest
// model of the reader benchmark (a mechanism: its hinged chain carries nodal moments at joints
// whose bars are all released, which the assembly finds); a simple beam in 65 534 bars, whose
// refinement needs the long double factorization. Target: every step of the grid but the
// factorization under 30 % of it, the grid under 1 s in all.

#include "analysis/frame.h"
#include "mesh/gridtext.h"
#include "model/projectfile.h"
#include "support/largestmodel.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

using strovik::FrameInput;
using strovik::FrameSolver;

FrameInput gridInput() {
    strovik::SetkaParameters p;
    p.NX = 148;
    p.NY = 148;
    strovik::Model m;
    if (!strovik::ChtenieDatFromBytes(m, strovik::joinLines(strovik::setkaLines(p), "\r\n")))
        std::abort();
    FrameInput in = strovik::frameInputFromModel(m);
    for (std::size_t n = 0; n < in.X.size(); ++n) {
        in.Nagr[3 * n] = 1.0 + double(n % 7);
        in.Nagr[3 * n + 1] = -10.0 - double(n % 5);
    }
    return in;
}

FrameInput largestInput() {
    strovik::Model m;
    strovik::ChtenieDatFromBytes(m, strovik::bench::largestModelText());
    return strovik::frameInputFromModel(m);
}

// A simple 6 m beam in 65 534 bars under a uniform load: beyond what the double factorization
// carries, solved with the long double one.
FrameInput longBeamInput() {
    constexpr int bars = 65534;
    FrameInput in;
    for (int n = 0; n <= bars; ++n) {
        in.X.push_back(6.0 * n / bars);
        in.Y.push_back(0);
        in.Nagr.insert(in.Nagr.end(), {0, 0, 0});
    }
    for (int n = 1; n <= bars; ++n)
        in.elements.push_back(strovik::FrameElement{n, n + 1, 1, 1, 0.01, 2e-4, 2.1e11, 0, -10});
    in.supports = {{1, 0}, {2, 0}, {3 * bars + 2, 0}};
    return in;
}

const FrameInput &model(int which) {
    static const FrameInput grid = gridInput();
    static const FrameInput largest = largestInput();
    static const FrameInput beam = longBeamInput();
    return which == 0 ? grid : which == 1 ? largest : beam;
}

enum Step { Assembly, Ordering, Factorization, Solve, EndForces };

bool runStep(FrameSolver &s, int step) {
    switch (step) {
    case Assembly:
        return s.assemble();
    case Ordering:
        return s.order();
    case Factorization:
        return s.factorize();
    case Solve:
        return s.solve();
    default:
        return s.endForces();
    }
}

// Arguments: the model (0 grid, 1 largest reader model) and the step; the steps before it run
// outside the timing. A step the model does not reach (a mechanism stops at the factorization)
// is reported as skipped, with the reason.
void SolveStep(benchmark::State &state) {
    const FrameInput &in = model(int(state.range(0)));
    const int step = int(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        FrameSolver solver(in);
        for (int s = 0; s < step; ++s)
            if (!runStep(solver, s)) {
                state.SkipWithError(solver.result().messages.empty()
                                        ? "stopped"
                                        : solver.result().messages.back().c_str());
                return;
            }
        state.ResumeTiming();
        const bool ok = runStep(solver, step);
        state.PauseTiming();
        // A mechanism found by the assembly or the factorization was measured all the same.
        if (!ok && solver.result().status != strovik::FrameResult::Status::Mechanism) {
            state.SkipWithError("step failed");
            return;
        }
        state.counters["equations"] = double(solver.result().equations);
        state.counters["factorNonZeros"] = double(solver.result().factorNonZeros);
        state.counters["refinementSteps"] = double(solver.result().refinementSteps);
        state.ResumeTiming();
    }
}

void WholeSolve(benchmark::State &state) {
    const FrameInput &in = model(int(state.range(0)));
    for (auto _ : state) {
        const strovik::FrameResult r = strovik::solveFrame(in);
        benchmark::DoNotOptimize(r.residual);
        state.counters["solved"] = r.status == strovik::FrameResult::Status::Solved;
        state.counters["refinementSteps"] = double(r.refinementSteps);
        state.counters["wideFactor"] = double(r.wideFactor);
    }
}

} // namespace

BENCHMARK(SolveStep)
    ->ArgsProduct({{0, 1, 2}, {Assembly, Ordering, Factorization, Solve, EndForces}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(WholeSolve)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
