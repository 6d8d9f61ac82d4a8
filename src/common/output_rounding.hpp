#pragma once

#include <cmath>

namespace ionpred::detail {

// Output rounding of a model frequency to 0.001 MHz: round(v * 1000) / 1000, with halves
// rounded away from zero (trunc(x + 0.5) for x >= 0, trunc(x - 0.5) for x < 0).
//
// Given:    value   model result, single precision, MHz
// Returns:  the rounded value in double precision, before narrowing. The step driver
//           compares this unnarrowed value with foE, then stores it as a single.
//
// Inline, because every point of a grid takes it three times.
inline double round_to_thousandth(float value) {
  constexpr double kScale = 1000.0;  // thousandths of a MHz per MHz
  const double scaled = static_cast<double>(value) * kScale;
  const double whole = scaled >= 0.0 ? std::trunc(scaled + 0.5) : std::trunc(scaled - 0.5);
  return whole / kScale;
}

// The same, narrowed to the single that is stored.
inline float round_output(float value) {
  return static_cast<float>(round_to_thousandth(value));
}

}  // namespace ionpred::detail
