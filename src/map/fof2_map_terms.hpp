// The foF2 numerical map split into its time part and its geographic part. The time series
// D(i) of the 76 geographic functions depend on the coefficients and the universal time only;
// the factors of the functions G(i) depend on the modified dip, the latitude and the
// longitude only. fof2_at adds the products in the order and with the roundings of
// map_series, so it gives compute_fof2's result bit for bit.
#pragma once

#include <array>

#include "models/map_coefficients.hpp"

// Number of longitude orders above 0 in the foF2 map, and the highest power of the sine of
// the modified dip.
inline constexpr int FOF2_LONGITUDE_ORDERS = 8;
inline constexpr int FOF2_HIGHEST_POWER = 11;

// Time series of the 76 geographic functions at one universal time, double precision.
struct Fof2TimeSeries {
  std::array<double, MAP_GEOGRAPHIC_FUNCTIONS> series;
};

// Cosine and sine of m times the longitude, m = 1 to 8, as singles; element m - 1.
struct Fof2LongitudeTerms {
  std::array<float, FOF2_LONGITUDE_ORDERS> cos_order;
  std::array<float, FOF2_LONGITUDE_ORDERS> sin_order;
};

// Factors of the geographic functions at one place. Function i (counted from 0) of order 0
// and i >= 1 is s^i, its factor is power[i]; every function of a higher order m is
// c^m times cos or sin of m lambda times s^q, held as the three singles latitude_power[i],
// trig[i] and power[i], which the sum multiplies in that order.
struct Fof2Geography {
  std::array<double, MAP_GEOGRAPHIC_FUNCTIONS> latitude_power;
  std::array<double, MAP_GEOGRAPHIC_FUNCTIONS> trig;
  std::array<double, MAP_GEOGRAPHIC_FUNCTIONS> power;
};

// Time series of the map at a universal time.
//
// Given:    coefficients     the 988 map coefficients of the month and sunspot number
//           universal_time   decimal hours, 0 to 24
Fof2TimeSeries fof2_time_series(const MapCoefficientArray& coefficients,
                                const float& universal_time);

// Longitude terms of the map.
//
// Given:    longitude   geographic degrees east
Fof2LongitudeTerms fof2_longitude_terms(const float& longitude);

// Geographic factors of the map at one place.
//
// Given:    modified_dip   modified dip, degrees
//           latitude       geographic latitude, degrees north
//           longitude      the longitude terms of the place
Fof2Geography fof2_geography(const float& modified_dip, const float& latitude,
                             const Fof2LongitudeTerms& longitude);

// foF2, MHz, not rounded: the sum of the time series times the geographic factors.
float fof2_at(const Fof2TimeSeries& time, const Fof2Geography& place);
