#pragma once

namespace ionpred::detail {

// Output rounding of a model frequency to 0.001 MHz: round(v * 1000) / 1000, with halves
// rounded away from zero (trunc(x + 0.5) for x >= 0, trunc(x - 0.5) for x < 0).
//
// Given:    value   model result, single precision, MHz
// Returns:  the rounded value in double precision, before narrowing. The step driver
//           compares this unnarrowed value with foE, then stores it as a single.
double round_to_thousandth(float value);

// The same, narrowed to the single that is stored.
float round_output(float value);

}  // namespace ionpred::detail
