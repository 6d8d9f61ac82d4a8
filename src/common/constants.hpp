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

// Height at which a step evaluates the geomagnetic field for the dip and the modified dip, km.
inline constexpr float STEP_FIELD_HEIGHT = 300.0f;

// Sunrise and sunset, both set to one of these, when the sun stays above (never sets)
// or below (never rises) a zenith angle of 90.83 degrees all day.
inline constexpr float SUN_NEVER_SETS = 99.0f;
inline constexpr float SUN_NEVER_RISES = -99.0f;

// A sunrise or sunset of magnitude above this is one of the two sentinels, hours: a local
// time lies in [0, 24).
inline constexpr float SUN_SENTINEL_BOUND = 25.0f;
static_assert(SUN_NEVER_SETS > SUN_SENTINEL_BOUND && SUN_NEVER_RISES < -SUN_SENTINEL_BOUND,
              "the sentinels lie beyond the bound");

// foF1 when no F1 layer is reported, MHz.
inline constexpr float NO_F1_VALUE = 999.9f;

// Largest foF1 that a table shows, MHz; a foF1 above it, NO_F1_VALUE among them, shows as
// blanks.
inline constexpr float FOF1_SHOWN_UP_TO = 90.0f;
static_assert(NO_F1_VALUE > FOF1_SHOWN_UP_TO, "the no-F1 value shows as blanks");

}  // namespace ionpred::detail
