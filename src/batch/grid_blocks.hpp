// The blocks in which ionpred-map computes and writes a grid: blocks of times of about
// GRID_BLOCK_POINTS points (at least one time each; for CSV a time of more in bands of
// latitudes), whether the next block is computed while one is written, and whether the place
// terms of the day are kept from block to block, so that the values held, the terms kept
// and what the writer holds for the size of the grid stay within a bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "ionpred/predictor.hpp"

namespace ionpred::batch {

// Points computed and written at a time: 8 times of a 1-degree grid, as many as the grid
// engine sums side by side.
inline constexpr std::int64_t GRID_BLOCK_POINTS = 1 << 19;

// Points of values held at once, in the block being written and the one being computed:
// for CSV two times of a quarter-degree grid (16 bytes a point); for NetCDF, whose library
// keeps buffers of its own, two blocks of a 1-degree grid.
inline constexpr std::int64_t GRID_MOST_CSV_POINTS_HELD = 1 << 21;
inline constexpr std::int64_t GRID_MOST_NETCDF_POINTS_HELD = 1 << 20;

// Bytes of the values of the blocks held, of the place terms kept from block to block and of
// what the writer holds for the size of the grid, beyond which the place terms are not kept:
// with the rest of a run (the field of every place, the libraries) well inside 64 MiB.
inline constexpr std::int64_t GRID_MOST_BYTES_WITH_KEPT_TERMS = std::int64_t{30} << 20;

// How a format takes the blocks of a grid.
struct GridBlocking {
  std::int64_t most_points_held;  // values of two blocks computed side by side, at most
  // Whether a time of more than GRID_BLOCK_POINTS points may come in bands of latitudes (the
  // lines of a CSV file are the same, band after band).
  bool bands;
  std::int64_t writer_bytes;  // what the writer holds for the size of the grid
};

// A day of a grid with its universal times.
struct GridDayTimes {
  int day;
  std::span<const ionpred::UniversalTime> times;
};

// A block: some times of a day at some rows.
struct GridBlock {
  int day;
  std::span<const ionpred::UniversalTime> times;
  ionpred::GridRows rows;
};

struct GridBlockPlan {
  std::vector<GridBlock> blocks;  // in the order of the output
  bool overlap;                   // the next block computed while one is written
  // RunOptions::keep_place_terms of every block: when a day has more than one block of
  // times and the terms fit beside the values held and the writer's memory in
  // GRID_MOST_BYTES_WITH_KEPT_TERMS.
  bool keep_place_terms;
};

// Given:    places     the grid
//           days       its days in order, each with its times
//           threads    of the run (RunOptions::threads): the blocks overlap on more than one
//           blocking   the format's
// Returns:  the plan
GridBlockPlan plan_grid_blocks(const ionpred::GridPlaces& places,
                               std::span<const GridDayTimes> days, unsigned threads,
                               const GridBlocking& blocking);

// What a NetCDF file of the grid holds for its size: each of its compressing threads beside
// the first about GRID_NETCDF_CHUNKS_PER_THREAD chunks of a layer, a chunk a band of an
// eighth of a time's latitudes (singles).
inline constexpr std::int64_t GRID_NETCDF_CHUNK_BANDS = 8;
inline constexpr std::int64_t GRID_NETCDF_CHUNKS_PER_THREAD = 2;
std::int64_t netcdf_writer_bytes(const ionpred::GridPlaces& places, unsigned threads);

}  // namespace ionpred::batch
