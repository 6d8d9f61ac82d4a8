// The dip equator of the field model.
#include "geometry/dip_equator.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/constants.hpp"
#include "geometry/magnetic_field.hpp"

using namespace ionpred::detail;

namespace {

// Every whole degree of longitude from -180 to 180, as the maps take them.
std::vector<float> whole_degrees() {
  std::vector<float> longitudes;
  for (int lon = -180; lon <= 180; ++lon) longitudes.push_back(static_cast<float>(lon));
  return longitudes;
}

TEST(DipEquator, DipVanishesAlongIt) {
  const std::vector<DipEquatorPoint> points = dip_equator(whole_degrees());
  ASSERT_EQ(points.size(), 361u);
  EXPECT_EQ(points.front().longitude, -180.0f);
  EXPECT_EQ(points.back().longitude, 180.0f);
  for (const DipEquatorPoint& p : points) {
    SCOPED_TRACE(p.longitude);
    float north, east, down, total, dip, modip;
    magnetic_field(p.latitude, p.longitude, STEP_FIELD_HEIGHT, north, east, down, total, dip,
                   modip);
    EXPECT_NEAR(dip, 0.0f, 0.01f);
    EXPECT_LT(std::fabs(p.latitude), 20.0f);
  }
  // Longitudes 360 degrees apart are the same meridian.
  EXPECT_NEAR(points.front().latitude, points.back().latitude, 1e-3f);
}

TEST(DipEquator, PassesNearTheReferencePlaceOfTheFieldModel) {
  // At latitude -12, longitude 283 the dip is 2.70 degrees, pointing down: the dip equator
  // lies a little to the south there (the dip grows towards the north by about 2 degrees per
  // degree of latitude).
  const std::vector<DipEquatorPoint> points = dip_equator(whole_degrees());
  const DipEquatorPoint& at_283 = points[static_cast<std::size_t>(283 - 360 + 180)];
  ASSERT_EQ(at_283.longitude, -77.0f);
  EXPECT_GT(at_283.latitude, -15.0f);
  EXPECT_LT(at_283.latitude, -12.0f);
}

}  // namespace
