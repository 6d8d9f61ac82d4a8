#include "geometry/solar_position.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "common/constants.hpp"

using namespace ionpred::detail;

namespace {

struct SolarResult {
  float declination;
  float zenith_angle;
  float sunrise;
  float sunset;
};

// Calls the routine with every result preset to NaN, so that a result left unwritten fails
// any comparison made on it.
SolarResult call(int day, float local_time, float latitude, float longitude) {
  const std::int16_t day_number = static_cast<std::int16_t>(day);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  SolarResult r{nan, nan, nan, nan};
  solar_position(day_number, local_time, latitude, longitude, r.declination, r.zenith_angle,
                 r.sunrise, r.sunset);
  return r;
}

bool is_sentinel(float v) {
  return v == SUN_NEVER_SETS || v == SUN_NEVER_RISES;
}

// A sentinel must come back exactly; a time to half a unit of its third decimal.
void expect_time(float got, float want) {
  if (is_sentinel(want)) {
    EXPECT_EQ(got, want);
  } else {
    EXPECT_NEAR(got, want, 0.0005f);
  }
}

struct NoonCase {
  int day;
  float latitude, longitude;
  float declination, zenith_angle, sunrise, sunset;
  const char* why;
};

// Published reference values of the noon call (local time 12.0), to the digits shown.
constexpr NoonCase kNoonReference[] = {
    {172, 42.6f, 288.5f, 23.383f, 19.220f, 4.374f, 19.677f, "midsummer, mid-latitude: s <= -1"},
    {355, 42.6f, 288.5f, -23.463f, 66.064f, 7.450f, 16.492f, "midwinter, mid-latitude: s >= 1"},
    {80, 0.0f, 0.0f, 0.806f, 1.925f, 6.061f, 18.172f, "equinox on the Greenwich meridian"},
    {80, 0.0f, 359.0f, 0.412f, 1.869f, 6.066f, 18.177f,
     "one degree west of Greenwich: the day time is almost a day earlier"},
    {172, 80.0f, 0.0f, 23.377f, 56.624f, SUN_NEVER_SETS, SUN_NEVER_SETS, "polar day: -1 < s <= 0"},
    {355, 80.0f, 0.0f, -23.462f, 103.463f, SUN_NEVER_RISES, SUN_NEVER_RISES,
     "polar night: 0 < s < 1"},
    {172, -80.0f, 0.0f, 23.377f, 103.377f, SUN_NEVER_RISES, SUN_NEVER_RISES,
     "southern polar night in June"},
};

TEST(SolarPosition, MatchesNoonReferenceTable) {
  for (const auto& c : kNoonReference) {
    SCOPED_TRACE(::testing::Message() << "day " << c.day << " at " << c.latitude << ", "
                                      << c.longitude << ": " << c.why);
    const SolarResult r = call(c.day, 12.0f, c.latitude, c.longitude);
    EXPECT_NEAR(r.declination, c.declination, 0.0005f);
    EXPECT_NEAR(r.zenith_angle, c.zenith_angle, 0.0005f);
    expect_time(r.sunrise, c.sunrise);
    expect_time(r.sunset, c.sunset);
  }
}

struct SunTimesCase {
  int day;
  float local_time, latitude, longitude;
  float sunrise, sunset;
  const char* why;
};

// Sunrise and sunset depend on the local time of the call, because the day time and the
// equation of time follow it: the two rows at 42.6, 288.5 differ by 0.002 h.
constexpr SunTimesCase kSunTimes[] = {
    {172, 0.0f, 42.6f, 288.5f, 4.372f, 19.675f, "call at local midnight"},
    {172, 12.0f, 42.6f, 288.5f, 4.374f, 19.677f, "call at local noon"},
    {172, 12.0f, 40.0f, 255.0f, 4.522f, 19.528f, "noon call of the worked example of one step"},
};

TEST(SolarPosition, SunTimesFollowTheLocalTimeOfTheCall) {
  for (const auto& c : kSunTimes) {
    SCOPED_TRACE(c.why);
    const SolarResult r = call(c.day, c.local_time, c.latitude, c.longitude);
    EXPECT_NEAR(r.sunrise, c.sunrise, 0.0005f);
    EXPECT_NEAR(r.sunset, c.sunset, 0.0005f);
  }
}

// Latitudes at which the cosine q of the half-day hour angle comes out exactly -1 or +1, so
// that the secant s is exactly -1 or +1 and the times are still worked out. One unit in the
// last place further towards the pole, |q| exceeds 1 and the sentinels take over.
struct SecantEdgeCase {
  int day;
  float latitude, longitude;
  float midpoint;  // local time about which sunrise and sunset sit, hours
  float beyond;    // both results one unit in the last place towards the pole
  const char* why;
};

constexpr SecantEdgeCase kSecantEdges[] = {
    {80, 88.6709366f, 280.0f, 0.0f, SUN_NEVER_SETS,
     "q = -1, s = -1: a day of 24 hours, sunset passes 24 and wraps back onto sunrise"},
    {1, 67.9085846f, 7.0f, 12.0f, SUN_NEVER_RISES,
     "q = +1, s = +1: the sun only touches the horizon at noon, sunrise equals sunset"},
};

TEST(SolarPosition, SecantOfExactlyPlusOrMinusOneStillGivesTimes) {
  for (const auto& c : kSecantEdges) {
    SCOPED_TRACE(c.why);
    const SolarResult edge = call(c.day, 12.0f, c.latitude, c.longitude);
    ASSERT_FALSE(is_sentinel(edge.sunrise));
    EXPECT_NEAR(edge.sunrise, edge.sunset, 1e-5f);
    // The equation of time moves both by less than 0.3 h from midnight or noon.
    EXPECT_NEAR(edge.sunrise, c.midpoint, 0.3f);
    const SolarResult past = call(c.day, 12.0f, std::nextafter(c.latitude, 100.0f), c.longitude);
    EXPECT_EQ(past.sunrise, c.beyond);
    EXPECT_EQ(past.sunset, c.beyond);
  }
}

TEST(SolarPosition, SunsetOfExactly24BecomesZero) {
  // Day 189 at 66.8784256 N, 135 E: the stored sunset is exactly 24.0.
  const SolarResult at = call(189, 12.0f, 66.8784256f, 135.0f);
  EXPECT_EQ(at.sunset, 0.0f);
  EXPECT_GT(at.sunrise, 0.0f);
  EXPECT_LT(at.sunrise, 1.0f);
  // One unit in the last place towards the equator the sunset stays just short of 24.
  const SolarResult short_of = call(189, 12.0f, std::nextafter(66.8784256f, 0.0f), 135.0f);
  EXPECT_LT(short_of.sunset, 24.0f);
  EXPECT_GT(short_of.sunset, 23.999f);
}

TEST(SolarPosition, SunriseOfExactlyZeroStaysZero) {
  // Day 305 at 74.2362442 S, 42 E: the stored sunrise is exactly 0.0 and is not wrapped.
  const SolarResult at = call(305, 12.0f, -74.2362442f, 42.0f);
  EXPECT_EQ(at.sunrise, 0.0f);
  EXPECT_NEAR(at.sunset, 23.456f, 0.0005f);
  // One unit in the last place towards the pole the sunrise falls below 0 and wraps.
  const SolarResult below = call(305, 12.0f, std::nextafter(-74.2362442f, -100.0f), 42.0f);
  EXPECT_LT(below.sunrise, 24.0f);
  EXPECT_GT(below.sunrise, 23.999f);
}

struct PoleCase {
  int day;
  float latitude;
  float sentinel;
  const char* why;
};

// At the poles the sun circles at the height of the declination (seen from the south pole,
// minus the declination) all day. Exactly at +-90 the latitude is held in double precision,
// so summer gives the never-sets pair and winter the never-rises pair; the latitude one unit
// in the last place short of the pole takes the ordinary single-precision path and agrees.
constexpr PoleCase kPoles[] = {
    {172, 90.0f, SUN_NEVER_SETS, "north pole in June"},
    {355, 90.0f, SUN_NEVER_RISES, "north pole in December"},
    {172, -90.0f, SUN_NEVER_RISES, "south pole in June"},
    {355, -90.0f, SUN_NEVER_SETS, "south pole in December"},
    {172, 89.9999924f, SUN_NEVER_SETS, "just short of the north pole in June"},
    {355, -89.9999924f, SUN_NEVER_SETS, "just short of the south pole in December"},
};

TEST(SolarPosition, PolesSeeTheSunInTheirSummerOnly) {
  for (const auto& c : kPoles) {
    SCOPED_TRACE(c.why);
    const SolarResult r = call(c.day, 12.0f, c.latitude, 0.0f);
    EXPECT_EQ(r.sunrise, c.sentinel);
    EXPECT_EQ(r.sunset, c.sentinel);
    const float elevation = c.latitude > 0.0f ? r.declination : -r.declination;
    EXPECT_NEAR(r.zenith_angle, 90.0f - elevation, 0.0005f);
  }
}

TEST(SolarPosition, HalfDayCosineIsNeverExactlyZero) {
  // The secant 999999 of q = 0 cannot be reached: q is (cos 90.83 deg - a) / b with the
  // cosine taken in double precision, a a single and |b| <= 1. The cosine is not a single,
  // so the numerator is never zero, and it is never smaller than the distance from the
  // cosine to the nearest single, which is far above the smallest single.
  const double cosine = std::cos(static_cast<double>(90.83f) * static_cast<double>(DEG_TO_RAD));
  const float nearest = static_cast<float>(cosine);
  const double gap =
      std::fmin(std::fabs(cosine - static_cast<double>(nearest)),
                std::fmin(std::fabs(cosine - static_cast<double>(std::nextafter(nearest, 1.0f))),
                          std::fabs(cosine - static_cast<double>(std::nextafter(nearest, -1.0f)))));
  EXPECT_GT(gap, static_cast<double>(FLT_TRUE_MIN));
  EXPECT_NE(static_cast<double>(nearest), cosine);
}

TEST(SolarPosition, ResultsStayInTheirRangesOverTheYear) {
  // Over days, latitudes, longitudes and times of call: sunrise and sunset are both the
  // same sentinel or both times in [0, 24), the zenith angle lies in [0, 180] and the
  // declination within the tilt of the axis.
  const float longitudes[] = {0.0f, 0.5f, 97.3f, 180.0f, 288.5f, 359.9f};
  const float times[] = {0.0f, 6.25f, 12.0f, 23.99f};
  for (int day = 1; day <= 366; day += 3) {
    for (int lat = -90; lat <= 90; lat += 1) {
      for (const float lon : longitudes) {
        for (const float t : times) {
          const SolarResult r = call(day, t, static_cast<float>(lat), lon);
          const bool sentinels = is_sentinel(r.sunrise) || is_sentinel(r.sunset);
          const bool ok = std::fabs(r.declination) <= 24.2f && r.zenith_angle >= 0.0f &&
                          r.zenith_angle <= 180.0f &&
                          (sentinels ? r.sunrise == r.sunset
                                     : r.sunrise >= 0.0f && r.sunrise < 24.0f && r.sunset >= 0.0f &&
                                           r.sunset < 24.0f);
          if (!ok) {
            ADD_FAILURE() << "day " << day << " at " << lat << ", " << lon << ", time " << t
                          << ": declination " << r.declination << ", zenith angle "
                          << r.zenith_angle << ", sunrise " << r.sunrise << ", sunset " << r.sunset;
            return;
          }
        }
      }
    }
  }
}

}  // namespace
