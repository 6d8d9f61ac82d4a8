#include "models/compute_fof2.hpp"

#include <cstddef>
#include <utility>

#include "common/cpu_features.hpp"
#include "common/precision.hpp"

namespace ionpred::detail {

namespace {

// Functions' values side by side, each lane running the scalar operations: four to a vector
// in the AVX2 build, two in the baseline build, each a vector of the instruction set, so that
// the baseline's working values and the twelve harmonics fit its sixteen registers.
using Quad = double __attribute__((vector_size(32)));
using Pair = double __attribute__((vector_size(16)));
static_assert(MAP_GEOGRAPHIC_FUNCTIONS % 4 == 0, "the functions fill whole vectors");

}  // namespace

Fof2SeriesCoefficients fof2_series_coefficients(const MapCoefficientArray& coefficients) {
  Fof2SeriesCoefficients arranged;
  for (std::size_t i = 0; i < MAP_GEOGRAPHIC_FUNCTIONS; ++i) {
    for (std::size_t r = 0; r < MAP_TIME_COEFFICIENTS; ++r) {
      arranged.by_term[r][i] = wide(coefficients[r + MAP_TIME_COEFFICIENTS * i]);
    }
  }
  return arranged;
}

namespace {

// D(i) = U(1, i), then for j = 1 to 6: D(i) = D(i) + (U(2j, i) sin(j t) + U(2j+1, i) cos(j t)),
// a vector of functions at a time. Inlined into a baseline and an AVX2 build. The harmonics
// are worked out here, so that they stay in registers across the functions: taken through a
// reference, every store of a series could be taken to alias them, and each sine and cosine
// would be loaded again for every vector of functions.
template <typename Lanes>
[[gnu::always_inline]] inline void series_in_lanes(const Fof2SeriesCoefficients& coefficients,
                                                   const float& universal_time,
                                                   Fof2TimeSeries& time) {
  constexpr std::size_t kLanes = sizeof(Lanes) / sizeof(double);
  const MapHarmonics h = map_harmonics_inline(universal_time, MAP_TIME_HARMONICS);
  for (std::size_t i = 0; i < MAP_GEOGRAPHIC_FUNCTIONS; i += kLanes) {
    Lanes d;
    __builtin_memcpy(&d, &coefficients.by_term[0][i], sizeof d);
    for (std::size_t j = 1; j <= MAP_TIME_HARMONICS; ++j) {
      Lanes u_sine, u_cosine;
      __builtin_memcpy(&u_sine, &coefficients.by_term[2 * j - 1][i], sizeof u_sine);
      __builtin_memcpy(&u_cosine, &coefficients.by_term[2 * j][i], sizeof u_cosine);
      d = d + (u_sine * h.sines[j - 1] + u_cosine * h.cosines[j - 1]);
    }
    __builtin_memcpy(&time.series[i], &d, sizeof d);
  }
}

void series_baseline(const Fof2SeriesCoefficients& coefficients, const float& universal_time,
                     Fof2TimeSeries& time) {
  series_in_lanes<Pair>(coefficients, universal_time, time);
}

IONPRED_TARGET_AVX2 void series_avx2(const Fof2SeriesCoefficients& coefficients,
                                     const float& universal_time, Fof2TimeSeries& time) {
  series_in_lanes<Quad>(coefficients, universal_time, time);
}

}  // namespace

Fof2TimeSeries fof2_time_series(const Fof2SeriesCoefficients& coefficients,
                                const float& universal_time, VectorBuild build) {
  Fof2TimeSeries time;
  if (build == VectorBuild::kAvx2) {
    series_avx2(coefficients, universal_time, time);
  } else {
    series_baseline(coefficients, universal_time, time);
  }
  return time;
}

Fof2Geography fof2_geography_with_cosine(const float& modified_dip, const float& cos_latitude,
                                         const Fof2LongitudeTerms& longitude) {
  return map_geography_inline(modified_dip, cos_latitude, longitude, FOF2_MAP);
}

namespace {

// The terms of longitude order m of the foF2 map, added to the sum from function n on: for
// q = 0 to Km, D(n) c^m cos(m lambda) s^q, then D(n + 1) c^m sin(m lambda) s^q.
template <std::size_t m>
[[gnu::always_inline]] inline void add_order(const Fof2TimeSeries& time, const Fof2Geography& place,
                                             std::size_t& n, double& sum) {
  const double c = place.latitude_power[m - 1];
  const double cos_m = place.cos_order[m - 1];
  const double sin_m = place.sin_order[m - 1];
  for (std::size_t q = 0; q <= static_cast<std::size_t>(MODIP_POWER_LIMITS[m]); ++q, n += 2) {
    sum = sum + time.series[n] * c * cos_m * place.sine_power[q];
    sum = sum + time.series[n + 1] * c * sin_m * place.sine_power[q];
  }
}

// The orders 1 to 8 one after the other (the comma fold runs left to right), each with its
// power limit a constant.
template <std::size_t... m>
[[gnu::always_inline]] inline void add_orders(const Fof2TimeSeries& time,
                                              const Fof2Geography& place, std::size_t& n,
                                              double& sum, std::index_sequence<m...>) {
  (add_order<m + 1>(time, place, n, sum), ...);
}

}  // namespace

float fof2_at(const Fof2TimeSeries& time, const Fof2Geography& place) {
  // Order 0, then the higher orders, each product formed left to right, as in map_sum.
  double sum = time.series[0];
  std::size_t n = 1;
  for (; n <= static_cast<std::size_t>(MODIP_POWER_LIMITS[0]); ++n) {
    sum = sum + time.series[n] * place.sine_power[n];
  }
  add_orders(time, place, n, sum, std::make_index_sequence<MAP_LONGITUDE_ORDERS>());
  return narrow(sum);
}

void compute_fof2(const float& modified_dip, const float& latitude, const float& longitude,
                  const MapCoefficientArray& coefficients, const float& universal_time,
                  float& fof2) {
  fof2 = map_series(modified_dip, latitude, longitude, universal_time, FOF2_MAP, coefficients);
}

}  // namespace ionpred::detail
