// The F1-layer model split into what depends on the place alone and what depends on the
// zenith angle of the time step. compute_fof1 is the two parts put together; a grid of points
// shares the terms of one place across all its times.
#pragma once

#include <cmath>
#include <cstddef>

#include "common/constants.hpp"
#include "common/cpu_features.hpp"
#include "common/precision.hpp"

namespace ionpred::detail {

// Terms of foF1 fixed by the dip latitude and the sunspot number.
struct Fof1Terms {
  float limit;      // limiting zenith angle, degrees
  float frequency;  // frequency fs, MHz
  float exponent;   // exponent n of cos(chi)
};

// The place terms of foF1: the limiting zenith angle and the frequency, each interpolated
// linearly in the sunspot number between its values at 0 and 100 (extrapolated outside), and
// the exponent.
//
// Given:    dip_latitude_magnitude  absolute value of the dip latitude atan(tan(dip) / 2),
//                                   degrees (0 to 90)
//           sunspot_number          sunspot number R as typed, not limited
// Returns:  the terms
Fof1Terms fof1_terms(const float& dip_latitude_magnitude, const float& sunspot_number);

// fof1_terms of many places at one sunspot number, whole vectors of places side by side, each
// lane with the operations of fof1_terms in their order, so the same bits.
//
// Given:    dip_latitude_magnitude   of each place, `count` of them
//           sunspot_number           as for fof1_terms
//           build                    the build of the loop (see cpu_features.hpp)
// Returns:  terms                    of each place
void fof1_terms_of_places(const float* dip_latitude_magnitude, const float& sunspot_number,
                          std::size_t count, Fof1Terms* terms,
                          VectorBuild build = best_vector_build());

// Zenith angle of the horizon, degrees: no F1 layer with the sun below it.
inline constexpr float FOF1_HORIZON = 90.0f;

// The steps of fof1_at around its libm calls, for a caller that makes the calls of many
// zenith angles side by side; fof1_at is these steps one after the other, so the two give the
// same bits. Where fof1_present holds:
//   c = cos(fof1_cosine_argument(chi))
//   foF1 = fof1_of_power(terms, pow(c, wide(terms.exponent)))
// and foF1 is 0.0 elsewhere.

// Given:    terms          from fof1_terms
//           zenith_angle   solar zenith angle of the step, degrees
// Returns:  whether the layer is there: the angle not beyond the limit (an angle equal to the
//           limit is still inside) and the sun not below the horizon, where a limit above
//           90 deg would otherwise let a negative cosine through
inline bool fof1_present(const Fof1Terms& terms, const float& zenith_angle) {
  // Both comparisons made, without a branch between them, so that a loop of them may run
  // several angles in one instruction.
  return !(terms.limit < zenith_angle) & !(zenith_angle > FOF1_HORIZON);
}

// Given:    zenith_angle   solar zenith angle of the step, degrees
// Returns:  the angle in radians, the argument of the cosine
inline double fof1_cosine_argument(const float& zenith_angle) {
  return wide(zenith_angle) * wide(DEG_TO_RAD);
}

// Given:    terms   from fof1_terms
//           power   pow of the cosine to the exponent
// Returns:  fs times power, MHz, not rounded
inline float fof1_of_power(const Fof1Terms& terms, const double& power) {
  return narrow(wide(terms.frequency) * power);
}

// foF1 at the zenith angle of a step, fs * cos(chi)^n.
//
// Given:    terms          from fof1_terms
//           zenith_angle   solar zenith angle of the step, degrees (0 to 180)
// Returns:  foF1, MHz, not rounded; 0.0 where fof1_present does not hold
inline float fof1_at(const Fof1Terms& terms, const float& zenith_angle) {
  if (!fof1_present(terms, zenith_angle)) return 0.0f;
  return fof1_of_power(
      terms, std::pow(std::cos(fof1_cosine_argument(zenith_angle)), wide(terms.exponent)));
}

}  // namespace ionpred::detail
