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

namespace {

// Below this magnitude half the spacing of singles is under half a thousandth, so a single
// that is the nearest one to a whole number t of thousandths has t/1000 as its exact value
// rounded to three decimals.
constexpr float kWholeThousandthsBelow = 4096.0f;

// The three-decimal text of the exact value of a single, by the general conversion.
char* put_fixed_three(char* out, float value) {
  char digits[kMostThousandthsBytes];
  const double v = value == 0.0f ? 0.0 : static_cast<double>(value);
  const auto result = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed, 3);
  if (result.ptr - digits == 6 && std::memcmp(digits, "-0.000", 6) == 0) {
    std::memcpy(out, "0.000", 5);
    return out + 5;
  }
  const std::size_t length = static_cast<std::size_t>(result.ptr - digits);
  std::memcpy(out, digits, length);
  return out + length;
}

}  // namespace

char* put_thousandths(char* out, float value) {
  require_finite(value, "a result");
  // The predictor's values are whole thousandths narrowed to singles: written from the
  // integer, which gives the same text as the general conversion and takes a fraction of its
  // time. Any other single takes the general conversion.
  const double thousandths = std::round(static_cast<double>(value) * 1000.0);
  if (!(std::fabs(value) < kWholeThousandthsBelow) ||
      static_cast<float>(thousandths / 1000.0) != value) {
    return put_fixed_three(out, value);
  }
  long long t = static_cast<long long>(thousandths);
  if (t < 0) {
    *out++ = '-';
    t = -t;
  }
  out = std::to_chars(out, out + kMostThousandthsBytes, t / 1000).ptr;
  const int fraction = static_cast<int>(t % 1000);
  out[0] = '.';
  out[1] = static_cast<char>('0' + fraction / 100);
  out[2] = static_cast<char>('0' + fraction / 10 % 10);
  out[3] = static_cast<char>('0' + fraction % 10);
  return out + 4;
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
  const auto result = std::to_chars(digits, digits + sizeof digits, value == 0.0f ? 0.0f : value);
  return std::string(digits, result.ptr);
}

}  // namespace ionpred::batch
