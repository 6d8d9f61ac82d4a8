#include "dialogue/field_format.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string_view>

namespace ionpred::console {

namespace {

constexpr int kFixedWidth = 8;     // columns of a fixed field
constexpr int kFixedDecimals = 3;  // decimals shown
constexpr std::int64_t kThousandthsPerUnit = 1000;

// From this magnitude on the text has at least 6 integer digits and cannot fit; below it
// the count of thousandths fits easily in 64 bits.
constexpr float kFixedTooLarge = 100000.0f;

// Decimals of the exact expansion of any single: its smallest step is 2^-149.
constexpr int kExactDecimals = 149;

std::string asterisks(int width) {
  return std::string(static_cast<std::size_t>(width), '*');
}

// Right-justifies text in width columns, or gives width asterisks when it is longer.
std::string right_justify(std::string_view text, int width) {
  if (static_cast<int>(text.size()) > width) return asterisks(width);
  std::string field(static_cast<std::size_t>(width) - text.size(), ' ');
  field.append(text);
  return field;
}

}  // namespace

std::string format_fixed(float value) {
  if (!std::isfinite(value) || std::fabs(value) >= kFixedTooLarge) return asterisks(kFixedWidth);

  // Exact decimal expansion of the magnitude: enough decimals that nothing is rounded.
  std::array<char, 64 + kExactDecimals> exact{};
  const char* const exact_end =
      std::to_chars(exact.data(), exact.data() + exact.size(), std::fabs(value),
                    std::chars_format::fixed, kExactDecimals)
          .ptr;
  const std::string_view expansion(exact.data(),
                                   static_cast<std::size_t>(exact_end - exact.data()));
  const std::size_t point = expansion.find('.');

  // Thousandths: the integer digits and the first three decimals, read as one whole
  // number; the fourth decimal decides the rounding, a 5 or more going away from zero.
  std::array<char, 16> digits{};
  char* out = digits.data();
  for (std::size_t i = 0; i < point; ++i) *out++ = expansion[i];
  for (int i = 1; i <= kFixedDecimals; ++i) *out++ = expansion[point + i];
  std::int64_t thousandths = 0;
  std::from_chars(digits.data(), out, thousandths);
  if (expansion[point + kFixedDecimals + 1] >= '5') ++thousandths;

  // Text: sign only for a nonzero result, integer digits without a lone zero, point and
  // three decimals.
  std::array<char, 32> text{};
  char* end = text.data();
  if (std::signbit(value) && thousandths != 0) *end++ = '-';
  const std::int64_t whole = thousandths / kThousandthsPerUnit;
  const std::int64_t fraction = thousandths % kThousandthsPerUnit;
  if (whole != 0) end = std::to_chars(end, text.data() + text.size(), whole).ptr;
  *end++ = '.';
  std::array<char, 8> decimals{};  // a leading 1, then the three decimals with their zeros
  std::to_chars(decimals.data(), decimals.data() + decimals.size(), kThousandthsPerUnit + fraction);
  for (int i = 1; i <= kFixedDecimals; ++i) *end++ = decimals[i];
  return right_justify(std::string_view(text.data(), static_cast<std::size_t>(end - text.data())),
                       kFixedWidth);
}

std::string format_integer(int value, int width) {
  if (width <= 0) return std::string();
  std::array<char, 16> text{};
  const char* const end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
  return right_justify(std::string_view(text.data(), static_cast<std::size_t>(end - text.data())),
                       width);
}

}  // namespace ionpred::console
