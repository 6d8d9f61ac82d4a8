// Decimal to single: the one conversion of written numbers to singles, shared by the console's
// free-form reader and the coefficient-field reader. A reader gathers the significant digits
// of a number in DecimalDigits, works out where the decimal point stands, and asks
// decimal_to_single for the nearest single.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace ionpred::detail {

// Significant digits kept of a number; after them one sticky digit stands for all the rest.
//
// The single that a decimal rounds to is decided by which side it falls of each midpoint
// between two adjacent singles (0 and the smallest subnormal, and the largest single and
// 2^128, included). A midpoint is n * 2^-k with n odd, n < 2^25, k <= 150, or an integer of at
// most 39 digits; its decimal expansion n * 5^k / 10^k has as many significant digits as
// n * 5^k, at most 113 (n near 2^25, k = 150: the midpoints of the lowest normal binade).
// Dropping the digits after the first K of 0.d1d2... * 10^p leaves the truncation T, and the
// value lies in [T, T + 10^(p-K)), strictly inside when a dropped digit is not zero. A
// midpoint of at most K digits in that decade is a multiple of 10^(p-K) and so cannot lie
// strictly inside; with K = 113 no midpoint does, every value strictly inside rounds the same
// way, and T with a digit 1 appended (the sticky digit) rounds as the full text does.
inline constexpr int DECIMAL_KEPT_DIGITS = 113;

// Decimal exponents p of 0.d1d2... * 10^p (d1 not zero) beyond which the value is decided
// without conversion. For p >= 40 the value is at least 10^39, above 2^128 - 2^103 (about
// 3.4028236E+38), the midpoint between the largest single and 2^128 from which on every value
// rounds past the largest single. For p <= -46 it is below 10^-46, under 2^-150 (about
// 7.0E-46), the midpoint between zero and the smallest subnormal, at or below which every
// value rounds to zero. The decades p = 39 and p = -45 hold values on both sides.
inline constexpr std::int64_t DECIMAL_OVERFLOW_EXPONENT = 39;    // p above this: overflow
inline constexpr std::int64_t DECIMAL_UNDERFLOW_EXPONENT = -45;  // p below this: zero
static_assert(1e38 < 0x1.ffffffp+127 && 0x1.ffffffp+127 < 1e39,
              "the overflow midpoint lies in the decade of p = 39");
static_assert(1e-46 < 0x1p-150 && 0x1p-150 < 1e-45,
              "the underflow midpoint lies in the decade of p = -45");

// The significant digits of a number as a reader meets them, from the first one that is not
// zero: the first DECIMAL_KEPT_DIGITS are kept and a mark notes whether any digit dropped
// after them is not zero. Text of any length takes this constant space.
class DecimalDigits {
 public:
  // Given:    digit   '0' to '9', the next significant digit; the first one must not be '0'
  //                   (the reader counts leading zeros itself, they only move the point)
  void append(char digit) {
    if (count_ < DECIMAL_KEPT_DIGITS) {
      kept_[count_++] = digit;
    } else if (digit != '0') {
      dropped_nonzero_ = true;
    }
  }

  // True before the first significant digit.
  bool empty() const { return count_ == 0; }

  // The kept digits.
  std::string_view kept() const { return std::string_view(kept_.data(), count_); }

  // True when a digit dropped after the kept ones is not zero.
  bool dropped_nonzero() const { return dropped_nonzero_; }

 private:
  int count_ = 0;
  bool dropped_nonzero_ = false;
  std::array<char, DECIMAL_KEPT_DIGITS> kept_{};
};

// Nearest single to a decimal number, correctly rounded (halfway cases to even).
//
// Given:    digits     the significant digits d1 d2 ..., as gathered; none for the value 0
//           exponent   p, the power of ten of the number written as 0.d1d2... * 10^p; any
//                      value
//           negative   true for a number written with a minus sign
// Returns:  the single, a zero of the number's sign for no digits or a value that rounds to
//           zero; nothing when the magnitude rounds past the largest single (3.4028235E+38)
std::optional<float> decimal_to_single(const DecimalDigits& digits, std::int64_t exponent,
                                       bool negative);

}  // namespace ionpred::detail
