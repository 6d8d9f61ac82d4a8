/*
 * Checks two parsers that turn one typed item into a status and a number, a 16-bit integer or a
 * single-precision real. Each test is a table of rows holding the item's text, the status wanted,
 * the value wanted and a reason; a loop hands each row to the helper for its type, which parses
 * the text and compares. The tables cover plain forms first, then a repeat count before '*', then
 * items up to about a million characters long. Rows share no state, so their order does not matter
 * and new ones can go anywhere in a table.
 */
#include "dialogue/number_item.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

using namespace ionpred::console;

namespace ionpred::console {

// Names of the statuses, for failure messages.
std::ostream& operator<<(std::ostream& out, ItemStatus status) {
  // The operator is in the namespace of ItemStatus so that argument-dependent lookup finds it when
  // GoogleTest prints a failed comparison. There is no default case, so a compiler that warns
  // about unhandled enumerators can point to a status without a name here.
  switch (status) {
    case ItemStatus::kValue:
      return out << "value";
    case ItemStatus::kNull:
      return out << "null";
    case ItemStatus::kBadItem:
      return out << "bad item";
    case ItemStatus::kOutOfRange:
      return out << "out of range";
    case ItemStatus::kBadRepeatCount:
      return out << "bad repeat count";
  }
  // Reached when the value matches no case. The cast is essential: streaming the status itself
  // would call this same operator again without end.
  return out << "status " << static_cast<int>(status);
}

}  // namespace ionpred::console

namespace {

constexpr auto kValue = ItemStatus::kValue;
constexpr auto kNull = ItemStatus::kNull;
constexpr auto kBad = ItemStatus::kBadItem;
constexpr auto kRange = ItemStatus::kOutOfRange;
// Means that the repeat count is bad; it is not the number of statuses.
constexpr auto kCount = ItemStatus::kBadRepeatCount;

constexpr float kFloatMax = std::numeric_limits<float>::max();
// For floating types min() is the smallest positive normal value. The most negative single is
// -kFloatMax, which the tables use.
constexpr float kFloatMin = std::numeric_limits<float>::min();
constexpr float kSmallest = std::numeric_limits<float>::denorm_min();

// One row for the integer parser. The item is an owning string because some rows join long strings
// at run time.
struct IntegerItemCase {
  std::string item;
  ItemStatus status;
  // Compared only when a value is both wanted and returned, so the 0 in rows with another status
  // is a filler and says nothing about what the parser leaves there.
  std::int16_t value;
  const char* why;
};

void expect_integer(const IntegerItemCase& c) {
  // The trace stays active until the function returns, so it labels both comparisons. Cutting the
  // item to 40 characters keeps a million-digit item out of the failure output; a shorter or empty
  // item is taken whole.
  SCOPED_TRACE(::testing::Message() << '"' << c.item.substr(0, 40) << "\": " << c.why);
  const IntegerItem got = parse_integer_item(c.item);
  EXPECT_EQ(got.status, c.status);
  // A wrong status has already been reported above, and comparing the value as well would only add
  // a second, misleading failure.
  if (c.status == kValue && got.status == kValue) {
    EXPECT_EQ(got.value, c.value);
  }
}

struct RealItemCase {
  std::string item;
  ItemStatus status;
  // The sign of a zero counts here: a row that wants -0.0f fails if the parser returns 0.0f.
  float value;
  const char* why;
};

// Compares bit patterns, so that -0.0 and 0.0 differ and every value must be exact.
void expect_real(const RealItemCase& c) {
  SCOPED_TRACE(::testing::Message() << '"' << c.item.substr(0, 40) << "\": " << c.why);
  const RealItem got = parse_real_item(c.item);
  EXPECT_EQ(got.status, c.status);
  if (c.status == kValue && got.status == kValue) {
    // A mismatch in the bit patterns prints as two large integers, so the numbers themselves are
    // added to the message.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(got.value), std::bit_cast<std::uint32_t>(c.value))
        << "got " << got.value << ", want " << c.value;
  }
}

// The accepted form is an optional sign, then decimal digits or a base, '#' and digits. The base
// runs from 2 to 36 and is 16 when left out; letters serve as digits in either case. So 16#1E is
// 1*16 + 14 = 30, and 36#zz is 35*36 + 35 = 1295.
TEST(NumberItem, IntegerForms) {
  // The limits are not symmetric: 32768 is out of range but -32768 is a value, so the sign has to
  // be taken into account in the range check. Bad form outranks range: 99999x is a bad item, so a
  // parser may not stop with "out of range" at the digit that overflows. A base outside 2 to 36 is
  // a bad item too, however large it is.
  const IntegerItemCase cases[] = {
      {"0", kValue, 0, "zero"},
      {"7", kValue, 7, "one digit"},
      {"+7", kValue, 7, "plus sign"},
      {"-7", kValue, -7, "minus sign"},
      {"-0", kValue, 0, "negative zero is zero"},
      {"0042", kValue, 42, "leading zeros"},
      {"32767", kValue, 32767, "largest"},
      {"-32768", kValue, -32768, "most negative"},
      {"32768", kRange, 0, "one past the largest"},
      {"-32769", kRange, 0, "one past the most negative"},
      {"40000", kRange, 0, "day number of 40000"},
      {"99999999999999999999999999", kRange, 0, "far beyond 32 bits"},
      {"16#1E", kValue, 30, "interval example"},
      {"16#1e", kValue, 30, "lower-case digit letter"},
      {"#1E", kValue, 30, "no base means 16"},
      {"#ff", kValue, 255, "no base, lower case"},
      {"-16#1E", kValue, -30, "sign before the base form"},
      {"+#10", kValue, 16, "plus sign, no base"},
      {"016#1E", kValue, 30, "base with a leading zero"},
      {"2#111111111111111", kValue, 32767, "largest in base 2"},
      {"-2#1000000000000000", kValue, -32768, "most negative in base 2"},
      {"2#1000000000000000", kRange, 0, "32768 in base 2"},
      {"8#777", kValue, 511, "octal"},
      {"10#99", kValue, 99, "base 10 written out"},
      {"36#zz", kValue, 1295, "largest base"},
      {"16#7FFF", kValue, 32767, "largest in hexadecimal"},
      {"16#8000", kRange, 0, "32768 in hexadecimal"},
      {"16#0", kValue, 0, "zero in a base"},
      {"1#0", kBad, 0, "base 1"},
      {"0#0", kBad, 0, "base 0"},
      {"37#1", kBad, 0, "base 37"},
      {"99999999999999999999999#1", kBad, 0, "base far too large"},
      {"16#", kBad, 0, "base without digits"},
      {"#", kBad, 0, "'#' alone"},
      {"-#", kBad, 0, "sign and '#'"},
      {"16#G", kBad, 0, "digit beyond the base"},
      {"2#2", kBad, 0, "digit equal to the base"},
      {"16#-1", kBad, 0, "sign after '#'"},
      {"16#1#2", kBad, 0, "second '#'"},
      {"12.5", kBad, 0, "interval example: a point"},
      {"1E3", kBad, 0, "an exponent"},
      {"12.", kBad, 0, "trailing point"},
      {"abc", kBad, 0, "letters"},
      {"'5'", kBad, 0, "quoted"},
      {"\"5\"", kBad, 0, "double-quoted"},
      {"(5)", kBad, 0, "parenthesised"},
      {"+", kBad, 0, "sign alone"},
      {"-", kBad, 0, "minus alone"},
      {"--1", kBad, 0, "two signs"},
      {"+-1", kBad, 0, "mixed signs"},
      {"1+", kBad, 0, "trailing sign"},
      {"1-2", kBad, 0, "sign inside"},
      {"0x10", kBad, 0, "hexadecimal prefix"},
      {"nan", kBad, 0, "not a number word"},
      {"inf", kBad, 0, "infinity word"},
      {"99999x", kBad, 0, "a bad character wins over the range"},
      {"", kNull, 0, "empty item"},
  };
  // The helper uses EXPECT checks, which do not stop the test, so one failing row does not hide
  // the others.
  for (const auto& c : cases) expect_integer(c);
}

// The mantissa needs at least one digit, on either side of the point. The exponent begins with E
// or D in either case, or with a bare sign: 1.5+3 is 1.5 * 10^3 = 1500. The rows for nan, inf and
// 0x1p3 matter because strtod accepts those spellings, so passing an item straight to it would
// fail them.
TEST(NumberItem, RealForms) {
  // Results must be the nearest single, ties to even. 16777217 is 2^24 + 1, midway between
  // 16777216 and 16777218, and goes to the first; adding 0.000001 breaks the tie upwards. The two
  // ends of the range differ: too large is an error, too small is a zero with the item's sign. The
  // smallest subnormal is about 1.401E-45 and half of it about 7.006E-46, so 8E-46 rounds up to it
  // and 7E-46 down to zero.
  const RealItemCase cases[] = {
      {"1", kValue, 1.0f, "a whole number is a real"},
      {"40", kValue, 40.0f, "latitude of the example"},
      {"-0.5", kValue, -0.5f, "sign, point"},
      {"+.5", kValue, 0.5f, "plus sign, no integer digit"},
      {".5", kValue, 0.5f, "no integer digit"},
      {"5.", kValue, 5.0f, "no fraction digit"},
      {"0.1", kValue, 0.1f, "not exact in binary"},
      {"359.999", kValue, 359.999f, "longitude limit of the prompt"},
      {"1.5+3", kValue, 1500.0f, "a sign alone begins the exponent"},
      {"1.5-3", kValue, 0.0015f, "a minus alone begins the exponent"},
      {"1D2", kValue, 100.0f, "D exponent"},
      {"1d2", kValue, 100.0f, "lower-case d"},
      {"1e2", kValue, 100.0f, "lower-case e"},
      {"1E+2", kValue, 100.0f, "signed exponent"},
      {"2.5D-1", kValue, 0.25f, "negative D exponent"},
      {".5E1", kValue, 5.0f, "exponent after a fraction alone"},
      {"1E0007", kValue, 1.0e7f, "exponent with leading zeros"},
      {"0", kValue, 0.0f, "zero"},
      {"-0", kValue, -0.0f, "negative zero keeps its sign"},
      {"0E99999", kValue, 0.0f, "zero with a huge exponent is zero"},
      {"16777217", kValue, 16777216.0f, "halfway between singles: to even"},
      {"16777217.000001", kValue, 16777218.0f, "just above halfway: up"},
      {"123456789", kValue, 123456792.0f, "nearest single"},
      {"3.4028235E38", kValue, kFloatMax, "largest single"},
      {"-3.4028235E38", kValue, -kFloatMax, "most negative single"},
      {"3.4028236E38", kRange, 0.0f, "rounds beyond the largest single"},
      {"-3.4028236E38", kRange, 0.0f, "rounds beyond the most negative single"},
      {"1E39", kRange, 0.0f, "beyond single range"},
      {"1E38", kValue, 1.0e38f, "within single range"},
      {"1E99999999999999999999999", kRange, 0.0f, "exponent too long to keep"},
      {"1.17549435E-38", kValue, kFloatMin, "smallest normal single"},
      {"1E-40", kValue, 1.0e-40f, "subnormal"},
      {"1.4E-45", kValue, kSmallest, "smallest subnormal"},
      {"8E-46", kValue, kSmallest, "above half the smallest subnormal"},
      {"7E-46", kValue, 0.0f, "below half the smallest subnormal: zero, no error"},
      {"1E-50", kValue, 0.0f, "tiny"},
      {"-1E-50", kValue, -0.0f, "tiny negative: negative zero"},
      {"1E-99999999999999999999999", kValue, 0.0f, "negative exponent too long to keep"},
      {"", kNull, 0.0f, "empty item"},
      {".", kBad, 0.0f, "point alone"},
      {"+", kBad, 0.0f, "sign alone"},
      {"-.", kBad, 0.0f, "sign and point"},
      {"--1", kBad, 0.0f, "two signs"},
      {"1.2.3", kBad, 0.0f, "two points"},
      {"1e", kBad, 0.0f, "exponent mark without digits"},
      {"1e+", kBad, 0.0f, "exponent sign without digits"},
      {"1+", kBad, 0.0f, "sign alone without digits"},
      {"1.5+", kBad, 0.0f, "sign alone without digits after a fraction"},
      {"1E2.5", kBad, 0.0f, "point in the exponent"},
      {"1EE2", kBad, 0.0f, "two exponent marks"},
      {"1E+-2", kBad, 0.0f, "two exponent signs"},
      {"E2", kBad, 0.0f, "exponent without mantissa"},
      {".E2", kBad, 0.0f, "point and exponent without a digit"},
      {"nan", kBad, 0.0f, "not a number word"},
      {"NaN", kBad, 0.0f, "not a number word"},
      {"inf", kBad, 0.0f, "infinity word"},
      {"infinity", kBad, 0.0f, "infinity word"},
      {"-inf", kBad, 0.0f, "signed infinity word"},
      {"0x1p3", kBad, 0.0f, "hexadecimal float"},
      {"0x10", kBad, 0.0f, "hexadecimal integer"},
      {"16#1E", kBad, 0.0f, "base form is for integers only"},
      {"1f", kBad, 0.0f, "suffix"},
      {"1_000", kBad, 0.0f, "digit separator"},
      {"abc", kBad, 0.0f, "latitude example: letters"},
      {"'5'", kBad, 0.0f, "quoted"},
      {"(5)", kBad, 0.0f, "parenthesised"},
      {"(1.0,2.0)", kBad, 0.0f, "a pair in parentheses"},
  };
  for (const auto& c : cases) expect_real(c);
}

// The first '*' splits the item, so 3*7*2 has the count 3 and the bad value 7*2. A malformed count
// is a bad item; a well-formed one below 1 is a bad repeat count, reported before the value is
// looked at, as 0*abc shows. An empty value after a good count is null.
TEST(NumberItem, RepeatPrefix) {
  // The count 99999999999999999999 exceeds 64 bits and is still accepted, so a count must not be
  // rejected for overflowing an integer; what matters is its sign and whether it has a nonzero
  // digit.
  const IntegerItemCase integers[] = {
      {"3*7", kValue, 7, "r*value gives the value"},
      {"1*-5", kValue, -5, "count 1, signed value"},
      {"+3*5", kValue, 5, "signed count of at least 1"},
      {"99999999999999999999*7", kValue, 7, "a count of any size"},
      {"2*16#1E", kValue, 30, "base form after a count"},
      {"3*", kNull, 0, "r* alone is a null value"},
      {"0*5", kCount, 0, "count 0"},
      {"00*5", kCount, 0, "count 0 with two digits"},
      {"-3*5", kCount, 0, "negative count"},
      {"-0*5", kCount, 0, "negative zero count"},
      {"0*", kCount, 0, "count 0 without a value"},
      {"0*abc", kCount, 0, "the count is judged first"},
      {"*5", kBad, 0, "'*' without a count"},
      {"+*5", kBad, 0, "'*' after a sign alone"},
      {"3**5", kBad, 0, "second '*' belongs to the value"},
      {"3*7*2", kBad, 0, "second '*' inside the value"},
      {"a*5", kBad, 0, "count of letters"},
      {"1.5*2", kBad, 0, "count with a point"},
      {"3*abc", kBad, 0, "bad value after a count"},
      {"3*40000", kRange, 0, "value out of range after a count"},
  };
  for (const auto& c : integers) expect_integer(c);

  // The count follows the same rules before a real: 2.5*1 is a bad item although 2.5 alone would
  // be a valid real. In 2*1.5+3 the sign belongs to the value, giving 1500.
  const RealItemCase reals[] = {
      {"2*3.5", kValue, 3.5f, "r*value"},
      {"2*1.5+3", kValue, 1500.0f, "exponent by sign after a count"},
      {"2*", kNull, 0.0f, "r* alone"},
      {"0*1.5", kCount, 0.0f, "count 0"},
      {"2.5*1", kBad, 0.0f, "count with a point"},
      {"2*nan", kBad, 0.0f, "bad value after a count"},
  };
  for (const auto& c : reals) expect_real(c);
}

// Items far longer than any number needs: the kept digits are bounded, so these check that
// the result is still exact.
TEST(NumberItem, LongItemsGiveExactResults) {
  // The length comes first and the character second. Swapped arguments would still compile, and
  // give a short string of the wrong character.
  const std::string million_zeros(1'000'000, '0');
  const std::string million_sevens(1'000'000, '7');
  const std::string thousand_zeros(1000, '0');
  // The singles next to this number are 1 and 1 + 2^-23, so it is an exact tie and goes to 1,
  // whose last bit is even.
  const std::string half_above_one = "1.000000059604644775390625";  // 1 + 2^-24, exactly

  // Leading zeros must not use up the room for kept digits, whether they stand in the value, the
  // base or the count. The last row needs the scan to go on to the end even after the value is
  // certain to be out of range.
  const IntegerItemCase integers[] = {
      {million_zeros + "1", kValue, 1, "a million leading zeros"},
      {"-" + million_zeros + "32768", kValue, -32768, "leading zeros before the limit"},
      {million_sevens, kRange, 0, "a million significant digits"},
      {"16#" + million_zeros + "7FFF", kValue, 32767, "leading zeros in a base"},
      {million_zeros + "16#1E", kValue, 30, "leading zeros in the base itself"},
      {std::string(1'000'000, '9') + "*5", kValue, 5, "a million-digit repeat count"},
      {million_zeros + "*5", kCount, 0, "a million-digit count of zero"},
      {million_sevens + "x", kBad, 0, "a bad character after a million digits"},
  };
  for (const auto& c : integers) expect_integer(c);

  // This is 1 + 2^-23, the upper neighbour in the tie described above.
  const float above_one = std::nextafter(1.0f, 2.0f);
  // The exponent has to be combined with the position of the digits before it is judged: in the
  // row ending in 1E1000001 the digit stands at 10^-1000001, and the product is exactly 1. Digits
  // that are dropped must still leave a trace if nonzero, since the final 1 after a thousand zeros
  // alone decides between 1 and above_one. 7.0f / 9.0f serves as the wanted value because IEEE
  // division of two exact operands gives the single nearest to 7/9.
  const RealItemCase reals[] = {
      {million_zeros + "1", kValue, 1.0f, "a million leading zeros"},
      {"0." + million_zeros + "1", kValue, 0.0f, "10^-1000001 rounds to zero"},
      {"-0." + million_zeros + "1", kValue, -0.0f, "negative tiny value: negative zero"},
      {"0." + million_zeros + "1E1000001", kValue, 1.0f, "leading fraction zeros, exponent"},
      {"1" + million_zeros + "E-1000000", kValue, 1.0f, "integer digits, negative exponent"},
      {"1" + million_zeros, kRange, 0.0f, "10^1000000"},
      {million_sevens, kRange, 0.0f, "a million significant digits"},
      {"0." + million_sevens, kValue, 7.0f / 9.0f, "a million fraction digits: nearest to 7/9"},
      {half_above_one, kValue, 1.0f, "exactly halfway: to even"},
      {half_above_one + thousand_zeros, kValue, 1.0f, "halfway, a thousand zeros after"},
      {half_above_one + thousand_zeros + "1", kValue, above_one,
       "a nonzero digit past the kept ones makes it above halfway"},
      {"0." + million_zeros + "x", kBad, 0.0f, "a bad character after a million digits"},
  };
  for (const auto& c : reals) expect_real(c);
}

}  // namespace
