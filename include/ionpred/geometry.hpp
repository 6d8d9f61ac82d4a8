// Where the sun stands and where the dip equator lies, by the model's own solar position and
// geomagnetic field: the geometry behind every prediction, for maps and overlays.
//
//   ionpred::SubsolarPoint sun = ionpred::subsolar_point(172, {.hour = 12});
//   // sun.latitude: the solar declination, 23.377 degrees; sun.longitude: 0.4 degrees east
//
// These are the subsolar point, terminator and dip equator that ionpred-map draws on its maps.
#pragma once

#include <span>
#include <vector>

#include "ionpred/calendar.hpp"
#include "ionpred/export.hpp"

namespace ionpred {

// The place where the sun stands at the zenith.
struct SubsolarPoint {
  double latitude = 0.0;   // degrees north: the solar declination
  double longitude = 0.0;  // degrees east, from the western edge asked for
};

// The subsolar point at a universal time of a day: on the parallel of the solar declination,
// at the longitude where solar_zenith_angle is least, searched eastwards from the western
// edge in steps of 0.05 degree (the first such longitude where two are equal).
//
// Given:    day    day of the year, 1 to 366
//           time   universal time, 00:00:00 to 24:00:00
//           west   western edge of the longitudes, degrees east, -360 to 360 (-180 for a map
//                  from 180 W to 180 E, 0 for one from 0 to 360 E)
// Returns:  the point; its longitude is west + k * 0.05 for some k from 0 to 7199
//
// Throws std::invalid_argument for a day, time or western edge outside these ranges.
IONPRED_API SubsolarPoint subsolar_point(int day, const UniversalTime& time, double west = -180.0);

// The solar zenith angle at a place at a universal time of a day, at the local mean time of
// its longitude (the universal time plus the longitude over 15 degrees an hour, brought into
// 0 to 24 hours on the same day). The sun is above the horizon below 90 degrees.
//
// Given:    day         day of the year, 1 to 366
//           time        universal time, 00:00:00 to 24:00:00
//           latitude    degrees north, -90 to 90
//           longitude   degrees east, any finite value (taken modulo 360)
// Returns:  degrees, 0 to 180
//
// Throws std::invalid_argument for an input outside these ranges or a number that is not
// finite.
IONPRED_API float solar_zenith_angle(int day, const UniversalTime& time, double latitude,
                                     double longitude);

// A point of the dip equator.
struct DipEquatorPoint {
  float longitude = 0.0f;  // degrees east, as given
  float latitude = 0.0f;   // degrees north
};

// The dip equator of the model's geomagnetic field at 300 km, the height at which every
// prediction takes the dip: at each longitude given, the latitude where the dip is zero, found
// by a 1-degree scan from -45 to 45 degrees and 24 halvings of the degree where the dip changes
// sign.
//
// Given:    longitudes   degrees east, any finite values (only their sine and cosine count)
// Returns:  one point for each longitude at which the scan finds the dip change sign (the
//           field model's dip equator stays within 20 degrees of the equator, so every
//           longitude), in the order of the longitudes
//
// Throws std::invalid_argument for a longitude that is not finite.
IONPRED_API std::vector<DipEquatorPoint> dip_equator(std::span<const float> longitudes);

}  // namespace ionpred
