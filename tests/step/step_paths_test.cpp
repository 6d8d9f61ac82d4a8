// The step driver against the step written out from the plain model routines in the order of
// their calls: two solar calls, foE, the night test, the field, foF1 by day, the month's
// coefficients and foF2. The driver works through terms shared between steps and faster
// forms of the models; every output must keep its bits.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

#include "common/constants.hpp"
#include "common/output_rounding.hpp"
#include "geometry/field_dip.hpp"
#include "geometry/magnetic_field.hpp"
#include "geometry/solar_position.hpp"
#include "models/compute_foe.hpp"
#include "models/compute_fof1.hpp"
#include "models/compute_fof2.hpp"
#include "step/calendar_month.hpp"
#include "step/coefficient_cache.hpp"
#include "step/evaluate_step.hpp"

using namespace ionpred::detail;

namespace {

struct StepInputs {
  float latitude, longitude;
  std::int16_t year, day_number, hour, minute, second;
  float sunspot_number;
};

struct StepOutputs {
  float sunrise, sunset, foe, fof1, fof2;
};

// The step as the plain routines compose it.
StepOutputs plain_step(CoefficientCache& cache, const StepInputs& in) {
  StepOutputs out{};
  const float universal_time = decimal_universal_time(in.hour, in.minute, in.second);
  const float local_time = local_time_of(universal_time, in.longitude);
  float declination = 0.0f, zenith_angle = 0.0f, noon_zenith_angle = 0.0f;
  solar_position(in.day_number, local_time, in.latitude, in.longitude, declination, zenith_angle,
                 out.sunrise, out.sunset);
  solar_position(in.day_number, STEP_NOON_LOCAL_TIME, in.latitude, in.longitude, declination,
                 noon_zenith_angle, out.sunrise, out.sunset);
  const float flux_index = solar_flux_index(in.sunspot_number);
  out.foe = round_output(
      compute_foe(flux_index, zenith_angle, noon_zenith_angle, std::fabs(in.latitude)));
  const bool night = is_night(local_time, out.sunrise, out.sunset);
  float north, east, down, total, dip, modified_dip;
  magnetic_field(in.latitude, in.longitude, STEP_FIELD_HEIGHT, north, east, down, total, dip,
                 modified_dip);
  out.fof1 = NO_F1_VALUE;
  if (!night) {
    out.fof1 =
        reported_fof1(compute_fof1(dip_latitude_of(dip), in.sunspot_number, zenith_angle), out.foe);
  }
  const MapCoefficientArray& coefficients = cache.update(calendar_month(in.year, in.day_number),
                                                         capped_sunspot_number(in.sunspot_number));
  compute_fof2(modified_dip, in.latitude, in.longitude, coefficients, universal_time, out.fof2);
  out.fof2 = round_output(out.fof2);
  return out;
}

StepOutputs driver_step(CoefficientCache& cache, const StepInputs& in) {
  StepOutputs out{};
  evaluate_step_with(cache, in.latitude, in.longitude, in.year, in.day_number, in.hour, in.minute,
                     in.second, in.sunspot_number, out.sunrise, out.sunset, out.foe, out.fof1,
                     out.fof2);
  return out;
}

bool same_bits(const StepOutputs& a, const StepOutputs& b) {
  return std::bit_cast<std::array<std::uint32_t, 5>>(a) ==
         std::bit_cast<std::array<std::uint32_t, 5>>(b);
}

// Random steps in runs of one month, so that the month's file is read once per run. Within a
// run a step keeps the place, day and sunspot number of the one before it half of the time,
// as the steps of a day do, with the clock moved on; otherwise all are drawn afresh. Latitudes
// include the poles and the equator exactly, sunspot numbers lie beyond the cap and below 0.
TEST(StepPaths, DriverEqualsThePlainRoutinesOverRandomSteps) {
  constexpr int kRuns = 120;
  constexpr int kStepsPerRun = 1000;
  const std::string demo = IONPRED_DEMO_DIR;
  CoefficientCache plain_cache(demo), driver_cache(demo);
  std::mt19937 generator(20261223u);
  std::uniform_real_distribution<float> latitude(-90.0f, 90.0f), longitude(-180.0f, 360.0f),
      sunspot(-30.0f, 260.0f), unit(0.0f, 1.0f);
  std::uniform_int_distribution<int> year(1950, 2100), hour(0, 24), minute(0, 59);
  int differences = 0, steps = 0;
  for (int run = 0; run < kRuns; ++run) {
    const auto y = static_cast<std::int16_t>(year(generator));
    const int month = run % 12;  // days of one month in a common or leap year
    const int first = 1 + 31 * month, last = std::min(first + 27, 365);
    std::uniform_int_distribution<int> day(first, last);
    StepInputs in{0.0f, 0.0f, y, 0, 0, 0, 0, 0.0f};
    for (int k = 0; k < kStepsPerRun; ++k, ++steps) {
      if (k == 0 || unit(generator) < 0.5f) {
        in.latitude = latitude(generator);
        const float pick = unit(generator);
        if (pick < 0.01f)
          in.latitude = 90.0f;
        else if (pick < 0.02f)
          in.latitude = -90.0f;
        else if (pick < 0.03f)
          in.latitude = 0.0f;
        in.longitude = longitude(generator);
        in.day_number = static_cast<std::int16_t>(day(generator));
        in.sunspot_number =
            unit(generator) < 0.5f ? std::round(sunspot(generator)) : sunspot(generator);
      }
      in.hour = static_cast<std::int16_t>(hour(generator));
      in.minute = static_cast<std::int16_t>(in.hour == 24 ? 0 : minute(generator));
      const StepOutputs want = plain_step(plain_cache, in);
      const StepOutputs got = driver_step(driver_cache, in);
      if (same_bits(got, want)) continue;
      if (++differences <= 5) {
        ADD_FAILURE() << std::hexfloat << "at " << in.latitude << " " << in.longitude << " "
                      << in.year << " day " << in.day_number << " " << in.hour << ":" << in.minute
                      << " R " << in.sunspot_number << ": driver " << got.sunrise << " "
                      << got.sunset << " " << got.foe << " " << got.fof1 << " " << got.fof2
                      << ", plain " << want.sunrise << " " << want.sunset << " " << want.foe << " "
                      << want.fof1 << " " << want.fof2;
      }
    }
  }
  EXPECT_EQ(differences, 0) << "of " << steps;
}

// A one-minute day at each of a few places, as the console walks it: the driver keeps the
// terms of the place from one step to the next, and must work them out afresh whenever an
// input differs in any bit.
TEST(StepPaths, DriverEqualsThePlainRoutinesThroughADay) {
  const std::string demo = IONPRED_DEMO_DIR;
  CoefficientCache plain_cache(demo), driver_cache(demo);
  constexpr StepInputs kPlaces[] = {
      {40.0f, 255.0f, 1990, 172, 0, 0, 0, 100.0f},  // the console's example day
      {-80.0f, 0.0f, 1990, 172, 0, 0, 0, 100.0f},   // polar night
      {78.2f, 15.6f, 1995, 172, 0, 0, 0, 10.0f},    // polar day
      {-33.9f, 151.2f, 2001, 10, 0, 0, 0, 180.5f},  // sunspot number above the cap
      {40.0f, 255.0f, 1990, 172, 0, 0, 0, 100.0f},  // back to the first place
      {0.0f, 10.0f, 1990, 80, 0, 0, 0, 50.0f},      // the equator
      {-0.0f, 10.0f, 1990, 80, 0, 0, 0, 50.0f},     // equal to it, but not in its bits
  };
  for (const StepInputs& place : kPlaces) {
    SCOPED_TRACE(::testing::Message() << place.latitude << " " << place.longitude);
    int differences = 0;
    for (int minutes = 0; minutes <= 24 * 60; ++minutes) {
      StepInputs in = place;
      in.hour = static_cast<std::int16_t>(minutes / 60);
      in.minute = static_cast<std::int16_t>(minutes % 60);
      differences += same_bits(driver_step(driver_cache, in), plain_step(plain_cache, in)) ? 0 : 1;
    }
    EXPECT_EQ(differences, 0);
  }
}

// The sines and cosines that the step works out once for several models against those that
// each model works out for itself: the latitude's for the solar position and the field, its
// cosine for the E layer and the foF2 map, the longitude's of order 1 for the map and the field.
TEST(StepPaths, SharedTrigonometryEqualsEachModelsOwn) {
  std::mt19937 generator(1u);
  std::uniform_real_distribution<float> latitude(-90.0f, 90.0f), longitude(-200.0f, 400.0f),
      modip(-90.0f, 90.0f), noon(0.0f, 120.0f), flux(60.0f, 260.0f);
  int differences = 0;
  for (int k = 0; k < 200000; ++k) {
    float lat = latitude(generator);
    if (k < 4) lat = std::array{90.0f, -90.0f, 0.0f, -0.0f}[k];
    const float lon = longitude(generator);
    const LatitudeTerms shared = latitude_terms(lat);
    const Fof2LongitudeTerms map_longitude = fof2_longitude_terms(lon);
    const FieldPosition own = field_position(lat, lon);
    const FieldPosition from_shared = {shared.field_sin, shared.field_cos,
                                       map_longitude.sin_order[0], map_longitude.cos_order[0]};
    const float m = modip(generator), n = noon(generator), f = flux(generator);
    const FoeTerms foe_own = foe_terms(f, n, std::fabs(lat));
    const FoeTerms foe_shared = foe_terms_with_cosine(f, n, std::fabs(lat), shared.cos_latitude);
    const Fof2Geography map_own = fof2_geography(m, lat, map_longitude);
    const Fof2Geography map_shared =
        fof2_geography_with_cosine(m, shared.cos_latitude, map_longitude);
    const bool same = std::memcmp(&own, &from_shared, sizeof own) == 0 &&
                      std::bit_cast<std::uint64_t>(foe_own.leading_product) ==
                          std::bit_cast<std::uint64_t>(foe_shared.leading_product) &&
                      foe_own.step_exponent == foe_shared.step_exponent &&
                      foe_own.product_floor == foe_shared.product_floor &&
                      std::memcmp(&map_own, &map_shared, sizeof map_own) == 0;
    if (!same && ++differences <= 5) ADD_FAILURE() << std::hexfloat << "at " << lat << " " << lon;
  }
  EXPECT_EQ(differences, 0);
}

}  // namespace
