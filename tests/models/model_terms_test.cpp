// The model terms that the grid engine shares between points, split by what they depend on,
// against the routines that put them together: every result must have the same bits.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "models/compute_foe.hpp"
#include "models/compute_fof1.hpp"
#include "models/compute_fof2.hpp"
#include "models/foe_terms.hpp"
#include "models/fof1_terms.hpp"
#include "sweep_mismatches.hpp"

using namespace ionpred::detail;
using sweep_test::inputs;
using sweep_test::Mismatches;

namespace {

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
