#include "common/output_rounding.hpp"

#include <gtest/gtest.h>

#include "common/constants.hpp"

using namespace ionpred::detail;

namespace {

struct RoundingCase {
  float value;
  float want;
  const char* why;
};

// Exact expectations: the result is the single nearest to the rounded decimal.
constexpr RoundingCase kRoundings[] = {
    {3.1415926f, 3.142f, "ordinary rounding down of the fourth decimal"},
    {0.0625f, 0.063f, "thousandfold is exactly 62.5: half away from zero"},
    {-0.0625f, -0.063f, "negative half away from zero"},
    {2.0f, 2.0f, "already on the grid"},
    {0.0f, 0.0f, "zero"},
    {NO_F1_VALUE, NO_F1_VALUE, "the no-F1 value survives rounding"},
    {-0.0004f, -0.0f, "rounds to zero"},
};

TEST(OutputRounding, RoundsToThousandthHalvesAwayFromZero) {
  for (const auto& c : kRoundings) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(round_output(c.value), c.want);
  }
}

TEST(OutputRounding, UnnarrowedValueIsTheExactDecimalQuotient) {
  // The double quotient 3142/1000, not its single: the driver compares this with foE.
  EXPECT_EQ(round_to_thousandth(3.1415926f), 3142.0 / 1000.0);
  EXPECT_NE(round_to_thousandth(3.1415926f), static_cast<double>(round_output(3.1415926f)));
}

}  // namespace
