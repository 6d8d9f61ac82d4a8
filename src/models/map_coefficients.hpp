// Sizes of the foF2 numerical map and the type of its coefficient array.
#pragma once

#include <array>

namespace ionpred::detail {

inline constexpr int MAP_TIME_HARMONICS = 6;      // harmonics of the universal time
inline constexpr int MAP_TIME_COEFFICIENTS = 13;  // 2 * 6 harmonics + the daily mean
inline constexpr int MAP_GEOGRAPHIC_FUNCTIONS =
    76;  // functions of modified dip, latitude, longitude
inline constexpr int MAP_COEFFICIENT_COUNT = MAP_TIME_COEFFICIENTS * MAP_GEOGRAPHIC_FUNCTIONS;

// Position p = r + 13 * (i - 1), counted from 1, holds time coefficient r of geographic
// function i; element [p - 1] in this zero-based array.
using MapCoefficientArray = std::array<float, MAP_COEFFICIENT_COUNT>;

}  // namespace ionpred::detail
