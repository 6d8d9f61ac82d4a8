// Shape of the foF2 numerical map and the type of its coefficient array. Every count of the
// map follows from the number of time harmonics and the power limits of the modified dip.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace ionpred::detail {

// Harmonics of the universal time.
inline constexpr std::int32_t MAP_TIME_HARMONICS = 6;

// Highest power of the sine of the modified dip combined with each longitude order
// m = 0 to 8 of the foF2 map (entry m).
inline constexpr std::array<std::int32_t, 9> MODIP_POWER_LIMITS = {11, 11, 8, 4, 1, 0, 0, 0, 0};

// Number of geographic functions that a table of power limits describes: 1 + K0 functions of
// longitude order 0, and a cosine and a sine for each power 0 to Km of every order m >= 1.
constexpr std::int32_t geographic_function_count(std::span<const std::int32_t> power_limits) {
  std::int32_t count = 1 + power_limits[0];
  for (std::size_t m = 1; m < power_limits.size(); ++m) count += 2 * (power_limits[m] + 1);
  return count;
}

// Time coefficients per geographic function: the daily mean, then a sine and a cosine for
// each harmonic (13).
inline constexpr std::int32_t MAP_TIME_COEFFICIENTS = 2 * MAP_TIME_HARMONICS + 1;

// Highest longitude order (8), and the geographic functions of modified dip, latitude and
// longitude (76).
inline constexpr std::int32_t MAP_LONGITUDE_ORDERS =
    static_cast<std::int32_t>(MODIP_POWER_LIMITS.size()) - 1;
inline constexpr std::int32_t MAP_GEOGRAPHIC_FUNCTIONS =
    geographic_function_count(MODIP_POWER_LIMITS);

// Coefficients of one map (988).
inline constexpr std::int32_t MAP_COEFFICIENT_COUNT =
    MAP_TIME_COEFFICIENTS * MAP_GEOGRAPHIC_FUNCTIONS;

// Position p = r + 13 * (i - 1), counted from 1, holds time coefficient r of geographic
// function i; element [p - 1] in this zero-based array.
using MapCoefficientArray = std::array<float, MAP_COEFFICIENT_COUNT>;

}  // namespace ionpred::detail
