#include "map/layer_terms.hpp"

#include <cmath>

#include "common/constants.hpp"

// The constants and every expression below are those of compute_foe and compute_fof1, in the
// same order and with the same roundings; the grid tests compare them bit for bit.

namespace {

// E layer.
constexpr float kFluxReference = 66.0f;      // flux at which the activity factor is 1
constexpr float kFluxSlope = 0.0094f;        // change of the activity factor per unit of flux
constexpr float kLatitudeSplitM = 32.0f;     // first latitude of the high-latitude pair, deg
constexpr float kLowMSlope = 1.92f;          // exponent per unit of cos L, low latitudes
constexpr float kLowMOffset = 1.93f;         // subtracted from the exponent, low latitudes
constexpr float kLowBSlope = 116.0f;         // factor per unit of cos L, low latitudes
constexpr float kLowBOffset = 23.0f;         // added to the factor, low latitudes
constexpr float kHighMOffset = 0.11f;        // exponent at cos L = 0, high latitudes
constexpr float kHighMSlope = 0.49f;         // subtracted per unit of cos L, high latitudes
constexpr float kHighBSlope = 35.0f;         // factor per unit of cos L, high latitudes
constexpr float kHighBOffset = 92.0f;        // added to the factor, high latitudes
constexpr float kNoonLimit = 90.0f;          // noon angles from this on are replaced, deg
constexpr float kNoonReplacement = 89.999f;  // the angle put in their place, deg
constexpr float kLatitudeSplitP = 12.0f;     // latitudes above this take the high exponent
constexpr float kExponentHigh = 1.2f;        // step exponent above the split
constexpr float kExponentLow = 1.31f;        // step exponent at the split or below
constexpr float kLimiterCentre = 89.98f;     // angle that the limited angle tends to, deg
constexpr float kLimiterWidth = 3.0f;        // width of the transition, deg
constexpr float kFloorBase = 0.121f;         // root of the floor at F = 60
constexpr float kFloorSlope = 0.0015f;       // change of the root per unit of flux
constexpr float kFloorFlux = 60.0f;          // flux at which the root is 0.121
constexpr float kRootPower = 0.25f;          // foE is the fourth root of the product

// F1 layer.
constexpr float kLimit0Slope = 0.349504f;      // deg per deg of L, R = 0
constexpr float kLimit0Offset = 49.847328f;    // deg at L = 0, R = 0
constexpr float kLimit100Slope = 0.509932f;    // deg per deg of L, R = 100
constexpr float kLimit100Offset = 38.961128f;  // deg at L = 0, R = 100
constexpr float kFreq0Linear = 0.0058f;        // MHz per deg, R = 0
constexpr float kFreq0Quadratic = 0.00012f;    // MHz per deg squared, R = 0
constexpr float kFreq0Offset = 4.35f;          // MHz at L = 0, R = 0
constexpr float kFreq100Linear = 0.011f;       // MHz per deg, R = 100
constexpr float kFreq100Quadratic = 0.00023f;  // MHz per deg squared, R = 100
constexpr float kFreq100Offset = 5.348f;       // MHz at L = 0, R = 100
constexpr float kExpLinear = 0.0046f;          // per deg of L
constexpr float kExpQuadratic = 0.000054f;     // per deg squared
constexpr float kExpSunspot = 0.0003f;         // per unit of sunspot number
constexpr float kExpOffset = 0.093f;           // at L = 0, R = 0
constexpr float kSunspotSpan = 100.0f;         // sunspot number of the second set of values
constexpr float kHorizon = 90.0f;              // zenith angle of the horizon, deg

// Value at L of (linear - quadratic L) L + offset.
float quadratic_in_latitude(const float& linear, const float& quadratic, const float& offset,
                            const float& l) {
  return static_cast<float>(
      (static_cast<double>(linear) - static_cast<double>(quadratic) * static_cast<double>(l)) *
          static_cast<double>(l) +
      static_cast<double>(offset));
}

// Linear interpolation in R between the values at R = 0 and R = 100.
float in_sunspot(const float& at_0, const float& at_100, const float& r) {
  return static_cast<float>(
      ((static_cast<double>(at_100) - static_cast<double>(at_0)) * static_cast<double>(r)) /
          static_cast<double>(kSunspotSpan) +
      static_cast<double>(at_0));
}

}  // namespace

FoeTerms foe_terms(const float& flux_index, const float& noon_zenith_angle,
                   const float& latitude_magnitude) {
  // Solar-activity factor.
  const float activity_factor = static_cast<float>(
      1.0 + static_cast<double>(kFluxSlope) *
                (static_cast<double>(flux_index) - static_cast<double>(kFluxReference)));

  // Latitude exponent and factor.
  const float cos_latitude = static_cast<float>(
      std::cos(static_cast<double>(latitude_magnitude) * static_cast<double>(DEG_TO_RAD)));
  float latitude_exponent;
  float latitude_factor;
  if (latitude_magnitude < kLatitudeSplitM) {
    latitude_exponent =
        static_cast<float>(static_cast<double>(kLowMSlope) * static_cast<double>(cos_latitude) -
                           static_cast<double>(kLowMOffset));
    latitude_factor =
        static_cast<float>(static_cast<double>(kLowBSlope) * static_cast<double>(cos_latitude) +
                           static_cast<double>(kLowBOffset));
  } else {
    latitude_exponent =
        static_cast<float>(static_cast<double>(kHighMOffset) -
                           static_cast<double>(kHighMSlope) * static_cast<double>(cos_latitude));
    latitude_factor =
        static_cast<float>(static_cast<double>(kHighBSlope) * static_cast<double>(cos_latitude) +
                           static_cast<double>(kHighBOffset));
  }

  // Noon factor, on the replaced angle when the sun does not rise.
  const float noon = noon_zenith_angle >= kNoonLimit ? kNoonReplacement : noon_zenith_angle;
  const float noon_factor = static_cast<float>(
      std::pow(std::cos(static_cast<double>(noon) * static_cast<double>(DEG_TO_RAD)),
               static_cast<double>(latitude_exponent)));

  // Night-time floor.
  const float floor_root =
      static_cast<float>(static_cast<double>(kFloorBase) +
                         static_cast<double>(kFloorSlope) *
                             (static_cast<double>(flux_index) - static_cast<double>(kFloorFlux)));
  const float product_floor =
      static_cast<float>(static_cast<double>(floor_root) * static_cast<double>(floor_root));

  return {static_cast<double>(activity_factor) * static_cast<double>(noon_factor) *
              static_cast<double>(latitude_factor),
          latitude_magnitude > kLatitudeSplitP ? kExponentHigh : kExponentLow, product_floor};
}

float foe_at(const FoeTerms& terms, const float& zenith_angle) {
  // Step factor on the smoothly limited zenith angle.
  const float limited_angle =
      static_cast<float>(static_cast<double>(zenith_angle) -
                         static_cast<double>(kLimiterWidth) *
                             std::log(1.0 + std::exp((static_cast<double>(zenith_angle) -
                                                      static_cast<double>(kLimiterCentre)) /
                                                     static_cast<double>(kLimiterWidth))));
  const float step_factor = static_cast<float>(
      std::pow(std::cos(static_cast<double>(limited_angle) * static_cast<double>(DEG_TO_RAD)),
               static_cast<double>(terms.step_exponent)));

  // The product, its floor, the fourth root.
  float product = static_cast<float>(terms.leading_product * static_cast<double>(step_factor));
  if (product < terms.product_floor) product = terms.product_floor;
  return static_cast<float>(
      std::pow(static_cast<double>(product), static_cast<double>(kRootPower)));
}

Fof1Terms fof1_terms(const float& dip_latitude_magnitude, const float& sunspot_number) {
  const float& l = dip_latitude_magnitude;
  const float limit_0 =
      static_cast<float>(static_cast<double>(kLimit0Slope) * static_cast<double>(l) +
                         static_cast<double>(kLimit0Offset));
  const float limit_100 =
      static_cast<float>(static_cast<double>(kLimit100Slope) * static_cast<double>(l) +
                         static_cast<double>(kLimit100Offset));
  const float freq_0 = quadratic_in_latitude(kFreq0Linear, kFreq0Quadratic, kFreq0Offset, l);
  const float freq_100 =
      quadratic_in_latitude(kFreq100Linear, kFreq100Quadratic, kFreq100Offset, l);
  const float exponent =
      static_cast<float>((static_cast<double>(kExpLinear) -
                          static_cast<double>(kExpQuadratic) * static_cast<double>(l)) *
                             static_cast<double>(l) +
                         static_cast<double>(kExpSunspot) * static_cast<double>(sunspot_number) +
                         static_cast<double>(kExpOffset));
  return {in_sunspot(limit_0, limit_100, sunspot_number),
          in_sunspot(freq_0, freq_100, sunspot_number), exponent};
}

float fof1_at(const Fof1Terms& terms, const float& zenith_angle) {
  if (terms.limit < zenith_angle) return 0.0f;
  if (zenith_angle > kHorizon) return 0.0f;
  return static_cast<float>(
      static_cast<double>(terms.frequency) *
      std::pow(std::cos(static_cast<double>(zenith_angle) * static_cast<double>(DEG_TO_RAD)),
               static_cast<double>(terms.exponent)));
}
