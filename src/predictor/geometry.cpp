// The public geometry: the inputs checked, then the geometry layer's own routines.
#include "ionpred/geometry.hpp"

#include <cmath>
#include <string>

#include "geometry/dip_equator.hpp"
#include "geometry/sun_at_time.hpp"
#include "predictor/request_checks.hpp"

namespace ionpred {

namespace {

constexpr int kLongestYear = 366;        // days
constexpr double kFarthestWest = 360.0;  // degrees either way of the western edge

// No year is known here, so day 366 passes for every request; 0 and 367 are refused.
void check_day(int day) {
  if (day < 1 || day > kLongestYear) {
    detail::refuse("day", std::to_string(day), "is outside 1 to 366");
  }
}

// Decimal hours, as ionpred-map's maps take the time.
double hours_of(const UniversalTime& time) {
  // The divisors are doubles, so minutes and seconds keep their fractions: 6 h 45 min 36 s gives 6
  // + 0.75 + 0.01 = 6.76. Both callers run check_time first.
  return time.hour + time.minute / 60.0 + time.second / 3600.0;
}

}  // namespace

SubsolarPoint subsolar_point(int day, const UniversalTime& time, double west) {
  check_day(day);
  detail::check_time(time);
  // Written as a negated comparison because NaN fails every comparison: fabs(west) > kFarthestWest
  // would let it through. Both -360 and 360 pass.
  if (!(std::fabs(west) <= kFarthestWest)) {
    detail::refuse_number("west", west, "is not a number from -360 to 360 degrees");
  }
  const detail::SubsolarPlace place = detail::subsolar_place(day, hours_of(time), west);
  return {place.latitude, place.longitude};
}

float solar_zenith_angle(int day, const UniversalTime& time, double latitude, double longitude) {
  check_day(day);
  detail::check_time(time);
  detail::checked_latitude(latitude);
  // Only NaN and the infinities are refused; unlike west in subsolar_point, a longitude of 540
  // goes on to sun_at_time as given.
  if (!std::isfinite(longitude)) {
    detail::refuse_number("longitude", longitude, "is not a finite number of degrees");
  }
  return detail::sun_at_time(day, hours_of(time), latitude, longitude).zenith_angle;
}

std::vector<DipEquatorPoint> dip_equator(std::span<const float> longitudes) {
  // Every longitude is checked before the computation starts, so one bad entry refuses the whole
  // list.
  for (const float longitude : longitudes) {
    if (!std::isfinite(longitude)) {
      detail::refuse_number("longitude", longitude, "is not a finite number of degrees");
    }
  }
  std::vector<DipEquatorPoint> points;
  points.reserve(longitudes.size());
  // Copies the internal points into the public type of the same name, in the order they come.
  for (const detail::DipEquatorPoint& p : detail::dip_equator(longitudes)) {
    points.push_back({p.longitude, p.latitude});
  }
  return points;
}

}  // namespace ionpred
