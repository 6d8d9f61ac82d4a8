// The blocks of a grid: every time of every day at every row once, in the order of the
// output; bands of latitudes only where a format takes them and a time is too large for a
// block; the place terms kept only where a day takes them again and they fit the bound.
#include "batch/grid_blocks.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "batch/command_values.hpp"
#include "ionpred/predictor.hpp"

using namespace ionpred::batch;

namespace {

struct PlanCase {
  const char* step;  // degrees between latitudes and between longitudes
  int times;         // hourly times from 00:00 of each of two days
  bool csv;          // CSV's blocking, else NetCDF's
  unsigned threads;
  std::size_t blocks;  // of the plan
  bool overlap, kept;
  const char* why;
};

const PlanCase kPlans[] = {
    {"1", 24, true, 2, 6, true, true, "8 times a block: three a day, the terms taken again"},
    {"0.5", 24, true, 1, 24, false, true, "2 times a block"},
    {"0.25", 24, true, 15, 96, true, true, "CSV: a time in two bands of latitudes"},
    {"0.25", 1, true, 15, 4, true, false, "one time a day: nothing taken again"},
    {"0.25", 24, false, 1, 48, false, true, "NetCDF: whole times, one thread"},
    {"0.25", 24, false, 3, 48, false, true, "three threads: three threads' chunks beside"},
    {"0.25", 24, false, 4, 48, false, false, "four threads: the terms do not fit"},
    {"0.25", 24, false, 15, 48, false, false, "fifteen threads"},
    {"0.2", 3, true, 2, 24, true, false, "four bands a time, the last of 28 rows; no room"},
};

TEST(GridBlocks, CoverEveryPointOnceInTheOrderOfTheOutput) {
  std::vector<ionpred::UniversalTime> hourly;
  for (int hour = 0; hour < 24; ++hour) hourly.push_back({hour, 0});
  for (const PlanCase& c : kPlans) {
    SCOPED_TRACE(c.why);
    const ionpred::GridPlaces places = parse_grid_steps("--lat-step", c.step, "--lon-step", c.step);
    const std::span<const ionpred::UniversalTime> times(hourly.data(),
                                                        static_cast<std::size_t>(c.times));
    const GridDayTimes days[] = {{31, times}, {32, times}};
    const GridBlocking blocking = c.csv ? GridBlocking{GRID_MOST_CSV_POINTS_HELD, true, 0}
                                        : GridBlocking{GRID_MOST_NETCDF_POINTS_HELD, false,
                                                       netcdf_writer_bytes(places, c.threads)};
    const GridBlockPlan plan = plan_grid_blocks(places, days, c.threads, blocking);
    EXPECT_EQ(plan.blocks.size(), c.blocks);
    EXPECT_EQ(plan.overlap, c.overlap);
    EXPECT_EQ(plan.keep_place_terms, c.kept);

    // Walking the blocks in order visits day, time and row as the output has them.
    const std::size_t rows = places.latitudes.size(), columns = places.longitudes.size();
    std::int64_t most_points = 0;
    std::size_t k = 0;
    for (const GridDayTimes& d : days) {
      for (std::size_t t = 0; t < d.times.size();) {
        ASSERT_LT(k, plan.blocks.size());
        const std::span<const ionpred::UniversalTime> block_times = plan.blocks[k].times;
        ASSERT_FALSE(block_times.empty());
        for (std::size_t row = 0; row < rows; ++k) {
          ASSERT_LT(k, plan.blocks.size());
          const GridBlock& b = plan.blocks[k];
          EXPECT_EQ(b.day, d.day);
          EXPECT_EQ(b.times.data(), d.times.data() + t);
          EXPECT_EQ(b.times.size(), block_times.size());
          EXPECT_EQ(b.rows.first, row);
          ASSERT_GT(b.rows.count, 0u);
          if (!c.csv) {
            EXPECT_EQ(b.rows.count, rows);
          }
          most_points = std::max<std::int64_t>(
              most_points, static_cast<std::int64_t>(b.times.size() * b.rows.count * columns));
          row += b.rows.count;
        }
        t += block_times.size();
      }
    }
    EXPECT_EQ(k, plan.blocks.size());
    // A block is at most GRID_BLOCK_POINTS points, but for a time of one band of one row.
    EXPECT_LE(most_points,
              std::max<std::int64_t>(GRID_BLOCK_POINTS,
                                     c.csv ? static_cast<std::int64_t>(columns)
                                           : static_cast<std::int64_t>(rows * columns)));
  }
}

}  // namespace
