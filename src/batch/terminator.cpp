#include "batch/terminator.hpp"

#include <cmath>

#include "ionpred/geometry.hpp"

namespace ionpred::batch {

namespace {

constexpr double kHorizonZenith = 90.0;  // degrees, the geometric terminator
constexpr int kBisections = 40;          // halvings of the latitude interval

}  // namespace

SunOnMap sun_on_map(int day_number, const ionpred::UniversalTime& time, double longitude_step,
                    double west) {
  SunOnMap sun{};
  const auto lit = [&](double latitude, double longitude) {
    return ionpred::solar_zenith_angle(day_number, time, latitude, longitude) < kHorizonZenith;
  };

  // The terminator, longitude by longitude.
  const int steps = static_cast<int>(std::lround(360.0 / longitude_step));
  for (int k = 0; k <= steps; ++k) {
    const double lon = west + 360.0 * k / steps;
    double south = -90.0, north = 90.0;
    const bool south_lit = lit(south, lon);
    const bool north_lit = lit(north, lon);
    if (south_lit == north_lit) {
      // Polar day or night reaching past a pole: the terminator runs along the map's edge.
      sun.terminator.push_back({lon, south_lit ? -90.0 : 90.0});
      continue;
    }
    for (int b = 0; b < kBisections; ++b) {
      const double middle = 0.5 * (south + north);
      (lit(middle, lon) == south_lit ? south : north) = middle;
    }
    sun.terminator.push_back({lon, 0.5 * (south + north)});
  }

  // The subsolar point, its longitude from the map's western edge.
  const ionpred::SubsolarPoint subsolar = ionpred::subsolar_point(day_number, time, west);
  sun.subsolar = {subsolar.longitude, subsolar.latitude};
  sun.north_dark = subsolar.latitude < 0.0;
  return sun;
}

}  // namespace ionpred::batch
