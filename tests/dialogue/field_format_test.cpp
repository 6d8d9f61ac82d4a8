/*
 * Checks how numbers are laid out in console columns: singles with three decimals in 8 columns,
 * and integers right-justified in a given width, with asterisks where the text does not fit. A
 * table of literal texts is applied to two formatters of the fixed field, one working from the
 * bits of the single and one from its decimal expansion. The expansion formatter then serves as
 * the reference for the other over large generated sets of values. Integers are checked by a table
 * alone.
 */
#include "dialogue/field_format.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <string>

using namespace ionpred::console;

namespace {

struct FixedCase {
  float value;
  // Holds the full 8 columns, leading blanks included, so a wrong width or justification fails as
  // surely as a wrong digit.
  const char* want;
  const char* why;
};

// The exact decimal expansion of each stored single, where it matters, is given in the
// comment; the rounding of the fourth decimal is judged on it.
const FixedCase kFixed[] = {
    {45.5f, "  45.500", "example: two blanks, 45.500"},
    {0.523f, "    .523", "example: no leading zero (0.52300000190...)"},
    {0.0f, "    .000", "example: zero"},
    {-0.0f, "    .000", "negative zero has no sign"},
    {-0.5f, "   -.500", "example: negative without leading zero"},
    {-0.0004f, "    .000", "example: rounds to zero, no sign (-0.00039999998...)"},
    {0.0625f, "    .063", "example: exact half in the fourth decimal goes up"},
    {-0.0625f, "   -.063", "exact half of a negative goes away from zero"},
    {1.0625f, "   1.063", "exact half with an integer part"},
    {359.999f, " 359.999", "example: 359.99899291992... rounds up to 359.999"},
    {1.0005f, "   1.000", "1.00049996376...: below the half, although it is typed as 1.0005"},
    {2.0005f, "   2.000", "2.00049996376...: below the half"},
    {100.0005f, " 100.001", "100.00050354003...: above the half"},
    {1000.0005f, "1000.000", "1000.00048828125: below the half"},
    {0.0005f, "    .001", "0.00050000002374...: above the half"},
    {-0.0005f, "   -.001", "-0.00050000002374...: away from zero"},
    {0.0004999f, "    .000", "just below the half"},
    {0.9995f, "    .999", "0.99949997663...: stays below 1"},
    {0.634f, "    .634", "example foE of the row layout"},
    {40.0f, "  40.000", "latitude of the example session"},
    {255.0f, " 255.000", "longitude of the example session"},
    {4.522f, "   4.522", "4.52199983596...: rounds up to the shown sunrise"},
    {-45.5f, " -45.500", "negative with integer digits"},
    {9999.999f, "9999.999", "largest text that fits: 9999.9990234375"},
    {9999.9995f, "9999.999", "stored as 9999.9990234375, the single below 10000"},
    {10000.0f, "********", "example: 10000 needs 9 columns"},
    {-999.999f, "-999.999", "most negative text that fits: -999.9990234375"},
    {-999.9994f, "-999.999", "-999.99938964843...: stays at -999.999"},
    {-999.9995f, "********", "-999.99951171875 rounds to -1000.000"},
    {-1000.0f, "********", "example: -1000 needs 9 columns"},
    {99999.99f, "********", "far beyond 8 columns"},
    {1.0e10f, "********", "very large"},
    {std::numeric_limits<float>::max(), "********", "largest single"},
    {std::numeric_limits<float>::lowest(), "********", "most negative single"},
    {std::numeric_limits<float>::denorm_min(), "    .000", "smallest subnormal"},
    {std::numeric_limits<float>::infinity(), "********", "not finite"},
    {-std::numeric_limits<float>::infinity(), "********", "not finite"},
    {std::numeric_limits<float>::quiet_NaN(), "********", "not a number"},
};

TEST(FieldFormat, FixedFieldRoundsTheStoredSingleHalvesAwayFromZero) {
  for (const auto& c : kFixed) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(format_fixed(c.value), c.want);
    // The expansion formatter must meet the same literals, because the comparison test below takes
    // its output as the wanted text.
    EXPECT_EQ(format_fixed_by_expansion(c.value), c.want);
  }
}

// The fixed field from the single's bits against the field from its exact decimal expansion,
// 100 000 values or more of each class, every character equal. The classes: any bit pattern
// (NaN, infinities, subnormals, huge values, both zeros); any magnitude below 10^5 by its
// bits; the values of the screen's range; the stored results of a step, whole thousandths;
// the exact halves in the fourth decimal (odd sixteenths) and the singles just beside them;
// the singles nearest a half thousandth and their neighbours; and the singles around the
// limits of the 8 columns.
TEST(FieldFormat, FixedFieldFromTheBitsEqualsTheFieldFromTheExpansion) {
  // The fixed seed repeats the same values on every run with the same standard library. All random
  // classes draw from this one generator in turn, so an extra draw in one changes the values of
  // those after it.
  std::mt19937 generator(20261224u);
  std::uniform_int_distribution<std::uint32_t> any_bits;
  // For singles that are not negative, the order of the bit patterns is the order of the values.
  // Drawing a pattern from 0 to that of 100000.0f therefore gives magnitudes from 0 to 100000,
  // with small exponents as likely as large ones.
  std::uniform_int_distribution<std::uint32_t> bits_below_limit(
      0u, std::bit_cast<std::uint32_t>(100000.0f));
  // Reaches past both ends of what fits, about -999.9995 and 9999.9995, so this class yields
  // asterisks as well as digits.
  std::uniform_real_distribution<float> screen(-1100.0f, 11000.0f);
  std::uniform_int_distribution<int> thousandths(-1000000, 10000000);
  std::uniform_int_distribution<int> sixteenths(-16000, 160000);
  std::uniform_int_distribution<int> steps(-3, 3);
  const float kPositiveInfinity = std::numeric_limits<float>::infinity();

  // The single `by` steps of one ulp away from value (toward +inf for a positive count).
  const auto beside = [&](float value, int by) {
    for (; by > 0; --by) value = std::nextafter(value, kPositiveInfinity);
    for (; by < 0; ++by) value = std::nextafter(value, -kPositiveInfinity);
    return value;
  };
  // Both zeros are here so that stepping from them crosses the sign and walks through the smallest
  // subnormals, which must all show as .000 without a sign.
  const float kLimits[] = {9999.9995f, -999.9995f, 10000.0f, -1000.0f, 100000.0f,
                           -100000.0f, 0.0005f,    -0.0005f, 0.0f,     -0.0f};

  struct ValueClass {
    const char* name;
    std::function<float(int)> value;  // the k-th value of the class
  };
  const ValueClass classes[] = {
      {"any bit pattern", [&](int) { return std::bit_cast<float>(any_bits(generator)); }},
      {"magnitude below 10^5",
       [&](int k) {
         const float magnitude = std::bit_cast<float>(bits_below_limit(generator));
         return k % 2 == 0 ? magnitude : -magnitude;
       }},
      {"the screen's range", [&](int) { return screen(generator); }},
      {"whole thousandths",
       [&](int) {
         return static_cast<float>(static_cast<double>(thousandths(generator)) / 1000.0);
       }},
      {"odd sixteenths and beside them",
       [&](int) {
         // An odd count of sixteenths is an exact tie: a draw of 0 gives 1/16 = 0.0625, which is
         // 62.5 thousandths. The division is exact in a single.
         const float tie = static_cast<float>(2 * sixteenths(generator) + 1) / 16.0f;
         return beside(tie, steps(generator));
       }},
      {"nearest a half thousandth and beside it",
       [&](int) {
         // The sum needs a double: above 2^23 singles are a whole unit apart, so the 0.5 would be
         // lost for large draws. A draw of 1000 gives 1.0005, whose nearest single lies just below
         // the half.
         const double half = (static_cast<double>(thousandths(generator)) + 0.5) / 1000.0;
         return beside(static_cast<float>(half), steps(generator));
       }},
      {"around the limits of the columns",
       [&](int k) {
         const float limit = kLimits[static_cast<std::size_t>(k) % std::size(kLimits)];
         // The remainder of k picks the limit and the quotient picks the offset, from -1000 to
         // 1000 ulps. For k = 25 the limit is kLimits[5], -100000, and the offset is 2 - 1000 =
         // -998. With 100000 values each limit meets each offset at least four times.
         return beside(limit, k / static_cast<int>(std::size(kLimits)) % 2001 - 1000);
       }},
  };

  constexpr int kValuesPerClass = 100000;
  for (const ValueClass& c : classes) {
    SCOPED_TRACE(c.name);
    // Only the first five differences are printed, but all are counted, so a broad failure stays
    // readable and the final check still gives its size.
    int differences = 0;
    for (int k = 0; k < kValuesPerClass; ++k) {
      const float value = c.value(k);
      const std::string want = format_fixed_by_expansion(value);
      const std::string got = format_fixed(value);
      if (got == want) continue;
      if (++differences <= 5) {
        ADD_FAILURE() << "value " << std::hexfloat << value << ": \"" << got << "\", want \""
                      << want << "\"";
      }
    }
    EXPECT_EQ(differences, 0);
  }
}

struct IntegerCase {
  int value;
  int width;
  const char* want;
  const char* why;
};

// Asterisks fill exactly the given width, so width 0 gives an empty text even for a nonzero value.
// The most negative int is a case of its own because its magnitude does not fit in a 32-bit int,
// so plain negation would overflow.
const IntegerCase kIntegers[] = {
    {1990, 4, "1990", "year of the date line, exactly the width"},
    {172, 4, " 172", "day number"},
    {0, 5, "    0", "hour 0 of a row"},
    {24, 5, "   24", "hour 24 of the last row"},
    {-5, 4, "  -5", "negative"},
    {-999, 4, "-999", "negative filling the width"},
    {-1000, 4, "****", "sign makes it too long"},
    {10000, 4, "****", "year of 10000 in the date line"},
    {32767, 5, "32767", "largest typed integer"},
    {-32768, 6, "-32768", "most negative typed integer"},
    {std::numeric_limits<int>::min(), 11, "-2147483648", "most negative int"},
    {7, 1, "7", "width 1"},
    {7, 0, "", "width 0"},
};

TEST(FieldFormat, IntegerFieldIsRightJustifiedOrAsterisks) {
  for (const auto& c : kIntegers) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(format_integer(c.value, c.width), c.want);
  }
}

}  // namespace
