#include "common/decimal_to_single.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <system_error>

using namespace ionpred::detail;

namespace {

// A decimal number D * 10^q, D a string of digits of any length (leading zeros allowed).
struct Decimal {
  bool negative;
  std::string digits;
  std::int64_t q;

  std::string text() const { return (negative ? "-" : "") + digits + "e" + std::to_string(q); }
};

// The conversion's reading of a decimal, its digits gathered as a reader gathers them.
std::optional<float> converted(const Decimal& d) {
  DecimalDigits digits;
  const std::size_t first = d.digits.find_first_not_of('0');
  if (first == std::string::npos) return decimal_to_single(digits, 0, d.negative);
  for (std::size_t i = first; i < d.digits.size(); ++i) digits.append(d.digits[i]);
  const auto significant = static_cast<std::int64_t>(d.digits.size() - first);
  return decimal_to_single(digits, significant + d.q, d.negative);
}

// The library's reading of the same text: std::from_chars, correctly rounded; where it
// reports the range, the C library's strtof, correctly rounded too, which gives the zero or
// the infinity. Nothing for an infinity.
std::optional<float> library(const Decimal& d) {
  const std::string text = d.text();
  float value = 0.0f;
  const std::from_chars_result parsed =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::scientific);
  if (parsed.ec == std::errc::result_out_of_range) value = std::strtof(text.c_str(), nullptr);
  if (std::isinf(value)) return std::nullopt;
  return value;
}

std::string describe(const std::optional<float>& value) {
  if (!value) return "overflow";
  char text[64];
  const auto end = std::to_chars(text, text + sizeof text, *value).ptr;
  return std::string(text, end) + " (bits " + std::to_string(std::bit_cast<std::uint32_t>(*value)) +
         ")";
}

bool same(const std::optional<float>& a, const std::optional<float>& b) {
  if (!a || !b) return !a && !b;
  return std::bit_cast<std::uint32_t>(*a) == std::bit_cast<std::uint32_t>(*b);
}

// Counts disagreements, naming the first few; a run stops reporting after kReported.
class Differences {
 public:
  void compare(const Decimal& d) {
    const std::optional<float> got = converted(d);
    const std::optional<float> want = library(d);
    if (same(got, want)) return;
    if (++count_ <= kReported) {
      ADD_FAILURE() << d.text() << ": " << describe(got) << ", want " << describe(want);
    }
  }
  int count() const { return count_; }

 private:
  static constexpr int kReported = 10;
  int count_ = 0;
};

// Decimal digit strings as unsigned integers, most significant digit first.
std::string times(std::string digits, int factor) {
  int carry = 0;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
    const int product = (*it - '0') * factor + carry;
    *it = static_cast<char>('0' + product % 10);
    carry = product / 10;
  }
  while (carry > 0) {
    digits.insert(digits.begin(), static_cast<char>('0' + carry % 10));
    carry /= 10;
  }
  return digits;
}

std::string minus_one(std::string digits) {
  auto it = digits.rbegin();
  while (*it == '0') *it++ = '9';
  --*it;
  return digits;
}

// The exact decimal of the midpoint between the non-negative finite single of the given
// bits and the next one up (2^128 above the largest): (2M + 1) * 2^(E - 1) for the single
// M * 2^E, as n * 2^j for j >= 0 and as n * 5^-j * 10^j below.
Decimal midpoint_above(std::uint32_t bits, bool negative) {
  const std::uint32_t field = bits >> 23;
  const std::uint32_t fraction = bits & 0x7FFFFFu;
  const std::uint64_t m = field == 0 ? fraction : (fraction | 0x800000u);
  const int e = field == 0 ? -149 : static_cast<int>(field) - 150;
  std::string digits = std::to_string(2 * m + 1);
  const int j = e - 1;
  for (int i = 0; i < (j >= 0 ? j : -j); ++i) digits = times(digits, j >= 0 ? 2 : 5);
  return {negative, digits, j >= 0 ? 0 : j};
}

TEST(DecimalToSingle, LongestMidpointHasTheKeptDigits) {
  // The midpoints of the lowest normal binade just below 2^-125 are the longest decimals
  // that decide a rounding; the kept digits must hold them and need hold no more.
  const Decimal longest = midpoint_above(0x00FFFFFFu, false);
  EXPECT_EQ(longest.digits.size(), static_cast<std::size_t>(DECIMAL_KEPT_DIGITS));
  for (std::uint32_t bits = 0; bits < 0x7F7FFFFFu; bits += 0x00100001u) {
    SCOPED_TRACE(bits);
    EXPECT_LE(midpoint_above(bits, false).digits.size(), longest.digits.size());
  }
}

// Every midpoint exactly, and just above and just below it with the difference far beyond
// the kept digits: the three round to even, up and down. The singles are drawn over the
// whole range, with the subnormals, the lowest binades (the longest midpoints) and the top
// (the overflow midpoint) drawn often.
TEST(DecimalToSingle, MidpointsMatchTheLibraryConversion) {
  std::mt19937_64 random(20261223);
  std::uniform_int_distribution<std::uint32_t> any_bits(0, 0x7F7FFFFFu);
  std::uniform_int_distribution<std::uint32_t> fraction(0, 0x7FFFFFu);
  std::uniform_int_distribution<int> beyond(0, 1500);
  constexpr std::uint32_t kEdgeFields[] = {0, 1, 2, 253, 254};

  Differences differences;
  int straddled = 0;
  constexpr int kCases = 6000;
  for (int i = 0; i < kCases; ++i) {
    std::uint32_t bits = any_bits(random);
    if (i % 2 == 0) bits = (kEdgeFields[(i / 2) % 5] << 23) | fraction(random);
    if (i < 8) bits = 0x00FFFFFFu - 2 * static_cast<std::uint32_t>(i);  // the longest
    if (i == 8) bits = 0;                                               // zero and 2^-149
    if (i == 9) bits = 0x7F7FFFFFu;                                     // the largest single
    const bool negative = (i / 3) % 2 == 1;

    const Decimal exact = midpoint_above(bits, negative);
    const int zeros = beyond(random);
    const Decimal above{negative, exact.digits + std::string(zeros, '0') + "1",
                        exact.q - zeros - 1};
    const Decimal below{negative, minus_one(exact.digits) + std::string(zeros + 1, '9'),
                        exact.q - zeros - 1};
    differences.compare(exact);
    differences.compare(above);
    differences.compare(below);
    if (!same(converted(above), converted(below))) ++straddled;
  }
  EXPECT_EQ(differences.count(), 0);
  EXPECT_EQ(straddled, kCases) << "a case that is no midpoint";
}

// Random digit strings, short, near the kept length and far beyond it, with exponents that
// put them all over the single range and its edges, and exponents far beyond it.
TEST(DecimalToSingle, RandomDecimalsMatchTheLibraryConversion) {
  std::mt19937_64 random(1223);
  std::uniform_int_distribution<int> digit(0, 9);
  std::uniform_int_distribution<int> kind(0, 9);
  std::uniform_int_distribution<int> short_length(1, 20);
  std::uniform_int_distribution<int> kept_length(DECIMAL_KEPT_DIGITS - 15,
                                                 DECIMAL_KEPT_DIGITS + 15);
  std::uniform_int_distribution<int> long_length(200, 1500);
  std::uniform_int_distribution<std::int64_t> decade(-50, 42);
  std::uniform_int_distribution<std::int64_t> far(1000, 4'000'000'000'000'000'000);

  Differences differences;
  for (int i = 0; i < 100000; ++i) {
    const int k = kind(random);
    const int length = k < 5   ? short_length(random)
                       : k < 8 ? kept_length(random)
                               : long_length(random);
    Decimal d{i % 2 == 1, std::string(static_cast<std::size_t>(length), '0'), 0};
    for (char& c : d.digits) c = static_cast<char>('0' + digit(random));
    if (i % 7 == 0) d.digits.insert(0, static_cast<std::size_t>(digit(random)), '0');

    // The power of ten of the first digit, or an exponent far out either way.
    const std::int64_t p =
        i % 50 == 0 ? (i % 100 == 0 ? far(random) : -far(random)) : decade(random);
    d.q = p - static_cast<std::int64_t>(d.digits.size());
    differences.compare(d);
  }
  EXPECT_EQ(differences.count(), 0);
}

// The edges of the range and of the bounds, named.
struct EdgeCase {
  const char* digits;
  std::int64_t q;
  const char* why;
};

constexpr EdgeCase kEdges[] = {
    {"0", 0, "zero"},
    {"000", 5, "zero with an exponent"},
    {"34028235", 31, "the largest single, as printed"},
    {"340282356779733661637539395458142568447", 0, "just below the overflow midpoint"},
    {"340282356779733661637539395458142568448", 0, "the overflow midpoint: overflows"},
    {"99999999999999999999", 19, "just below 10^39, p = 39"},
    {"1", 39, "10^39, p = 40: decided without conversion"},
    {"700649232162408535461864791644958065640130970938257885878534141944895541342930300743319094181"
     "060791015625",
     -150, "2^-150, the underflow midpoint: ties to zero"},
    {"700649232162408535461864791644958065640130970938257885878534141944895541342930300743319094181"
     "060791015625001",
     -153, "just above 2^-150: the smallest subnormal"},
    {"700649232162408535461864791644958065640130970938257885878534141944895541342930300743319094181"
     "060791015624999",
     -153, "just below 2^-150: zero"},
    {"99999", -50, "just below 10^-45, p = -45"},
    {"99999", -51, "below 10^-46, p = -46: zero without conversion"},
    {"1", -46, "10^-46"},
};

TEST(DecimalToSingle, EdgesMatchTheLibraryConversion) {
  for (const EdgeCase& c : kEdges) {
    for (const bool negative : {false, true}) {
      const Decimal d{negative, c.digits, c.q};
      SCOPED_TRACE(d.text() + ": " + c.why);
      const std::optional<float> got = converted(d);
      const std::optional<float> want = library(d);
      EXPECT_TRUE(same(got, want)) << describe(got) << ", want " << describe(want);
    }
  }
}

}  // namespace
