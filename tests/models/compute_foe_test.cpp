#include "models/compute_foe.hpp"

#include <gtest/gtest.h>

#include <cmath>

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

}  // namespace
