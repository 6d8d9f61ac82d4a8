/*
 * Checks that ratios beyond one in size become 1 or -1 by their sign, while those within the range
 * come back unchanged.
 */
#include "common/unit_clamp.hpp"

#include <gtest/gtest.h>

using namespace ionpred::detail;

namespace {

struct ClampCase {
  double ratio;
  double want;
};

constexpr ClampCase kClamps[] = {
    {1.0000001, 1.0}, {-1.0000001, -1.0}, {1.0, 1.0}, {-1.0, -1.0}, {0.25, 0.25}, {-1e300, -1.0},
};

TEST(UnitClamp, ReplacesRatiosBeyondOneBySign) {
  for (const auto& c : kClamps) {
    SCOPED_TRACE(c.ratio);
    EXPECT_EQ(unit_clamp(c.ratio), c.want);
  }
}

}  // namespace
