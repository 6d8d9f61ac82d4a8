#include "geometry/solar_terms.hpp"

#include <cmath>

#include "common/constants.hpp"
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
  const float west =
      static_cast<float>(static_cast<double>(kFullCircle) - static_cast<double>(longitude));
  return {static_cast<double>(west) / static_cast<double>(kDegreesPerHour)};
}

SolarTimeTerms solar_time_terms(const std::int16_t& day_number, const float& local_time,
                                const float& longitude) {
  return solar_time_terms(day_number, local_time, solar_longitude_terms(longitude));
}

SolarTimeTerms solar_time_terms(const std::int16_t& day_number, const float& local_time,
                                const SolarLongitudeTerms& longitude) {
  // The day time, counted on from the day number without reduction.
  const float t = static_cast<float>(static_cast<double>(day_number) +
                                     (static_cast<double>(local_time) + longitude.west_hours) /
                                         static_cast<double>(kHoursPerDay) +
                                     static_cast<double>(kEpochOffset));
  const double td = static_cast<double>(t);

  // Declination, degrees and radians.
  const float delta = static_cast<float>(
      static_cast<double>(kDeclinationOffset) +
      static_cast<double>(kDecAmplitude1) *
          std::sin(static_cast<double>(kOmega1) * (td - static_cast<double>(kDecPhase1))) +
      static_cast<double>(kDecAmplitude2) *
          std::sin(static_cast<double>(kOmega2) * (td - static_cast<double>(kDecPhase2))) +
      static_cast<double>(kDecAmplitude3) *
          std::sin(static_cast<double>(kOmega3) * (td - static_cast<double>(kDecPhase3))) -
      static_cast<double>(kDecAmplitude4) *
          std::sin(static_cast<double>(kOmega4) * (td + static_cast<double>(kDecPhase4))) +
      static_cast<double>(kDecAmplitude6) *
          std::sin(static_cast<double>(kOmega6) * (td - static_cast<double>(kDecPhase6))));
  const float delta_r =
      static_cast<float>(static_cast<double>(delta) * static_cast<double>(DEG_TO_RAD));

  // Equation of time on the day time shifted by half a day, in minutes, carried straight on
  // into radians of hour angle.
  const float u = static_cast<float>(td - static_cast<double>(kHalfDay));
  const double ud = static_cast<double>(u);
  const float eot_r = static_cast<float>(
      (-static_cast<double>(kEotAmplitude1) *
           std::sin(static_cast<double>(kOmega1) * (ud - static_cast<double>(kEotPhase1))) -
       static_cast<double>(kEotAmplitude2) *
           std::sin(static_cast<double>(kOmega2) * (ud + static_cast<double>(kEotPhase2))) +
       static_cast<double>(kEotAmplitude3) *
           std::sin(static_cast<double>(kOmega3) * (ud - static_cast<double>(kEotPhase3))) -
       static_cast<double>(kEotAmplitude4) *
           std::cos(static_cast<double>(kOmega4) * (ud - static_cast<double>(kEotPhase4)))) *
      static_cast<double>(DEG_TO_RAD) / static_cast<double>(kMinutesPerDegree));

  // Hour angle.
  const float hour_angle =
      static_cast<float>((static_cast<double>(local_time) - static_cast<double>(kLocalNoon)) *
                             static_cast<double>(kRadiansPerHour) +
                         static_cast<double>(eot_r));

  return {delta, eot_r, std::sin(static_cast<double>(delta_r)),
          std::cos(static_cast<double>(delta_r)), std::cos(static_cast<double>(hour_angle))};
}

SolarLatitudeTerms solar_latitude_terms(const float& latitude) {
  // Latitude in radians, a single except at the poles themselves.
  const float phi_r_single =
      static_cast<float>(static_cast<double>(latitude) * static_cast<double>(DEG_TO_RAD));
  const double phi_r = std::fabs(latitude) == kPoleLatitude
                           ? static_cast<double>(latitude) * static_cast<double>(DEG_TO_RAD)
                           : static_cast<double>(phi_r_single);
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
  solar_sun_times_of_arccosine(time, std::acos(static_cast<double>(q)), sunrise, sunset);
}

bool solar_half_day_cosine(const DeclinationLatitudeProducts& p, float& q, float& sunrise,
                           float& sunset) {
  // Cosine of the half-day hour angle and its secant.
  q = static_cast<float>(
      (std::cos(static_cast<double>(kHorizonZenith) * static_cast<double>(DEG_TO_RAD)) -
       static_cast<double>(p.a)) /
      static_cast<double>(p.b));
  const float s =
      q == 0.0f ? kSecantOfRightAngle : static_cast<float>(1.0 / static_cast<double>(q));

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
  const float h0 = static_cast<float>(arccosine);
  const float eot_h = static_cast<float>(static_cast<double>(time.eot_radians) /
                                         static_cast<double>(kRadiansPerHour));
  const float h0_h =
      static_cast<float>(static_cast<double>(h0) / static_cast<double>(kRadiansPerHour));
  float rise = static_cast<float>((static_cast<double>(kLocalNoon) - static_cast<double>(h0_h)) -
                                  static_cast<double>(eot_h));
  float set = static_cast<float>((static_cast<double>(h0_h) - static_cast<double>(eot_h)) +
                                 static_cast<double>(kLocalNoon));

  // One wrap into [0, 24): sunrise only upwards, sunset only downwards.
  if (rise < 0.0f) {
    rise = static_cast<float>(static_cast<double>(rise) + static_cast<double>(kHoursPerDay));
  }
  if (set >= kHoursPerDay) {
    set = static_cast<float>(static_cast<double>(set) - static_cast<double>(kHoursPerDay));
  }
  sunrise = rise;
  sunset = set;
}

}  // namespace ionpred::detail
