/*
 * Scans each longitude from south to north and refines the first sign change of the dip by
 * bisection. A longitude without a sign change gives no point, so the result can be shorter than
 * the input and must be matched by longitude, not by index.
 */
#include "geometry/dip_equator.hpp"

#include "common/constants.hpp"
#include "geometry/magnetic_field.hpp"

namespace ionpred::detail {

namespace {

constexpr float kScanLimit = 45.0f;  // degrees either side of the equator
constexpr float kScanStep = 1.0f;    // degrees
constexpr int kBisections = 24;      // halvings of the bracketing interval

float dip_at(float latitude, float longitude) {
  float north = 0.0f, east = 0.0f, down = 0.0f, total = 0.0f, dip = 0.0f, modip = 0.0f;
  magnetic_field(latitude, longitude, STEP_FIELD_HEIGHT, north, east, down, total, dip, modip);
  return dip;
}

}  // namespace

std::vector<DipEquatorPoint> dip_equator(std::span<const float> longitudes) {
  std::vector<DipEquatorPoint> points;
  points.reserve(longitudes.size());
  for (const float longitude : longitudes) {
    // Bracket the zero by the scan, then halve the bracket.
    float south = -kScanLimit;
    float south_dip = dip_at(south, longitude);
    // Whole degrees are exact in a float, so the scan reaches 45 itself.
    for (float north = south + kScanStep; north <= kScanLimit; north += kScanStep) {
      const float north_dip = dip_at(north, longitude);
      // A dip of exactly zero counts with the negative side, so a zero on a scan latitude still
      // gives a bracket.
      if ((south_dip <= 0.0f) != (north_dip <= 0.0f)) {
        float low = south, high = north;
        for (int b = 0; b < kBisections; ++b) {
          const float middle = 0.5f * (low + high);
          // The low end keeps the sign of south_dip, so the change stays between low and high.
          if ((dip_at(middle, longitude) <= 0.0f) == (south_dip <= 0.0f))
            low = middle;
          else
            high = middle;
        }
        points.push_back({longitude, 0.5f * (low + high)});
        break;
      }
      south = north;
      south_dip = north_dip;
    }
  }
  return points;
}

}  // namespace ionpred::detail
