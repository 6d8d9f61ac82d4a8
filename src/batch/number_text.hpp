// Numbers as the batch outputs write them.
#pragma once

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace ionpred::batch {

// The text of a number without the leading '+' that std::from_chars does not take. A '+'
// before another sign stays, so that "+-5" is refused as std::from_chars refuses "--5".
inline std::string_view without_plus(std::string_view text) {
  if (text.size() > 1 && text[0] == '+' && text[1] != '+' && text[1] != '-') {
    text.remove_prefix(1);
  }
  return text;
}

// Every number that an output writes passes this check first: an infinite value or one that
// is not a number is never written.
//
// Given:    value   the number
//           what    what it is, for the message ("foE")
// Returns:  the value
// Throws InternalError naming `what` and the value when it is not finite.
double require_finite(double value, std::string_view what);

// A frequency or a time with three decimals ("2.979", "0.523"); never "-0.000". The values of
// the predictor are already rounded to 0.001, so this is their exact three-decimal value.
std::string format_thousandths(float value);
void append_thousandths(std::string& text, float value);

inline constexpr std::size_t kMostThousandthsBytes = 48;  // room of put_thousandths

// put_thousandths by the general conversion of the exact value, for every single.
char* put_thousandths_general(char* out, float value);

namespace number_text_detail {

// Below this magnitude half the spacing of singles is under half a thousandth, so a single
// that is the nearest one to a whole number t of thousandths has t/1000 as its exact value
// rounded to three decimals.
inline constexpr float kWholeThousandthsBelow = 4096.0f;
inline constexpr double kThousandthsPerUnit = 1000.0;
// 1.5 * 2^52: added to a double of magnitude below 2^51, it leaves the nearest whole number
// (ties to even) in the low bits of the sum; taken off again, that whole number as a double.
inline constexpr double kRoundingShift = 0x1.8p52;

// "00" to "99", the two digits of each number below 100.
inline constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int n = 0; n < 100; ++n) {
    pairs[2 * n] = static_cast<char>('0' + n / 10);
    pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
  }
  return pairs;
}();

// ".000" to ".999", the point and the three digits of each number of thousandths.
inline constexpr std::array<char, 4000> kFractions = [] {
  std::array<char, 4000> fractions{};
  for (int n = 0; n < 1000; ++n) {
    fractions[4 * n] = '.';
    fractions[4 * n + 1] = static_cast<char>('0' + n / 100);
    fractions[4 * n + 2] = static_cast<char>('0' + n / 10 % 10);
    fractions[4 * n + 3] = static_cast<char>('0' + n % 10);
  }
  return fractions;
}();

// The text of t/1000 for a whole number t of thousandths, |t| below 4096000: the sign, the
// whole part without leading zeros, the point and three digits.
//
// Given:    out   room for kMostThousandthsBytes
//           t     the number of thousandths
// Returns:  the end of the text; the byte after it may be overwritten
inline char* put_whole_thousandths(char* out, std::int32_t t) {
  *out = '-';
  out += t < 0;
  const auto magnitude = static_cast<std::uint32_t>(t < 0 ? -t : t);
  const std::uint32_t whole = magnitude / 1000, fraction = magnitude - 1000 * whole;
  // The whole part by pairs of digits, the first pair from its second digit when the first
  // is a leading zero (the byte after it is overwritten next); below 100 (every frequency)
  // a single pair.
  const auto put_pair = [&out](std::uint32_t pair, bool from_second) {
    std::memcpy(out, kDigitPairs.data() + 2 * pair + int(from_second), 2);
    out += 2 - int(from_second);
  };
  if (whole < 100) {
    put_pair(whole, whole < 10);
  } else {
    const std::uint32_t high = whole / 100;
    put_pair(high, high < 10);
    put_pair(whole - 100 * high, false);
  }
  std::memcpy(out, kFractions.data() + 4 * fraction, 4);
  return out + 4;
}

}  // namespace number_text_detail

// The text of format_thousandths written at `out`, which has room for kMostThousandthsBytes;
// returns the end of the text (bytes past it, within the room, may be overwritten). Throws
// InternalError, as append_thousandths does, before writing anything.
inline char* put_thousandths(char* out, float value) {
  using namespace number_text_detail;
  // The predictor's values are whole thousandths narrowed to singles: written from the
  // integer, which gives the same text as the general conversion and takes a fraction of its
  // time. Below the bound, value * 1000 is exact in double, and the rounding shift takes the
  // nearest whole number inline (in the default rounding, which nothing here changes, and
  // with the sum not fused into the product, as the build compiles it), ties to even where
  // std::round goes away from zero. The two differ only at a tie, half-way between two whole
  // numbers, which is half a thousandth from either: too far for the check to pass. Any other
  // single, and one that is not finite (the bound fails for NaN), takes the general
  // conversion.
  if (std::fabs(value) < kWholeThousandthsBelow) {
    const double shifted = static_cast<double>(value) * kThousandthsPerUnit + kRoundingShift;
    const double thousandths = shifted - kRoundingShift;
    if (static_cast<float>(thousandths / kThousandthsPerUnit) == value) {
      return put_whole_thousandths(
          out, static_cast<std::int32_t>(std::bit_cast<std::int64_t>(shifted) -
                                         std::bit_cast<std::int64_t>(kRoundingShift)));
    }
  }
  return put_thousandths_general(out, value);
}

// A coordinate in the shortest decimal form that reads back as the same single ("-87.5",
// "0.1"), so that the value typed at the console gives the same numbers; never "-0".
// Both throw InternalError for a value that is not finite.
std::string format_coordinate(float value);

}  // namespace ionpred::batch
