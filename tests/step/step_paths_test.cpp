// The step driver against reference_step, the step from the plain model routines in the order
// of their calls. The driver works through terms shared between steps and faster forms of the
// models; every output must keep its bits.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "coefficients/coefficient_cache.hpp"
#include "common/calendar_month.hpp"
#include "common/constants.hpp"
#include "common/cpu_features.hpp"
#include "common/output_rounding.hpp"
#include "geometry/field_dip.hpp"
#include "models/compute_fof2.hpp"
#include "step/evaluate_step.hpp"
#include "step/reference_step.hpp"
#include "step/step_terms.hpp"

using namespace ionpred::detail;

namespace {

StepOutputs driver_step(CoefficientCache& cache, const StepArguments& in) {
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
    StepArguments in{0.0f, 0.0f, y, 0, 0, 0, 0, 0.0f};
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
      const StepOutputs want = reference_step(plain_cache, in);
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

// Steps that each come to a place other than the last step's, so that the driver works the
// place's terms afresh every time: a place, then the same place with one of its inputs
// changed (the day, the sunspot number, or the latitude or the longitude by one unit in the
// last place, 0 to -0 among them), then the first place again, at random times of the day to
// the second, 00:00:00 and 24:00:00 among them. Places include the poles, longitudes next to 0
// and 360, latitudes of polar day and night, every month, and sunspot numbers from 0 to 400:
// 120 000 steps, each against reference_step.
TEST(StepPaths, DriverEqualsTheReferenceAtEveryNewPlace) {
  constexpr int kPlacesPerMonth = 3334;
  const std::string demo = IONPRED_DEMO_DIR;
  CoefficientCache reference_cache(demo), driver_cache(demo);
  std::mt19937 generator(20261225u);
  std::uniform_real_distribution<float> latitude(-90.0f, 90.0f), polar(66.0f, 90.0f),
      longitude(0.0f, 360.0f), edge(0.0f, 0.01f), sunspot(0.0f, 400.0f), unit(0.0f, 1.0f);
  std::uniform_int_distribution<int> year(1950, 2100), day(1, 366), hour(0, 24), minute(0, 59),
      second(0, 59), change(0, 3);
  int differences = 0, steps = 0;
  const auto compare = [&](const StepArguments& in) {
    ++steps;
    const StepOutputs want = reference_step(reference_cache, in);
    const StepOutputs got = driver_step(driver_cache, in);
    if (same_bits(got, want) || ++differences > 5) return;
    ADD_FAILURE() << std::hexfloat << "at " << in.latitude << " " << in.longitude << " " << in.year
                  << " day " << in.day_number << " " << in.hour << ":" << in.minute << ":"
                  << in.second << " R " << in.sunspot_number << ": driver " << got.sunrise << " "
                  << got.sunset << " " << got.foe << " " << got.fof1 << " " << got.fof2
                  << ", reference " << want.sunrise << " " << want.sunset << " " << want.foe << " "
                  << want.fof1 << " " << want.fof2;
  };
  const auto new_time = [&](StepArguments& in) {
    const float pick = unit(generator);
    in.hour = static_cast<std::int16_t>(pick < 0.02f ? 0 : pick < 0.04f ? 24 : hour(generator));
    const bool whole_hour = pick < 0.04f || in.hour == 24;
    in.minute = static_cast<std::int16_t>(whole_hour ? 0 : minute(generator));
    in.second = static_cast<std::int16_t>(whole_hour ? 0 : second(generator));
  };
  for (int month = 1; month <= 12; ++month) {
    for (int k = 0; k < kPlacesPerMonth; ++k) {
      // A day of the month whose neighbours lie in the same month.
      StepArguments first{0.0f, 0.0f, static_cast<std::int16_t>(year(generator)), 0, 0, 0, 0, 0.0f};
      do {
        first.day_number = static_cast<std::int16_t>(day(generator));
      } while (
          calendar_month(first.year, first.day_number) != month ||
          calendar_month(first.year, static_cast<std::int16_t>(first.day_number - 1)) != month ||
          calendar_month(first.year, static_cast<std::int16_t>(first.day_number + 1)) != month);

      const float pick = unit(generator);
      first.latitude = pick < 0.02f   ? 90.0f
                       : pick < 0.04f ? -90.0f
                       : pick < 0.06f ? 0.0f
                       : pick < 0.3f  ? std::copysign(polar(generator), pick - 0.17f)
                                      : latitude(generator);
      const float side = unit(generator);
      first.longitude = side < 0.05f   ? edge(generator)
                        : side < 0.1f  ? 360.0f - edge(generator)
                        : side < 0.12f ? 0.0f
                        : side < 0.14f ? 360.0f
                                       : longitude(generator);
      first.sunspot_number =
          unit(generator) < 0.5f ? std::round(sunspot(generator)) : sunspot(generator);
      new_time(first);
      compare(first);

      // The same place with one input changed, then the place again.
      StepArguments second_place = first;
      switch (change(generator)) {
        case 0:
          second_place.day_number =
              static_cast<std::int16_t>(first.day_number + (unit(generator) < 0.5f ? -1 : 1));
          break;
        case 1:
          second_place.sunspot_number = std::round(sunspot(generator));
          if (unit(generator) < 0.5f || second_place.sunspot_number == first.sunspot_number) {
            second_place.sunspot_number = std::nextafter(first.sunspot_number, 500.0f);
          }
          break;
        case 2:
          second_place.latitude =
              first.latitude == 0.0f ? -first.latitude : std::nextafter(first.latitude, 0.0f);
          break;
        default:
          second_place.longitude = std::nextafter(first.longitude, 180.0f);
          break;
      }
      new_time(second_place);
      compare(second_place);
      new_time(first);
      compare(first);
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
  constexpr StepArguments kPlaces[] = {
      {40.0f, 255.0f, 1990, 172, 0, 0, 0, 100.0f},  // the console's example day
      {-80.0f, 0.0f, 1990, 172, 0, 0, 0, 100.0f},   // polar night
      {78.2f, 15.6f, 1995, 172, 0, 0, 0, 10.0f},    // polar day
      {-33.9f, 151.2f, 2001, 10, 0, 0, 0, 180.5f},  // sunspot number above the cap
      {40.0f, 255.0f, 1990, 172, 0, 0, 0, 100.0f},  // back to the first place
      {0.0f, 10.0f, 1990, 80, 0, 0, 0, 50.0f},      // the equator
      {-0.0f, 10.0f, 1990, 80, 0, 0, 0, 50.0f},     // equal to it, but not in its bits
  };
  for (const StepArguments& place : kPlaces) {
    SCOPED_TRACE(::testing::Message() << place.latitude << " " << place.longitude);
    int differences = 0;
    for (int minutes = 0; minutes <= 24 * 60; ++minutes) {
      StepArguments in = place;
      in.hour = static_cast<std::int16_t>(minutes / 60);
      in.minute = static_cast<std::int16_t>(minutes % 60);
      differences +=
          same_bits(driver_step(driver_cache, in), reference_step(plain_cache, in)) ? 0 : 1;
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

bool same_bits(const StepValues& a, const StepValues& b) {
  return std::bit_cast<std::array<std::uint32_t, 3>>(a) ==
         std::bit_cast<std::array<std::uint32_t, 3>>(b);
}

// The terms of a place on a day, all worked out for this one place.
PlaceTerms place_terms_at(float latitude, float longitude, std::int16_t day, float sunspot) {
  const LatitudeTerms latitude_part = latitude_terms(latitude);
  const LongitudeTerms longitude_part = longitude_terms(longitude, day);
  return place_terms(latitude_part, longitude_part, place_field(latitude_part, longitude_part.fof2),
                     activity_terms(sunspot));
}

// The steps of a place at many times side by side against step_with_fof2 at each time alone,
// with the time terms given term by term (StepTimes, as the grid keeps them):
// 4000 random places on random days, each with 1 to 70 random times (runs of 32 and what is
// left), a few of them exactly at the day's sunrise or sunset, and values of the foF2 map over
// its range, below 0, at 0 and -0, and on halves of the last digit. Then two sets of 600
// places with terms that the model does not give, but on which the loops must still take the
// steps of step_with_fof2: cosines of the hour angle taken up to half past +-1, so that the
// zenith cosine lies past +-1 at many times and is clamped; and sunrises and sunsets moved,
// so that the night test alone keeps F1 away at some times (by the model's own sunrise and
// sunset the sun is below the F1 layer's horizon all night). Some 170 000 steps in each build
// of the loops. Each side starts from its own copy of the place
// terms, so that the foE of the night-time floor is worked out anew on both.
TEST(StepPaths, StepsSideBySideEqualEachStepAlone) {
  std::mt19937 generator(20261224u);
  std::uniform_real_distribution<float> latitude(-90.0f, 90.0f), longitude(-180.0f, 360.0f),
      sunspot(-30.0f, 260.0f), hours(0.0f, 24.0f), fof2(-1.0f, 25.0f), unit(0.0f, 1.0f),
      stretch(1.0f, 1.5f);
  std::uniform_int_distribution<int> day(1, 366), count(1, 70), whole(0, 20000);
  constexpr float kSpecialFof2[] = {0.0f, -0.0f, 0.0005f, -0.0005f, 12.3455f};
  constexpr int kRandomPlaces = 4000, kStretchedPlaces = 600, kMovedPlaces = 600;
  int differences = 0, steps = 0, clamped = 0, night_with_f1_sun = 0;
  for (int place_number = 0; place_number < kRandomPlaces + kStretchedPlaces + kMovedPlaces;
       ++place_number) {
    const bool stretched =
        place_number >= kRandomPlaces && place_number < kRandomPlaces + kStretchedPlaces;
    const bool moved = place_number >= kRandomPlaces + kStretchedPlaces;
    float lat = latitude(generator);
    if (place_number < 4) lat = std::array{90.0f, -90.0f, 0.0f, -0.0f}[place_number];
    const float lon = longitude(generator);
    const auto d = static_cast<std::int16_t>(day(generator));
    PlaceTerms place = place_terms_at(lat, lon, d, sunspot(generator));
    if (moved) {
      // Sunrise and sunset moved to random local times in either order, or both sentinels, so
      // that the night test alone decides at some times where the sun is high enough for F1.
      const float pick = unit(generator);
      if (pick < 0.2f) {
        place.sunrise = place.sunset = SUN_NEVER_SETS;
      } else if (pick < 0.4f) {
        place.sunrise = place.sunset = SUN_NEVER_RISES;
      } else {
        place.sunrise = hours(generator);
        place.sunset = hours(generator);
      }
    }
    const bool sentinel = std::fabs(place.sunrise) > SUN_SENTINEL_BOUND;

    std::vector<TimeTerms> times(static_cast<std::size_t>(count(generator)));
    std::vector<float> map_fof2(times.size());
    for (std::size_t k = 0; k < times.size(); ++k) {
      const float pick = unit(generator);
      if (!sentinel && pick < 0.05f) {
        const float local_time = pick < 0.025f ? place.sunrise : place.sunset;
        times[k] = {local_time, solar_time_terms(d, local_time, lon)};
      } else {
        times[k] = time_terms(hours(generator), lon, solar_longitude_terms(lon), d);
      }
      map_fof2[k] = pick < 0.9f    ? fof2(generator)
                    : pick < 0.95f ? static_cast<float>(whole(generator)) / 1000.0f + 0.0005f
                                   : kSpecialFof2[k % std::size(kSpecialFof2)];
      if (stretched) times[k].sun.cos_hour_angle *= stretch(generator);
      const DeclinationLatitudeProducts p =
          declination_latitude_products(times[k].sun, place.latitude);
      const float cosine = static_cast<float>(times[k].sun.cos_hour_angle * p.b + p.a);
      clamped += std::fabs(cosine) > 1.0f;
      night_with_f1_sun +=
          is_night(times[k].local_time, place.sunrise, place.sunset) &&
          fof1_present(place.fof1, solar_zenith_angle(times[k].sun, place.latitude));
    }

    // The same terms term by term.
    std::vector<float> local_time(times.size());
    std::vector<double> sin_declination(times.size()), cos_declination(times.size()),
        cos_hour_angle(times.size());
    for (std::size_t k = 0; k < times.size(); ++k) {
      local_time[k] = times[k].local_time;
      sin_declination[k] = times[k].sun.sin_declination;
      cos_declination[k] = times[k].sun.cos_declination;
      cos_hour_angle[k] = times[k].sun.cos_hour_angle;
    }
    const StepTimes by_term = {local_time, sin_declination, cos_declination, cos_hour_angle};

    for (const VectorBuild build : available_vector_builds()) {
      const PlaceTerms side_by_side_place = place, alone_place = place;
      std::vector<StepValues> got(times.size());
      steps_with_fof2(side_by_side_place, by_term, map_fof2, got, build);
      for (std::size_t k = 0; k < times.size(); ++k, ++steps) {
        const StepValues want = step_with_fof2(alone_place, times[k], map_fof2[k]);
        if (same_bits(got[k], want)) continue;
        if (++differences <= 5) {
          ADD_FAILURE() << std::hexfloat << "build " << static_cast<int>(build) << " at " << lat
                        << " " << lon << " day " << d << " time " << k << " of " << times.size()
                        << " (local " << times[k].local_time << "): side by side " << got[k].foe
                        << " " << got[k].fof1 << " " << got[k].fof2 << ", alone " << want.foe << " "
                        << want.fof1 << " " << want.fof2;
        }
      }
    }
  }
  EXPECT_EQ(differences, 0) << "of " << steps;
  // The stretched terms reach the clamp of the zenith cosine, the moved sunrises and sunsets
  // nights with the sun high enough for F1.
  EXPECT_GT(clamped, 0);
  EXPECT_GT(night_with_f1_sun, 0);
}

}  // namespace
