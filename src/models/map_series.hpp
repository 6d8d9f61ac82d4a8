// Evaluation of a numerical map: a Fourier series in universal time whose coefficients are
// expansions in geographic functions of modified dip, latitude and longitude.
#pragma once

#include <cstdint>
#include <span>

#include "models/map_coefficients.hpp"

namespace ionpred::detail {

// The shape of a numerical map. Its working storage is that of the foF2 map, so a map may
// have at most MAP_TIME_HARMONICS harmonics, MAP_LONGITUDE_ORDERS + 1 power limits, none above
// MODIP_POWER_LIMITS[0], and MAP_GEOGRAPHIC_FUNCTIONS functions.
struct MapShape {
  std::int32_t harmonics;                      // time harmonics H
  std::span<const std::int32_t> power_limits;  // highest power Km of s for each longitude
                                               // order m = 0, 1, ...; none above K0
  std::int32_t function_count;                 // geographic_function_count(power_limits)
  std::int32_t stride;                         // time coefficients per function, 2 H + 1
};

// Value of a numerical map at one place and one universal time, as the sum over the
// geographic functions G(i) of the time series D(i) of each, in the order of the functions.
// The body of compute_fof2, the plain foF2 of the reference composition of a step.
//
// The time series of function i is U(1, i) + sum over j = 1..H of
// U(2j, i) sin(j t) + U(2j+1, i) cos(j t), with t = (15 UT - 180) deg, so UT 12 is t = 0;
// coefficient U(r, i) is element (r - 1) + stride * (i - 1) of the coefficient array. The
// harmonics above the first come from the angle-sum recurrence, not from further sines.
// With s = sin(modip), c = cos(latitude) and lambda the longitude, the geographic functions
// are, in order: 1, s, ..., s^K0 for longitude order 0; then for each order m >= 1 the pairs
// c^m cos(m lambda) s^q, c^m sin(m lambda) s^q for q = 0 to Km.
//
// Given:    modified_dip     modified dip, degrees
//           latitude         geographic latitude, degrees north
//           longitude        geographic longitude, degrees east
//           universal_time   decimal hours, 0 to 24
//           shape            the shape of the map, within the limits of MapShape
//           coefficients     the map coefficients U, stride * function_count singles
// Returns:  the value of the map (for the foF2 map, foF2 in MHz, not rounded). A coefficient
//           array of zeros gives 0.0.
//
// The shape is not validated: one beyond the limits of MapShape, or a function count that
// does not match the power limits, reads past the working storage or the coefficients.
float map_series(const float& modified_dip, const float& latitude, const float& longitude,
                 const float& universal_time, const MapShape& shape,
                 std::span<const float> coefficients);

}  // namespace ionpred::detail
