// The F1-layer model split into what depends on the place alone and what depends on the
// zenith angle of the time step. compute_fof1 is the two parts put together; a grid of points
// shares the terms of one place across all its times.
#pragma once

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

// foF1 at the zenith angle of a step, fs * cos(chi)^n.
//
// Given:    terms          from fof1_terms
//           zenith_angle   solar zenith angle of the step, degrees (0 to 180)
// Returns:  foF1, MHz, not rounded; 0.0 when the zenith angle lies beyond the limit (an
//           angle equal to the limit is still inside) or the sun is below the horizon
float fof1_at(const Fof1Terms& terms, const float& zenith_angle);

}  // namespace ionpred::detail
