// F2-layer critical frequency from the monthly numerical map.
#pragma once

#include <array>
#include <cstdint>

#include "models/map_coefficients.hpp"

namespace ionpred::detail {

// Highest power of the sine of the modified dip combined with each longitude order
// m = 0 to 8 of the foF2 map (entry m).
inline constexpr std::array<std::int32_t, 9> MODIP_POWER_LIMITS = {11, 11, 8, 4, 1, 0, 0, 0, 0};

// Critical frequency of the F2 layer, foF2, from the numerical map of the month and sunspot
// number: six time harmonics (13 time coefficients) on each of 76 geographic functions of
// modified dip, latitude and longitude, evaluated by map_series.
//
// Given:    modified_dip    modified dip, degrees
//           latitude        geographic latitude, degrees north
//           longitude       geographic longitude, degrees east
//           coefficients    the 988 map coefficients of the month and sunspot number
//           universal_time  decimal hours, 0 to 24
// Returned: fof2            foF2, MHz, not rounded; written on every call
void compute_fof2(const float& modified_dip, const float& latitude, const float& longitude,
                  const MapCoefficientArray& coefficients, const float& universal_time,
                  float& fof2);

}  // namespace ionpred::detail
