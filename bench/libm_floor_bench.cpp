// The least time of the work that the step, points and grid benchmarks of ionpred_bench
// measure: their libm calls alone, with the same arguments (and for the steps, in their order
// with the dependencies between them); and the other part of that work, the
// library's arithmetic alone, with the results of the calls handed back from a recording. This
// program is linked with --wrap for each elementary function the model library calls, so that the
// calls of one run can be recorded; the timed benchmarks are in a program without the wrappers, so
// that they measure the code as the library's users run it. bench/ratios.py runs both.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <ionpred/predictor.hpp>
#include <vector>

#include "bench_inputs.hpp"
#include "coefficients/coefficient_cache.hpp"
#include "libm_calls.hpp"
#include "step/point_runs.hpp"

using namespace ionpred::bench;
using ionpred::detail::CoefficientCache;
using ionpred::detail::PointInputs;
using ionpred::detail::PointValues;

namespace {

// The libm calls of the same random steps alone, with the same arguments: recorded from one
// run of the steps (run once before, so that the month's file is read and the step driver's
// kept place is the last step's as in every timed run), then replayed function by function,
// each call free to overlap the others (throughput). Items are steps.
void BM_RandomStepLibmFloor(benchmark::State& state) {
  static const ionpred::bench::LibmCalls calls = [] {
    CoefficientCache cache(kDemo);
    float fof2;
    for (const StepInputs& in : random_steps()) run_step(cache, in, fof2);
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

// The calls of the same random steps in the order the steps made them (the steps run once
// before, so that the step driver's kept place is the last step's as in every timed run), with
// the earlier calls of its step whose results each call's argument depends on: for each call,
// its step runs again (after the step before it, so that the driver keeps what it kept in the
// recording) with that call's result changed and the others' handed back as recorded, and the
// later calls whose arguments moved depend on it.
const ionpred::bench::LibmSequence& random_step_sequence() {
  static const ionpred::bench::LibmSequence sequence = [] {
    CoefficientCache cache(kDemo);
    float fof2;
    const std::vector<StepInputs>& steps = random_steps();
    for (const StepInputs& in : steps) run_step(cache, in, fof2);
    ionpred::bench::LibmSequence recorded;
    std::vector<std::size_t> starts;  // of each step's calls, and the end of the last's
    {
      const ionpred::bench::LibmSequenceRecording recording(recorded);
      for (const StepInputs& in : steps) {
        starts.push_back(recorded.size());
        run_step(cache, in, fof2);
      }
    }
    starts.push_back(recorded.size());
    std::vector<std::vector<std::size_t>> depends(recorded.size());
    for (std::size_t s = 0; s < steps.size(); ++s) {
      const StepInputs& before = steps[(s + steps.size() - 1) % steps.size()];
      for (std::size_t k = starts[s]; k + 1 < starts[s + 1]; ++k) {
        run_step(cache, before, fof2);
        const ionpred::bench::LibmDependencyProbe probe(recorded, starts[s], k);
        run_step(cache, steps[s], fof2);
        for (const std::size_t later : probe.moved()) depends[later].push_back(k);
      }
    }
    recorded.depends_from.push_back(0);
    for (const std::vector<std::size_t>& on : depends) {
      recorded.depends.insert(recorded.depends.end(), on.begin(), on.end());
      recorded.depends_from.push_back(recorded.depends.size());
    }
    return recorded;
  }();
  return sequence;
}

// The random steps' calls in their order, each free to overlap the others, and each waiting
// for the calls whose results the step's argument depends on (latency): the least time of the
// calls as the step makes them. Items are steps.
void random_step_in_order(benchmark::State& state, const bool chained) {
  const ionpred::bench::LibmSequence& sequence = random_step_sequence();
  std::vector<double> results;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ionpred::bench::replay_in_order(sequence, chained, results));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRandomSteps));
  std::size_t waiting = 0;  // calls that depend on an earlier one
  for (std::size_t k = 0; k < sequence.size(); ++k) {
    waiting += sequence.depends_from[k + 1] > sequence.depends_from[k];
  }
  state.counters["calls_per_step"] =
      static_cast<double>(sequence.size()) / static_cast<double>(kRandomSteps);
  state.counters["dependent_calls_per_step"] =
      static_cast<double>(waiting) / static_cast<double>(kRandomSteps);
}
void BM_RandomStepLibmInOrder(benchmark::State& state) {
  random_step_in_order(state, false);
}
BENCHMARK(BM_RandomStepLibmInOrder);
void BM_RandomStepLibmLatency(benchmark::State& state) {
  random_step_in_order(state, true);
}
BENCHMARK(BM_RandomStepLibmLatency);

// The libm calls of BM_Points (alternating_months:0, one thread) alone, with the same
// arguments: recorded from one call of points() on the same requests (their month read
// before), then replayed function by function. Items are points.
void BM_PointsLibmFloor(benchmark::State& state) {
  static const ionpred::bench::LibmCalls calls = [] {
    const std::vector<ionpred::StepRequest> requests = random_point_requests(false);
    ionpred::Predictor predictor(kDemo);
    ionpred::RunOptions options;
    options.threads = 1;
    predictor.points(requests, options);
    ionpred::bench::LibmCalls recorded;
    const ionpred::bench::LibmRecording recording(recorded);
    predictor.points(requests, options);
    return recorded;
  }();
  const std::size_t points = random_point_requests(false).size();
  for (auto _ : state) benchmark::DoNotOptimize(ionpred::bench::replay(calls));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points));
  state.counters["calls_per_point"] =
      static_cast<double>(calls.count()) / static_cast<double>(points);
}
BENCHMARK(BM_PointsLibmFloor)->Unit(benchmark::kMillisecond);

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

// The arithmetic alone of some work: the work run once with its calls' results recorded, then
// timed with them handed back. Handing a result back costs a few instructions, so the time is a
// little above that of the arithmetic itself. The work must make the same calls on every run.
template <typename Work>
void time_arithmetic(benchmark::State& state, const Work& work) {
  ionpred::bench::LibmResults results;
  {
    const ionpred::bench::LibmResultRecording recording(results);
    work();
  }
  for (auto _ : state) {
    const ionpred::bench::LibmResultReplay replay(results);
    work();
    if (!replay.complete()) {
      state.SkipWithError("the work made fewer calls than recorded");
      break;
    }
  }
  state.counters["calls_per_run"] = static_cast<double>(results.functions.size());
}

// The random steps of BM_RandomStep, arithmetic alone. The steps run once before the
// recording, so that the step driver's kept place is the last step's in the recording as in
// every timed run.
void BM_RandomStepArithmetic(benchmark::State& state) {
  CoefficientCache cache(kDemo);
  float fof2 = 0.0f;
  const auto steps = [&] {
    for (const StepInputs& in : random_steps()) run_step(cache, in, fof2);
    benchmark::DoNotOptimize(fof2);
  };
  steps();
  time_arithmetic(state, steps);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRandomSteps));
}
BENCHMARK(BM_RandomStepArithmetic);

// The same random steps in runs of evaluate_points (BM_RandomStepRuns), arithmetic alone.
void BM_RandomStepRunsArithmetic(benchmark::State& state) {
  CoefficientCache cache(kDemo);
  const std::vector<PointInputs> points = random_step_points(cache);
  std::vector<PointValues> values(points.size());
  time_arithmetic(state, [&] {
    ionpred::detail::evaluate_points(points, values);
    benchmark::DoNotOptimize(values.data());
  });
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
}
BENCHMARK(BM_RandomStepRunsArithmetic);

// The grid path on one thread (BM_GlobalGridPath/threads:1), arithmetic alone, the predictor
// made anew in each run as there.
void BM_GlobalGridArithmetic(benchmark::State& state) {
  const ionpred::GridPlaces places = global_grid();
  const std::vector<ionpred::UniversalTime> times = hourly();
  ionpred::RunOptions options;
  options.threads = 1;
  std::int64_t points = 0;  // of a run
  time_arithmetic(state, [&] {
    ionpred::Predictor predictor(kDemo);
    const std::vector<ionpred::LayerFrequencies> values =
        predictor.grid({1990, 172, 100.0, times, places}, options);
    benchmark::DoNotOptimize(values.data());
    points = static_cast<std::int64_t>(values.size());
  });
  state.SetItemsProcessed(state.iterations() * points);
}
BENCHMARK(BM_GlobalGridArithmetic)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
