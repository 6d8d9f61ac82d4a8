// The foF2 map's sums of many places of a row at one time side by side, a place to a lane:
// for a row of one to three times, whose vectors of four times (fof2_row_sums) would stand
// mostly empty and each place's one sum wait on every addition before it. Each lane makes the
// products and additions of fof2_row_sums in their order, so the values have its bits. The
// sums are built into the callers' two builds (vector_lanes.hpp), so everything is inlined.
#pragma once

#include <array>
#include <cstddef>

#include "common/precision.hpp"
#include "common/vector_lanes.hpp"
#include "models/compute_fof2.hpp"
#include "models/map_coefficients.hpp"

namespace ionpred::detail {

// Most places of one call of fof2_place_sums.
inline constexpr std::size_t FOF2_PLACE_SUMS_MOST = 32;

// The factors of the foF2 map of a run of places that their sums take, factor by factor:
// element k of each array is that of place k.
struct Fof2PlaceFactors {
  std::array<std::array<double, FOF2_PLACE_SUMS_MOST>, MODIP_POWER_LIMITS[0] + 1> sine_power;
  std::array<std::array<double, FOF2_PLACE_SUMS_MOST>, MAP_LONGITUDE_ORDERS> cos_order, sin_order;
};

// Given:    place    fof2_geography of place k
// Returns:  factors  with its factors in element k
[[gnu::always_inline]] inline void put_place_factors(const Fof2Geography& place, std::size_t k,
                                                     Fof2PlaceFactors& factors) {
  for (std::size_t q = 0; q < factors.sine_power.size(); ++q) {
    factors.sine_power[q][k] = place.sine_power[q];
  }
  for (std::size_t m = 0; m < static_cast<std::size_t>(MAP_LONGITUDE_ORDERS); ++m) {
    factors.cos_order[m][k] = place.cos_order[m];
    factors.sin_order[m][k] = place.sin_order[m];
  }
}

// Places side by side in one group of fof2_place_sums: sixteen, four vectors of the AVX2
// build, eight of the baseline's.
inline constexpr std::size_t FOF2_PLACE_GROUP = 16;

// foF2, MHz, not rounded, at time t of a row at each of `count` of its places: element k is
// fof2_row_sums of the row and place k at time t, with its bits.
//
// Given:    row       fof2_row_series of the row's times and latitude
//           t         the time, below row.time_count
//           factors   put_place_factors of the places, in elements 0 to count - 1 and, for
//                     the lanes past the last place, in the elements up to count rounded up
//                     to FOF2_PLACE_GROUP (any finite factors: their sums are not written)
//           count     places, at most FOF2_PLACE_SUMS_MOST
// Returns:  values    foF2 of place k at element k
template <typename Lanes>
[[gnu::always_inline]] inline void fof2_place_sums(const Fof2RowSeries& row, std::size_t t,
                                                   const Fof2PlaceFactors& factors,
                                                   std::size_t count, float* values) {
  static_assert(FOF2_PLACE_SUMS_MOST % FOF2_PLACE_GROUP == 0, "runs of whole groups");
  constexpr std::size_t kWidth = kLanes<Lanes>;
  constexpr std::size_t kSums = FOF2_PLACE_GROUP / kWidth;
  const std::size_t stride = row.vector_count * FOF2_ROW_LANES;
  const double* series = row.by_function.data() + t;  // function n at n * stride
  for (std::size_t first = 0; first < count; first += FOF2_PLACE_GROUP) {
    // The terms of one function, D(n) c^m from the row times the place's factors, added to
    // every sum.
    const auto add = [&](Lanes(&sum)[kSums], std::size_t n, const auto&... factor) {
      const Lanes d = lanes_of<Lanes>(series[n * stride]);
      for (std::size_t v = 0; v < kSums; ++v) {
        const std::size_t k = first + v * kWidth;
        sum[v] = sum[v] + (d * ... * load_lanes<Lanes>(factor.data() + k));
      }
    };
    // Order 0, then the higher orders, each term ((D(n) c^m) cos or sin (m lambda)) s^q as
    // fof2_row_sums forms it; s^0 is 1, so the terms of power 0 stop at the cosine or sine.
    Lanes sum[kSums];
    for (std::size_t v = 0; v < kSums; ++v) sum[v] = lanes_of<Lanes>(series[0]);
    std::size_t n = 1;
    for (; n <= static_cast<std::size_t>(MODIP_POWER_LIMITS[0]); ++n) {
      add(sum, n, factors.sine_power[n]);
    }
    for (std::size_t m = 1; m <= static_cast<std::size_t>(MAP_LONGITUDE_ORDERS); ++m) {
      add(sum, n, factors.cos_order[m - 1]);
      add(sum, n + 1, factors.sin_order[m - 1]);
      n += 2;
      for (std::size_t q = 1; q <= static_cast<std::size_t>(MODIP_POWER_LIMITS[m]); ++q, n += 2) {
        add(sum, n, factors.cos_order[m - 1], factors.sine_power[q]);
        add(sum, n + 1, factors.sin_order[m - 1], factors.sine_power[q]);
      }
    }
    for (std::size_t v = 0; v < kSums; ++v) {
      for (std::size_t lane = 0; lane < kWidth; ++lane) {
        const std::size_t k = first + v * kWidth + lane;
        if (k < count) values[k] = narrow(sum[v][lane]);
      }
    }
  }
}

}  // namespace ionpred::detail
