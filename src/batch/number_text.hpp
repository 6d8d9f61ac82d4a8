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
inline constexpr int kWordBytes = 8;  // the whole digits and the fraction, written as one word

// "00" to "99", the two digits of each number below 100.
inline constexpr std::array<char, 200> kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (int n = 0; n < 100; ++n) {
    pairs[2 * n] = static_cast<char>('0' + n / 10);
    pairs[2 * n + 1] = static_cast<char>('0' + n % 10);
  }
  return pairs;
}();

// The text of t/1000 for a whole number t of thousandths, |t| below 4096000: the sign, the
// whole part without leading zeros, the point and three digits.
//
// Given:    out   room for kMostThousandthsBytes
//           t     the number of thousandths
// Returns:  the end of the text; the bytes up to out + 9 may be overwritten
inline char* put_whole_thousandths(char* out, std::int32_t t) {
  *out = '-';
  out += t < 0;
  const auto magnitude = static_cast<std::uint32_t>(t < 0 ? -t : t);
  const std::uint32_t whole = magnitude / 1000, fraction = magnitude % 1000;
  const std::uint32_t fraction_first = fraction / 100, whole_high = whole / 100;
  // Four whole digits, leading zeros and all, the point and the fraction, two digits at a
  // time; written from the first digit that is not a leading zero (the last whole digit is
  // always written).
  const int skipped = int(whole < 1000) + int(whole < 100) + int(whole < 10);
  const char* high = kDigitPairs.data() + 2 * whole_high;
  const char* low = kDigitPairs.data() + 2 * (whole - 100 * whole_high);
  const char* last = kDigitPairs.data() + 2 * (fraction - 100 * fraction_first);
  if constexpr (std::endian::native == std::endian::little) {
    // The first character in the lowest byte.
    const auto pair = [](const char* digits) {
      std::uint16_t two = 0;
      std::memcpy(&two, digits, sizeof two);
      return std::uint64_t{two};
    };
    const std::uint64_t word = pair(high) | pair(low) << 16 | std::uint64_t{'.'} << 32 |
                               std::uint64_t{'0' + fraction_first} << 40 | pair(last) << 48;
    const std::uint64_t shown = word >> (8 * skipped);
    std::memcpy(out, &shown, sizeof shown);
  } else {
    const char text[kWordBytes] = {high[0], high[1], low[0],
                                   low[1],  '.',     static_cast<char>('0' + fraction_first),
                                   last[0], last[1]};
    for (int k = skipped; k < kWordBytes; ++k) out[k - skipped] = text[k];
  }
  return out + (kWordBytes - skipped);
}

}  // namespace number_text_detail

// The text of format_thousandths written at `out`, which has room for kMostThousandthsBytes;
// returns the end of the text (bytes past it, within the room, may be overwritten). Throws
// InternalError, as append_thousandths does, before writing anything.
inline char* put_thousandths(char* out, float value) {
  using namespace number_text_detail;
  // The predictor's values are whole thousandths narrowed to singles: written from the
  // integer, which gives the same text as the general conversion and takes a fraction of its
  // time. Below the bound, value * 1000 is exact in double, and std::rint (inline, unlike
  // std::round) takes the nearest whole number. The two differ only at a tie, half-way
  // between two whole numbers, which is half a thousandth from either: too far for the check
  // to pass. Any other single, and one that is not finite (the bound fails for NaN), takes
  // the general conversion.
  if (std::fabs(value) < kWholeThousandthsBelow) {
    const double thousandths = std::rint(static_cast<double>(value) * kThousandthsPerUnit);
    if (static_cast<float>(thousandths / kThousandthsPerUnit) == value) {
      return put_whole_thousandths(out, static_cast<std::int32_t>(thousandths));
    }
  }
  return put_thousandths_general(out, value);
}

// A coordinate in the shortest decimal form that reads back as the same single ("-87.5",
// "0.1"), so that the value typed at the console gives the same numbers; never "-0".
// Both throw InternalError for a value that is not finite.
std::string format_coordinate(float value);

}  // namespace ionpred::batch
