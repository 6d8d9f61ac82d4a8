#include "common/output_rounding.hpp"

#include <cmath>

namespace {
constexpr double kScale = 1000.0;  // rounding unit 0.001 MHz
}  // namespace

double round_to_thousandth(float value) {
  const double scaled = static_cast<double>(value) * kScale;
  const double whole = scaled >= 0.0 ? std::trunc(scaled + 0.5) : std::trunc(scaled - 0.5);
  return whole / kScale;
}

float round_output(float value) { return static_cast<float>(round_to_thousandth(value)); }
