#include "map/fof2_map_terms.hpp"

#include <cmath>
#include <cstddef>

#include "common/constants.hpp"
#include "models/compute_fof2.hpp"

// The expressions below are those of map_series for the shape of the foF2 map, in the same
// order and with the same roundings; the grid tests compare fof2_at with compute_fof2 bit
// for bit.

namespace {

constexpr float kDegreesPerHour = 15.0f;  // hour angle of the sun per hour of time, deg
constexpr float kHalfCircle = 180.0f;     // time angle at UT 0, deg
constexpr int kHarmonics = 6;             // time harmonics of the map
constexpr int kOrderZeroFunctions = FOF2_HIGHEST_POWER + 1;

static_assert(MODIP_POWER_LIMITS.size() == FOF2_LONGITUDE_ORDERS + 1);
static_assert(MODIP_POWER_LIMITS[0] == FOF2_HIGHEST_POWER);
static_assert(MAP_TIME_COEFFICIENTS == 2 * kHarmonics + 1);

}  // namespace

Fof2TimeSeries fof2_time_series(const MapCoefficientArray& coefficients,
                                const float& universal_time) {
  // Time angle and its harmonics by the angle-sum recurrence.
  const float time_angle = static_cast<float>(
      (static_cast<double>(kDegreesPerHour) * static_cast<double>(universal_time) -
       static_cast<double>(kHalfCircle)) *
      static_cast<double>(DEG_TO_RAD));
  std::array<double, kHarmonics> sines{};
  std::array<double, kHarmonics> cosines{};
  sines[0] = std::sin(static_cast<double>(time_angle));
  cosines[0] = std::cos(static_cast<double>(time_angle));
  for (int k = 1; k < kHarmonics; ++k) {
    cosines[k] = cosines[k - 1] * cosines[0] - sines[k - 1] * sines[0];
    sines[k] = sines[k - 1] * cosines[0] + cosines[k - 1] * sines[0];
  }

  // Series of each geographic function, harmonic by harmonic.
  Fof2TimeSeries result{};
  for (int i = 0; i < MAP_GEOGRAPHIC_FUNCTIONS; ++i) {
    const float* u = coefficients.data() + static_cast<std::ptrdiff_t>(MAP_TIME_COEFFICIENTS) * i;
    double d = static_cast<double>(u[0]);
    for (int j = 1; j <= kHarmonics; ++j) {
      d = d + (static_cast<double>(u[2 * j - 1]) * sines[j - 1] +
               static_cast<double>(u[2 * j]) * cosines[j - 1]);
    }
    result.series[static_cast<std::size_t>(i)] = d;
  }
  return result;
}

Fof2LongitudeTerms fof2_longitude_terms(const float& longitude) {
  Fof2LongitudeTerms result{};
  for (int m = 1; m <= FOF2_LONGITUDE_ORDERS; ++m) {
    const float order_angle =
        static_cast<float>((static_cast<double>(m) * static_cast<double>(longitude)) *
                           static_cast<double>(DEG_TO_RAD));
    result.cos_order[static_cast<std::size_t>(m - 1)] =
        static_cast<float>(std::cos(static_cast<double>(order_angle)));
    result.sin_order[static_cast<std::size_t>(m - 1)] =
        static_cast<float>(std::sin(static_cast<double>(order_angle)));
  }
  return result;
}

Fof2Geography fof2_geography(const float& modified_dip, const float& latitude,
                             const Fof2LongitudeTerms& longitude) {
  Fof2Geography g{};

  // Powers of s, the sine of the modified dip; order 0 uses them alone.
  const float sin_modip = static_cast<float>(
      std::sin(static_cast<double>(modified_dip) * static_cast<double>(DEG_TO_RAD)));
  std::array<float, FOF2_HIGHEST_POWER + 1> powers{};
  powers[0] = 1.0f;
  for (int q = 1; q <= FOF2_HIGHEST_POWER; ++q) {
    powers[static_cast<std::size_t>(q)] =
        static_cast<float>(static_cast<double>(powers[static_cast<std::size_t>(q - 1)]) *
                           static_cast<double>(sin_modip));
  }
  for (int q = 0; q < kOrderZeroFunctions; ++q) {
    g.power[static_cast<std::size_t>(q)] = static_cast<double>(powers[static_cast<std::size_t>(q)]);
  }

  // Higher orders: c^m, cos or sin of m lambda, s^q.
  const float cos_latitude =
      static_cast<float>(std::cos(static_cast<double>(latitude) * static_cast<double>(DEG_TO_RAD)));
  float latitude_power = cos_latitude;
  std::size_t n = kOrderZeroFunctions;
  for (int m = 1; m <= FOF2_LONGITUDE_ORDERS; ++m) {
    const auto k = static_cast<std::size_t>(m - 1);
    for (int q = 0; q <= MODIP_POWER_LIMITS[static_cast<std::size_t>(m)]; ++q) {
      const double power = static_cast<double>(powers[static_cast<std::size_t>(q)]);
      g.latitude_power[n] = static_cast<double>(latitude_power);
      g.trig[n] = static_cast<double>(longitude.cos_order[k]);
      g.power[n] = power;
      ++n;
      g.latitude_power[n] = static_cast<double>(latitude_power);
      g.trig[n] = static_cast<double>(longitude.sin_order[k]);
      g.power[n] = power;
      ++n;
    }
    latitude_power =
        static_cast<float>(static_cast<double>(latitude_power) * static_cast<double>(cos_latitude));
  }
  return g;
}

float fof2_at(const Fof2TimeSeries& time, const Fof2Geography& place) {
  double sum = time.series[0];
  for (std::size_t i = 1; i < kOrderZeroFunctions; ++i) {
    sum = sum + time.series[i] * place.power[i];
  }
  for (std::size_t i = kOrderZeroFunctions; i < MAP_GEOGRAPHIC_FUNCTIONS; ++i) {
    sum = sum + time.series[i] * place.latitude_power[i] * place.trig[i] * place.power[i];
  }
  return static_cast<float>(sum);
}
