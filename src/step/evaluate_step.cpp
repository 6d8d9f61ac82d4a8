#include "step/evaluate_step.hpp"

#include <cmath>

#include "common/constants.hpp"
#include "common/output_rounding.hpp"
#include "geometry/magnetic_field.hpp"
#include "geometry/solar_position.hpp"
#include "models/compute_foe.hpp"
#include "models/compute_fof1.hpp"
#include "models/compute_fof2.hpp"
#include "step/calendar_month.hpp"
#include "step/coefficient_cache.hpp"

namespace ionpred::detail {

namespace {

constexpr float kMinutesPerHour = 60.0f;
constexpr float kSecondsPerHour = 3600.0f;
constexpr float kDegreesPerHour = 15.0f;    // of longitude
constexpr float kHoursPerDay = 24.0f;       // for the local-time wrap
constexpr float kSunspotCap = 150.0f;       // cap of R for the foF2 coefficients
constexpr float kFluxBase = 63.75f;         // flux index at R = 0
constexpr float kFluxSlope = 0.728f;        // flux index per sunspot
constexpr float kFluxCurvature = 0.00089f;  // flux index per sunspot squared
constexpr float kDipLatitudeFactor = 0.5f;  // tan(dip latitude) = 0.5 tan(dip)

}  // namespace

float decimal_universal_time(const std::int16_t& hour, const std::int16_t& minute,
                             const std::int16_t& second) {
  return static_cast<float>(static_cast<double>(hour) +
                            (static_cast<double>(minute) / static_cast<double>(kMinutesPerHour) +
                             static_cast<double>(second) / static_cast<double>(kSecondsPerHour)));
}

float local_time_of(const float& universal_time, const float& longitude) {
  float local_time =
      static_cast<float>(static_cast<double>(universal_time) +
                         static_cast<double>(longitude) / static_cast<double>(kDegreesPerHour));
  if (local_time < 0.0f) {
    local_time = static_cast<float>(static_cast<double>(local_time) + kHoursPerDay);
  }
  if (local_time >= kHoursPerDay) {
    local_time = static_cast<float>(static_cast<double>(local_time) - kHoursPerDay);
  }
  return local_time;
}

float capped_sunspot_number(const float& sunspot_number) {
  return sunspot_number <= kSunspotCap ? sunspot_number : kSunspotCap;
}

float dip_latitude_of(const float& dip) {
  return static_cast<float>(
      std::fabs(std::atan(static_cast<double>(kDipLatitudeFactor) *
                          std::tan(static_cast<double>(dip) * static_cast<double>(DEG_TO_RAD))) /
                static_cast<double>(DEG_TO_RAD)));
}

float solar_flux_index(const float& sunspot_number) {
  const double r = static_cast<double>(sunspot_number);
  return static_cast<float>(
      static_cast<double>(kFluxBase) +
      r * (static_cast<double>(kFluxSlope) + static_cast<double>(kFluxCurvature) * r));
}

bool is_night(const float& local_time, const float& sunrise, const float& sunset) {
  if (std::fabs(sunrise) > SUN_SENTINEL_BOUND) return sunrise < 0.0f;
  if (sunrise > sunset) return sunset < local_time && local_time < sunrise;
  return local_time > sunset || local_time < sunrise;
}

float reported_fof1(const float& model_fof1, const float& foe) {
  const double rounded = round_to_thousandth(model_fof1);
  return rounded > static_cast<double>(foe) ? static_cast<float>(rounded) : NO_F1_VALUE;
}

void evaluate_step_with(MapCoefficientSource& cache, const float& latitude, const float& longitude,
                        const std::int16_t& year, const std::int16_t& day_number,
                        const std::int16_t& hour, const std::int16_t& minute,
                        const std::int16_t& second, const float& sunspot_number, float& sunrise,
                        float& sunset, float& foe, float& fof1, float& fof2) {
  // Time of the step, universal and local.
  const float universal_time = decimal_universal_time(hour, minute, second);
  const float local_time = local_time_of(universal_time, longitude);

  // Sun at the step, then at local noon; the noon call's sunrise and sunset are kept.
  float declination = 0.0f;
  float zenith_angle = 0.0f;
  solar_position(day_number, local_time, latitude, longitude, declination, zenith_angle, sunrise,
                 sunset);
  float noon_zenith_angle = 0.0f;
  solar_position(day_number, STEP_NOON_LOCAL_TIME, latitude, longitude, declination,
                 noon_zenith_angle, sunrise, sunset);

  // Solar activity: the flux index from R as typed, the capped R for the coefficients.
  const float capped_sunspot = capped_sunspot_number(sunspot_number);
  const float flux_index = solar_flux_index(sunspot_number);

  // E layer.
  const float latitude_magnitude = std::fabs(latitude);
  foe = compute_foe(flux_index, zenith_angle, noon_zenith_angle, latitude_magnitude);
  foe = round_output(foe);

  const bool night = is_night(local_time, sunrise, sunset);

  // Field at 300 km: the dip gives the dip latitude, the modified dip feeds the foF2 map.
  float north = 0.0f, east = 0.0f, down = 0.0f, total = 0.0f, dip = 0.0f, modified_dip = 0.0f;
  magnetic_field(latitude, longitude, STEP_FIELD_HEIGHT, north, east, down, total, dip,
                 modified_dip);
  const float dip_latitude_magnitude = dip_latitude_of(dip);

  // F1 layer by day, reported only when its rounded value, before narrowing, is above foE.
  fof1 = NO_F1_VALUE;
  if (!night) {
    fof1 = compute_fof1(dip_latitude_magnitude, sunspot_number, zenith_angle);
    fof1 = reported_fof1(fof1, foe);
  }

  // The month's coefficients, then the F2 layer.
  const std::int32_t month = calendar_month(year, day_number);
  const MapCoefficientArray& coefficients = cache.update(month, capped_sunspot);
  compute_fof2(modified_dip, latitude, longitude, coefficients, universal_time, fof2);
  fof2 = round_output(fof2);
}

void evaluate_step(const float& latitude, const float& longitude, const std::int16_t& year,
                   const std::int16_t& day_number, const std::int16_t& hour,
                   const std::int16_t& minute, const std::int16_t& second,
                   const float& sunspot_number, float& sunrise, float& sunset, float& foe,
                   float& fof1, float& fof2) {
  evaluate_step_with(program_coefficient_cache(), latitude, longitude, year, day_number, hour,
                     minute, second, sunspot_number, sunrise, sunset, foe, fof1, fof2);
}

}  // namespace ionpred::detail
