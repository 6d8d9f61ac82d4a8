#include "coefficients/coefficient_field.hpp"

#include <cstdint>
#include <optional>

#include "common/decimal_to_single.hpp"

namespace ionpred::detail {

namespace {

constexpr int kImpliedFraction = 8;                // digits taken as the fraction without a point
constexpr std::int64_t kExponentCap = 1000000000;  // saturation of a written exponent

bool is_digit(char ch) {
  return ch >= '0' && ch <= '9';
}
bool is_sign(char ch) {
  return ch == '+' || ch == '-';
}
bool is_exponent_letter(char ch) {
  return ch == 'E' || ch == 'e' || ch == 'D' || ch == 'd';
}

FieldValue invalid_at(std::size_t offset) {
  FieldValue result;
  result.status = FieldStatus::invalid_character;
  result.offset = offset;
  return result;
}

}  // namespace

FieldValue parse_coefficient_field(std::string_view text) {
  // The number's parts, gathered from the characters that are not blanks or tabs.
  enum class Part { start, after_sign, mantissa, exponent_mark, exponent_sign, exponent };
  Part part = Part::start;
  bool negative = false;
  bool has_point = false;
  bool exponent_negative = false;
  std::int64_t mantissa_digits = 0;  // all digits of the mantissa, leading zeros included
  std::int64_t before_point = 0;     // mantissa digits before the decimal point
  std::int64_t leading_zeros = 0;    // zeros before the first non-zero digit
  std::int64_t exponent = 0;         // saturates at kExponentCap
  DecimalDigits digits;              // the significant digits
  std::size_t last_offset = 0;       // offset of the last character that is not a blank

  for (std::size_t offset = 0; offset < text.size(); ++offset) {
    const char ch = text[offset];
    if (ch == ' ' || ch == '\t') continue;
    last_offset = offset;
    switch (part) {
      case Part::start:
        if (is_sign(ch)) {
          negative = ch == '-';
          part = Part::after_sign;
          continue;
        }
        [[fallthrough]];
      case Part::after_sign:
      case Part::mantissa:
        if (is_digit(ch)) {
          ++mantissa_digits;
          if (!has_point) ++before_point;
          if (digits.empty() && ch == '0') {
            ++leading_zeros;
          } else {
            digits.append(ch);
          }
          part = Part::mantissa;
        } else if (ch == '.' && !has_point) {
          has_point = true;
          part = Part::mantissa;
        } else if (mantissa_digits > 0 && is_exponent_letter(ch)) {
          part = Part::exponent_mark;
        } else if (mantissa_digits > 0 && is_sign(ch)) {
          exponent_negative = ch == '-';
          part = Part::exponent_sign;
        } else {
          return invalid_at(offset);
        }
        break;
      case Part::exponent_mark:
        if (is_sign(ch)) {
          exponent_negative = ch == '-';
          part = Part::exponent_sign;
          break;
        }
        [[fallthrough]];
      case Part::exponent_sign:
      case Part::exponent:
        if (!is_digit(ch)) return invalid_at(offset);
        exponent = exponent * 10 + (ch - '0');
        if (exponent > kExponentCap) exponent = kExponentCap;
        part = Part::exponent;
        break;
    }
  }

  // A number must be complete: digits in the mantissa, digits after an exponent mark.
  if (part == Part::start) return FieldValue{};
  if (part == Part::after_sign || part == Part::exponent_mark || part == Part::exponent_sign ||
      mantissa_digits == 0) {
    return invalid_at(last_offset);
  }

  // Power of ten of the significant digits as a fraction 0.d1d2...: the position of the
  // decimal point, implied 8 digits from the end when the field has none.
  const std::int64_t point = has_point ? before_point : mantissa_digits - kImpliedFraction;
  const std::int64_t power = point - leading_zeros + (exponent_negative ? -exponent : exponent);
  const std::optional<float> value = decimal_to_single(digits, power, negative);
  FieldValue result;
  if (value) {
    result.value = *value;
  } else {
    result.status = FieldStatus::out_of_range;
  }
  return result;
}

}  // namespace ionpred::detail
