#pragma once

#include <cmath>

namespace ionpred::detail {

// The scale and the half of the output rounding: thousandths of a MHz per MHz, and the half
// of a thousandth that is added or taken away before the fraction is cut off.
inline constexpr double OUTPUT_SCALE = 1000.0;
inline constexpr double OUTPUT_HALF = 0.5;

// Output rounding of a model frequency to 0.001 MHz: round(v * 1000) / 1000, with halves
// rounded away from zero (trunc(x + 0.5) for x >= 0, trunc(x - 0.5) for x < 0).
//
// Given:    value   model result, single precision, MHz
// Returns:  the rounded value in double precision, before narrowing. The step driver
//           compares this unnarrowed value with foE, then stores it as a single.
//
// Inline, because every point of a grid takes it three times.
inline double round_to_thousandth(float value) {
  const double scaled = static_cast<double>(value) * OUTPUT_SCALE;
  const double whole =
      scaled >= 0.0 ? std::trunc(scaled + OUTPUT_HALF) : std::trunc(scaled - OUTPUT_HALF);
  return whole / OUTPUT_SCALE;
}

// The same, narrowed to the single that is stored.
inline float round_output(float value) {
  return static_cast<float>(round_to_thousandth(value));
}

}  // namespace ionpred::detail
