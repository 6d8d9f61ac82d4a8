#include "models/map_series.hpp"

#include <array>
#include <cmath>
#include <cstddef>

#include "common/constants.hpp"

namespace {

constexpr float kDegreesPerHour = 15.0f;  // hour angle of the sun per hour of time, deg
constexpr float kHalfCircle = 180.0f;     // time angle at UT 0, deg (UT 12 is angle 0)

}  // namespace

float map_series(const float& modified_dip, const float& latitude, const float& longitude,
                 const float& universal_time, const std::int32_t& harmonics,
                 const std::int32_t* power_limits, const std::int32_t& limit_count,
                 const std::int32_t& function_count, const std::int32_t& stride,
                 const std::int32_t& coefficient_count, const float* coefficients) {
  static_cast<void>(coefficient_count);  // sizes the array only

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
  // sine and cosine terms. Element i - 1 holds function i.
  std::array<double, MAP_SERIES_MAX_FUNCTIONS> series{};
  for (std::int32_t i = 0; i < function_count; ++i) {
    const float* u = coefficients + static_cast<std::ptrdiff_t>(stride) * i;
    series[i] = static_cast<double>(u[0]);
    for (std::int32_t j = 1; j <= harmonics; ++j) {
      series[i] = series[i] + (static_cast<double>(u[2 * j - 1]) * sines[j - 1] +
                               static_cast<double>(u[2 * j]) * cosines[j - 1]);
    }
  }

  // Longitude order 0: the powers of s, each kept for the higher orders.
  const float sin_modip = static_cast<float>(
      std::sin(static_cast<double>(modified_dip) * static_cast<double>(DEG_TO_RAD)));
  std::array<float, MAP_SERIES_MAX_POWER + 1> powers{};
  powers[0] = 1.0f;
  double sum = series[0];
  for (std::int32_t q = 1; q <= power_limits[0]; ++q) {
    powers[q] =
        static_cast<float>(static_cast<double>(powers[q - 1]) * static_cast<double>(sin_modip));
    sum = sum + series[q] * static_cast<double>(powers[q]);
  }

  // Longitude orders 1 and up: cosine and sine of m lambda, times c^m, times each power of s.
  const float cos_latitude =
      static_cast<float>(std::cos(static_cast<double>(latitude) * static_cast<double>(DEG_TO_RAD)));
  float latitude_power = cos_latitude;
  std::int32_t n = power_limits[0] + 1;
  for (std::int32_t m = 1; m < limit_count; ++m) {
    const float order_angle =
        static_cast<float>((static_cast<double>(m) * static_cast<double>(longitude)) *
                           static_cast<double>(DEG_TO_RAD));
    const float cos_order = static_cast<float>(std::cos(static_cast<double>(order_angle)));
    const float sin_order = static_cast<float>(std::sin(static_cast<double>(order_angle)));
    for (std::int32_t q = 0; q <= power_limits[m]; ++q) {
      sum = sum + series[n] * static_cast<double>(latitude_power) * static_cast<double>(cos_order) *
                      static_cast<double>(powers[q]);
      ++n;
      sum = sum + series[n] * static_cast<double>(latitude_power) * static_cast<double>(sin_order) *
                      static_cast<double>(powers[q]);
      ++n;
    }
    latitude_power =
        static_cast<float>(static_cast<double>(latitude_power) * static_cast<double>(cos_latitude));
  }

  return static_cast<float>(sum);
}
