#include "dialogue/field_format.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace ionpred::console {

namespace {

constexpr int kFixedDecimals = 3;  // decimals shown
constexpr std::int64_t kThousandthsPerUnit = 1000;

// From this magnitude on the text has at least 6 integer digits and cannot fit; below it
// the count of thousandths fits easily in 64 bits.
constexpr float kFixedTooLarge = 100000.0f;

// The largest integer parts that fit the 8 columns beside the point and three decimals:
// 4 digits, or 3 and a minus sign.
constexpr std::uint64_t kWholeTooLarge = 10000;
constexpr std::uint64_t kNegativeWholeTooLarge = 1000;

// Decimals of the exact expansion of any single: its smallest step is 2^-149.
constexpr int kExactDecimals = 149;

// The bits of a single: a significand of 23 stored bits (24 with the implicit one of a
// normal number) times 2 to the power of the biased exponent less 150 (less 149 for a
// subnormal, whose biased exponent is 0).
constexpr int kStoredSignificandBits = 23;
constexpr std::uint32_t kStoredSignificandMask = (1u << kStoredSignificandBits) - 1;
constexpr std::uint32_t kImplicitOne = 1u << kStoredSignificandBits;
constexpr std::uint32_t kBiasedExponentMask = 0xff;
constexpr int kExponentOffset = 150;

// A significand times 1000 is below 2^34: shifted right by this many bits or more it is
// less than half a thousandth.
constexpr int kShiftBelowHalf = 35;

std::string asterisks(std::size_t width) {
  return std::string(width, '*');
}

// Right-justifies text in width columns, or gives width asterisks when it is longer.
std::string right_justify(std::string_view text, std::size_t width) {
  if (text.size() > width) return asterisks(width);
  std::string field(width - text.size(), ' ');
  field.append(text);
  return field;
}

}  // namespace

char* put_fixed(float value, char* out) {
  char* const end = out + FIXED_FIELD_WIDTH;
  if (!std::isfinite(value) || std::fabs(value) >= kFixedTooLarge) {
    return std::fill_n(out, FIXED_FIELD_WIDTH, '*');
  }

  // The magnitude as significand times 2^-shift. Below 10^5 < 2^17 the shift is at least 7.
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  const std::uint32_t biased_exponent = (bits >> kStoredSignificandBits) & kBiasedExponentMask;
  std::uint32_t significand = bits & kStoredSignificandMask;
  int shift = kExponentOffset - 1;
  if (biased_exponent != 0) {
    significand |= kImplicitOne;
    shift = kExponentOffset - static_cast<int>(biased_exponent);
  }

  // Thousandths, exactly: the whole part of significand * 1000 / 2^shift, one more when the
  // part below (the fourth decimal and on) is a half or more, the last bit shifted out.
  const std::uint64_t scaled = std::uint64_t{significand} * kThousandthsPerUnit;
  std::uint64_t thousandths = 0;
  if (shift < kShiftBelowHalf) thousandths = (scaled >> shift) + ((scaled >> (shift - 1)) & 1u);

  // Text from the right: three decimals, the point, integer digits without a lone zero, a
  // sign only for a nonzero result, blanks; asterisks when it does not fit.
  const bool negative = std::signbit(value) && thousandths != 0;
  std::uint64_t whole = thousandths / kThousandthsPerUnit;
  if (whole >= (negative ? kNegativeWholeTooLarge : kWholeTooLarge)) {
    return std::fill_n(out, FIXED_FIELD_WIDTH, '*');
  }
  std::uint64_t fraction = thousandths % kThousandthsPerUnit;
  char* at = end;
  for (int i = 0; i < kFixedDecimals; ++i) {
    *--at = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  *--at = '.';
  for (; whole != 0; whole /= 10) *--at = static_cast<char>('0' + whole % 10);
  if (negative) *--at = '-';
  std::fill(out, at, ' ');
  return end;
}

std::string format_fixed(float value) {
  std::string field(FIXED_FIELD_WIDTH, ' ');
  put_fixed(value, field.data());
  return field;
}

std::string format_fixed_by_expansion(float value) {
  if (!std::isfinite(value) || std::fabs(value) >= kFixedTooLarge) {
    return asterisks(FIXED_FIELD_WIDTH);
  }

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
                       FIXED_FIELD_WIDTH);
}

char* put_integer(int value, int width, char* out) {
  if (width <= 0) return out;
  const auto columns = static_cast<std::size_t>(width);
  char* const end = out + columns;
  std::array<char, 16> text{};
  const char* const text_end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
  const auto length = static_cast<std::size_t>(text_end - text.data());
  if (length > columns) return std::fill_n(out, columns, '*');
  std::fill(out, end - length, ' ');
  std::memcpy(end - length, text.data(), length);
  return end;
}

std::string format_integer(int value, int width) {
  if (width <= 0) return std::string();
  std::string field(static_cast<std::size_t>(width), ' ');
  put_integer(value, width, field.data());
  return field;
}

}  // namespace ionpred::console
