// The solar terms that the grid engine shares between points, split by what they depend on,
// against the solar position routine that puts them together: every result must have the
// same bits.
#include "geometry/solar_terms.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "geometry/solar_position.hpp"
#include "sweep_mismatches.hpp"

using namespace ionpred::detail;
using sweep_test::inputs;
using sweep_test::Mismatches;
using sweep_test::same_bits;

namespace {

// One input for both routes; the text in why goes into the trace, so a failed expectation names
// the branch it was meant to reach.
struct SolarCase {
  int day;
  float local_time, latitude, longitude;
  const char* why;
};

// Places and times where the branches of the solar routine part ways.
constexpr SolarCase kSolarCases[] = {
    {172, 12.0f, 42.6f, 288.5f, "mid-latitude summer noon"},
    {355, 12.0f, 42.6f, 288.5f, "mid-latitude winter noon"},
    {80, 12.0f, 0.0f, 0.0f, "equinox at Greenwich"},
    {80, 12.0f, 0.0f, 359.0f, "just west of Greenwich: the day time jumps"},
    {172, 12.0f, 80.0f, 0.0f, "polar day"},
    {355, 12.0f, 80.0f, 0.0f, "polar night"},
    {172, 12.0f, -80.0f, 0.0f, "southern polar night"},
    {172, 3.0f, 90.0f, 10.0f, "north pole: latitude held in double"},
    {355, 3.0f, -90.0f, 10.0f, "south pole: latitude held in double"},
    {172, 3.0f, 89.999f, 10.0f, "a hair short of the pole: latitude as a single"},
    {172, 0.0f, 42.6f, 288.5f, "local midnight"},
    {100, 23.999f, -33.9f, 151.2f, "last moment of the local day"},
    {2, 21.0f, 45.0f, -75.0f, "negative longitude"},
    {366, 6.0f, 66.5f, 180.0f, "near the polar circle at the end of a leap year"},
};

// The whole routine gives the expected values, so a row lists inputs only. The same inputs then go
// through the split functions, and zenith angle, sunrise and sunset are compared; the declination
// is received only because solar_position has an output for it.
TEST(SolarTerms, ReferenceCasesEqualSolarPosition) {
  for (const auto& c : kSolarCases) {
    SCOPED_TRACE(c.why);
    const auto day = static_cast<std::int16_t>(c.day);
    float declination = 0.0f, zenith = 0.0f, sunrise = 0.0f, sunset = 0.0f;
    solar_position(day, c.local_time, c.latitude, c.longitude, declination, zenith, sunrise,
                   sunset);
    // Day, local time and longitude go into one set of terms and latitude alone into the other, so
    // either set can be reused while the other input changes.
    const SolarTimeTerms time = solar_time_terms(day, c.local_time, c.longitude);
    const SolarLatitudeTerms latitude = solar_latitude_terms(c.latitude);
    float split_sunrise = 0.0f, split_sunset = 0.0f;
    solar_sun_times(time, latitude, split_sunrise, split_sunset);
    EXPECT_TRUE(same_bits(solar_zenith_angle(time, latitude), zenith));
    EXPECT_TRUE(same_bits(split_sunrise, sunrise));
    EXPECT_TRUE(same_bits(split_sunset, sunset));
  }
}

// Every 9th day, every 1.7 hours, every 7.5 degrees of latitude (poles included) and every
// 13 degrees of longitude from -180 on.
TEST(SolarTerms, SweepEqualsSolarPosition) {
  Mismatches mismatches;
  for (int day = 1; day <= 366; day += 9) {
    // The strict bound keeps local time below 24: fifteen values, from 0 to about 23.8.
    for (float lt = 0.0f; lt < 24.0f; lt += 1.7f) {
      for (float lon = -180.0f; lon < 360.0f; lon += 13.0f) {
        const auto d = static_cast<std::int16_t>(day);
        // Built once outside the latitude loop, so the same terms serve 25 latitudes, as they
        // would when shared between grid points.
        const SolarTimeTerms time = solar_time_terms(d, lt, lon);
        // 7.5 is exact in binary, so the additions carry no rounding and the loop meets 0 and both
        // poles exactly; a step that rounded could miss 90 and its branch.
        for (float lat = -90.0f; lat <= 90.0f; lat += 7.5f) {
          float declination = 0.0f, zenith = 0.0f, sunrise = 0.0f, sunset = 0.0f;
          solar_position(d, lt, lat, lon, declination, zenith, sunrise, sunset);
          const SolarLatitudeTerms latitude = solar_latitude_terms(lat);
          float split_sunrise = 0.0f, split_sunset = 0.0f;
          solar_sun_times(time, latitude, split_sunrise, split_sunset);
          // The explicit double is needed because braces reject an int variable as a narrowing
          // conversion, while the floats widen without loss.
          const std::string at = inputs({double(day), lt, lat, lon});
          mismatches.check(solar_zenith_angle(time, latitude), zenith, "zenith at " + at);
          mismatches.check(split_sunrise, sunrise, "sunrise at " + at);
          mismatches.check(split_sunset, sunset, "sunset at " + at);
        }
      }
    }
  }
  // The sweep covers 41 days, 15 times, 42 longitudes and 25 latitudes, 645750 places with three
  // checks at each, so the verdict is given once here.
  EXPECT_EQ(mismatches.count(), 0) << "of " << mismatches.checked();
}

}  // namespace
