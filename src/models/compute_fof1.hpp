// F1-layer critical frequency.
#pragma once

namespace ionpred::detail {

// Critical frequency of the F1 layer, foF1: a frequency and an exponent that depend on the
// dip latitude and the sunspot number, applied as fs * cos(chi)^n while the zenith angle
// chi stays within a limiting angle. Limit and frequency are given at sunspot numbers 0
// and 100 and interpolated linearly in between, extrapolated outside. In the library only
// reference_step calls it (the steps take fof1_terms and fof1_at): it is kept as the plain
// form that every faster path is checked against.
//
// Given:    dip_latitude_magnitude  absolute value of the dip latitude atan(tan(dip) / 2),
//                                   degrees (0 to 90)
//           sunspot_number          sunspot number R as typed, not limited
//           zenith_angle            solar zenith angle of the time step, degrees (0 to 180)
// Returns:  foF1, MHz, not rounded; 0.0 when no F1 layer is predicted:
//           - the zenith angle lies beyond the limit (an angle equal to the stored limit is
//             still inside), or
//           - the sun is below the horizon (zenith angle above 90 deg). The limit passes
//             90 deg only for large sunspot numbers near the dip pole (at a dip latitude of
//             90 deg for R above about 245) or for strongly negative ones; there a zenith
//             angle between 90 deg and the limit would raise a negative cosine to a
//             fractional power, and the routine returns 0.0 as it does beyond the limit.
//
// Inputs are not validated. The result is never NaN for zenith angles of 0 to 180 deg.
float compute_fof1(const float& dip_latitude_magnitude, const float& sunspot_number,
                   const float& zenith_angle);

}  // namespace ionpred::detail
