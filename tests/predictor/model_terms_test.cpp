// The model terms that the grid engine shares between points, split by what they depend on,
// against the routines that put them together: every result must have the same bits.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>

#include "common/constants.hpp"
#include "geometry/solar_position.hpp"
#include "geometry/solar_terms.hpp"
#include "models/compute_foe.hpp"
#include "models/compute_fof1.hpp"
#include "models/compute_fof2.hpp"
#include "models/foe_terms.hpp"
#include "models/fof1_terms.hpp"

using namespace ionpred::detail;

namespace {

bool same_bits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

// Collects the cases of a sweep that differ and reports the first few with their inputs, so
// that a sweep of many thousand points fails with a readable message.
class Mismatches {
 public:
  void check(float got, float want, const std::string& what) {
    ++checked_;
    if (same_bits(got, want)) return;
    if (count_++ < 10) {
      ADD_FAILURE() << what << ": split " << std::hexfloat << got << ", routine " << want;
    }
  }
  int count() const { return count_; }
  int checked() const { return checked_; }

 private:
  int count_ = 0;
  int checked_ = 0;
};

std::string inputs(std::initializer_list<double> values) {
  std::ostringstream text;
  text.precision(9);
  for (const double v : values) text << v << ' ';
  return text.str();
}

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

TEST(SolarTerms, ReferenceCasesEqualSolarPosition) {
  for (const auto& c : kSolarCases) {
    SCOPED_TRACE(c.why);
    const auto day = static_cast<std::int16_t>(c.day);
    float declination = 0.0f, zenith = 0.0f, sunrise = 0.0f, sunset = 0.0f;
    solar_position(day, c.local_time, c.latitude, c.longitude, declination, zenith, sunrise,
                   sunset);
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
    for (float lt = 0.0f; lt < 24.0f; lt += 1.7f) {
      for (float lon = -180.0f; lon < 360.0f; lon += 13.0f) {
        const auto d = static_cast<std::int16_t>(day);
        const SolarTimeTerms time = solar_time_terms(d, lt, lon);
        for (float lat = -90.0f; lat <= 90.0f; lat += 7.5f) {
          float declination = 0.0f, zenith = 0.0f, sunrise = 0.0f, sunset = 0.0f;
          solar_position(d, lt, lat, lon, declination, zenith, sunrise, sunset);
          const SolarLatitudeTerms latitude = solar_latitude_terms(lat);
          float split_sunrise = 0.0f, split_sunset = 0.0f;
          solar_sun_times(time, latitude, split_sunrise, split_sunset);
          const std::string at = inputs({double(day), lt, lat, lon});
          mismatches.check(solar_zenith_angle(time, latitude), zenith, "zenith at " + at);
          mismatches.check(split_sunrise, sunrise, "sunrise at " + at);
          mismatches.check(split_sunset, sunset, "sunset at " + at);
        }
      }
    }
  }
  EXPECT_EQ(mismatches.count(), 0) << "of " << mismatches.checked();
}

// Flux indices of R = 0 to 250, noon angles up to and beyond 90 degrees (replaced by
// 89.999), latitudes across the splits at 12 and 32 degrees, zenith angles across the
// limiter's transition at 90 degrees and deep into the night.
TEST(LayerTerms, FoeSweepEqualsComputeFoe) {
  constexpr float kFluxes[] = {63.75f, 102.375f, 145.45f, 192.975f, 244.95f, 300.1f};
  constexpr float kNoons[] = {0.0f, 15.3f, 45.0f, 72.9f, 89.998f, 90.0f, 103.4f, 150.0f};
  constexpr float kLatitudes[] = {0.0f, 5.0f, 12.0f, 12.001f, 31.999f, 32.0f, 60.0f, 90.0f};
  Mismatches mismatches;
  for (const float flux : kFluxes) {
    for (const float noon : kNoons) {
      for (const float lat : kLatitudes) {
        const FoeTerms terms = foe_terms(flux, noon, lat);
        for (float chi = 0.0f; chi <= 180.0f; chi += 0.37f) {
          float noon_in_out = noon;
          const float want = compute_foe(flux, chi, noon_in_out, lat);
          mismatches.check(foe_at(terms, chi), want, "foE at " + inputs({flux, noon, lat, chi}));
        }
      }
    }
  }
  EXPECT_EQ(mismatches.count(), 0) << "of " << mismatches.checked();
}

TEST(LayerTerms, Fof1SweepEqualsComputeFof1) {
  Mismatches mismatches;
  for (float dip_lat = 0.0f; dip_lat <= 90.0f; dip_lat += 4.5f) {
    for (const float r : {-40.0f, 0.0f, 37.5f, 100.0f, 150.0f, 250.0f, 400.0f}) {
      const Fof1Terms terms = fof1_terms(dip_lat, r);
      // Zenith angles on a lattice, and exactly at the limit, where the layer still exists.
      for (float chi = 0.0f; chi <= 180.0f; chi += 0.83f) {
        mismatches.check(fof1_at(terms, chi), compute_fof1(dip_lat, r, chi),
                         "foF1 at " + inputs({dip_lat, r, chi}));
      }
      mismatches.check(fof1_at(terms, terms.limit), compute_fof1(dip_lat, r, terms.limit),
                       "foF1 at the limit " + inputs({dip_lat, r}));
    }
  }
  EXPECT_EQ(mismatches.count(), 0) << "of " << mismatches.checked();
}

TEST(LayerTerms, Fof1AtTheLimitIsStillALayer) {
  const Fof1Terms terms = fof1_terms(30.0f, 100.0f);
  EXPECT_GT(fof1_at(terms, terms.limit), 0.0f);
  EXPECT_EQ(fof1_at(terms, std::nextafter(terms.limit, 180.0f)), 0.0f);
}

// Maps of coefficients drawn at random in the range of real foF2 maps, at places over the
// globe and times through the day.
TEST(Fof2MapTerms, SweepEqualsComputeFof2) {
  std::mt19937 generator(20240611u);
  std::uniform_real_distribution<float> coefficient(-3.0f, 8.0f);
  Mismatches mismatches;
  for (int map_number = 0; map_number < 4; ++map_number) {
    MapCoefficientArray map{};
    for (float& u : map) u = coefficient(generator);
    for (float ut = 0.0f; ut <= 24.0f; ut += 2.75f) {
      const Fof2TimeSeries series = fof2_time_series(map, ut);
      for (float lon = -180.0f; lon <= 360.0f; lon += 23.0f) {
        const Fof2LongitudeTerms lon_terms = fof2_longitude_terms(lon);
        for (float lat = -90.0f; lat <= 90.0f; lat += 11.25f) {
          for (const float modip : {-90.0f, -51.3f, -2.7f, 0.0f, 21.6f, 79.2f, 90.0f}) {
            float want = 0.0f;
            compute_fof2(modip, lat, lon, map, ut, want);
            mismatches.check(fof2_at(series, fof2_geography(modip, lat, lon_terms)), want,
                             "foF2 at " + inputs({double(map_number), ut, lat, lon, modip}));
          }
        }
      }
    }
  }
  EXPECT_EQ(mismatches.count(), 0) << "of " << mismatches.checked();
}

}  // namespace
