#pragma once

namespace ionpred::detail {

// Unit clamp, applied before every arcsine or arccosine of a computed ratio.
//
// Given:    ratio   a ratio that rounding may have carried slightly past +-1
// Returns:  ratio itself when |ratio| <= 1, otherwise +1 or -1 with its sign
//
// A NaN passes through unchanged. Inline, because every point of a grid takes it.
inline double unit_clamp(double ratio) {
  if (ratio > 1.0) return 1.0;
  if (ratio < -1.0) return -1.0;
  return ratio;
}

}  // namespace ionpred::detail
