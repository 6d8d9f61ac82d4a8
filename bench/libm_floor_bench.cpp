// The least time of the work that the step and the grid benchmarks of ionpred_bench measure:
// their libm calls alone, with the same arguments. This program is linked with --wrap for each
// elementary function the model library calls, so that the calls of one run can be recorded;
// the timed benchmarks are in a program without the wrappers, so that they measure the code as
// the library's users run it. bench/ratios.py runs both.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <ionpred/predictor.hpp>
#include <vector>

#include "bench_inputs.hpp"
#include "libm_calls.hpp"
#include "step/coefficient_cache.hpp"

using namespace ionpred::bench;
using ionpred::detail::CoefficientCache;

namespace {

// The libm calls of the same random steps alone, with the same arguments: recorded from one
// run of the steps (the month's file read and interpolated before), then replayed. Items are
// steps.
void BM_RandomStepLibmFloor(benchmark::State& state) {
  static const ionpred::bench::LibmCalls calls = [] {
    CoefficientCache cache(kDemo);
    float fof2;
    run_step(cache, random_steps()[0], fof2);
    ionpred::bench::LibmCalls recorded;
    const ionpred::bench::LibmRecording recording(recorded);
    for (const StepInputs& in : random_steps()) run_step(cache, in, fof2);
    return recorded;
  }();
  for (auto _ : state) benchmark::DoNotOptimize(ionpred::bench::replay(calls));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRandomSteps));
  state.counters["calls_per_step"] =
      static_cast<double>(calls.count()) / static_cast<double>(kRandomSteps);
}
BENCHMARK(BM_RandomStepLibmFloor);

// The libm calls of one run of the grid path on one thread alone, with the same arguments:
// recorded from one run (the same work as a repetition of BM_GlobalGridPath, the predictor
// made anew), then replayed function by function. Items are the grid's points, so that the
// time per item is the least that a point of the grid can take on one thread.
void BM_GlobalGridLibmFloor(benchmark::State& state) {
  struct Recorded {
    ionpred::bench::LibmCalls calls;
    std::size_t points = 0;
  };
  static const Recorded recorded = [] {
    const ionpred::GridPlaces places = global_grid();
    const std::vector<ionpred::UniversalTime> times = hourly();
    ionpred::RunOptions options;
    options.threads = 1;
    Recorded r;
    const ionpred::bench::LibmRecording recording(r.calls);
    ionpred::Predictor predictor(kDemo);
    r.points = predictor.grid({1990, 172, 100.0, times, places}, options).size();
    return r;
  }();
  for (auto _ : state) benchmark::DoNotOptimize(ionpred::bench::replay(recorded.calls));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(recorded.points));
  state.counters["calls_per_point"] =
      static_cast<double>(recorded.calls.count()) / static_cast<double>(recorded.points);
}
BENCHMARK(BM_GlobalGridLibmFloor)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
