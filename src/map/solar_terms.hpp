// Solar position split by what it depends on: the terms of a day time and a longitude
// (declination, equation of time, hour angle), the terms of a latitude, and their
// combination into the zenith angle and the sunrise and sunset. Together they give the
// results of solar_position bit for bit, so a grid of places can share the terms of one
// longitude and time across all its latitudes.
#pragma once

#include <cstdint>

// Terms of solar_position that depend on the day number, the local time and the longitude
// only.
struct SolarTimeTerms {
  float eot_radians;       // equation of time, radians of hour angle
  double sin_declination;  // sine of the declination in radians, as held in double
  double cos_declination;  // cosine of the same
  double cos_hour_angle;   // cosine of the hour angle at the local time
};

// Terms of solar_position that depend on the latitude only.
struct SolarLatitudeTerms {
  double sin_latitude;  // sine of the latitude in radians (double at exactly +-90 degrees)
  double cos_latitude;  // cosine of the same
};

// Declination, equation of time and hour angle of a day and a local time at a longitude, by
// the harmonic series of solar_position.
//
// Given:    day_number   day of the year, not validated
//           local_time   local mean time at the longitude, hours
//           longitude    geographic longitude, degrees east
// Returns:  the terms, as solar_position holds them before it combines them with the
//           latitude
SolarTimeTerms solar_time_terms(const std::int16_t& day_number, const float& local_time,
                                const float& longitude);

// Sine and cosine of a latitude, with the pole rule of solar_position (the latitude in
// radians is held in double precision at exactly +-90 degrees, as a single elsewhere).
//
// Given:    latitude   geographic latitude, degrees (north positive)
SolarLatitudeTerms solar_latitude_terms(const float& latitude);

// Zenith angle of the sun at the time and place of the two sets of terms, degrees (0 to 180),
// equal to the zenith angle of solar_position.
float solar_zenith_angle(const SolarTimeTerms& time, const SolarLatitudeTerms& latitude);

// Sunrise and sunset of the day of the time terms at the latitude, equal to those of
// solar_position: local mean times in [0, 24), or both SUN_NEVER_SETS or both
// SUN_NEVER_RISES.
//
// Given:    time, latitude     the two sets of terms
// Returns:  sunrise, sunset    hours
void solar_sun_times(const SolarTimeTerms& time, const SolarLatitudeTerms& latitude, float& sunrise,
                     float& sunset);
