// How points() lays out its work: in which order it evaluates the points, whether they share
// the foF2 map's time series, and how many points make one task. Every result is the same
// whatever the plan; the plan decides only how much work is shared and how memory is read.
//
// The thresholds were set against two benchmarks of bench/predictor_bench.cpp, which show the
// two sides of each: BM_Points (100 000 random places, where a grouping saves nothing and the
// count of places must stop early) and BM_PointsStations (100 stations at every 10 minutes of a
// day, shuffled, where grouping lets the step driver keep each station's place terms).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace ionpred::detail {

// Points of one task of points(): enough to make a task's start small beside its work.
inline constexpr std::size_t POINTS_PER_TASK = 256;

// points() groups its points by place when they hold at most one place for every
// GROUPING_POINTS_PER_PLACE points (a station list, many times at a few places).
inline constexpr std::size_t GROUPING_POINTS_PER_PLACE = 2;

// points() shares the map's time series when they hold at most one series for every
// SHARING_POINTS_PER_SERIES points (and no more than MOST_SHARED_SERIES of shared_series.hpp).
inline constexpr std::size_t SHARING_POINTS_PER_SERIES = 4;

// What a point's place terms depend on: its place, its day and the solar activity.
struct PointPlace {
  float latitude;
  float longitude;
  float sunspot_number;
  std::int16_t year;
  std::int16_t day;
};

// A hash of the point's place: equal places have equal keys (a collision only puts two other
// points side by side).
std::uint64_t place_key(const PointPlace& place);

// The order in which points() evaluates its points: by place key when places repeat (at most
// one place for every GROUPING_POINTS_PER_PLACE points), so that repeated places follow one
// another and the step driver keeps their place terms; else the points' own order, which reads
// and writes memory in sequence and so costs less than a grouping that saves nothing.
//
// Given:    keys   place_key of each point
// Returns:  the order of the grouping (points of equal keys in their own order), or nothing
//           (empty) for the points' own order
std::vector<std::size_t> evaluation_order(std::span<const std::uint64_t> keys);

}  // namespace ionpred::detail
