// Evaluation of a numerical map split by what it depends on: the time series of the
// geographic functions depend on the coefficients and the universal time only, the factors of
// the functions on the modified dip, the latitude and the longitude only, and the map is the
// sum of their products. map_series is these parts put together; a grid of places and times
// shares the time series of one time across all places and the factors of one place across
// all times.
#pragma once

#include <array>
#include <cstdint>

#include "models/map_series.hpp"

namespace ionpred::detail {

// Highest longitude order that a map within MAP_SERIES_MAX_FUNCTIONS can have: every order
// from 1 on has at least one pair of functions.
inline constexpr std::int32_t MAP_SERIES_MAX_ORDER = (MAP_SERIES_MAX_FUNCTIONS - 1) / 2;

// Time series D(i) of the geographic functions at one universal time, double precision;
// element i - 1 holds function i.
struct MapTimeSeries {
  std::array<double, MAP_SERIES_MAX_FUNCTIONS> series;
};

// Cosine and sine of m times a longitude, as singles; element m - 1 holds order m.
struct MapLongitudeTerms {
  std::array<float, MAP_SERIES_MAX_ORDER> cos_order;
  std::array<float, MAP_SERIES_MAX_ORDER> sin_order;
};

// Factors of the geographic functions at one place, element i - 1 for function i. A function
// of order 0 is s^q, its factor power; a function of a higher order m is c^m times cos or sin
// of m lambda times s^q, held as the three singles latitude_power, trig and power, which the
// sum multiplies in that order.
struct MapGeography {
  std::int32_t order_zero_count;  // functions of order 0, 1 + K0
  std::int32_t function_count;    // functions that the power limits describe
  std::array<double, MAP_SERIES_MAX_FUNCTIONS> latitude_power;
  std::array<double, MAP_SERIES_MAX_FUNCTIONS> trig;
  std::array<double, MAP_SERIES_MAX_FUNCTIONS> power;
};

// Time series of the geographic functions of a map at a universal time: the daily mean, then
// harmonic by harmonic the sine and cosine terms, on t = (15 UT - 180) deg, the harmonics
// above the first from the angle-sum recurrence.
//
// Given:    universal_time   decimal hours, 0 to 24
//           harmonics        number H of time harmonics, 0 to MAP_SERIES_MAX_HARMONICS
//           function_count   number of geographic functions, at most MAP_SERIES_MAX_FUNCTIONS
//           stride           time coefficients per geographic function, 2 H + 1
//           coefficients     the map coefficients U, stride * function_count singles
// Returns:  the time series of the function_count functions
MapTimeSeries map_time_series(const float& universal_time, const std::int32_t& harmonics,
                              const std::int32_t& function_count, const std::int32_t& stride,
                              const float* coefficients);

// Longitude terms of a map: cos(m lambda) and sin(m lambda) for m = 1 to limit_count - 1.
//
// Given:    longitude     geographic longitude, degrees east
//           limit_count   the highest longitude order plus one, at most
//                         MAP_SERIES_MAX_ORDER + 1
// Returns:  the terms of the orders asked for
MapLongitudeTerms map_longitude_terms(const float& longitude, const std::int32_t& limit_count);

// Factors of the geographic functions of a map at one place, in the order of map_series.
//
// Given:    modified_dip   modified dip, degrees
//           latitude       geographic latitude, degrees north
//           longitude      map_longitude_terms of the place, with the same limit_count
//           power_limits   highest power Km of s for each longitude order m, limit_count
//                          entries, none above power_limits[0] <= MAP_SERIES_MAX_POWER
//           limit_count    entries of power_limits
// Returns:  the factors
MapGeography map_geography(const float& modified_dip, const float& latitude,
                           const MapLongitudeTerms& longitude, const std::int32_t* power_limits,
                           const std::int32_t& limit_count);

// Value of the map: the sum of the time series times the geographic factors, in the order of
// the functions, in double precision, rounded once at the end.
//
// Given:    time    map_time_series of the map at the universal time
//           place   map_geography of the place
// Returns:  the value of the map (for the foF2 map, foF2 in MHz, not rounded)
float map_sum(const MapTimeSeries& time, const MapGeography& place);

}  // namespace ionpred::detail
