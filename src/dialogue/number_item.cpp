#include "dialogue/number_item.hpp"

#include <charconv>
#include <limits>
#include <optional>
#include <system_error>

namespace ionpred::console {

namespace {

constexpr int kDefaultBase = 16;  // the base of '#' written without one
constexpr int kMinBase = 2;
constexpr int kMaxBase = 36;
constexpr std::int32_t kMostPositive = std::numeric_limits<std::int16_t>::max();
constexpr std::int32_t kMostNegativeMagnitude =
    -std::int32_t{std::numeric_limits<std::int16_t>::min()};

// Cap of the counted mantissa shift: no line reaches it, and sums stay far from overflow.
constexpr std::int64_t kShiftCap = 1'000'000'000'000'000'000;

// Value of c as a digit of bases up to 36 (0-9, then A-Z or a-z), or -1.
int digit_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return -1;
}

bool is_decimal_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_sign(char c) {
  return c == '+' || c == '-';
}
bool is_exponent_mark(char c) {
  return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

// The magnitude of kept significant digits in a base, by the library conversion.
//
// Given:    digits   significant digits, no sign; may be empty (the value 0)
//           base     2 to 36
// Returns:  the magnitude, or -1 when it does not fit 32 bits
std::int64_t digits_magnitude(std::string_view digits, int base) {
  if (digits.empty()) return 0;
  std::int32_t magnitude = 0;
  const auto [end, error] =
      std::from_chars(digits.data(), digits.data() + digits.size(), magnitude, base);
  if (error != std::errc() || end != digits.data() + digits.size()) return -1;
  return magnitude;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Integer items.

void IntegerScanner::take_digit(char c) {
  // Leading zeros carry nothing; digits past the kept ones only mark the text too long.
  if (kept_ == 0 && c == '0') return;
  if (kept_ == kKeptDigits) {
    too_long_ = true;
    return;
  }
  digits_[kept_++] = c;
}

void IntegerScanner::take(char c) {
  const int digit = digit_value(c);
  switch (state_) {
    case State::kStart:
      if (is_sign(c)) {
        negative_ = c == '-';
        state_ = State::kSign;
        return;
      }
      [[fallthrough]];
    case State::kSign:
      if (c == '#') {
        base_ = kDefaultBase;
        state_ = State::kHash;
        return;
      }
      if (is_decimal_digit(c)) {
        take_digit(c);
        state_ = State::kDigits;
        return;
      }
      break;

    case State::kDigits:
      if (is_decimal_digit(c)) {
        take_digit(c);
        return;
      }
      if (c == '#') {
        // The decimal digits so far were the base.
        const std::int64_t base =
            too_long_ ? -1 : digits_magnitude(std::string_view(digits_.data(), kept_), 10);
        if (base < kMinBase || base > kMaxBase) break;
        base_ = static_cast<int>(base);
        kept_ = 0;
        state_ = State::kHash;
        return;
      }
      break;

    case State::kHash:
    case State::kBaseDigits:
      if (digit >= 0 && digit < base_) {
        take_digit(c);
        state_ = State::kBaseDigits;
        return;
      }
      break;

    case State::kBad:
      return;
  }
  state_ = State::kBad;
}

IntegerItem IntegerScanner::finish() const {
  switch (state_) {
    case State::kStart:
      return {ItemStatus::kNull, 0};
    case State::kDigits:
    case State::kBaseDigits:
      break;
    default:
      return {ItemStatus::kBadItem, 0};
  }

  // Magnitude, then the range of the sign: -32768 has no positive counterpart.
  const std::int64_t magnitude =
      too_long_ ? -1 : digits_magnitude(std::string_view(digits_.data(), kept_), base_);
  const std::int64_t limit = negative_ ? kMostNegativeMagnitude : kMostPositive;
  if (magnitude < 0 || magnitude > limit) return {ItemStatus::kOutOfRange, 0};
  return {ItemStatus::kValue, static_cast<std::int16_t>(negative_ ? -magnitude : magnitude)};
}

// ---------------------------------------------------------------------------------------
// Real items.

void RealScanner::take_mantissa_digit(char c, bool after_point) {
  // Before the first significant digit: a zero before the point carries nothing, a zero
  // after it moves the first significant digit one place down.
  if (digits_.empty() && c == '0') {
    if (after_point && point_exponent_ > -kShiftCap) --point_exponent_;
    return;
  }

  // A significant digit: before the point it moves the point one place up.
  if (!after_point && point_exponent_ < kShiftCap) ++point_exponent_;
  digits_.append(c);
}

void RealScanner::take_exponent_digit(char c) {
  if (exponent_kept_ == 0 && c == '0') return;
  if (exponent_kept_ == kKeptExponentDigits) {
    exponent_too_long_ = true;
    return;
  }
  exponent_digits_[exponent_kept_++] = c;
}

void RealScanner::take(char c) {
  switch (state_) {
    case State::kStart:
      if (is_sign(c)) {
        negative_ = c == '-';
        state_ = State::kSign;
        return;
      }
      [[fallthrough]];
    case State::kSign:
      if (is_decimal_digit(c)) {
        take_mantissa_digit(c, false);
        state_ = State::kInteger;
        return;
      }
      if (c == '.') {
        state_ = State::kLonePoint;
        return;
      }
      break;

    case State::kLonePoint:
      if (is_decimal_digit(c)) {
        take_mantissa_digit(c, true);
        state_ = State::kFraction;
        return;
      }
      break;

    case State::kInteger:
    case State::kFraction:
      if (is_decimal_digit(c)) {
        take_mantissa_digit(c, state_ == State::kFraction);
        return;
      }
      if (c == '.' && state_ == State::kInteger) {
        state_ = State::kFraction;
        return;
      }
      if (is_exponent_mark(c)) {
        state_ = State::kExponentMark;
        return;
      }
      if (is_sign(c)) {
        // A sign right after the mantissa begins the exponent.
        exponent_negative_ = c == '-';
        state_ = State::kExponentSign;
        return;
      }
      break;

    case State::kExponentMark:
      if (is_sign(c)) {
        exponent_negative_ = c == '-';
        state_ = State::kExponentSign;
        return;
      }
      [[fallthrough]];
    case State::kExponentSign:
    case State::kExponent:
      if (is_decimal_digit(c)) {
        take_exponent_digit(c);
        state_ = State::kExponent;
        return;
      }
      break;

    case State::kBad:
      return;
  }
  state_ = State::kBad;
}

RealItem RealScanner::finish() const {
  switch (state_) {
    case State::kStart:
      return {ItemStatus::kNull, 0.0f};
    case State::kInteger:
    case State::kFraction:
    case State::kExponent:
      break;
    default:
      return {ItemStatus::kBadItem, 0.0f};
  }

  // Decimal exponent of the mantissa 0.ddd. An exponent too long to keep is at least the
  // cap, beyond every shift that the mantissa of a line can make, and so decides alone.
  std::int64_t written = exponent_too_long_ ? kShiftCap : 0;
  if (!exponent_too_long_ && exponent_kept_ > 0) {
    std::from_chars(exponent_digits_.data(), exponent_digits_.data() + exponent_kept_, written);
  }
  const std::int64_t exponent = point_exponent_ + (exponent_negative_ ? -written : written);

  // Nearest single; a value too small for a single is a zero of its sign.
  const std::optional<float> value = detail::decimal_to_single(digits_, exponent, negative_);
  if (!value) return {ItemStatus::kOutOfRange, 0.0f};
  return {ItemStatus::kValue, *value};
}

// ---------------------------------------------------------------------------------------
// Items with a repeat prefix.

template <class ValueScanner>
void ItemScanner<ValueScanner>::take(char c) {
  // Past the count, or past the point where the text can still be one: all to the value.
  if (count_ == Count::kNone || count_ == Count::kDone) {
    if (!count_bad_) value_.take(c);
    return;
  }

  // The first '*' after a count ends it; the value starts afresh.
  if (c == '*' && count_ == Count::kDigits) {
    count_bad_ = count_negative_ || !count_nonzero_;
    count_ = Count::kDone;
    value_ = ValueScanner{};
    return;
  }

  // Still possibly a count: follow its form while the value scanner sees the same text.
  if (count_ == Count::kStart && is_sign(c)) {
    count_negative_ = c == '-';
    count_ = Count::kSign;
  } else if (is_decimal_digit(c)) {
    count_nonzero_ = count_nonzero_ || c != '0';
    count_ = Count::kDigits;
  } else {
    count_ = Count::kNone;
  }
  value_.take(c);
}

template <class ValueScanner>
typename ItemScanner<ValueScanner>::Result ItemScanner<ValueScanner>::finish() const {
  if (count_bad_) return Result{ItemStatus::kBadRepeatCount, {}};
  return value_.finish();
}

template class ItemScanner<IntegerScanner>;
template class ItemScanner<RealScanner>;

// ---------------------------------------------------------------------------------------
// Whole items.

IntegerItem parse_integer_item(std::string_view item) {
  IntegerItemScanner scanner;
  for (char c : item) scanner.take(c);
  return scanner.finish();
}

RealItem parse_real_item(std::string_view item) {
  RealItemScanner scanner;
  for (char c : item) scanner.take(c);
  return scanner.finish();
}

}  // namespace ionpred::console
