/*
 * Evaluates the solar position for a universal time and a place, and finds the subsolar point by
 * brute search, running that same evaluation once per candidate longitude.
 */
#include "geometry/sun_at_time.hpp"

#include <cmath>
#include <cstdint>

#include "geometry/solar_position.hpp"

namespace ionpred::detail {

namespace {

constexpr double kDegreesPerHour = 15.0;  // of longitude
constexpr double kHoursPerDay = 24.0;
constexpr double kFullCircle = 360.0;         // degrees of longitude
constexpr double kSubsolarSearchStep = 0.05;  // degrees of longitude

}  // namespace

SunAtTime sun_at_time(int day_number, double universal_time, double latitude, double longitude) {
  double local = std::fmod(universal_time + longitude / kDegreesPerHour, kHoursPerDay);
  // fmod keeps the sign of its dividend: at 2 h and longitude -75 the local time is 2 - 5 = -3,
  // which becomes 21.
  if (local < 0.0) local += kHoursPerDay;
  double east = std::fmod(longitude, kFullCircle);
  if (east < 0.0) east += kFullCircle;
  const std::int16_t day = static_cast<std::int16_t>(day_number);
  const float local_time = static_cast<float>(local), lat = static_cast<float>(latitude),
              lon = static_cast<float>(east);
  float declination = 0.0f, zenith = 0.0f, sunrise = 0.0f, sunset = 0.0f;
  solar_position(day, local_time, lat, lon, declination, zenith, sunrise, sunset);
  return {declination, zenith};
}

SubsolarPlace subsolar_place(int day_number, double universal_time, double west) {
  const double declination = sun_at_time(day_number, universal_time, 0.0, 0.0).declination;
  double best_lon = west, best_zenith = 1e9;
  // Rounded, not truncated, so that an inexact quotient still gives 7200 candidates, the last at
  // west + 359.95.
  const int candidates = static_cast<int>(std::lround(kFullCircle / kSubsolarSearchStep));
  for (int k = 0; k < candidates; ++k) {
    // Multiplied out from k, so rounding errors do not build up over the steps.
    const double lon = west + k * kSubsolarSearchStep;
    const double z = sun_at_time(day_number, universal_time, declination, lon).zenith_angle;
    if (z < best_zenith) {
      best_zenith = z;
      best_lon = lon;
    }
  }
  // The longitude is not reduced: with west = 350 it can reach 709.95.
  return {declination, best_lon};
}

}  // namespace ionpred::detail
