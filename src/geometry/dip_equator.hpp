// The dip equator of the field model: where the dip is zero.
#pragma once

#include <span>
#include <vector>

namespace ionpred::detail {

struct DipEquatorPoint {
  float longitude;  // degrees east, as asked for
  float latitude;   // degrees north
};

// Latitude of zero dip at 300 km, the height at which the step driver evaluates the field,
// at each longitude, found by bisection between the latitudes of a 1-degree scan from -45 to
// 45 degrees where the dip changes sign.
//
// Given:    longitudes   degrees east, any finite values
// Returns:  one point per longitude at which the scan finds a change of sign, in the order of
//           the longitudes
std::vector<DipEquatorPoint> dip_equator(std::span<const float> longitudes);

}  // namespace ionpred::detail
