// The items of free-form number input: one item of text, with or without a repeat prefix,
// turned into an integer or a real value. The console reader feeds these scanners one
// character at a time while it streams through a line; the whole-text parsers at the end
// serve tests and fuzzers.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "common/decimal_to_single.hpp"

namespace ionpred::console {

// What an item gave.
enum class ItemStatus : std::uint8_t {
  kValue,           // a number of the kind asked for, within its range
  kNull,            // no value: the variable keeps its contents
  kBadItem,         // not a number of the kind asked for
  kOutOfRange,      // a number of the kind, outside its range
  kBadRepeatCount,  // a repeat count below 1
};

// An integer item's result; value is meaningful only for kValue.
struct IntegerItem {
  ItemStatus status;
  std::int16_t value;
};

// A real item's result; value is meaningful only for kValue.
struct RealItem {
  ItemStatus status;
  float value;
};

// Integer value text, one character at a time: an optional sign, then decimal digits, or
// base#digits with a base of 2 to 36 in decimal (no base before '#' means 16; digits above
// 9 are letters of either case). A sign may stand before the base form: -16#1E is -30.
// Only the significant digits are kept, so text of any length takes constant space.
class IntegerScanner {
 public:
  // Given:    c   the next character of the item
  void take(char c);

  // Returns:  kValue with the value; kNull when no character was taken; kBadItem when the
  //           text is not of the form above; kOutOfRange outside -32768..32767.
  IntegerItem finish() const;

 private:
  enum class State : std::uint8_t { kStart, kSign, kDigits, kHash, kBaseDigits, kBad };

  // Significant digits kept; more than this in any base is beyond every valid magnitude.
  static constexpr int kKeptDigits = 20;

  void take_digit(char c);

  State state_ = State::kStart;
  bool negative_ = false;
  bool too_long_ = false;  // more significant digits than kKeptDigits
  int base_ = 10;
  int kept_ = 0;  // significant digits in digits_ (of the base, then of the value)
  std::array<char, kKeptDigits> digits_{};
};

// Real value text, one character at a time: an optional sign, digits with an optional
// decimal point (at least one digit), then an optional exponent that begins with E or D in
// either case, or with a sign alone (1.5+3 is 1500), and holds an optionally signed whole
// number. Only the leading significant digits are kept, with a sticky mark for nonzero
// digits beyond them, so text of any length takes constant space and still rounds
// correctly to the nearest single.
class RealScanner {
 public:
  // Given:    c   the next character of the item
  void take(char c);

  // Returns:  kValue with the nearest single (a value too small for a single gives zero
  //           of its sign, not an error); kNull when no character was taken; kBadItem when
  //           the text is not of the form above; kOutOfRange when the value rounds beyond
  //           the largest single.
  RealItem finish() const;

 private:
  enum class State : std::uint8_t {
    kStart,
    kSign,
    kInteger,       // digits before a point
    kLonePoint,     // a point with no digit before it yet
    kFraction,      // after the point, at least one mantissa digit seen
    kExponentMark,  // E or D
    kExponentSign,  // the exponent's sign, or a sign that began the exponent
    kExponent,
    kBad,
  };

  // Significant digits of the written exponent kept; a longer exponent is at least
  // 10^18, beyond any mantissa shift that a line shorter than 10^18 characters can make.
  static constexpr int kKeptExponentDigits = 18;

  void take_mantissa_digit(char c, bool after_point);
  void take_exponent_digit(char c);

  State state_ = State::kStart;
  bool negative_ = false;
  bool exponent_negative_ = false;
  bool exponent_too_long_ = false;   // more exponent digits than kKeptExponentDigits
  int exponent_kept_ = 0;            // significant digits in exponent_digits_
  std::int64_t point_exponent_ = 0;  // the mantissa is 0.digits_ times 10^point_exponent_
  detail::DecimalDigits digits_;     // significant digits of the mantissa
  std::array<char, kKeptExponentDigits> exponent_digits_{};
};

// An item with an optional repeat prefix r*: r is an optionally signed whole number and
// must be at least 1; r*value gives the value and r* alone is a null value. Only the first
// '*' can end a repeat count; characters before it that are not a count make the item bad.
template <class ValueScanner>
class ItemScanner {
 public:
  using Result = decltype(ValueScanner{}.finish());

  // Given:    c   the next character of the item
  void take(char c);

  // Returns:  the value scanner's result, kNull for r* alone or an empty item, or
  //           kBadRepeatCount for a count below 1.
  Result finish() const;

 private:
  enum class Count : std::uint8_t { kStart, kSign, kDigits, kNone, kDone };

  Count count_ = Count::kStart;
  bool count_negative_ = false;
  bool count_nonzero_ = false;
  bool count_bad_ = false;
  ValueScanner value_;  // restarted after the count
};

using IntegerItemScanner = ItemScanner<IntegerScanner>;
using RealItemScanner = ItemScanner<RealScanner>;

// The text of one whole item (no blanks, tabs, commas or slashes around it) as an integer
// or a real, repeat prefix included. An empty text is a null value.
IntegerItem parse_integer_item(std::string_view item);
RealItem parse_real_item(std::string_view item);

}  // namespace ionpred::console
