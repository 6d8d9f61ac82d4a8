#include "models/compute_fof1.hpp"

#include <cmath>

#include "common/constants.hpp"

namespace {

// Limiting zenith angle at R = 0 and R = 100, linear in the dip latitude L.
constexpr float kLimit0Slope = 0.349504f;      // deg per deg of L, R = 0
constexpr float kLimit0Offset = 49.847328f;    // deg at L = 0, R = 0
constexpr float kLimit100Slope = 0.509932f;    // deg per deg of L, R = 100
constexpr float kLimit100Offset = 38.961128f;  // deg at L = 0, R = 100

// Frequency at R = 0 and R = 100, quadratic in L: (linear - quadratic * L) * L + offset.
constexpr float kFreq0Linear = 0.0058f;        // MHz per deg, R = 0
constexpr float kFreq0Quadratic = 0.00012f;    // MHz per deg squared, R = 0
constexpr float kFreq0Offset = 4.35f;          // MHz at L = 0, R = 0
constexpr float kFreq100Linear = 0.011f;       // MHz per deg, R = 100
constexpr float kFreq100Quadratic = 0.00023f;  // MHz per deg squared, R = 100
constexpr float kFreq100Offset = 5.348f;       // MHz at L = 0, R = 100

// Exponent of cos chi: (linear - quadratic * L) * L + 0.0003 R + 0.093.
constexpr float kExpLinear = 0.0046f;       // per deg of L
constexpr float kExpQuadratic = 0.000054f;  // per deg squared
constexpr float kExpSunspot = 0.0003f;      // per unit of sunspot number
constexpr float kExpOffset = 0.093f;        // at L = 0, R = 0

constexpr float kSunspotSpan = 100.0f;  // sunspot number of the second set of values
constexpr float kHorizon = 90.0f;       // zenith angle of the horizon, deg

}  // namespace

float compute_fof1(const float& dip_latitude_magnitude, const float& sunspot_number,
                   const float& zenith_angle) {
  // Limiting zenith angles at R = 0 and R = 100, and the limit for this R.
  const float limit_0 = static_cast<float>(static_cast<double>(kLimit0Slope) *
                                               static_cast<double>(dip_latitude_magnitude) +
                                           static_cast<double>(kLimit0Offset));
  const float limit_100 = static_cast<float>(static_cast<double>(kLimit100Slope) *
                                                 static_cast<double>(dip_latitude_magnitude) +
                                             static_cast<double>(kLimit100Offset));
  const float limit =
      static_cast<float>(((static_cast<double>(limit_100) - static_cast<double>(limit_0)) *
                          static_cast<double>(sunspot_number)) /
                             static_cast<double>(kSunspotSpan) +
                         static_cast<double>(limit_0));

  // No F1 layer beyond the limit, nor with the sun below the horizon, where a limit above
  // 90 deg would otherwise let a negative cosine through.
  if (limit < zenith_angle) return 0.0f;
  if (zenith_angle > kHorizon) return 0.0f;

  // Frequencies at R = 0 and R = 100, and the frequency for this R.
  const float freq_0 = static_cast<float>(
      (static_cast<double>(kFreq0Linear) -
       static_cast<double>(kFreq0Quadratic) * static_cast<double>(dip_latitude_magnitude)) *
          static_cast<double>(dip_latitude_magnitude) +
      static_cast<double>(kFreq0Offset));
  const float freq_100 = static_cast<float>(
      (static_cast<double>(kFreq100Linear) -
       static_cast<double>(kFreq100Quadratic) * static_cast<double>(dip_latitude_magnitude)) *
          static_cast<double>(dip_latitude_magnitude) +
      static_cast<double>(kFreq100Offset));
  const float freq =
      static_cast<float>(((static_cast<double>(freq_100) - static_cast<double>(freq_0)) *
                          static_cast<double>(sunspot_number)) /
                             static_cast<double>(kSunspotSpan) +
                         static_cast<double>(freq_0));

  // Exponent of the cosine.
  const float exponent = static_cast<float>(
      (static_cast<double>(kExpLinear) -
       static_cast<double>(kExpQuadratic) * static_cast<double>(dip_latitude_magnitude)) *
          static_cast<double>(dip_latitude_magnitude) +
      static_cast<double>(kExpSunspot) * static_cast<double>(sunspot_number) +
      static_cast<double>(kExpOffset));

  // foF1 = fs * cos(chi)^n.
  return static_cast<float>(
      static_cast<double>(freq) *
      std::pow(std::cos(static_cast<double>(zenith_angle) * static_cast<double>(DEG_TO_RAD)),
               static_cast<double>(exponent)));
}
