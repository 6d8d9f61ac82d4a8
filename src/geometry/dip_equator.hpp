// The dip equator of the field model: where the dip is zero.
#pragma once

#include <vector>

namespace ionpred::detail {

struct DipEquatorPoint {
  float longitude;  // degrees east, as asked for
  float latitude;   // degrees north
};

// Latitude of zero dip at 300 km, the height at which the step driver evaluates the field,
// at each longitude from -180 to 180 degrees by a step, found by bisection between the
// latitudes of a 1-degree scan from -45 to 45 degrees where the dip changes sign.
//
// Given:    longitude_step   degrees, above 0
// Returns:  one point per longitude at which the scan finds a change of sign, west to east
std::vector<DipEquatorPoint> dip_equator(float longitude_step);

}  // namespace ionpred::detail
