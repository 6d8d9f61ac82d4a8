#include "models/map_series_terms.hpp"

#include <cmath>
#include <cstddef>

#include "common/constants.hpp"

namespace ionpred::detail {

namespace {

constexpr float kDegreesPerHour = 15.0f;  // hour angle of the sun per hour of time, deg
constexpr float kHalfCircle = 180.0f;     // time angle at UT 0, deg (UT 12 is angle 0)

}  // namespace

MapTimeSeries map_time_series(const float& universal_time, const std::int32_t& harmonics,
                              const std::int32_t& function_count, const std::int32_t& stride,
                              const float* coefficients) {
  // Time angle, in radians.
  const float time_angle = static_cast<float>(
      (static_cast<double>(kDegreesPerHour) * static_cast<double>(universal_time) -
       static_cast<double>(kHalfCircle)) *
      static_cast<double>(DEG_TO_RAD));

  // Harmonics of the time angle: sin t and cos t, then the angle-sum recurrence.
  // Element k - 1 holds harmonic k.
  std::array<double, MAP_SERIES_MAX_HARMONICS> sines{};
  std::array<double, MAP_SERIES_MAX_HARMONICS> cosines{};
  sines[0] = std::sin(static_cast<double>(time_angle));
  cosines[0] = std::cos(static_cast<double>(time_angle));
  for (std::int32_t k = 1; k < harmonics; ++k) {
    cosines[k] = cosines[k - 1] * cosines[0] - sines[k - 1] * sines[0];
    sines[k] = sines[k - 1] * cosines[0] + cosines[k - 1] * sines[0];
  }

  // Time series of each geographic function: the daily mean, then harmonic by harmonic the
  // sine and cosine terms.
  MapTimeSeries time{};
  for (std::int32_t i = 0; i < function_count; ++i) {
    const float* u = coefficients + static_cast<std::ptrdiff_t>(stride) * i;
    double d = static_cast<double>(u[0]);
    for (std::int32_t j = 1; j <= harmonics; ++j) {
      d = d + (static_cast<double>(u[2 * j - 1]) * sines[j - 1] +
               static_cast<double>(u[2 * j]) * cosines[j - 1]);
    }
    time.series[i] = d;
  }
  return time;
}

MapLongitudeTerms map_longitude_terms(const float& longitude, const std::int32_t& limit_count) {
  // Cosine and sine of m lambda, the angle m lambda held as a single.
  MapLongitudeTerms terms{};
  for (std::int32_t m = 1; m < limit_count; ++m) {
    const float order_angle =
        static_cast<float>((static_cast<double>(m) * static_cast<double>(longitude)) *
                           static_cast<double>(DEG_TO_RAD));
    terms.cos_order[m - 1] = static_cast<float>(std::cos(static_cast<double>(order_angle)));
    terms.sin_order[m - 1] = static_cast<float>(std::sin(static_cast<double>(order_angle)));
  }
  return terms;
}

MapGeography map_geography(const float& modified_dip, const float& latitude,
                           const MapLongitudeTerms& longitude, const std::int32_t* power_limits,
                           const std::int32_t& limit_count) {
  MapGeography place{};

  // Longitude order 0: the powers of s, each kept for the higher orders.
  const float sin_modip = static_cast<float>(
      std::sin(static_cast<double>(modified_dip) * static_cast<double>(DEG_TO_RAD)));
  std::array<float, MAP_SERIES_MAX_POWER + 1> powers{};
  powers[0] = 1.0f;
  place.power[0] = static_cast<double>(powers[0]);
  for (std::int32_t q = 1; q <= power_limits[0]; ++q) {
    powers[q] =
        static_cast<float>(static_cast<double>(powers[q - 1]) * static_cast<double>(sin_modip));
    place.power[q] = static_cast<double>(powers[q]);
  }
  place.order_zero_count = power_limits[0] + 1;

  // Longitude orders 1 and up: c^m, cosine or sine of m lambda, and each power of s.
  const float cos_latitude =
      static_cast<float>(std::cos(static_cast<double>(latitude) * static_cast<double>(DEG_TO_RAD)));
  float latitude_power = cos_latitude;
  std::int32_t n = place.order_zero_count;
  for (std::int32_t m = 1; m < limit_count; ++m) {
    for (std::int32_t q = 0; q <= power_limits[m]; ++q) {
      place.latitude_power[n] = static_cast<double>(latitude_power);
      place.trig[n] = static_cast<double>(longitude.cos_order[m - 1]);
      place.power[n] = static_cast<double>(powers[q]);
      ++n;
      place.latitude_power[n] = static_cast<double>(latitude_power);
      place.trig[n] = static_cast<double>(longitude.sin_order[m - 1]);
      place.power[n] = static_cast<double>(powers[q]);
      ++n;
    }
    latitude_power =
        static_cast<float>(static_cast<double>(latitude_power) * static_cast<double>(cos_latitude));
  }
  place.function_count = n;
  return place;
}

float map_sum(const MapTimeSeries& time, const MapGeography& place) {
  // Order 0, then the higher orders, each product formed left to right.
  double sum = time.series[0];
  for (std::int32_t i = 1; i < place.order_zero_count; ++i) {
    sum = sum + time.series[i] * place.power[i];
  }
  for (std::int32_t i = place.order_zero_count; i < place.function_count; ++i) {
    sum = sum + time.series[i] * place.latitude_power[i] * place.trig[i] * place.power[i];
  }
  return static_cast<float>(sum);
}

}  // namespace ionpred::detail
