// Constants shared by every part of the predictor.
#pragma once

#include <bit>
#include <cstdint>

namespace ionpred::detail {

// Degrees to radians: pi/180 rounded to single precision. Every conversion between
// degrees and radians multiplies or divides by this one value.
inline constexpr float DEG_TO_RAD = 0.017453292f;
static_assert(std::bit_cast<std::uint32_t>(DEG_TO_RAD) == 0x3C8EFA35u,
              "DEG_TO_RAD must be the single with bit pattern 3C8EFA35");

// Sunrise and sunset, both set to one of these, when the sun stays above (never sets)
// or below (never rises) a zenith angle of 90.83 degrees all day.
inline constexpr float SUN_NEVER_SETS = 99.0f;
inline constexpr float SUN_NEVER_RISES = -99.0f;

// foF1 when no F1 layer is reported, MHz. Any foF1 above 90.0 shows as blanks.
inline constexpr float NO_F1_VALUE = 999.9f;

}  // namespace ionpred::detail
