#include "geometry/solar_terms.hpp"

#include <cmath>

#include "common/constants.hpp"
#include "common/precision.hpp"
#include "common/unit_clamp.hpp"

namespace ionpred::detail {

namespace {

constexpr float kFullCircle = 360.0f;            // degrees
constexpr float kDegreesPerHour = 15.0f;         // degrees of longitude per hour of time
constexpr float kHoursPerDay = 24.0f;            // hours
constexpr float kEpochOffset = 0.9369f;          // offset of the day time, days
constexpr float kOmega1 = 0.017203534f;          // annual angular frequency, rad/day
constexpr float kOmega2 = 0.034407068f;          // second harmonic, rad/day
constexpr float kOmega3 = 0.0516106f;            // third harmonic, rad/day
constexpr float kOmega4 = 0.068814136f;          // fourth harmonic, rad/day
constexpr float kOmega6 = 0.1032212f;            // sixth harmonic, rad/day
constexpr float kDeclinationOffset = 0.339137f;  // mean declination, degrees
constexpr float kDecAmplitude1 = 23.256f;        // annual declination term, degrees
constexpr float kDecPhase1 = 82.242f;            // its phase, days
constexpr float kDecAmplitude2 = 0.381f;         // second harmonic, degrees
constexpr float kDecPhase2 = 44.855f;            // days
constexpr float kDecAmplitude3 = 0.167f;         // third harmonic, degrees
constexpr float kDecPhase3 = 23.355f;            // days
constexpr float kDecAmplitude4 = 0.013f;         // fourth harmonic, degrees
constexpr float kDecPhase4 = 11.97f;             // days, added to the day time
constexpr float kDecAmplitude6 = 0.011f;         // sixth harmonic, degrees
constexpr float kDecPhase6 = 10.41f;             // days
constexpr float kHalfDay = 0.5f;           // shift of the day time for the equation of time, days
constexpr float kEotAmplitude1 = 7.38f;    // annual equation-of-time term, minutes
constexpr float kEotPhase1 = 4.0f;         // days
constexpr float kEotAmplitude2 = 9.87f;    // second harmonic, minutes
constexpr float kEotPhase2 = 9.0f;         // days, added to the shifted day time
constexpr float kEotAmplitude3 = 0.27f;    // third harmonic, minutes
constexpr float kEotPhase3 = 53.0f;        // days
constexpr float kEotAmplitude4 = 0.2f;     // fourth harmonic (a cosine), minutes
constexpr float kEotPhase4 = 17.0f;        // days
constexpr float kMinutesPerDegree = 4.0f;  // minutes of time per degree of hour angle
constexpr float kLocalNoon = 12.0f;        // hours
constexpr float kRadiansPerHour = 0.2617994f;     // hour angle per hour, rad (pi/12)
constexpr float kHorizonZenith = 90.83f;          // zenith angle of sunrise and sunset, degrees
constexpr float kSecantOfRightAngle = 999999.0f;  // secant taken when the cosine is exactly 0
constexpr float kPoleLatitude = 90.0f;            // degrees

}  // namespace

SolarLongitudeTerms solar_longitude_terms(const float& longitude) {
  // West longitude, in hours.
  const float west = narrow(wide(kFullCircle) - wide(longitude));
  return {wide(west) / wide(kDegreesPerHour)};
}

SolarTimeTerms solar_time_terms(const std::int16_t& day_number, const float& local_time,
                                const float& longitude) {
  return solar_time_terms(day_number, local_time, solar_longitude_terms(longitude));
}

SolarTimeTerms solar_time_terms(const std::int16_t& day_number, const float& local_time,
                                const SolarLongitudeTerms& longitude) {
  // The day time, counted on from the day number without reduction.
  const float t =
      narrow(wide(day_number) + (wide(local_time) + longitude.west_hours) / wide(kHoursPerDay) +
             wide(kEpochOffset));
  const double td = wide(t);

  // Declination, degrees and radians.
  const float delta =
      narrow(wide(kDeclinationOffset) +
             wide(kDecAmplitude1) * std::sin(wide(kOmega1) * (td - wide(kDecPhase1))) +
             wide(kDecAmplitude2) * std::sin(wide(kOmega2) * (td - wide(kDecPhase2))) +
             wide(kDecAmplitude3) * std::sin(wide(kOmega3) * (td - wide(kDecPhase3))) -
             wide(kDecAmplitude4) * std::sin(wide(kOmega4) * (td + wide(kDecPhase4))) +
             wide(kDecAmplitude6) * std::sin(wide(kOmega6) * (td - wide(kDecPhase6))));
  const float delta_r = narrow(wide(delta) * wide(DEG_TO_RAD));

  // Equation of time on the day time shifted by half a day, in minutes, carried straight on
  // into radians of hour angle.
  const float u = narrow(td - wide(kHalfDay));
  const double ud = wide(u);
  const float eot_r =
      narrow((-wide(kEotAmplitude1) * std::sin(wide(kOmega1) * (ud - wide(kEotPhase1))) -
              wide(kEotAmplitude2) * std::sin(wide(kOmega2) * (ud + wide(kEotPhase2))) +
              wide(kEotAmplitude3) * std::sin(wide(kOmega3) * (ud - wide(kEotPhase3))) -
              wide(kEotAmplitude4) * std::cos(wide(kOmega4) * (ud - wide(kEotPhase4)))) *
             wide(DEG_TO_RAD) / wide(kMinutesPerDegree));

  // Hour angle.
  const float hour_angle =
      narrow((wide(local_time) - wide(kLocalNoon)) * wide(kRadiansPerHour) + wide(eot_r));

  return {delta, eot_r, std::sin(wide(delta_r)), std::cos(wide(delta_r)),
          std::cos(wide(hour_angle))};
}

SolarLatitudeTerms solar_latitude_terms(const float& latitude) {
  // Latitude in radians, a single except at the poles themselves.
  const float phi_r_single = narrow(wide(latitude) * wide(DEG_TO_RAD));
  const double phi_r =
      std::fabs(latitude) == kPoleLatitude ? wide(latitude) * wide(DEG_TO_RAD) : wide(phi_r_single);
  return {std::sin(phi_r), std::cos(phi_r)};
}

void solar_sun_times(const SolarTimeTerms& time, const SolarLatitudeTerms& latitude, float& sunrise,
                     float& sunset) {
  solar_sun_times(time, declination_latitude_products(time, latitude), sunrise, sunset);
}

void solar_sun_times(const SolarTimeTerms& time, const DeclinationLatitudeProducts& p,
                     float& sunrise, float& sunset) {
  float q;
  if (!solar_half_day_cosine(p, q, sunrise, sunset)) return;
  solar_sun_times_of_arccosine(time, std::acos(wide(q)), sunrise, sunset);
}

bool solar_half_day_cosine(const DeclinationLatitudeProducts& p, float& q, float& sunrise,
                           float& sunset) {
  // Cosine of the half-day hour angle and its secant.
  q = narrow((std::cos(wide(kHorizonZenith) * wide(DEG_TO_RAD)) - wide(p.a)) / wide(p.b));
  const float s = q == 0.0f ? kSecantOfRightAngle : narrow(1.0 / wide(q));

  // The sun never goes down to the horizon zenith angle, or never comes up to it.
  if (s > -1.0f && s <= 0.0f) {
    sunrise = SUN_NEVER_SETS;
    sunset = SUN_NEVER_SETS;
    return false;
  }
  if (s > 0.0f && s < 1.0f) {
    sunrise = SUN_NEVER_RISES;
    sunset = SUN_NEVER_RISES;
    return false;
  }
  return true;
}

void solar_sun_times_of_arccosine(const SolarTimeTerms& time, const double& arccosine,
                                  float& sunrise, float& sunset) {
  // Half-day hour angle and equation of time in hours, then sunrise and sunset, each held
  // locally and written once.
  const float h0 = narrow(arccosine);
  const float eot_h = narrow(wide(time.eot_radians) / wide(kRadiansPerHour));
  const float h0_h = narrow(wide(h0) / wide(kRadiansPerHour));
  float rise = narrow((wide(kLocalNoon) - wide(h0_h)) - wide(eot_h));
  float set = narrow((wide(h0_h) - wide(eot_h)) + wide(kLocalNoon));

  // One wrap into [0, 24): sunrise only upwards, sunset only downwards.
  if (rise < 0.0f) {
    rise = narrow(wide(rise) + wide(kHoursPerDay));
  }
  if (set >= kHoursPerDay) {
    set = narrow(wide(set) - wide(kHoursPerDay));
  }
  sunrise = rise;
  sunset = set;
}

}  // namespace ionpred::detail
