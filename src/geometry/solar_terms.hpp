// Solar position split by what it depends on: the terms of a day time and a longitude
// (declination, equation of time, hour angle), the terms of a latitude, and their
// combination into the zenith angle and the sunrise and sunset. solar_position is these
// parts put together; a grid of places shares the terms of one longitude and time across all
// its latitudes.
#pragma once

#include <cmath>
#include <cstdint>

#include "common/constants.hpp"
#include "common/precision.hpp"
#include "common/unit_clamp.hpp"

namespace ionpred::detail {

// Terms of the solar position that depend on the day number, the local time and the longitude
// only.
struct SolarTimeTerms {
  float declination;       // solar declination, degrees
  float eot_radians;       // equation of time, radians of hour angle
  double sin_declination;  // sine of the declination in radians, as held in double
  double cos_declination;  // cosine of the same
  double cos_hour_angle;   // cosine of the hour angle at the local time
};

// Terms of the solar position that depend on the latitude only.
struct SolarLatitudeTerms {
  double sin_latitude;  // sine of the latitude in radians (double at exactly +-90 degrees)
  double cos_latitude;  // cosine of the same
};

// Terms of the solar position that depend on the longitude only.
struct SolarLongitudeTerms {
  double west_hours;  // the west longitude 360 - longitude, as a single, over 15 degrees per hour
};

// Given:    longitude   geographic longitude, degrees east
SolarLongitudeTerms solar_longitude_terms(const float& longitude);

// Declination, equation of time and hour angle of a day and a local time at a longitude, from
// the harmonic series in the day time for the declination and the equation of time.
//
// Given:    day_number   day of the year, not validated
//           local_time   local mean time at the longitude, hours
//           longitude    geographic longitude, degrees east
// Returns:  the terms, as they stand before they are combined with the latitude
//
// The day time runs on from the start of the day without reduction.
SolarTimeTerms solar_time_terms(const std::int16_t& day_number, const float& local_time,
                                const float& longitude);

// The same terms with the longitude's terms given, for the calls of one longitude at several
// local times (the noon sun and the sun of a step), which share them.
//
// Given:    longitude   solar_longitude_terms of the longitude
SolarTimeTerms solar_time_terms(const std::int16_t& day_number, const float& local_time,
                                const SolarLongitudeTerms& longitude);

// Sine and cosine of a latitude. The latitude in radians is held in double precision at
// exactly +-90 degrees, as a single elsewhere (see solar_position for why).
//
// Given:    latitude   geographic latitude, degrees (north positive)
SolarLatitudeTerms solar_latitude_terms(const float& latitude);

// Products of the declination and latitude terms, as singles.
struct DeclinationLatitudeProducts {
  float a;  // sin(declination) sin(latitude)
  float b;  // cos(declination) cos(latitude)
};

// Given:    sin_declination, cos_declination   those of the time terms
//           latitude                           the latitude terms
inline DeclinationLatitudeProducts declination_latitude_products(
    const double& sin_declination, const double& cos_declination,
    const SolarLatitudeTerms& latitude) {
  return {narrow(sin_declination * latitude.sin_latitude),
          narrow(cos_declination * latitude.cos_latitude)};
}

// Given:    time, latitude   the two sets of terms
inline DeclinationLatitudeProducts declination_latitude_products(
    const SolarTimeTerms& time, const SolarLatitudeTerms& latitude) {
  return declination_latitude_products(time.sin_declination, time.cos_declination, latitude);
}

// The cosine of the zenith angle of the sun at the time and place of the two sets of terms,
// stored as a single and clamped against rounding past +-1: the argument of the arccosine of
// solar_zenith_angle.
//
// Given:    cos_hour_angle   cos_hour_angle of the time terms
//           products         declination_latitude_products of the time and the latitude terms
inline double solar_zenith_cosine(const double& cos_hour_angle,
                                  const DeclinationLatitudeProducts& products) {
  float c = narrow(cos_hour_angle * wide(products.b) + wide(products.a));
  c = narrow(unit_clamp(wide(c)));
  return wide(c);
}

// Given:    time       the time terms
//           products   declination_latitude_products of the time and the latitude terms
inline double solar_zenith_cosine(const SolarTimeTerms& time,
                                  const DeclinationLatitudeProducts& products) {
  return solar_zenith_cosine(time.cos_hour_angle, products);
}

// Given:    time, latitude   the two sets of terms
inline double solar_zenith_cosine(const SolarTimeTerms& time, const SolarLatitudeTerms& latitude) {
  return solar_zenith_cosine(time, declination_latitude_products(time, latitude));
}

// The zenith angle from the arccosine of solar_zenith_cosine.
//
// Given:    arccosine   radians
// Returns:  zenith angle, degrees (0 to 180)
inline float solar_zenith_of_arccosine(const double& arccosine) {
  return narrow(arccosine / wide(DEG_TO_RAD));
}

// Zenith angle of the sun at the time and place of the two sets of terms, its cosine clamped
// against rounding past +-1. A caller that makes the arccosines of many angles side by side
// takes the two steps above; this is the two one after the other.
//
// Given:    time, latitude   the two sets of terms
// Returns:  zenith angle, degrees (0 to 180)
inline float solar_zenith_angle(const SolarTimeTerms& time, const SolarLatitudeTerms& latitude) {
  return solar_zenith_of_arccosine(std::acos(solar_zenith_cosine(time, latitude)));
}

// The same with the products of the time and latitude terms given.
inline float solar_zenith_angle(const SolarTimeTerms& time,
                                const DeclinationLatitudeProducts& products) {
  return solar_zenith_of_arccosine(std::acos(solar_zenith_cosine(time, products)));
}

// Sunrise and sunset of the day of the time terms at the latitude, where the sun stands at a
// zenith angle of 90.83 degrees.
//
// Given:    time, latitude     the two sets of terms
// Returns:  sunrise, sunset    local mean times in [0, 24), hours; or both SUN_NEVER_SETS
//                              or both SUN_NEVER_RISES. Both are written on every call.
void solar_sun_times(const SolarTimeTerms& time, const SolarLatitudeTerms& latitude, float& sunrise,
                     float& sunset);

// The same with the products of the time and latitude terms given, for a caller that also
// takes the zenith angle of the same two sets of terms.
//
// Given:    time       the time terms
//           products   declination_latitude_products of the time and the latitude terms
void solar_sun_times(const SolarTimeTerms& time, const DeclinationLatitudeProducts& products,
                     float& sunrise, float& sunset);

// The steps of solar_sun_times around its arccosine, for a caller that makes the arccosines
// of many places side by side; solar_sun_times is the two one after the other, so the two
// give the same bits. In order:
//   if (solar_half_day_cosine(products, q, sunrise, sunset))
//     solar_sun_times_of_arccosine(time, acos(wide(q)), sunrise, sunset)

// The cosine of the half-day hour angle, and whether the sun rises and sets on the day.
//
// Given:    products   declination_latitude_products of the time and the latitude terms
// Returns:  q          the cosine of the half-day hour angle, a single
//           sunrise, sunset   both SUN_NEVER_SETS or both SUN_NEVER_RISES when the sun does
//                      not rise and set (then false is returned); left alone otherwise
//           true when the sun rises and sets, and the arccosine of q is wanted
bool solar_half_day_cosine(const DeclinationLatitudeProducts& products, float& q, float& sunrise,
                           float& sunset);

// Sunrise and sunset from the arccosine of the cosine of solar_half_day_cosine.
//
// Given:    time        the time terms
//           arccosine   acos(wide(q)), radians
// Returns:  sunrise, sunset   local mean times in [0, 24), hours; both written
void solar_sun_times_of_arccosine(const SolarTimeTerms& time, const double& arccosine,
                                  float& sunrise, float& sunset);

}  // namespace ionpred::detail
