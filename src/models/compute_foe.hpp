// E-layer critical frequency.
#pragma once

namespace ionpred::detail {

// Critical frequency of the E layer, foE, as the fourth root of a product of four factors:
// solar activity, noon zenith angle, latitude and the zenith angle of the time step, held up
// by a night-time floor that depends on the solar activity alone. In the library only
// reference_step calls it (the steps take foe_terms and foe_at): it is kept as the plain form
// that every faster path is checked against.
//
// Given:    flux_index          solar flux index F (12-month mean 10.7-cm radio flux),
//                               from the sunspot number R as 63.75 + R * (0.728 + 0.00089 * R)
//           zenith_angle        solar zenith angle of the time step, degrees (0 to 180)
//           latitude_magnitude  absolute value of the geographic latitude, degrees (0 to 90)
// Given and returned:
//           noon_zenith_angle   solar zenith angle at local noon, degrees. A value of 90 or
//                               more (polar winter) is replaced by 89.999 in the caller's
//                               variable; any other value is left as it is.
// Returns:  foE, MHz, not rounded; never below sqrt(|0.121 + 0.0015 * (F - 60)|), the
//           night-time floor, which is also the result deep in the night.
//
// Inputs are not validated. A zenith-angle limiter keeps the step factor positive after
// sunset, and the floor keeps the result defined even where a very low F would make the
// solar-activity factor negative.
float compute_foe(const float& flux_index, const float& zenith_angle, float& noon_zenith_angle,
                  const float& latitude_magnitude);

}  // namespace ionpred::detail
