/*
 * Ties the general map series terms to the constants of the foF2 map, so that a caller passes only
 * coefficients, time and place. Longitude terms come first and feed the geographic factors; the
 * time series is built apart from both, and the two sides meet in fof2_at.
 */
#include "models/fof2_map_terms.hpp"

#include <cstdint>

#include "models/compute_fof2.hpp"

namespace ionpred::detail {

namespace {

// Counts order 0 as well: 9 limits for the orders 0 to 8.
constexpr std::int32_t kLimitCount = static_cast<std::int32_t>(MODIP_POWER_LIMITS.size());

}  // namespace

Fof2TimeSeries fof2_time_series(const MapCoefficientArray& coefficients,
                                const float& universal_time) {
  return map_time_series(universal_time, MAP_TIME_HARMONICS, MAP_GEOGRAPHIC_FUNCTIONS,
                         MAP_TIME_COEFFICIENTS, coefficients.data());
}

Fof2LongitudeTerms fof2_longitude_terms(const float& longitude) {
  return map_longitude_terms(longitude, kLimitCount);
}

Fof2Geography fof2_geography(const float& modified_dip, const float& latitude,
                             const Fof2LongitudeTerms& longitude) {
  return map_geography(modified_dip, latitude, longitude, MODIP_POWER_LIMITS.data(), kLimitCount);
}

float fof2_at(const Fof2TimeSeries& time, const Fof2Geography& place) {
  return map_sum(time, place);
}

}  // namespace ionpred::detail
