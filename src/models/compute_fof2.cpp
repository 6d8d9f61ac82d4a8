#include "models/compute_fof2.hpp"

#include <cstddef>

#include "common/precision.hpp"

namespace ionpred::detail {

namespace {

// Two functions' values side by side; each lane runs the scalar operations.
using Pair = double __attribute__((vector_size(16)));
constexpr std::size_t kLanes = 2;
static_assert(MAP_GEOGRAPHIC_FUNCTIONS % kLanes == 0, "the functions fill whole vectors");

Pair load_pair(const double* at) {
  Pair pair;
  __builtin_memcpy(&pair, at, sizeof pair);
  return pair;
}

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

Fof2TimeSeries fof2_time_series(const Fof2SeriesCoefficients& coefficients,
                                const float& universal_time) {
  // D(i) = U(1, i), then for j = 1 to 6: D(i) = D(i) + (U(2j, i) sin(j t) + U(2j+1, i) cos(j t)).
  const MapHarmonics h = map_harmonics(universal_time, MAP_TIME_HARMONICS);
  Fof2TimeSeries time;
  for (std::size_t i = 0; i < MAP_GEOGRAPHIC_FUNCTIONS; i += kLanes) {
    Pair d = load_pair(&coefficients.by_term[0][i]);
    for (std::size_t j = 1; j <= MAP_TIME_HARMONICS; ++j) {
      const Pair sine = {h.sines[j - 1], h.sines[j - 1]};
      const Pair cosine = {h.cosines[j - 1], h.cosines[j - 1]};
      d = d + (load_pair(&coefficients.by_term[2 * j - 1][i]) * sine +
               load_pair(&coefficients.by_term[2 * j][i]) * cosine);
    }
    __builtin_memcpy(&time.series[i], &d, sizeof d);
  }
  return time;
}

void compute_fof2(const float& modified_dip, const float& latitude, const float& longitude,
                  const MapCoefficientArray& coefficients, const float& universal_time,
                  float& fof2) {
  fof2 = map_series(modified_dip, latitude, longitude, universal_time, FOF2_MAP, coefficients);
}

}  // namespace ionpred::detail
