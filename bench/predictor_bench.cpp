// Speed of the predictor: random steps and points (whose libm calls alone ionpred_libm_floor
// times), the models of one step, a day's rows through the step driver and through the
// console, and a global grid through the grid path against the same grid step by step. Every result
// is reported per step, row or point (items_per_second); bench/ratios.py prints their ratios.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <ionpred/predictor.hpp>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "batch/command_values.hpp"
#include "batch/grid_blocks.hpp"
#include "bench_inputs.hpp"
#include "coefficients/coefficient_cache.hpp"
#include "common/calendar_month.hpp"
#include "dialogue/console_output.hpp"
#include "dialogue/run_dialogue.hpp"
#include "geometry/field_dip.hpp"
#include "geometry/magnetic_field.hpp"
#include "models/compute_fof2.hpp"
#include "predictor/grid_engine.hpp"
#include "predictor/parallel_for.hpp"
#include "step/evaluate_step.hpp"
#include "step/point_runs.hpp"

using namespace ionpred::console;
using namespace ionpred::detail;
using namespace ionpred::bench;

namespace {

void BM_RandomStep(benchmark::State& state) {
  CoefficientCache cache(kDemo);
  const std::vector<StepInputs>& steps = random_steps();
  std::size_t k = 0;
  float fof2;
  for (auto _ : state) {
    run_step(cache, steps[k], fof2);
    benchmark::DoNotOptimize(fof2);
    k = (k + 1) % steps.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RandomStep);

// The same random steps in runs of evaluate_points, the path of Predictor::points: the same
// libm calls with the same arguments.
void BM_RandomStepRuns(benchmark::State& state) {
  CoefficientCache cache(kDemo);
  const std::vector<PointInputs> points = random_step_points(cache);
  std::vector<PointValues> values(points.size());
  for (auto _ : state) {
    evaluate_points(points, values);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(points.size()));
}
BENCHMARK(BM_RandomStepRuns);

// The rows of a one-minute day at one place through the step driver: 1441 steps.
void BM_DayRow(benchmark::State& state) {
  CoefficientCache cache(kDemo);
  const float lat = 40.0f, lon = 255.0f, ssn = 100.0f;
  const std::int16_t year = 1990, day = 172, second = 0;
  float sunrise, sunset, foe, fof1, fof2;
  for (auto _ : state) {
    for (int minutes = 0; minutes <= 24 * 60; ++minutes) {
      const auto hour = static_cast<std::int16_t>(minutes / 60);
      const auto minute = static_cast<std::int16_t>(minutes % 60);
      evaluate_step_with(cache, lat, lon, year, day, hour, minute, second, ssn, sunrise, sunset,
                         foe, fof1, fof2);
      benchmark::DoNotOptimize(fof2);
    }
  }
  state.SetItemsProcessed(state.iterations() * (24 * 60 + 1));
}
BENCHMARK(BM_DayRow);

// One step of the driver at a place, the minute moving on each time.
void BM_EvaluateStep(benchmark::State& state) {
  CoefficientCache cache(kDemo);
  const float lat = 40.0f, lon = 255.0f, ssn = 100.0f;
  const std::int16_t year = 1990, day = 172, second = 0;
  std::int16_t hour = 0, minute = 0;
  float sunrise, sunset, foe, fof1, fof2;
  for (auto _ : state) {
    evaluate_step_with(cache, lat, lon, year, day, hour, minute, second, ssn, sunrise, sunset, foe,
                       fof1, fof2);
    benchmark::DoNotOptimize(fof2);
    minute = static_cast<std::int16_t>((minute + 1) % 60);
    if (minute == 0) hour = static_cast<std::int16_t>((hour + 1) % 24);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EvaluateStep);

void BM_MagneticField(benchmark::State& state) {
  float lat = -60.0f;
  const float lon = 283.0f, height = STEP_FIELD_HEIGHT;
  float north, east, down, total, dip, modip;
  for (auto _ : state) {
    magnetic_field(lat, lon, height, north, east, down, total, dip, modip);
    benchmark::DoNotOptimize(modip);
    lat = lat < 60.0f ? lat + 0.5f : -60.0f;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MagneticField);

// The dip and modified dip by the step's route, with the build of the field recursion that
// the processor runs best, and with the baseline build, as a processor without AVX2 runs it.
void field_dip_with(benchmark::State& state, const VectorBuild build) {
  float lat = -60.0f;
  const float lon = 283.0f, height = 300.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(field_dip(field_position(lat, lon), height, build));
    lat = lat < 60.0f ? lat + 0.5f : -60.0f;
  }
  state.SetItemsProcessed(state.iterations());
}
void BM_FieldDip(benchmark::State& state) {
  field_dip_with(state, best_vector_build());
}
BENCHMARK(BM_FieldDip);
void BM_FieldDipBaseline(benchmark::State& state) {
  field_dip_with(state, VectorBuild::kBaseline);
}
BENCHMARK(BM_FieldDipBaseline);

// The dips of a run of 32 independent places (as a run of points holds them) one place after
// the other by field_dip, and two at a time by field_dips, in the build that the processor
// runs best and in the baseline build; reported per place.
constexpr std::size_t kFieldRun = 32;

std::vector<FieldPosition> field_run_positions() {
  std::mt19937 generator(32u);
  std::uniform_real_distribution<float> latitude(-90.0f, 90.0f), longitude(0.0f, 360.0f);
  std::vector<FieldPosition> positions;
  for (std::size_t k = 0; k < kFieldRun; ++k) {
    positions.push_back(field_position(latitude(generator), longitude(generator)));
  }
  return positions;
}

void field_run_with(benchmark::State& state, const VectorBuild build, const bool paired) {
  const std::vector<FieldPosition> positions = field_run_positions();
  std::vector<FieldDip> dips(positions.size());
  for (auto _ : state) {
    if (paired) {
      field_dips(positions, STEP_FIELD_HEIGHT, dips, build);
    } else {
      for (std::size_t k = 0; k < positions.size(); ++k) {
        dips[k] = field_dip(positions[k], STEP_FIELD_HEIGHT, build);
      }
    }
    benchmark::DoNotOptimize(dips.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(positions.size()));
}
void BM_FieldDipRun(benchmark::State& state) {
  field_run_with(state, best_vector_build(), false);
}
BENCHMARK(BM_FieldDipRun);
void BM_FieldDipRunPaired(benchmark::State& state) {
  field_run_with(state, best_vector_build(), true);
}
BENCHMARK(BM_FieldDipRunPaired);
void BM_FieldDipRunBaseline(benchmark::State& state) {
  field_run_with(state, VectorBuild::kBaseline, false);
}
BENCHMARK(BM_FieldDipRunBaseline);
void BM_FieldDipRunPairedBaseline(benchmark::State& state) {
  field_run_with(state, VectorBuild::kBaseline, true);
}
BENCHMARK(BM_FieldDipRunPairedBaseline);

void BM_ComputeFof2(benchmark::State& state) {
  CoefficientCache cache(kDemo);
  const MapCoefficientArray& coefficients = cache.update(6, 100.0f);
  const float modip = 51.5f, lat = 45.0f, lon = 10.0f;
  float ut = 0.0f, fof2;
  for (auto _ : state) {
    compute_fof2(modip, lat, lon, coefficients, ut, fof2);
    benchmark::DoNotOptimize(fof2);
    ut = ut < 23.75f ? ut + 0.25f : 0.0f;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ComputeFof2);

// The time series of the foF2 map at one universal time, from the arranged coefficients.
void BM_Fof2TimeSeries(benchmark::State& state) {
  CoefficientCache cache(kDemo);
  cache.update(6, 100.0f);
  float ut = 0.0f;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fof2_time_series(cache.series_coefficients(), ut));
    ut = ut < 23.75f ? ut + 0.25f : 0.0f;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Fof2TimeSeries);

// The foF2 map at a day's 24 hourly times at the 360 places of a latitude row, per place and
// time: the row's times side by side, the series multiplied by the row's powers of the cosine
// of the latitude once for the row (fof2_row_sums).
void BM_Fof2SumsOfARow(benchmark::State& state) {
  CoefficientCache cache(kDemo);
  cache.update(6, 100.0f);
  std::vector<Fof2TimeSeries> series(24);
  for (std::size_t t = 0; t < series.size(); ++t) {
    series[t] = fof2_time_series(cache.series_coefficients(), static_cast<float>(t));
  }
  const float latitude = 40.0f;
  const float cos_latitude =
      static_cast<float>(std::cos(static_cast<double>(latitude) * DEG_TO_RAD));
  std::vector<Fof2Geography> places;
  for (int j = 0; j < 360; ++j) {
    places.push_back(fof2_geography_with_cosine(-60.0f + j / 3.0f, cos_latitude,
                                                fof2_longitude_terms(static_cast<float>(j))));
  }
  std::vector<float> fof2(series.size());
  for (auto _ : state) {
    Fof2RowSeries row;
    fof2_row_series(series, cos_latitude, row);
    for (const Fof2Geography& place : places) {
      fof2_row_sums(row, place, fof2);
      benchmark::DoNotOptimize(fof2.data());
    }
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<std::int64_t>(places.size() * series.size()));
}
BENCHMARK(BM_Fof2SumsOfARow);

// A whole day at a one-minute interval through the console dialogue, its output to a null
// stream: 1441 rows.
void BM_ConsoleDayOneMinute(benchmark::State& state) {
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(kDemo);
  static char input[] = "40\n255\n90\n172\n1\n100\nn\n";
  std::FILE* null = std::fopen("/dev/null", "w");
  for (auto _ : state) {
    std::FILE* in = fmemopen(input, sizeof input - 1, "r");
    console_attach(in, null, false);
    benchmark::DoNotOptimize(run_dialogue());
    console_finish();
    std::fclose(in);
  }
  std::fclose(null);
  std::filesystem::current_path(here);
  state.SetItemsProcessed(state.iterations() * 1441);
}
BENCHMARK(BM_ConsoleDayOneMinute)->Unit(benchmark::kMillisecond);

// The grid point by point through the public Predictor::step, as a user of the library
// would loop: place by place, each place at the day's 24 times in turn (so that the step
// driver keeps the place's terms from one time to the next), on one thread.
void BM_GlobalGridStepsByPlace(benchmark::State& state) {
  const ionpred::GridPlaces places = global_grid();
  const std::vector<ionpred::UniversalTime> times = hourly();
  ionpred::Predictor predictor(kDemo);
  for (auto _ : state) {
    for (const float lat : places.latitudes) {
      for (const float lon : places.longitudes) {
        for (const ionpred::UniversalTime& t : times) {
          benchmark::DoNotOptimize(predictor.step({.latitude = lat,
                                                   .longitude = lon,
                                                   .year = 1990,
                                                   .day = 172,
                                                   .time = t,
                                                   .sunspot_number = 100}));
        }
      }
    }
  }
  state.SetItemsProcessed(
      state.iterations() *
      static_cast<std::int64_t>(times.size() * places.latitudes.size() * places.longitudes.size()));
}
BENCHMARK(BM_GlobalGridStepsByPlace)->Unit(benchmark::kMillisecond)->UseRealTime();

// The grid path of ionpred-map: a fresh predictor for each run (the month's file read and the
// field of every place worked out anew), on the given number of threads.
void BM_GlobalGridPath(benchmark::State& state) {
  const ionpred::GridPlaces places = global_grid();
  const std::vector<ionpred::UniversalTime> times = hourly();
  ionpred::RunOptions options;
  options.threads = static_cast<unsigned>(state.range(0));
  std::int64_t points = 0;
  for (auto _ : state) {
    ionpred::Predictor predictor(kDemo);
    const std::vector<ionpred::LayerFrequencies> values =
        predictor.grid({1990, 172, 100.0, times, places}, options);
    benchmark::DoNotOptimize(values.data());
    points += static_cast<std::int64_t>(values.size());
  }
  state.SetItemsProcessed(points);
}

// The field of every place of the global grid, as a fresh predictor works it out for its
// grid, on one thread; reported per place.
void BM_GridPlaceFields(benchmark::State& state) {
  const ionpred::GridPlaces places = global_grid();
  const std::vector<float>& latitudes = places.latitudes;
  const std::vector<float>& longitudes = places.longitudes;
  for (auto _ : state) {
    const std::vector<GridPlaceField> fields = grid_place_fields(latitudes, longitudes, 1, {});
    benchmark::DoNotOptimize(fields.data());
  }
  state.SetItemsProcessed(state.iterations() *
                          static_cast<std::int64_t>(latitudes.size() * longitudes.size()));
}
BENCHMARK(BM_GridPlaceFields)->Unit(benchmark::kMillisecond);

// Independent points through points() on one thread: random_point_requests, in one month
// (range 0 = 0) or with the months alternating from point to point (range 0 = 1).
void BM_Points(benchmark::State& state) {
  const std::vector<ionpred::StepRequest> requests = random_point_requests(state.range(0) != 0);
  ionpred::Predictor predictor(kDemo);
  ionpred::RunOptions options;
  options.threads = 1;
  predictor.points(requests, options);  // every month read before the timing
  for (auto _ : state) {
    const std::vector<ionpred::StepResult> results = predictor.points(requests, options);
    benchmark::DoNotOptimize(results.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(requests.size()));
}
BENCHMARK(BM_Points)->ArgName("alternating_months")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A station list through points() on one thread: 100 places, each at every 10 minutes of one
// day, in shuffled order (100 000 points), so that points() must find the repeated places.
void BM_PointsStations(benchmark::State& state) {
  std::vector<ionpred::StepRequest> requests;
  std::uint32_t seed = 54321;
  const auto uniform = [&](double low, double high) {
    seed = seed * 1664525u + 1013904223u;
    return low + (high - low) * (seed >> 8) / double(1u << 24);
  };
  for (int station = 0; station < 100; ++station) {
    const double lat = uniform(-80, 80), lon = uniform(0, 360);
    for (int minutes = 0; minutes < 24 * 60 && requests.size() < 100000; minutes += 10) {
      for (int repeat = 0; repeat < 7; ++repeat) {
        requests.push_back({.latitude = lat,
                            .longitude = lon,
                            .year = 1990,
                            .day = 172 + repeat,
                            .time = {minutes / 60, minutes % 60},
                            .sunspot_number = 100});
      }
    }
  }
  for (std::size_t k = requests.size(); k > 1; --k) {
    seed = seed * 1664525u + 1013904223u;
    std::swap(requests[k - 1], requests[seed % k]);
  }
  ionpred::Predictor predictor(kDemo);
  ionpred::RunOptions options;
  options.threads = 1;
  predictor.points(requests, options);
  for (auto _ : state) {
    const std::vector<ionpred::StepResult> results = predictor.points(requests, options);
    benchmark::DoNotOptimize(results.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(requests.size()));
}
BENCHMARK(BM_PointsStations)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_GlobalGridPath)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(2)
    ->Arg(static_cast<std::int64_t>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The same day's grid in blocks of range(0) times through one predictor, as ionpred-map
// computes a grid block by block (the fields kept from one block to the next), one thread;
// reported per point.
void BM_GlobalGridInBlocks(benchmark::State& state) {
  const ionpred::GridPlaces places = global_grid();
  const std::vector<ionpred::UniversalTime> times = hourly();
  const std::size_t block = static_cast<std::size_t>(state.range(0));
  ionpred::Predictor predictor(kDemo);
  ionpred::RunOptions options;
  options.threads = 1;
  std::vector<ionpred::LayerFrequencies> values;
  std::int64_t points = 0;
  for (auto _ : state) {
    for (std::size_t first = 0; first < times.size(); first += block) {
      const std::vector<ionpred::UniversalTime> part(
          times.begin() + static_cast<std::ptrdiff_t>(first),
          times.begin() + static_cast<std::ptrdiff_t>(std::min(first + block, times.size())));
      predictor.grid({1990, 172, 100.0, part, places}, values, options);
      benchmark::DoNotOptimize(values.data());
      points += static_cast<std::int64_t>(values.size());
    }
  }
  state.SetItemsProcessed(points);
}
BENCHMARK(BM_GlobalGridInBlocks)
    ->ArgName("times")
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One day's grid at 24 hourly times, range(0) hundredths of a degree apart in latitude and
// longitude (the places of ionpred-map's --lat-step and --lon-step), computed as ionpred-map
// grid computes it for a CSV file on one thread: in the blocks of plan_grid_blocks (blocks
// of times of about 2^19 points, a time of more in bands of latitudes), with the place terms
// kept from block to block when the plan keeps them, from a fresh predictor (the month's
// file read and the field of every place worked out in the first block); nothing written.
// Reported per point.
void BM_GlobalGridAsIonpredMap(benchmark::State& state) {
  const std::string step = std::to_string(static_cast<double>(state.range(0)) / 100.0);
  const ionpred::GridPlaces places =
      ionpred::batch::parse_grid_steps("--lat-step", step, "--lon-step", step);
  const std::vector<ionpred::UniversalTime> times = hourly();
  const ionpred::batch::GridDayTimes days[] = {{172, times}};
  const unsigned threads = static_cast<unsigned>(state.range(1));
  const ionpred::batch::GridBlockPlan plan = ionpred::batch::plan_grid_blocks(
      places, days, threads, {ionpred::batch::GRID_MOST_CSV_POINTS_HELD, true, 0});
  ionpred::RunOptions options;
  options.threads = threads;
  options.keep_place_terms = plan.keep_place_terms;
  std::vector<ionpred::LayerFrequencies> values;
  std::int64_t points = 0;
  for (auto _ : state) {
    ionpred::Predictor predictor(kDemo);
    for (const ionpred::batch::GridBlock& block : plan.blocks) {
      predictor.grid({1990, 172, 100.0, {block.times.begin(), block.times.end()}, places},
                     block.rows, values, options);
      benchmark::DoNotOptimize(values.data());
      points += static_cast<std::int64_t>(values.size());
    }
  }
  state.SetItemsProcessed(points);
  state.counters["blocks"] = static_cast<double>(plan.blocks.size());
  state.counters["kept"] = plan.keep_place_terms ? 1.0 : 0.0;
}
BENCHMARK(BM_GlobalGridAsIonpredMap)
    ->ArgNames({"centidegrees", "threads"})
    ->ArgsProduct({{100, 50, 25},
                   {1,
                    static_cast<std::int64_t>(std::max(1u, std::thread::hardware_concurrency()))}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A loop of one empty iteration a thread on range(0) threads: what a call of the threaded
// loop costs beside its work (the grid makes two or three such calls, points() one), in a
// process that has already made a call on one thread per processor, as one that has computed
// a grid on all threads has: the kept threads are as many as the processors, whatever ran
// before. The calls follow each other at once, as in a loop of small calls of points().
void BM_ParallelForCall(benchmark::State& state) {
  const unsigned threads = static_cast<unsigned>(state.range(0));
  const unsigned all = std::max(1u, std::thread::hardware_concurrency());
  std::atomic<std::size_t> sum{0};
  parallel_for(all, all, [&](std::size_t k) { sum.fetch_add(k); });
  for (auto _ : state) {
    parallel_for(threads, threads, [&](std::size_t k) { sum.fetch_add(k); });
  }
  benchmark::DoNotOptimize(sum.load());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParallelForCall)
    ->ArgName("threads")
    ->Arg(2)
    ->Arg(static_cast<std::int64_t>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// The same call after a rest of 2 ms (untimed), long enough for the kept threads to have gone
// to sleep: a call that must wake the threads it uses, as one made now and then is.
void BM_ParallelForCallAfterRest(benchmark::State& state) {
  const unsigned threads = static_cast<unsigned>(state.range(0));
  const unsigned all = std::max(1u, std::thread::hardware_concurrency());
  std::atomic<std::size_t> sum{0};
  parallel_for(all, all, [&](std::size_t k) { sum.fetch_add(k); });
  for (auto _ : state) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    const auto start = std::chrono::steady_clock::now();
    parallel_for(threads, threads, [&](std::size_t k) { sum.fetch_add(k); });
    state.SetIterationTime(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  benchmark::DoNotOptimize(sum.load());
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParallelForCallAfterRest)
    ->Iterations(500)  // 1 s of rests
    ->ArgName("threads")
    ->Arg(2)
    ->Arg(static_cast<std::int64_t>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
