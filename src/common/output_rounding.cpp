/*
 * Rounds singles to thousandths in double arithmetic; the single result is the double one
 * narrowed.
 */
#include "common/output_rounding.hpp"

#include <cmath>

namespace ionpred::detail {

namespace {
constexpr float kScale = 1000.0f;  // thousandths of a MHz per MHz
}  // namespace

double round_to_thousandth(float value) {
  const double scaled = static_cast<double>(value) * static_cast<double>(kScale);
  // 0.0625 scales to 62.5 and gives 63; -0.0625 gives -63, since trunc cuts toward zero.
  const double whole = scaled >= 0.0 ? std::trunc(scaled + 0.5) : std::trunc(scaled - 0.5);
  return whole / static_cast<double>(kScale);
}

float round_output(float value) {
  return static_cast<float>(round_to_thousandth(value));
}

}  // namespace ionpred::detail
