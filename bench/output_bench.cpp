// Speed of ionpred-map's grid writers on a block of real values: 8 universal times of the
// 1 degree grid (521 280 points), as the program hands them over. CSV through the writer of
// the program onto /dev/null (the formatting and the writes, no disk), on one thread and on
// every thread; NetCDF into a new file with deflate level 1, created, written and closed at
// each iteration. Every result is reported per value (a point's three frequencies,
// items_per_second).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ionpred/predictor.hpp>
#include <string>
#include <thread>
#include <vector>

#include "batch/grid_csv.hpp"
#include "batch/netcdf_grid_file.hpp"
#include "batch/output_file.hpp"
#include "batch/provenance.hpp"

using namespace ionpred::batch;

namespace {

constexpr int kYear = 1990;
constexpr int kDay = 172;
constexpr double kSunspot = 100.0;
constexpr int kBlockTimes = 8;  // times of a block of the 1 degree grid
constexpr int kNetcdfDeflate = 1;

// The block: its times, its places and its values, computed once.
struct GridBlock {
  std::vector<ionpred::UniversalTime> times;
  ionpred::GridPlaces places;
  std::vector<ionpred::LayerFrequencies> values;
};

const GridBlock& grid_block() {
  static const GridBlock block = [] {
    GridBlock b;
    for (int h = 0; h < kBlockTimes; ++h) b.times.push_back({h, 0});
    for (int lat = -90; lat <= 90; ++lat) b.places.latitudes.push_back(static_cast<float>(lat));
    for (int lon = 0; lon < 360; ++lon) b.places.longitudes.push_back(static_cast<float>(lon));
    ionpred::Predictor predictor(IONPRED_DEMO_DIR);
    b.values = predictor.grid({kYear, kDay, kSunspot, b.times, b.places});
    return b;
  }();
  return block;
}

// The CSV of the block onto /dev/null through the program's output, on range(0) threads.
void BM_GridCsvWriter(benchmark::State& state) {
  const GridBlock& block = grid_block();
  TextOutput output("/dev/null");
  GridCsvWriter writer(static_cast<unsigned>(state.range(0)));
  for (auto _ : state) {
    writer.write_day(kYear, kDay, static_cast<float>(kSunspot), block.times, block.places,
                     block.values, output.stream());
    output.stream().flush();
  }
  output.commit();
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(block.values.size()));
}
BENCHMARK(BM_GridCsvWriter)
    ->ArgName("threads")
    ->Arg(1)
    ->Arg(static_cast<std::int64_t>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The block as a NetCDF file with deflate level 1: created, written, synchronised and closed.
void BM_GridNetcdfWriter(benchmark::State& state) {
  const GridBlock& block = grid_block();
  const std::string path =
      (std::filesystem::temp_directory_path() / "ionpred-output-bench.nc").string();
  ionpred::Predictor predictor(IONPRED_DEMO_DIR);
  predictor.load_month_of(kYear, kDay);
  const Provenance provenance =
      provenance_of(predictor, {ionpred::month_of_day(kYear, kDay)}, "output_bench", 0);
  for (auto _ : state) {
    NetcdfGridFile file(path, path, block.places,
                        {kYear, kDay, kDay, static_cast<float>(kSunspot), IONPRED_DEMO_DIR,
                         provenance, kNetcdfDeflate});
    file.append_day(kDay, block.times, block.values);
    file.close();
  }
  std::filesystem::remove(path);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(block.values.size()));
}
BENCHMARK(BM_GridNetcdfWriter)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
