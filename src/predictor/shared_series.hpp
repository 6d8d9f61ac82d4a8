// The time series of the foF2 map that independent points share: points at one universal
// time of one month with one capped sunspot number (a station list at common times, points
// at whole minutes) have the same series, which is then worked out once for all of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "models/compute_fof2.hpp"
#include "predictor/month_store.hpp"

namespace ionpred::detail {

// What a point's series depends on.
struct SeriesKey {
  std::int32_t month;           // calendar month of the point's day
  float capped_sunspot_number;  // R capped as the foF2 coefficients take it
  float universal_time;         // decimal hours, as the step takes it
};

// The series of the points, each worked out once.
struct SharedSeries {
  std::vector<std::uint32_t> of_point;  // for each point, its series; empty: none shared
  std::vector<Fof2TimeSeries> series;   // the distinct series
};

// Largest number of series that points() keeps: some 10 MB.
inline constexpr std::size_t MOST_SHARED_SERIES = 16384;

// The series of the points' keys when they hold at most `most` distinct keys (counted in a
// table that stops at the first key over the count), each the bits of fof2_time_series of the
// interpolated coefficients at the universal time; else none (of_point empty).
//
// Given:    keys     one for each point; every month among them already read by the store
//           months   the store of the months' coefficients
//           most     the most distinct series to work out
SharedSeries shared_series(std::span<const SeriesKey> keys, MonthStore& months, std::size_t most);

}  // namespace ionpred::detail
