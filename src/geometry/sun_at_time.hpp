// The model's sun at a universal time: its declination and zenith angle seen from a place, and
// the subsolar point.
#pragma once

namespace ionpred::detail {

struct SunAtTime {
  float declination;   // degrees
  float zenith_angle;  // degrees
};

// solar_position at the local mean time of a place at a universal time: the local time is
// the universal time plus the longitude over 15 degrees an hour, brought into [0, 24) hours
// (the day number stays that of the universal time), the longitude brought into [0, 360), both
// in double precision, then each input rounded to a single.
//
// Given:    day_number      day of the year, not validated
//           universal_time  hours
//           latitude        degrees north, -90 to 90
//           longitude       degrees east, any finite value
SunAtTime sun_at_time(int day_number, double universal_time, double latitude, double longitude);

struct SubsolarPlace {
  double latitude;   // degrees north
  double longitude;  // degrees east
};

// The place where the sun stands at the zenith: on the parallel of the declination (that of
// sun_at_time at latitude and longitude 0), at the longitude of smallest zenith angle among
// west, west + 0.05, ... up to 360 degrees east of west (the first of them if several tie).
//
// Given:    day_number      day of the year, not validated
//           universal_time  hours
//           west            degrees east, where the search starts
SubsolarPlace subsolar_place(int day_number, double universal_time, double west);

}  // namespace ionpred::detail
