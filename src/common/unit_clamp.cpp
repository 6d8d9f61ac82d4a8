/*
 * Limits a ratio by two comparisons, both false for a NaN.
 */
#include "common/unit_clamp.hpp"

namespace ionpred::detail {

double unit_clamp(double ratio) {
  if (ratio > 1.0) return 1.0;
  if (ratio < -1.0) return -1.0;
  return ratio;
}

}  // namespace ionpred::detail
