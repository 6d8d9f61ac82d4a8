/*
 * Turns singles into decimal text with std::to_chars, which ignores the locale. Each conversion
 * refuses a value that is not finite before it writes and gives zero without a sign.
 * append_thousandths and format_thousandths go through the header's put_thousandths, which falls
 * back on put_thousandths_general.
 */
#include "batch/number_text.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

#include "batch/command_errors.hpp"

namespace ionpred::batch {

double require_finite(double value, std::string_view what) {
  if (!std::isfinite(value)) {
    throw InternalError(std::string(what) + " is " +
                        (std::isnan(value) ? "not a number"
                         : value > 0       ? "+infinity"
                                           : "-infinity") +
                        ", which no output may hold");
  }
  return value;
}

char* put_thousandths_general(char* out, float value) {
  require_finite(value, "a result");
  // The three-decimal text of the exact value.
  char digits[kMostThousandthsBytes];
  const double v = value == 0.0f ? 0.0 : static_cast<double>(value);
  const auto result = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed, 3);
  // A small negative rounds to zero but keeps its sign: -0.0004 becomes "-0.000" and is written as
  // "0.000", while -0.0006 stays "-0.001".
  if (result.ptr - digits == 6 && std::memcmp(digits, "-0.000", 6) == 0) {
    std::memcpy(out, "0.000", 5);
    return out + 5;
  }
  const std::size_t length = static_cast<std::size_t>(result.ptr - digits);
  std::memcpy(out, digits, length);
  return out + length;
}

void append_thousandths(std::string& text, float value) {
  char digits[kMostThousandthsBytes];
  text.append(digits, put_thousandths(digits, value));
}

std::string format_thousandths(float value) {
  std::string text;
  append_thousandths(text, value);
  return text;
}

std::string format_coordinate(float value) {
  require_finite(value, "a coordinate");
  char digits[32];
  // The conversion must stay in float: 0.1f gives "0.1", but widened to double it would give
  // "0.10000000149011612".
  const auto result = std::to_chars(digits, digits + sizeof digits, value == 0.0f ? 0.0f : value);
  return std::string(digits, result.ptr);
}

}  // namespace ionpred::batch
