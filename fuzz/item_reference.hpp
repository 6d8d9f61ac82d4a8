// Reference readings of free-form number items, written apart from the streaming scanners
// and as plainly as possible: the whole item is at hand, the forms are checked by position,
// and the conversion of a real is left to the C library (strtof rounds correctly). The
// fuzz targets compare the scanners against these.
#pragma once

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "dialogue/number_item.hpp"

using namespace ionpred::console;
using namespace ionpred::detail;

namespace item_reference {

inline bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
inline bool is_sign(char c) {
  return c == '+' || c == '-';
}
inline bool all_digits(std::string_view text) {
  for (char c : text) {
    if (!is_digit(c)) return false;
  }
  return true;
}

// Digit value in bases up to 36, or 99.
inline int digit_value(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return 99;
}

// Value of digits in a base, saturating at a bound far above every integer item.
inline std::int64_t saturated_value(std::string_view digits, int base) {
  constexpr std::int64_t kBound = 1'000'000;
  std::int64_t value = 0;
  for (char c : digits) {
    value = value * base + digit_value(c);
    if (value > kBound) value = kBound;
  }
  return value;
}

// An item split at a repeat prefix. kind: 0 no prefix, 1 a valid count, 2 a count below 1.
struct Split {
  int kind;
  std::string_view value;
};

// The first '*' ends a count when everything before it is an optionally signed run of
// digits; the count must be at least 1.
inline Split split_repeat(std::string_view item) {
  const std::size_t star = item.find('*');
  if (star == std::string_view::npos) return {0, item};
  std::string_view count = item.substr(0, star);
  bool negative = false;
  if (!count.empty() && is_sign(count[0])) {
    negative = count[0] == '-';
    count.remove_prefix(1);
  }
  if (count.empty() || !all_digits(count)) return {0, item};  // '*' stays in the value: bad
  const bool zero = count.find_first_not_of('0') == std::string_view::npos;
  return {negative || zero ? 2 : 1, item.substr(star + 1)};
}

inline IntegerItem integer_value(std::string_view text) {
  constexpr IntegerItem kBad{ItemStatus::kBadItem, 0};
  bool negative = false;
  if (!text.empty() && is_sign(text[0])) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }

  // Decimal digits, or [base]#digits.
  int base = 10;
  std::string_view digits = text;
  const std::size_t hash = text.find('#');
  if (hash != std::string_view::npos) {
    const std::string_view base_text = text.substr(0, hash);
    if (!all_digits(base_text)) return kBad;
    const std::int64_t written = base_text.empty() ? 16 : saturated_value(base_text, 10);
    if (written < 2 || written > 36) return kBad;
    base = static_cast<int>(written);
    digits = text.substr(hash + 1);
  }
  if (digits.empty()) return kBad;
  for (char c : digits) {
    if (digit_value(c) >= base) return kBad;
  }

  const std::int64_t magnitude = saturated_value(digits, base);
  if (magnitude > (negative ? 32768 : 32767)) return {ItemStatus::kOutOfRange, 0};
  return {ItemStatus::kValue, static_cast<std::int16_t>(negative ? -magnitude : magnitude)};
}

inline RealItem real_value(std::string_view text) {
  constexpr RealItem kBad{ItemStatus::kBadItem, 0.0f};

  // [sign] mantissa [exponent], the mantissa with at least one digit and at most one point.
  std::string normal;
  std::size_t i = 0;
  if (i < text.size() && is_sign(text[i])) normal += text[i++];
  int mantissa_digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (is_digit(text[i])) {
      ++mantissa_digits;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
    normal += text[i];
  }
  if (mantissa_digits == 0) return kBad;

  // Exponent: E, e, D or d with an optional sign, or a sign alone; then at least one digit.
  if (i < text.size()) {
    const char mark = text[i];
    if (mark == 'E' || mark == 'e' || mark == 'D' || mark == 'd') {
      ++i;
      if (i < text.size() && is_sign(text[i]))
        normal += std::string("e") + text[i++];
      else
        normal += "e";
    } else if (is_sign(mark)) {
      normal += std::string("e") + mark;
      ++i;
    } else {
      return kBad;
    }
    const std::string_view exponent = text.substr(i);
    if (exponent.empty() || !all_digits(exponent)) return kBad;
    normal += exponent;
  }

  errno = 0;
  char* end = nullptr;
  const float value = std::strtof(normal.c_str(), &end);
  if (end != normal.c_str() + normal.size()) return kBad;  // cannot happen for these forms
  if (std::isinf(value)) return {ItemStatus::kOutOfRange, 0.0f};
  return {ItemStatus::kValue, value};
}

template <class Item, class Value>
Item with_repeat(std::string_view item, Value value) {
  if (item.empty()) return Item{ItemStatus::kNull, {}};
  const Split split = split_repeat(item);
  if (split.kind == 2) return Item{ItemStatus::kBadRepeatCount, {}};
  if (split.kind == 1 && split.value.empty()) return Item{ItemStatus::kNull, {}};
  return value(split.value);
}

// The reading of a whole item, repeat prefix included, as the input rules give it.
inline IntegerItem integer_item(std::string_view item) {
  return with_repeat<IntegerItem>(item, integer_value);
}
inline RealItem real_item(std::string_view item) {
  return with_repeat<RealItem>(item, real_value);
}

inline const char* status_name(ItemStatus status) {
  switch (status) {
    case ItemStatus::kValue:
      return "value";
    case ItemStatus::kNull:
      return "null";
    case ItemStatus::kBadItem:
      return "bad item";
    case ItemStatus::kOutOfRange:
      return "out of range";
    case ItemStatus::kBadRepeatCount:
      return "bad repeat count";
  }
  return "?";
}

}  // namespace item_reference
