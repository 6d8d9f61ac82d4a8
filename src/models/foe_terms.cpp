#include "models/foe_terms.hpp"

#include <cmath>

#include "common/constants.hpp"
#include "common/precision.hpp"

namespace ionpred::detail {

namespace {

// Solar activity: A = 1 + 0.0094 (F - 66).
constexpr float kFluxReference = 66.0f;  // flux at which A is 1
constexpr float kFluxSlope = 0.0094f;    // change of A per unit of flux

// Latitude exponent m and factor B of g = cos L: below the split m = 1.92 g - 1.93 and
// B = 116 g + 23; from the split on m = 0.11 - 0.49 g and B = 35 g + 92.
constexpr float kLatitudeSplitM = 32.0f;  // first latitude of the high-latitude pair, deg
constexpr float kLowMSlope = 1.92f;       // m per unit of g, low latitudes
constexpr float kLowMOffset = 1.93f;      // subtracted from m, low latitudes
constexpr float kLowBSlope = 116.0f;      // B per unit of g, low latitudes
constexpr float kLowBOffset = 23.0f;      // added to B, low latitudes
constexpr float kHighMOffset = 0.11f;     // m at g = 0, high latitudes
constexpr float kHighMSlope = 0.49f;      // subtracted from m per unit of g, high latitudes
constexpr float kHighBSlope = 35.0f;      // B per unit of g, high latitudes
constexpr float kHighBOffset = 92.0f;     // added to B, high latitudes

// Noon zenith angle of a day without sunrise.
constexpr float kNoonLimit = 90.0f;          // noon angles from this on are replaced, deg
constexpr float kNoonReplacement = 89.999f;  // the angle put in their place, deg

// Exponent p of the step factor.
constexpr float kLatitudeSplitP = 12.0f;  // latitudes above this take the high-latitude p, deg
constexpr float kExponentHigh = 1.2f;     // p above the split
constexpr float kExponentLow = 1.31f;     // p at the split or below

// Night-time floor of the product: x * x with x = 0.121 + 0.0015 (F - 60).
constexpr float kFloorBase = 0.121f;    // x at F = 60
constexpr float kFloorSlope = 0.0015f;  // change of x per unit of flux
constexpr float kFloorFlux = 60.0f;     // flux at which x is 0.121

}  // namespace

float foe_noon_zenith_angle(const float& noon_zenith_angle) {
  return noon_zenith_angle >= kNoonLimit ? kNoonReplacement : noon_zenith_angle;
}

FoeTerms foe_terms(const float& flux_index, const float& noon_zenith_angle,
                   const float& latitude_magnitude) {
  const float cos_latitude = narrow(std::cos(wide(latitude_magnitude) * wide(DEG_TO_RAD)));
  return foe_terms_with_cosine(flux_index, noon_zenith_angle, latitude_magnitude, cos_latitude);
}

FoeTerms foe_terms_with_cosine(const float& flux_index, const float& noon_zenith_angle,
                               const float& latitude_magnitude, const float& cos_latitude) {
  return foe_terms_with_cosine(flux_index, noon_zenith_angle, latitude_magnitude, cos_latitude,
                               foe_floor(flux_index));
}

FoeTerms foe_terms_with_cosine(const float& flux_index, const float& noon_zenith_angle,
                               const float& latitude_magnitude, const float& cos_latitude,
                               const FoeFloor& floor) {
  const FoeLatitudeTerms latitude = foe_latitude_terms(latitude_magnitude, cos_latitude);
  const float noon_factor = narrow(
      std::pow(std::cos(foe_noon_cosine_argument(noon_zenith_angle)), wide(latitude.exponent)));
  return foe_terms_of_noon_factor(flux_index, latitude_magnitude, latitude, noon_factor, floor);
}

FoeLatitudeTerms foe_latitude_terms(const float& latitude_magnitude, const float& cos_latitude) {
  // Latitude exponent and latitude factor, one pair each side of the 32 deg split.
  float latitude_exponent;
  float latitude_factor;
  if (latitude_magnitude < kLatitudeSplitM) {
    latitude_exponent = narrow(wide(kLowMSlope) * wide(cos_latitude) - wide(kLowMOffset));
    latitude_factor = narrow(wide(kLowBSlope) * wide(cos_latitude) + wide(kLowBOffset));
  } else {
    latitude_exponent = narrow(wide(kHighMOffset) - wide(kHighMSlope) * wide(cos_latitude));
    latitude_factor = narrow(wide(kHighBSlope) * wide(cos_latitude) + wide(kHighBOffset));
  }
  return {latitude_exponent, latitude_factor};
}

double foe_noon_cosine_argument(const float& noon_zenith_angle) {
  // Noon factor, on the replaced angle when the sun does not rise.
  const float noon = foe_noon_zenith_angle(noon_zenith_angle);
  return wide(noon) * wide(DEG_TO_RAD);
}

namespace {

double fully_limited_power_of(const float& step_exponent) {
  return std::pow(std::cos(foe_step_cosine_of_limited(FOE_LIMITER_CENTRE)), wide(step_exponent));
}

}  // namespace

double foe_fully_limited_power(const float& step_exponent) {
  static const double high = fully_limited_power_of(kExponentHigh);
  static const double low = fully_limited_power_of(kExponentLow);
  if (step_exponent == kExponentHigh) return high;
  if (step_exponent == kExponentLow) return low;
  return fully_limited_power_of(step_exponent);
}

FoeFloor foe_floor(const float& flux_index) {
  const float floor_root =
      narrow(wide(kFloorBase) + wide(kFloorSlope) * (wide(flux_index) - wide(kFloorFlux)));
  const float product_floor = narrow(wide(floor_root) * wide(floor_root));
  return {product_floor, narrow(std::pow(wide(product_floor), wide(FOE_ROOT_POWER)))};
}

FoeRowTerms foe_row_terms(const float& flux_index, const float& latitude_magnitude,
                          const FoeLatitudeTerms& latitude, const FoeFloor& floor) {
  // Solar-activity factor.
  const float activity_factor =
      narrow(1.0 + wide(kFluxSlope) * (wide(flux_index) - wide(kFluxReference)));

  // Exponent of the step factor.
  const float step_exponent = latitude_magnitude > kLatitudeSplitP ? kExponentHigh : kExponentLow;

  return {activity_factor, latitude.factor, step_exponent, floor};
}

FoeTerms foe_terms_of_noon_factor(const float& flux_index, const float& latitude_magnitude,
                                  const FoeLatitudeTerms& latitude, const float& noon_factor,
                                  const FoeFloor& floor) {
  return foe_terms_of_row(foe_row_terms(flux_index, latitude_magnitude, latitude, floor),
                          noon_factor);
}

}  // namespace ionpred::detail
