#include "common/decimal_to_single.hpp"

#include <charconv>
#include <system_error>

namespace ionpred::detail {

std::optional<float> decimal_to_single(const DecimalDigits& digits, std::int64_t exponent,
                                       bool negative) {
  // Zero keeps its sign, whatever the exponent; far outside the single range the answer is
  // known without conversion.
  const float zero = negative ? -0.0f : 0.0f;
  if (digits.empty()) return zero;
  if (exponent > DECIMAL_OVERFLOW_EXPONENT) return std::nullopt;
  if (exponent < DECIMAL_UNDERFLOW_EXPONENT) return zero;

  // Text for the library conversion: [-]d1d2...[1]e<q>, the digits as an integer, the sticky 1
  // standing for the dropped ones, q the power of ten of the last digit written. Within the
  // bounds above q has at most four characters.
  constexpr int kExponentCharacters = 4;
  std::array<char, 1 + DECIMAL_KEPT_DIGITS + 1 + 1 + kExponentCharacters> text{};
  char* out = text.data();
  if (negative) *out++ = '-';
  const std::string_view kept = digits.kept();
  for (char digit : kept) *out++ = digit;
  std::int64_t written = static_cast<std::int64_t>(kept.size());
  if (digits.dropped_nonzero()) {
    *out++ = '1';
    ++written;
  }
  *out++ = 'e';
  out = std::to_chars(out, text.data() + text.size(), exponent - written).ptr;

  // Correctly rounded conversion. A report of range is an overflow for a magnitude of at
  // least 1. Below 1 it is a result too small: libraries report it for a value that rounds
  // to zero, some also for one that rounds to a subnormal. The double conversion, whose
  // range reaches far below every single, then gives the value, and narrowed it is the zero
  // of the number's sign; from a library that reports subnormals too it is the subnormal,
  // off by one unit only when the double falls exactly halfway between two of them.
  float value = 0.0f;
  const std::from_chars_result parsed =
      std::from_chars(text.data(), out, value, std::chars_format::scientific);
  if (parsed.ec == std::errc::result_out_of_range) {
    if (exponent > 0) return std::nullopt;
    double wide = 0.0;
    std::from_chars(text.data(), out, wide, std::chars_format::scientific);
    value = static_cast<float>(wide);
  }
  return value;
}

}  // namespace ionpred::detail
