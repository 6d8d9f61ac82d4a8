// The public functions beside the Predictor: the century rule of the calendar, the names of
// the coefficient files, the subsolar point and zenith angle, and the dip equator.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "ionpred/calendar.hpp"
#include "ionpred/geometry.hpp"
#include "ionpred/predictor.hpp"

namespace {

// Runs `call`, which must throw std::invalid_argument with a message that starts as given.
template <typename Call>
void expect_refusal(Call call, const std::string& start) {
  try {
    call();
    ADD_FAILURE() << "no refusal; expected one starting \"" << start << "\"";
  } catch (const std::invalid_argument& error) {
    EXPECT_EQ(std::string(error.what()).substr(0, start.size()), start) << error.what();
  }
}

TEST(FullYear, CenturyRuleAtItsEdges) {
  const struct {
    int typed, full;
  } cases[] = {
      {0, 2000},    {60, 2060},   {61, 1961},     {99, 1999}, {999, 2899},
      {1000, 1000}, {1990, 1990}, {32767, 32767}, {-1, 1999}, {-32768, -30768},
  };
  for (const auto& c : cases) EXPECT_EQ(ionpred::full_year(c.typed), c.full) << c.typed;
}

TEST(CoefficientFileName, MonthsOneToTwelve) {
  EXPECT_EQ(ionpred::coefficient_file_name(1), "URSI11.ASC");
  EXPECT_EQ(ionpred::coefficient_file_name(9), "URSI19.ASC");
  EXPECT_EQ(ionpred::coefficient_file_name(12), "URSI22.ASC");
  expect_refusal([] { ionpred::coefficient_file_name(0); }, "month 0 is outside 1 to 12");
  expect_refusal([] { ionpred::coefficient_file_name(13); }, "month 13 is outside 1 to 12");
}

TEST(SubsolarPoint, SunOverheadAtTheSolsticesAndEquinox) {
  // Latitude: the declination of the day. Longitude: where it is noon, within the equation
  // of time (under 17 minutes, about 4 degrees).
  const struct {
    int day;
    double declination;
  } days[] = {{80, 0.75}, {172, 23.4}, {355, -23.5}};
  for (const auto& d : days) {
    for (const int hour : {0, 6, 12, 18}) {
      SCOPED_TRACE(std::to_string(d.day) + " at " + std::to_string(hour));
      const ionpred::UniversalTime time{.hour = hour};
      const ionpred::SubsolarPoint sun = ionpred::subsolar_point(d.day, time);
      EXPECT_NEAR(sun.latitude, d.declination, 0.3);  // 0.4 degree a day at the equinox
      const double noon = std::remainder(15.0 * (12 - hour), 360.0);
      EXPECT_NEAR(std::remainder(sun.longitude - noon, 360.0), 0.0, 4.5);
      EXPECT_GE(sun.longitude, -180.0);
      EXPECT_LT(sun.longitude, 180.0);

      // The sun overhead there, at the nadir on the far side, 90 - declination at the pole.
      EXPECT_LT(ionpred::solar_zenith_angle(d.day, time, sun.latitude, sun.longitude), 0.5f);
      EXPECT_GT(ionpred::solar_zenith_angle(d.day, time, -sun.latitude, sun.longitude + 180.0),
                179.5f);
      EXPECT_NEAR(ionpred::solar_zenith_angle(d.day, time, 90.0, 0.0), 90.0 - sun.latitude, 0.05);
    }
  }
}

TEST(SubsolarPoint, LongitudeOnTheSearchStepsFromTheWesternEdge) {
  const ionpred::UniversalTime time{.hour = 0};  // the sun near 180 degrees
  for (const double west : {-180.0, 0.0, -360.0, 10.0}) {
    SCOPED_TRACE(west);
    const ionpred::SubsolarPoint sun = ionpred::subsolar_point(172, time, west);
    EXPECT_GE(sun.longitude, west);
    EXPECT_LT(sun.longitude, west + 360.0);
    const double steps = (sun.longitude - west) / 0.05;
    EXPECT_NEAR(steps, std::round(steps), 1e-6);
    EXPECT_NEAR(std::remainder(sun.longitude - 180.0, 360.0), 0.0, 4.5);
  }
}

TEST(SunErrors, EachInvalidInputIsNamedWithItsValue) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const ionpred::UniversalTime noon{.hour = 12};
  expect_refusal([] { ionpred::subsolar_point(0, {}); }, "day 0 is outside 1 to 366");
  expect_refusal([] { ionpred::subsolar_point(367, {}); }, "day 367 is outside 1 to 366");
  expect_refusal([] { ionpred::subsolar_point(1, {.hour = 24, .minute = 1}); },
                 "time 24:1:0 is outside 00:00:00 to 24:00:00");
  expect_refusal([&] { ionpred::subsolar_point(1, noon, 360.5); },
                 "west 360.5 is not a number from -360 to 360 degrees");
  expect_refusal([&] { ionpred::subsolar_point(1, noon, nan); }, "west nan is not");
  expect_refusal([&] { ionpred::solar_zenith_angle(366, {.second = 60}, 0, 0); },
                 "time 0:0:60 is outside");
  expect_refusal([&] { ionpred::solar_zenith_angle(1, noon, 90.5, 0); },
                 "latitude 90.5 is not a number from -90 to 90 degrees");
  expect_refusal([&] { ionpred::solar_zenith_angle(1, noon, 0, HUGE_VAL); },
                 "longitude inf is not a finite number of degrees");
}

TEST(DipEquator, OnePointPerLongitudeInTheOrderGiven) {
  const std::vector<float> longitudes = {283.0f, -77.0f, 0.0f, -180.0f, 180.0f};
  const std::vector<ionpred::DipEquatorPoint> points = ionpred::dip_equator(longitudes);
  ASSERT_EQ(points.size(), longitudes.size());
  for (std::size_t k = 0; k < points.size(); ++k) {
    EXPECT_EQ(points[k].longitude, longitudes[k]);
    EXPECT_LT(std::fabs(points[k].latitude), 20.0f);
  }
  // The same meridian by either name; south of the equator in Peru, north of it in Africa.
  EXPECT_NEAR(points[0].latitude, points[1].latitude, 1e-3f);
  EXPECT_NEAR(points[3].latitude, points[4].latitude, 1e-3f);
  EXPECT_LT(points[1].latitude, -10.0f);
  EXPECT_GT(points[2].latitude, 5.0f);

  EXPECT_TRUE(ionpred::dip_equator({}).empty());
  const std::vector<float> not_finite = {0.0f, std::numeric_limits<float>::infinity()};
  expect_refusal([&] { ionpred::dip_equator(not_finite); },
                 "longitude inf is not a finite number of degrees");
}

}  // namespace
