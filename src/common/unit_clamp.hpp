#pragma once

namespace ionpred::detail {

// Unit clamp, applied before every arcsine or arccosine of a computed ratio.
//
// Given:    ratio   a ratio that rounding may have carried slightly past +-1
// Returns:  ratio itself when |ratio| <= 1, otherwise +1 or -1 with its sign
//
// A NaN passes through unchanged.
double unit_clamp(double ratio);

}  // namespace ionpred::detail
