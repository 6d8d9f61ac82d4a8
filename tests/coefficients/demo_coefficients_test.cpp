// The demonstration coefficient set in data/demo: physically plausible foF2 through the
// program's own map, a close fit to the climatology it was made from, and reproducible by
// the tool that made it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "coefficient_test_files.hpp"
#include "coefficients/coefficient_cache.hpp"
#include "coefficients/month_coefficient_file.hpp"
#include "common/constants.hpp"
#include "demo/climatology.hpp"
#include "demo/map_fit.hpp"
#include "geometry/magnetic_field.hpp"
#include "models/compute_fof2.hpp"

using namespace ionpred::demo;
using namespace ionpred::detail;

namespace {

std::string demo_directory() {
  return std::string(IONPRED_DEMO_DIR);
}

float modified_dip_at(float latitude, float longitude) {
  float north = 0.0f, east = 0.0f, down = 0.0f, total = 0.0f, dip = 0.0f, modified_dip = 0.0f;
  magnetic_field(latitude, longitude, STEP_FIELD_HEIGHT, north, east, down, total, dip,
                 modified_dip);
  return modified_dip;
}

// UT of a local time at a longitude, in [0, 24).
float universal_time_of(float local_time, float longitude) {
  const float ut = static_cast<float>(std::fmod(local_time - longitude / 15.0 + 48.0, 24.0));
  return ut;
}

float fof2_at(const MapCoefficientArray& map, float latitude, float longitude, float modified_dip,
              float universal_time) {
  float fof2 = 0.0f;
  compute_fof2(modified_dip, latitude, longitude, map, universal_time, fof2);
  return fof2;
}

// ---------------------------------------------------------------------------------------
// Plausibility, through the program's cache and map.

// 1.5 to 16 MHz on a grid that avoids the fit grid's nodes, at every month, for R 0, 100 and
// 150 (150 through the extrapolation 1.5 set 2 - 0.5 set 1). R between 0 and 100 lies
// between the values at 0 and 100, so those two cover it.
TEST(DemoCoefficients, StayBetween1point5And16MHz) {
  CoefficientCache cache(demo_directory());
  for (int month = 1; month <= DEMO_MONTHS; ++month) {
    for (float sunspot : {0.0f, 100.0f, 150.0f}) {
      SCOPED_TRACE(::testing::Message() << "month " << month << ", R " << sunspot);
      const MapCoefficientArray& map = cache.update(month, sunspot);
      float lowest = 100.0f, highest = -100.0f;
      for (float latitude = -90.0f; latitude <= 90.0f; latitude += 3.0f) {
        for (float longitude = 3.0f; longitude < 360.0f; longitude += 12.0f) {
          const float modified_dip = modified_dip_at(latitude, longitude);
          for (float ut = 0.25f; ut < 24.0f; ut += 0.75f) {
            const float fof2 = fof2_at(map, latitude, longitude, modified_dip, ut);
            lowest = std::min(lowest, fof2);
            highest = std::max(highest, fof2);
          }
        }
      }
      EXPECT_GE(lowest, 1.5f);
      EXPECT_LE(highest, 16.0f);
    }
  }
}

constexpr float kMidLatitudes[] = {-55.0f, -45.0f, -35.0f, 35.0f, 45.0f, 55.0f};

// At mid-latitudes noon foF2 at R 100 is 40 to 80 % above that at R 0.
TEST(DemoCoefficients, MidLatitudeNoonGrowsWithSolarActivity) {
  CoefficientCache cache(demo_directory());
  for (int month = 1; month <= DEMO_MONTHS; ++month) {
    const MapCoefficientArray low = cache.update(month, 0.0f);
    const MapCoefficientArray& high = cache.update(month, 100.0f);
    for (float latitude : kMidLatitudes) {
      for (float longitude = 0.0f; longitude < 360.0f; longitude += 30.0f) {
        SCOPED_TRACE(::testing::Message()
                     << "month " << month << ", " << latitude << " N " << longitude << " E");
        const float modified_dip = modified_dip_at(latitude, longitude);
        const float ut = universal_time_of(12.0f, longitude);
        const double growth = fof2_at(high, latitude, longitude, modified_dip, ut) /
                                  fof2_at(low, latitude, longitude, modified_dip, ut) -
                              1.0;
        EXPECT_GE(growth, 0.40);
        EXPECT_LE(growth, 0.80);
      }
    }
  }
}

// At mid-latitudes the diurnal maximum falls between 11 and 16 h local time and the minimum
// between 2 and 7 h, at both sunspot numbers of the files.
TEST(DemoCoefficients, MidLatitudeDayPeaksInTheAfternoonAndNightBottomsBeforeDawn) {
  CoefficientCache cache(demo_directory());
  constexpr float kStep = 0.25f;  // hours of local time
  for (int month = 1; month <= DEMO_MONTHS; ++month) {
    for (float sunspot : {0.0f, 100.0f}) {
      const MapCoefficientArray& map = cache.update(month, sunspot);
      for (float latitude : kMidLatitudes) {
        for (float longitude = 0.0f; longitude < 360.0f; longitude += 30.0f) {
          SCOPED_TRACE(::testing::Message() << "month " << month << ", R " << sunspot << ", "
                                            << latitude << " N " << longitude << " E");
          const float modified_dip = modified_dip_at(latitude, longitude);
          float highest_time = 0.0f, lowest_time = 0.0f;
          float highest = -100.0f, lowest = 100.0f;
          for (float local = 0.0f; local < 24.0f; local += kStep) {
            const float fof2 = fof2_at(map, latitude, longitude, modified_dip,
                                       universal_time_of(local, longitude));
            if (fof2 > highest) highest = fof2, highest_time = local;
            if (fof2 < lowest) lowest = fof2, lowest_time = local;
          }
          EXPECT_GE(highest_time, 11.0f);
          EXPECT_LE(highest_time, 16.0f);
          EXPECT_GE(lowest_time, 2.0f);
          EXPECT_LE(lowest_time, 7.0f);
        }
      }
    }
  }
}

// By day the equatorial anomaly: along a meridian, foF2 has a crest on each side of the dip
// equator, at 15 to 20 degrees of modified dip (give or take the scan's resolution), above
// the value at the dip equator.
TEST(DemoCoefficients, DaytimeEquatorialAnomalyHasCrestsEitherSideOfTheDipEquator) {
  CoefficientCache cache(demo_directory());
  constexpr float kLocalTime = 14.0f;
  for (int month = 1; month <= DEMO_MONTHS; ++month) {
    for (float sunspot : {0.0f, 100.0f}) {
      const MapCoefficientArray& map = cache.update(month, sunspot);
      for (float longitude = 0.0f; longitude < 360.0f; longitude += 30.0f) {
        SCOPED_TRACE(::testing::Message()
                     << "month " << month << ", R " << sunspot << ", " << longitude << " E");
        const float ut = universal_time_of(kLocalTime, longitude);
        float equator = 0.0f, equator_dip = 90.0f;
        float crest[2] = {-1.0f, -1.0f}, crest_dip[2] = {0.0f, 0.0f};
        for (float latitude = -45.0f; latitude <= 45.0f; latitude += 0.5f) {
          const float modified_dip = modified_dip_at(latitude, longitude);
          const float fof2 = fof2_at(map, latitude, longitude, modified_dip, ut);
          if (std::fabs(modified_dip) < std::fabs(equator_dip)) {
            equator = fof2, equator_dip = modified_dip;
          }
          const int side = modified_dip > 0.0f ? 1 : 0;
          if (std::fabs(modified_dip) < 40.0f && fof2 > crest[side]) {
            crest[side] = fof2, crest_dip[side] = modified_dip;
          }
        }
        EXPECT_NEAR(crest_dip[1], 17.5f, 3.5f) << "northern crest";
        EXPECT_NEAR(crest_dip[0], -17.5f, 3.5f) << "southern crest";
        EXPECT_GT(crest[1], 1.05f * equator);
        EXPECT_GT(crest[0], 1.05f * equator);
      }
    }
  }
}

// ---------------------------------------------------------------------------------------
// The fit and the tool.

// The stored map reproduces the climatology on the fit grid to 0.3 MHz RMS.
TEST(DemoCoefficients, ReproduceTheClimatologyOnTheFitGrid) {
  const std::vector<FitPoint> grid = demo_fit_grid();
  for (int month = 1; month <= DEMO_MONTHS; ++month) {
    MonthCoefficientArray sets{};
    read_month_coefficient_file(demo_directory() + "/" + month_file_name(month), sets);
    for (int set = 0; set < 2; ++set) {
      SCOPED_TRACE(::testing::Message() << "month " << month << ", set " << set + 1);
      MapCoefficientArray map{};
      std::copy(sets.begin() + set * MAP_COEFFICIENT_COUNT,
                sets.begin() + (set + 1) * MAP_COEFFICIENT_COUNT, map.begin());
      const FitStatistics statistics =
          demo_fit_statistics(grid, map, month, DEMO_SET_SUNSPOTS[set]);
      EXPECT_LE(statistics.rms, 0.3);
    }
  }
}

// The tool, run again, writes the committed files: every number equal to 1e-6 (relative to
// its size where that is above 1).
TEST(DemoCoefficients, ToolReproducesTheCommittedFiles) {
  const coefficients_test::TemporaryDirectory directory;
  const std::string command = std::string(MAKE_DEMO_COEFFICIENTS) + " " +
                              directory.path().string() + " > " + directory.file("statistics.txt");
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  for (int month = 1; month <= DEMO_MONTHS; ++month) {
    SCOPED_TRACE(month_file_name(month));
    MonthCoefficientArray committed{}, made{};
    read_month_coefficient_file(demo_directory() + "/" + month_file_name(month), committed);
    read_month_coefficient_file(directory.file(month_file_name(month)), made);
    for (int p = 0; p < MONTH_COEFFICIENT_COUNT; ++p) {
      const double tolerance = 1e-6 * std::max(1.0, std::fabs(static_cast<double>(committed[p])));
      ASSERT_NEAR(made[p], committed[p], tolerance) << "position " << p + 1;
    }
  }
}

}  // namespace
