// Solar declination, zenith angle, sunrise and sunset.
#pragma once

#include <cstdint>

namespace ionpred::detail {

// Solar declination and zenith angle at a local time, and the local times of sunrise and
// sunset of that day, from short harmonic series in the day time for the declination and
// the equation of time. The sun counts as risen or set at a zenith angle of 90.83 degrees.
//
// Given:    day_number    day of the year, not validated
//           local_time    local mean time at the longitude, hours (0 to 24, or 12.0 for noon)
//           latitude      geographic latitude, degrees (north positive)
//           longitude     geographic longitude, degrees east (0 to 360)
// Returns:  declination   solar declination, degrees
//           zenith_angle  solar zenith angle at local_time, degrees (0 to 180)
//           sunrise       local mean time of sunrise, hours in [0, 24)
//           sunset        local mean time of sunset, hours in [0, 24)
//
// When the sun stays above 90.83 degrees all day, sunrise and sunset are both
// SUN_NEVER_SETS; when it stays below, both are SUN_NEVER_RISES. All four results are
// written on every call.
//
// The day time runs on from the start of the day without reduction, and the equation of
// time follows it, so sunrise and sunset change slightly with local_time.
//
// At a latitude of exactly +90 or -90 degrees the latitude is held in radians in double
// precision. Rounded to a single, 90 degrees in radians lies just beyond a right angle, the
// cosine of the latitude turns negative and the two sentinels would swap: the pole would
// never see the sun in its summer. Held in double precision the cosine stays a small
// positive number, so the pole in its summer gives SUN_NEVER_SETS and in its winter
// SUN_NEVER_RISES. Every other latitude, including those a hair short of the pole, is
// rounded to a single as usual; the zenith angle is the same either way.
void solar_position(const std::int16_t& day_number, const float& local_time, const float& latitude,
                    const float& longitude, float& declination, float& zenith_angle, float& sunrise,
                    float& sunset);

}  // namespace ionpred::detail
