// Evaluation of a numerical map split by what it depends on: the time series of the
// geographic functions depend on the coefficients and the universal time only, the factors of
// the functions on the modified dip, the latitude and the longitude only, and the map is the
// sum of their products. map_series is these parts put together; a grid of places and times
// shares the time series of one time across all places and the factors of one place across
// all times.
#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "common/constants.hpp"
#include "common/precision.hpp"
#include "models/map_series.hpp"

namespace ionpred::detail {

// Time series D(i) of the geographic functions at one universal time, double precision;
// element i - 1 holds function i. Aligned to a vector of four, so that the vector loops
// store and load whole vectors without crossing a cache line.
struct MapTimeSeries {
  alignas(32) std::array<double, MAP_GEOGRAPHIC_FUNCTIONS> series;
};

// Cosine and sine of m times a longitude, as singles; element m - 1 holds order m.
struct MapLongitudeTerms {
  std::array<float, MAP_LONGITUDE_ORDERS> cos_order;
  std::array<float, MAP_LONGITUDE_ORDERS> sin_order;
};

// Factors of the geographic functions at one place, each kept once: the powers 1, s, ...,
// s^K0 of s = sin(modip), the powers c, c^2, ... of c = cos(latitude), and cos(m lambda) and
// sin(m lambda), each a single held in double precision. A function of order 0 is s^q; one
// of a higher order m is c^m times cos or sin of m lambda times s^q, which the sums multiply
// in that order, function by function, without a table of the 76 products.
struct MapGeography {
  std::span<const std::int32_t> power_limits;  // the shape's highest power of s per order
  std::array<double, MODIP_POWER_LIMITS[0] + 1> sine_power;       // element q: s^q
  std::array<double, MAP_LONGITUDE_ORDERS> latitude_power;        // element m - 1: c^m
  std::array<double, MAP_LONGITUDE_ORDERS> cos_order, sin_order;  // element m - 1
};

// sin(k t) and cos(k t) of the time angle t = (15 UT - 180) deg for k = 1 to H, element k - 1
// for harmonic k: sin t and cos t from the trigonometric functions, the others from the
// angle-sum recurrence, in double precision.
struct MapHarmonics {
  std::array<double, MAP_TIME_HARMONICS> sines;
  std::array<double, MAP_TIME_HARMONICS> cosines;
};

// Given:    universal_time   decimal hours, 0 to 24
//           harmonics        number H of harmonics, at most MAP_TIME_HARMONICS
// Returns:  the harmonics 1 to H; those above H are 0
MapHarmonics map_harmonics(const float& universal_time, const std::int32_t& harmonics);

// The steps of map_harmonics around its two libm calls, for a caller that makes the calls of
// many universal times side by side; map_harmonics_inline is these steps one after the other,
// so the two give the same bits. In order:
//   t = map_time_angle(universal_time)
//   h = map_harmonics_of_first(sin(wide(t)), cos(wide(t)), harmonics)

// Given:    universal_time   decimal hours, 0 to 24
// Returns:  the time angle t = (15 UT - 180) deg in radians, as a single: UT 12 is t = 0
[[gnu::always_inline]] inline float map_time_angle(const float& universal_time) {
  return narrow((15.0 * wide(universal_time) - 180.0) * wide(DEG_TO_RAD));
}

// Given:    sine, cosine   sin t and cos t of the time angle
//           harmonics      number H of harmonics, at most MAP_TIME_HARMONICS
// Returns:  the harmonics 1 to H, those above the first from the angle-sum recurrence; those
//           above H are 0
[[gnu::always_inline]] inline MapHarmonics map_harmonics_of_first(const double& sine,
                                                                  const double& cosine,
                                                                  const std::int32_t& harmonics) {
  MapHarmonics h;
  h.sines[0] = sine;
  h.cosines[0] = cosine;
  std::int32_t k = 1;
  for (; k < harmonics; ++k) {
    h.cosines[k] = h.cosines[k - 1] * h.cosines[0] - h.sines[k - 1] * h.sines[0];
    h.sines[k] = h.sines[k - 1] * h.cosines[0] + h.cosines[k - 1] * h.sines[0];
  }
  for (; k < MAP_TIME_HARMONICS; ++k) h.sines[k] = h.cosines[k] = 0.0;
  return h;
}

// The body of map_harmonics, for the loops that take the harmonics straight into registers:
// inlined where the number of harmonics is a constant, the recurrence is unrolled and its
// values are never stored. Same arguments and result as map_harmonics.
[[gnu::always_inline]] inline MapHarmonics map_harmonics_inline(const float& universal_time,
                                                                const std::int32_t& harmonics) {
  // sin t and cos t, then the angle-sum recurrence.
  const float time_angle = map_time_angle(universal_time);
  return map_harmonics_of_first(std::sin(wide(time_angle)), std::cos(wide(time_angle)), harmonics);
}

// Time series of the geographic functions of a map at a universal time: the daily mean, then
// harmonic by harmonic the sine and cosine terms, on t = (15 UT - 180) deg, the harmonics
// above the first from the angle-sum recurrence.
//
// Given:    universal_time   decimal hours, 0 to 24
//           shape            the shape of the map
//           coefficients     the map coefficients U, stride * function_count singles
// Returns:  the time series of the function_count functions; the entries beyond them 0
MapTimeSeries map_time_series(const float& universal_time, const MapShape& shape,
                              std::span<const float> coefficients);

// Longitude terms of a map: cos(m lambda) and sin(m lambda) for every order m >= 1 of the
// shape.
//
// Given:    longitude   geographic longitude, degrees east
//           shape       the shape of the map
// Returns:  the terms of the orders of the shape
MapLongitudeTerms map_longitude_terms(const float& longitude, const MapShape& shape);

// Factors of the geographic functions of a map at one place, in the order of map_series.
//
// Given:    modified_dip   modified dip, degrees
//           latitude       geographic latitude, degrees north
//           longitude      map_longitude_terms of the place, with the same shape
//           shape          the shape of the map
// Returns:  the factors
MapGeography map_geography(const float& modified_dip, const float& latitude,
                           const MapLongitudeTerms& longitude, const MapShape& shape);

// The same factors with the cosine of the latitude given: cos_latitude is the single nearest
// to cos(latitude * DEG_TO_RAD), the angle in double precision. The factors beyond the shape's
// orders and powers are 0.
MapGeography map_geography_with_cosine(const float& modified_dip, const float& cos_latitude,
                                       const MapLongitudeTerms& longitude, const MapShape& shape);

// The steps of map_geography_inline around its libm call, for a caller that makes the calls
// of many places side by side; map_geography_inline is these steps one after the other, so
// the two give the same bits. In order:
//   s = narrow(sin(map_geography_sine_argument(modified_dip)))
//   place = map_geography_with_sine(s, cos_latitude, longitude, shape)

// Given:    modified_dip   modified dip, degrees
// Returns:  the modified dip in radians, the argument of the sine s of the powers
[[gnu::always_inline]] inline double map_geography_sine_argument(const float& modified_dip) {
  return wide(modified_dip) * wide(DEG_TO_RAD);
}

// Given:    sin_modip      s = sin(modip), a single
//           cos_latitude, longitude, shape   as for map_geography_with_cosine
[[gnu::always_inline]] inline MapGeography map_geography_with_sine(
    const float& sin_modip, const float& cos_latitude, const MapLongitudeTerms& longitude,
    const MapShape& shape) {
  MapGeography place;
  place.power_limits = shape.power_limits;

  // The powers of s, each a running product held as a single.
  float power = 1.0f;
  place.sine_power[0] = wide(power);
  std::size_t q = 1;
  for (; q <= static_cast<std::size_t>(shape.power_limits[0]); ++q) {
    power = narrow(wide(power) * wide(sin_modip));
    place.sine_power[q] = wide(power);
  }
  for (; q < place.sine_power.size(); ++q) place.sine_power[q] = 0.0;

  // The powers of c, and cos and sin of m lambda, for the orders 1 and up.
  float latitude_power = cos_latitude;
  std::size_t m = 1;
  for (; m < shape.power_limits.size(); ++m) {
    place.latitude_power[m - 1] = wide(latitude_power);
    place.cos_order[m - 1] = wide(longitude.cos_order[m - 1]);
    place.sin_order[m - 1] = wide(longitude.sin_order[m - 1]);
    latitude_power = narrow(wide(latitude_power) * wide(cos_latitude));
  }
  for (; m <= place.latitude_power.size(); ++m) {
    place.latitude_power[m - 1] = place.cos_order[m - 1] = place.sin_order[m - 1] = 0.0;
  }
  return place;
}

// The body of map_geography_with_cosine, for a shape known where it is inlined: the loops over
// the orders and powers are then unrolled. Same arguments and result.
[[gnu::always_inline]] inline MapGeography map_geography_inline(const float& modified_dip,
                                                                const float& cos_latitude,
                                                                const MapLongitudeTerms& longitude,
                                                                const MapShape& shape) {
  const float sin_modip = narrow(std::sin(map_geography_sine_argument(modified_dip)));
  return map_geography_with_sine(sin_modip, cos_latitude, longitude, shape);
}

// Value of the map: the sum of the time series times the geographic factors, in the order of
// the functions, in double precision, rounded once at the end. The plain sum of map_series,
// which no fast path calls: the sums of compute_fof2.hpp are checked against it.
//
// Given:    time    map_time_series of the map at the universal time
//           place   map_geography of the place
// Returns:  the value of the map (for the foF2 map, foF2 in MHz, not rounded)
float map_sum(const MapTimeSeries& time, const MapGeography& place);

}  // namespace ionpred::detail
