#include "models/compute_fof2.hpp"

#include <cstddef>

#include "models/map_series.hpp"

namespace ionpred::detail {

namespace {

// Shape of the foF2 map.
constexpr std::int32_t kHarmonics = MAP_TIME_HARMONICS;
constexpr std::int32_t kLimitCount = static_cast<std::int32_t>(MODIP_POWER_LIMITS.size());
constexpr std::int32_t kFunctionCount = MAP_GEOGRAPHIC_FUNCTIONS;
constexpr std::int32_t kStride = MAP_TIME_COEFFICIENTS;
constexpr std::int32_t kCoefficientCount = MAP_COEFFICIENT_COUNT;

// Number of geographic functions that the power limits describe.
constexpr std::int32_t functions_of_limits() {
  std::int32_t count = 1 + MODIP_POWER_LIMITS[0];
  for (std::size_t m = 1; m < MODIP_POWER_LIMITS.size(); ++m)
    count += 2 * (MODIP_POWER_LIMITS[m] + 1);
  return count;
}

// Whether every order keeps to the powers of s that order 0 works out.
constexpr bool powers_within_order_zero() {
  for (const std::int32_t limit : MODIP_POWER_LIMITS)
    if (limit > MODIP_POWER_LIMITS[0]) return false;
  return true;
}

static_assert(kStride == 2 * kHarmonics + 1, "one mean and a sine and cosine per harmonic");
static_assert(functions_of_limits() == kFunctionCount, "power limits give 76 functions");
static_assert(powers_within_order_zero(), "no order uses a power of s above those of order 0");
static_assert(kCoefficientCount == kStride * kFunctionCount, "13 coefficients per function");
static_assert(kHarmonics <= MAP_SERIES_MAX_HARMONICS &&
                  kFunctionCount <= MAP_SERIES_MAX_FUNCTIONS &&
                  MODIP_POWER_LIMITS[0] <= MAP_SERIES_MAX_POWER,
              "the map fits the working storage of map_series");

}  // namespace

void compute_fof2(const float& modified_dip, const float& latitude, const float& longitude,
                  const MapCoefficientArray& coefficients, const float& universal_time,
                  float& fof2) {
  fof2 = map_series(modified_dip, latitude, longitude, universal_time, kHarmonics,
                    MODIP_POWER_LIMITS.data(), kLimitCount, kFunctionCount, kStride,
                    kCoefficientCount, coefficients.data());
}

}  // namespace ionpred::detail
