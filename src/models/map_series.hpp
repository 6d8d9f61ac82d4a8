// Evaluation of a numerical map: a Fourier series in universal time whose coefficients are
// expansions in geographic functions of modified dip, latitude and longitude.
#pragma once

#include <cstdint>

namespace ionpred::detail {

// Largest map that the fixed working storage of map_series holds.
inline constexpr std::int32_t MAP_SERIES_MAX_HARMONICS = 6;   // time harmonics H
inline constexpr std::int32_t MAP_SERIES_MAX_FUNCTIONS = 76;  // geographic functions
inline constexpr std::int32_t MAP_SERIES_MAX_POWER = 11;      // highest power of sin(modip)

// Value of a numerical map at one place and one universal time, as the sum over the
// geographic functions G(i) of the time series D(i) of each, in the order of the functions.
//
// The time series of function i is U(1, i) + sum over j = 1..H of
// U(2j, i) sin(j t) + U(2j+1, i) cos(j t), with t = (15 UT - 180) deg, so UT 12 is t = 0;
// coefficient U(r, i) is element (r - 1) + stride * (i - 1) of the coefficient array. The
// harmonics above the first come from the angle-sum recurrence, not from further sines.
// With s = sin(modip), c = cos(latitude) and lambda the longitude, the geographic functions
// are, in order: 1, s, ..., s^K0 for longitude order 0; then for each order m = 1 to
// limit_count - 1 the pairs c^m cos(m lambda) s^q, c^m sin(m lambda) s^q for q = 0 to Km,
// where Km is power_limits[m].
//
// Given:    modified_dip       modified dip, degrees
//           latitude           geographic latitude, degrees north
//           longitude          geographic longitude, degrees east
//           universal_time     decimal hours, 0 to 24
//           harmonics          number H of time harmonics, 0 to MAP_SERIES_MAX_HARMONICS
//           power_limits       highest power Km of s for each longitude order m, limit_count
//                              entries; none above power_limits[0], which is at most
//                              MAP_SERIES_MAX_POWER
//           limit_count        entries of power_limits: the highest longitude order plus one
//           function_count     number of geographic functions: 1 + K0 plus 2 (Km + 1) for
//                              each order m >= 1; at most MAP_SERIES_MAX_FUNCTIONS
//           stride             time coefficients per geographic function, 2 H + 1
//           coefficient_count  size of the coefficient array, stride * function_count; it
//                              only sizes the array and takes no part in the arithmetic
//           coefficients       the map coefficients U, coefficient_count singles
// Returns:  the value of the map (for the foF2 map, foF2 in MHz, not rounded). A coefficient
//           array of zeros gives 0.0.
//
// The sizes are not validated: sizes outside the limits above, or a function count that
// does not match the power limits, read past the working storage or the arrays.
float map_series(const float& modified_dip, const float& latitude, const float& longitude,
                 const float& universal_time, const std::int32_t& harmonics,
                 const std::int32_t* power_limits, const std::int32_t& limit_count,
                 const std::int32_t& function_count, const std::int32_t& stride,
                 const std::int32_t& coefficient_count, const float* coefficients);

}  // namespace ionpred::detail
