#include "models/compute_foe.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <random>

#include "models/foe_terms.hpp"

using namespace ionpred::detail;

namespace {

struct FoeCase {
  float flux;
  float zenith;
  float noon_zenith;
  float latitude;
  float want;
  const char* why;
};

// Published reference values, to the three decimals shown. F = 145.45 is R = 100 and
// F = 63.75 is R = 0.
constexpr FoeCase kReference[] = {
    {145.45f, 19.22f, 19.22f, 42.6f, 3.736f, "summer noon, mid latitude"},
    {63.75f, 19.22f, 19.22f, 42.6f, 3.232f, "the same at sunspot number 0"},
    {145.45f, 90.0f, 19.22f, 42.6f, 1.407f, "sun on the horizon"},
    {145.45f, 120.0f, 19.22f, 42.6f, 0.499f, "night: the floor sqrt(0.249175)"},
    {145.45f, 30.0f, 30.0f, 10.0f, 3.759f, "low latitude"},
    {145.45f, 30.0f, 95.0f, 10.0f, 4.179f, "noon angle above 90 replaced by 89.999"},
    {145.45f, 30.0f, 30.0f, 32.0f, 3.697f, "L = 32 takes the high-latitude m and B"},
    {145.45f, 30.0f, 30.0f, 31.99f, 3.695f, "just below 32: low-latitude m and B"},
    {145.45f, 30.0f, 30.0f, 12.0f, 3.756f, "L = 12 takes p = 1.31"},
    {145.45f, 30.0f, 30.0f, 12.01f, 3.770f, "just above 12: p = 1.2"},
};
constexpr float kReferenceTolerance = 0.0005f;  // half a unit of the third decimal

TEST(ComputeFoe, MatchesReferenceTable) {
  for (const auto& c : kReference) {
    SCOPED_TRACE(c.why);
    float noon = c.noon_zenith;
    EXPECT_NEAR(compute_foe(c.flux, c.zenith, noon, c.latitude), c.want, kReferenceTolerance);
  }
}

struct NoonCase {
  float noon_zenith;
  float want_after;
};

// The caller's noon zenith angle after the call: from 90 on it is replaced, below it stays.
constexpr NoonCase kNoon[] = {
    {90.0f, 89.999f},   // exactly 90 is replaced too
    {95.0f, 89.999f},   // polar winter
    {135.0f, 89.999f},  // far below the horizon at noon
    {89.99f, 89.99f},   // just below the limit: left alone
    {19.22f, 19.22f},   // ordinary day
};

TEST(ComputeFoe, ReplacesNoonAngleFromNinetyInCallersVariable) {
  for (const auto& c : kNoon) {
    SCOPED_TRACE(c.noon_zenith);
    float noon = c.noon_zenith;
    const float got = compute_foe(145.45f, 30.0f, noon, 10.0f);
    EXPECT_EQ(noon, c.want_after);

    // The result is the one for the replacement angle passed directly.
    float direct = c.want_after;
    EXPECT_EQ(got, compute_foe(145.45f, 30.0f, direct, 10.0f));
  }
}

struct FloorCase {
  float flux;
  float zenith;
  float noon_zenith;
  float latitude;
};

// Deep in the night the result is sqrt(|0.121 + 0.0015 (F - 60)|) whatever the latitude and
// the noon angle. F = -50 makes the activity factor negative, so the product falls below
// the floor as well.
constexpr FloorCase kFloor[] = {
    {145.45f, 120.0f, 19.22f, 42.6f}, {145.45f, 150.0f, 10.0f, 0.0f},
    {145.45f, 180.0f, 95.0f, 80.0f},  {63.75f, 130.0f, 40.0f, 20.0f},
    {250.0f, 140.0f, 70.0f, 60.0f},   {-50.0f, 60.0f, 30.0f, 45.0f},
};
constexpr double kFloorTolerance = 2e-6;  // single rounding of the floor and the root

TEST(ComputeFoe, NightGivesFloorOfSolarActivity) {
  for (const auto& c : kFloor) {
    SCOPED_TRACE(::testing::Message() << "F " << c.flux << ", chi " << c.zenith << ", noon "
                                      << c.noon_zenith << ", L " << c.latitude);
    float noon = c.noon_zenith;
    const double floor_root = std::sqrt(std::fabs(0.121 + 0.0015 * (c.flux - 60.0)));
    EXPECT_NEAR(compute_foe(c.flux, c.zenith, noon, c.latitude), floor_root, kFloorTolerance);
  }
}

// The limiter as foe_at applies it: the limited angle of a zenith angle.
float limited_angle_of(const float& zenith_angle) {
  return foe_limited_angle(
      zenith_angle,
      std::log(foe_limiter_log_argument(std::exp(foe_limiter_exponent(zenith_angle)))));
}

std::uint32_t bits_of(const float& value) {
  return std::bit_cast<std::uint32_t>(value);
}

// The limited angles that the step loops take without the limiter's calls. In each binade of
// the unlimited range the limiter's term is largest against the spacing of singles at the
// binade's top, and the binade from 32 deg holds the range's top, so that binade is taken
// single by single up to the range's top, the others at their ends and at random; the fully
// limited range, single by single.
TEST(ComputeFoe, LimiterGivesTheKnownAnglesWhereItsCallsAreLeftOut) {
  int differences = 0, checked = 0;
  const auto check = [&](const float& zenith, const float& want) {
    ++checked;
    const float got = limited_angle_of(zenith);
    if (bits_of(got) != bits_of(want) && ++differences <= 5) {
      ADD_FAILURE() << std::hexfloat << "chi " << zenith << ": limited " << got << ", known "
                    << want;
    }
  };
  struct Range {
    float first, last;
    bool fully_limited;
  };
  constexpr Range kSingleBySingle[] = {
      {32.0f, FOE_UNLIMITED_HIGHEST, false},
      {FOE_UNLIMITED_LOWEST, 2.0f * FOE_UNLIMITED_LOWEST, false},
      {FOE_FULLY_LIMITED, FOE_FULLY_LIMITED_HIGHEST, true},
  };
  for (const Range& range : kSingleBySingle) {
    for (std::uint32_t b = bits_of(range.first); b <= bits_of(range.last); ++b) {
      const float zenith = std::bit_cast<float>(b);
      check(zenith, range.fully_limited ? FOE_LIMITER_CENTRE : zenith);
    }
  }
  for (float binade = FOE_UNLIMITED_LOWEST; binade < 32.0f; binade *= 2.0f) {
    check(binade, binade);
    check(std::nextafter(2.0f * binade, 0.0f), std::nextafter(2.0f * binade, 0.0f));
  }
  std::mt19937 generator(20270103u);
  std::uniform_int_distribution<std::uint32_t> unlimited(bits_of(FOE_UNLIMITED_LOWEST),
                                                         bits_of(FOE_UNLIMITED_HIGHEST));
  for (int k = 0; k < 1000000; ++k) {
    const float zenith = std::bit_cast<float>(unlimited(generator));
    check(zenith, zenith);
  }
  EXPECT_EQ(differences, 0) << "of " << checked;

  // Just outside the ranges the limiter moves the angle.
  for (const float& zenith : {std::nextafter(0.0f, 1.0f), 50.0f}) {
    EXPECT_NE(bits_of(limited_angle_of(zenith)), bits_of(zenith)) << zenith;
  }
  EXPECT_NE(bits_of(limited_angle_of(125.0f)), bits_of(FOE_LIMITER_CENTRE));
}

// Which angles the loops take as unlimited or fully limited, at the bounds and past them.
TEST(ComputeFoe, LimiterRangesHoldTheirBounds) {
  struct RangeCase {
    float zenith;
    bool unlimited, fully_limited;
  };
  const RangeCase kCases[] = {
      {0.0f, false, false},
      {std::nextafter(FOE_UNLIMITED_LOWEST, 0.0f), false, false},
      {FOE_UNLIMITED_LOWEST, true, false},
      {FOE_UNLIMITED_HIGHEST, true, false},
      {std::nextafter(FOE_UNLIMITED_HIGHEST, 90.0f), false, false},
      {90.0f, false, false},
      {std::nextafter(FOE_FULLY_LIMITED, 0.0f), false, false},
      {FOE_FULLY_LIMITED, false, true},
      {FOE_FULLY_LIMITED_HIGHEST, false, true},
      {std::nextafter(FOE_FULLY_LIMITED_HIGHEST, 200.0f), false, false},
      {std::nanf(""), false, false},
  };
  for (const RangeCase& c : kCases) {
    EXPECT_EQ(foe_angle_unlimited(c.zenith), c.unlimited) << c.zenith;
    EXPECT_EQ(foe_angle_fully_limited(c.zenith), c.fully_limited) << c.zenith;
  }
}

}  // namespace
