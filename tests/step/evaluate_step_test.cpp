#include "step/evaluate_step.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

#include "coefficients/coefficient_cache.hpp"
#include "common/constants.hpp"
#include "common/output_rounding.hpp"

using namespace ionpred::detail;

namespace {

struct TimeCase {
  std::int16_t hour, minute;
  float longitude;
  float want_ut, want_lt;
  const char* why;
};

// Exact: each wanted value is the single nearest to the decimal shown.
constexpr TimeCase kTimes[] = {
    {10, 20, 0.0f, 10.333333f, 10.333333f, "minutes become a decimal fraction"},
    {0, 0, 288.5f, 0.0f, 19.233334f, "east longitude adds 19.23 h, no wrap"},
    {10, 0, 288.5f, 10.0f, 5.2333336f, "past 24 h: one subtraction"},
    {24, 0, 0.0f, 24.0f, 0.0f, "hour 24 at Greenwich wraps to 0"},
    {2, 0, -75.0f, 2.0f, 21.0f, "negative longitude: one addition"},
};

TEST(EvaluateStep, UniversalAndLocalTime) {
  for (const auto& c : kTimes) {
    SCOPED_TRACE(c.why);
    const std::int16_t second = 0;
    const float ut = decimal_universal_time(c.hour, c.minute, second);
    EXPECT_EQ(ut, c.want_ut);
    EXPECT_EQ(local_time_of(ut, c.longitude), c.want_lt);
  }
}

// The driver keeps the month of the last step's year and day: a step on the same day number
// of another year is in another month where a leap day comes between, and must take that
// month's coefficients. Each case is run after the step of the other year on the same day.
struct LeapMonthCase {
  std::int16_t day;
  std::int32_t leap_month, common_month;
};

constexpr LeapMonthCase kLeapMonths[] = {
    {60, 2, 3},     // 29 February against 1 March
    {91, 3, 4},     // 31 March against 1 April
    {182, 6, 7},    // 30 June against 1 July
    {335, 11, 12},  // 30 November against 1 December
};

TEST(EvaluateStep, MonthFollowsTheYearOnTheSameDayNumber) {
  CoefficientCache cache(IONPRED_DEMO_DIR);
  for (const LeapMonthCase& c : kLeapMonths) {
    SCOPED_TRACE(c.day);
    for (const std::int16_t year : {1996, 1997, 1996}) {
      float sunrise, sunset, foe, fof1, fof2;
      const std::int16_t hour = 12, minute = 0, second = 0;
      evaluate_step_with(cache, 40.0f, 255.0f, year, c.day, hour, minute, second, 100.0f, sunrise,
                         sunset, foe, fof1, fof2);
      EXPECT_EQ(cache.loaded_month(), year == 1996 ? c.leap_month : c.common_month) << year;
    }
  }
}

struct NightCase {
  float sunrise, sunset, local_time;
  bool want_night;
  const char* why;
};

constexpr NightCase kNights[] = {
    {6.061f, 18.172f, 6.061f, false, "at sunrise: day"},
    {6.061f, 18.172f, 18.172f, false, "at sunset: day"},
    {6.061f, 18.172f, 18.173f, true, "just after sunset: night"},
    {6.061f, 18.172f, 6.06f, true, "just before sunrise: night"},
    {6.061f, 18.172f, 12.0f, false, "noon"},
    {20.5f, 3.2f, 23.0f, false, "daylight across midnight, evening"},
    {20.5f, 3.2f, 1.0f, false, "daylight across midnight, after midnight"},
    {20.5f, 3.2f, 12.0f, true, "daylight across midnight, local noon is night"},
    {20.5f, 3.2f, 3.2f, false, "across midnight, at sunset"},
    {SUN_NEVER_RISES, SUN_NEVER_RISES, 12.0f, true, "sun never rises"},
    {SUN_NEVER_SETS, SUN_NEVER_SETS, 0.0f, false, "sun never sets"},
    {SUN_NEVER_SETS, SUN_NEVER_RISES, 0.0f, false, "a sentinel sunrise alone decides"},
};

TEST(EvaluateStep, NightFlag) {
  for (const auto& c : kNights) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(is_night(c.local_time, c.sunrise, c.sunset), c.want_night);
  }
}

struct FluxCase {
  float sunspot, want;
};

// Flux index values to the digits shown.
constexpr FluxCase kFluxes[] = {
    {0.0f, 63.75f}, {50.0f, 102.375f}, {100.0f, 145.45f}, {150.0f, 192.975f}, {200.0f, 244.95f},
};

TEST(EvaluateStep, FluxIndexFromSunspotNumberAsTyped) {
  for (const auto& c : kFluxes) {
    SCOPED_TRACE(c.sunspot);
    EXPECT_NEAR(solar_flux_index(c.sunspot), c.want, 0.0005);
  }
}

struct F1Case {
  float model_fof1, foe, want;
  const char* why;
};

// The comparison is made on the rounded value before narrowing: where foF1 and foE round to
// the same v, foF1 stands only when the single nearest to v lies below v.
constexpr F1Case kF1Reports[] = {
    {4.4531f, 2.979f, 4.453f, "well above foE: reported, rounded"},
    {2.0f, 2.5f, NO_F1_VALUE, "below foE"},
    {1.3f, 1.3f, 1.3f, "single 1.3 lies below 1.3: reported"},
    {1.29951f, 1.3f, 1.3f, "rounds up to 1.3, single 1.3 below it: reported"},
    {2.979f, 2.979f, NO_F1_VALUE, "single 2.979 lies above 2.979: not reported"},
    {3.5f, 3.5f, NO_F1_VALUE, "exactly equal: not reported"},
    {0.0f, 0.499f, NO_F1_VALUE, "beyond the zenith limit (0) under the night floor"},
};

TEST(EvaluateStep, Fof1ReportedOnlyAboveFoe) {
  for (const auto& c : kF1Reports) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(reported_fof1(c.model_fof1, c.foe), c.want);
  }
}

struct StepResult {
  float sunrise, sunset, foe, fof1, fof2;
};

// One step at 40 N, 255 E in 1990, with every output preset to NaN so that a missing write
// shows.
StepResult run_step(CoefficientCache& cache, std::int16_t day, std::int16_t hour, float sunspot) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  StepResult r{nan, nan, nan, nan, nan};
  const float latitude = 40.0f, longitude = 255.0f;
  const std::int16_t year = 1990, minute = 0, second = 0;
  evaluate_step_with(cache, latitude, longitude, year, day, hour, minute, second, sunspot,
                     r.sunrise, r.sunset, r.foe, r.fof1, r.fof2);
  return r;
}

TEST(EvaluateStep, WorkedExampleOfOneStep) {
  // Day 172 at 40 N, 255 E, 00:00 UT, R = 100: local time 17.0 h, by day.
  CoefficientCache cache(IONPRED_DEMO_DIR);
  const StepResult r = run_step(cache, 172, 0, 100.0f);
  EXPECT_NEAR(r.sunrise, 4.522f, 0.0005f);
  EXPECT_NEAR(r.sunset, 19.528f, 0.0005f);
  EXPECT_EQ(r.foe, 2.979f);
  EXPECT_EQ(r.fof1, 4.453f);
  EXPECT_EQ(r.fof2, round_output(r.fof2));  // rounded to 0.001
  EXPECT_GT(r.fof2, 0.0f);
  EXPECT_EQ(cache.loaded_month(), 6);  // June: URSI16.ASC

  // 12:00 UT is 05:00 local time, before sunrise: no F1 layer.
  const StepResult night = run_step(cache, 172, 12, 100.0f);
  EXPECT_EQ(night.foe, 1.793f);
  EXPECT_EQ(night.fof1, NO_F1_VALUE);
}

TEST(EvaluateStep, SunspotCapAndTheCacheAcrossSteps) {
  CoefficientCache cache(IONPRED_DEMO_DIR);

  // R = 200: the coefficients are interpolated for Rc = 150.
  run_step(cache, 172, 0, 200.0f);
  EXPECT_EQ(cache.interpolation_sunspot(), 150.0f);
  EXPECT_EQ(cache.file_reads(), 1);
  EXPECT_EQ(cache.interpolations(), 1);

  // 160 and 170 on later days of the same month both cap to 150: one interpolation serves.
  run_step(cache, 173, 0, 160.0f);
  run_step(cache, 174, 6, 170.0f);
  EXPECT_EQ(cache.file_reads(), 1);
  EXPECT_EQ(cache.interpolations(), 1);

  // A new sunspot number interpolates again without reading; a new month reads.
  run_step(cache, 174, 0, 100.0f);
  EXPECT_EQ(cache.file_reads(), 1);
  EXPECT_EQ(cache.interpolations(), 2);
  run_step(cache, 200, 0, 100.0f);
  EXPECT_EQ(cache.loaded_month(), 7);
  EXPECT_EQ(cache.file_reads(), 2);
  EXPECT_EQ(cache.interpolations(), 3);
}

TEST(EvaluateStep, SentinelDaysGiveNoF1) {
  // Polar night at 80 S in June: every step is night.
  CoefficientCache cache(IONPRED_DEMO_DIR);
  for (std::int16_t hour = 0; hour <= 24; hour += 6) {
    SCOPED_TRACE(hour);
    float sunrise, sunset, foe, fof1, fof2;
    const float latitude = -80.0f, longitude = 0.0f, sunspot = 100.0f;
    const std::int16_t year = 1990, day = 172, minute = 0, second = 0;
    evaluate_step_with(cache, latitude, longitude, year, day, hour, minute, second, sunspot,
                       sunrise, sunset, foe, fof1, fof2);
    EXPECT_EQ(sunrise, SUN_NEVER_RISES);
    EXPECT_EQ(sunset, SUN_NEVER_RISES);
    EXPECT_EQ(fof1, NO_F1_VALUE);
  }
}

}  // namespace
