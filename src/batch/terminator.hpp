// Where the sun stands over the world map: the subsolar point and the day/night terminator
// at one universal time, from the solar position of the model.
#pragma once

#include <vector>

#include "ionpred/predictor.hpp"

namespace ionpred::batch {

struct MapPoint {
  double longitude;  // degrees east, within the map's longitudes
  double latitude;   // degrees north
};

struct SunOnMap {
  MapPoint subsolar;                 // where the sun stands at the zenith
  std::vector<MapPoint> terminator;  // a zenith angle of 90 degrees, west to east
  bool north_dark;                   // the night side of the terminator takes in the north pole
};

// The subsolar point and the terminator at a universal time of a day: at each longitude the
// latitude at which the model's zenith angle is 90 degrees (by bisection; the zenith angle at
// the local mean time rises or falls through 90 degrees once from pole to pole), and the
// place of smallest zenith angle along the parallel of the solar declination.
//
// Given:    day_number       day of the year, 1 to 366
//           time             universal time
//           longitude_step   degrees between the points of the terminator, above 0
//           west             the map's western edge, degrees east (-180 or 0); the points
//                            run from it to 360 degrees further east
SunOnMap sun_on_map(int day_number, const ionpred::UniversalTime& time, double longitude_step,
                    double west);

}  // namespace ionpred::batch
