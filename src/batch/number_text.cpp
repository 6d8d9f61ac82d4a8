#include "batch/number_text.hpp"

#include <charconv>
#include <cstring>

namespace ionpred::batch {

void append_thousandths(std::string& text, float value) {
  char digits[64];
  const double v = value == 0.0f ? 0.0 : static_cast<double>(value);
  const auto result = std::to_chars(digits, digits + sizeof digits, v, std::chars_format::fixed, 3);
  if (result.ptr - digits == 6 && std::memcmp(digits, "-0.000", 6) == 0) {
    text += "0.000";
    return;
  }
  text.append(digits, result.ptr);
}

std::string format_thousandths(float value) {
  std::string text;
  append_thousandths(text, value);
  return text;
}

std::string format_coordinate(float value) {
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof digits, value == 0.0f ? 0.0f : value);
  return std::string(digits, result.ptr);
}

}  // namespace ionpred::batch
