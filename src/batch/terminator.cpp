#include "batch/terminator.hpp"

#include <cmath>
#include <cstdint>

#include "geometry/solar_position.hpp"

namespace ionpred::batch {

namespace {

constexpr double kDegreesPerHour = 15.0;  // of longitude
constexpr double kHoursPerDay = 24.0;
constexpr double kHorizonZenith = 90.0;       // degrees, the geometric terminator
constexpr int kBisections = 40;               // halvings of the latitude interval
constexpr double kSubsolarSearchStep = 0.05;  // degrees of longitude

struct Sun {
  float declination;  // degrees
  float zenith;       // degrees
};

// The model's sun at a place at a universal time.
Sun sun_at(int day_number, double ut_hours, double latitude, double longitude) {
  double local = std::fmod(ut_hours + longitude / kDegreesPerHour, kHoursPerDay);
  if (local < 0.0) local += kHoursPerDay;
  double east = std::fmod(longitude, 360.0);
  if (east < 0.0) east += 360.0;
  const std::int16_t day = static_cast<std::int16_t>(day_number);
  const float local_time = static_cast<float>(local), lat = static_cast<float>(latitude),
              lon = static_cast<float>(east);
  float declination = 0.0f, zenith = 0.0f, sunrise = 0.0f, sunset = 0.0f;
  detail::solar_position(day, local_time, lat, lon, declination, zenith, sunrise, sunset);
  return {declination, zenith};
}

}  // namespace

SunOnMap sun_on_map(int day_number, const ionpred::UniversalTime& time, double longitude_step,
                    double west) {
  const double ut = time.hour + time.minute / 60.0 + time.second / 3600.0;
  SunOnMap sun{};

  // The terminator, longitude by longitude.
  const int steps = static_cast<int>(std::lround(360.0 / longitude_step));
  for (int k = 0; k <= steps; ++k) {
    const double lon = west + 360.0 * k / steps;
    double south = -90.0, north = 90.0;
    const bool south_lit = sun_at(day_number, ut, south, lon).zenith < kHorizonZenith;
    const bool north_lit = sun_at(day_number, ut, north, lon).zenith < kHorizonZenith;
    if (south_lit == north_lit) {
      // Polar day or night reaching past a pole: the terminator runs along the map's edge.
      sun.terminator.push_back({lon, south_lit ? -90.0 : 90.0});
      continue;
    }
    for (int b = 0; b < kBisections; ++b) {
      const double middle = 0.5 * (south + north);
      const bool lit = sun_at(day_number, ut, middle, lon).zenith < kHorizonZenith;
      (lit == south_lit ? south : north) = middle;
    }
    sun.terminator.push_back({lon, 0.5 * (south + north)});
  }

  // The subsolar point: on the parallel of the declination, where the zenith angle is least.
  const double declination = sun_at(day_number, ut, 0.0, 0.0).declination;
  double best_lon = west, best_zenith = 1e9;
  const int candidates = static_cast<int>(std::lround(360.0 / kSubsolarSearchStep));
  for (int k = 0; k < candidates; ++k) {
    const double lon = west + k * kSubsolarSearchStep;
    const double z = sun_at(day_number, ut, declination, lon).zenith;
    if (z < best_zenith) {
      best_zenith = z;
      best_lon = lon;
    }
  }
  sun.subsolar = {best_lon, declination};
  sun.north_dark = declination < 0.0;
  return sun;
}

}  // namespace ionpred::batch
