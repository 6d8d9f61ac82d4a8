/*
 * Cuts the days of a grid into blocks of times and rows, then decides from the size of a full
 * block whether two may be held at once and whether place terms fit in memory as well. The NetCDF
 * estimate supplies a figure for the writer's share of that memory.
 */
#include "batch/grid_blocks.hpp"

#include <algorithm>
#include <thread>

namespace ionpred::batch {

GridBlockPlan plan_grid_blocks(const ionpred::GridPlaces& places,
                               std::span<const GridDayTimes> days, unsigned threads,
                               const GridBlocking& blocking) {
  const std::size_t rows = places.latitudes.size();
  const std::int64_t columns = static_cast<std::int64_t>(places.longitudes.size());
  const std::int64_t per_time = static_cast<std::int64_t>(rows) * columns;
  // A 1-degree grid of 181 by 360 has 65160 points, so 524288 / 65160 gives 8 times a block; the
  // inner maximum avoids dividing by zero on an empty grid.
  const std::size_t block = static_cast<std::size_t>(
      std::max<std::int64_t>(1, GRID_BLOCK_POINTS / std::max<std::int64_t>(1, per_time)));
  // With 721 by 1440 points a band is 524288 / 1440 = 364 rows, so each time comes as 364 and then
  // 357 rows.
  const std::size_t band =
      blocking.bands && per_time > GRID_BLOCK_POINTS
          ? static_cast<std::size_t>(std::max<std::int64_t>(1, GRID_BLOCK_POINTS / columns))
          : std::max<std::size_t>(1, rows);
  GridBlockPlan plan{{}, false, false};
  for (const GridDayTimes& d : days) {
    for (std::size_t start = 0; start < d.times.size(); start += block) {
      // Runs once even without rows, giving a block of zero rows for each group of times.
      for (std::size_t first = 0; first < std::max<std::size_t>(1, rows); first += band) {
        plan.blocks.push_back({d.day,
                               d.times.subspan(start, std::min(block, d.times.size() - start)),
                               {first, std::min(band, rows - std::min(first, rows))}});
      }
    }
  }
  const std::int64_t block_points =
      static_cast<std::int64_t>(block) * static_cast<std::int64_t>(std::min(band, rows)) * columns;
  // A thread count of 0 also allows overlap, as only 1 rules it out.
  plan.overlap = threads != 1 && 2 * block_points <= blocking.most_points_held;
  const std::int64_t values_bytes = (plan.overlap ? 2 : 1) * block_points *
                                    static_cast<std::int64_t>(sizeof(ionpred::LayerFrequencies));
  // The terms are kept when a day has more than one block of times, which takes them again.
  const bool taken_again = std::any_of(
      days.begin(), days.end(), [&](const GridDayTimes& d) { return d.times.size() > block; });
  const std::int64_t kept_bytes =
      per_time * static_cast<std::int64_t>(ionpred::kKeptPlaceTermBytes);
  plan.keep_place_terms = taken_again && values_bytes + kept_bytes + blocking.writer_bytes <=
                                             GRID_MOST_BYTES_WITH_KEPT_TERMS;
  return plan;
}

std::int64_t netcdf_writer_bytes(const ionpred::GridPlaces& places, unsigned threads) {
  const std::int64_t rows = static_cast<std::int64_t>(places.latitudes.size());
  const std::int64_t columns = static_cast<std::int64_t>(places.longitudes.size());
  // The count of threads can be reported as 0, hence the floor of 1; a single thread leaves no
  // workers and a result of 0 bytes.
  const std::int64_t workers =
      static_cast<std::int64_t>(threads > 0 ? threads
                                            : std::max(1u, std::thread::hardware_concurrency())) -
      1;
  // Rounded up to whole rows: 181 latitudes give 23, times 360 columns of 4 bytes, 33120 bytes.
  const std::int64_t chunk = (rows + GRID_NETCDF_CHUNK_BANDS - 1) / GRID_NETCDF_CHUNK_BANDS *
                             columns * static_cast<std::int64_t>(sizeof(float));
  return workers * GRID_NETCDF_CHUNKS_PER_THREAD * chunk;
}

}  // namespace ionpred::batch
