// The number convention of the models: every named quantity is stored as a single, every
// expression is evaluated in double precision and rounded where its result is stored.
// wide() takes a stored value into an expression, narrow() rounds an expression's value to
// the single that stores it; both are the plain conversions, so the bits are those of the
// explicit casts they stand for.
#pragma once

namespace ionpred::detail {

constexpr double wide(float stored) {
  return static_cast<double>(stored);
}
constexpr double wide(int stored) {
  return static_cast<double>(stored);
}
constexpr float narrow(double value) {
  return static_cast<float>(value);
}

}  // namespace ionpred::detail
